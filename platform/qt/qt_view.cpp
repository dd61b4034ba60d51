// SPDX-License-Identifier: MIT
// The Qt view (see qt_view.h).
//
// Threads: wake() forwards to WakeBridge::wake, safe on any thread; the rest runs on the main
// thread.
#include "platform/qt/qt_view.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <vector>

#include "platform/qt/message_box_widget.h"
#include "platform/qt/view_texts.h"
#include "platform/window/tab_order.h"
#include "platform/window/win_api.h"

namespace qtview {
namespace {

// The dynamic property that ties a control's widget to its model handle: window_created sets it
// and on_focus_changed reads it back, so both must use this one name.
constexpr const char* handle_property = "fileward_hwnd";
constexpr LONG fallback_screen_cx = 640;  // dialog units, when Qt has no screen
constexpr LONG fallback_screen_cy = 480;

// True only for a frame that is listed in the model's modal_dialogs and whose owner has a frame's
// state; a listed dialog with another owner, or none, does not count as modal here.
bool is_modal(HWND frame) {
    const winmodel::Model* m = winmodel::model();
    const winmodel::Window* w = winmodel::find_window(frame);
    return m != nullptr && w != nullptr && winmodel::state_of<winmodel::FrameState>(w->owner) &&
           std::find(m->modal_dialogs.begin(), m->modal_dialogs.end(), frame) !=
               m->modal_dialogs.end();
}

}  // namespace

QtView::QtView()
    : metrics_(measure_controls()), units_(QApplication::font(), least_eight_units(metrics_)) {
    // The lambda holds this and the connection has no receiver that ends with the view, so the
    // destructor must cut it by hand.
    focus_connection_ = QObject::connect(qApp, &QApplication::focusChanged,
                                         [this](QWidget*, QWidget* now) { on_focus_changed(now); });
}

// The focus connection goes first, because deleting widgets moves Qt's focus and would call
// on_focus_changed on a view half torn down. Then come the boxes, then the controls while the
// frames holding them still exist, and the frames last.
QtView::~QtView() {
    QObject::disconnect(focus_connection_);
    for (auto& [serial, box] : boxes_) {
        delete box.data();
    }
    controls_.clear();
    for (auto& [handle, frame] : frames_) {
        if (frame != nullptr) {
            release_owned_windows(*frame);
        }
    }
    // This needs its own loop after the release above: with no frame left as another's Qt parent,
    // deleting one cannot take a second along. An entry Qt has already deleted reads as null, and
    // deleting null does nothing.
    for (auto& [handle, frame] : frames_) {
        delete frame.data();
    }
}

// Runs at most one action a call, the oldest, and returns false only when none was queued, so the
// caller regains control between two actions.
bool QtView::deliver_input() {
    if (pending_.empty()) {
        return false;
    }
    // The action leaves the queue before it runs, because it may open a dialog whose own loop
    // calls deliver_input again; left at the front, it would run a second time.
    std::function<void()> action = std::move(pending_.front());
    pending_.pop_front();
    action();
    return true;
}

void QtView::wait_for_events(std::optional<ULONG> timeout_ms) {
    refresh();
    bridge_.wait(timeout_ms);
}

void QtView::wake() {
    bridge_.wake();
}

// Called from widgets' signal handlers, so the action is only stored here. Stopping the bridge
// lets the model's loop come back and fetch it through deliver_input.
void QtView::queue_input(std::function<void()> action) {
    pending_.push_back(std::move(action));
    bridge_.stop();
}

// The model does not destroy dialogs and message boxes with their owner, so Qt must not either:
// they lose the frame as their Qt parent before it goes.
void QtView::release_owned_windows(QWidget& frame) {
    const auto release = [&frame](QWidget* window) {
        if (window != nullptr && window->parentWidget() == &frame) {
            // Passing the flags keeps it the same kind of window, since setParent without them
            // resets them. Changing the parent also hides the widget; an open message box is shown
            // again by the next refresh.
            window->setParent(nullptr, window->windowFlags());
        }
    };
    for (auto& [handle, owned] : frames_) {
        release(owned.data());
    }
    for (auto& [serial, box] : boxes_) {
        release(box.data());
    }
}

void QtView::mark_dirty(HWND hwnd) {
    dirty_.insert(hwnd);
}

// A control needs its frame's widget to exist already, since it is placed in that frame's client;
// without one it gets no widget at all, and later lookups return null. A menu has no widget of its
// own: it is shown by refreshing its frame.
void QtView::window_created(const winmodel::Window& window) {
    using winmodel::WindowKind;
    switch (window.kind()) {
        case WindowKind::Frame: {
            // The owner may be a control, so it is first mapped to its frame. With no widget for
            // that frame, the new one has no Qt parent.
            const auto owner = frames_.find(winmodel::frame_of(window.owner));
            QWidget* owner_widget = owner == frames_.end() ? nullptr : owner->second.data();
            frames_[window.handle] = new FrameWidget(window, owner_widget, *this);
            break;
        }
        case WindowKind::Menu:
            mark_dirty(winmodel::frame_of(window.parent));
            return;
        case WindowKind::HelpInstance:
            return;
        default: {
            const auto parent = frames_.find(window.parent);
            if (parent == frames_.end() || parent->second == nullptr) {
                return;
            }
            std::unique_ptr<ControlWidget> control =
                make_control_widget(window, parent->second->client(), *this);
            if (control == nullptr) {
                return;
            }
            control->widget()->setProperty(handle_property, static_cast<qulonglong>(window.handle));
            controls_[window.handle] = std::move(control);
            break;
        }
    }
    mark_dirty(window.handle);
}

// Clears the handle from every map and set that could hold it; erasing an absent handle does
// nothing, so the kind need not be known. Forgetting it in wired_ means a later frame with the
// same handle would be wired afresh.
void QtView::window_destroyed(const winmodel::Window& window) {
    dirty_.erase(window.handle);
    wired_.erase(window.handle);
    controls_.erase(window.handle);
    help_windows_.erase(window.handle);
    if (const auto frame = frames_.find(window.handle); frame != frames_.end()) {
        if (frame->second != nullptr) {
            release_owned_windows(*frame->second);
            delete frame->second.data();
        }
        frames_.erase(frame);
    }
    if (window.kind() == winmodel::WindowKind::Menu) {
        mark_dirty(winmodel::frame_of(window.parent));
    }
}

void QtView::window_changed(const winmodel::Window& window, winmodel::Change what) {
    if (window.kind() == winmodel::WindowKind::Menu) {
        mark_dirty(winmodel::frame_of(window.handle));
        return;
    }
    mark_dirty(window.handle);
    // Controls are placed from the lower left, so a frame of another height moves them all.
    if (what == winmodel::Change::Position && window.kind() == winmodel::WindowKind::Frame) {
        for (HWND child : window.children) {
            mark_dirty(child);
        }
    }
}

// The box is stored unshown; the pass over open_boxes in refresh finds it hidden and shows it.
void QtView::message_box_opened(const winmodel::MessageBoxRequest& box) {
    const auto owner = frames_.find(winmodel::frame_of(box.owner));
    QWidget* owner_widget = owner == frames_.end() ? nullptr : owner->second.data();
    boxes_[box.serial] = make_message_box(box, owner_widget, *this);
}

// An unknown serial is ignored. The stored pointer may already be null if Qt deleted the box, but
// the entry still has to go.
void QtView::message_box_closed(const winmodel::MessageBoxRequest& box, USHORT) {
    const auto it = boxes_.find(box.serial);
    if (it != boxes_.end()) {
        delete it->second.data();
        boxes_.erase(it);
    }
}

void QtView::show_help_panel(const winmodel::HelpPanelRequest& panel) {
    // The lookup inserts an empty slot for a new instance, filled just below, so each help
    // instance keeps one window that later panels reuse.
    std::unique_ptr<HelpWindow>& window = help_windows_[panel.help_instance];
    if (window == nullptr) {
        window = std::make_unique<HelpWindow>();
    }
    // Beside the newest of the instance's frames that is on the screen.
    const auto* state = winmodel::state_of<winmodel::HelpInstanceState>(panel.help_instance);
    const QWidget* beside = nullptr;
    if (state != nullptr) {
        // Walks from the back of the list and stops at the first visible frame. With none visible,
        // or no state for the instance, beside stays null.
        for (auto it = state->frames.rbegin(); it != state->frames.rend() && beside == nullptr;
             ++it) {
            const FrameWidget* frame = frame_widget(*it);
            beside = frame != nullptr && frame->isVisible() ? frame : nullptr;
        }
    }
    window->show_panel(panel, state, beside);
}

void QtView::alarm(USHORT) {
    QApplication::beep();
}

// Without a screen the rectangle is null and so counts as empty, which makes screen_width and
// screen_height fall back to 640 and 480 dialog units.
QRect QtView::screen_pixels() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

LONG QtView::screen_width() const {
    const QRect screen = screen_pixels();
    return screen.isEmpty() ? fallback_screen_cx : units_.x_du(screen.width());
}

LONG QtView::screen_height() const {
    const QRect screen = screen_pixels();
    return screen.isEmpty() ? fallback_screen_cy : units_.y_du(screen.height());
}

void QtView::refresh() {
    // Qt moves the focus itself while the model is shown (off a control being disabled, into a
    // dialog being shown); those moves are not the user's, and the model's focus is shown last.
    applying_model_ = true;
    // Works on a copy, because applying a window can mark others dirty, and inserting into the set
    // while walking it could invalidate the iterators. Such marks land in the emptied set and wait
    // for the next refresh.
    std::vector<HWND> dirty(dirty_.begin(), dirty_.end());
    dirty_.clear();
    std::vector<const winmodel::Window*> frames;
    for (HWND handle : dirty) {
        // Handles are kept rather than pointers, so a window that no longer exists is simply
        // skipped.
        const winmodel::Window* window = winmodel::find_window(handle);
        if (window == nullptr) {
            continue;
        }
        if (window->kind() == winmodel::WindowKind::Frame) {
            frames.push_back(window);
        } else {
            refresh_control(*window);
        }
    }
    // Frames last, so a frame is shown with its controls in place; owners before the dialogs
    // they own (lower handles were made first).
    std::sort(frames.begin(), frames.end(),
              [](const auto* a, const auto* b) { return a->handle < b->handle; });
    for (const winmodel::Window* frame : frames) {
        refresh_frame(*frame);
    }
    // A box whose button press the model did not take (it was not the newest) shows again.
    if (const winmodel::Model* m = winmodel::model()) {
        for (const winmodel::MessageBoxRequest& box : m->open_boxes) {
            const auto it = boxes_.find(box.serial);
            if (it != boxes_.end() && it->second != nullptr && it->second->isHidden()) {
                it->second->show();
            }
        }
    }
    // Cleared before show_focus, so a focus change made there does reach on_focus_changed, which
    // finds the handle the model already has as its focus.
    applying_model_ = false;
    show_focus();
}

void QtView::refresh_control(const winmodel::Window& window) {
    const auto control = controls_.find(window.handle);
    const winmodel::Window* parent = winmodel::find_window(window.parent);
    if (control != controls_.end() && parent != nullptr) {
        // The parent's height goes along because the model counts rows up from the bottom while Qt
        // counts down from the top.
        control->second->apply(window, parent->cy, units_);
    }
}

void QtView::refresh_frame(const winmodel::Window& window) {
    FrameWidget* frame = frame_widget(window.handle);
    if (frame == nullptr) {
        return;
    }
    // The insertion succeeds only the first time, so wiring runs once per frame. It waits for the
    // first refresh because at window_created the frame has no controls yet; a second run would
    // add its shortcuts again.
    if (wired_.insert(window.handle).second) {
        wire_frame(window, *frame);
    }
    frame->apply_menu(window);
    // The screen is passed in two units: its area in pixels and its height in dialog units.
    frame->apply(window, screen_pixels(), screen_height(), is_modal(window.handle));
}

void QtView::wire_frame(const winmodel::Window& window, FrameWidget& frame) {
    QWidget* previous = nullptr;
    // Qt's tab order is built from pairs: stops A, B and C give A to B, then B to C. If B has no
    // widget, previous stays A and the pair is A to C.
    for (HWND stop : winmodel::tab_order(window.handle)) {
        QWidget* widget = widget_of(stop);
        if (widget == nullptr) {
            continue;
        }
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
    for (HWND child : window.children) {
        const winmodel::Window* control = winmodel::find_window(child);
        QWidget* widget = widget_of(child);
        if (control == nullptr || widget == nullptr) {
            continue;
        }
        if (const winmodel::Window* label = label_of(*control)) {
            if (auto* label_widget = qobject_cast<QLabel*>(widget_of(label->handle))) {
                label_widget->setBuddy(widget);
                // A static text shows its mnemonic only once it has a buddy, and its turn in this
                // refresh came before the frames, so it is applied again now.
                refresh_control(*label);
            }
        } else if (const QChar key = unlabelled_mnemonic(*control); !key.isNull()) {
            // For a control without a label, a key such as O becomes Alt+O. The frame is the
            // shortcut's parent, so it is deleted with the frame and works within that window; the
            // widget as receiver ends the connection if the widget goes first.
            auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + key), &frame);
            QObject::connect(shortcut, &QShortcut::activated, widget,
                             [widget] { widget->setFocus(Qt::ShortcutFocusReason); });
        }
    }
}

