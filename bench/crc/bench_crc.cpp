// SPDX-License-Identifier: MIT
// Throughput of the CRC-16 methods over buffers in memory (4 KiB, 64 KiB, 16 MiB), each beside
// the per-byte loop over the same buffer, and of file_crc16 over a cached 256 MiB file beside a
// plain read() loop over the same file in 64 KiB blocks. After Google Benchmark's own table it
// prints every figure in MB/s (10^6 bytes per second) with its ratio to its baseline.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scan/crc16.h"
#include "scan/crc16_methods.h"
#include "scan/file_crc16.h"
#include "scan/scan_state.h"

namespace {

using Crc16Fn = uint16_t (*)(uint16_t crc, const uint8_t* data, size_t n);

// CachedFile writes the file in whole blocks of this size, so file_length has to stay a multiple
// of it: 256 MiB / 16 MiB = 16 writes. It is also the length of random_data(), so a benchmarked
// buffer must not be longer.
constexpr size_t largest_buffer = size_t{16} << 20;
constexpr size_t file_length = size_t{256} << 20;
constexpr size_t plain_read_block = size_t{64} << 10;

const std::vector<uint8_t>& random_data() {
    // Filled once, on the first call. The fixed seed gives the same bytes in every run, and
    // callers fetch the data ahead of their timed loop, so generating it is not measured.
    static const std::vector<uint8_t> data = [] {
        std::mt19937_64 generator(1);
        std::vector<uint8_t> bytes(largest_buffer);
        for (auto& b : bytes) {
            b = static_cast<uint8_t>(generator());
        }
        return bytes;
    }();
    return data;
}

void crc_of_buffer(benchmark::State& state, Crc16Fn method, size_t length) {
    const uint8_t* data = random_data().data();
    uint16_t crc = 0;
    for (auto _ : state) {
        // Each pass starts from the CRC the last one left, so a pass depends on the one before and
        // none can be dropped or moved out of the loop.
        crc = method(crc, data, length);
        benchmark::DoNotOptimize(crc);
    }
    // From this total the library derives the bytes_per_second counter that SummaryReporter looks
    // up; a benchmark without it would be missing from the summary.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}

void crc_of_file(benchmark::State& state, const std::string& path) {
    scan_active = 1;
    for (auto _ : state) {
        uint16_t crc = 0;
        if (file_crc16(path.c_str(), crc) != FILE_CRC16_DONE) {
            state.SkipWithError("file_crc16 failed");
            // Leaves by break, not return, so that scan_active is still cleared below.
            break;
        }
        benchmark::DoNotOptimize(crc);
    }
    scan_active = 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file_length));
}

void plain_read_of_file(benchmark::State& state, const std::string& path) {
    // Allocated once, outside the timed loop. Opening and closing stay inside it, since file_crc16
    // is also given only a path.
    const auto block = std::make_unique<uint8_t[]>(plain_read_block);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) {
            state.SkipWithError("cannot open the file");
            break;
        }
        // Each block overwrites the last. A full pass takes 256 MiB / 64 KiB = 4,096 reads, then
        // one that returns 0 at the end of the file.
        while (::read(fd, block.get(), plain_read_block) > 0) {
        }
        ::close(fd);
        benchmark::DoNotOptimize(block.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file_length));
}

// The 256 MiB file in a directory of its own under the temporary directory, removed with it.
class CachedFile {
  public:
    // On failure path_ is left empty, which main takes as the sign to leave the file benchmarks
    // out.
    CachedFile() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bench_crc-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in pattern itself, so dir_ can be set only
        // after it.
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        dir_ = pattern;
        path_ = (dir_ / "data.bin").string();
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        bool written = fd >= 0;
        for (size_t done = 0; written && done < file_length; done += largest_buffer) {
            // A short write counts as a failure, because the throughput figures assume exactly
            // file_length bytes.
            written = ::write(fd, random_data().data(), largest_buffer) ==
                      static_cast<ssize_t>(largest_buffer);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        if (!written) {
            // Only path_ is cleared: dir_ stays set so that the destructor still removes a partly
            // written file.
            path_.clear();
        }
    }
    ~CachedFile() {
        std::error_code ignored;
        // The error_code overload reports a file system error instead of throwing it, which in a
        // destructor would end the program.
        std::filesystem::remove_all(dir_, ignored);
    }
    // A copy's destructor would remove the directory while the other object still names it.
    CachedFile(const CachedFile&) = delete;
    CachedFile& operator=(const CachedFile&) = delete;

