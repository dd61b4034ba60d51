// SPDX-License-Identifier: MIT
// The window services for one test: started on a headless view with the virtual clock, message
// boxes answered by the test's responder, with an anchor block and a message queue; and stopped
// again, so that no test leaves its model to the next.
#pragma once

#include <gtest/gtest.h>

#include "platform/window/headless_view.h"
#include "platform/window/model.h"
#include "platform/window/win.h"

// Starts the services on view. A failure fails the test fatally (ASSERT_NO_FATAL_FAILURE, or
// HasFatalFailure(), tells the caller).
inline void start_headless(winmodel::HeadlessView& view, winmodel::MessageBoxResponder& responder,
                           HAB& hab, HMQ& hmq) {
    view.set_responder(&responder);
    winmodel::configure({&view, true});
    hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
}

// Stops what start_headless started.
inline void stop_headless(HAB hab, HMQ hmq) {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    winmodel::configure({});
}
