// SPDX-License-Identifier: MIT
// The help window (see help_window.h).
//
// Threads: main thread only.
#include "platform/qt/help_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <set>

#include "platform/qt/pointer_icons.h"
#include "platform/qt/screen_fit.h"
#include "platform/window/help_paragraphs.h"

namespace qtview {
namespace {

// Shows help panels in one window, with a tree of contents beside the text. show_panel is the way
// in for a request: it rebuilds the tree through fill_contents for another instance, puts up the
// requested text, marks its entry and places the window if it is hidden. A pick in the tree goes
// through show_library_panel instead, which reads the copy in panels_. Both write the same title
// and text widgets, and showing_ keeps selection changes made by code from starting the second
// path.
constexpr int id_role = Qt::UserRole;
constexpr int gap = 8;          // pixels between the help window and the window it helps with
constexpr int narrowest = 320;  // pixels: a help window beside its window is never narrower

}  // namespace

QString help_paragraphs(const std::string& text) {
    return QString::fromStdString(winmodel::help_paragraphs(text));
}

HelpWindow::HelpWindow() : contents_(new QTreeWidget), title_(new QLabel), text_(new QTextBrowser) {
    setWindowFlag(Qt::Window);
    setWindowIcon(program_icon());
    QFont heading = title_->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    title_->setFont(heading);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    text_->setOpenLinks(false);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    contents_->setAccessibleName(QStringLiteral("Contents"));
    contents_->setHeaderHidden(true);
    contents_->setRootIsDecorated(false);
    QObject::connect(
        contents_, &QTreeWidget::currentItemChanged,
        [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
            // item is null when the selection is cleared.
            if (item != nullptr && !showing_) {
                show_library_panel(static_cast<USHORT>(item->data(0, id_role).toUInt()));
            }
        });

    // The widgets are made without a parent; adding them to the splitter and the layouts puts them
    // under this window, which then deletes them.
    auto* panel = new QWidget;
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    panel_layout->addWidget(title_);
    panel_layout->addWidget(text_, 1);
    auto* splitter = new QSplitter;
    splitter->addWidget(contents_);
    splitter->addWidget(panel);
    // Index 1 is the panel, so extra width goes to the text and not to the contents.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 400});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);
    resize(600, 380);

    auto* close_key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    QObject::connect(close_key, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::show_panel(const winmodel::HelpPanelRequest& panel,
                            const winmodel::HelpInstanceState* instance, const QWidget* beside) {
    setWindowTitle(QString::fromStdString(panel.window_title));
    // Instances are compared by address, and a null one leaves the contents as they were.
    if (instance != nullptr && instance != shown_instance_) {
        fill_contents(*instance);
    }
    title_->setText(QString::fromStdString(panel.panel_title));
    text_->setPlainText(help_paragraphs(panel.panel_text));
    title_->setAccessibleName(title_->text());
    text_->setAccessibleName(title_->text());
    showing_ = true;
    // Cleared first, so a panel the contents do not list leaves no entry marked. Without showing_,
    // selecting the entry below would replace the request's text with the library's.
    contents_->setCurrentItem(nullptr);
    for (QTreeWidgetItemIterator it(contents_); *it != nullptr; ++it) {
        if ((*it)->data(0, id_role).toUInt() == panel.panel_id) {
            contents_->setCurrentItem(*it);
            break;
        }
    }
    showing_ = false;
    // Placed only when coming from hidden; a window already open stays where the user put it.
    if (isHidden() && beside != nullptr && beside->isVisible()) {
        place_beside(*beside);
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::fill_contents(const winmodel::HelpInstanceState& instance) {
    shown_instance_ = &instance;
    panels_ = instance.library.panels;
    showing_ = true;
    contents_->clear();
    std::set<USHORT> listed;
    const auto add = [&](QTreeWidgetItem* parent, USHORT id) -> QTreeWidgetItem* {
        const auto panel = panels_.find(id);
        // The insert runs only for a panel that exists and fails for an id already in the tree, so
        // a panel appears once, at the first place that names it.
        if (panel == panels_.end() || !listed.insert(id).second) {
            return nullptr;
        }
        auto* item =
            parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(contents_);
        item->setText(0, QString::fromStdString(panel->second.title));
        item->setData(0, id_role, id);
        return item;
    };
    for (const auto& [window, entry] : instance.tables.windows) {
        // Null when the extended panel is missing or already listed; add then puts the control
        // panels at the top level.
        QTreeWidgetItem* top = add(nullptr, entry.ext_panel);
        const auto subtable = instance.tables.subtables.find(entry.subtable);
        if (subtable == instance.tables.subtables.end()) {
            continue;
        }
        for (const auto& [control, panel] : subtable->second) {
            add(top, panel);
        }
    }
    // Must follow the tables: of panels 1, 2 and 3, with 2 placed below 1 by a table, only 3 is
    // added here.
    for (const auto& [id, panel] : panels_) {
        add(nullptr, id);
    }
    contents_->expandAll();
    showing_ = false;
}

void HelpWindow::show_library_panel(USHORT id) {
    const auto it = panels_.find(id);
    if (it == panels_.end()) {
        return;
    }
    title_->setText(QString::fromStdString(it->second.title));
    text_->setPlainText(help_paragraphs(it->second.text));
    title_->setAccessibleName(title_->text());
    text_->setAccessibleName(title_->text());
}

// To the right of the window when the screen has room there, else to its left; narrower, on the
// side with more room, when neither has room for the whole width but one has for narrowest;
// else at the screen's right edge. Level with the window's top, kept on the screen.
void HelpWindow::place_beside(const QWidget& window) {
    const QRect other = window.frameGeometry();
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (area.isEmpty()) {
        move(other.right() + 1 + gap, other.top());
        return;
    }
    const int border_width = frameGeometry().width() - width();  // the window manager's borders
    // right() is the last pixel inside a rectangle, hence the + 1 in the positions below. A window
    // ending at 799 on an area ending at 1919 leaves 1919 - 799 - 8 = 1112 pixels, and the help
    // window starts at 808.
    const int room_right = area.right() - other.right() - gap;
    const int room_left = other.left() - area.left() - gap;
    int outer = width() + border_width;
    int x = 0;
    if (outer <= room_right) {
        x = other.right() + 1 + gap;
    } else if (outer <= room_left) {
        x = other.left() - gap - outer;
    } else if (std::max(room_left, room_right) >= narrowest) {
        // outer includes the borders but resize does not: room for 400 with 16 pixels of border
        // makes the widget 384 wide.
        outer = std::max(room_left, room_right);
        resize(outer - border_width, height());
        x = room_right >= room_left ? other.right() + 1 + gap : other.left() - gap - outer;
    } else {
        x = area.right() + 1 - outer;
    }
    // Never higher than the screen, with the window manager's title bar counted before the
    // window is first shown.
    const int extra_height = frame_extra(*this).height();
    if (height() + extra_height > area.height()) {
        resize(width(), std::max(1, area.height() - extra_height));
    }
    // outer, not width(), as it already holds the borders.
    move(inside(area, QSize(outer, height() + extra_height), QPoint(x, other.top())));
}

}  // namespace qtview
