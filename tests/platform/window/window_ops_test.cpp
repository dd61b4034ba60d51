// SPDX-License-Identifier: MIT
// The calls on a window's common fields: text access, enabled and shown state, position and
// coordinate mapping (what centring a dialog needs), presentation parameters, pointers, alarms,
// destruction, and the life of the services.
#include <cstring>

#include "window_fixture.h"

namespace window_test {
namespace {

using WindowOpsTest = WindowTest;

// The size passed in counts the terminating zero: with 7, six characters of "Status Messages" fit
// and the result is 6. The length query ignores any buffer and gives the full 15.
TEST_F(WindowOpsTest, QueryWindowTextCutsToBufferAndNeverOverruns) {
    const HWND dialog = load_shown(1);
    const HWND text = item(dialog, 140);  // "Status Messages"
    char buffer[8];
    // The marker fills all 8 bytes while the call is told of 7, so the last byte shows whether it
    // wrote past its limit.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(WinQueryWindowText(text, 7, buffer), 6);
    EXPECT_STREQ(buffer, "Status");
    EXPECT_EQ(buffer[7], '#');
    // With no room even for the terminator, the count is 0.
    EXPECT_EQ(WinQueryWindowText(text, 0, buffer), 0);
    EXPECT_EQ(WinQueryWindowTextLength(text), 15);
    EXPECT_TRUE(WinSetWindowText(text, "The timer is not enabled"));
    EXPECT_EQ(WinQueryWindowTextLength(text), 24);
    EXPECT_FALSE(WinSetWindowText(text, nullptr));
    EXPECT_EQ(WinQueryWindowText(0x7777777, sizeof buffer, buffer), 0);
}

// Centring over the screen: the window's rectangle mapped to the screen, then moved in its
// parent's coordinates.
TEST_F(WindowOpsTest, RectanglesMapBetweenWindowsAndScreen) {
    view.set_screen_size(500, 400);
    const HWND dialog = load_shown(1);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 500);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 400);
    RECTL rect;
    // A window's rectangle is in its own coordinates, so it starts at 0, 0 and its far corner
    // equals the size.
    ASSERT_TRUE(WinQueryWindowRect(dialog, &rect));
    EXPECT_EQ((std::vector<LONG>{rect.xLeft, rect.yBottom, rect.xRight, rect.yTop}),
              (std::vector<LONG>{0, 0, 282, 135}));
    POINTL corner{0, 0};
    ASSERT_TRUE(WinMapWindowPoints(item(dialog, 130), HWND_DESKTOP, &corner, 1));
    // The dialog's position plus the button's position inside it gives 173, 174. Mapping back
    // subtracts the dialog's 62 and returns 111.
    EXPECT_EQ(corner.x, 62 + 111);
    EXPECT_EQ(corner.y, 55 + 119);
    ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, dialog, &corner, 1));
    EXPECT_EQ(corner.x, 111);
    EXPECT_FALSE(WinMapWindowPoints(0x7777777, HWND_DESKTOP, &corner, 1));
    RECTL button;
    ASSERT_TRUE(WinQueryWindowRect(item(dialog, 130), &button));
    // A rectangle is mapped as two points, hence the count of 2: the corners 0, 0 and 42, 13
    // become 173, 174 and 215, 187.
    ASSERT_TRUE(WinMapWindowPoints(item(dialog, 130), HWND_DESKTOP, &button, 2));
    EXPECT_EQ((std::vector<LONG>{button.xLeft, button.yBottom, button.xRight, button.yTop}),
              (std::vector<LONG>{173, 174, 173 + 42, 174 + 13}));
    // The centred position on the 500 by 400 screen: (500 - 282) / 2 is 109, and (400 - 135) / 2
    // is 132 after rounding down. The 999s must be ignored because the flags ask for a move alone.
    ASSERT_TRUE(WinSetWindowPos(dialog, 0, 109, 132, 999, 999, SWP_MOVE));
    const winmodel::Window* w = winmodel::find_window(dialog);
    EXPECT_EQ((std::vector<LONG>{w->x, w->y, w->cx, w->cy}),
              (std::vector<LONG>{109, 132, 282, 135}))
        << "SWP_MOVE alone keeps the size";
}

