// SPDX-License-Identifier: MIT
// The main of a benchmark program that prepares files: runs the benchmarks its command line
// selects, then removes the directory they prepared.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

inline int run_benchmarks(int argc, char** argv, const std::filesystem::path& prepared) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(prepared, ignored);
    return 0;
}
