// SPDX-License-Identifier: MIT
// bench_scan: whole scans as the Start command runs them (one thread per extension, through the
// headless window services), on
//   - a generated tree of 50,000 files of 1 KiB to 1 MiB (about 2 GiB, extensions EXE, DLL and
//     SYS spread over 500 directories two levels deep), and
//   - /usr with the one extension SO* (the shared libraries, every directory walked),
//   - /usr/bin and /usr/lib as drives C: and D: with the one extension * (every file: what the
//     recommended scan of programs and libraries reads),
// each as a first scan (no index: every file gets its entry) and a re-check (the index the first
// scan left, nothing changed), in files/s and GB/s of the files checked, with the file readers the
// machine gives each scan thread and with --jobs 1 (each thread reading its files itself), and
// the ratios of the two. Beside them the floor: one thread that walks the same directories and
// reads every file, no checksum, no index (floor_run.h), and the ratio re-check / floor. With
// Debian's aide installed, AIDE's --init and --check on the same files (aide_runs.h), with the
// worker count that gave its fastest --init (1, 2, 4, ... and the number of processors, where this
// AIDE takes
// --workers), and the ratios Fileward time / AIDE time.
//
// Every figure is the median, with the range, of several runs (5 unless --runs=N says otherwise),
// interleaved: each run does the first scan, AIDE's init, the re-check and AIDE's check of one
// set of files, then of the next set, so a change of the machine's load falls on all of them. A
// warm-up pass before the runs brings every file into the page cache, so the figures are those of
// the programs, not the disk. The load average is printed before and after.
//
// Peak memory: a first scan and a re-check of 200,000 small files, each run in a child process
// (this program again, with --peak-scan), whose ru_maxrss is reported.
//
// Built with the Qt view, the first scan of the generated tree also runs with the main window
// shown by the Qt view (offscreen), interleaved with the headless one: the window may cost at
// most 10 %.
//
// With --cold the files of the generated tree and of /usr/bin and /usr/lib are dropped from the
// page cache before each run of either program (posix_fadvise DONTNEED per file, which leaves
// the pages the machine has mapped), so their runs read the disk; /usr's SO* runs stay warm.
//
// Options: --runs=N, --skip=tree,usr,cores,aide,peak,window (any of them), --usr=DIR, --cold.
// Everything is made in a temporary directory, removed at the end.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aide_runs.h"
#include "bench_place.h"
#include "floor_run.h"
#include "platform/kernel/dos.h"
#include "scan/index_files.h"
#include "scan_runs.h"

#ifdef FILEWARD_WITH_QT
#include <QApplication>

#include "platform/qt/qt_view.h"
#endif

namespace {

namespace fs = std::filesystem;
using bench::Aide;
using bench::AideRun;
using bench::ScanRun;

struct Options {
    int runs = 5;
    std::string skip;  // comma-separated parts not to run
    fs::path usr = "/usr";
    bool cold = false;  // the generated tree's runs from the disk instead of the page cache

    bool runs_part(const std::string& part) const {
        return ("," + skip + ",").find("," + part + ",") == std::string::npos;
    }
};

// Values of one figure over the runs.
class Series {
  public:
    void add(double value) { values_.push_back(value); }
    bool empty() const { return values_.empty(); }
    double median() const {
        std::vector<double> sorted = values_;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n == 0 ? 0 : n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double low() const {
        return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end());
    }
    double high() const {
        return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end());
    }

  private:
    std::vector<double> values_;
};

// "1.23 (1.20-1.31)" with the given number of decimals.
std::string figure(const Series& series, int decimals) {
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, series.median(), decimals,
                  series.low(), decimals, series.high());
    return text;
}

