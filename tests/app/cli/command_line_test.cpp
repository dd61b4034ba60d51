// SPDX-License-Identifier: MIT
// Tests of the command line: every option's effect, relative paths from the starting directory,
// and a clear message naming the option for each bad use.
#include "app/cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs parse_command_line on argument lists and checks the fields it fills or the error text it
// gives. Each test goes through parse, which builds an argv like the one main receives and returns
// the result, the parsed line and the message together in a Parsed. Tests of accepted input assert
// ok first, with the error as the failure text, while tests of refused input look at the message
// itself. The usage text is checked separately, straight from usage_text.
struct Parsed {
    bool ok = false;
    CommandLine line;
    std::string error;
};

Parsed parse(std::vector<std::string> args, const std::string& start_dir = "/home/u") {
    // The program name has to go in before any pointer is taken, because the insert moves the
    // strings and may reallocate them.
    args.insert(args.begin(), "fileward");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    // As in main, argv[argc] is null; the count passed below comes from args and leaves this entry
    // out.
    argv.push_back(nullptr);
    Parsed parsed;
    parsed.ok = parse_command_line(static_cast<int>(args.size()), argv.data(), start_dir,
                                   &parsed.line, &parsed.error);
    return parsed;
}

TEST(CommandLineTest, NoOptionsChangeNothing) {
    const Parsed parsed = parse({});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_FALSE(parsed.line.scan || parsed.line.replace || parsed.line.hidden ||
                 parsed.line.journal || parsed.line.no_start || parsed.line.user_data ||
                 parsed.line.drives_given || parsed.line.extensions_given);
    EXPECT_TRUE(parsed.line.directory.empty());
    EXPECT_TRUE(parsed.line.json.empty());
}

TEST(CommandLineTest, EveryFlagIsTaken) {
    // --quiet is given along with --scan because it is refused alone, as
    // BadUseIsRefusedNamingTheOption checks.
    const Parsed parsed = parse({"--scan", "--quiet", "--replace", "--journal", "--user-data"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.line.scan && parsed.line.quiet && parsed.line.replace &&
                parsed.line.journal && parsed.line.user_data);
    EXPECT_TRUE(parse({"--hidden"}).line.hidden);
    // Parsed on its own, since --scan together with --no-start is refused.
    EXPECT_TRUE(parse({"--no-start"}).line.no_start);
    EXPECT_TRUE(parse({"--terminal"}).line.terminal);
    // The two progress options need --scan and exclude each other, so each gets its own command
    // line.
    EXPECT_TRUE(parse({"--scan", "--progress"}).line.progress);
    EXPECT_TRUE(parse({"--scan", "--no-progress"}).line.no_progress);
    EXPECT_TRUE(parse({"--help"}).line.help);
    EXPECT_TRUE(parse({"--version"}).line.version);
}

TEST(CommandLineTest, RelativePathsAreTakenFromTheStartingDirectory) {
    struct Case {
        std::vector<std::string> args;
        std::string directory;
        std::string json;
    };
    // An empty expected string means that the option was not given. The rows cover a value as the
    // next argument, joined to -C, and after '='. "-" stays as it is instead of becoming a path,
    // and "../x" is joined to the starting directory without being resolved.
    const Case cases[] = {
        {{"-C", "state"}, "/home/u/state", ""},
        {{"-Cstate"}, "/home/u/state", ""},
        {{"--directory=/var/lib/fileward"}, "/var/lib/fileward", ""},
        {{"--json", "out.json"}, "", "/home/u/out.json"},
        {{"--json", "-"}, "", "-"},
        {{"--json=/tmp/r.json", "-C", "../x"}, "/home/u/../x", "/tmp/r.json"},
    };
    EXPECT_EQ(parse({"--dpkg-admindir", "root/var/lib/dpkg"}).line.dpkg_admin_dir,
              "/home/u/root/var/lib/dpkg");
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.args);
        ASSERT_TRUE(parsed.ok) << c.args[0] << ": " << parsed.error;
        EXPECT_EQ(parsed.line.directory, c.directory) << c.args[0];
        EXPECT_EQ(parsed.line.json, c.json) << c.args[0];
    }
    // A starting directory that already ends in a slash gets no second one: "/" and "x" give "/x",
    // not "//x".
    EXPECT_EQ(parse({"-C", "x"}, "/").line.directory, "/x");
}

