// SPDX-License-Identifier: MIT
// The message core through the window calls: posting order and priority over input and timers,
// the copy of a posted LM_INSERTITEM text, posts from other threads (also during a modal message
// box), timers on the virtual clock, and WM_QUIT ending every modal run.
#include <atomic>
#include <cstring>
#include <sstream>
#include <thread>

#include "window_fixture.h"

namespace window_test {
namespace {

constexpr ULONG UM_PING = WM_USER + 7;
constexpr USHORT status_id = 102;

class QueueTest : public MainDialogTest {
  protected:
    SHORT item_count() {
        return SHORTFROMMR(WinSendDlgItemMsg(dialog, status_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    }
    std::string item_text(SHORT index) {
        char text[64] = "";
        WinSendDlgItemMsg(dialog, status_id, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text),
                          MPFROMP(text));
        return text;
    }
};

// A modal loop takes posted messages first, in posting order (also one posted while another is
// processed), then input, and WM_TIMER only when nothing else waits.
TEST_F(QueueTest, PostedMessagesComeBeforeInputAndTimers) {
    WinStartTimer(hab, dialog, 1, 10);
    view.queue_input([&] { winmodel::click_button(item(dialog, 103)); });
    reaction() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
        if (msg == UM_PING && SHORT1FROMMP(mp1) == 1) {
            WinPostMsg(hwnd, UM_PING, MPFROMSHORT(3), MPVOID);
        }
        if (msg == WM_TIMER) {
            WinDismissDlg(hwnd, 5);
        }
        return true;
    };
    WinPostMsg(dialog, UM_PING, MPFROMSHORT(1), MPVOID);
    WinPostMsg(dialog, UM_PING, MPFROMSHORT(2), MPVOID);
    EXPECT_EQ(WinProcessDlg(dialog), 5);
    EXPECT_EQ(
        recorded(),
        (Lines{describe(UM_PING, MPFROMSHORT(1), MPVOID), describe(UM_PING, MPFROMSHORT(2), MPVOID),
               describe(UM_PING, MPFROMSHORT(3), MPVOID), "WM_COMMAND 103 src 1", "WM_TIMER 1"}));
}

TEST_F(QueueTest, TimerWaitsUntilNothingIsPosted) {
    WinStartTimer(hab, dialog, 1, 1000);
    reaction() = [&](HWND, ULONG msg, MPARAM mp1, MPARAM) {
        if (msg == UM_PING && SHORT1FROMMP(mp1) < 3) {
            WinPostMsg(dialog, UM_PING, MPFROMSHORT(SHORT1FROMMP(mp1) + 1), MPVOID);
        }
        return true;
    };
    WinPostMsg(dialog, UM_PING, MPFROMSHORT(1), MPVOID);
    winmodel::advance_clock(1000);
    EXPECT_EQ(recorded(), (Lines{describe(UM_PING, MPFROMSHORT(1), MPVOID),
                                 describe(UM_PING, MPFROMSHORT(2), MPVOID),
                                 describe(UM_PING, MPFROMSHORT(3), MPVOID), "WM_TIMER 1"}));
}

// The poster's buffer may be reused at once: the list gets the text as it was when posted.
TEST_F(QueueTest, PostedInsertItemCopiesTextWhenPosted) {
    char line[32] = "first line";
    ASSERT_TRUE(
        WinPostMsg(item(dialog, status_id), LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(line)));
    std::strcpy(line, "overwritten");
    winmodel::process_pending();
    ASSERT_EQ(item_count(), 1);
    EXPECT_EQ(item_text(0), "first line");
}

TEST_F(QueueTest, PostToUnknownOrDestroyedWindowFailsAndNothingArrives) {
    EXPECT_FALSE(WinPostMsg(0x7777777, UM_PING, MPVOID, MPVOID));
    const HWND list = item(dialog, status_id);
    ASSERT_TRUE(WinPostMsg(list, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP("late")));
    WinDestroyWindow(list);
    winmodel::process_pending();  // the waiting message is dropped with its window
    EXPECT_FALSE(WinPostMsg(list, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP("later")));
    WinDestroyMsgQueue(hmq);
    EXPECT_FALSE(WinPostMsg(dialog, UM_PING, MPVOID, MPVOID));
    hmq = WinCreateMsgQueue(hab, 0);
}

// Scan lines keep arriving while a message box is open: a line posted from another thread during
// the box is in the list before the box is answered.
TEST_F(QueueTest, PostFromAnotherThreadIsProcessedDuringModalMessageBox) {
    const HWND list = item(dialog, status_id);
    std::thread poster;
    view.queue_input([&] {
        poster = std::thread([list] {
            WinPostMsg(list, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP("from the thread"));
        });
        poster.join();
    });
    SHORT count_when_answered = -1;
    responder.on_box(
        [&](const winmodel::MessageBoxRequest&) { count_when_answered = item_count(); });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, dialog, "text", "caption", 0, MB_OK), MBID_OK);
    EXPECT_EQ(count_when_answered, 1);
}

