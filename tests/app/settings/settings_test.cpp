// SPDX-License-Identifier: MIT
// The options through the profile file and the main dialog's drive list and extension combo box:
// defaults, values beginning with X, the drive-letter walk, the size of the extension table, the
// save with its End flag, and a save that fails.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile/prf.h"
#include "platform/window/headless_view.h"
#include "platform/window/model.h"
#include "platform/window/win.h"
#include "tests/platform/kernel/scoped_env.h"
#include "tests/platform/profile/stored_keys.h"
#include "tests/support/case_name.h"

namespace {

// Drives load_settings and save_settings through a real dialog on a headless view. A load test
// stores profile keys, fills the drive list if it needs one, loads, and then reads the global
// settings, interval_minutes and the rows selected in the list. A save test fills the controls and
// settings, saves, and reads the keys back or loads them again. The list must be filled before a
// load, because the stored letters are matched against its rows. This dialog procedure hands each
// message to the default one, so only the calls under test change the settings.
MRESULT PLAINDLGPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

// The main dialog (template 1) on the headless view, with the test's own profile.
class SettingsTest : public testing::Test {
  protected:
    void SetUp() override {
        // The view is installed before the window calls that follow, so that the dialog is loaded
        // on it.
        winmodel::configure({&view, true});
        hab = WinInitialize(0);
        ASSERT_NE(hab, 0u);
        hmq = WinCreateMsgQueue(hab, 0);
        dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, PLAINDLGPROC, 0, 1, nullptr);
        ASSERT_NE(dialog, 0u);
        // settings and interval_minutes are globals that outlive a test, so both are reset here to
        // keep one test's values out of the next.
        settings = Settings{};
        interval_minutes = 0;
    }
    void TearDown() override {
        // Teardown runs in the reverse order of the setup. The configuration is cleared last,
        // while the view member it points to still exists.
        WinDestroyWindow(dialog);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        winmodel::configure({});
    }

    // LIT_END appends each text, so the rows keep the order of the vector.
    void fill(USHORT id, const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            WinSendDlgItemMsg(dialog, id, LM_INSERTITEM, MPFROMSSHORT(LIT_END),
                              MPFROMP(text.c_str()));
        }
    }
    // A row reads like [-C-], which puts the letter at index 2, where the two helpers below pick
    // it up.
    void fill_drives(const std::string& letters) {
        for (char letter : letters) {
            fill(drive_list_id, {std::string("[-") + letter + "-]"});
        }
    }
    // Sets the state of each row, not just the wanted ones: a row whose letter is not given is
    // deselected, so an empty string clears the whole selection.
    void select_drives(const std::string& letters) {
        SHORT count = SHORTFROMMR(
            WinSendDlgItemMsg(dialog, drive_list_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        for (SHORT i = 0; i < count; ++i) {
            // A row such as [-C-] needs six bytes with its terminator; the 8 sent with the query
            // is the size of this buffer.
            char text[8];
            WinSendDlgItemMsg(dialog, drive_list_id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, 8),
                              MPFROMP(text));
            bool wanted = letters.find(text[2]) != std::string::npos;
            WinSendDlgItemMsg(dialog, drive_list_id, LM_SELECTITEM, MPFROMSSHORT(i),
                              MPFROMSHORT(wanted));
        }
    }
    // The letters of the selected drives, in list order.
    std::string selected_drives() {
        std::string letters;
        // Each query asks for the next selected row after the one given, starting from LIT_FIRST,
        // until LIT_NONE says there are no more.
        for (SHORT i = SHORTFROMMR(WinSendDlgItemMsg(dialog, drive_list_id, LM_QUERYSELECTION,
                                                     MPFROMSSHORT(LIT_FIRST), MPVOID));
             i != LIT_NONE;
             i = SHORTFROMMR(WinSendDlgItemMsg(dialog, drive_list_id, LM_QUERYSELECTION,
                                               MPFROMSSHORT(i), MPVOID))) {
            char text[8];
            WinSendDlgItemMsg(dialog, drive_list_id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, 8),
                              MPFROMP(text));
            letters += text[2];
        }
        return letters;
    }
    // Copies only the first extension_count entries, as strings, so that a test can compare the
    // list by value and slots past the count play no part.
    std::vector<std::string> extensions() const {
        return {settings.extensions, settings.extensions + settings.extension_count};
    }

    // Being a member, this is built before SetUp runs and, as the first one declared, destroyed
    // last. The profile directory is therefore the test's own for as long as the dialog exists.
    TestEnvironment env;
    winmodel::HeadlessView view;
    HAB hab = 0;
    HMQ hmq = 0;
    HWND dialog = 0;
};

