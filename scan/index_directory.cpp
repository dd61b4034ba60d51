// SPDX-License-Identifier: MIT
// The index entries of one directory (see index_directory.h).
#include "scan/index_directory.h"

#include <string_view>

#include "btree/btree.h"
#include "scan/index_adapter.h"
#include "scan/index_key.h"

namespace {

// The separator of program paths as it stands in a key (index_key.h), and the byte after it: a
// key made of a prefix and this byte comes after every key that begins with the prefix and the
// separator, and before every other key greater than them ('<' and '=' are no letters, so the
// comparison's folding leaves them alone).
constexpr char key_separator = '<';
constexpr char after_separator = '=';

// The program form of key bytes: the separator exchange undone (index_key.h).
std::string name_of(std::string_view component) {
    std::string name(component);
    for (char& c : name) {
        c = c == '\\' ? '<' : c == '<' ? '\\' : c;
    }
    return name;
}

// True when key, of key_length bytes, still begins with prefix as the index's order compares
// (any spelling); the ordered walk is past every such key once this is false.
bool within_prefix(std::string_view key, const std::string& prefix) {
    const auto prefix_length = static_cast<int16_t>(prefix.size());
    return key.size() >= prefix.size() &&
           bt_compare_keys(key.data(), prefix_length, prefix.data(), prefix_length) == 0;
}

}  // namespace

bool index_names_in(const std::string& dir, std::vector<std::string>& names,
                    std::vector<std::string>* subdirectories) {
    names.clear();
    if (subdirectories != nullptr) {
        subdirectories->clear();
    }
    std::string prefix;
    if (index_tree == nullptr || !index_key_of((dir + "\\").c_str(), prefix)) {
        return false;
    }
    std::string buffer(static_cast<size_t>(bt_buffer_size()), '\0');
    BTEntry entry{buffer.data(), static_cast<int16_t>(buffer.size()), 0, 0};
    const auto prefix_length = static_cast<int16_t>(prefix.size());
    int16_t step = bt_walk_first(index_tree, prefix.data(), prefix_length, &entry);
    while (step == 1) {
        const std::string_view key(buffer.data(), static_cast<size_t>(entry.key_length));
        if (!within_prefix(key, prefix)) {
            return true;  // past every key that begins with dir's
        }
        const std::string_view rest = key.substr(prefix.size());
        if (const size_t separator = rest.find(key_separator);
            separator != std::string_view::npos) {
            // A subdirectory's keys (of this spelling of dir or another): go on after all of them,
            // once its name is known where it is asked for: a key of another spelling of dir is
            // stepped over, as this spelling's keys may follow it among them.
            if (subdirectories != nullptr) {
                if (!key.starts_with(prefix)) {
                    step = bt_walk_next(index_tree, &entry);
                    continue;
                }
                subdirectories->push_back(name_of(rest.substr(0, separator)));
            }
            std::string after(key.substr(0, prefix.size() + separator));
            after += after_separator;
            step =
                bt_walk_first(index_tree, after.data(), static_cast<int16_t>(after.size()), &entry);
            continue;
        }
        if (key.starts_with(prefix) && !rest.empty()) {
            names.push_back(name_of(rest));
        }
        step = bt_walk_next(index_tree, &entry);
    }
    return step == BT_NOT_FOUND_AT_END;
}

bool index_entries_below(const std::string& dir, std::vector<IndexEntryPlace>& entries) {
    entries.clear();
    std::string prefix;
    if (index_tree == nullptr || !index_key_of((dir + "\\").c_str(), prefix)) {
        return false;
    }
    std::string buffer(static_cast<size_t>(bt_buffer_size()), '\0');
    BTEntry entry{buffer.data(), static_cast<int16_t>(buffer.size()), 0, 0};
    int16_t step =
        bt_walk_first(index_tree, prefix.data(), static_cast<int16_t>(prefix.size()), &entry);
    while (step == 1) {
        const std::string_view key(buffer.data(), static_cast<size_t>(entry.key_length));
        if (!within_prefix(key, prefix)) {
            return true;
        }
        if (key.starts_with(prefix)) {
            const std::string path = name_of(key.substr(prefix.size()));
            const size_t last = path.rfind('\\');
            if (last == std::string::npos) {
                entries.push_back({dir, path});
            } else {
                entries.push_back({dir + "\\" + path.substr(0, last), path.substr(last + 1)});
            }
        }
        step = bt_walk_next(index_tree, &entry);
    }
    return step == BT_NOT_FOUND_AT_END;
}

RemovedCheck index_check_removed(const std::string& path, bool replace, int32_t* stored_crc) {
    *stored_crc = -1;
    std::string key;
    int32_t stored = 0;
    if (index_tree == nullptr || !index_key_of(path.c_str(), key)) {
        return REMOVED_GONE;
    }
    const auto length = static_cast<int16_t>(key.size());
    if (bt_find(index_tree, key.data(), length, &stored) != BT_FOUND) {
        return REMOVED_GONE;
    }
    *stored_crc = stored & 0xFFFF;
    if (!replace) {
        return REMOVED_KEPT;
    }
    return bt_delete(index_tree, key.data(), length, stored) == 1 ? REMOVED_DELETED
                                                                  : REMOVED_DELETE_FAILED;
}
