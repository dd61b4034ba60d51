// SPDX-License-Identifier: MIT
// The Drives dialog in the terminal view end to end: the first run (no drives.ini) opens it at
// once and a ready choice saved with OK maps the drives and the extension; later the system menu
// opens it, Choose... takes the focus to the Directory field, where the path is typed.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "tests/e2e/fileward_run.h"
#include "tests/e2e/terminal_run.h"

namespace e2e {
namespace {

class TerminalDrivesTest : public FilewardTest {
  protected:
    std::string drives_ini() const { return env.config_directory() + "/drives.ini"; }
    static bool shown(const TerminalRun& run, const std::string& text) {
        int row = -1;
        int col = -1;
        return run.find(text, &row, &col);
    }
    static void exit_saving(TerminalRun& run) {
        run.type(alt_e);
        ASSERT_TRUE(run.wait_for_text("Do you want to save your changes?")) << run.screen_text();
        run.type("\r");
        ASSERT_TRUE(run.wait_for_text("Do you really want to exit?")) << run.screen_text();
        run.type("\r");
        EXPECT_EQ(run.finish(), 0);
    }
};

TEST_F(TerminalDrivesTest, FirstRunOffersTheDrivesAndOkSavesTheChoice) {
    std::filesystem::remove(drives_ini());
    TerminalRun run(work(), 24, 80);
    ASSERT_TRUE(run.wait_for_text("First run: choose the directories to watch"))
        << run.screen_text();
    run.type(alt_s);  // This system's programs
    ASSERT_TRUE(run.wait_for_text("I:  /usr/local/lib")) << run.screen_text();
    run.type(alt_o);
    ASSERT_TRUE(run.wait_until([&] { return !shown(run, "Ready choices") && shown(run, "[-I-]"); }))
        << run.screen_text();
    EXPECT_EQ(read_text(drives_ini()),
              "[Drives]\nC=/usr/bin\nD=/usr/sbin\nE=/usr/lib\nF=/usr/libexec\nG=/usr/local/bin\n"
              "H=/usr/local/sbin\nI=/usr/local/lib\n");
    exit_saving(run);
    const std::string profile = read_text(env.config_directory() + "/profile.ini");
    EXPECT_TRUE(contains(profile, "NumOfExt=1")) << profile;
    EXPECT_TRUE(contains(profile, "EXT0=*")) << profile;
}

TEST_F(TerminalDrivesTest, SystemMenuOpensItAndChooseTakesATypedPath) {
    const std::string d = env.tree().file("d");
    std::filesystem::create_directories(d);
    TerminalRun run(work(), 24, 80);
    ASSERT_TRUE(run.wait_for_text("[ Start ]")) << run.screen_text();
    EXPECT_FALSE(shown(run, "Ready choices")) << "a drives.ini is there: no first run";
    run.type(alt_space);
    ASSERT_TRUE(run.wait_for_text("Drives...")) << run.screen_text();
    run.type("d");
    ASSERT_TRUE(run.wait_for_text("Each drive letter stands for a directory")) << run.screen_text();
    run.type(alt_a);  // Add: D:, with no directory yet
    ASSERT_TRUE(run.wait_for_text("D:  ")) << run.screen_text();
    run.type(alt_e);  // Choose...: the terminal has no folder chooser, the field takes the path
    run.type(d);
    ASSERT_TRUE(run.wait_for_text("D:  " + d)) << run.screen_text();
    run.type(alt_o);
    ASSERT_TRUE(run.wait_until([&] { return !shown(run, "Ready choices") && shown(run, "[-D-]"); }))
        << run.screen_text();
    EXPECT_EQ(read_text(drives_ini()), "[Drives]\nC=" + env.tree().file("c") + "\nD=" + d + "\n");
}

}  // namespace
}  // namespace e2e