TEST_F(SettingsTest, EmptyProfileGivesTheDefaultsAndEveryDrive) {
    fill_drives("CDE");
    load_settings(dialog);
    EXPECT_STREQ(settings.minutes, "30");
    EXPECT_STREQ(settings.hours, "1");
    EXPECT_EQ(settings.hours_number, 1);
    // 30 minutes plus 1 hour of 60 make 90.
    EXPECT_EQ(interval_minutes, 90u);
    for (USHORT flag : {settings.timer, settings.replace, settings.report, settings.append,
                        settings.start, settings.end, settings.hidden}) {
        EXPECT_EQ(flag, 0);
    }
    EXPECT_STREQ(settings.report_file, "FILEWARD.RPT");
    EXPECT_EQ(extensions(), (std::vector<std::string>{"EXE", "DLL", "SYS"}));
    EXPECT_EQ(selected_drives(), "CDE");
}

// A value only counts as missing when it is the "X" asked for as the default: a stored XYZ stays
// XYZ (its files are checked) and XREPORT.TXT stays the report file.
TEST_F(SettingsTest, ValuesBeginningWithXAreKeptOnlyXItselfIsMissing) {
    store("File", "XREPORT.TXT");
    store("NumOfExt", "2");
    store("EXT0", "XYZ");
    store("EXT1", "X");
    // X under MinInterval reads as missing and gives the default 30, while the same X under EXT1
    // is kept as an extension.
    store("MinInterval", "X");
    load_settings(dialog);
    EXPECT_STREQ(settings.report_file, "XREPORT.TXT");
    EXPECT_EQ(extensions(), (std::vector<std::string>{"XYZ", "X"}));
    EXPECT_STREQ(settings.minutes, "30");
}

// One drive walk: the letters in the list, the stored Drives value, and the letters expected to be
// selected after the load.
struct DriveCase {
    const char* list;
    const char* stored;
    const char* selected;
};

class DriveWalk : public SettingsTest, public testing::WithParamInterface<DriveCase> {};

// The results are those of a single pass down the list, with the stored letters taken in turn.
// With rows C, D, E and EC stored, the search for E passes C, and nothing after E matches C, so
// only E is selected. With rows C, E and CDE stored, the search for D runs off the end, so E is
// not reached and only C is selected.
TEST_P(DriveWalk, SelectsStoredLettersInListOrderOnly) {
    fill_drives(GetParam().list);
    store("Drives", GetParam().stored);
    load_settings(dialog);
    EXPECT_EQ(selected_drives(), GetParam().selected)
        << GetParam().list << " with " << GetParam().stored;
}

// Three values stand apart from the plain lists of letters: 1 selects every drive, while an empty
// value and letters without a row select none.
INSTANTIATE_TEST_SUITE_P(Cases, DriveWalk,
                         testing::Values(DriveCase{"CDE", "CE", "CE"}, DriveCase{"CDE", "EC", "E"},
                                         DriveCase{"CE", "CDE", "C"}, DriveCase{"CDE", "1", "CDE"},
                                         DriveCase{"CDE", "", ""}, DriveCase{"CD", "ZZ", ""}));

