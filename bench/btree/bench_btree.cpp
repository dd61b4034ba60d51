// Index throughput: 200,000 path-like keys inserted in random order, then looked up, with the
// program's own pool (5 buffers of 512 bytes) and with 1,000 buffers.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "btree/btree.h"

namespace {

constexpr int KEYS = 200000;

const std::vector<std::string>& shuffled_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> made;
        made.reserve(KEYS);
        char text[96];
        for (int i = 0; i < KEYS; ++i) {
            std::snprintf(text, sizeof text,
                          "C:\\PROGRAMS\\VENDOR%03d\\PRODUCT%02d\\BIN\\FILE%06d.DLL", i % 397,
                          i % 41, i);
            made.emplace_back(text);
        }
        std::shuffle(made.begin(), made.end(), std::mt19937(2026));
        return made;
    }();
    return keys;
}

std::string index_path() {
    return (std::filesystem::temp_directory_path() /
            ("fileward-bench-" + std::to_string(getpid()) + ".idx"))
        .string();
}

// Inserts every key into a fresh index, then looks every key up; reports both rates.
void index_insert_and_find(benchmark::State& state, int16_t buffers, int16_t page_size) {
    const auto& keys = shuffled_keys();
    const std::string path = index_path();
    for (auto _ : state) {
        bt_init(buffers, page_size);
        BTree* tree = bt_create(path.c_str(), nullptr, page_size);
        if (tree == nullptr) {
            state.SkipWithError("cannot create the index");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < KEYS; ++i)
            bt_insert(tree, keys[i].data(), static_cast<int16_t>(keys[i].size()), i, 0);
        const auto inserted = std::chrono::steady_clock::now();
        int32_t value = 0;
        int found = 0;
        for (int i = 0; i < KEYS; ++i)
            found +=
                bt_find(tree, keys[i].data(), static_cast<int16_t>(keys[i].size()), &value) == 2;
        const auto looked_up = std::chrono::steady_clock::now();
        bt_close(tree);
        bt_exit();
        if (found != KEYS)
            state.SkipWithError("a key was not found");
        const double insert_seconds = std::chrono::duration<double>(inserted - start).count();
        const double find_seconds = std::chrono::duration<double>(looked_up - inserted).count();
        state.counters["inserts/s"] = KEYS / insert_seconds;
        state.counters["lookups/s"] = KEYS / find_seconds;
        state.SetIterationTime(insert_seconds + find_seconds);
    }
    std::filesystem::remove(path);
}

void BM_Index_DefaultPool(benchmark::State& state) {
    index_insert_and_find(state, 0, 512);
}
void BM_Index_1000Buffers(benchmark::State& state) {
    index_insert_and_find(state, 1000, 512);
}

BENCHMARK(BM_Index_DefaultPool)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Index_1000Buffers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
