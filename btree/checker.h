// SPDX-License-Identifier: MIT
// The index checker: walks a whole index from its header and checks every invariant of the file
// format and the node pages. Used by the tests after every tree they build, and suited to a
// "verify the index" feature.
#pragma once

#include <cstdint>
#include <string>

#include "btree/tree.h"

// 1 when the index is sound; 0 when it is not, with the first violation found described in
// *problem (page number and what is wrong); -1 when a page could not be read (bt_error set).
// Insertion keeps every inner slot equal to the first entry below its child; deletion leaves
// slots that are only lower bounds. exact_separators asks for the stricter rule.
int16_t bt_check_index(BTree* tree, std::string* problem, bool exact_separators = false);
