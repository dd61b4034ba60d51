// SPDX-License-Identifier: MIT
// Status lines through the terminal view: a thread posts 200,000 LM_INSERTITEM to the main
// window's status list (in rounds of 25,000, each begun with LM_DELETEALL as a scan's start
// does) while the dialog runs modally; the run ends when every line has been inserted and, for
// the terminal view, the last screen has been drawn. The terminal view draws on a
// pseudo-terminal of 80 x 24 cells whose other end a thread reads and throws away. Compared
// with the headless view; the runs of the two are interleaved, and the ratio of their medians
// (terminal / headless) is printed at the end.
//
// Threads: the main thread runs the dialog; one poster thread per run; one reader thread for the
// pseudo-terminal, for the whole program.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/status_lines.h"
#include "platform/terminal/terminal_view.h"
#include "platform/window/headless_view.h"
#include "platform/window/win.h"

namespace {

// The pseudo-terminal the terminal view draws on. While one is lent, standard input and output
// are its terminal side; the benchmark's own output is put back before anything is reported.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        if (::openpty(&master_, &terminal_, nullptr, nullptr, &size) != 0) {
            master_ = terminal_ = -1;
            return;
        }
        reader_ = std::thread([fd = master_] {
            char sink[65536];
            while (::read(fd, sink, sizeof sink) > 0) {
            }
        });
    }
    ~PseudoTerminal() {
        if (terminal_ >= 0) {
            ::close(terminal_);  // the reader's read ends with EIO once no terminal side is open
        }
        if (reader_.joinable()) {
            reader_.join();
        }
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool usable() const { return terminal_ >= 0; }

    // Standard input and output become the terminal side until put_back.
    void lend() {
        std::fflush(stdout);
        saved_in_ = ::dup(STDIN_FILENO);
        saved_out_ = ::dup(STDOUT_FILENO);
        ::dup2(terminal_, STDIN_FILENO);
        ::dup2(terminal_, STDOUT_FILENO);
    }
    void put_back() {
        std::fflush(stdout);
        ::dup2(saved_in_, STDIN_FILENO);
        ::dup2(saved_out_, STDOUT_FILENO);
        ::close(saved_in_);
        ::close(saved_out_);
    }

  private:
    int master_ = -1;
    int terminal_ = -1;
    int saved_in_ = -1;
    int saved_out_ = -1;
    std::thread reader_;
};

PseudoTerminal* pseudo_terminal = nullptr;

void BM_StatusLinesHeadless(benchmark::State& state) {
    status_lines::run_lines<winmodel::HeadlessView>(state);
}
void BM_StatusLinesTerminal(benchmark::State& state) {
    pseudo_terminal->lend();
    uint64_t redraws = 0;
    status_lines::run_lines<termview::TerminalView>(
        state,
        [](termview::TerminalView& view) -> const char* {
            return view.ready() ? nullptr : "the terminal view cannot use the pseudo-terminal";
        },
        [&redraws](termview::TerminalView& view) {
            view.draw();  // the last lines reach the screen
            redraws += view.redraws();
        });
    pseudo_terminal->put_back();
    state.counters["redraws"] =
        benchmark::Counter(static_cast<double>(redraws), benchmark::Counter::kAvgIterations);
}

constexpr int repetition_count = 7;
BENCHMARK(BM_StatusLinesHeadless)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(repetition_count);
BENCHMARK(BM_StatusLinesTerminal)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(repetition_count);

// The console report, keeping the median real time of each benchmark for the ratio.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    MedianReporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) == 1 ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    // The terminal view needs a terminal type curses knows and a UTF-8 locale, whatever the
    // environment of the run.
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    PseudoTerminal terminal;
    if (!terminal.usable()) {
        std::fprintf(stderr, "bench_terminal_status_list: no pseudo-terminal\n");
        return 1;
    }
    pseudo_terminal = &terminal;
    // The two benchmarks' repetitions interleaved, so that a busy spell of the machine falls on
    // both.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto headless = reporter.medians.find("BM_StatusLinesHeadless");
    const auto shown = reporter.medians.find("BM_StatusLinesTerminal");
    if (headless != reporter.medians.end() && shown != reporter.medians.end() &&
        headless->second > 0) {
        std::printf(
            "\n200,000 status lines, median of %d: headless %.1f ms, terminal view %.1f ms, "
            "terminal / headless %.3f (goal: at most 1.10)\n",
            repetition_count, headless->second, shown->second, shown->second / headless->second);
    }
    return 0;
}
