// bt_delete: not built yet. It refuses every deletion, so no caller can take it for a success.
#include "btree/library.h"
#include "btree/tree.h"

int16_t bt_delete(BTree* tree, const void*, int16_t, int32_t) {
    bt_operation = BT_OP_DELETE;
    if (bt_validate(tree) != 1)
        return -1;
    return -1;
}
