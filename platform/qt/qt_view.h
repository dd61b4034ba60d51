// SPDX-License-Identifier: MIT
// The Qt view of the window services: a real window per dialog frame, its controls placed from
// the template, message boxes, help windows and the system menu. Like an event-loop bridge, it
// keeps the model in charge: the model's loops wait by running Qt's event loop (wake_bridge.h);
// the widgets queue the user's actions, which run as input operations (input.h) when the model's
// loop asks for input; and the model's changes are collected and shown in one refresh before
// each wait, so thousands of lines posted between two waits cost one update of the list.
//
// A QApplication must exist for as long as the view does.
//
// Threads: wake() may be called from any thread (it comes from WinPostMsg); everything else on
// the main thread, the one that runs the QApplication and called WinInitialize.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/qt/control_widget.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/frame_widget.h"
#include "platform/qt/help_window.h"
#include "platform/qt/wake_bridge.h"
#include "platform/window/view.h"

namespace qtview {

class QtView : public winmodel::View, public ViewContext {
  public:
    QtView();
    ~QtView() override;
    QtView(const QtView&) = delete;
    QtView& operator=(const QtView&) = delete;

    // EventSource
    bool deliver_input() override;
    void wait_for_events(std::optional<ULONG> timeout_ms) override;
    void wake() override;

    // View
    void window_created(const winmodel::Window& window) override;
    void window_destroyed(const winmodel::Window& window) override;
    void window_changed(const winmodel::Window& window, winmodel::Change what) override;
    void message_box_opened(const winmodel::MessageBoxRequest& box) override;
    void message_box_closed(const winmodel::MessageBoxRequest& box, USHORT answer) override;
    void show_help_panel(const winmodel::HelpPanelRequest& panel) override;
    void alarm(USHORT kind) override;
    // folder_chooser.cpp
    bool choose_directory(HWND field, const std::string& title) override;
    LONG screen_width() const override;
    LONG screen_height() const override;

    // ViewContext
    void queue_input(std::function<void()> action) override;
    void mark_dirty(HWND hwnd) override;
    const DialogUnits& units() const override { return units_; }
    const ControlMetrics& metrics() const override { return metrics_; }

    // Shows every change of the model since the last refresh; runs before each wait.
    void refresh();

    // For tests and screenshots: the widgets showing the model's windows, or null.
    QWidget* widget_of(HWND hwnd) const;
    FrameWidget* frame_widget(HWND frame) const;
    QMessageBox* newest_message_box() const;
    HelpWindow* help_window(HWND help_instance) const;
    bool input_pending() const { return !pending_.empty(); }

  private:
    void refresh_control(const winmodel::Window& window);
    void refresh_frame(const winmodel::Window& window);
    // Once per frame, with its controls made: the focus order, the labels' controls, the keys of
    // the controls without a label.
    void wire_frame(const winmodel::Window& window, FrameWidget& frame);
    void show_focus();
    void release_owned_windows(QWidget& frame);
    void on_focus_changed(QWidget* now);
    QRect screen_pixels() const;

    ControlMetrics metrics_;  // before units_, which is made from it
    DialogUnits units_;
    WakeBridge bridge_;
    std::deque<std::function<void()>> pending_;  // the user's actions, oldest first
    std::unordered_set<HWND> dirty_;             // windows to show again at the next refresh
    std::unordered_map<HWND, QPointer<FrameWidget>> frames_;
    std::unordered_map<HWND, std::unique_ptr<ControlWidget>> controls_;
    std::map<ULONG, QPointer<QMessageBox>> boxes_;  // by serial, while open
    std::unordered_map<HWND, std::unique_ptr<HelpWindow>> help_windows_;
    std::unordered_set<HWND> wired_;  // frames wire_frame has seen
    bool applying_model_ = false;     // refresh is showing the model's changes
    QMetaObject::Connection focus_connection_;
};

}  // namespace qtview
