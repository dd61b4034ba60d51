// SPDX-License-Identifier: MIT
// Index throughput against SQLite: 200,000 path-like keys inserted in random order, looked up
// and deleted, each in its own timed pass, at equal cache bytes:
//   small: 5 buffers of 512 bytes (index pages of 512) against page_size=512, cache_size=5;
//   large: 1,000 buffers of 4,096 bytes (index pages of 4,096) against page_size=4096 and a
//          4,000 KiB cache.
// A further run of the index alone takes the program's 512-byte pages with 1,000 buffers.
// SQLite runs a WITHOUT ROWID table keyed by the path in one transaction with journal_mode=OFF
// and synchronous=OFF, the durability the index gives between flushes.
//
// The runs go in rounds (--rounds=N, at least 5 by default): each round runs both pairs, the two
// members of a pair one right after the other, the index first in odd rounds and SQLite first in
// even ones, so that a slow spell of the machine falls on both members of a pair. A run's Time is
// the sum of its three timed passes. After the rounds a table prints, for each pair and
// operation, the median and range (lowest to highest) over the rounds of the ratio of the two
// members' rates in one round (index rate / SQLite rate), and the median rates.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    double inserts = 0, lookups = 0, deletes = 0;  // operations per second of each pass
    double seconds = 0;                            // the three passes together
};
// Every run's rates, by run name ("index small", "sqlite large", ...), one per round in order.
std::map<std::string, std::vector<Rates>> results;

// Runs one pass of KEYS operations; returns its rate and adds its duration to rates->seconds.
template <typename Pass>
double per_second(Rates* rates, Pass pass) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rates->seconds += seconds;
    return KEYS / seconds;
}

void report(benchmark::State& state, const std::string& name, const Rates& rates) {
    results[name].push_back(rates);
    state.counters["inserts/s"] = rates.inserts;
    state.counters["lookups/s"] = rates.lookups;
    state.counters["deletes/s"] = rates.deletes;
    state.SetIterationTime(rates.seconds);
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
        rates.inserts = per_second(&rates, [&] {
            for (int i = 0; i < KEYS; ++i) {
                failures += bt_insert(tree, keys[i].data(), static_cast<int16_t>(keys[i].size()), i,
                                      0) != 1;
            }
        });
        rates.lookups = per_second(&rates, [&] {
            int32_t value = 0;
            for (int i = 0; i < KEYS; ++i) {
                failures += bt_find(tree, keys[i].data(), static_cast<int16_t>(keys[i].size()),
                                    &value) != 2;
            }
        });
        rates.deletes = per_second(&rates, [&] {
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
        rates.inserts = per_second(&rates, [&] {
            for (int i = 0; i < KEYS; ++i) {
                run(insert, i, SQLITE_DONE);
            }
        });
        rates.lookups = per_second(&rates, [&] {
            for (int i = 0; i < KEYS; ++i) {
                run(find, i, SQLITE_ROW);
            }
        });
        rates.deletes = per_second(&rates, [&] {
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

struct Run {
    const char* name;  // the key of its rates in results
    void (*body)(benchmark::State&, const std::string&);
};

// The program's page size with a larger pool: 1,000 buffers of 512 bytes.
const Run INDEX_1000_X_512 = {"index 1000 x 512", [](benchmark::State& s, const std::string& n) {
                                  index_run(s, n, 1000, 512);
                              }};

// The pairs: the index and SQLite at equal cache bytes.
const std::pair<const char*, std::pair<Run, Run>> PAIRS[] = {
    {"small",
     {{"index small", [](benchmark::State& s, const std::string& n) { index_run(s, n, 5, 512); }},
      {"sqlite small",
       [](benchmark::State& s, const std::string& n) { sqlite_run(s, n, "512", "5"); }}}},
    {"large",
     {{"index large",
       [](benchmark::State& s, const std::string& n) { index_run(s, n, 1000, 4096); }},
      {"sqlite large",
       [](benchmark::State& s, const std::string& n) { sqlite_run(s, n, "4096", "-4000"); }}}},
};

void add_run(const Run& run, int round) {
    const std::string title = std::string(run.name) + "/round:" + std::to_string(round);
    auto* body = run.body;
    const std::string name = run.name;
    benchmark::RegisterBenchmark(title.c_str(),
                                 [body, name](benchmark::State& s) { body(s, name); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void register_rounds(int rounds) {
    for (int round = 1; round <= rounds; ++round) {
        for (const auto& [size, pair] : PAIRS) {
            const bool index_first = round % 2 == 1;
            add_run(index_first ? pair.first : pair.second, round);
            add_run(index_first ? pair.second : pair.first, round);
        }
        add_run(INDEX_1000_X_512, round);
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void print_pairs() {
    std::printf("\n%-8s %-8s %14s %14s %8s %15s %7s\n", "cache", "op", "index/s", "sqlite/s",
                "ratio", "range", "rounds");
    const std::pair<const char*, double Rates::*> ops[] = {
        {"insert", &Rates::inserts}, {"lookup", &Rates::lookups}, {"delete", &Rates::deletes}};
    for (const auto& [size, pair] : PAIRS) {
        const std::vector<Rates>& index = results[pair.first.name];
        const std::vector<Rates>& sqlite = results[pair.second.name];
        const size_t rounds = std::min(index.size(), sqlite.size());
        if (rounds == 0) {
            continue;
        }
        for (const auto& [op, field] : ops) {
            std::vector<double> index_rates, sqlite_rates, ratios;
            for (size_t r = 0; r < rounds; ++r) {
                index_rates.push_back(index[r].*field);
                sqlite_rates.push_back(sqlite[r].*field);
                ratios.push_back(sqlite[r].*field > 0 ? index[r].*field / sqlite[r].*field : 0);
            }
            const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
            char range[32];
            std::snprintf(range, sizeof range, "%.2f-%.2f", *low, *high);
            std::printf("%-8s %-8s %14.0f %14.0f %8.2f %15s %7zu\n", size, op, median(index_rates),
                        median(sqlite_rates), median(ratios), range, rounds);
        }
    }
    const std::vector<Rates>& alone = results[INDEX_1000_X_512.name];
    if (!alone.empty()) {
        std::printf("\n%s, median over %zu rounds:", INDEX_1000_X_512.name, alone.size());
        for (const auto& [op, field] : ops) {
            std::vector<double> rates;
            rates.reserve(alone.size());
            for (const Rates& r : alone) {
                rates.push_back(r.*field);
            }
            std::printf(" %s %.0f/s", op, median(rates));
        }
        std::printf("\n");
    }
}

// Takes --rounds=N out of the arguments: 5 when it is not given, and never fewer.
int take_rounds(int* argc, char** argv) {
    int rounds = 5;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(5, static_cast<int>(std::strtol(argv[i] + 9, nullptr, 10)));
        } else {
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
    return rounds;
}

}  // namespace

int main(int argc, char** argv) {
    register_rounds(take_rounds(&argc, argv));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_pairs();
    return 0;
}
