// SPDX-License-Identifier: MIT
// Reading, checking, writing and building the header in page 0 (the layout is in format.h),
// between the file and the IndexFile's working copy.
#pragma once

#include <cstdint>

#include "btree/tree.h"

int16_t bt_header_read(IndexFile* file);
int16_t bt_header_write(IndexFile* file);
int16_t bt_header_init(IndexFile* file, int16_t page_size);
