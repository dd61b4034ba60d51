// SPDX-License-Identifier: MIT
// The scan's start and end lines keep the program's own AM and PM whatever locale the program runs
// in: run under a locale whose words for them differ (one the machine has, else one made with
// localedef in the test's tree), headless and in the Qt window, whose application takes the
// locale from the environment.
#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/fileward_run.h"

namespace e2e {
namespace {

// True when the words for AM and PM are both other than "AM" and "PM".
bool own_am_pm(const std::string& am, const std::string& pm) {
    return am != "AM" && pm != "PM";
}

// The first locale of `locale -a` with its own words for AM and PM.
std::optional<std::string> installed_locale_with_own_am_pm() {
    const std::unique_ptr<FILE, int (*)(FILE*)> list(popen("locale -a 2>/dev/null", "r"), pclose);
    if (!list) {
        return std::nullopt;
    }
    char line[256];
    while (std::fgets(line, sizeof line, list.get()) != nullptr) {
        std::string name(line);
        name.erase(name.find_last_not_of("\r\n") + 1);
        const locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), locale_t{});
        if (locale == locale_t{}) {
            continue;
        }
        const bool own = own_am_pm(nl_langinfo_l(AM_STR, locale), nl_langinfo_l(PM_STR, locale));
        freelocale(locale);
        if (own) {
            return name;
        }
    }
    return std::nullopt;
}

// Makes the Greek locale ("πμ" and "μμ") with localedef in directory; true when it has its own
// words for AM and PM there. It is asked of the `locale` program, since glibc keeps what LOCPATH
// gives it for the rest of a process.
bool make_locale_with_own_am_pm(const std::string& directory) {
    std::filesystem::create_directory(directory);
    const std::string made = "'" + directory + "/el_GR.UTF-8'";
    if (std::system(("localedef -i el_GR -f UTF-8 " + made + " >/dev/null 2>&1").c_str()) != 0) {
        return false;
    }
    const std::string ask = "LOCPATH='" + directory + "' LC_ALL=el_GR.UTF-8 locale am_pm";
    const std::unique_ptr<FILE, int (*)(FILE*)> answer(popen(ask.c_str(), "r"), pclose);
    char line[256] = "";
    if (!answer || std::fgets(line, sizeof line, answer.get()) == nullptr) {
        return false;
    }
    std::string words(line);  // "AM;PM"
    words.erase(words.find_last_not_of("\r\n") + 1);
    const size_t semicolon = words.find(';');
    return semicolon != std::string::npos &&
           own_am_pm(words.substr(0, semicolon), words.substr(semicolon + 1));
}

class TimeLineTest : public FilewardTest, public testing::WithParamInterface<View> {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_VIEW(GetParam());
        FilewardTest::SetUp();
        if (const auto name = installed_locale_with_own_am_pm()) {
            environment = {"LC_ALL=" + *name};
            return;
        }
        // LOCPATH makes glibc look for locales in the test's tree.
        const std::string directory = env.tree().file("locales");
        if (!make_locale_with_own_am_pm(directory)) {
            GTEST_SKIP()
                << "no locale with its own words for AM and PM is installed or can be made";
        }
        environment = {"LC_ALL=el_GR.UTF-8", "LOCPATH=" + directory};
    }

    std::vector<std::string> environment;  // for the program: LC_ALL, and LOCPATH when made
};

TEST_P(TimeLineTest, StartAndEndLinesSayAmOrPmInEveryLocale) {
    unattended();
    const RunResult result = run(GetParam(), environment);
    ASSERT_EQ(result.status, 0) << result;
    const std::regex started(
        " ?Scan started at (0[1-9]|1[0-2]):[0-5][0-9] (AM|PM) on "
        "(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01]) ");
    const std::regex ended(
        " ?Scan ended at (0[1-9]|1[0-2]):[0-5][0-9]  (AM|PM) on "
        "(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01]) ");
    std::istringstream lines(report());
    int started_lines = 0;
    int ended_lines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (contains(line, "Scan started at")) {
            ++started_lines;
            EXPECT_TRUE(std::regex_match(line, started)) << line;
        }
        if (contains(line, "Scan ended at")) {
            ++ended_lines;
            EXPECT_TRUE(std::regex_match(line, ended)) << line;
        }
    }
    EXPECT_EQ(started_lines, 2) << "the report's head and the status list" << report();
    EXPECT_EQ(ended_lines, 1) << report();
}

INSTANTIATE_TEST_SUITE_P(Views, TimeLineTest, every_view(), view_case_name);

}  // namespace
}  // namespace e2e
