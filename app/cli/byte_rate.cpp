// SPDX-License-Identifier: MIT
// The rate of a scan's reads (see byte_rate.h).
#include "app/cli/byte_rate.h"

void ByteRate::start(double seconds, int64_t bytes) {
    samples_.assign(1, Sample{seconds, bytes});
}

double ByteRate::sample(double seconds, int64_t bytes) {
    samples_.push_back(Sample{seconds, bytes});
    // The base is the newest sample at least a window old, or the oldest there is.
    while (samples_.size() > 2 && seconds - samples_[1].seconds >= window_seconds) {
        samples_.pop_front();
    }
    const Sample& base = samples_.front();
    const double elapsed = seconds - base.seconds;
    return elapsed > 0 ? static_cast<double>(bytes - base.bytes) / elapsed : 0;
}