TEST_F(SettingsTest, StoredCountAboveTheTableLoadsTheFirstThirty) {
    store("NumOfExt", "45");
    for (int i = 0; i < 45; ++i) {
        store(("EXT" + std::to_string(i)).c_str(), ("E" + std::to_string(i)).c_str());
    }
    load_settings(dialog);
    // This must hold before index 29, the last slot of a table of thirty, is read below.
    ASSERT_EQ(settings.extension_count, max_extensions);
    EXPECT_STREQ(settings.extensions[29], "E29");
}

// Neither text gives a usable count, so no EXT key is loaded; the default extensions do not step
// in as they do when NumOfExt is missing.
TEST_F(SettingsTest, CountThatIsNegativeOrNoNumberLoadsNoExtension) {
    for (const char* count : {"-4", "ab"}) {
        store("NumOfExt", count);
        load_settings(dialog);
        EXPECT_EQ(settings.extension_count, 0) << count;
    }
}

// A value the program cannot use is named on standard error and its default serves in its place
// (the report file FILEWARD.RPT, every drive); an extension that cannot be scanned is left out.
struct UnusableCase {
    const char* name;
    // Keys are written in this order, and the first one tells the test whether the case is about
    // Drives.
    std::vector<std::pair<const char*, std::string>> stored;
    std::vector<std::string> extensions;
    const char* said;  // a part of the one line on standard error
};

class UnusableValue : public SettingsTest, public testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableValue, IsNamedAndItsDefaultServes) {
    const UnusableCase& c = GetParam();
    fill_drives("CDE");
    // A good drive value goes in first. Cases about other keys must still select D, which shows
    // that one bad value does not disturb the rest; cases about Drives overwrite it and expect
    // every drive.
    store("Drives", "D");
    for (const auto& [key, value] : c.stored) {
        store(key, value.c_str());
    }
    // Capturing starts after the keys are stored, so the text holds only what the load itself
    // writes.
    testing::internal::CaptureStderr();
    load_settings(dialog);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(extensions(), c.extensions);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    // Exactly one line feed means one message per load, even when a case leaves two keys missing.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    const bool drives_unusable = c.stored.front().first == std::string("Drives");
    EXPECT_EQ(selected_drives(), drives_unusable ? "CDE" : "D");
    EXPECT_STREQ(settings.report_file, "FILEWARD.RPT");
}

// The extensions expected when NumOfExt is not stored, as in the cases that spoil only File or
// Drives.
const std::vector<std::string> usual{"EXE", "DLL", "SYS"};
const std::vector<std::string> none;

// An unusable extension leaves no gap: with a backslash in EXT0 and COM in EXT1, the loaded list
// is just COM. The binary drive value is split into two literals because C is a hex digit and
// would otherwise be read as part of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableValue,
    testing::Values(
        UnusableCase{"EmptyFile",
                     {{"File", ""}},
                     usual,
                     "fileward: the profile's File is empty: the report file FILEWARD.RPT"},
        UnusableCase{"LongFile", {{"File", std::string(5000, 'a')}}, usual, "longer than 254"},
        UnusableCase{"BinaryFile", {{"File", "\x01\x1b[31m\xff"}}, usual, "a control character"},
        UnusableCase{"Backslash",
                     {{"NumOfExt", "2"}, {"EXT0", "\\"}, {"EXT1", "COM"}},
                     {"COM"},
                     "EXT0 is not an extension"},
        UnusableCase{"LongExtension",
                     {{"NumOfExt", "1"}, {"EXT0", std::string(5000, 'E')}},
                     none,
                     "EXT0 is not an extension"},
        UnusableCase{
            "EmptyExtension", {{"NumOfExt", "1"}, {"EXT0", ""}}, none, "EXT0 is not an extension"},
        UnusableCase{
            "MissingKeys", {{"NumOfExt", "3"}, {"EXT1", "COM"}}, {"COM"}, "EXT0, EXT2 are missing"},
        UnusableCase{"BinaryDrives",
                     {{"Drives",
                       "\x01\xff"
                       "C"}},
                     usual,
                     "Drives is not a list of"},
        UnusableCase{
            "LongDrives", {{"Drives", std::string(5000, 'C')}}, usual, "every drive is selected"},
        UnusableCase{"CountNoNumber",
                     {{"NumOfExt", "\xfe"}},
                     none,
                     "NumOfExt is not a count of extensions: no extension is read"}),
    CaseName());

