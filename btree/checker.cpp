// The index checker. It checks, level by level from the root:
//  - page numbers within the file, no page reached twice, page kinds (leaves exactly at the
//    bottom level), entry counts;
//  - each page's key area: keys packed from the key area start to the page end in slot order,
//    shared copies only between adjacent equal keys of equal length, zero bytes in the gap;
//  - entries in ascending order within each page and along each level;
//  - level chains linked both ways, and the children of each level's pages, in order, being
//    exactly the chain of the level below;
//  - every inner slot above every entry below the child before it and not above the first entry
//    below its own child (equal to it, in a tree that only grew, when asked for);
//  - the header's root, first leaf, last leaf and height;
//  - the free list: every page on it marked free, no page twice, no loop, and every page from 1
//    to the last page either in the tree or on the free list.
#include "btree/checker.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "btree/library.h"
#include "btree/lookup.h"
#include "btree/node.h"
#include "btree/page_check.h"
#include "btree/pool.h"
#include "btree/records.h"

namespace {

struct Entry {
    std::string key;
    int32_t value;
};

class Checker {
  public:
    Checker(BTree* tree, bool exact, std::string* problem)
        : tree_(tree), file_(tree->file), exact_(exact), problem_(problem) {}

    int16_t run() {
        int16_t r = check_tree();
        if (r != 1) {
            return r;
        }
        return check_free_list();
    }

  private:
    // Every page from 1 to the last page is either in the tree or on the free list, once.
    int16_t check_free_list() {
        uint32_t number = file_->free_list;
        while (number != 0) {
            const int16_t r = load(number);
            if (r != 1) {
                return r;
            }
            const uint8_t* page = pages_[number].data();
            if (bt_node_leftmost(page) != BT_FREE_MARK) {
                return fail(number, "on the free list but not marked free");
            }
            number = bt_get_u32(page + BT_FREE_NEXT);
        }
        if (visited_.size() != file_->last_page) {
            return fail(0, std::to_string(file_->last_page - visited_.size()) +
                               " pages are neither in the tree nor on the free list");
        }
        return 1;
    }

    int16_t check_tree() {
        if (file_->root_page == 0) {
            if (file_->height != 0 || file_->first_leaf != 0 || file_->last_leaf != 0) {
                return fail(0, "an empty tree must have height 0 and no first or last leaf");
            }
            return 1;
        }
        if (file_->height < 1) {
            return fail(0, "a tree with a root must have a height");
        }
        std::vector<std::vector<uint32_t>> levels;
        uint32_t level_first = file_->root_page;
        for (int depth = 0; depth < file_->height; ++depth) {
            const bool leaf_level = depth == file_->height - 1;
            std::vector<uint32_t> level;
            int16_t r = read_level(level_first, leaf_level, &level);
            if (r != 1) {
                return r;
            }
            if (!levels.empty()) {
                r = check_children(levels.back(), level);
                if (r != 1) {
                    return r;
                }
            }
            levels.push_back(level);
            if (!leaf_level) {
                level_first = bt_node_leftmost(pages_[level.front()].data());
            }
        }
        const std::vector<uint32_t>& leaves = levels.back();
        if (file_->first_leaf != leaves.front()) {
            return fail(0, "the header's first leaf is not the leftmost leaf");
        }
        if (file_->last_leaf != leaves.back()) {
            return fail(0, "the header's last leaf is not the rightmost leaf");
        }
        if (levels.front().size() != 1) {
            return fail(0, "the root level has more than one page");
        }
        return check_separators(levels);
    }

  private:
    int16_t fail(uint32_t page, const std::string& what) {
        std::ostringstream text;
        if (page != 0) {
            text << "page " << page << ": ";
        }
        text << what;
        *problem_ = text.str();
        return 0;
    }

    int compare(const Entry& a, const Entry& b) const {
        return bt_compare_entry(tree_, a.key.data(), static_cast<int16_t>(a.key.size()), a.value,
                                b.key.data(), static_cast<int16_t>(b.key.size()), b.value);
    }

    static Entry entry_at(const uint8_t* page, int i) {
        const uint8_t* slot = bt_slot(page, i);
        const auto* key = reinterpret_cast<const char*>(bt_slot_key(page, slot));
        return {std::string(key, static_cast<size_t>(bt_slot_key_length(slot))),
                bt_slot_value(slot)};
    }

    // Copies a page out of the pool, so that the walk pins nothing while it checks.
    int16_t load(uint32_t page_number) {
        if (page_number == 0 || page_number > file_->last_page) {
            return fail(page_number, "page number outside the file");
        }
        if (!visited_.insert(page_number).second) {
            return fail(page_number, "reached twice");
        }
        uint8_t* page = bt_page_get(file_->page_file, page_number);
        if (page == nullptr && bt_pool_error == BT_POOL_DAMAGED) {
            return fail(page_number, "damaged: a number in it points outside the page or file");
        }
        if (page == nullptr) {
            return bt_fail(BT_E_PAGE_GET, BT_AT_SEEK);
        }
        pages_[page_number].assign(page, page + file_->page_size);
        bt_page_release(file_->page_file, page);
        return 1;
    }

