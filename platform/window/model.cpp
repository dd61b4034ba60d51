// SPDX-License-Identifier: MIT
// The window table, message sending and the input gate (see model.h).
//
// Threads: main thread only.
#include "platform/window/model.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/window/controls.h"
#include "platform/window/headless_view.h"
#include "platform/window/view.h"
#include "platform/window/win_api.h"

namespace winmodel {
namespace {

// Owns the single running model and routes messages, window changes and input through it.
// WinInitialize builds the model from the stored setup, and WinTerminate removes the windows and
// then frees it. In between, windows are reached by handle through the table, and a message ends
// in the handler for the window's kind. A handler may destroy windows, including its own, so
// removed windows are parked until the outermost handler returns.
ModelSetup g_setup;
std::unique_ptr<HeadlessView> g_own_view;  // the view when none is configured
std::unique_ptr<Model> g_model;
// Held by posts from any thread while they use the model, and by WinInitialize and WinTerminate
// while they make or end it, so a post never meets a model that is being taken down.
std::mutex g_post_mutex;

// Keeps windows destroyed meanwhile allocated until the outermost handler has returned.
class HandlerScope {
  public:
    explicit HandlerScope(Model& m) : model_(m) { ++model_.handler_depth; }
    ~HandlerScope() {
        // Handlers nest, since one may send to another window. At depth 2 an inner return leaves 1
        // and frees nothing, because the outer handler may still hold a reference to a removed
        // window.
        if (--model_.handler_depth == 0) {
            model_.destroyed.clear();
        }
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

  private:
    Model& model_;
};

// Climbs from the window through its parents, so one hidden or disabled ancestor is enough to
// refuse. The climb ends at a parent handle that has no entry in the table.
bool shown_and_enabled(HWND hwnd) {
    for (Window* w = find_window(hwnd); w != nullptr; w = find_window(w->parent)) {
        if (!(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void configure(const ModelSetup& setup) {
    g_setup = setup;
}

bool post_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    std::lock_guard lock(g_post_mutex);
    return g_model && g_model->core.post(hwnd, msg, mp1, mp2);
}

// An hmq of 0 stands for no open queue, so it is refused before the comparison; otherwise it would
// match a model whose queue is closed.
bool post_quit(HMQ hmq) {
    std::lock_guard lock(g_post_mutex);
    return g_model && hmq != 0 && g_model->hmq == hmq && g_model->core.post_quit();
}

// The core delivers messages through this callback and so takes the same path as a direct send;
// the handler's result is dropped.
Model::Model(View& v, bool virtual_clock)
    : view(v), core(v, virtual_clock, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
          send(hwnd, msg, mp1, mp2);
      }) {}

Model* model() {
    return g_model.get();
}

Window* find_window(HWND hwnd) {
    if (!g_model) {
        return nullptr;
    }
    auto it = g_model->windows.find(hwnd);
    return it == g_model->windows.end() ? nullptr : it->second.get();
}

HWND add_window(Window window) {
    Model* m = model();
    if (m == nullptr) {
        return 0;
    }
    const HWND handle = m->next_handle++;
    window.handle = handle;
    if (Window* parent = find_window(window.parent)) {
        parent->children.push_back(handle);
    }
    auto owned = std::make_unique<Window>(std::move(window));
    // The window stays at the same heap address when its owning pointer moves into the table, so
    // this reference is still good for the view call below.
    const Window& entered = *owned;
    m->windows.emplace(handle, std::move(owned));
    m->core.add_live(handle);
    m->view.window_created(entered);
    return handle;
}

// The window gets WM_DESTROY first, while its children still exist; then the children are removed
// in the same way, and only then does the window leave the table. The view hears of it while the
// window's fields are still intact.
void remove_window(HWND hwnd) {
    Model* m = model();
    if (find_window(hwnd) == nullptr) {
        return;
    }
    HandlerScope scope(*m);
    send(hwnd, WM_DESTROY, MPVOID, MPVOID);
    // Looked up again because the handler just run may have removed the window.
    Window* w = find_window(hwnd);
    if (w == nullptr) {
        return;  // its WM_DESTROY handler destroyed it already
    }
    // Iterates over a copy, because each child erases itself from this window's children as it
    // goes.
    for (HWND child : std::vector<HWND>(w->children)) {
        remove_window(child);
    }
    if (Window* parent = find_window(w->parent)) {
        std::erase(parent->children, hwnd);
    }
    m->view.window_destroyed(*w);
    m->core.forget(hwnd);
    if (m->focus == hwnd) {
        m->focus = 0;
    }
    auto it = m->windows.find(hwnd);
    // Parked instead of freed, since a handler further up the stack may still be working on this
    // window.
    m->destroyed.push_back(std::move(it->second));
    m->windows.erase(it);
}

void changed(const Window& window, Change what) {
    if (Model* m = model()) {
        m->view.window_changed(window, what);
    }
}

// The scope is opened before the handler runs, so the window reference passed on outlives a
// removal by that handler. A frame without a procedure of its own gets the default dialog
// procedure.
MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = find_window(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    HandlerScope scope(*model());
    switch (w->kind()) {
        case WindowKind::Frame: {
            const PFNWP proc = std::get<FrameState>(w->state).proc;
            return proc ? proc(hwnd, msg, mp1, mp2) : WinDefDlgProc(hwnd, msg, mp1, mp2);
        }
        case WindowKind::ListBox:
            return list_box_message(*w, msg, mp1, mp2);
        case WindowKind::ComboBox:
            return combo_box_message(*w, msg, mp1, mp2);
        case WindowKind::EntryField:
            return entry_field_message(*w, msg, mp1, mp2);
        case WindowKind::Button:
            return button_message(*w, msg, mp1, mp2);
        case WindowKind::Static:
            return static_message(*w, msg, mp1, mp2);
        case WindowKind::Menu:
            return menu_message(*w, msg, mp1, mp2);
        case WindowKind::HelpInstance:
            return help_instance_message(*w, msg, mp1, mp2);
    }
    return nullptr;
}

void notify_owner(const Window& control, USHORT code) {
    send(control.owner, WM_CONTROL, MPFROM2SHORT(control.id, code), MPFROMHWND(control.handle));
}

bool accepts_input(HWND hwnd) {
    Model* m = model();
    if (m == nullptr || !m->open_boxes.empty() || m->core.quit_posted() ||
        !shown_and_enabled(hwnd)) {
        return false;
    }
    const HWND frame = frame_of(hwnd);
    const FrameState* fs = state_of<FrameState>(frame);
    // A minimised frame takes input only at the frame itself and its menus (to restore it).
    if (fs != nullptr && fs->minimized && frame != hwnd &&
        find_window(hwnd)->kind() != WindowKind::Menu) {
        return false;
    }
    // With modal dialogs running, only windows of the last one in the list pass; the frames
    // beneath it wait until it ends.
    return m->modal_dialogs.empty() || m->modal_dialogs.back() == frame;
}

bool run_input(HWND hwnd, const std::function<bool(Window&)>& act) {
    Model* m = model();
    if (m == nullptr) {
        return false;
    }
    // Emptied before the input check, because a posted message may disable the window or open a
    // dialog that takes the input away.
    while (m->core.dispatch_posted()) {
    }
    if (!accepts_input(hwnd)) {
        return false;
    }
    bool acted;
    {
        // Closed before the second drain, so the action's scope does not keep removed windows
        // allocated while the posted messages run.
        HandlerScope scope(*m);
        acted = act(*find_window(hwnd));
    }
    while (m->core.dispatch_posted()) {
    }
    return acted;
}

}  // namespace winmodel

// Anchor block and queue: the life of the model.

using namespace winmodel;

// Only one model can run at a time; a second call returns 0 and leaves the first untouched.
HAB WinInitialize(ULONG) {
    if (g_model) {
        return 0;
    }
    View* view = g_setup.view;
    if (view == nullptr) {
        // Kept in a global because the model holds only a reference to its view, which must
        // outlive it.
        g_own_view = std::make_unique<HeadlessView>();
        view = g_own_view.get();
    }
    std::lock_guard lock(g_post_mutex);
    g_model = std::make_unique<Model>(*view, g_setup.virtual_clock);
    return g_model->hab;
}

BOOL WinTerminate(HAB hab) {
    Model* m = model();
    if (m == nullptr || hab != m->hab) {
        return FALSE;
    }
    m->core.close_queue();
    // Handles are collected first, since removing windows while walking the table would invalidate
    // the iteration.
    std::vector<HWND> top;
    for (const auto& [handle, w] : m->windows) {
        if (find_window(w->parent) == nullptr) {
            top.push_back(handle);
        }
    }
    // The table has no defined order; sorting by handle gives creation order, as handles count
    // upwards.
    std::sort(top.begin(), top.end());
    for (HWND handle : top) {
        remove_window(handle);
    }
    // Taken only after the windows are gone: their WM_DESTROY handlers may post messages, which
    // locks this same non-recursive mutex.
    std::lock_guard lock(g_post_mutex);
    g_model.reset();
    g_own_view.reset();
    return TRUE;
}

// A model has at most one queue; a second request gives 0 until the first is destroyed.
HMQ WinCreateMsgQueue(HAB hab, SHORT) {
    Model* m = model();
    if (m == nullptr || hab != m->hab || m->hmq != 0) {
        return 0;
    }
    m->hmq = 1;
    m->core.open_queue();
    return m->hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    Model* m = model();
    if (m == nullptr || hmq == 0 || hmq != m->hmq) {
        return FALSE;
    }
    m->core.close_queue();
    m->hmq = 0;
    return TRUE;
}
