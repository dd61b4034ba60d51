// SPDX-License-Identifier: MIT
// The benchmarks' temporary directory, drive map and generated trees (bench_place.h).
#include "bench_place.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

#include "platform/kernel/dos.h"

namespace bench {

// The old directory is read first because the body changes it and the destructor has to return
// there.
BenchPlace::BenchPlace() : old_cwd_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "fileward-bench-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern itself, so pattern names the real directory
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    root_ = pattern;
    fs::create_directories(root_ / "config" / "fileward");
    fs::create_directories(root_ / "work");
    // The 1 replaces a value already set, and child processes inherit it, so a child that reloads
    // the drive map reads the same drives.ini.
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    fs::current_path(root_ / "work");
}

BenchPlace::~BenchPlace() {
    // The error_code overloads keep a failed cleanup from throwing out of the destructor.
    std::error_code ignored;
    fs::current_path(old_cwd_, ignored);
    fs::remove_all(root_, ignored);
}

void BenchPlace::map_drive_c(const fs::path& dir) const {
    map_drives({dir});
}

// Each call rewrites drives.ini whole, so drives of an earlier call are gone: two directories give
// C= and D= only.
void BenchPlace::map_drives(const std::vector<fs::path>& dirs) const {
    std::ofstream ini(root_ / "config" / "fileward" / "drives.ini");
    ini << "[Drives]\n";
    char letter = 'C';
    for (const fs::path& dir : dirs) {
        ini << letter++ << '=' << dir.string() << "\n";
    }
    // Closing flushes the stream; without it the reload could read a file still missing its lines.
    ini.close();
    drive_map_reload();
}

fs::path BenchPlace::scratch(const std::string& name) const {
    fs::path dir = root_ / name;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    return dir;
}

void BenchPlace::evict(const fs::path& dir) {
    std::error_code error;
    // increment sets error anew before the condition tests it, so a failed is_regular_file skips
    // one entry, while a failed step ends the walk.
    for (auto it = fs::recursive_directory_iterator(dir, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        const int fd = open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // DONTNEED leaves dirty pages cached, hence the write-back first; length 0 reaches to
            // the end of the file.
            fdatasync(fd);
            posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            close(fd);
        }
    }
}

GeneratedTree BenchPlace::generate(const std::string& name, int count, int directories,
                                   FileSizes sizes) const {
    static const char* const extensions[] = {"EXE", "DLL", "SYS"};
    GeneratedTree tree{root_ / name};
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    constexpr size_t largest = size_t{1} << 20;
    constexpr size_t shift_room = 1024;  // files start at different offsets of one block
    std::vector<char> block(largest + shift_room);
    for (char& c : block) {
        c = static_cast<char>(random());
    }
    for (int i = 0; i < count; ++i) {
        const int dir = i % directories;
        char dir_name[32];
        std::snprintf(dir_name, sizeof dir_name, "d%d/s%d", dir / 20, dir);
        const fs::path dir_path = tree.root / dir_name;
        // The first round of i visits each directory once, so later files find theirs made.
        if (i < directories) {
            fs::create_directories(dir_path);
        }
        size_t size = 1024;
        if (sizes == FileSizes::spread) {
            const double u = unit(random);
            // For u = 0.5 the exponent is 10.625, about 1,579 bytes.
            size = std::min(largest, static_cast<size_t>(std::exp2(10.0 + 10.0 * u * u * u * u)));
        }
        char file[32];
        std::snprintf(file, sizeof file, "f%d.%s", i, extensions[i % 3]);
        std::ofstream out(dir_path / file, std::ios::binary);
        // 4099 % 1024 is 3, so files 0, 1, 2 start at 0, 3, 6; the offset stays below shift_room,
        // which keeps the largest file inside block.
        out.write(block.data() + (i * 4099) % shift_room, static_cast<std::streamsize>(size));
        if (!out.good()) {
            std::fprintf(stderr, "cannot write %s\n", (dir_path / file).c_str());
            std::exit(1);
        }
        tree.bytes += size;
        ++tree.files;
    }
    return tree;
}

}  // namespace bench
