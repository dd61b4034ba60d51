// SPDX-License-Identifier: MIT
// The widget of one control and what every control shows alike: its place (dialog units to
// pixels), shown and enabled state, presentation colours and accessible name. Each kind adds its
// own state (simple_controls.cpp, list_controls.cpp). Widgets never change the model: the user's
// actions are queued as input operations (input.h), and the model's answer is shown at the next
// refresh, so a refused action (a disabled window, an open message box) leaves no trace.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/control_metrics.h"
#include "platform/qt/dialog_units.h"
#include "platform/window/model.h"

namespace qtview {

// What the widgets need from the view.
class ViewContext {
  public:
    virtual ~ViewContext() = default;
    // Queues an input operation; it runs when the model's loop next asks for input.
    virtual void queue_input(std::function<void()> action) = 0;
    // Shows the window again from the model at the next refresh.
    virtual void mark_dirty(HWND hwnd) = 0;
    virtual const DialogUnits& units() const = 0;
    virtual const ControlMetrics& metrics() const = 0;
};

class ControlWidget {
  public:
    ControlWidget(HWND handle, QWidget* widget);
    virtual ~ControlWidget();
    ControlWidget(const ControlWidget&) = delete;
    ControlWidget& operator=(const ControlWidget&) = delete;

    HWND handle() const { return handle_; }
    QWidget* widget() const { return widget_; }

    // Shows the window as the model has it. parent_cy: the height of its dialog in dialog units.
    void apply(const winmodel::Window& window, LONG parent_cy, const DialogUnits& units);

  protected:
    virtual void apply_state(const winmodel::Window& window) = 0;
    // The pixels the widget takes for its template rectangle: the rectangle itself, unless the
    // kind needs more room than the template gives (entry fields, combo boxes).
    virtual QRect place(const QRect& rect) const { return rect; }

  private:
    HWND handle_;
    QPointer<QWidget> widget_;  // null once Qt deleted it with its dialog
};

// The widget for a control window (list box, combo box, entry field, button, static) as a child
// of parent, or null for windows that have none (menus: the frame shows its system menu).
std::unique_ptr<ControlWidget> make_control_widget(const winmodel::Window& window, QWidget* parent,
                                                   ViewContext& context);

// A control text in Qt's mnemonic form: "~Start" becomes "&Start" (S underlined, Alt+S), a
// literal '&' is doubled.
QString mnemonic_text(const std::string& text);
// The text as read out or shown without a mnemonic: "~Start" becomes "Start".
QString plain_text(const std::string& text);

// The label of a control without a text of its own (lists, entry fields, combo boxes): the
// static text just above it or just left of it; null when there is none.
const winmodel::Window* label_of(const winmodel::Window& control);

// The accessible name of a control: its own text, or the text of its label without the colon
// ("Hours:" names the hours field "Hours"), or the view's name for it (view_texts.h).
QString accessible_name(const winmodel::Window& control);

}  // namespace qtview
