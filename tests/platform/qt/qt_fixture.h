// SPDX-License-Identifier: MIT
// The fixture of the Qt view suites: the window services started with a Qt view on the real
// clock, a recording dialog procedure, and scripts: steps that act on the real widgets (QTest
// clicks and keys) while a dialog runs modally. A step runs only when the model's loop is idle
// (it runs inside the view's wait) and is retried until it returns true; a script that does not
// finish in time fails the test and ends the dialogs, so a fault never hangs the suite.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_view.h"
#include "platform/window/input.h"
#include "platform/window/message_box.h"
#include "platform/window/model.h"
#include "platform/window/win.h"
#include "tests/support/temp_tree.h"

namespace qt_test {

using Lines = std::vector<std::string>;

// The messages the recording procedure got (commands, controls, help, frame changes).
inline Lines& recorded() {
    static Lines lines;
    return lines;
}

// What a test wants the procedure to do besides recording; true: handled, result 0.
inline std::function<bool(HWND, ULONG, MPARAM, MPARAM)>& reaction() {
    static std::function<bool(HWND, ULONG, MPARAM, MPARAM)> react;
    return react;
}

inline void record(ULONG msg, MPARAM mp1, MPARAM mp2) {
    char line[80];
    switch (msg) {
        case WM_COMMAND:
            std::snprintf(line, sizeof line, "WM_COMMAND %u src %u", SHORT1FROMMP(mp1),
                          SHORT1FROMMP(mp2));
            break;
        case WM_SYSCOMMAND:
            std::snprintf(line, sizeof line, "WM_SYSCOMMAND %u", SHORT1FROMMP(mp1));
            break;
        case WM_HELP:
            std::snprintf(line, sizeof line, "WM_HELP %u src %u", SHORT1FROMMP(mp1),
                          SHORT1FROMMP(mp2));
            break;
        case WM_CONTROL:
            std::snprintf(line, sizeof line, "WM_CONTROL %u code %u", SHORT1FROMMP(mp1),
                          SHORT2FROMMP(mp1));
            break;
        case WM_MINMAXFRAME:
            std::snprintf(
                line, sizeof line, "WM_MINMAXFRAME %s",
                (static_cast<const SWP*>(mp1)->fl & SWP_MINIMIZE) ? "minimize" : "restore");
            break;
        case WM_CHAR:
            std::snprintf(line, sizeof line, "WM_CHAR");
            break;
        case WM_CLOSE:
            std::snprintf(line, sizeof line, "WM_CLOSE");
            break;
        default:
            return;
    }
    recorded().push_back(line);
}

inline MRESULT RECORDINGDLGPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    record(msg, mp1, mp2);
    if (reaction() && reaction()(hwnd, msg, mp1, mp2)) {
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The view's state directory ($XDG_STATE_HOME) of one test: a fresh directory, removed at the
// end, so no test sees the window places of another or of the user.
// The variable is set back before the directory is removed.
class ScopedStateHome {
  public:
    const std::string& path() const { return tree_.path(); }

  private:
    TempTree tree_;
    ScopedEnv variable_{"XDG_STATE_HOME", tree_.path().c_str()};
};

// A step of a script; true when it is done.
using Step = std::function<bool()>;

// Answers every open box with its default button and dismisses every modal dialog.
inline void end_everything() {
    winmodel::Model* m = winmodel::model();
    while (!m->open_boxes.empty()) {
        winmodel::answer_message_box(winmodel::default_button(m->open_boxes.back().style));
    }
    for (HWND dialog : m->modal_dialogs) {
        WinDismissDlg(dialog, DID_ERROR);
    }
}

// Runs modal_loop (a loop of the model: a dialog, or the program) while the script runs; returns
// what the loop returns. A script still unfinished after limit_ms fails the test and ends
// everything, so the loop returns.
template <class ModalLoop>
auto with_script(qtview::QtView& view, std::vector<Step> steps, int limit_ms,
                 ModalLoop modal_loop) {
    size_t next = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (view.input_pending()) {
            return;
        }
        if (next < steps.size() && steps[next]()) {
            ++next;
        }
        if (next < steps.size() && clock.elapsed() > limit_ms) {
            ADD_FAILURE() << "the script stopped at step " << next;
            timer.stop();
            view.queue_input(end_everything);
        }
    });
    timer.start();
    return modal_loop();
}

class QtViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        recorded().clear();
        reaction() = nullptr;
        view = std::make_unique<qtview::QtView>();
        winmodel::configure({view.get(), false});
        hab = WinInitialize(0);
        ASSERT_NE(hab, 0u);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, 0u);
    }

    void TearDown() override {
        reaction() = nullptr;  // it may refer to the test body's locals
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        winmodel::configure({});
        view.reset();
    }

    HWND load(USHORT id, HWND owner = HWND_DESKTOP) {
        const HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, RECORDINGDLGPROC, 0, id, nullptr);
        recorded().clear();
        return dialog;
    }

    // Runs the dialog modally while the script runs; returns WinProcessDlg's result.
    USHORT run(HWND dialog, std::vector<Step> steps, int limit_ms = 20000) {
        return with_script(*view, std::move(steps), limit_ms,
                           [dialog] { return WinProcessDlg(dialog); });
    }

    template <class Widget>
    Widget* widget(HWND dialog, USHORT id) {
        return qobject_cast<Widget*>(view->widget_of(WinWindowFromID(dialog, id)));
    }

    // A step that makes the frame the active window (keyboard shortcuts need it).
    Step activate(HWND dialog) {
        return [this, dialog] {
            qtview::FrameWidget* frame = view->frame_widget(dialog);
            frame->activateWindow();
            return QApplication::activeWindow() == frame;
        };
    }

    // A step that changes the model as the program does: from the model's loop, not from inside
    // Qt's event handling (the view shows the change at its next refresh).
    Step in_model(std::function<void()> change) {
        return [this, change = std::move(change)] {
            view->queue_input(change);
            return true;
        };
    }

    // A step that dismisses the dialog through the model.
    Step dismiss(HWND dialog, USHORT result = 1) {
        return [this, dialog, result] {
            view->queue_input([dialog, result] { WinDismissDlg(dialog, result); });
            return true;
        };
    }

    ScopedStateHome state_home;
    std::unique_ptr<qtview::QtView> view;
    HAB hab = 0;
    HMQ hmq = 0;
};

}  // namespace qt_test
