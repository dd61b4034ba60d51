// SPDX-License-Identifier: MIT
// Copying and the context menu of the lists of lines (see list_menu.h).
//
// Threads: main thread only.
#include "platform/qt/list_menu.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "platform/qt/view_texts.h"
#include "platform/window/win.h"

namespace qtview {
namespace {

// The directory that holds path ("/" holds itself).
QString containing_folder(const std::string& path) {
    // For "/usr/bin" this gives "/usr". A bare name such as "notes" has an empty parent, and then
    // the path itself is returned.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return QString::fromStdString(parent.empty() ? path : parent.string());
}

}  // namespace

void copy_selected_lines(const QListView& view) {
    QModelIndexList selected = view.selectionModel()->selectedRows();
    // Returning early leaves the clipboard's present contents alone instead of replacing them with
    // empty text.
    if (selected.isEmpty()) {
        return;
    }
    // The selection model gives the rows in no promised order; indexes compare by row first, so
    // sorting restores list order.
    std::sort(selected.begin(), selected.end());
    QStringList lines;
    lines.reserve(selected.size());
    for (const QModelIndex& index : selected) {
        lines << index.data(Qt::DisplayRole).toString();
    }
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

// The owner writes its answer into the local query while WinSendMsg runs, which works because a
// sent message is handled before the call returns.
std::optional<std::string> item_path(HWND list, int row) {
    ITEMPATH query;
    query.index = row;
    const HWND owner = WinQueryWindow(list, QW_OWNER);
    // The order of the tests matters: the message goes out only for a row that is not negative and
    // a list that has an owner, and the path is looked at only after the owner has answered. An
    // answer other than FALSE with an empty path still counts as none.
    if (row < 0 || owner == 0 ||
        LONGFROMMR(WinSendMsg(owner, WM_QUERYITEMPATH, MPFROMHWND(list), MPFROMP(&query))) ==
            FALSE ||
        query.path.empty()) {
        return std::nullopt;
    }
    return query.path;
}

// Asks in the same way as item_path(), but hands back the whole structure, since the menu needs
// the text, the enabled flag and the command number. An empty text counts as no command.
std::optional<LISTCOMMAND> list_command(HWND list) {
    LISTCOMMAND query;
    const HWND owner = WinQueryWindow(list, QW_OWNER);
    if (owner == 0 ||
        LONGFROMMR(WinSendMsg(owner, WM_QUERYLISTCOMMAND, MPFROMHWND(list), MPFROMP(&query))) ==
            FALSE ||
        query.text.empty()) {
        return std::nullopt;
    }
    return query;
}

void send_list_command(HWND list, USHORT command) {
    WinSendMsg(WinQueryWindow(list, QW_OWNER), WM_COMMAND, MPFROMSHORT(command),
               MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

// The menu is only opened here; the choices run later from their signals. The handlers therefore
// hold copies of the path, the folder, the command number and choose, as the referenced arguments
// may be gone by then. Only view is captured by reference, and it is also the context object of
// each connection, so Qt drops the handlers when the view is destroyed.
void open_list_menu(QListView& view, const QPoint& at, const std::optional<std::string>& path,
                    const std::optional<LISTCOMMAND>& command,
                    const std::function<void(USHORT)>& choose) {
    auto* menu = new QMenu(&view);
    // Each call creates a new menu, which would otherwise stay as a child of the view after
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QString::fromUtf8(copy_lines_item));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(view.selectionModel()->hasSelection());
    QObject::connect(copy, &QAction::triggered, &view, [&view] { copy_selected_lines(view); });
    QAction* select_all = menu->addAction(QString::fromUtf8(select_all_lines_item));
    select_all->setShortcut(QKeySequence::SelectAll);
    // A view may have no model set, so that is tested before its rows are counted.
    select_all->setEnabled(view.model() != nullptr && view.model()->rowCount() > 0);
    QObject::connect(select_all, &QAction::triggered, &view, [&view] { view.selectAll(); });
    if (path) {
        menu->addSeparator();
        const QString host_path = QString::fromStdString(*path);
        QObject::connect(menu->addAction(QString::fromUtf8(copy_path_item)), &QAction::triggered,
                         &view, [host_path] { QGuiApplication::clipboard()->setText(host_path); });
        const QString folder = containing_folder(*path);
        QObject::connect(menu->addAction(QString::fromUtf8(open_folder_item)), &QAction::triggered,
                         &view,
                         [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    }
    if (command) {
        menu->addSeparator();
        QAction* item = menu->addAction(mnemonic_text(command->text));
        // A command that is not enabled still appears, greyed out.
        item->setEnabled(command->enabled);
        QObject::connect(item, &QAction::triggered, &view,
                         [choose, id = command->command] { choose(id); });
    }
    // Unlike exec(), popup() returns at once and runs no nested event loop.
    menu->popup(at);
}

}  // namespace qtview
