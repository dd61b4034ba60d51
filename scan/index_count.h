// SPDX-License-Identifier: MIT
// The number of entries in the open index, for the metrics of a scan.
//
// Threads: main thread, while no scan thread uses the index (as index_open and index_close).
#pragma once

#include <cstdint>

// The entries of index_tree, counted along the ordered walk; -1 with no open index, or when a
// page of the walk could not be read or is damaged.
int64_t index_entry_count();
