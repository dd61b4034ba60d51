// Chooses the view that shows the program's windows.
#pragma once

#include "app/platform/window/view.h"

// The Qt window when the program was built with it and a display is available (DISPLAY or
// WAYLAND_DISPLAY set, or QT_QPA_PLATFORM given); otherwise null, which stands for the window
// services' own headless view. argc and argv may be consumed by the view.
winmodel::View* choose_view(int& argc, char** argv);
