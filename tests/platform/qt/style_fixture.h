// SPDX-License-Identifier: MIT
// The fixture of the suites that run once per style: the style named by the parameter is the
// application's while the case runs (its palette with it), and a case whose style is not
// installed is skipped.
#pragma once

#include <QStyle>
#include <QStyleFactory>
#include <string>

#include "qt_fixture.h"

namespace qt_test {

class StyledViewTest : public QtViewTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        if (!QStyleFactory::keys().contains(QString::fromLatin1(GetParam()), Qt::CaseInsensitive)) {
            GTEST_SKIP() << "the style " << GetParam() << " is not installed";
        }
        old_style_ = QApplication::style()->name();
        QApplication::setStyle(QString::fromLatin1(GetParam()));
        QtViewTest::SetUp();
    }
    void TearDown() override {
        if (!old_style_.isEmpty()) {
            QtViewTest::TearDown();
            QApplication::setStyle(old_style_);
        }
    }

  private:
    QString old_style_;
};

// The styles: Qt's own and, where adwaita-qt6 is installed, its light and dark ones.
inline constexpr const char* style_names[] = {"Fusion", "Windows", "Adwaita", "Adwaita-Dark"};

// The name of a case: its style's, without the dash.
inline std::string style_case_name(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    std::erase(name, '-');
    return name;
}

}  // namespace qt_test
