// SPDX-License-Identifier: MIT
// Fixtures of the index adapter and scan suites: each test runs in a private temporary tree with
// its own configuration directory (a drives.ini mapping C: and D: to two directories of the tree)
// and its own current directory, where fileward.idx is made. ScanTest adds the window services
// with a headless view and the main dialog, whose procedure records the thread messages and ends
// the modal loop once every launched thread has ended; each scan hands the engine its request
// directly, with a list poster into the dialog's status and error lists as its output.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/list_poster.h"
#include "app/shell_ids.h"
#include "platform/kernel/dos.h"
#include "platform/window/headless_view.h"
#include "platform/window/input.h"
#include "platform/window/model.h"
#include "platform/window/win.h"
#include "scan/index_adapter.h"
#include "scan/scan_state.h"
#include "scan/scan_threads.h"
#include "scan_test_support.h"
#include "tests/platform/window/headless_services.h"
#include "tests/support/list_box_lines.h"

namespace scan_test {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

inline void write_file(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

// A private tree: config/ (XDG_CONFIG_HOME), c/ and d/ (drives C: and D:), work/ (the current
// directory). Everything is put back and removed at the end of the test.
class IndexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        root_ = temp_.path();
        fs::create_directories(root_ / "config" / "fileward");
        fs::create_directories(drive('C'));
        fs::create_directories(drive('D'));
        fs::create_directories(work());
        write_file(root_ / "config" / "fileward" / "drives.ini",
                   "[Drives]\nC=" + drive('C').string() + "\nD=" + drive('D').string() + "\n");
        config_.emplace("XDG_CONFIG_HOME", (root_ / "config").c_str());
        drive_map_reload();
        old_cwd_ = fs::current_path();
        fs::current_path(work());
    }

    void TearDown() override {
        index_close();
        scan_active = 0;
        fs::current_path(old_cwd_);
        config_.reset();
        drive_map_reload();
        // Let the removal of the tree into directories a test made unreadable or read-only.
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(root_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
    }

    fs::path drive(char letter) const { return root_ / std::string(1, letter); }
    fs::path work() const { return root_ / "work"; }

    TempTree temp_;
    fs::path root_;
    fs::path old_cwd_;
    std::optional<ScopedEnv> config_;
};

// What a scan's dialog procedure saw.
struct DialogRecord {
    Lines messages;        // "started" / "ended", in arrival order
    int32_t launched = 0;  // threads launch_scan_threads created
    int32_t ended = 0;     // UM_THREAD_ENDED so far
};

inline DialogRecord& dialog_record() {
    static DialogRecord record;
    return record;
}

inline MRESULT SCANTESTDLGPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DialogRecord& record = dialog_record();
    if (msg == UM_THREAD_STARTED) {
        record.messages.push_back("started");
        return nullptr;
    }
    if (msg == UM_THREAD_ENDED) {
        record.messages.push_back("ended");
        if (++record.ended == record.launched) {
            WinDismissDlg(hwnd, 1);
        }
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The lines of one scan.
struct ScanRecord {
    uint16_t opened = 0;  // index_open's result
    uint16_t closed = 0;  // index_close's result
    Lines status;
    Lines errors;
    DialogRecord dialog;
};

class ScanTest : public IndexTest {
  protected:
    void SetUp() override {
        IndexTest::SetUp();
        dialog_record() = {};
        ASSERT_NO_FATAL_FAILURE(start_headless(view_, responder_, hab_, hmq_));
        dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, SCANTESTDLGPROC, 0, 1, nullptr);
        ASSERT_NE(dialog_, 0u);
        request_.drives = "C";
        request_.patterns = {"*.EXE"};
        poster_.set_windows(ListPoster::of_dialog(dialog_));
        request_.output = &poster_;
    }

    void TearDown() override {
        scan_active = 0;
        wait_scan_threads();
        stop_headless(hab_, hmq_);
        IndexTest::TearDown();
    }

    void set_drives(const std::string& letters) { request_.drives = letters; }
    void set_hidden(bool hidden) { request_.hidden = hidden; }

    // One pattern "*." + extension for each extension.
    void set_extensions(const Lines& extensions) {
        request_.patterns.clear();
        for (const std::string& extension : extensions) {
            request_.patterns.push_back("*." + extension);
        }
    }

    // One scan as the Start command and the end of scan run it: open the index, set the run flag,
    // launch, let the dialog run until every thread has ended, wait for them, close the index.
    // during_scan, when given, runs in the main thread while the threads run.
    ScanRecord scan(bool replace, const std::function<void()>& during_scan = nullptr) {
        ScanRecord record;
        send(status_list_id, LM_DELETEALL);
        send(error_list_id, LM_DELETEALL);
        status_line_count = 0;
        record.opened = index_open(max_path_length);
        dialog_record() = {};
        scan_active = 1;
        request_.replace = replace;
        dialog_record().launched = launch_scan_threads(request_);
        if (during_scan) {
            during_scan();
        }
        if (dialog_record().launched > 0) {
            WinProcessDlg(dialog_);
        }
        wait_scan_threads();
        scan_active = 0;
        winmodel::process_pending();
        record.closed = index_close();
        record.status = list_box_lines(WinWindowFromID(dialog_, status_list_id));
        record.errors = list_box_lines(WinWindowFromID(dialog_, error_list_id));
        record.dialog = dialog_record();
        return record;
    }

    MRESULT send(USHORT id, ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID) {
        return WinSendDlgItemMsg(dialog_, id, msg, mp1, mp2);
    }

    winmodel::HeadlessView view_;
    winmodel::MessageBoxResponder responder_;
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND dialog_ = 0;
    ListPoster poster_;
    ScanRequest request_;
};

}  // namespace scan_test
