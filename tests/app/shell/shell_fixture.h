// SPDX-License-Identifier: MIT
// The fixture of the application shell's suites: the window services on the headless view and the
// virtual clock with a message box responder, a test's own profile, drive map, lock directory and
// current directory, and helpers that open the main dialog, read its controls and wait for a scan.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "app/scan_control.h"
#include "app/settings.h"
#include "app/shell_ids.h"
#include "app/shell_state.h"
#include "platform/profile/prf.h"
#include "platform/window/headless_view.h"
#include "platform/window/input.h"
#include "platform/window/model.h"
#include "platform/window/win.h"
#include "tests/platform/kernel/scoped_env.h"
#include "tests/platform/profile/stored_keys.h"
#include "tests/platform/window/headless_services.h"
#include "tests/support/list_box_lines.h"

namespace shell_test {

using Lines = std::vector<std::string>;

class ShellTest : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(env.tree().file("work"));
        std::filesystem::create_directories(env.tree().file("c"));
        std::filesystem::create_directories(env.tree().file("d"));
        std::filesystem::create_directories(env.tree().file("e"));
        env.map_drives("C=" + env.tree().file("c") + "\nD=" + env.tree().file("d") +
                       "\nE=" + env.tree().file("e"));
        old_directory = std::filesystem::current_path();
        std::filesystem::current_path(env.tree().file("work"));
        settings = Settings{};
        interval_minutes = 0;
        settings_changed = 0;
        help_instance = 0;
        start_headless(view, responder, anchor_block, queue);
    }

    void TearDown() override {
        if (scan_in_progress()) {
            wait_for_scan_end();
        }
        if (help_instance != 0) {
            WinDestroyHelpInstance(help_instance);
            help_instance = 0;
        }
        stop_headless(anchor_block, queue);
        std::filesystem::current_path(old_directory);
    }

    // One extension only, so the lines of a scan come in a fixed order.
    void store_extensions(const Lines& extensions) {
        store("NumOfExt", std::to_string(extensions.size()));
        for (size_t i = 0; i < extensions.size(); ++i) {
            store(("EXT" + std::to_string(i)).c_str(), extensions[i]);
        }
    }

    // The smallest scan set-up: drive C: holding A.EXE, and the extension EXE.
    void one_exe_on_drive_c() {
        store_extensions({"EXE"});
        store("Drives", "C");
        write_file("c/A.EXE", "a");
    }

    // help_instance becomes a help instance of the program's help table from library, as the
    // program makes it.
    void make_help_instance(const char* library) {
        HELPINIT init{};
        init.cb = sizeof init;
        init.idHelpTable = help_table_id;
        init.pszHelpWindowTitle = "FILEWARD Help";
        init.pszHelpLibraryName = library;
        help_instance = WinCreateHelpInstance(anchor_block, &init);
        ASSERT_NE(help_instance, 0u);
    }

    // The main dialog, loaded (its initialisation runs) and shown so that it takes input.
    HWND open_main() {
        dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, CHKSUMDLGPROC, 0, main_dialog_id, nullptr);
        EXPECT_NE(dialog, 0u);
        WinShowWindow(dialog, TRUE);
        return dialog;
    }
    HWND item(USHORT id) const { return WinWindowFromID(dialog, id); }
    bool click(USHORT id) { return winmodel::click_button(item(id)); }
    void command(USHORT id) {
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }
    std::string text(USHORT id) const {
        char buffer[300] = "";
        WinQueryWindowText(item(id), sizeof buffer, buffer);
        return buffer;
    }
    Lines lines(USHORT id) const { return list_box_lines(item(id)); }
    bool enabled(USHORT id) const { return WinIsWindowEnabled(item(id)) == TRUE; }
    bool dismissed() const {
        const auto* frame = winmodel::state_of<winmodel::FrameState>(dialog);
        return frame != nullptr && frame->dismissed;
    }
    Lines captions() const {
        Lines result;
        for (const auto& record : responder.records()) {
            result.push_back(record.caption);
        }
        return result;
    }

    // Processes what the scan threads post until the running scan has ended, without moving the
    // virtual clock (no timer fires meanwhile).
    void wait_for_scan_end() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (scan_in_progress() && std::chrono::steady_clock::now() < deadline) {
            winmodel::process_pending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(scan_in_progress()) << "the scan did not end";
    }

    void write_file(const std::string& relative, const std::string& content) {
        const std::filesystem::path path = env.tree().file(relative);
        std::filesystem::create_directories(path.parent_path());
        write_text(path.string(), content);
    }

    TestEnvironment env;
    std::filesystem::path old_directory;
    winmodel::HeadlessView view;
    winmodel::MessageBoxResponder responder;
    HMQ queue = 0;
    HWND dialog = 0;
};

}  // namespace shell_test
