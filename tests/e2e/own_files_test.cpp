// SPDX-License-Identifier: MIT
// Names the program writes in its working directory, planted by someone else before a first scan
// and before a re-check: a symbolic link to a victim file, a hard link to it, a FIFO. The victim
// keeps its bytes, mode and inode, the planted name stays as it was, the run ends with status 3
// (5 for the report and the JSON report, which are written after the scan) and one line names
// the file and what is wrong; nothing waits on a FIFO. As root and as the user nobody. Beside
// them: a file that is no index is never taken for a damaged one, the index and its last good
// copy left as one file by a killed commit, damaged copies kept by their time of making, the
// temporary files of a killed run, and a --json target that names one of the program's own files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t other_user = 65534;  // the owner a planted link gets when the test is root

enum class Plant { symbolic_link, hard_link, fifo };
enum class Moment { first_scan, recheck };
enum class As { test_user, nobody };

struct NameCase {
    const char* label;
    const char* name;  // in the working directory
    int status;        // of the run that meets the planted name
};

const NameCase name_cases[] = {
    {"Index", "fileward.idx", 3},
    {"WorkCopy", "fileward.idx.work", 3},
    {"LastGoodCopy", "fileward.idx.bak", 3},
    {"Lock", "fileward.idx.lock", 3},
    {"IndexDigest", "fileward.idx.sum", 3},
    {"LastGoodCopyDigest", "fileward.idx.bak.sum", 3},
    {"Report", "FILEWARD.RPT", 5},
    {"JsonReport", "report.json", 5},
};

// The test names' part for each plant, in the enumeration's order.
const char* const plant_names[] = {"SymbolicLink", "HardLink", "Fifo"};

std::string plant_name(Plant plant) {
    return plant_names[static_cast<int>(plant)];
}

// The line that names the planted file: the name it gives and its words. A FIFO of root's or the
// running user's is a stream the JSON report may be written to: without a reader it fails at
// once. Run as nobody, the test's tree (victim and planted link included) is handed to nobody
// first, so the link named like the index is that user's own: it is followed, and what it leads
// to is no index.
struct Line {
    std::string name;
    std::string words;
};

Line expected_line(Plant plant, const NameCase& name_case, As as) {
    const std::string name = name_case.name;
    switch (plant) {
        case Plant::symbolic_link:
            if (name == "fileward.idx" && as == As::nobody) {
                return {"victim/secret", "is not an index file"};
            }
            return {name, "is a link"};
        case Plant::hard_link:
            return {name, "has other names"};
        case Plant::fifo:
            return {name, name == "report.json" ? "could not be written" : "is not a regular file"};
    }
    return {};
}

struct Victim {
    std::string path;
    ino_t inode = 0;
    mode_t mode = 0;
};

using Param = std::tuple<NameCase, Plant, Moment, As>;

class PlantedNameTest : public FilewardTest, public testing::WithParamInterface<Param> {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        if (std::get<3>(GetParam()) == As::nobody) {
            if (geteuid() != 0) {
                GTEST_SKIP() << "only root can run the program as another user";
            }
            run_as_unprivileged();
        }
        unattended();
    }

    RunResult scan() { return run_with({"--scan", "--json", "report.json"}); }

    Victim make_victim() {
        fs::create_directories(env.tree().file("victim"));
        Victim victim{env.tree().file("victim/secret")};
        write_text(victim.path, victim_text);
        chmod(victim.path.c_str(), 0640);
        struct stat status {};
        EXPECT_EQ(stat(victim.path.c_str(), &status), 0);
        victim.inode = status.st_ino;
        victim.mode = status.st_mode;
        return victim;
    }

    void plant(Plant plant, const std::string& name, const Victim& victim) {
        std::error_code ignored;
        fs::remove(name, ignored);
        switch (plant) {
            case Plant::symbolic_link:
                ASSERT_EQ(symlink(victim.path.c_str(), name.c_str()), 0);
                if (geteuid() == 0) {
                    ASSERT_EQ(lchown(name.c_str(), other_user, other_user), 0);
                }
                break;
            case Plant::hard_link:
                ASSERT_EQ(link(victim.path.c_str(), name.c_str()), 0);
                break;
            case Plant::fifo:
                ASSERT_EQ(mkfifo(name.c_str(), 0666), 0);
                break;
        }
    }

    static constexpr const char* victim_text = "root:secret:19000:0:99999:7:::\n";
};