// The model's focus, where Qt's is elsewhere in that window (a control and its parts, such as a
// combo box's entry, count as one).
void QtView::show_focus() {
    const winmodel::Model* m = winmodel::model();
    if (m == nullptr) {
        return;
    }
    QWidget* widget = widget_of(m->focus);
    if (widget == nullptr || !widget->isVisible()) {
        return;
    }
    // The window's own focus widget is asked, not the application's, so the test also holds while
    // the window is inactive. It may be null, and then the focus is set.
    const QWidget* focus = widget->window()->focusWidget();
    if (focus != widget && !widget->isAncestorOf(focus)) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

// The user moved the focus: the model's focus follows, so help and the dialog procedures see the
// control the user is in. (WinSetFocus only records it; no procedure runs from here.)
void QtView::on_focus_changed(QWidget* now) {
    if (applying_model_) {
        return;
    }
    // Climbs from the focused widget to the nearest one carrying a handle, so a combo box's inner
    // entry reports the combo box. The climb stops at the window; when the focus leaves the
    // application, now is null and the model's focus stays as it was.
    for (QWidget* w = now; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        const QVariant handle = w->property(handle_property);
        if (handle.isValid()) {
            const HWND hwnd = static_cast<HWND>(handle.toULongLong());
            WinSetFocus(HWND_DESKTOP, hwnd);
            return;
        }
    }
}

// Null for a handle that is neither a control nor a frame with a widget, such as a menu's.
QWidget* QtView::widget_of(HWND hwnd) const {
    if (const auto control = controls_.find(hwnd); control != controls_.end()) {
        return control->second->widget();
    }
    return frame_widget(hwnd);
}

FrameWidget* QtView::frame_widget(HWND frame) const {
    const auto it = frames_.find(frame);
    return it == frames_.end() ? nullptr : it->second.data();
}

// The model's open_boxes decides which box is newest, its last entry; boxes_ only maps that serial
// to a widget.
QMessageBox* QtView::newest_message_box() const {
    const winmodel::Model* m = winmodel::model();
    if (m == nullptr || m->open_boxes.empty()) {
        return nullptr;
    }
    const auto it = boxes_.find(m->open_boxes.back().serial);
    return it == boxes_.end() ? nullptr : it->second.data();
}

// The view keeps ownership: the pointer is good only until the help instance is destroyed.
HelpWindow* QtView::help_window(HWND help_instance) const {
    const auto it = help_windows_.find(help_instance);
    return it == help_windows_.end() ? nullptr : it->second.get();
}

}  // namespace qtview
