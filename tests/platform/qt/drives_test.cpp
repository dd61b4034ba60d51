// The Drives dialog of the main window's system menu: drives.ini is rewritten with the new
// [Drives] entries and nothing else of it lost, atomically, in a configuration directory made
// 0700; the drive map reads it back and the drive list shows the new letters; a write that fails
// changes nothing; the item is disabled while a scan runs.
#include <sys/stat.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QMenu>
#include <fstream>

#include "app/scan_progress.h"
#include "platform/qt/drives_dialog.h"
#include "platform/qt/drives_file.h"
#include "platform/qt/drives_menu_item.h"
#include "program_fixture.h"

namespace qt_test {
namespace {

using qtview::DriveEntry;

// A file that cannot be opened reads as an empty string, the same as an empty file. Binary mode
// keeps every byte, so the comparisons below are exact to the last newline.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only the permission bits and the setuid, setgid and sticky bits are kept: 07777 masks off the
// file type that st_mode also holds. stat follows a link, so the mode is that of its target. If
// stat fails, the test fails and the zeroed struct gives 0.
mode_t mode_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Each row gives the text of an existing drives.ini and the exact text wanted after the same two
// entries are merged in. Together the rows fix the rules: section names match in any case, the new
// entries go directly below the first Drives header, a key C in another section is left alone, and
// a last line without a newline gets one.
TEST(DrivesFileTest, OnlyTheDrivesSectionsEntriesAreReplaced) {
    // E comes before C on purpose: every wanted text lists C first, so the writer has to sort by
    // letter.
    const std::vector<DriveEntry> entries{{'E', "/srv/e"}, {'C', "/srv/c"}};
    struct Case {
        const char* name;
        const char* existing;
        const char* want;
    };
    const Case cases[] = {
        {"new file", "", "[Drives]\nC=/srv/c\nE=/srv/e\n"},
        {"entries replaced, comments and other sections kept",
         "; my drives\n[Other]\nC=/keep\n\n[drives]\n# old map\nC=/old\nD=/old/d\n\n[Last]\nx=1",
         "; my drives\n[Other]\nC=/keep\n\n[drives]\nC=/srv/c\nE=/srv/e\n# old map\n\n[Last]\n"
         "x=1\n"},
        {"a second Drives section loses its entries too",
         "[Drives]\nC=/a\n[Other]\nk=v\n[DRIVES]\nD=/d\n",
         "[Drives]\nC=/srv/c\nE=/srv/e\n[Other]\nk=v\n[DRIVES]\n"},
        {"no Drives section: one appended", "[Other]\nk=v\n",
         "[Other]\nk=v\n\n[Drives]\nC=/srv/c\nE=/srv/e\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qtview::drives_ini_with(c.existing, entries), c.want) << c.name;
        // What the drive map reads from the new text is exactly the entries.
        const DriveMap map = drive_map_from_ini(qtview::drives_ini_with(c.existing, entries));
        // roots is indexed by letter from A = 0, so C is 2, D is 3 and E is 4. Slot 3 must be
        // empty because two of the rows start with a D entry, and one of these stands in a second
        // Drives section where a leftover line would still be read.
        EXPECT_EQ(map.roots[2], "/srv/c") << c.name;
        EXPECT_EQ(map.roots[3], "") << c.name;
        EXPECT_EQ(map.roots[4], "/srv/e") << c.name;
    }
}

TEST(DrivesFileTest, EntriesThatAreNoDriveMapAreRefused) {
    struct Case {
        std::vector<DriveEntry> entries;
        bool usable;
    };
    // Refused are an empty list, a letter given twice, B:, and a directory that is relative or
    // empty. The one with a newline would otherwise put a line "D=/b" of its own into the file and
    // so map a second drive. The last row shows that C: and Z:, the root directory and blanks in a
    // path are all accepted.
    const Case cases[] = {
        {{}, false},
        {{{'C', "/a"}, {'C', "/b"}}, false},
        {{{'B', "/a"}}, false},
        {{{'C', "relative/dir"}}, false},
        {{{'C', ""}}, false},
        {{{'C', "/a\nD=/b"}}, false},
        {{{'C', "/"}, {'Z', "/dir with blanks"}}, true},
    };
    for (const Case& c : cases) {
        // An empty problem text means that the entries can be used. The message must not call
        // front() on the row without entries, which is undefined for an empty vector, so that row
        // prints "(none)".
        EXPECT_EQ(qtview::drive_entries_problem(c.entries).empty(), c.usable)
            << (c.entries.empty() ? std::string("(none)") : c.entries.front().directory);
    }
}

TEST(DrivesFileTest, WrittenMapIsReadBackInAPrivateDirectory) {
    TestEnvironment env;
    // The directory has to be gone first: only then does the mode checked below come from
    // write_drives_ini creating it, and not from the test environment.
    std::filesystem::remove_all(env.config_directory());
    const std::string e = env.tree().file("e");
    // The function returns the text of a problem, so the empty string is success.
    EXPECT_EQ(qtview::write_drives_ini({{'C', "/"}, {'E', e}}), "");
    drive_map_reload();
    EXPECT_EQ(current_drive_map()->problem, "");
    EXPECT_EQ(current_drive_map()->roots[2], "/");
    EXPECT_EQ(current_drive_map()->roots[4], e);
    EXPECT_EQ(mode_of(env.config_directory()), 0700u);
    EXPECT_EQ(mode_of(env.config_directory() + "/drives.ini"), 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.config_directory()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(DrivesFileTest, FailedWriteChangesNothing) {
    TestEnvironment env;
    const std::string path = env.config_directory() + "/drives.ini";
    // drives.ini that is a directory: never replaced.
    std::filesystem::create_directories(path + "/inside");
    // The failure has to name the file, as the user sees this text in a message box.
    EXPECT_NE(qtview::write_drives_ini({{'C', "/"}}).find(path), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    // The directory gives up the name so that map_drives can put a regular drives.ini there for
    // the second half.
    std::filesystem::remove_all(path);

    // A configuration directory that cannot be written (root writes anyway).
    env.map_drives("C=/old");
    if (geteuid() != 0) {
        // Read and execute without write lets the files be opened and listed, but none can be
        // created, renamed or deleted in the directory.
        std::filesystem::permissions(
            env.config_directory(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_NE(qtview::write_drives_ini({{'C', "/new"}}), "");
        // Write permission has to come back, or the files in the directory could not be deleted
        // later.
        std::filesystem::permissions(env.config_directory(), std::filesystem::perms::owner_all);
    }
    // This holds for root as well: the refused write is skipped then, and the file is still as
    // map_drives wrote it.
    EXPECT_EQ(read_text(path), "[Drives]\nC=/old\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.config_directory()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(DrivesFileTest, PlantedDrivesFileIsNeverWrittenThrough) {
    TestEnvironment env;
    const std::string path = env.config_directory() + "/drives.ini";
    const std::string victim = env.tree().file("victim");
    // The first round makes drives.ini a symbolic link to the other file, the second a hard link
    // to it. A hard link looks like a regular file and can only be told by its link count, so the
    // two need separate checks and give separate messages.
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "a second name" : "a link");
        write_text(victim, "[Drives]\nC=/victim\n");
        if (hard) {
            std::filesystem::create_hard_link(victim, path);
        } else {
            std::filesystem::create_symlink(victim, path);
        }
        const std::string problem = qtview::write_drives_ini({{'C', "/"}});
        EXPECT_NE(problem.find(path + (hard ? " has other names" : " is a link")),
                  std::string::npos)
            << problem;
        EXPECT_EQ(read_text(victim), "[Drives]\nC=/victim\n");
        // In the first round the link itself must still be there, not replaced by a regular file.
        EXPECT_EQ(std::filesystem::is_symlink(path), !hard);
        // This removes only the name drives.ini, not the file it leads to, and frees the name for
        // the next round.
        std::filesystem::remove(path);
    }
}

// The progress of a scan that runs, as the program's progress query gives it.
winmodel::ScanProgress scanning(HWND) {
    winmodel::ScanProgress progress;
    progress.running = true;
    return progress;
}

// Runs the program and works its Drives dialog through steps. A step that returns false is tried
// again later, so a step can wait for a window simply by returning false until it is there. The
// helpers look their widgets up on every call and keep no pointers, as windows come and go between
// steps.
class DrivesMenuTest : public ProgramTest {
  protected:
    QAction* drives_action() const {
        qtview::FrameWidget* window = frame(main_window());
        if (window == nullptr) {
            return nullptr;
        }
        // The item is found by its exact text, mnemonic and dots included; a renamed item gives
        // null here.
        for (QAction* action : window->system_menu()->actions()) {
            if (action->text() == QStringLiteral("&Drives...")) {
                return action;
            }
        }
        return nullptr;
    }
    // The Drives dialog over the main window while it is shown, else null.
    qtview::DrivesDialog* drives_dialog() const {
        qtview::FrameWidget* window = frame(main_window());
        auto* dialog = window != nullptr ? window->findChild<qtview::DrivesDialog*>() : nullptr;
        // findChild also finds a dialog that is hidden but not yet destroyed, so visibility
        // decides. Null therefore means "not on the screen", which is what the steps that wait for
        // closing rely on.
        return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
    }
    // Steps that open the dialog from the system menu and wait for it.
    Step open_drives() {
        return [this] {
            // A disabled item has to be waited for: trigger() does nothing on it, and the step
            // would count as done with no dialog opened. This step only triggers, so
            // drives_shown() has to follow it.
            QAction* action = drives_action();
            if (action == nullptr || !action->isEnabled()) {
                return false;
            }
            action->trigger();
            return true;
        };
    }
    Step drives_shown() {
        return [this] { return drives_dialog() != nullptr; };
    }
    // Must come after drives_shown(), since the dialog is used without a null check. It is done
    // once the button is clicked, whether or not the save succeeds; the step after it looks at the
    // outcome.
    Step press_ok() {
        return [this] {
            auto* buttons = drives_dialog()->findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            return true;
        };
    }
};

TEST_F(DrivesMenuTest, ItemFollowsAboutAndIsDisabledWhileAScanRuns) {
    QStringList items;
    // Each flag starts as the opposite of what is expected, so the test fails if the step that
    // sets it never runs.
    bool enabled_idle = false;
    bool enabled_scanning = true;
    bool opened_while_scanning = true;
    const int code = run_program_with(
        {shown(0),
         [&] {
             for (QAction* action : frame(main_window())->system_menu()->actions()) {
                 items << action->text();
             }
             enabled_idle = drives_action()->isEnabled();
             // From here the program is told that a scan runs. The menu is not really opened, so
             // its aboutToShow signal is emitted by hand before the item's state is read.
             winmodel::set_progress_query(scanning);
             QMenu* menu = frame(main_window())->system_menu();
             emit menu->aboutToShow();
             enabled_scanning = drives_action()->isEnabled();
             // Triggering the disabled item must have no effect, so no dialog may be found right
             // after it.
             drives_action()->trigger();
             opened_while_scanning = drives_dialog() != nullptr;
             // Ends the pretended scan. The signal is emitted once more so that the item is
             // enabled again, and the step is done only when it is.
             install_scan_progress();
             emit menu->aboutToShow();
             return drives_action()->isEnabled();
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items.mid(items.size() - 2), (QStringList{"A&bout...", "&Drives..."}));
    EXPECT_TRUE(enabled_idle);
    EXPECT_FALSE(enabled_scanning);
    EXPECT_FALSE(opened_while_scanning);
    // The window view's command has a number of its own in the program's commands.
    EXPECT_EQ(qtview::drives_changed_command, drives_changed_command);
}

TEST_F(DrivesMenuTest, SavedMapIsWrittenReadBackAndListed) {
    const std::string d = env.tree().file("d");
    const std::string e = env.tree().file("e dir");
    std::filesystem::create_directories(d);
    std::filesystem::create_directories(e);
    // The comment and the foreign section are there to be found again, unchanged, after the save.
    // The map has to be reloaded because the file is written here directly.
    write_text(env.config_directory() + "/drives.ini",
               "; kept\n[Drives]\nC=" + env.tree().file("c") + "\n[Other]\nk=v\n");
    drive_map_reload();
    QStringList before;
    QStringList after;
    std::string selected;
    USHORT changed = 1;
    const int code = run_program_with({shown(0), open_drives(), drives_shown(),
                                       [&] {
                                           before = rows(main_window(), drive_list_id);
                                           // E is added before D, yet both the list and the file
                                           // must show D first.
                                           drives_dialog()->add_row('E', QString::fromStdString(e));
                                           drives_dialog()->add_row('D', QString::fromStdString(d));
                                           return true;
                                       },
                                       press_ok(),
                                       [&] {
                                           // The values are read anew on each try, so those of the
                                           // last try count: three rows listed and the dialog
                                           // gone.
                                           after = rows(main_window(), drive_list_id);
                                           selected = selected_drive_letters(main_window());
                                           changed = settings_changed;
                                           return after.size() == 3 && drives_dialog() == nullptr;
                                       },
                                       click(0, exit_button_id),
                                       answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(before, (QStringList{"[-C-]"}));
    EXPECT_EQ(after, (QStringList{"[-C-]", "[-D-]", "[-E-]"}));
    EXPECT_EQ(read_text(env.config_directory() + "/drives.ini"),
              "; kept\n[Drives]\nC=" + env.tree().file("c") + "\nD=" + d + "\nE=" + e +
                  "\n[Other]\nk=v\n");
    EXPECT_EQ(current_drive_map()->roots[3], d);
    EXPECT_EQ(current_drive_map()->roots[4], e);
    // C: was selected and still is: the selection is kept, and nothing is left to save.
    EXPECT_EQ(selected, "C");
    // This is also why the steps expect no "Save Changes" box on exit, unlike the next test.
    EXPECT_EQ(changed, 0);
}

TEST_F(DrivesMenuTest, SelectedDriveMappedNoMoreGivesWayToTheFirst) {
    const std::string d = env.tree().file("d");
    std::filesystem::create_directories(d);
    env.map_drives("C=" + env.tree().file("c") + "\nD=" + d);
    // Stored before the program starts, so that it comes up with D: selected.
    store("Drives", "D");
    QStringList after;
    std::string selected;
    USHORT changed = 0;
    // Losing D: moves the selection to C:, which counts as an unsaved change. Exit therefore asks
    // "Save Changes" first, answered with No, and only then for the exit itself.
    const int code = run_program_with({shown(0), open_drives(), drives_shown(),
                                       [&] {
                                           drives_dialog()->table()->removeRow(1);  // D:
                                           return true;
                                       },
                                       press_ok(),
                                       [&] {
                                           after = rows(main_window(), drive_list_id);
                                           selected = selected_drive_letters(main_window());
                                           changed = settings_changed;
                                           return after.size() == 1;
                                       },
                                       click(0, exit_button_id),
                                       answer_box("Save Changes", by_click(QMessageBox::No)),
                                       answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(after, (QStringList{"[-C-]"}));
    EXPECT_EQ(selected, "C");
    EXPECT_EQ(changed, 1) << "the selection to save is another now";
}

// A scan that began while the dialog was open: the map it reads is left alone.
TEST_F(DrivesMenuTest, SaveIsRefusedWhileAScanRuns) {
    const std::string path = env.config_directory() + "/drives.ini";
    const std::string before_text = read_text(path);
    winmodel::set_progress_query(scanning);
    // No program runs in this test, so there is no main window to pass and 0 stands in its place.
    // A text that is not empty is the refusal.
    EXPECT_NE(qtview::save_drives(0, {{'C', "/"}}), "");
    // The query was not set through the fixture, so the test takes it back itself.
    winmodel::set_progress_query(nullptr);
    EXPECT_EQ(read_text(path), before_text);
}

TEST_F(DrivesMenuTest, FailedWriteShowsWhyAndChangesNothing) {
    const std::string path = env.config_directory() + "/drives.ini";
    const std::string before_text = read_text(path);
    QString problem;
    QStringList after;
    bool still_open = false;
    const int code = run_program_with(
        {shown(0), open_drives(), drives_shown(),
         [&] {
             // drives.ini turned into a directory while the dialog is open: it cannot be read,
             // so it is not replaced.
             std::filesystem::rename(path, path + ".moved");
             std::filesystem::create_directory(path);
             // The root directory exists, so the entry itself is good and only the write can fail.
             drives_dialog()->add_row('E', QStringLiteral("/"));
             return true;
         },
         press_ok(),
         [&] {
             // The message box belongs to the dialog, so the dialog must stay open behind it.
             // Until the box is visible the step returns false and is tried again.
             auto* box = drives_dialog()->findChild<QMessageBox*>();
             if (box == nullptr || !box->isVisible()) {
                 return false;
             }
             // The text is read before the click that closes the box.
             problem = box->text();
             QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
             still_open = drives_dialog() != nullptr;
             after = rows(main_window(), drive_list_id);
             drives_dialog()->reject();
             // The order matters: a file cannot be renamed onto a directory, so the directory goes
             // first. remove() deletes only an empty one, so it would throw if the failed save had
             // left a file inside.
             std::filesystem::remove(path);
             std::filesystem::rename(path + ".moved", path);
             return true;
         },
         click(0, exit_button_id), answer_box("Exiting Fileward", by_click(QMessageBox::Yes))});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(problem.contains(QString::fromStdString(path))) << problem.toStdString();
    EXPECT_TRUE(still_open);
    EXPECT_EQ(after, (QStringList{"[-C-]"}));
    EXPECT_EQ(read_text(path), before_text);
    // Slot 4 is E:, the row added in the dialog: the failed save must not reach the map in memory
    // either.
    EXPECT_EQ(current_drive_map()->roots[4], "");
}

}  // namespace
}  // namespace qt_test