    int16_t check_page(uint32_t number, bool leaf_level) {
        const uint8_t* page = pages_[number].data();
        const uint32_t kind = bt_node_leftmost(page);
        if (kind == BT_FREE_MARK) {
            return fail(number, "a free page in the tree");
        }
        if (leaf_level != (kind == BT_LEAF_MARK)) {
            return fail(number, leaf_level ? "an inner page at the leaf level"
                                           : "a leaf above the leaf level");
        }
        const int count = bt_node_count(page);
        if (const char* problem = bt_node_problem(file_, page)) {
            return fail(number, problem);
        }
        if (count < (leaf_level ? 1 : 0)) {
            return fail(number, "entry count out of range");
        }
        const int slots_end = BT_NODE_HEADER_BYTES + count * bt_node_slot_bytes(page);
        for (int i = slots_end; i < bt_node_key_start(page); ++i) {
            if (page[i] != 0) {
                return fail(number, "non-zero byte in the gap at offset " + std::to_string(i));
            }
        }
        for (int i = 1; i < count; ++i) {
            if (!bt_slots_share(page, i - 1, i)) {
                continue;
            }
            const uint8_t* slot = bt_slot(page, i);
            if (tree_->compare(bt_slot_key(page, slot), bt_slot_key_length(slot),
                               bt_slot_key(page, bt_slot(page, i - 1)),
                               bt_slot_key_length(bt_slot(page, i - 1))) != 0) {
                return fail(number, "key copy shared by unequal keys at slot " + std::to_string(i));
            }
        }
        for (int i = 1; i < count; ++i) {
            if (compare(entry_at(page, i - 1), entry_at(page, i)) >= 0) {
                return fail(number, "entries out of order at slot " + std::to_string(i));
            }
        }
        return 1;
    }

    int16_t read_level(uint32_t first, bool leaf_level, std::vector<uint32_t>* level) {
        uint32_t previous = 0;
        for (uint32_t number = first; number != 0;) {
            int16_t r = load(number);
            if (r != 1) {
                return r;
            }
            r = check_page(number, leaf_level);
            if (r != 1) {
                return r;
            }
            const uint8_t* page = pages_[number].data();
            if (bt_node_prev(page) != previous) {
                return fail(number, "previous-page link does not name the page before it");
            }
            if (previous != 0 && bt_node_count(page) > 0) {
                const uint8_t* before = pages_[previous].data();
                const int last = bt_node_count(before) - 1;
                if (last >= 0 && compare(entry_at(before, last), entry_at(page, 0)) >= 0) {
                    return fail(number, "first entry not above the previous page's last entry");
                }
            }
            level->push_back(number);
            previous = number;
            number = bt_node_next(page);
        }
        return 1;
    }

    // The children of the upper level's pages, in order, must be the lower level's chain.
    int16_t check_children(const std::vector<uint32_t>& upper, const std::vector<uint32_t>& lower) {
        size_t at = 0;
        for (uint32_t number : upper) {
            const uint8_t* page = pages_[number].data();
            const int count = bt_node_count(page);
            for (int i = -1; i < count; ++i) {
                const uint32_t child =
                    i < 0 ? bt_node_leftmost(page) : bt_slot_child(bt_slot(page, i));
                if (at >= lower.size() || lower[at] != child) {
                    return fail(number, "child " + std::to_string(child) + " at position " +
                                            std::to_string(i) +
                                            " is not the next page of the level below");
                }
                ++at;
            }
        }
        if (at != lower.size()) {
            return fail(lower[at], "a page of its level has no parent slot");
        }
        return 1;
    }

    // Every inner slot separates its child's subtree from the one before it: above the last
    // entry below the previous child, and not above the first entry below its own child (equal
    // to it when exact_separators is asked for; deletions leave lower bounds behind).
    int16_t check_separators(const std::vector<std::vector<uint32_t>>& levels) {
        std::unordered_map<uint32_t, Entry> first_below, last_below;
        for (size_t depth = levels.size(); depth-- > 0;) {
            for (uint32_t number : levels[depth]) {
                const uint8_t* page = pages_[number].data();
                const int count = bt_node_count(page);
                if (depth + 1 == levels.size()) {
                    first_below[number] = entry_at(page, 0);
                    last_below[number] = entry_at(page, count - 1);
                    continue;
                }
                first_below[number] = first_below[bt_node_leftmost(page)];
                last_below[number] = last_below[count > 0 ? bt_slot_child(bt_slot(page, count - 1))
                                                          : bt_node_leftmost(page)];
                uint32_t previous = bt_node_leftmost(page);
                for (int i = 0; i < count; ++i) {
                    const uint32_t child = bt_slot_child(bt_slot(page, i));
                    const Entry slot = entry_at(page, i);
                    const int to_first = compare(slot, first_below[child]);
                    if (to_first > 0 || (exact_ && to_first != 0)) {
                        return fail(number,
                                    "slot " + std::to_string(i) +
                                        (exact_ ? " is not the first entry below its child"
                                                : " is above the first entry below its child"));
                    }
                    if (compare(slot, last_below[previous]) <= 0) {
                        return fail(number, "slot " + std::to_string(i) +
                                                " is not above the entries of the child before it");
                    }
                    previous = child;
                }
            }
        }
        return 1;
    }

    BTree* tree_;
    IndexFile* file_;
    bool exact_;
    std::string* problem_;
    std::unordered_set<uint32_t> visited_;
    std::unordered_map<uint32_t, std::vector<uint8_t>> pages_;
};

}  // namespace

int16_t bt_check_index(BTree* tree, std::string* problem, bool exact_separators) {
    if (bt_validate(tree) != 1) {
        return -1;
    }
    problem->clear();
    return Checker(tree, exact_separators, problem).run();
}

int16_t bt_check(BTree* tree, char* problem, size_t size) {
    bt_operation = BT_OP_CHECK;
    std::string found;
    int16_t r = bt_check_index(tree, &found);
    if (r == 0) {
        r = bt_fail(BT_E_DAMAGED, BT_AT_CHECK);
    }
    if (size > 0) {
        const size_t length = std::min(found.size(), size - 1);
        std::memcpy(problem, found.data(), length);
        problem[length] = '\0';
    }
    return r == 1 ? 1 : -1;
}
