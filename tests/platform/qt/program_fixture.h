// SPDX-License-Identifier: MIT
// The fixture of the suites that run the program itself (run_program) in the Qt window: the
// test's own drive map, profile, lock directory and current directory, and scripts of steps that
// act on the real widgets of the program's dialogs while it runs. A dialog is found by its place
// among the model's modal dialogs (the main window first, then what it opened).
#pragma once

#include <QCheckBox>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <utility>

#include "app/program.h"
#include "app/settings.h"
#include "app/shell_ids.h"
#include "app/shell_state.h"
#include "app/signal_watch.h"
#include "platform/profile/prf.h"
#include "qt_fixture.h"
#include "tests/platform/kernel/scoped_env.h"

namespace qt_test {

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // As the program entry does: the signal watch of the program needs the signals blocked.
        block_exit_signals();
        std::filesystem::create_directories(env.tree().file("work"));
        std::filesystem::create_directories(env.tree().file("c"));
        env.map_drives("C=" + env.tree().file("c"));
        old_directory = std::filesystem::current_path();
        std::filesystem::current_path(env.tree().file("work"));
        settings = Settings{};
        settings_changed = 0;
        help_instance = 0;
        view = std::make_unique<qtview::QtView>();
        winmodel::configure({view.get(), false});
    }

    void TearDown() override {
        winmodel::configure({});
        view.reset();
        std::filesystem::current_path(old_directory);
    }

    void store(const char* key, const std::string& value) {
        ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", key, value.c_str()), TRUE);
    }
    std::string stored(const char* key) {
        char value[300];
        PrfQueryProfileString(HINI_USERPROFILE, "FILEWARD", key, "(missing)", value, sizeof value);
        return value;
    }
    void write_file(const std::string& relative, const std::string& content) {
        const std::filesystem::path path = env.tree().file(relative);
        std::filesystem::create_directories(path.parent_path());
        write_text(path.string(), content);
    }
    // Drive C scanned for *.EXE only, so a scan's lines come in a fixed order.
    void prepare_scan_of_drive_c() {
        store("NumOfExt", "1");
        store("EXT0", "EXE");
        store("Drives", "C");
        write_file("c/A.EXE", "a");
        write_file("c/sub/B.EXE", "b");
    }

    // Runs the program in the Qt window while the script runs; returns its exit code.
    int run_program_with(std::vector<Step> steps, int limit_ms = 60000) {
        return with_script(*view, std::move(steps), limit_ms, [] { return run_program(false); });
    }

    // The modal dialog at depth (0: the main window), or 0 while there is none.
    static HWND dialog_at(size_t depth) {
        const std::vector<HWND>& dialogs = winmodel::model()->modal_dialogs;
        return depth < dialogs.size() ? dialogs[depth] : 0;
    }
    static HWND main_window() { return dialog_at(0); }

    qtview::FrameWidget* frame(HWND dialog) const {
        return dialog != 0 ? view->frame_widget(dialog) : nullptr;
    }
    template <class Widget>
    Widget* widget(HWND dialog, USHORT id) const {
        return qobject_cast<Widget*>(view->widget_of(WinWindowFromID(dialog, id)));
    }
    QStringList rows(HWND dialog, USHORT list_id) const {
        QStringList result;
        const QAbstractItemModel* model = widget<QListView>(dialog, list_id)->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            result << model->index(row, 0).data().toString();
        }
        return result;
    }

    // A step that waits until the dialog at depth is shown, with no other dialog above it.
    Step shown(size_t depth) {
        return [this, depth] {
            const HWND dialog = dialog_at(depth);
            return dialog != 0 && dialog_at(depth + 1) == 0 && frame(dialog) != nullptr &&
                   frame(dialog)->isVisible();
        };
    }

    // A step that clicks the push button of the dialog at depth once it is enabled.
    Step click(size_t depth, USHORT id) {
        return [this, depth, id] {
            QPushButton* button = widget<QPushButton>(dialog_at(depth), id);
            if (button == nullptr || !button->isEnabled()) {
                return false;
            }
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        };
    }

    // A step that waits until the main window says its scan has ended: the end line is in the
    // status list and Start can be pressed again.
    Step scan_ended() {
        return [this] {
            const HWND dialog = main_window();
            const QStringList status = rows(dialog, status_list_id);
            return !status.isEmpty() && status.back().startsWith(QStringLiteral("Scan ended")) &&
                   widget<QPushButton>(dialog, start_button_id)->isEnabled();
        };
    }

    // A step that waits for the message box with the caption, notes its caption and answers it.
    Step answer_box(const char* caption, std::function<void(QMessageBox*)> answer) {
        return [this, caption, answer = std::move(answer)] {
            QMessageBox* box = view->newest_message_box();
            if (box == nullptr || !box->isVisible()) {
                return false;
            }
            boxes.push_back(box->windowTitle().toStdString());
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8(caption));
            answer(box);
            return true;
        };
    }
    static std::function<void(QMessageBox*)> by_click(QMessageBox::StandardButton button) {
        return
            [button](QMessageBox* box) { QTest::mouseClick(box->button(button), Qt::LeftButton); };
    }
    static std::function<void(QMessageBox*)> by_key(Qt::Key key) {
        return [key](QMessageBox* box) { QTest::keyClick(box, key); };
    }

    TestEnvironment env;
    std::filesystem::path old_directory;
    std::unique_ptr<qtview::QtView> view;
    Lines boxes;  // the captions of the boxes answer_box answered, in order
};

}  // namespace qt_test