// A modal loop with nothing to do waits for a wake from another thread's post.
TEST_F(QueueTest, ModalLoopWakesForPostFromAnotherThread) {
    reaction() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) {
        if (msg == UM_PING) {
            WinDismissDlg(hwnd, 9);
        }
        return true;
    };
    std::atomic<bool> go{false};
    std::thread poster([&] {
        while (!go) {
            std::this_thread::yield();
        }
        WinPostMsg(dialog, UM_PING, MPVOID, MPVOID);
    });
    view.queue_input([&] { go = true; });
    EXPECT_EQ(WinProcessDlg(dialog), 9);
    poster.join();
}

// Posts of several threads at once all arrive, each thread's in its own order.
TEST_F(QueueTest, ConcurrentPostersKeepEachThreadsOrder) {
    constexpr int thread_count = 4;
    constexpr int post_count = 500;
    const HWND list = item(dialog, status_id);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([list, t] {
            for (int i = 0; i < post_count; ++i) {
                const std::string line = std::to_string(t) + " " + std::to_string(i);
                WinPostMsg(list, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP(line.c_str()));
            }
        });
    }
    for (int polls = 0; polls < 1000 && item_count() < thread_count * post_count; ++polls) {
        winmodel::process_pending();
        std::this_thread::yield();
    }
    for (std::thread& t : threads) {
        t.join();
    }
    winmodel::process_pending();
    ASSERT_EQ(item_count(), thread_count * post_count);
    std::vector<int> next(thread_count, 0);
    for (SHORT i = 0; i < item_count(); ++i) {
        int t = 0;
        int n = 0;
        std::istringstream words(item_text(i));
        ASSERT_TRUE(words >> t >> n);
        EXPECT_EQ(n, next[t]++) << "thread " << t << " out of order";
    }
}

// Ninety one-minute ticks take no real time on the virtual clock, one WM_TIMER each.
TEST_F(QueueTest, TimerTicksOncePerPeriodOnVirtualClock) {
    int ticks = 0;
    reaction() = [&](HWND, ULONG msg, MPARAM, MPARAM) {
        ticks += msg == WM_TIMER;
        return true;
    };
    ASSERT_EQ(WinStartTimer(hab, dialog, 1, 60000), 1);
    winmodel::advance_clock(59999);
    EXPECT_EQ(ticks, 0);
    winmodel::advance_clock(1);
    EXPECT_EQ(ticks, 1);
    winmodel::advance_clock(89 * 60000);
    EXPECT_EQ(ticks, 90);
    EXPECT_TRUE(WinStopTimer(hab, dialog, 1));
    winmodel::advance_clock(10 * 60000);
    EXPECT_EQ(ticks, 90);
    EXPECT_FALSE(WinStopTimer(hab, dialog, 1));
}

// Restarting a running timer (as the end of a scan does) begins a full period again.
TEST_F(QueueTest, RestartedTimerBeginsAFullPeriod) {
    int ticks = 0;
    reaction() = [&](HWND, ULONG msg, MPARAM, MPARAM) {
        ticks += msg == WM_TIMER;
        return true;
    };
    WinStartTimer(hab, dialog, 1, 60000);
    winmodel::advance_clock(50000);
    WinStartTimer(hab, dialog, 1, 60000);
    winmodel::advance_clock(50000);
    EXPECT_EQ(ticks, 0);
    winmodel::advance_clock(10000);
    EXPECT_EQ(ticks, 1);
}

