// SPDX-License-Identifier: MIT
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
// It streams: each page is copied out of the pool into one of two page buffers while it is
// checked, and what it keeps besides is one bit per page of the file (reached or not), the page
// numbers of the level being read and of the level above it, and, for the separators, one
// root-to-leaf path with the inner slots that wait for the first entry of the next leaf. So its
// memory is a small fraction of the index's size, whatever the pool holds.
#include "btree/checker.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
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

// An inner slot on the separators' path, waiting for the first entry below its child.
struct WaitingSlot {
    uint32_t page;
    int slot;
    Entry entry;
};

class Checker {
  public:
    Checker(BTree* tree, bool exact, std::string* problem)
        : tree_(tree),
          file_(tree->file),
          exact_(exact),
          problem_(problem),
          reached_(size_t{file_->last_page} + 1, false),
          page_(static_cast<size_t>(file_->page_size)),
          upper_(static_cast<size_t>(file_->page_size)) {}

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
            const uint8_t* page = page_.data();
            if (bt_node_leftmost(page) != BT_FREE_MARK) {
                return fail(number, "on the free list but not marked free");
            }
            number = bt_get_u32(page + BT_FREE_NEXT);
        }
        if (reached_count_ != file_->last_page) {
            return fail(0, std::to_string(file_->last_page - reached_count_) +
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
        // Only the level above is needed for the children of a level.
        std::vector<uint32_t> upper, level;
        uint32_t level_first = file_->root_page;
        bool root_level_alone = true;
        for (int depth = 0; depth < file_->height; ++depth) {
            const bool leaf_level = depth == file_->height - 1;
            uint32_t next_level_first = 0;
            int16_t r = read_level(level_first, leaf_level, &level, &next_level_first);
            if (r != 1) {
                return r;
            }
            if (depth == 0) {
                root_level_alone = level.size() == 1;
            } else {
                r = check_children(upper, level);
                if (r != 1) {
                    return r;
                }
            }
            std::swap(upper, level);
            level_first = next_level_first;
        }
        const std::vector<uint32_t>& leaves = upper;
        if (file_->first_leaf != leaves.front()) {
            return fail(0, "the header's first leaf is not the leftmost leaf");
        }
        if (file_->last_leaf != leaves.back()) {
            return fail(0, "the header's last leaf is not the rightmost leaf");
        }
        if (!root_level_alone) {
            return fail(0, "the root level has more than one page");
        }
        return check_separators();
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

    // Copies a page reached for the first time into page_, marking it reached.
    int16_t load(uint32_t page_number) {
        if (page_number == 0 || page_number > file_->last_page) {
            return fail(page_number, "page number outside the file");
        }
        if (reached_[page_number]) {
            return fail(page_number, "reached twice");
        }
        reached_[page_number] = true;
        ++reached_count_;
        return copy(page_number, &page_);
    }

    // Copies a page out of the pool into buffer, so that the walk pins nothing while it checks
    // (the pool may have as few buffers as the library allows). Pages read again (those of the
    // level above, inner pages on the separators' path) come from the pool, or the file.
    int16_t copy(uint32_t page_number, std::vector<uint8_t>* buffer) {
        uint8_t* page = bt_page_get(file_->page_file, page_number);
        if (page == nullptr && bt_pool_error == BT_POOL_DAMAGED) {
            return fail(page_number, "damaged: a number in it points outside the page or file");
        }
        if (page == nullptr) {
            return bt_fail(BT_E_PAGE_GET, BT_AT_SEEK);
        }
        std::memcpy(buffer->data(), page, buffer->size());
        bt_page_release(file_->page_file, page);
        return 1;
    }

    // Checks the page in page_.
    int16_t check_page(uint32_t number, bool leaf_level) {
        const uint8_t* page = page_.data();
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

    // Reads and checks the chain of one level from its first page into *level; *below_first is
    // the leftmost child of the level's first page (the first page of the level below).
    int16_t read_level(uint32_t first, bool leaf_level, std::vector<uint32_t>* level,
                       uint32_t* below_first) {
        level->clear();
        uint32_t previous = 0;
        std::optional<Entry> previous_last;  // the previous page's last entry, if it has one
        for (uint32_t number = first; number != 0;) {
            int16_t r = load(number);
            if (r != 1) {
                return r;
            }
            r = check_page(number, leaf_level);
            if (r != 1) {
                return r;
            }
            const uint8_t* page = page_.data();
            if (bt_node_prev(page) != previous) {
                return fail(number, "previous-page link does not name the page before it");
            }
            const int count = bt_node_count(page);
            if (previous_last && count > 0 && compare(*previous_last, entry_at(page, 0)) >= 0) {
                return fail(number, "first entry not above the previous page's last entry");
            }
            if (level->empty()) {
                *below_first = bt_node_leftmost(page);
            }
            previous_last.reset();
            if (count > 0) {
                previous_last = entry_at(page, count - 1);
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
            const int16_t r = copy(number, &upper_);
            if (r != 1) {
                return r;
            }
            const uint8_t* page = upper_.data();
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
    // to it when exact_separators is asked for; deletions leave lower bounds behind). The tree is
    // walked depth first along one path from the root, so the leaves come in chain order: the
    // last entry below the previous child is the last entry of the last leaf reached, and the
    // first entry below a child is the first entry of the next leaf. Runs after the levels have
    // been checked, so the path is at most the tree's height long.
    int16_t check_separators() {
        struct Step {
            uint32_t page;
            int next;   // the child to descend to next: -1 for the leftmost, then slot by slot
            int count;  // the page's entry count
        };
        std::vector<Step> path = {{file_->root_page, -1, 0}};
        std::vector<WaitingSlot> waiting;   // slots whose child's first leaf is the next leaf
        std::optional<Entry> last_reached;  // the last entry of the last leaf reached
        while (!path.empty()) {
            Step& step = path.back();
            if (step.next >= 0 && step.next == step.count) {
                path.pop_back();
                continue;
            }
            const int16_t r = copy(step.page, &page_);
            if (r != 1) {
                return r;
            }
            const uint8_t* page = page_.data();
            step.count = bt_node_count(page);
            if (path.size() == static_cast<size_t>(file_->height)) {
                const int16_t checked = check_waiting(waiting, entry_at(page, 0));
                if (checked != 1) {
                    return checked;
                }
                waiting.clear();
                last_reached = entry_at(page, step.count - 1);
                path.pop_back();
                continue;
            }
            const int i = step.next++;
            uint32_t child = bt_node_leftmost(page);
            if (i >= 0) {
                Entry slot = entry_at(page, i);
                if (last_reached && compare(slot, *last_reached) <= 0) {
                    return fail(step.page, "slot " + std::to_string(i) +
                                               " is not above the entries of the child before it");
                }
                child = bt_slot_child(bt_slot(page, i));
                waiting.push_back({step.page, i, std::move(slot)});
            }
            path.push_back({child, -1, 0});
        }
        return 1;
    }

    // The slots that wait for the first entry below their child, against that entry.
    int16_t check_waiting(const std::vector<WaitingSlot>& waiting, const Entry& first) {
        for (const WaitingSlot& slot : waiting) {
            const int to_first = compare(slot.entry, first);
            if (to_first > 0 || (exact_ && to_first != 0)) {
                return fail(slot.page, "slot " + std::to_string(slot.slot) +
                                           (exact_ ? " is not the first entry below its child"
                                                   : " is above the first entry below its child"));
            }
        }
        return 1;
    }

    BTree* tree_;
    IndexFile* file_;
    bool exact_;
    std::string* problem_;
    std::vector<bool> reached_;  // by page number: reached by the walk or on the free list
    uint32_t reached_count_ = 0;
    std::vector<uint8_t> page_;   // the page being checked
    std::vector<uint8_t> upper_;  // a page of the level above, read again for its children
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
