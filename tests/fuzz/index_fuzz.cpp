// SPDX-License-Identifier: MIT
// Fuzz target: the input is written as an index file, which is then opened, searched, changed,
// walked and checked. Whatever the bytes, the library must answer with results and error words:
// never crash, hang, leak, touch memory outside a buffer or fail one of its asserts (on in this
// build).
//
// The file's first bytes decide the page size (the header); the last bytes also serve as the keys
// of the lookups, insertions and deletions, so the fuzzer steers them too. Then come insertions
// of path keys as a scan makes them, with a lookup after each and a deletion after every third,
// and an ordered walk over what is left. When the last byte is odd the header's check word is
// made to match, so that damaged header fields and pages get past the check word and into the
// library's own checks.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <vector>

#include "btree/btree.h"
#include "btree/checker.h"
#include "btree/format.h"

namespace {

const std::string& index_path() {
    static const std::string path = "/tmp/fileward-fuzz-" + std::to_string(getpid()) + ".idx";
    return path;
}

bool write_file(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (size >= static_cast<size_t>(BT_HEADER_BYTES) && (data[size - 1] & 1) != 0) {
        bt_put_u16(bytes.data() + BT_HDR_CHECK, bt_header_check(bytes.data(), BT_HEADER_WORDS));
    }
    FILE* out = std::fopen(index_path().c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool whole = std::fwrite(bytes.data(), 1, size, out) == size;
    return std::fclose(out) == 0 && whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!write_file(data, size)) {
        return 0;
    }
    bt_page_size(index_path().c_str());
    if (bt_init(4, 4096) != 1) {
        return 0;
    }
    BTree* tree = bt_open(index_path().c_str(), nullptr);
    if (tree != nullptr) {
        const size_t tail = size < 24 ? size : 24;
        const uint8_t* keys = data + size - tail;
        int32_t value = 0;
        for (size_t i = 0; i + 1 <= tail; i += 3) {
            const auto* key = keys + i;
            const auto length = static_cast<int16_t>(tail - i < 9 ? tail - i : 9);
            bt_find(tree, key, length, &value);
            bt_insert(tree, key, length, static_cast<int32_t>(i), static_cast<int16_t>(i & 1));
            bt_find(tree, key, length, &value);
            if (i % 2 == 0) {
                bt_delete(tree, key, length, static_cast<int32_t>(i));
            }
        }
        for (int i = 0; i < 40; ++i) {
            const std::string key =
                "C:<dir" + std::to_string(i % 7) + "<file" + std::to_string(i) + ".EXE";
            const auto length = static_cast<int16_t>(key.size());
            bt_insert(tree, key.data(), length, i, static_cast<int16_t>(i & 1));
            bt_find(tree, key.data(), length, &value);
            if (i % 3 == 0) {
                bt_delete(tree, key.data(), length, i);
            }
        }
        std::vector<char> buffer(static_cast<size_t>(bt_buffer_size()));
        BTEntry entry{buffer.data(), static_cast<int16_t>(buffer.size()), 0, 0};
        for (int16_t r = bt_walk_first(tree, "C:<", 3, &entry); r == 1;) {
            r = bt_walk_next(tree, &entry);
        }
        std::string problem;
        bt_check_index(tree, &problem);
        bt_close(tree);
    }
    bt_exit();
    unlink(index_path().c_str());
    return 0;
}
