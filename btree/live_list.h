// SPDX-License-Identifier: MIT
// The library's lists of live records (pools, pool files, handles, index files): singly linked
// through a `link` field, new records at the front. A pointer handed to the library is used only
// after it has been found on its list, so an unknown pointer is reported instead of followed.
#pragma once

template <typename Record>
bool bt_on_list(const Record* head, const Record* record) {
    for (const Record* r = head; r != nullptr; r = r->link) {
        if (r == record) {
            return true;
        }
    }
    return false;
}

// Puts a new record at the front of the list.
template <typename Record>
void bt_put_on_list(Record*& head, Record* record) {
    record->link = head;
    head = record;
}

// Takes the record off the list; false when it was not on it.
template <typename Record>
bool bt_take_off_list(Record*& head, const Record* record) {
    for (Record** r = &head; *r != nullptr; r = &(*r)->link) {
        if (*r == record) {
            *r = record->link;
            return true;
        }
    }
    return false;
}