// A regular expression for one path component that matches the names one of the patterns
// matches: '*' and '?' as in the walk's patterns, letters in either case.
std::string name_regex_of(const std::vector<std::string>& patterns) {
    std::string regex = "(";
    for (const std::string& pattern : patterns) {
        if (regex.size() > 1) {
            regex += '|';
        }
        for (const char c : pattern) {
            if (c == '*') {
                regex += "[^/]*";
            } else if (c == '?') {
                regex += "[^/]";
            } else if (std::isalpha(static_cast<unsigned char>(c))) {
                regex += '[';
                regex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                regex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                regex += ']';
            } else {
                if (std::string_view(".^$|()[]{}+\\").find(c) != std::string_view::npos) {
                    regex += '\\';
                }
                regex += c;
            }
        }
    }
    return regex + ")";
}

// Removes the index, its work copy and its last good copy, so the next scan starts without one.
void remove_index() {
    const IndexFiles files = index_files();
    for (const std::string* name : {&files.index, &files.work, &files.backup}) {
        std::error_code ignored;
        fs::remove(*name, ignored);
    }
}

// The figures of one kind of scan: with the readers the machine gives it, with --jobs 1, and the
// ratio of the two, run by run.
struct ScanSeries {
    Series seconds, one, by_one;
};

// One set of files, scanned by both programs.
struct Workload {
    std::string name;
    std::vector<fs::path> dirs;  // drives C:, D:, ...
    std::string drives;          // their letters
    std::vector<std::string> patterns;
    fs::path work;  // current directory of its scans (its index)
    bench::WalkedFiles walked;
    std::unique_ptr<Aide> aide;
    int workers = 1;
    double first_goal = 0;    // the most Fileward time / AIDE time may be, first scan
    double recheck_goal = 0;  // and re-check
    bool cold = false;        // every run starts with the files dropped from the page cache
    int64_t fileward_files = 0;
    int64_t aide_entries = -1;
    bool floor = false;  // the read-only walk is run beside the scans
    ScanSeries first, recheck;
    Series aide_init, aide_check, first_ratio, recheck_ratio, floor_seconds;
    Series recheck_by_floor, first_by_floor;  // ratios, run by run
};

Workload workload(const std::string& name, const std::vector<fs::path>& dirs,
                  const std::vector<std::string>& patterns, const fs::path& work, double first_goal,
                  double recheck_goal) {
    Workload load;
    load.name = name;
    load.dirs = dirs;
    for (size_t i = 0; i < dirs.size(); ++i) {
        load.drives += static_cast<char>('C' + i);
    }
    load.patterns = patterns;
    load.work = work;
    load.first_goal = first_goal;
    load.recheck_goal = recheck_goal;
    return load;
}

void enter(const bench::BenchPlace& place, const Workload& load) {
    place.map_drives(load.dirs);
    fs::current_path(load.work);
}

ScanRun first_scan(const Workload& load, uint32_t readers = 0) {
    remove_index();
    return bench::timed_scan(load.patterns, readers, load.drives);
}

ScanRun recheck_scan(const Workload& load, uint32_t readers = 0) {
    return bench::timed_scan(load.patterns, readers, load.drives);
}

// Counts the files, warms the page cache, and finds AIDE's best worker count.
void prepare(const bench::BenchPlace& place, Workload& load, const std::string& aide_program) {
    enter(place, load);
    for (const std::string& pattern : load.patterns) {
        for (const char drive : load.drives) {
            const bench::WalkedFiles walked = bench::walked_files(pattern, drive);
            load.walked.files += walked.files;
            load.walked.bytes += walked.bytes;
        }
    }
    first_scan(load);
    recheck_scan(load);
    if (aide_program.empty() || load.dirs.size() != 1) {
        return;
    }
    load.aide =
        std::make_unique<Aide>(aide_program, place.scratch("aide-" + load.work.filename().string()),
                               load.dirs.front(), name_regex_of(load.patterns));
    double best = 1e30;
    std::vector<int> counts = {1};
    if (load.aide->takes_workers()) {
        const int processors = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
        for (int workers = 2; workers < processors; workers *= 2) {
            counts.push_back(workers);
        }
        if (processors > 1) {
            counts.push_back(processors);
        }
    }
    for (const int workers : counts) {
        const AideRun run = load.aide->init(workers);
        std::printf("  %s: AIDE --init with %d worker(s): %.3f s%s\n", load.name.c_str(), workers,
                    run.seconds, run.ok ? "" : " (failed)");
        if (run.ok && run.seconds < best) {
            best = run.seconds;
            load.workers = workers;
        }
    }
}

