// The definition of the scan engine's shared run flag; scan_state.h says who writes and reads it.
#include "scan/scan_state.h"

std::atomic<int16_t> scan_active{0};
