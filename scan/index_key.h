// Keys of the checksum index: how a file's path becomes its key, and the order of keys.
#pragma once

#include <cstdint>
#include <string>

// The key of a program path: the path with every backslash replaced by '<'. False (key left
// empty) when the key would be longer than a key length can say.
bool index_key_of(const char* path, std::string& key);

// The order of the index's keys: bt_compare_keys (only A to Z folded, shorter keys first), and
// among keys it takes as equal (same length, same letters but for case) the plain bytes, unsigned.
// So every two different keys are ordered, and every tie of the default order is split without
// moving any key across a key it was already ordered against: an index built under the default
// order is still in order under this one.
int index_compare_keys(const void* key_a, int16_t length_a, const void* key_b, int16_t length_b);
