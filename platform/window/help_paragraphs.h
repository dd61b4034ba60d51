// SPDX-License-Identifier: MIT
// A help panel's text for a view that wraps it: the panel's lines, broken in the help library to
// fit a page, joined into paragraphs. An empty line ends a paragraph, and a line that begins with
// a space or a '-' starts one. Every view shows help through it.
//
// Threads: any thread (a pure function).
#pragma once

#include <string>
#include <string_view>

namespace winmodel {

// The text with each line end inside a paragraph made a space. UTF-8 passes through unchanged:
// only the bytes '\n', ' ' and '-' are looked at.
std::string help_paragraphs(std::string_view text);

}  // namespace winmodel