TEST(CommandLineTest, DrivesAreLettersWithDirectories) {
    // One list covers three conversions: the letter c becomes C, the slash at the end of
    // "/usr/bin/" is dropped, and the relative "lib" is taken from /home/u.
    const Parsed parsed = parse({"--drives", "c=/usr/bin/,D=lib"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.line.drives_given);
    const std::vector<std::pair<char, std::string>> expected = {{'C', "/usr/bin"},
                                                                {'D', "/home/u/lib"}};
    EXPECT_EQ(parsed.line.drives, expected);
    // The root directory keeps its slash, although a trailing slash is dropped from longer paths.
    EXPECT_EQ(parse({"--drives", "E=/"}).line.drives.front().second, "/");
}

TEST(CommandLineTest, ExtensionsKeepTheirCaseAndOrderOnceEach) {
    // The second "*" is dropped and the first keeps its place, so four items give three; "SO*" and
    // "exe" keep their case.
    const Parsed parsed = parse({"--extensions", "*,SO*,exe,*"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.line.extensions_given);
    EXPECT_EQ(parsed.line.extensions, (std::vector<std::string>{"*", "SO*", "exe"}));
}

TEST(CommandLineTest, BadUseIsRefusedNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string named;  // a part the message must hold
    };
    // Some rows differ from accepted input in one detail: "C:/usr" has a colon where '=' belongs,
    // "C=/a,,D=/b" has an empty item in the middle and "EXE," one at the end. "C=/a,c=/b" names
    // one drive twice, because the letter's case does not count. Other rows pair options that are
    // each accepted without the other, such as -C and --user-data.
    const Case cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"-x"}, "-x"},
        {{"--json"}, "--json"},
        {{"-C"}, "-C"},
        {{"--json="}, "--json"},
        {{"--scan=yes"}, "--scan"},
        {{"--drives", "C:/usr"}, "--drives"},
        {{"--drives", "A=/usr"}, "--drives"},
        {{"--drives", "C=/a,,D=/b"}, "--drives"},
        {{"--drives", "C=/a,c=/b"}, "twice"},
        {{"--drives", ""}, "--drives"},
        {{"--extensions", "EXEC"}, "--extensions"},
        {{"--extensions", "a/b"}, "--extensions"},
        {{"--extensions", "EXE,"}, "--extensions"},
        {{"--extensions", "."}, "--extensions"},
        {{"--scan", "--no-start"}, "--no-start"},
        {{"-C", "/a", "--user-data"}, "--user-data"},
        {{"--quiet"}, "--quiet"},
        {{"--progress"}, "--progress"},
        {{"--no-progress"}, "--no-progress"},
        {{"--scan", "--progress", "--no-progress"}, "--no-progress"},
        {{"scan"}, "scan"},
        {{"--accept-packaged"}, "--accept-packaged is for --scan"},
        {{"--scan", "--accept-packaged", "--replace"}, "--replace"},
        {{"--dpkg-admindir="}, "--dpkg-admindir"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.args);
        EXPECT_FALSE(parsed.ok) << c.args[0];
        // Only a part of the message is compared, so its wording can change as long as the named
        // text stays in it.
        EXPECT_NE(parsed.error.find(c.named), std::string::npos)
            << c.args[0] << " gave: " << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