// Drops the workload's files from the page cache before a run, when its runs are cold.
void ready(const Workload& load) {
    if (load.cold) {
        for (const fs::path& dir : load.dirs) {
            bench::BenchPlace::evict(dir);
        }
    }
}

// Runs the scan with the machine's readers, then with --jobs 1, each from a ready page cache, and
// adds both times and their ratio to series; returns the first run.
ScanRun scan_twice(const Workload& load, ScanRun (*scan)(const Workload&, uint32_t),
                   ScanSeries& series) {
    ready(load);
    const ScanRun run = scan(load, 0);
    series.seconds.add(run.seconds);
    ready(load);
    const double one = scan(load, 1).seconds;
    series.one.add(one);
    series.by_one.add(run.seconds / one);
    return run;
}

void run_once(const bench::BenchPlace& place, Workload& load) {
    enter(place, load);
    const ScanRun first = scan_twice(load, first_scan, load.first);
    load.fileward_files = first.files;
    if (load.aide) {
        ready(load);
        const AideRun init = load.aide->init(load.workers);
        load.aide_entries = init.entries;
        load.aide_init.add(init.seconds);
        load.first_ratio.add(first.seconds / init.seconds);
    }
    const ScanRun recheck = scan_twice(load, recheck_scan, load.recheck);
    if (load.floor) {
        ready(load);
        const double floor = bench::read_floor(load.dirs).seconds;
        load.floor_seconds.add(floor);
        load.recheck_by_floor.add(recheck.seconds / floor);
        load.first_by_floor.add(first.seconds / floor);
    }
    if (load.aide) {
        ready(load);
        const AideRun check = load.aide->check(load.workers);
        load.aide_check.add(check.seconds);
        load.recheck_ratio.add(recheck.seconds / check.seconds);
    }
}

// files/s and GB/s for each run's time, as series.
void print_rates(const char* scan, const Workload& load, const Series& seconds,
                 const Series& aide_seconds, const Series& ratio, double goal) {
    Series files_per_s, gb_per_s;
    for (const double s : {seconds.median(), seconds.low(), seconds.high()}) {
        files_per_s.add(static_cast<double>(load.walked.files) / s);
        gb_per_s.add(static_cast<double>(load.walked.bytes) / 1e9 / s);
    }
    char goal_text[16] = "-";
    if (goal > 0) {
        std::snprintf(goal_text, sizeof goal_text, "<= %.2f", goal);
    }
    std::printf("| %s | %s | %s | %.0f (%.0f-%.0f) | %.2f (%.2f-%.2f) | %s | %s | %s |\n",
                load.name.c_str(), scan, figure(seconds, 3).c_str(), files_per_s.median(),
                files_per_s.low(), files_per_s.high(), gb_per_s.median(), gb_per_s.low(),
                gb_per_s.high(), aide_seconds.empty() ? "-" : figure(aide_seconds, 3).c_str(),
                ratio.empty() ? "-" : figure(ratio, 2).c_str(), goal_text);
}

void print_load(const char* when) {
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("load average %s: %.2f, %.2f, %.2f\n", when, load[0], load[1], load[2]);
}

