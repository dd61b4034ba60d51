// SPDX-License-Identifier: MIT
// The shown form of a file or directory name: the text a line of the lists, the report or
// standard error gets in place of the name's raw bytes, so that a name can never break a line,
// forge one, or reorder what follows it on screen.
//
// Shown as "%XX" (two upper-case hex digits per byte, one "%XX" for each byte of a multi-byte
// character):
//   - the C0 controls 0x00 to 0x1F and DEL 0x7F
//   - the C1 controls U+0080 to U+009F (UTF-8 C2 80 to C2 9F)
//   - the bidirectional embeddings, overrides and isolates U+202A to U+202E and U+2066 to U+2069
//   - every byte that is not part of well-formed UTF-8 (stray continuation bytes, truncated,
//     overlong and surrogate sequences, code points above U+10FFFF, bytes C0, C1 and F5 to FF)
//   - '%' itself, as "%25", so that the shown form reads back as exactly one byte string
// Everything else, well-formed UTF-8 letters included, is kept as it is. The backslash is kept:
// it is the path separator of program paths, never an escape.
#pragma once

#include <string>
#include <string_view>

std::string shown_name(std::string_view bytes);

// The bytes whose shown form is shown: each "%XX" read back as its byte. False, *bytes
// unchanged, when shown is no shown form (a '%' without two upper-case hex digits after it).
bool bytes_of_shown_name(std::string_view shown, std::string* bytes);