// The refused text is quoted in its shown form: a line end or a terminal control in an argument
// never makes the message two lines or reaches the terminal.
TEST(CommandLineTest, RefusedTextIsShownWithItsControlsEscaped) {
    // Each row holds a line feed (0A) or an escape character (1B), in an option's value, in an
    // unknown option or in a stray argument.
    const std::vector<std::vector<std::string>> cases = {
        {"--extensions", "E\nX"},
        {"--drives", "\x1b[2J=/a"},
        {"--bad\x1b[31m"},
        {"next\nfileward: forged line"},
    };
    for (const auto& args : cases) {
        const Parsed parsed = parse(args);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error.find_first_of("\n\x1b"), std::string::npos) << parsed.error;
        // The check above would also pass if the message left the refused text out; finding %0A or
        // %1B proves that it is quoted in escaped form.
        EXPECT_TRUE(parsed.error.find("%0A") != std::string::npos ||
                    parsed.error.find("%1B") != std::string::npos)
            << parsed.error;
    }
}

TEST(CommandLineTest, ThirtyOneExtensionsAreTooMany) {
    std::string list;
    // Builds "0,1,2" and so on up to 30. The items all differ because repeated ones are merged and
    // would not count towards the limit.
    for (int i = 0; i < 31; ++i) {
        list += (i == 0 ? "" : ",") + std::to_string(i);
    }
    EXPECT_FALSE(parse({"--extensions", list}).ok);
    // Cutting at the last comma removes ",30" and leaves the 30 items 0 to 29, so the two checks
    // stand on either side of the limit.
    EXPECT_TRUE(parse({"--extensions", list.substr(0, list.rfind(','))}).ok);
}

TEST(CommandLineTest, UsageNamesEveryOption) {
    const std::string usage = usage_text();
    for (const char* option :
         {"--scan", "--quiet", "--replace", "--hidden", "--directory", "--user-data", "--json",
          "--drives", "--extensions", "--journal", "--no-start", "--terminal", "--help",
          "--version", "--progress", "--no-progress", "--dpkg-admindir", "--accept-packaged"}) {
        // This is a plain substring search, so an option counts as named wherever it occurs,
        // inside another option's description too.
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

// The usage lines are made from the option table: each description, and each line under one,
// starts at the same column, and the text with no option names all three ways to run.
TEST(CommandLineTest, UsageLinesKeepTheirColumnAndNameEveryView) {
    const std::string usage = usage_text();
    // The expected text includes its line breaks, so wrapping the paragraph differently fails here
    // as well.
    EXPECT_NE(usage.find("With no option, the window (or, without a display,\nthe terminal view "
                         "in a terminal, an unattended run with neither) as the settings say.\n"),
              std::string::npos);
    constexpr size_t column = 23;  // the index of each description's first character
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        // Only lines indented by two spaces belong to the option table; the others have no
        // description column.
        if (!line.starts_with("  ")) {
            continue;
        }
        SCOPED_TRACE(line);
        // Has to stop the test on failure, because the checks below read the line up to and
        // including index 23.
        ASSERT_GT(line.size(), column);
        // Indexes 21 and 22 must be spaces and index 23 must not be, so a description that starts
        // too early or too late fails.
        EXPECT_EQ(line.substr(column - 2, 2), "  ");
        EXPECT_NE(line[column], ' ');
    }
}

// A file or directory option given an empty value is refused with its own message, which says
// what is missing.
TEST(CommandLineTest, AnEmptyPathIsRefusedWithItsOptionsOwnMessage) {
    // An empty value can come as an argument of its own or after '='. Both spellings of the
    // directory option expect the same message, which names the short and the long form.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-C", ""}, "-C/--directory: the directory is empty"},
        {{"--directory="}, "-C/--directory: the directory is empty"},
        {{"--json", ""}, "--json: the file name is empty (\"-\" is standard output)"},
        {{"--metrics="}, "--metrics: the file name is empty"},
        {{"--dpkg-admindir", ""}, "--dpkg-admindir: the directory is empty"},
    };
    for (const auto& [args, message] : cases) {
        const Parsed parsed = parse(args);
        EXPECT_FALSE(parsed.ok) << args[0];
        // The whole message is compared here, unlike in the tests that search for a part, so any
        // change of wording has to be made in the table too.
        EXPECT_EQ(parsed.error, message);
    }
}

}  // namespace
