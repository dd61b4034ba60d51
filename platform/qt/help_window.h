// SPDX-License-Identifier: MIT
// The help window of a help instance: its title (the instance's help window title), the contents
// of the help library, and the panel shown, with its title above its text. The contents follow
// the help table: each window's extended help with the help of its controls below it, then any
// other panel of the library.
// The text wraps to the window's width: the library's lines are joined into paragraphs, a line
// that begins with a blank or '-' (an indented line, a list item) or follows an empty one starts
// a new one, as in the terminal view. One window per help instance, made when the first panel is
// shown; it opens beside the window it helps with and closes with Esc.
//
// Threads: main thread only.
#pragma once

#include <QLabel>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWidget>

#include "platform/window/help_manager.h"

namespace qtview {

// The library's text with its lines joined into paragraphs (see above).
QString help_paragraphs(const std::string& text);

class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    HelpWindow();

    // Shows the panel and brings the window to the front. instance: the help instance's tables
    // and panels, for the contents (null: none); beside: the window the help is for, which the
    // help window opens next to when it is not on the screen yet (null: where the window manager
    // puts it).
    void show_panel(const winmodel::HelpPanelRequest& panel,
                    const winmodel::HelpInstanceState* instance, const QWidget* beside);

    QString panel_title() const { return title_->text(); }
    QString panel_text() const { return text_->toPlainText(); }
    QTreeWidget* contents() const { return contents_; }
    QTextBrowser* text_view() const { return text_; }

  private:
    void fill_contents(const winmodel::HelpInstanceState& instance);
    void show_library_panel(USHORT id);
    void place_beside(const QWidget& window);

    QTreeWidget* contents_;
    QLabel* title_;
    QTextBrowser* text_;
    const winmodel::HelpInstanceState* shown_instance_ = nullptr;  // the contents were made from
    std::map<USHORT, winmodel::HelpPanel> panels_;                 // the contents' panels, by id
    bool showing_ = false;  // the contents' selection is being set by show_panel
};

}  // namespace qtview