// A timer handler that stops its own timer and starts another must not disturb the core.
TEST_F(QueueTest, TimerHandlerMayStopAndStartTimers) {
    reaction() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
        if (msg == WM_TIMER && SHORT1FROMMP(mp1) == 1) {
            WinStopTimer(hab, hwnd, 1);
            WinStartTimer(hab, hwnd, 2, 500);
        }
        return true;
    };
    WinStartTimer(hab, dialog, 1, 1000);
    winmodel::advance_clock(2600);
    EXPECT_EQ(recorded(), (Lines{"WM_TIMER 1", "WM_TIMER 2", "WM_TIMER 2", "WM_TIMER 2"}));
}

TEST_F(QueueTest, StartTimerRefusesBadWindowAndId) {
    EXPECT_EQ(WinStartTimer(hab, 0x7777777, 1, 1000), 0);
    EXPECT_EQ(WinStartTimer(hab, dialog, 0, 1000), 0);
    EXPECT_EQ(WinStartTimer(hab, dialog, TID_USERMAX + 1, 1000), 0);
    EXPECT_EQ(WinStartTimer(hab + 1, dialog, 1, 1000), 0);
}

// The timer of a destroyed window never fires.
TEST_F(QueueTest, DestroyedWindowLosesItsTimers) {
    const HWND other = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RECORDINGDLGPROC, 0, 200, nullptr);
    WinStartTimer(hab, other, 1, 1000);
    WinDestroyWindow(other);
    recorded().clear();
    winmodel::advance_clock(5000);
    EXPECT_EQ(recorded(), Lines{});
}

// WM_QUIT from another thread ends the open message box and the dialog's run without an answer,
// later boxes and runs end at once, input is refused, and posted messages still arrive.
TEST_F(QueueTest, QuitEndsEveryModalRunButPostsStillArrive) {
    const HWND list = item(dialog, status_id);
    reaction() = [&](HWND, ULONG msg, MPARAM, MPARAM) {
        if (msg == UM_PING) {  // comes before the box's first input, so the box is still open
            std::thread([this] { WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID); }).join();
        }
        return true;
    };
    USHORT open_box = 0;
    USHORT later_box = 0;
    view.queue_input([&] {
        WinPostMsg(dialog, UM_PING, MPVOID, MPVOID);
        open_box = WinMessageBox(HWND_DESKTOP, dialog, "text", "open", 0, MB_YESNO);
        later_box = WinMessageBox(HWND_DESKTOP, dialog, "text", "later", 0, MB_OK);
    });
    EXPECT_EQ(WinProcessDlg(dialog), DID_ERROR);
    EXPECT_EQ(open_box, MBID_ERROR);
    EXPECT_EQ(later_box, MBID_ERROR);
    EXPECT_TRUE(responder.records().empty()) << "no box was answered";
    EXPECT_TRUE(winmodel::model()->open_boxes.empty());
    EXPECT_EQ(WinProcessDlg(dialog), DID_ERROR);
    EXPECT_FALSE(winmodel::click_button(item(dialog, 103))) << "input after WM_QUIT";

    std::thread([list] {
        WinPostMsg(list, LM_INSERTITEM, MPFROMSSHORT(LIT_END), MPFROMP("after the quit"));
    }).join();
    winmodel::run_until([&] { return item_count() == 1; });
    EXPECT_EQ(item_count(), 1);
}

TEST_F(QueueTest, QuitIsTakenOnlyByItsOwnOpenQueue) {
    EXPECT_EQ(WinPostQueueMsg(hmq, WM_CLOSE, MPVOID, MPVOID), FALSE);
    EXPECT_EQ(WinPostQueueMsg(hmq + 1, WM_QUIT, MPVOID, MPVOID), FALSE);
    EXPECT_FALSE(winmodel::quit_posted());
    EXPECT_EQ(WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID), TRUE);
    EXPECT_TRUE(winmodel::quit_posted());
}

}  // namespace
}  // namespace window_test
