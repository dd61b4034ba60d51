// SPDX-License-Identifier: MIT
// The cost the baseline's safety adds to every scan, for an index of 200,000 entries: index_open
// copies the index to the scan's work copy and checks it whole before it is used, and index_close
// commits the work copy (the old index becomes the last good copy, the work copy the index).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/run_benchmarks.h"
#include "scan/index_adapter.h"
#include "scan/index_backup.h"

namespace {

constexpr int ENTRIES = 200000;

// A directory of its own holding an index of ENTRIES path-like keys, made once.
const std::filesystem::path& prepared_directory() {
    static const std::filesystem::path dir = [] {
        auto made =
            std::filesystem::temp_directory_path() / ("fileward-cycle-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        std::filesystem::current_path(made);
        index_open(260);
        char path[96];
        for (int i = 0; i < ENTRIES; ++i) {
            std::snprintf(path, sizeof path, "C:\\PROGRAMS\\VENDOR%03d\\BIN\\FILE%06d.DLL", i % 397,
                          i);
            index_check_file(static_cast<uint16_t>(i), path, false);
        }
        index_close();
        return made;
    }();
    return dir;
}

void BM_IndexOpenWithCopyAndCheck(benchmark::State& state) {
    prepared_directory();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const uint16_t opened = index_open(260);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (opened != INDEX_OPEN_DONE) {
            state.SkipWithError("the index did not open cleanly");
        }
        state.PauseTiming();
        index_tree = nullptr;  // leave the index as it is: shut the library down, no commit
        state.ResumeTiming();
        bt_exit();
    }
}

void BM_IndexCloseWithCommit(benchmark::State& state) {
    prepared_directory();
    for (auto _ : state) {
        state.PauseTiming();
        index_open(260);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const uint16_t closed = index_close();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (closed != INDEX_CLOSE_DONE) {
            state.SkipWithError("the index did not close cleanly");
        }
    }
    state.counters["index bytes"] =
        static_cast<double>(std::filesystem::file_size(index_file_name));
}

BENCHMARK(BM_IndexOpenWithCopyAndCheck)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexCloseWithCommit)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks(argc, argv, prepared_directory());
}
