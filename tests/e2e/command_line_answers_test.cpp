// SPDX-License-Identifier: MIT
// What the built program answers on the command line where an administrator looks first: a JSON
// target that cannot be made ends the run before any scan with the system's reason, a line of
// drives.ini that means nothing is named, a usage or version that cannot be written is a failure,
// the summary line's words follow its numbers, and a run that could not scan has no summary line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/fileward_run.h"
#include "tests/support/case_name.h"

extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;

// What is there before the run.
enum class Before {
    nothing,
    locked_directory,    // "locked", a directory the program's user cannot write to
    bogus_drives_line,   // drives.ini with a line that is no INI text among its drives
    bogus_drives_entry,  // drives.ini with entries that map no drive among its drives
    index_directory,     // fileward.idx is a directory: no index can be opened
};

struct AnswerCase {
    const char* name;
    Before before;
    // The arguments; one that begins with '@' is a path in the test's tree.
    std::vector<std::string> arguments;
    bool output_full;  // standard output is /dev/full
    int status;
    const char* error_part;  // what standard error must hold; null: nothing needed
    const char* output;      // a regular expression for the whole of standard output
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLineAnswersTest : public FilewardTest, public testing::WithParamInterface<AnswerCase> {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        fs::create_directories(env.tree().file("one"));
        write_text(env.tree().file("one/ONE.EXE"), "one");
    }

    std::vector<std::string> arguments() const {
        std::vector<std::string> arguments;
        for (const std::string& argument : GetParam().arguments) {
            std::string expanded;
            // "C=@one,D=@gone" or "@missing/x.json": each '@' stands for the tree's root.
            for (const char c : argument) {
                expanded += c == '@' ? env.tree().file("") : std::string(1, c);
            }
            arguments.push_back(expanded);
        }
        return arguments;
    }

    void prepare(Before before) {
        switch (before) {
            case Before::nothing:
                break;
            case Before::locked_directory:
                fs::create_directories(env.tree().file("locked"));
                fs::permissions(env.tree().file("locked"),
                                fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
                run_as_unprivileged();
                break;
            case Before::bogus_drives_line:
                env.map_drives("bogus line\nC=" + env.tree().file("one"));
                break;
            case Before::bogus_drives_entry:
                env.map_drives("C=" + env.tree().file("one") + "\nbogus=x\nD=relative");
                break;
            case Before::index_directory:
                fs::create_directories(index_path());
                break;
        }
    }

    // The program with standard output on /dev/full and standard error in a file.
    RunResult run_into_full_output() {
        const std::string error_path = env.tree().file("standard-error");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> words = arguments();
        words.insert(words.begin(), FILEWARD_PROGRAM);
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        pid_t child = -1;
        RunResult result;
        if (posix_spawn(&child, FILEWARD_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(child, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.standard_error = read_text(error_path);
        return result;
    }
};

TEST_P(CommandLineAnswersTest, StatusStandardErrorAndOutputAnswerTheCommandLine) {
    const AnswerCase& c = GetParam();
    prepare(c.before);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    const RunResult result = c.output_full ? run_into_full_output() : run_with(arguments());
    EXPECT_EQ(result.status, c.status) << result;
    if (c.error_part != nullptr) {
        EXPECT_TRUE(contains(result.standard_error, c.error_part)) << result;
    }
    EXPECT_TRUE(std::regex_match(result.standard_output, std::regex(c.output)))
        << "standard output: \"" << result.standard_output << "\"";
    if (c.status == 3 && c.before != Before::index_directory) {
        EXPECT_FALSE(fs::exists(index_path())) << "no scan ran";
    }
}

const char* const one_file_summary =
    "fileward: 1 file checked, 1 new, 0 changed, 0 removed, 0 failures, [0-9]+\\.[0-9] s\n";

const AnswerCase answer_cases[] = {
    {"JsonInMissingDirectory",
     Before::nothing,
     {"--scan", "--json", "@missing/x.json"},
     false,
     3,
     "x.json: the file cannot be created: No such file or directory",
     ""},
    {"JsonThatIsADirectory",
     Before::nothing,
     {"--scan", "--json", "@one"},
     false,
     3,
     "Is a directory",
     ""},
    {"JsonThatFailsLaterSaysWhy",
     Before::nothing,
     {"--scan", "--json", "/dev/full"},
     false,
     5,
     "could not be written (No space left on device)",
     "[\\s\\S]*"},
    {"JsonInLockedDirectory",
     Before::locked_directory,
     {"--scan", "--json", "@locked/x.json"},
     false,
     3,
     "Permission denied",
     ""},
    {"BogusDrivesLineIsNamedAndTheRestUsed",
     Before::bogus_drives_line,
     {"--scan", "--extensions", "EXE"},
     false,
     0,
     "drives.ini line 2 is not a section",
     one_file_summary},
    {"DrivesEntryThatMapsNoDriveIsNamed",
     Before::bogus_drives_entry,
     {"--scan", "--extensions", "EXE"},
     false,
     0,
     "drives.ini line 4 is not LETTER=DIRECTORY",
     one_file_summary},
    {"HelpIntoFullOutput",
     Before::nothing,
     {"--help"},
     true,
     3,
     "fileward: standard output could not be written: No space left on device",
     ""},
    {"VersionIntoFullOutput",
     Before::nothing,
     {"--version"},
     true,
     3,
     "fileward: standard output could not be written",
     ""},
    {"HelpSaysWhatQuietDoes",
     Before::nothing,
     {"--help"},
     false,
     0,
     nullptr,
     "[^]*--quiet +with --scan: print nothing when the exit status is 0\n[^]*"},
    {"OneFileAndNoFailure",
     Before::nothing,
     {"--scan", "--drives", "C=@one", "--extensions", "EXE"},
     false,
     0,
     nullptr,
     one_file_summary},
    {"OneFailure",
     Before::nothing,
     {"--scan", "--drives", "C=@one,D=@gone", "--extensions", "EXE"},
     false,
     5,
     "1 item could not be checked",
     "error [^\n]*/gone: Drive D: is not available\n"
     "fileward: 1 file checked, 1 new, 0 changed, 0 removed, 1 failure, [0-9]+\\.[0-9] s\n"},
    {"CouldNotScanHasNoSummary",
     Before::index_directory,
     {"--scan"},
     false,
     3,
     "could not scan",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineAnswersTest, testing::ValuesIn(answer_cases),
                         CaseName());

}  // namespace
}  // namespace e2e
