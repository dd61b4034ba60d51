// SPDX-License-Identifier: MIT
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

#include "bench/status_lines.h"
#include "platform/qt/qt_view.h"
#include "platform/window/headless_view.h"
#include "platform/window/win.h"

namespace {

void BM_StatusLinesHeadless(benchmark::State& state) {
    status_lines::run_lines<winmodel::HeadlessView>(state);
}
void BM_StatusLinesQt(benchmark::State& state) {
    status_lines::run_lines<qtview::QtView>(
        state, [](qtview::QtView&) -> const char* { return nullptr; },
        [](qtview::QtView& view) { view.refresh(); });  // the last batch reaches the list view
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
