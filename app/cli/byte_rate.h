// SPDX-License-Identifier: MIT
// The rate at which a scan reads, for its progress line: bytes per second over the last
// window_seconds of the scan rather than since its start, so that the rate follows the disk as
// it is now (a cold tree after a cached one, a large file after many small ones).
//
// Threads: one owner.
#pragma once

#include <cstdint>
#include <deque>

class ByteRate {
  public:
    static constexpr double window_seconds = 2;

    // A new scan, whose count stood at bytes at its second seconds.
    void start(double seconds, int64_t bytes);

    // Takes the scan's count of bytes read at its second seconds (never earlier than the last
    // one taken) and gives the bytes per second since the oldest sample within the window, or
    // the one just before it; 0 while no time has passed since the start.
    double sample(double seconds, int64_t bytes);

  private:
    struct Sample {
        double seconds;
        int64_t bytes;
    };
    std::deque<Sample> samples_;  // oldest first; the first is at most one before the window
};
