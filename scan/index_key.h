// SPDX-License-Identifier: MIT
// Keys of the checksum index: how a file's path becomes its key, and the order of keys.
//
// Key format: the program path's bytes, one key byte for each path byte, with the two bytes
// '\' and '<' exchanged:
//   path byte  key byte
//   '\'        '<'       the separator of program paths
//   '<'        '\'       a literal '<' in a name (legal in Linux names)
//   any other  itself
// No terminator; the key is as long as the path. The exchange is a one-to-one map of byte values,
// so two different paths always have different keys, and no key is a prefix of another except
// where the paths are. A path without '<' has the key of the earlier format (every backslash
// replaced by '<', '<' kept), so entries made under that format keep their keys; only names with
// '<' (which shared keys with the path that has '\' in their place) are entered anew, once.
// The key turns back into its path by the same exchange.
#pragma once

#include <cstdint>
#include <string>

// The key of a program path (the key format above). False (key left empty) when the key would be
// longer than a key length can say.
bool index_key_of(const char* path, std::string& key);

// The order of the index's keys: bt_compare_keys (only A to Z folded, shorter keys first), and
// among keys it takes as equal (same length, same letters but for case) the plain bytes, unsigned.
// So every two different keys are ordered, and every tie of the default order is split without
// moving any key across a key it was already ordered against: an index built under the default
// order is still in order under this one.
int index_compare_keys(const void* key_a, int16_t length_a, const void* key_b, int16_t length_b);
