// bench_scan: whole scans of a generated tree of 50,000 files (1 KiB to 1 MiB, about 2 GiB, three
// extensions spread over nested directories), run as the Start command runs them: one thread per
// extension through the headless window services. FirstScan starts from no index (every file gets
// its entry), Rescan from the index the first scan left (nothing changed). Each reports files and
// MB per second, and the shares of the index, the reading and the walk, measured one part at a
// time over the same files: the walk alone (directory searches), the reading alone (file_crc16)
// and the index alone (index_check_file with the CRCs already known).
//
// The tree is generated once in a temporary directory and removed at the end. The files are read
// from the page cache after the first pass, so the figures are those of the engine, not the disk.
//
// Built with the Qt view, FirstScanWindowed runs the first scan again with the main window shown
// by the Qt view (offscreen) and reports its time against the headless first scan: the window may
// cost at most 10 %.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "app/platform/kernel/dos.h"
#include "app/platform/window/headless_view.h"
#include "app/platform/window/model.h"
#include "app/platform/window/win.h"
#include "app/shell_ids.h"
#include "scan/file_crc16.h"
#include "scan/index_adapter.h"
#include "scan/scan_state.h"
#include "scan/scan_threads.h"

#ifdef FILEWARD_WITH_QT
#include <QApplication>

#include "app/platform/qt/qt_view.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int file_count = 50000;
constexpr int directories = 500;  // 100 files each, two levels deep
const char* const extensions[] = {"EXE", "DLL", "SYS"};

struct GeneratedFile {
    std::string program_path;  // C:\dNN\dNNN\fNNNNN.EXT
    std::string host_path;
};

// The tree, its drive map and current directory, made once for all benchmarks.
struct Tree {
    fs::path root;
    std::vector<GeneratedFile> files;
    uint64_t bytes = 0;

