// SPDX-License-Identifier: MIT
// The view's folder chooser (see directory_chooser.h).
#include "platform/window/directory_chooser.h"

#include "platform/window/model.h"
#include "platform/window/view.h"

namespace winmodel {

// Hands the request to the running model's view once a model runs, the handle names an entry field
// and the title is not null; otherwise returns false without asking the view.
bool choose_directory(HWND field, const char* title) {
    Model* running = model();
    const Window* window = find_window(field);
    if (running == nullptr || window == nullptr || window->kind() != WindowKind::EntryField ||
        title == nullptr) {
        return false;
    }
    return running->view.choose_directory(field, title);
}

}  // namespace winmodel
