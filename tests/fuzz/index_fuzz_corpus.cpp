// SPDX-License-Identifier: MIT
// Writes the fuzzer's seed corpus into the directory given as the argument: index files of
// heights 1 to 3 at page sizes 38, 64 and 512, built through the library.
#include <cstdio>
#include <string>

#include "btree/btree.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    struct Seed {
        int16_t page_size;
        int keys;
    };
    // Entry counts chosen so that the trees come out one, two and three levels high.
    const Seed seeds[] = {{38, 1},  {38, 6},  {38, 40},  {64, 2},   {64, 12},
                          {64, 90}, {512, 3}, {512, 40}, {512, 900}};
    int written = 0;
    for (const Seed& seed : seeds) {
        if (bt_init(8, 512) != 1) {
            return 1;
        }
        const std::string name = dir + "/seed-" + std::to_string(seed.page_size) + "-" +
                                 std::to_string(seed.keys) + ".idx";
        BTree* tree = bt_create(name.c_str(), nullptr, seed.page_size);
        if (tree == nullptr) {
            return 1;
        }
        for (int i = 0; i < seed.keys; ++i) {
            const std::string key = "K" + std::to_string(i * 7919 % 100003);
            bt_insert(tree, key.data(), static_cast<int16_t>(key.size()), i, 0);
        }
        if (bt_close(tree) == 1) {
            ++written;
        }
        bt_exit();
    }
    std::printf("%d seed files in %s\n", written, dir.c_str());
    return written > 0 ? 0 : 1;
}
