// SPDX-License-Identifier: MIT
// The walk in a whole run of the program: a tree far deeper than the program's descriptor limit is
// walked to its bottom, because the walk keeps no search open per level.
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

// The descriptor limit of the program under test, far below the depth of the tree.
constexpr rlim_t program_descriptor_limit = 64;
constexpr int tree_depth = 1000;

class WalkTest : public FilewardTest {
  protected:
    // One run of the program with a soft descriptor limit of limit: the limit is set in this
    // process while the program is started, so the program inherits it, and restored right after.
    RunResult run_with_descriptor_limit(rlim_t limit) {
        rlimit own{};
        EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
        rlimit lowered = own;
        lowered.rlim_cur = std::min(limit, own.rlim_max);
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
        const std::unique_ptr<FilewardRun> program = start(View::headless);
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &own), 0);
        return program->finish();
    }
};

// With one search open per level the walk ran out of descriptors some 60 levels down and never
// reached the file; its path is longer than the index takes, so reaching it shows as that error
// line and makes the run a failure.
TEST_F(WalkTest, TreeDeeperThanDescriptorLimitIsWalkedToItsBottom) {
    std::filesystem::remove(drive_c("A.EXE"));
    std::string deep;
    for (int level = 0; level < tree_depth; ++level) {
        deep += "d/";
    }
    std::filesystem::create_directories(drive_c(deep));
    write_text(drive_c(deep + "DEEP.EXE"), "at the bottom");
    unattended();
    const RunResult result = run_with_descriptor_limit(program_descriptor_limit);
    EXPECT_EQ(result.status, 5) << result;
    const std::string lines = report();
    EXPECT_TRUE(contains(lines, "Finished thread for *.EXE - 1 files scanned")) << lines;
    EXPECT_TRUE(contains(lines, "ERROR: The name is too long for the index: DEEP.EXE")) << lines;
    EXPECT_FALSE(contains(lines, "Could not search")) << lines;
}

}  // namespace
}  // namespace e2e
