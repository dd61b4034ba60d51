// SPDX-License-Identifier: MIT
// Texts as character cells (see cell_text.h).
//
// Threads: main thread only.
#include "platform/terminal/cell_text.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include "platform/window/help_paragraphs.h"

// curses comes after the project's headers: it defines TRUE and FALSE as macros.
#include <curses.h>

namespace termview {
namespace {

// Turns the model's bytes into printable wide characters, then measures, wraps and draws them by
// cell width. cell_text does the decoding for the other text functions, so mnemonic positions and
// widths refer to the decoded text, not to the UTF-8 bytes. Bytes that cannot be shown go through
// append_escaped, whose buffer holds exactly the percent sign, two hex digits and the terminator.
void append_escaped(std::wstring& out, unsigned char byte) {
    wchar_t code[4];
    std::swprintf(code, 4, L"%%%02X", byte);
    out += code;
}

}  // namespace

std::wstring cell_text(std::string_view utf8, bool keep_line_ends) {
    std::wstring out;
    out.reserve(utf8.size());
    // MB_CUR_MAX and mbrtowc follow the current locale, so setlocale must have run before for
    // UTF-8 to decode.
    const bool multibyte = MB_CUR_MAX > 1;
    std::mbstate_t state{};
    size_t i = 0;
    while (i < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && !(keep_line_ends && byte == '\n')) || byte == 0x7F) {
                append_escaped(out, byte);
            } else {
                out += static_cast<wchar_t>(byte);
            }
            ++i;
            continue;
        }
        wchar_t wide = 0;
        const size_t used = multibyte
                                ? std::mbrtowc(&wide, utf8.data() + i, utf8.size() - i, &state)
                                : static_cast<size_t>(-1);
        // -1 means an invalid sequence and -2 one cut off by the end of the text. The state is
        // reset because a failed call leaves it unusable, and only one byte is consumed, so
        // decoding resumes at the very next byte.
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) || used == 0 ||
            !std::iswprint(static_cast<wint_t>(wide))) {
            state = std::mbstate_t{};
            append_escaped(out, byte);
            ++i;
            continue;
        }
        out += wide;
        i += used;
    }
    return out;
}

std::wstring help_paragraphs(std::string_view utf8) {
    return cell_text(winmodel::help_paragraphs(utf8), true);
}

ShownText shown_control_text(std::string_view utf8) {
    ShownText shown;
    const size_t tilde = utf8.find('~');
    // A '~' at the very end marks no character, so it stays visible and there is no mnemonic.
    if (tilde == std::string_view::npos || tilde + 1 >= utf8.size()) {
        shown.text = cell_text(utf8);
        return shown;
    }
    shown.text = cell_text(utf8.substr(0, tilde));
    // Taken from the decoded prefix because escapes lengthen it: a byte 0x01 before the '~'
    // becomes %01 and puts the mnemonic at 3, not 1.
    shown.mnemonic = static_cast<int>(shown.text.size());
    shown.text += cell_text(utf8.substr(tilde + 1));
    return shown;
}

wchar_t mnemonic_of(std::string_view utf8) {
    const ShownText shown = shown_control_text(utf8);
    if (shown.mnemonic < 0) {
        return 0;
    }
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(shown.text[shown.mnemonic])));
}

int cell_width(const std::wstring& text) {
    int width = 0;
    for (wchar_t c : text) {
        // wcwidth gives -1 for characters that do not print, which must not shrink the sum.
        width += std::max(0, ::wcwidth(c));
    }
    return width;
}

int put_text(int row, int col, int max_cols, const std::wstring& text, unsigned attr,
             int underline) {
    int used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int w = std::max(0, ::wcwidth(text[i]));
        // A wide character is never split: with 3 of 4 cells used, one of width 2 ends the text
        // and 3 is returned.
        if (used + w > max_cols) {
            break;
        }
        const wchar_t one[2] = {text[i], L'\0'};
        cchar_t cell;
        const attr_t a = attr | (static_cast<int>(i) == underline ? A_UNDERLINE : 0);
        setcchar(&cell, one, a, static_cast<short>(PAIR_NUMBER(attr)), nullptr);
        mvadd_wch(row, col + used, &cell);
        used += w;
    }
    return used;
}

std::vector<std::wstring> wrap_text(const std::wstring& text, int width) {
    std::vector<std::wstring> lines;
    width = std::max(width, 1);
    size_t start = 0;
    // The <= lets empty text give one empty line, and text ending in a line feed a last empty one.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        std::wstring paragraph = text.substr(start, end - start);
        while (cell_width(paragraph) > width) {
            size_t cut = 0;
            int used = 0;
            while (cut < paragraph.size() &&
                   used + std::max(0, ::wcwidth(paragraph[cut])) <= width) {
                used += std::max(0, ::wcwidth(paragraph[cut]));
                ++cut;
            }
            // The search includes position cut itself, so "hello world" at width 5 breaks at the
            // space after "hello". A space at position 0 is passed over, since breaking there
            // would give an empty line; without a usable space the word is cut, "abcdef" at width
            // 4 giving "abcd" and "ef".
            const size_t space = paragraph.rfind(L' ', cut);
            const size_t at = space != std::wstring::npos && space > 0 ? space : cut;
            lines.push_back(paragraph.substr(0, at));
            // The space at the break is dropped, so the next line does not begin with it.
            paragraph.erase(0, at < paragraph.size() && paragraph[at] == L' ' ? at + 1 : at);
        }
        lines.push_back(paragraph);
        start = end + 1;
    }
    return lines;
}

}  // namespace termview
