// SPDX-License-Identifier: MIT
// Debian's AIDE on the same files as a scan, for the comparison of bench_scan: a configuration
// that keeps only the CRC-32 of regular files (no other hash, no hash of its own database, no
// compression), written to a directory of its own with the database beside it. AIDE runs at the
// scan threads' priority (SCHED_IDLE and the idle I/O class), so the load of a shared machine
// weighs on both alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bench {

struct AideRun {
    double seconds = 0;
    bool ok = false;       // ran and ended with an exit code below 14 (AIDE's errors)
    int64_t entries = -1;  // "Number of entries" of its report, -1 when it gave none
};

class Aide {
  public:
    // The installed aide program, or the empty text when there is none.
    static std::string program();

    // A configuration in dir that selects, below root, the regular files whose names match
    // name_regex (a POSIX extended expression for one path component), leaving out names that
    // begin with '.' and everything below them, as the walk does.
    Aide(const std::string& program, const std::filesystem::path& dir,
         const std::filesystem::path& root, const std::string& name_regex);

    // aide --init; the new database becomes the one --check reads.
    AideRun init(int workers) const;
    // aide --check against the database of the last init.
    AideRun check(int workers) const;

    // True when this AIDE takes --workers (0.18 and later); otherwise it runs with one.
    bool takes_workers() const { return takes_workers_; }
    const std::string& version() const { return version_; }

  private:
    AideRun run(const char* command, int workers) const;

    std::string program_;
    std::filesystem::path dir_;
    std::string version_;
    bool takes_workers_ = false;
};

}  // namespace bench