TEST_F(WindowOpsTest, EnableShowAndPresParamsAreKept) {
    const HWND dialog = load_shown(1);
    const HWND errors = item(dialog, 150);
    EXPECT_TRUE(WinEnableWindow(errors, FALSE));
    EXPECT_FALSE(WinIsWindowEnabled(errors));
    EXPECT_TRUE(WinShowWindow(errors, FALSE));
    EXPECT_FALSE(WinIsWindowVisible(errors));
    EXPECT_FALSE(WinEnableWindow(0x7777777, TRUE));
    const ULONG red = 0x00C80000;
    ASSERT_TRUE(WinSetPresParam(errors, PP_FOREGROUNDCOLOR, sizeof red, &red));
    const auto& bytes = winmodel::find_window(errors)->pres_params.at(PP_FOREGROUNDCOLOR);
    ULONG stored = 0;
    // Checked before the copy, so that memcpy reads exactly the bytes that were stored.
    ASSERT_EQ(bytes.size(), sizeof stored);
    std::memcpy(&stored, bytes.data(), sizeof stored);
    EXPECT_EQ(stored, red);
    // An empty value and a null pointer are each refused.
    EXPECT_FALSE(WinSetPresParam(errors, PP_BACKGROUNDCOLOR, 0, &red));
    EXPECT_FALSE(WinSetPresParam(errors, PP_BACKGROUNDCOLOR, 4, nullptr));
}

TEST_F(WindowOpsTest, DestroyRemovesChildrenAndSendsDestroy) {
    const HWND dialog = load_shown(200);
    const HWND button = item(dialog, DID_OK);
    int destroyed = 0;
    // The recording procedure leaves WM_DESTROY out of its list but still passes it to the
    // reaction, so the count is taken here. Returning false lets the default processing go on.
    reaction() = [&](HWND, ULONG msg, MPARAM, MPARAM) {
        destroyed += msg == WM_DESTROY;
        return false;
    };
    EXPECT_TRUE(WinDestroyWindow(dialog));
    // Exactly one: the destruction of the children must not show up as further messages to the
    // dialog's procedure.
    EXPECT_EQ(destroyed, 1);
    // The button's handle was fetched before the destruction, because afterwards it can no longer
    // be looked up through the dialog.
    EXPECT_EQ(winmodel::find_window(button), nullptr);
    EXPECT_FALSE(WinDestroyWindow(dialog));
    EXPECT_EQ(WinWindowFromID(dialog, DID_OK), 0u);
}

TEST_F(WindowOpsTest, QueryWindowGivesOwnerAndParent) {
    const HWND main = load_shown(1);
    // Owner and parent differ here: the main window owns the dialog, but its parent, and so the
    // origin of its coordinates, is the desktop.
    const HWND options = WinLoadDlg(HWND_DESKTOP, main, RECORDINGDLGPROC, 0, 100, nullptr);
    EXPECT_EQ(WinQueryWindow(options, QW_OWNER), main);
    EXPECT_EQ(WinQueryWindow(options, QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(item(options, 2), QW_PARENT), options);
    EXPECT_EQ(WinQueryWindow(main, QW_OWNER), 0u) << "owned by the desktop: no owner";
}

TEST_F(WindowOpsTest, PointerOneLoadsAndIconIsKeptByDialog) {
    const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, 0, 1);
    ASSERT_NE(icon, 0u);
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 2), 0u);
    const HWND dialog = load_shown(1);
    // The message passes through the recording procedure, which has no reaction set and hands it
    // on to the default processing; the icon must end up in the frame's state.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(dialog, WM_SETICON, MPFROMLONG(icon), MPVOID)), 1u);
    EXPECT_EQ(std::get<winmodel::FrameState>(winmodel::find_window(dialog)->state).icon, icon);
    EXPECT_TRUE(WinDestroyPointer(icon));
    EXPECT_FALSE(WinDestroyPointer(icon));
}

TEST_F(WindowOpsTest, AlarmReachesTheView) {
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
    EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 9));
    // The refused alarm 9 must leave no entry, so the list holds just the accepted one.
    EXPECT_EQ(view.alarms(), std::vector<USHORT>{WA_ERROR});
}

// Calls before WinInitialize or after WinTerminate fail instead of crashing.
TEST(WindowServicesLife, CallsOutsideTheServicesFail) {
    EXPECT_FALSE(WinPostMsg(0x10000, WM_USER, MPVOID, MPVOID));
    EXPECT_EQ(WinSendMsg(0x10000, WM_USER, MPVOID, MPVOID), nullptr);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "t", "c", 0, MB_OK), MBID_ERROR);
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 1, nullptr), 0u);
    EXPECT_EQ(WinCreateMsgQueue(1, 0), 0u);
    const HAB hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    EXPECT_EQ(WinInitialize(0), 0u) << "already started";
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    EXPECT_EQ(WinCreateMsgQueue(hab, 0), 0u) << "one queue";
    // A null dialog procedure is accepted once the services run; the same argument above failed
    // for want of them.
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 200, nullptr);
    EXPECT_NE(dialog, 0u);
    EXPECT_TRUE(WinDestroyMsgQueue(hmq));
    EXPECT_TRUE(WinTerminate(hab));
    EXPECT_FALSE(WinTerminate(hab));
    // The dialog was never destroyed by hand, so its absence shows that ending the services
    // removes the windows still open.
    EXPECT_EQ(winmodel::find_window(dialog), nullptr);
}

}  // namespace
}  // namespace window_test