// A count above the table reads its first thirty keys; the missing ones are named in one line.
TEST_F(SettingsTest, CountOfNinetyNineWithKeysMissingReadsWhatIsThere) {
    // 99 is cut to the thirty keys EXT0 to EXT29. Only EXT0 is stored, so EXT1 to EXT29 are the
    // ones reported missing.
    store("NumOfExt", "99");
    store("EXT0", "EXE");
    testing::internal::CaptureStderr();
    load_settings(dialog);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(extensions(), (std::vector<std::string>{"EXE"}));
    EXPECT_NE(said.find("NumOfExt is more than 30"), std::string::npos) << said;
    EXPECT_NE(said.find("EXT1, EXT2, "), std::string::npos) << said;
    EXPECT_NE(said.find(", EXT29 are missing"), std::string::npos) << said;
    // No mention of EXT30 shows that the reading stops at the size of the table and not at the
    // stored count.
    EXPECT_EQ(said.find("EXT30"), std::string::npos) << said;
}

struct NumberCase {
    const char* minutes;
    const char* hours;
    const char* minutes_text;  // what the settings keep: at most 2 characters
    ULONG interval;
};

class Interval : public SettingsTest, public testing::WithParamInterface<NumberCase> {};

// The number comes from the text after it has been cut, so the text kept in settings and the
// interval agree.
TEST_P(Interval, ReadsLeadingNumbersOfAtMostTwoCharacters) {
    store("MinInterval", GetParam().minutes);
    store("HrsInterval", GetParam().hours);
    load_settings(dialog);
    EXPECT_STREQ(settings.minutes, GetParam().minutes_text);
    EXPECT_EQ(interval_minutes, GetParam().interval);
}

// The interval is minutes plus 60 times hours. 5x with 2 hours gives 5 + 120 = 125, a leading
// space is skipped so 7 with 1 hour gives 67, 120 is cut to 12, and ab counts as 0 and leaves the
// 60 of its hour.
INSTANTIATE_TEST_SUITE_P(Cases, Interval,
                         testing::Values(NumberCase{"45", "0", "45", 45},
                                         NumberCase{"5x", "2", "5x", 125},
                                         NumberCase{" 7", "1", " 7", 67},
                                         NumberCase{"120", "0", "12", 12},
                                         NumberCase{"ab", "1", "ab", 60}));

// Only the first character decides: 10 turns a flag on, while a 1 after a space does not, unlike
// the interval numbers, where a leading space is skipped.
TEST_F(SettingsTest, OnlyAFirstOneTurnsAFlagOn) {
    store("Timer", "1");
    store("Replace", "10");
    store("Report", "0");
    store("Append", "yes");
    store("Start", " 1");
    store("End", "X");
    store("Hidden", "1");
    load_settings(dialog);
    EXPECT_EQ(settings.timer, 1);
    EXPECT_EQ(settings.replace, 1);
    EXPECT_EQ(settings.hidden, 1);
    EXPECT_EQ(settings.report + settings.append + settings.start + settings.end, 0);
}