TEST_P(PlantedNameTest, NothingIsWrittenThroughItAndTheRunSaysWhy) {
    const auto& [name_case, kind, moment, as] = GetParam();
    if (moment == Moment::recheck) {
        const RunResult first = scan();
        ASSERT_EQ(first.status, 0) << first;
    }
    const Victim victim = make_victim();
    const std::string name = work() + "/" + name_case.name;
    plant(kind, name, victim);
    struct stat planted {};
    ASSERT_EQ(lstat(name.c_str(), &planted), 0);

    const RunResult result = scan();
    EXPECT_FALSE(result.hung) << result;
    EXPECT_EQ(result.status, name_case.status) << result;
    const Line line = expected_line(kind, name_case, as);
    EXPECT_TRUE(contains(result.standard_error, line.name + " " + line.words)) << result;

    EXPECT_EQ(read_text(victim.path), victim_text);
    struct stat after {};
    ASSERT_EQ(stat(victim.path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, victim.inode);
    EXPECT_EQ(after.st_mode, victim.mode);
    struct stat still {};
    ASSERT_EQ(lstat(name.c_str(), &still), 0) << "the planted name was moved away";
    EXPECT_EQ(still.st_ino, planted.st_ino);
    EXPECT_EQ(still.st_mode & S_IFMT, planted.st_mode & S_IFMT);
    for (const fs::directory_entry& entry : fs::directory_iterator(work())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("fileward.idx.damaged-"))
            << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    NamesPlantsAndMoments, PlantedNameTest,
    testing::Combine(testing::ValuesIn(name_cases),
                     testing::Values(Plant::symbolic_link, Plant::hard_link, Plant::fifo),
                     testing::Values(Moment::first_scan, Moment::recheck),
                     testing::Values(As::test_user, As::nobody)),
    [](const testing::TestParamInfo<Param>& info) {
        return std::string(std::get<0>(info.param).label) + plant_name(std::get<1>(info.param)) +
               (std::get<2>(info.param) == Moment::first_scan ? "BeforeFirstScan"
                                                              : "BeforeRecheck") +
               (std::get<3>(info.param) == As::nobody ? "AsNobody" : "");
    });

class OwnFilesTest : public FilewardTest {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        unattended();
    }
    std::vector<std::string> names_starting(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(work())) {
            if (entry.path().filename().string().starts_with(prefix)) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(OwnFilesTest, FileThatIsNoIndexIsNeverTakenForADamagedOne) {
    write_text(index_path(), "#!/bin/sh\necho not an index\n");
    const RunResult result = run(View::headless);
    EXPECT_EQ(result.status, 3) << result;
    EXPECT_TRUE(contains(result.standard_error, "fileward.idx is not an index file")) << result;
    EXPECT_EQ(read_text(index_path()), "#!/bin/sh\necho not an index\n");
    EXPECT_TRUE(names_starting("fileward.idx.damaged-").empty());
    EXPECT_TRUE(names_starting("fileward.idx.work").empty());
}

// A commit killed between making the last good copy a second name of the baseline and renaming
// the work copy over the baseline leaves one file under both names: the next run uses it.
TEST_F(OwnFilesTest, IndexAndLastGoodCopyAsOneFileAreTheProgramsOwn) {
    ASSERT_EQ(run(View::headless).status, 0);
    ASSERT_EQ(link(index_path().c_str(), (index_path() + ".bak").c_str()), 0);
    const RunResult result = run(View::headless);
    EXPECT_EQ(result.status, 0) << result;
    struct stat index {};
    struct stat backup {};
    ASSERT_EQ(stat(index_path().c_str(), &index), 0);
    ASSERT_EQ(stat((index_path() + ".bak").c_str(), &backup), 0);
    EXPECT_NE(index.st_ino, backup.st_ino);
    EXPECT_EQ(index.st_nlink, 1u);
    EXPECT_EQ(backup.st_nlink, 1u);
    EXPECT_TRUE(read_index(index_path()).sound);
}

// Copies whose names carry dates to come were kept before the damage found now: the copy made
// now is the one kept last, and the one kept first goes.
TEST_F(OwnFilesTest, DamagedCopiesArePrunedByTheirTimeOfMakingNeverByName) {
    ASSERT_EQ(run(View::headless).status, 0);
    for (int year = 2091; year <= 2095; ++year) {
        write_text(index_path() + ".damaged-" + std::to_string(year) + "0101-000000",
                   std::to_string(year));
    }
    std::string damaged = std::string(600, 'x');
    damaged[0] = damaged[22] = damaged[23] = '\0';
    damaged[1] = '\2';
    write_text(index_path(), damaged);
    const RunResult result = run(View::headless);
    EXPECT_EQ(result.status, 5) << result << " (no good last copy: the baseline was lost)";
    const std::vector<std::string> kept = names_starting("fileward.idx.damaged-");
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "fileward.idx.damaged-20910101-000000"), 0);
    bool made_now_kept = false;
    for (const std::string& name : kept) {
        made_now_kept = made_now_kept || read_text(work() + "/" + name) == damaged;
    }
    EXPECT_TRUE(made_now_kept);
}

// Temporary files a killed run left are removed by the next run, which holds the index's lock;
// a link under such a name is no file of the program's and stays.
TEST_F(OwnFilesTest, TemporariesOfAKilledRunAreRemovedByTheNextRun) {
    ASSERT_EQ(run_with({"--scan", "--json", "report.json"}).status, 0);
    const std::string left[] = {"fileward.idx.work.Ab3xYz", "report.json.Q1w2E3",
                                "fileward.idx.bak.zz9ZZ9"};
    for (const std::string& name : left) {
        write_text(work() + "/" + name, "left by a killed run");
    }
    const std::string link = work() + "/fileward.idx.work.L1nk00";
    ASSERT_EQ(symlink("/etc/hostname", link.c_str()), 0);
    const RunResult result = run_with({"--scan", "--json", "report.json"});
    EXPECT_EQ(result.status, 0) << result;
    for (const std::string& name : left) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(work() + "/" + name))) << name;
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(OwnFilesTest, JsonReportNamingOneOfTheProgramsOwnFilesIsRefused) {
    ASSERT_EQ(run(View::headless).status, 0);
    const std::string index_before = read_text(index_path());
    const std::string targets[] = {"fileward.idx", "./fileward.idx.bak", "fileward.idx.lock",
                                   "FILEWARD.RPT", work() + "/fileward.idx.work"};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const RunResult result = run_with({"--scan", "--json", target});
        EXPECT_EQ(result.status, 3) << result;
        EXPECT_TRUE(contains(result.standard_error, "is one of the program's own files")) << result;
        EXPECT_EQ(read_text(index_path()), index_before);
    }
}

}  // namespace
}  // namespace e2e
