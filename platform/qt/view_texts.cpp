// SPDX-License-Identifier: MIT
// The view's mnemonics and names (see view_texts.h).
//
// Threads: main thread only.
#include "platform/qt/view_texts.h"

#include <string_view>

#include "platform/kernel/drive_map.h"
#include "platform/qt/control_widget.h"
#include "platform/window/win_styles.h"

namespace qtview {
namespace {

// The model's text and where the view puts its mnemonic. Main window: S, C, E, O, H are the
// program's; Set Options: its own letters, O, C and H for its buttons as in the main window.
struct Mnemonic {
    std::string_view text;
    std::string_view shown;
};
constexpr Mnemonic mnemonic_table[] = {
    // Main window.
    {"Add/Del", "&Add/Del"},
    {"Extension:", "E&xtension:"},
    {"Status Messages", "S&tatus Messages"},
    {"Error Messages", "E&rror Messages"},
    // Set Options.
    {"Replace CRC value", "&Replace CRC value"},
    {"Start Scan on Pgm start", "&Start Scan on Pgm start"},
    {"End Pgm on Scan end", "&End Pgm on Scan end"},
    {"Produce Report", "&Produce Report"},
    {"Append to File", "&Append to File"},
    {"Report Filename:", "Report &Filename:"},
    {"Enable Timer", "Enable &Timer"},
    {"Hours:", "Ho&urs:"},
    {"Minutes:", "&Minutes:"},
    {"OK", "&OK"},
    {"Cancel", "&Cancel"},
    {"Help", "&Help"},
};

}  // namespace

// The main window's drive list: a multiple-selection list without a label.
bool is_drive_list(const winmodel::Window& control) {
    return control.kind() == winmodel::WindowKind::ListBox && (control.style & LS_MULTIPLESEL);
}

QString drive_item_description(const std::string& item) {
    // The drive list's items are '[', '-', the letter, '-', ']'.
    if (item.size() != 5 || item[0] != '[' || item[1] != '-' || item[3] != '-' || item[4] != ']') {
        return {};
    }
    const char letter = item[2];
    if (letter < 'A' || letter > 'Z') {
        return {};
    }
    const std::string& root = current_drive_map()->roots[static_cast<size_t>(letter - 'A')];
    if (root.empty()) {
        return {};
    }
    return QStringLiteral("Drive %1: %2").arg(QChar(letter), QString::fromStdString(root));
}

QString drive_list_menu_text() {
    return QStringLiteral("&Drives...");
}

QString shown_text(const std::string& text) {
    if (text.find('~') == std::string::npos) {
        for (const Mnemonic& m : mnemonic_table) {
            if (m.text == text) {
                return QString::fromUtf8(m.shown.data(), static_cast<qsizetype>(m.shown.size()));
            }
        }
    }
    return mnemonic_text(text);
}

QString unlabelled_name(const winmodel::Window& control) {
    return is_drive_list(control) ? QStringLiteral("Drives") : QString();
}

QChar unlabelled_mnemonic(const winmodel::Window& control) {
    return is_drive_list(control) ? QChar(u'D') : QChar();
}

}  // namespace qtview
