// Index throughput against SQLite: 200,000 path-like keys inserted in random order, looked up
// and deleted, each in its own timed pass, at equal cache bytes:
//   small: 5 buffers of 512 bytes (index pages of 512) against page_size=512, cache_size=5;
//   large: 1,000 buffers of 4,096 bytes (index pages of 4,096) against page_size=4096 and a
//          4,000 KiB cache.
// A further run of the index alone takes the program's 512-byte pages with 1,000 buffers.
// SQLite runs a WITHOUT ROWID table keyed by the path in one transaction with journal_mode=OFF
// and synchronous=OFF, the durability the index gives between flushes. After the benchmarks a
// table prints each pair and its ratio (index rate / SQLite rate).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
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

std::string scratch_path(const char* suffix) {
    return (std::filesystem::temp_directory_path() /
            ("fileward-bench-" + std::to_string(getpid()) + suffix))
        .string();
}

struct Rates {
    double inserts = 0, lookups = 0, deletes = 0;
};
std::map<std::string, Rates> results;  // "index small", "sqlite large", ...

template <typename Pass>
double per_second(Pass pass) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    return KEYS / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(benchmark::State& state, const std::string& name, const Rates& rates) {
    results[name] = rates;
    state.counters["inserts/s"] = rates.inserts;
    state.counters["lookups/s"] = rates.lookups;
    state.counters["deletes/s"] = rates.deletes;
    state.SetIterationTime(3 * KEYS / (rates.inserts + rates.lookups + rates.deletes));
}

void index_run(benchmark::State& state, const std::string& name, int16_t buffers,
               int16_t page_size) {
    const auto& keys = shuffled_keys();
    const std::string path = scratch_path(".idx");
    for (auto _ : state) {
        bt_init(buffers, page_size);
        BTree* tree = bt_create(path.c_str(), nullptr, page_size);
        if (tree == nullptr) {
            state.SkipWithError("cannot create the index");
            break;
        }
        int failures = 0;
        Rates rates;
        rates.inserts = per_second([&] {
            for (int i = 0; i < KEYS; ++i) {
                failures += bt_insert(tree, keys[i].data(), static_cast<int16_t>(keys[i].size()), i,
                                      0) != 1;
            }
        });
        rates.lookups = per_second([&] {
            int32_t value = 0;
            for (int i = 0; i < KEYS; ++i) {
                failures += bt_find(tree, keys[i].data(), static_cast<int16_t>(keys[i].size()),
                                    &value) != 2;
            }
        });
        rates.deletes = per_second([&] {
            for (int i = 0; i < KEYS; ++i) {
                failures +=
                    bt_delete(tree, keys[i].data(), static_cast<int16_t>(keys[i].size()), i) != 1;
            }
        });
        bt_close(tree);
        bt_exit();
        if (failures != 0) {
            state.SkipWithError("an index operation failed");
        }
        report(state, name, rates);
    }
    std::filesystem::remove(path);
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void sqlite_run(benchmark::State& state, const std::string& name, const char* page_size,
                const char* cache_size) {
    const auto& keys = shuffled_keys();
    const std::string path = scratch_path(".sqlite");
    for (auto _ : state) {
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
            state.SkipWithError("cannot open SQLite");
            break;
        }
        const std::string setup = std::string("PRAGMA page_size=") + page_size +
                                  "; PRAGMA cache_size=" + cache_size +
                                  "; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                                  " CREATE TABLE files(path TEXT PRIMARY KEY, crc INTEGER)"
                                  " WITHOUT ROWID; BEGIN;";
        exec(db, setup.c_str());
        sqlite3_stmt *insert = nullptr, *find = nullptr, *erase = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?, ?)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT crc FROM files WHERE path = ?", -1, &find, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM files WHERE path = ?", -1, &erase, nullptr);
        int failures = 0;
        auto run = [&](sqlite3_stmt* statement, int i, int expected) {
            sqlite3_bind_text(statement, 1, keys[i].data(), static_cast<int>(keys[i].size()),
                              SQLITE_STATIC);
            if (statement == insert) {
                sqlite3_bind_int(statement, 2, i);
            }
            failures += sqlite3_step(statement) != expected;
            sqlite3_reset(statement);
        };
        Rates rates;
        rates.inserts = per_second([&] {
            for (int i = 0; i < KEYS; ++i) {
                run(insert, i, SQLITE_DONE);
            }
        });
        rates.lookups = per_second([&] {
            for (int i = 0; i < KEYS; ++i) {
                run(find, i, SQLITE_ROW);
            }
        });
        rates.deletes = per_second([&] {
            for (int i = 0; i < KEYS; ++i) {
                run(erase, i, SQLITE_DONE);
            }
        });
        exec(db, "COMMIT;");
        sqlite3_finalize(insert);
        sqlite3_finalize(find);
        sqlite3_finalize(erase);
        sqlite3_close(db);
        if (failures != 0) {
            state.SkipWithError("a SQLite statement failed");
        }
        report(state, name, rates);
    }
    std::filesystem::remove(path);
}

void BM_Index_Small(benchmark::State& s) {
    index_run(s, "index small", 5, 512);
}
void BM_SQLite_Small(benchmark::State& s) {
    sqlite_run(s, "sqlite small", "512", "5");
}
void BM_Index_Large(benchmark::State& s) {
    index_run(s, "index large", 1000, 4096);
}
// The program's page size with a larger pool: 1,000 buffers of 512 bytes.
void BM_Index_1000Buffers512(benchmark::State& s) {
    index_run(s, "index 1000 x 512", 1000, 512);
}
void BM_SQLite_Large(benchmark::State& s) {
    sqlite_run(s, "sqlite large", "4096", "-4000");
}

BENCHMARK(BM_Index_Small)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Small)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Index_Large)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Large)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Index_1000Buffers512)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void print_pairs() {
    std::printf("\n%-8s %-8s %14s %14s %8s\n", "cache", "op", "index/s", "sqlite/s", "ratio");
    for (const char* size : {"small", "large"}) {
        const Rates& index = results[std::string("index ") + size];
        const Rates& sqlite = results[std::string("sqlite ") + size];
        const std::pair<const char*, double Rates::*> ops[] = {
            {"insert", &Rates::inserts}, {"lookup", &Rates::lookups}, {"delete", &Rates::deletes}};
        for (const auto& [op, field] : ops) {
            const double ratio = sqlite.*field > 0 ? index.*field / (sqlite.*field) : 0;
            std::printf("%-8s %-8s %14.0f %14.0f %8.2f\n", size, op, index.*field, sqlite.*field,
                        ratio);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_pairs();
    return 0;
}
