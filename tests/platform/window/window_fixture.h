// SPDX-License-Identifier: MIT
// The fixture of the window-service suites: the services started with a headless view on the
// virtual clock and a message box responder, and a recording dialog procedure that writes each
// message it gets as one readable line, so an ordering fault shows as a diff of two lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/headless_view.h"
#include "platform/window/input.h"
#include "platform/window/model.h"
#include "platform/window/win.h"
#include "tests/platform/window/headless_services.h"

namespace window_test {

// The messages the recording procedure has received, one line each.
inline std::vector<std::string>& recorded() {
    static std::vector<std::string> lines;
    return lines;
}

// What the test wants the procedure to do with a message besides recording it; returning true
// means "handled, result 0", false "go on to the default processing".
inline std::function<bool(HWND, ULONG, MPARAM, MPARAM)>& reaction() {
    static std::function<bool(HWND, ULONG, MPARAM, MPARAM)> react;
    return react;
}

inline std::string describe(ULONG msg, MPARAM mp1, MPARAM mp2) {
    char line[96];
    switch (msg) {
        case WM_INITDLG:
            return "WM_INITDLG";
        case WM_COMMAND:
        case WM_SYSCOMMAND:
        case WM_HELP:
            std::snprintf(
                line, sizeof line, "%s %u src %u",
                msg == WM_COMMAND ? "WM_COMMAND" : (msg == WM_HELP ? "WM_HELP" : "WM_SYSCOMMAND"),
                SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
            return line;
        case WM_CONTROL:
            std::snprintf(line, sizeof line, "WM_CONTROL %u code %u", SHORT1FROMMP(mp1),
                          SHORT2FROMMP(mp1));
            return line;
        case WM_TIMER:
            std::snprintf(line, sizeof line, "WM_TIMER %u", SHORT1FROMMP(mp1));
            return line;
        case WM_MINMAXFRAME: {
            const SWP* swp = static_cast<const SWP*>(mp1);
            return (swp->fl & SWP_MINIMIZE) ? "WM_MINMAXFRAME minimize" : "WM_MINMAXFRAME restore";
        }
        case WM_CLOSE:
            return "WM_CLOSE";
        case WM_CHAR:
            return "WM_CHAR";
        case WM_DESTROY:
            return "WM_DESTROY";
        default:
            std::snprintf(line, sizeof line, "msg 0x%04lX %lu", static_cast<unsigned long>(msg),
                          static_cast<unsigned long>(LONGFROMMP(mp1)));
            return line;
    }
}

inline MRESULT RECORDINGDLGPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_DESTROY) {
        recorded().push_back(describe(msg, mp1, mp2));
    }
    if (reaction() && reaction()(hwnd, msg, mp1, mp2)) {
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        recorded().clear();
        reaction() = nullptr;
        start_headless(view, responder, hab, hmq);
    }

    void TearDown() override {
        reaction() = nullptr;  // it may refer to the test body's locals, gone by now
        stop_headless(hab, hmq);
    }

    // Loads a dialog of the resources with the recording procedure, shown, and forgets its
    // WM_INITDLG so that tests see only what they cause.
    HWND load_shown(USHORT id, HWND owner = HWND_DESKTOP) {
        const HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, RECORDINGDLGPROC, 0, id, nullptr);
        WinShowWindow(dialog, TRUE);
        recorded().clear();
        return dialog;
    }

    HWND item(HWND dialog, USHORT id) { return WinWindowFromID(dialog, id); }

    winmodel::HeadlessView view;
    winmodel::MessageBoxResponder responder;
    HAB hab = 0;
    HMQ hmq = 0;
};

using Lines = std::vector<std::string>;

// WindowTest with the main dialog (template 1) loaded and shown before each case.
class MainDialogTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        dialog = load_shown(1);
    }

    HWND dialog = 0;
};

}  // namespace window_test
