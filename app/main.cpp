// SPDX-License-Identifier: MIT
// The program entry, of both `fileward` and the window program `fileward-window`: the exit signals
// are blocked before any thread exists, the command line is read, a run for a person on a display
// becomes the window program when this program has no window of its own (window_program.h), the
// run is set up from the command line, the view is chosen (view_choice.h), and the program runs.
// The view and everything it holds are gone before main returns, so no destructor of theirs runs
// among the exit handlers.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/cli/command_line.h"
#include "app/cli/metrics_file.h"
#include "app/cli/output_target.h"
#include "app/program.h"
#include "app/run_outcome.h"
#include "app/run_setup.h"
#include "app/shell_texts.h"
#include "app/signal_watch.h"
#include "app/view_choice.h"
#include "app/window_program.h"
#include "platform/window/model.h"
#include "scan/shown_name.h"

namespace {

// Writes text to standard output; false, with the line on standard error, when it could not be
// written whole (a full disk, a closed pipe).
bool print(const std::string& text) {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "fileward: standard output could not be written: %s\n",
                     std::strerror(errno != 0 ? errno : EIO));
        return false;
    }
    return true;
}

std::string starting_directory() {
    std::string directory(4096, '\0');
    while (::getcwd(directory.data(), directory.size()) == nullptr) {
        if (errno != ERANGE) {
            return "/";
        }
        directory.resize(directory.size() * 2);
    }
    directory.resize(std::char_traits<char>::length(directory.c_str()));
    return directory;
}

}  // namespace

int main(int argc, char** argv) {
    block_exit_signals();
    // A reader of standard output that goes away (fileward --scan --json - | head) makes the
    // writes fail, which counts as a failed write, instead of ending the scan unfinished.
    std::signal(SIGPIPE, SIG_IGN);
    CommandLine line;
    std::string error;
    if (!parse_command_line(argc, argv, starting_directory(), &line, &error)) {
        std::fprintf(stderr, "fileward: %s\n%s", error.c_str(), usage_text().c_str());
        return exit_could_not_scan;
    }
    if (line.help || line.version) {
        const std::string text =
            line.help ? usage_text() : std::string("fileward ") + FILEWARD_VERSION + "\n";
        return print(text) ? exit_all_clear : exit_could_not_scan;
    }
    // A JSON report that cannot be made is known now, not after a whole scan.
    if (!line.json.empty() && line.json != "-") {
        if (const std::string problem = output_target_problem(line.json); !problem.empty()) {
            std::fprintf(stderr, "fileward: --json %s: the file cannot be created: %s\n",
                         shown_name(line.json).c_str(), problem.c_str());
            return exit_could_not_scan;
        }
    }
    // So is a metrics file, but for a directory that does not exist: that is the collector's,
    // missing where none is installed, and the run goes on without metrics.
    if (!line.metrics.empty()) {
        if (metrics_directory_missing(line.metrics)) {
            std::fprintf(stderr, "fileward: %s%s\n", metrics_no_directory_text,
                         shown_name(metrics_directory(line.metrics)).c_str());
        } else if (const std::string problem = output_target_problem(line.metrics);
                   !problem.empty()) {
            std::fprintf(stderr, "fileward: --metrics %s: the file cannot be created: %s\n",
                         shown_name(line.metrics).c_str(), problem.c_str());
            return exit_could_not_scan;
        }
    }
    const ViewWish wish = line.scan       ? ViewWish::headless
                          : line.terminal ? ViewWish::terminal
                                          : ViewWish::person;
#ifndef FILEWARD_WITH_QT
    // The window is the window program's: a run for a person on a display becomes that program,
    // before anything of the run is set up, or goes on here when it is not there.
    if (wish == ViewWish::person && display_available()) {
        hand_over_to_window(argv);
    }
#endif
    if (!set_up_run(line, &error)) {
        std::fprintf(stderr, "fileward: %s\n", error.c_str());
        return exit_could_not_scan;
    }
    int status = 0;
    {
        const ChosenView chosen(argv[0], wish);
        if (chosen.terminal_refused()) {
            std::fprintf(stderr, "fileward: --terminal: %s\n", chosen.terminal_problem().c_str());
            return exit_could_not_scan;
        }
        if (!chosen.terminal_problem().empty()) {
            std::fprintf(stderr, "fileward: %s%s\n", chosen.terminal_problem().c_str(),
                         terminal_view_not_used_text);
        }
        winmodel::configure({chosen.view(), false});
        status = run_program(chosen.view() == nullptr);
        winmodel::configure({});
    }
    return status;
}
