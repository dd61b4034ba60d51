// SPDX-License-Identifier: MIT
// Texts as character cells: the model's UTF-8 texts decoded for the terminal (in a locale that is
// not UTF-8, every byte outside ASCII shows as %XX, as the model escapes names), their width in
// cells, the mnemonic letter of a control text ("~Start": S), and writing a text clipped to a
// number of cells.
//
// Threads: main thread only (it draws on the curses screen).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace termview {

// A control text without its '~' and the position of the mnemonic character in it (or -1).
struct ShownText {
    std::wstring text;
    int mnemonic = -1;
};

// Decodes text for the screen. Control characters and invalid UTF-8 bytes show as %XX, but for
// line feeds in a text of several lines (message boxes, help panels).
std::wstring cell_text(std::string_view utf8, bool keep_line_ends = false);
// A help panel's text for wrapping: its lines, broken in the library to fit a page, joined into
// paragraphs; an empty line ends a paragraph, and a line that begins with a space or a '-' starts
// one.
std::wstring help_paragraphs(std::string_view utf8);
ShownText shown_control_text(std::string_view utf8);
// The lower-case mnemonic letter of a control text, or 0.
wchar_t mnemonic_of(std::string_view utf8);

// The cells text takes (wide characters two, combining ones none).
int cell_width(const std::wstring& text);

// Writes text at (row, col), at most max_cols cells, with attributes attr; the character at
// underline (if >= 0) is also underlined. Returns the cells written.
int put_text(int row, int col, int max_cols, const std::wstring& text, unsigned attr,
             int underline = -1);

// Splits text into lines of at most width cells, breaking at spaces where it can and at the
// text's own line ends.
std::vector<std::wstring> wrap_text(const std::wstring& text, int width);

}  // namespace termview
