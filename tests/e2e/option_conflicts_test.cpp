// SPDX-License-Identifier: MIT
// The built program's words for options that cannot go together: an option that only a scan
// takes given without --scan, and two options that exclude each other. Each message is one
// sentence built from the option table's names; the cases pin every one to the letter, so that a
// name the table spells otherwise, or a sentence filled in the wrong order, shows.
// A file or directory option given an empty value is refused in the same way, its message
// naming the option and what is missing.
#include <string>
#include <vector>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

using OptionConflictsTest = FilewardTest;

TEST_F(OptionConflictsTest, EachConflictIsNamedInItsOwnWords) {
    struct Case {
        std::vector<std::string> arguments;
        const char* line;  // the first line on standard error
    };
    const Case cases[] = {
        {{"--quiet"}, "fileward: --quiet is for --scan"},
        {{"--progress"}, "fileward: --progress is for --scan"},
        {{"--no-progress"}, "fileward: --no-progress is for --scan"},
        {{"--accept-packaged"}, "fileward: --accept-packaged is for --scan"},
        {{"-C", "/tmp", "--user-data"},
         "fileward: --directory and --user-data cannot both be given"},
        {{"--scan", "--no-start"}, "fileward: --scan and --no-start cannot both be given"},
        {{"--scan", "--terminal"}, "fileward: --scan and --terminal cannot both be given"},
        {{"--scan", "--progress", "--no-progress"},
         "fileward: --progress and --no-progress cannot both be given"},
        {{"--scan", "--accept-packaged", "--replace"},
         "fileward: --accept-packaged and --replace cannot both be given"},
        {{"--scan", "-C", ""}, "fileward: -C/--directory: the directory is empty"},
        {{"--scan", "--json="},
         "fileward: --json: the file name is empty (\"-\" is standard output)"},
        {{"--scan", "--metrics", ""}, "fileward: --metrics: the file name is empty"},
        {{"--scan", "--dpkg-admindir="}, "fileward: --dpkg-admindir: the directory is empty"},
    };
    for (const Case& c : cases) {
        const RunResult result = run_with(c.arguments);
        EXPECT_EQ(result.status, 3) << c.line << ": " << result;
        EXPECT_EQ(result.standard_error.substr(0, result.standard_error.find('\n')), c.line)
            << result;
    }
}

}  // namespace
}  // namespace e2e
