// SPDX-License-Identifier: MIT
// The desktop's opener of the list menu tests. Its own header, beside the test, so that the
// build's meta-object compiler takes it up with the test program's other classes.
#pragma once

#include <QObject>
#include <QUrl>
#include <vector>

namespace qt_test {

// Takes the file URLs the desktop would open (QDesktopServices::setUrlHandler).
class OpenedUrls : public QObject {
    Q_OBJECT

  public:
    std::vector<QUrl> urls;

  public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

}  // namespace qt_test
