// SPDX-License-Identifier: MIT
// The run both view benchmarks time: a thread posts 200,000 LM_INSERTITEM to the main window's
// status list (in rounds of 25,000, each begun with LM_DELETEALL as a scan's start does) while
// the dialog runs modally; the run ends when every line has been inserted and the view has shown
// the last of them.
//
// Threads: the main thread runs the dialog; one poster thread per run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "platform/window/model.h"
#include "platform/window/win.h"

namespace status_lines {

constexpr int line_count = 200000;
constexpr int lines_per_round = 25000;
constexpr USHORT done_id = 999;

inline MRESULT BENCHDLGPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == done_id) {
        WinDismissDlg(hwnd, 1);
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

inline void post_lines(HWND dialog) {
    const HWND status = WinWindowFromID(dialog, 102);
    char line[64];
    for (int i = 0; i < line_count; ++i) {
        if (i % lines_per_round == 0) {
            WinPostMsg(status, LM_DELETEALL, MPVOID, MPVOID);
        }
        std::snprintf(line, sizeof line, "CRC entry created for C:\\SOME\\DIR\\FILE%06d.EXE", i);
        WinPostMsg(status, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    }
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(done_id), MPVOID);
}

// A new view of kind View; a view that names the program (the terminal view) is given its name.
template <class View>
std::unique_ptr<View> new_view() {
    if constexpr (std::is_constructible_v<View, std::string>) {
        return std::make_unique<View>(std::string("Fileward"));
    } else {
        return std::make_unique<View>();
    }
}

// One timed run per iteration with a new View. unusable(view) says why the view cannot be used
// (null when it can: the run then stops with that error); shown(view) runs once the dialog has
// ended, to bring the last posted lines to the view's screen.
template <class View, class Unusable, class Shown>
void run_lines(benchmark::State& state, Unusable unusable, Shown shown) {
    for (auto _ : state) {
        state.PauseTiming();
        auto view = new_view<View>();
        if (const char* why = unusable(*view); why != nullptr) {
            state.SkipWithError(why);
            break;
        }
        winmodel::configure({view.get(), false});
        const HAB hab = WinInitialize(0);
        const HMQ hmq = WinCreateMsgQueue(hab, 0);
        const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, BENCHDLGPROC, 0, 1, nullptr);
        state.ResumeTiming();

        std::thread poster(post_lines, dialog);
        WinProcessDlg(dialog);
        poster.join();
        shown(*view);

        state.PauseTiming();
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        winmodel::configure({});
        view.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * line_count);
}

// For a view that is always usable and shows every line as it takes it.
template <class View>
void run_lines(benchmark::State& state) {
    run_lines<View>(
        state, [](View&) -> const char* { return nullptr; }, [](View&) {});
}

}  // namespace status_lines
