// Status lines through a view: a thread posts 200,000 LM_INSERTITEM to the main window's status
// list (in rounds of 25,000, each begun with LM_DELETEALL as a scan's start does) while the dialog
// runs modally; the run ends when every line has been
// inserted and, for the Qt view, shown in its list. Compared: the headless view and the Qt view
// on the offscreen platform.
//
// Threads: the main thread runs the dialog; one poster thread per run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <thread>

#include "app/platform/qt/qt_view.h"
#include "app/platform/window/headless_view.h"
#include "app/platform/window/win.h"

namespace {

constexpr int kLines = 200000;
constexpr int kRound = 25000;
constexpr USHORT kDone = 999;

MRESULT BENCHDLGPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == kDone) {
        WinDismissDlg(hwnd, 1);
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void post_lines(HWND dialog) {
    const HWND status = WinWindowFromID(dialog, 102);
    char line[64];
    for (int i = 0; i < kLines; ++i) {
        if (i % kRound == 0) {
            WinPostMsg(status, LM_DELETEALL, MPVOID, MPVOID);
        }
        std::snprintf(line, sizeof line, "CRC entry created for C:\\SOME\\DIR\\FILE%06d.EXE", i);
        WinPostMsg(status, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    }
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(kDone), MPVOID);
}

template <class View>
void run_lines(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<View>();
        winmodel::configure({view.get(), false});
        const HAB hab = WinInitialize(0);
        const HMQ hmq = WinCreateMsgQueue(hab, 0);
        const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, BENCHDLGPROC, 0, 1, nullptr);
        state.ResumeTiming();

        std::thread poster(post_lines, dialog);
        WinProcessDlg(dialog);
        poster.join();
        if constexpr (std::is_same_v<View, qtview::QtView>) {
            view->refresh();  // the last batch reaches the list view
        }

        state.PauseTiming();
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        winmodel::configure({});
        view.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_StatusLinesHeadless(benchmark::State& state) {
    run_lines<winmodel::HeadlessView>(state);
}
void BM_StatusLinesQt(benchmark::State& state) {
    run_lines<qtview::QtView>(state);
}

BENCHMARK(BM_StatusLinesHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatusLinesQt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
