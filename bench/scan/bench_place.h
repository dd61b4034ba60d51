// SPDX-License-Identifier: MIT
// The place the scan benchmarks run in: a temporary directory with a configuration directory
// whose drives.ini maps C: to the directory being scanned, a work directory that is the current
// directory (fileward.idx is made there), and generated trees of files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// A tree of generated files below root: count files spread over directories, two levels deep
// (dN\sM\fK.EXT), the extensions taken in turn from EXE, DLL and SYS.
struct GeneratedTree {
    fs::path root;
    int64_t files = 0;
    uint64_t bytes = 0;
};

// Sizes of generated files.
enum class FileSizes {
    spread,  // 2^(10 + 10 u^4) bytes for u uniform in [0, 1): 1 KiB to 1 MiB, about 43 KiB on
             // average, so 50,000 files make about 2 GiB
    small,   // 1 KiB each
};

class BenchPlace {
  public:
    // Makes the temporary directory and enters its work directory; ends the program when it
    // cannot.
    BenchPlace();
    // Leaves the work directory and removes everything below the temporary directory.
    ~BenchPlace();
    BenchPlace(const BenchPlace&) = delete;
    BenchPlace& operator=(const BenchPlace&) = delete;

    // Maps drive C: to dir (XDG_CONFIG_HOME and drives.ini) and reloads the drive map.
    void map_drive_c(const fs::path& dir) const;
    // Maps drives C:, D:, ... to dirs in their order.
    void map_drives(const std::vector<fs::path>& dirs) const;

    // Generates count files in the directory name below the temporary directory.
    GeneratedTree generate(const std::string& name, int count, int directories,
                           FileSizes sizes) const;

    // A directory of its own below the temporary directory, made empty.
    fs::path scratch(const std::string& name) const;

    // Drops the files below dir from the page cache (written back first), so that the next
    // reads come from the disk: a cold run. Other files of the machine keep their cached pages.
    static void evict(const fs::path& dir);

    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
    fs::path old_cwd_;
};

}  // namespace bench
