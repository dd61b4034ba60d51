// SPDX-License-Identifier: MIT
// The pictures of the program's pointers (icons): the XPM resources "pointer_<id>.xpm" compiled
// into the program, as Qt pixmaps and icons.
//
// Threads: main thread only.
#pragma once

#include <QIcon>
#include <QPixmap>

#include "platform/window/win_types.h"

namespace qtview {

// The picture of pointer resource id; a null pixmap when there is none.
QPixmap resource_pixmap(USHORT id);
// The picture of a pointer loaded with WinLoadPointer; a null pixmap for an unknown pointer.
QPixmap pointer_pixmap(HPOINTER pointer);
// The program's icon (pointer resource 1), for windows that have no icon of their own yet.
QIcon program_icon();

}  // namespace qtview