TEST_F(SettingsTest, SaveWritesEveryEntryAndTurnsEndOffInMemoryOnly) {
    fill_drives("CDE");
    fill(extension_combo_id, {"EXE", "COM"});
    // These two keys play the part of an earlier, longer list, so that the save has to lower the
    // count from 3 to 2.
    store("NumOfExt", "3");
    store("EXT2", "SYS");
    select_drives("CE");
    settings.timer = 1;
    settings.end = 1;
    std::snprintf(settings.report_file, sizeof settings.report_file, "%s", "MY.RPT");
    // Minutes and hours are passed as text, the extensions come from the combo box and the drives
    // from the list selection; the flags and the report file come from settings.
    ASSERT_EQ(save_settings("15", "2", dialog), SAVE_SETTINGS_DONE);
    // The profile keeps End as 1, as the entries below show, while the copy in memory drops to 0.
    EXPECT_EQ(settings.end, 0);
    // EXT2, past the count, is left in place and never read again.
    const struct {
        const char* key;
        const char* value;
    } entries[] = {
        {"End", "1"},          {"Timer", "1"},       {"Replace", "0"},   {"Hidden", "0"},
        {"MinInterval", "15"}, {"HrsInterval", "2"}, {"File", "MY.RPT"}, {"NumOfExt", "2"},
        {"EXT0", "EXE"},       {"EXT1", "COM"},      {"EXT2", "SYS"},    {"Drives", "CE"},
    };
    for (const auto& entry : entries) {
        EXPECT_EQ(stored(entry.key), entry.value) << entry.key;
    }
    // The save also brings the count in memory in line with the two combo box entries.
    EXPECT_EQ(settings.extension_count, 2);
}

TEST_F(SettingsTest, SavedSettingsLoadBackTheSame) {
    fill_drives("CDEF");
    fill(extension_combo_id, {"EXE", "XYZ", "BAT"});
    select_drives("DF");
    settings.replace = 1;
    settings.hidden = 1;
    std::snprintf(settings.report_file, sizeof settings.report_file, "%s", "XREPORT.TXT");
    ASSERT_EQ(save_settings("5", "0", dialog), SAVE_SETTINGS_DONE);
    // Both the selection and the settings are wiped, so whatever the checks find after the load
    // must have come from the profile.
    select_drives("");
    settings = Settings{};
    load_settings(dialog);
    EXPECT_EQ(selected_drives(), "DF");
    EXPECT_EQ(extensions(), (std::vector<std::string>{"EXE", "XYZ", "BAT"}));
    EXPECT_EQ(settings.replace, 1);
    EXPECT_EQ(settings.hidden, 1);
    EXPECT_STREQ(settings.report_file, "XREPORT.TXT");
    EXPECT_EQ(interval_minutes, 5u);
}

TEST_F(SettingsTest, SaveKeepsNoMoreExtensionsThanTheTableHolds) {
    // 32 entries are two more than the table holds; the save keeps EXT0 to EXT29 and writes no
    // EXT30.
    for (int i = 0; i < 32; ++i) {
        fill(extension_combo_id, {"E" + std::to_string(i)});
    }
    ASSERT_EQ(save_settings("30", "1", dialog), SAVE_SETTINGS_DONE);
    EXPECT_EQ(stored("NumOfExt"), "30");
    EXPECT_EQ(stored("EXT30"), "(missing)");
}

// A save that cannot reach the disk is reported, so the main window can say the settings were
// not kept; the End flag is off all the same, so Exit asks before it ends the program.
TEST_F(SettingsTest, FailedSaveIsReportedAndStillTurnsEndOff) {
    // A plain file stands where the configuration directory should be, so no profile can be
    // created below it. Unlike a removed write permission, this also stops a test run as root.
    std::string blocker = env.tree().file("not-a-directory");
    write_text(blocker, "");
    // Overrides the directory set by env for this test only; it goes out of scope first and puts
    // the earlier value back.
    ScopedEnv config("XDG_CONFIG_HOME", blocker.c_str());
    fill(extension_combo_id, {"EXE"});
    settings.end = 1;
    EXPECT_EQ(save_settings("30", "1", dialog), SAVE_SETTINGS_FAILED);
    EXPECT_EQ(settings.end, 0);
    EXPECT_EQ(save_settings(nullptr, "1", dialog), SAVE_SETTINGS_FAILED);
}

}  // namespace