// Peak resident memory, in MB, of one scan run in a child process with readers per thread.
double peak_of_child_scan(const std::vector<std::string>& patterns, uint32_t readers) {
    std::vector<std::string> words = {"/proc/self/exe", "--peak-scan", std::to_string(readers)};
    words.insert(words.end(), patterns.begin(), patterns.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
}

// The most a first scan may hold, and a re-check above the size of its index.
constexpr double peak_goal_mb = 64;

void run_peak(const bench::BenchPlace& place) {
    const std::vector<std::string> patterns = {"*.EXE", "*.DLL", "*.SYS"};
    const bench::GeneratedTree tree =
        place.generate("peak-tree", 200000, 2000, bench::FileSizes::small);
    place.map_drive_c(tree.root);
    fs::current_path(place.scratch("work-peak"));
    remove_index();
    const double first_one = peak_of_child_scan(patterns, 1);
    remove_index();
    const double first = peak_of_child_scan(patterns, 0);
    const double recheck_one = peak_of_child_scan(patterns, 1);
    const double recheck = peak_of_child_scan(patterns, 0);
    const IndexFiles files = index_files();
    std::error_code ignored;
    const auto index_bytes = fs::file_size(files.index, ignored);
    std::printf(
        "\nPeak memory (ru_maxrss of a child process), %lld files of 1 KiB, index %.1f MB:\n",
        static_cast<long long>(tree.files), static_cast<double>(index_bytes) / 1e6);
    const double index_mb = static_cast<double>(index_bytes) / 1e6;
    std::printf(
        "| scan | peak MB | --jobs 1 peak MB | goal MB |\n|---|---|---|---|\n"
        "| first scan | %.1f | %.1f | <= %.1f |\n"
        "| re-check | %.1f | %.1f | <= %.1f (index + %.0f) |\n",
        first, first_one, peak_goal_mb, recheck, recheck_one, index_mb + peak_goal_mb,
        peak_goal_mb);
}

#ifdef FILEWARD_WITH_QT
void run_window(const bench::BenchPlace& place, Workload& tree, int runs) {
    enter(place, tree);
    Series headless, windowed, cost;
    for (int run = 0; run < runs; ++run) {
        remove_index();
        const double plain = bench::timed_scan(tree.patterns).seconds;
        remove_index();
        const double shown = bench::timed_scan<qtview::QtView>(tree.patterns).seconds;
        headless.add(plain);
        windowed.add(shown);
        cost.add(shown / plain - 1);
    }
    std::printf(
        "\nFirst scan of the generated tree with the Qt window (offscreen): headless %s s, "
        "windowed %s s, window cost %s (goal: at most 0.10)\n",
        figure(headless, 3).c_str(), figure(windowed, 3).c_str(), figure(cost, 3).c_str());
}
#endif

int peak_scan_child(int argc, char** argv) {
    drive_map_reload();
    const auto readers = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const std::vector<std::string> patterns(argv + 3, argv + argc);
    bench::timed_scan(patterns, readers);
    return 0;
}

Options options_of(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with("--runs=")) {
            options.runs =
                std::max(1, static_cast<int>(std::strtol(word.c_str() + 7, nullptr, 10)));
        } else if (word.starts_with("--skip=")) {
            options.skip = word.substr(7);
        } else if (word.starts_with("--usr=")) {
            options.usr = word.substr(6);
        } else if (word == "--cold") {
            options.cold = true;
        } else {
            std::fprintf(stderr,
                         "usage: bench_scan [--runs=N] [--skip=tree,usr,cores,aide,peak,window] "
                         "[--usr=DIR] [--cold]\n");
            std::exit(2);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--peak-scan") {
        return peak_scan_child(argc, argv);
    }
    const Options options = options_of(argc, argv);
#ifdef FILEWARD_WITH_QT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
#endif
    print_load("at the start");
    const bench::BenchPlace place;
    const std::string aide = options.runs_part("aide") ? Aide::program() : std::string();
    std::vector<Workload> loads;
    if (options.runs_part("tree")) {
        const bench::GeneratedTree tree =
            place.generate("tree", 50000, 500, bench::FileSizes::spread);
        loads.push_back(workload(options.cold ? "generated tree (cold)" : "generated tree",
                                 {tree.root}, {"*.EXE", "*.DLL", "*.SYS"},
                                 place.scratch("work-tree"), 0.5, 0.25));
        loads.back().cold = options.cold;
    }
    if (options.runs_part("usr") && fs::is_directory(options.usr)) {
        loads.push_back(workload(options.usr.string() + " SO*", {options.usr}, {"*.SO*"},
                                 place.scratch("work-usr"), 0.8, 0.7));
    }
    const std::vector<fs::path> programs = {options.usr / "bin", options.usr / "lib"};
    if (options.runs_part("cores") && fs::is_directory(programs[0]) &&
        fs::is_directory(programs[1])) {
        loads.push_back(workload(programs[0].string() + " + " + programs[1].string() + " *" +
                                     (options.cold ? " (cold)" : ""),
                                 programs, {"*.*"}, place.scratch("work-cores"), 0, 0));
        loads.back().floor = true;
        loads.back().cold = options.cold;
    }
    for (Workload& load : loads) {
        prepare(place, load, aide);
    }
    if (!loads.empty()) {
        if (aide.empty()) {
            std::printf("AIDE: not installed (Debian package aide), no comparison\n");
        } else {
            std::printf("AIDE: %s\n", loads.front().aide->version().c_str());
        }
        print_load("before the runs");
        for (int run = 0; run < options.runs; ++run) {
            for (Workload& load : loads) {
                run_once(place, load);
            }
        }
        print_load("after the runs");
        std::printf("\nMedian (range) of %d interleaved runs; ratio = Fileward time / AIDE time.\n",
                    options.runs);
        std::printf("| files | scan | Fileward s | files/s | GB/s | AIDE s | ratio | goal |\n");
        std::printf("|---|---|---|---|---|---|---|---|\n");
        for (const Workload& load : loads) {
            print_rates("first scan", load, load.first.seconds, load.aide_init, load.first_ratio,
                        load.first_goal);
            print_rates("first scan --jobs 1", load, load.first.one, {}, {}, load.first_goal);
            print_rates("re-check", load, load.recheck.seconds, load.aide_check, load.recheck_ratio,
                        load.recheck_goal);
            print_rates("re-check --jobs 1", load, load.recheck.one, {}, {}, load.recheck_goal);
            if (load.floor) {
                print_rates("floor (read only)", load, load.floor_seconds, {}, {}, 0);
            }
        }
        std::printf(
            "\nRatios of the same run (median, range): the readers against --jobs 1, and "
            "against the floor.\n| files | first / --jobs 1 | re-check / --jobs 1 | "
            "first / floor | re-check / floor |\n|---|---|---|---|---|\n");
        for (const Workload& load : loads) {
            std::printf("| %s | %s | %s | %s | %s |\n", load.name.c_str(),
                        figure(load.first.by_one, 2).c_str(),
                        figure(load.recheck.by_one, 2).c_str(),
                        load.floor ? figure(load.first_by_floor, 2).c_str() : "-",
                        load.floor ? figure(load.recheck_by_floor, 2).c_str() : "-");
        }
        for (const Workload& load : loads) {
            std::printf("%s: %lld files checked (%lld expected, %.2f GB)", load.name.c_str(),
                        static_cast<long long>(load.fileward_files),
                        static_cast<long long>(load.walked.files),
                        static_cast<double>(load.walked.bytes) / 1e9);
            if (load.aide) {
                std::printf("; AIDE: %lld entries, %d worker(s)",
                            static_cast<long long>(load.aide_entries), load.workers);
            }
            std::printf("\n");
        }
    }
#ifdef FILEWARD_WITH_QT
    if (options.runs_part("window") && !loads.empty() && options.runs_part("tree")) {
        run_window(place, loads.front(), options.runs);
    }
#endif
    if (options.runs_part("peak")) {
        run_peak(place);
    }
    return 0;
}
