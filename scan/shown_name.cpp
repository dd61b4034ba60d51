// SPDX-License-Identifier: MIT
// The shown form of a name (see shown_name.h).
#include "scan/shown_name.h"

#include <cstdint>
#include <utility>

namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes (1 to 4), with its code
// point in code_point; 0 when the first byte does not begin one. The ranges of the second byte
// exclude overlong forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
size_t utf8_sequence(std::string_view bytes, char32_t& code_point) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    size_t length = 0;
    uint8_t low = 0x80;  // the range of the second byte
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (i > 1 && (byte(i) & 0xC0u) != 0x80) {
            return 0;
        }
        code_point = (code_point << 6) | (byte(i) & 0x3Fu);
    }
    return length;
}

bool is_shown_as_bytes(char32_t code_point) {
    return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F) || code_point == '%' ||
           (code_point >= 0x202A && code_point <= 0x202E) ||
           (code_point >= 0x2066 && code_point <= 0x2069);
}

void append_escaped(std::string& shown, std::string_view bytes) {
    constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        shown.push_back('%');
        shown.push_back(hex[byte >> 4]);
        shown.push_back(hex[byte & 0x0F]);
    }
}

// The value of an upper-case hex digit, or -1.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string shown_name(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code_point = 0;
        const size_t length = utf8_sequence(bytes, code_point);
        if (length == 0) {
            append_escaped(shown, bytes.substr(0, 1));
            bytes.remove_prefix(1);
            continue;
        }
        if (is_shown_as_bytes(code_point)) {
            append_escaped(shown, bytes.substr(0, length));
        } else {
            shown.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return shown;
}

bool bytes_of_shown_name(std::string_view shown, std::string* bytes) {
    std::string read;
    read.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '%') {
            read.push_back(shown[i]);
            continue;
        }
        const int high = i + 2 < shown.size() ? hex_value(shown[i + 1]) : -1;
        const int low = high >= 0 ? hex_value(shown[i + 2]) : -1;
        if (low < 0) {
            return false;
        }
        read.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    *bytes = std::move(read);
    return true;
}