    // Empty when the file could not be written.
    const std::string& path() const { return path_; }

  private:
    std::filesystem::path dir_;
    std::string path_;
};

// Google Benchmark's console table, remembering each figure's throughput for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            // Skips failed runs and the aggregate rows (mean, median) that repetitions add. With
            // repetitions the last one's rate is kept.
            if (!run.error_occurred && run.run_type == Run::RT_Iteration &&
                rate != run.counters.end()) {
                // function_name is the name as registered, without suffixes such as "/real_time",
                // so it equals the names main puts in figures.
                bytes_per_second_[run.run_name.function_name] = rate->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line per figure in MB/s, with its ratio to the baseline when it has one.
    void print_summary(const std::vector<std::pair<std::string, std::string>>& figures) const {
        std::printf("\nThroughput in MB/s (ratio to the baseline)\n");
        for (const auto& [name, baseline] : figures) {
            const auto found = bytes_per_second_.find(name);
            // A benchmark that failed or that the command line filtered out has no rate, and its
            // line is left out.
            if (found == bytes_per_second_.end()) {
                continue;
            }
            std::printf("  %-26s %9.0f", name.c_str(), found->second / 1e6);
            const auto base = bytes_per_second_.find(baseline);
            // No ratio for a baseline against itself, nor when the baseline has no rate to divide
            // by. With 12e9 bytes/s against 400e6 the line reads 12000 and 30.00 x.
            if (baseline != name && base != bytes_per_second_.end() && base->second > 0) {
                std::printf("   %6.2f x %s", found->second / base->second, baseline.c_str());
            }
            std::printf("\n");
        }
    }

  private:
    std::map<std::string, double> bytes_per_second_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the library's own flags, so whatever remains is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    // {name, the name of its baseline}; a baseline names itself.
    std::vector<std::pair<std::string, std::string>> figures;
    const struct {
        const char* name;
        Crc16Fn method;
        bool available;
    } methods[] = {
        {"per-byte", crc16_bytewise, true},
        {"slice16", crc16_slice16, true},
        {"clmul", crc16_clmul, crc16_clmul_available()},
        {"vpclmul", crc16_vpclmul, crc16_vpclmul_available()},
        {"shipped", crc16_update, true},
    };
    const struct {
        const char* name;
        size_t length;
    } sizes[] = {{"4KiB", size_t{4} << 10}, {"64KiB", size_t{64} << 10}, {"16MiB", largest_buffer}};
    for (const auto& size : sizes) {
        const std::string baseline = std::string("crc/per-byte/") + size.name;
        // Names come out as "crc/clmul/64KiB" with the baseline "crc/per-byte/64KiB". The summary
        // matches them as strings, so the baseline has to be spelled just as the per-byte row
        // registers itself.
        for (const auto& method : methods) {
            if (!method.available) {
                continue;
            }
            const std::string name = std::string("crc/") + method.name + "/" + size.name;
            benchmark::RegisterBenchmark(name.c_str(), crc_of_buffer, method.method, size.length);
            figures.emplace_back(name, baseline);
        }
    }

    // Has to outlive RunSpecifiedBenchmarks, since its destructor deletes the file the benchmarks
    // read.
    const CachedFile file;
    if (file.path().empty()) {
        std::fprintf(stderr, "bench_crc: cannot write the 256 MiB file; file figures left out\n");
    } else {
        // UseRealTime bases the rate on elapsed time; the default, the main thread's CPU time,
        // would miss time spent waiting or in other threads.
        benchmark::RegisterBenchmark("file/plain-read-64KiB", plain_read_of_file, file.path())
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("file/file_crc16", crc_of_file, file.path())
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        figures.emplace_back("file/plain-read-64KiB", "file/plain-read-64KiB");
        figures.emplace_back("file/file_crc16", "file/plain-read-64KiB");
    }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_summary(figures);
    benchmark::Shutdown();
    return 0;
}
