// SPDX-License-Identifier: MIT
// Sending and posting messages, timers, the alarm, pointers, and the loop helpers of input.h.
//
// Threads: WinPostMsg and WinPostQueueMsg may be called from any thread; everything else on the
// main thread.
#include "platform/window/input.h"
#include "platform/window/model.h"
#include "platform/window/resources.h"
#include "platform/window/view.h"
#include "platform/window/win_api.h"

using namespace winmodel;

// Implements the message, timer, alarm and pointer calls as thin layers over the model and its
// message core. A sent message runs the receiver's handler before the call returns, while a posted
// one goes through helpers that take the lock shared with model start and end. The loop helpers at
// the end drive the same core, and without a running model they do nothing or answer false.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return send(hwnd, msg, mp1, mp2);
}

MRESULT WinSendDlgItemMsg(HWND dialog, USHORT id, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return send(WinWindowFromID(dialog, id), msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return post_message(hwnd, msg, mp1, mp2) ? TRUE : FALSE;
}

// The two parameters are dropped, and a message other than WM_QUIT gives FALSE.
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM, MPARAM) {
    return msg == WM_QUIT && post_quit(hmq) ? TRUE : FALSE;
}

// 0 reports failure here, so it cannot serve as a timer id; ids from 1 to TID_USERMAX are
// accepted.
USHORT WinStartTimer(HAB hab, HWND hwnd, USHORT id, ULONG period_ms) {
    Model* m = model();
    if (m == nullptr || hab != m->hab || find_window(hwnd) == nullptr || id == 0 ||
        id > TID_USERMAX) {
        return 0;
    }
    m->core.start_timer(hwnd, id, period_ms);
    return id;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, USHORT id) {
    Model* m = model();
    return m != nullptr && hab == m->hab && m->core.stop_timer(hwnd, id) ? TRUE : FALSE;
}

BOOL WinAlarm(HWND, USHORT kind) {
    Model* m = model();
    if (m == nullptr || kind > WA_ERROR) {
        return FALSE;
    }
    m->view.alarm(kind);
    return TRUE;
}

// An id of 7 needs the resource "pointer_7.xpm". Each load gets a new handle, even for the same
// id.
HPOINTER WinLoadPointer(HWND, HMODULE hmod, USHORT id) {
    Model* m = model();
    if (m == nullptr || hmod != 0 ||
        !find_resource("pointer_" + std::to_string(id) + ".xpm").has_value()) {
        return 0;
    }
    const HPOINTER pointer = m->next_pointer++;
    m->pointers.emplace(pointer, id);
    return pointer;
}

BOOL WinDestroyPointer(HPOINTER pointer) {
    Model* m = model();
    return m != nullptr && m->pointers.erase(pointer) > 0 ? TRUE : FALSE;
}

namespace winmodel {

void process_pending() {
    if (Model* m = model()) {
        m->core.pump();
    }
}

// Without a model this returns at once, whether or not done holds.
void run_until(const std::function<bool()>& done) {
    if (Model* m = model()) {
        m->core.run_until(done);
    }
}

bool quit_posted() {
    Model* m = model();
    return m != nullptr && m->core.quit_posted();
}

bool advance_clock(ULONG ms) {
    Model* m = model();
    return m != nullptr && m->core.advance_clock(ms);
}

}  // namespace winmodel
