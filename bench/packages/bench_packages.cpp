// SPDX-License-Identifier: MIT
// What package facts cost a scan with findings: reading the dpkg database (this machine's
// /var/lib/dpkg, or $DPKG_ADMINDIR) and, for each of the files of an upgrade, its owners and the
// MD5 of its content; and the heap the read database holds, which must stay within 32 MiB. The
// files of the "upgrade" are the first 500 regular files the database's md5sums list, in package
// order, so every one is owned and hashed. A generated database of a large desktop (2,000
// packages of 200 paths each) is read too, for the memory bound where this machine has fewer.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_benchmarks.h"
#include "packages/dpkg_database.h"
#include "packages/file_md5.h"

namespace {

constexpr size_t upgrade_files = 500;
constexpr double heap_limit_mib = 32;

std::string admin_dir() {
    const char* dir = std::getenv("DPKG_ADMINDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/var/lib/dpkg";
}

// The files of the upgrade: up to upgrade_files regular files from the database's md5sums.
const std::vector<std::string>& upgraded() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> sums;
        std::error_code error;
        for (const auto& item : std::filesystem::directory_iterator(admin_dir() + "/info", error)) {
            if (item.path().extension() == ".md5sums") {
                sums.push_back(item.path().string());
            }
        }
        std::sort(sums.begin(), sums.end());
        std::vector<std::string> found;
        for (const std::string& file : sums) {
            std::ifstream in(file);
            std::string line;
            while (found.size() < upgrade_files && std::getline(in, line)) {
                std::string path(1, '/');
                path.append(line, std::min(line.size(), size_t{34}));
                if (std::filesystem::is_regular_file(path, error)) {
                    found.push_back(path);
                }
            }
        }
        return found;
    }();
    return files;
}

constexpr int generated_packages = 2000;
constexpr int generated_paths = 200;

// The generated database, made once in a directory of its own.
const std::string& generated_dir() {
    static const std::string dir = [] {
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("fileward-dpkg-" + std::to_string(getpid()));
        std::filesystem::create_directories(made / "info");
        std::ofstream status(made / "status");
        for (int p = 0; p < generated_packages; ++p) {
            const std::string name = "package-number-" + std::to_string(p);
            status << "Package: " << name << "\nStatus: install ok installed\nArchitecture: amd64\n"
                   << "Version: 1.2.3-4\nDescription: generated\n\n";
            std::ofstream list(made / "info" / (name + ".list"));
            for (int f = 0; f < generated_paths; ++f) {
                list << "/usr/share/" << name << "/some/directory/depth/file-" << f << ".txt\n";
            }
        }
        return made.string();
    }();
    return dir;
}

double heap_in_use_mib() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// state.range(0): 0 this machine's database, 1 the generated one.
void BM_ReadDatabase(benchmark::State& state) {
    const std::string dir = state.range(0) == 0 ? admin_dir() : generated_dir();
    size_t packages = 0;
    size_t paths = 0;
    double heap = 0;
    for (auto _ : state) {
        const double before = heap_in_use_mib();
        std::string why;
        const std::unique_ptr<DpkgDatabase> database = DpkgDatabase::open(dir, &why);
        if (!database) {
            state.SkipWithError(why.c_str());
            return;
        }
        heap = heap_in_use_mib() - before;
        packages = database->package_count();
        paths = database->path_count();
    }
    state.counters["packages"] = static_cast<double>(packages);
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["heap_MiB"] = heap;
    if (heap > heap_limit_mib) {
        state.SkipWithError("the database holds more than 32 MiB");
    }
}

// A scan's whole cost of the facts: the read, then owners and MD5 of each upgraded file.
void BM_ExplainAnUpgrade(benchmark::State& state) {
    const std::vector<std::string>& files = upgraded();
    size_t matched = 0;
    double heap = 0;
    for (auto _ : state) {
        const double before = heap_in_use_mib();
        std::string why;
        const std::unique_ptr<DpkgDatabase> database = DpkgDatabase::open(admin_dir(), &why);
        if (!database) {
            state.SkipWithError(why.c_str());
            return;
        }
        matched = 0;
        for (const std::string& path : files) {
            const std::vector<PackageOwner> owners = database->owners(path);
            const std::string md5 = file_md5(path);
            for (const PackageOwner& owner : owners) {
                matched += owner.md5 == md5 ? 1 : 0;
            }
        }
        heap = heap_in_use_mib() - before;
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["matched"] = static_cast<double>(matched);
    state.counters["heap_MiB"] = heap;
    if (heap > heap_limit_mib) {
        state.SkipWithError("the database holds more than 32 MiB");
    }
}

BENCHMARK(BM_ReadDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExplainAnUpgrade)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks(argc, argv, generated_dir());
}