    Tree() {
        std::string pattern = (fs::temp_directory_path() / "fileward-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root = pattern;
        fs::create_directories(root / "config" / "fileward");
        fs::create_directories(root / "work");
        std::ofstream(root / "config" / "fileward" / "drives.ini")
            << "[Drives]\nC=" << (root / "c").string() << "\n";
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        drive_map_reload();
        fs::current_path(root / "work");
        generate();
    }

    ~Tree() {
        fs::current_path(root.parent_path());
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Sizes run from 1 KiB to 1 MiB: 2^(10 + 10 u^4) bytes for u uniform in [0, 1), mostly small
    // files and a few large ones, about 43 KiB on average, so 50,000 files make about 2 GiB.
    void generate() {
        std::mt19937_64 random(20240601);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        constexpr size_t largest = size_t{1} << 20;
        constexpr size_t shift_room = 1024;  // files start at different offsets of one block
        std::vector<char> block(largest + shift_room);
        for (char& c : block) {
            c = static_cast<char>(random());
        }
        for (int i = 0; i < file_count; ++i) {
            const int dir = i % directories;
            std::string top = "d";
            top += std::to_string(dir / 20);
            std::string sub = "s";
            sub += std::to_string(dir);
            std::string name = "f";
            name += std::to_string(i);
            name += '.';
            name += extensions[i % 3];
            const fs::path dir_path = root / "c" / top / sub;
            fs::create_directories(dir_path);
            const double u = unit(random);
            const auto size =
                std::min(largest, static_cast<size_t>(std::exp2(10.0 + 10.0 * u * u * u * u)));
            std::ofstream out(dir_path / name, std::ios::binary);
            out.write(block.data() + (i * 4099) % shift_room, static_cast<std::streamsize>(size));
            bytes += size;
            files.push_back({"C:\\" + top + "\\" + sub + "\\" + name, (dir_path / name).string()});
        }
    }
};

Tree& tree() {
    static Tree t;
    return t;
}

int32_t ended = 0;
int32_t launched = 0;

MRESULT BENCHDLGPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == UM_THREAD_ENDED && ++ended == launched) {
        WinDismissDlg(hwnd, 1);
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// One scan as the main window runs it, shown by a view of type View; returns its seconds.
template <class View = winmodel::HeadlessView>
double timed_scan() {
    View view;
    winmodel::configure({&view, std::is_same_v<View, winmodel::HeadlessView>});
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, BENCHDLGPROC, 0, 1, nullptr);
    ScanRequest request;
    request.drives = "C";
    for (const char* extension : extensions) {
        request.patterns.push_back(std::string("*.") + extension);
    }
    request.status_list = WinWindowFromID(dialog, status_list_id);
    request.error_list = WinWindowFromID(dialog, error_list_id);
    request.dialog = dialog;
    const auto start = std::chrono::steady_clock::now();
    status_line_count = 0;
    index_open(max_path_length);
    scan_active = 1;
    ended = 0;
    launched = launch_scan_threads(request);
    WinProcessDlg(dialog);
    wait_scan_threads();
    scan_active = 0;
    index_close();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    winmodel::configure({});
    return seconds.count();
}

template <class F>
double seconds_of(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return seconds.count();
}

// The directory searches of the walk alone: every directory searched once per extension, as the
// threads do.
void walk_only(const std::string& dir, const std::string& pattern, int& found) {
    FILEFINDBUF entry;
    HDIR search = HDIR_CREATE;
    USHORT count = 1;
    if (DosFindFirst((dir + "\\" + pattern).c_str(), &search, 0, &entry, sizeof entry, &count) ==
        NO_ERROR) {
        do {
            ++found;
            count = 1;
        } while (DosFindNext(search, &entry, sizeof entry, &count) == NO_ERROR);
        DosFindClose(search);
    }
    count = 1;
    if (DosFindFirst((dir + "\\*.*").c_str(), &search, FILE_DIRECTORY, &entry, sizeof entry,
                     &count) != NO_ERROR) {
        return;
    }
    do {
        if (entry.attributes == FILE_DIRECTORY) {
            walk_only(dir + "\\" + entry.name, pattern, found);
        }
        count = 1;
    } while (DosFindNext(search, &entry, sizeof entry, &count) == NO_ERROR);
    DosFindClose(search);
}

// The parts of one scan, timed one at a time in one thread. creating: the index starts empty.
void report_parts(benchmark::State& state, bool creating, double scan_seconds) {
    Tree& t = tree();
    int found = 0;
    const double walk = seconds_of([&] {
        for (const char* extension : extensions) {
            walk_only("C:", std::string("*.") + extension, found);
        }
    });
    std::vector<uint16_t> crcs(t.files.size());
    scan_active = 1;
    const double read = seconds_of([&] {
        for (size_t i = 0; i < t.files.size(); ++i) {
            file_crc16(t.files[i].host_path.c_str(), crcs[i]);
        }
    });
    scan_active = 0;
    if (creating) {
        fs::remove(index_file_name);
    }
    index_open(max_path_length);
    const double index = seconds_of([&] {
        for (size_t i = 0; i < t.files.size(); ++i) {
            index_check_file(crcs[i], t.files[i].program_path.c_str(), false);
        }
    });
    index_close();
    const double parts = walk + read + index;
    state.counters["files_per_s"] = static_cast<double>(t.files.size()) / scan_seconds;
    state.counters["MB_per_s"] = static_cast<double>(t.bytes) / 1e6 / scan_seconds;
    state.counters["index_share"] = index / parts;
    state.counters["read_share"] = read / parts;
    state.counters["walk_share"] = walk / parts;
    state.counters["files_found"] = found;
    state.counters["tree_GiB"] = static_cast<double>(t.bytes) / (1 << 30);
}

void BM_FirstScan(benchmark::State& state) {
    tree();
    double seconds = 0;
    for (auto _ : state) {
        fs::remove(index_file_name);
        seconds = timed_scan();
        state.SetIterationTime(seconds);
    }
    report_parts(state, true, seconds);
}

void BM_Rescan(benchmark::State& state) {
    tree();
    fs::remove(index_file_name);
    timed_scan();
    double seconds = 0;
    for (auto _ : state) {
        seconds = timed_scan();
        state.SetIterationTime(seconds);
    }
    report_parts(state, false, seconds);
}

BENCHMARK(BM_FirstScan)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Rescan)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

#ifdef FILEWARD_WITH_QT
// The first scan headless and with the window, three times each, the best of each kept.
void BM_FirstScanWindowed(benchmark::State& state) {
    tree();
    double headless = 1e9, windowed = 1e9;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            fs::remove(index_file_name);
            headless = std::min(headless, timed_scan());
            fs::remove(index_file_name);
            windowed = std::min(windowed, timed_scan<qtview::QtView>());
        }
        state.SetIterationTime(windowed);
    }
    state.counters["headless_s"] = headless;
    state.counters["windowed_s"] = windowed;
    state.counters["window_cost"] = windowed / headless - 1;  // goal: at most 0.10
}
BENCHMARK(BM_FirstScanWindowed)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef FILEWARD_WITH_QT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    tree();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
