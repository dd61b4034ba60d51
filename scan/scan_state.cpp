// SPDX-License-Identifier: MIT
// The definitions of the scan engine's shared state; scan_state.h says who writes and reads each.
#include "scan/scan_state.h"

std::atomic<int16_t> scan_active{0};
std::mutex index_lock;
HSEM handover_sem = 0;
