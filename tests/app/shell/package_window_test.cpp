// SPDX-License-Identifier: MIT
// What the window says of the package facts of a scan's findings, on a small package database:
// the status bar's summary counts those packages explain, the notification leads with those they
// do not, a finding's lines carry the facts as their tip, and the system menu's Accept package
// changes (and the error list's context menu) scans once taking in only what packages explain,
// whatever Replace says.
#include <mutex>

#include "app/package_facts.h"
#include "app/run_outcome.h"
#include "app/scan_progress.h"
#include "packages/file_md5.h"
#include "scan/scan_state.h"
#include "shell_fixture.h"
#include "tests/support/dpkg_fixture.h"

namespace shell_test {
namespace {

class PackageWindowTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        run_outcome = RunOutcome{};
        install_scan_progress();
        configure_package_facts(env.tree().file("dpkg"), true);
        store_extensions({"EXE"});
        store("Drives", "C");
        for (const char* name : {"UPGRADE.EXE", "TAMPER.EXE", "LOCAL.EXE"}) {
            write_file(std::string("c/") + name, "first");
        }
    }
    void TearDown() override {
        ShellTest::TearDown();
        configure_package_facts("", false);
    }

    // The second content of every file; the package "tools" lists the upgraded one's new MD5
    // and an MD5 the tampered one does not have, and nothing lists the local one.
    void change_files() {
        for (const char* name : {"UPGRADE.EXE", "TAMPER.EXE", "LOCAL.EXE"}) {
            write_file(std::string("c/") + name, "second");
        }
        const std::string upgrade = env.tree().file("c/UPGRADE.EXE");
        const std::string tamper = env.tree().file("c/TAMPER.EXE");
        write_dpkg_admin_dir(
            env.tree().file("dpkg"),
            {{"tools",
              "1.0-1",
              {upgrade, tamper},
              {{upgrade, file_md5(upgrade)}, {tamper, "0123456789abcdef0123456789abcdef"}},
              {}}});
    }

    void scan() {
        ASSERT_TRUE(click(start_button_id));
        wait_for_scan_end();
    }

    std::string tip_of(USHORT id, size_t index) const {
        char tip[200] = "#";
        WinSendDlgItemMsg(dialog, id, LM_QUERYITEMTIP,
                          MPFROMINDEXANDSIZE(static_cast<LONG>(index), sizeof tip), MPFROMP(tip));
        return tip;
    }

    // The tip of the first line of list id that holds name, "none" when no line does.
    std::string tip_of_line(USHORT id, const std::string& name) const {
        const Lines shown = lines(id);
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].find(name) != std::string::npos) {
                return tip_of(id, i);
            }
        }
        return "none";
    }

    // The changed files a scan lists in the error list, by name.
    Lines changed_names() const {
        Lines names;
        for (const std::string& line : lines(error_list_id)) {
            for (const char* name : {"UPGRADE.EXE", "TAMPER.EXE", "LOCAL.EXE"}) {
                if (line.find("CRC has changed") != std::string::npos &&
                    line.find(name) != std::string::npos) {
                    names.push_back(name);
                }
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The main dialog's answer for list id's context menu: its command, or 0 when none.
    LISTCOMMAND list_command(USHORT id) const {
        LISTCOMMAND query;
        if (LONGFROMMR(WinSendMsg(dialog, WM_QUERYLISTCOMMAND, MPFROMHWND(item(id)),
                                  MPFROMP(&query))) == FALSE) {
            query.command = 0;
        }
        return query;
    }

    bool choose_accept_item() {
        return winmodel::choose_menu_item(item(FID_SYSMENU), accept_packages_command);
    }
};

TEST_F(PackageWindowTest, TheSummaryAndTheNotificationSayWhatPackagesExplain) {
    open_main();
    scan();
    EXPECT_EQ(scan_progress(0).notice_summary, "") << "the first scan makes the baseline";
    change_files();
    scan();
    const winmodel::ScanProgress progress = scan_progress(0);
    const std::string line = winmodel::progress_line(progress);
    EXPECT_NE(line.find("3 files checked, 0 new, 3 changed (1 explained by packages), 0 removed, "
                        "0 failures"),
              std::string::npos)
        << line;
    EXPECT_EQ(progress.notice_summary,
              "Fileward: 2 changed files not explained by packages; 1 changed file explained by "
              "packages");
    const std::string upgraded =
        "changed " + env.tree().file("c/UPGRADE.EXE") + " (tools 1.0-1, matches the package)";
    ASSERT_FALSE(progress.first_findings.empty());
    EXPECT_EQ(progress.first_findings.back(), upgraded) << "those packages explain come last";
    EXPECT_EQ(progress.notice_body.substr(progress.notice_body.rfind('\n') + 1), upgraded);
}

TEST_F(PackageWindowTest, AFindingsLinesCarryItsPackageFactsAsTheirTip) {
    open_main();
    scan();
    change_files();
    scan();
    for (const USHORT id : {status_list_id, error_list_id}) {
        EXPECT_EQ(tip_of_line(id, "UPGRADE.EXE"), "tools 1.0-1, matches the package") << id;
        EXPECT_EQ(tip_of_line(id, "TAMPER.EXE"), "tools 1.0-1, DOES NOT MATCH the package") << id;
        EXPECT_EQ(tip_of_line(id, "LOCAL.EXE"), "no package") << id;
        EXPECT_EQ(tip_of(id, 0), "") << id << ": a line without a finding has no tip";
    }
    const Lines errors = lines(error_list_id);
    for (const std::string& error : errors) {
        EXPECT_EQ(error.find("package"), std::string::npos) << "the line keeps its words";
    }
}

TEST_F(PackageWindowTest, AcceptPackageChangesTakesInOnlyWhatPackagesExplain) {
    open_main();
    scan();
    change_files();
    settings.replace = 1;  // the command keeps what packages do not explain all the same
    {
        // The scan thread waits at its first index check, so the scan runs meanwhile.
        std::unique_lock<std::mutex> hold(index_lock);
        ASSERT_TRUE(choose_accept_item());
        EXPECT_TRUE(scan_in_progress());
        EXPECT_FALSE(choose_accept_item()) << "disabled while the scan runs";
        EXPECT_EQ(list_command(error_list_id).command, accept_packages_command);
        EXPECT_FALSE(list_command(error_list_id).enabled);
    }
    wait_for_scan_end();
    EXPECT_EQ(tip_of_line(error_list_id, "UPGRADE.EXE"),
              "tools 1.0-1, matches the package, accepted");
    EXPECT_EQ(tip_of_line(error_list_id, "TAMPER.EXE"), "tools 1.0-1, DOES NOT MATCH the package");
    settings.replace = 0;
    scan();
    EXPECT_EQ(changed_names(), (Lines{"LOCAL.EXE", "TAMPER.EXE"}))
        << "only the upgrade was accepted, and the plain scan after it accepts nothing";
    scan();
    EXPECT_EQ(changed_names(), (Lines{"LOCAL.EXE", "TAMPER.EXE"}));
    const LISTCOMMAND offered = list_command(error_list_id);
    EXPECT_EQ(offered.command, accept_packages_command) << "the error list's context menu";
    EXPECT_EQ(offered.text, "Accept ~package changes");
    EXPECT_TRUE(offered.enabled);
    EXPECT_EQ(list_command(status_list_id).command, 0) << "the status list offers none";
    EXPECT_TRUE(choose_accept_item()) << "enabled again after the scan";
    wait_for_scan_end();
}

}  // namespace
}  // namespace shell_test
