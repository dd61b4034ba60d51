// The help window of a help instance: its title (the instance's help window title) and the panel
// last asked for, with the panel's title above its text. One window per help instance, made when
// the first panel is shown.
//
// Threads: main thread only.
#pragma once

#include <QLabel>
#include <QTextBrowser>
#include <QWidget>

#include "app/platform/window/help_manager.h"

namespace qtview {

class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    HelpWindow();

    // Shows the panel and brings the window to the front.
    void show_panel(const winmodel::HelpPanelRequest& panel);

    QString panel_title() const { return title_->text(); }
    QString panel_text() const { return text_->toPlainText(); }

  private:
    QLabel* title_;
    QTextBrowser* text_;
};

}  // namespace qtview
