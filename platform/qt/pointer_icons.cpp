// SPDX-License-Identifier: MIT
// The pointers' pictures (see pointer_icons.h).
//
// Threads: main thread only.
#include "platform/qt/pointer_icons.h"

#include <QImage>
#include <string>

#include "platform/window/model.h"
#include "platform/window/resources.h"

namespace qtview {

// A missing resource and data that does not decode end alike, in a null pixmap, so callers test
// isNull. For example, id 1 looks up "pointer_1.xpm".
QPixmap resource_pixmap(USHORT id) {
    const auto data = winmodel::find_resource("pointer_" + std::to_string(id) + ".xpm");
    if (!data) {
        return {};
    }
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(data->data()),
                                          static_cast<int>(data->size()), "XPM");
    return QPixmap::fromImage(image);
}

// The handle is only a key: the model's pointers table turns it into a resource id, whose picture
// is decoded anew on each call.
QPixmap pointer_pixmap(HPOINTER pointer) {
    const winmodel::Model* m = winmodel::model();
    if (m == nullptr) {
        return {};
    }
    const auto it = m->pointers.find(pointer);
    return it == m->pointers.end() ? QPixmap() : resource_pixmap(it->second);
}

QIcon program_icon() {
    return QIcon(resource_pixmap(1));
}

}  // namespace qtview
