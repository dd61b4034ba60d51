// SPDX-License-Identifier: MIT
// Findings explained by a dpkg database of the test's own (--dpkg-admindir): each finding line
// and JSON record says its package and whether the file is as the package lists it, the summary
// counts the explained ones, --accept-packaged takes into the index exactly what the packages
// explain (an upgraded file, a file its package dropped) and keeps the rest (a tampered file, an
// unpackaged new one), and a scan without findings never reads the database.
#include <filesystem>
#include <string>
#include <vector>

#include "packages/file_md5.h"
#include "tests/e2e/fileward_run.h"
#include "tests/e2e/json_lines.h"
#include "tests/support/dpkg_fixture.h"

namespace e2e {
namespace {

class PackagesTest : public FilewardTest {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        write_text(drive_c("D.EXE"), "dropped");
        write_tool("1.0-1", {"A.EXE", "sub/B.DLL", "D.EXE"});
    }

    std::string admin_dir() const { return env.tree().file("admin"); }

    // The package "tool" at version, listing the files of drive C named, each with the MD5 of
    // its content now.
    void write_tool(const std::string& version, const std::vector<std::string>& files) {
        FixturePackage tool{"tool", version, {}, {}, {}};
        for (const std::string& name : files) {
            tool.paths.push_back(drive_c(name));
            tool.sums.emplace_back(drive_c(name), file_md5(drive_c(name)));
        }
        std::filesystem::remove_all(admin_dir());
        write_dpkg_admin_dir(admin_dir(), {tool});
    }

    // The baseline, then an upgrade of tool that changes A.EXE and drops D.EXE, a change of
    // B.DLL that no package made and a new file no package has.
    void upgrade_and_tamper() {
        ASSERT_EQ(run_with({"--scan", "--dpkg-admindir", admin_dir()}).status, 0);
        write_text(drive_c("A.EXE"), "first, upgraded");
        std::filesystem::remove(drive_c("D.EXE"));
        write_tool("1.0-2", {"A.EXE", "sub/B.DLL"});
        // The sums of B.DLL stay those of the package; its content does not.
        write_text(drive_c("sub/B.DLL"), "second, tampered");
        write_text(drive_c("X.EXE"), "unpackaged");
    }

    std::string path(const std::string& name) const { return drive_c(name); }
};

TEST_F(PackagesTest, FindingsSayTheirPackageAndWhetherItExplainsThem) {
    upgrade_and_tamper();
    const RunResult result = run_with({"--scan", "--json", "-", "--dpkg-admindir", admin_dir()});
    ASSERT_EQ(result.status, 4) << result;
    expect_contains_each(
        result.standard_error,
        {"changed " + path("A.EXE") + " (tool 1.0-2, matches the package)\n",
         "changed " + path("sub/B.DLL") + " (tool 1.0-2, DOES NOT MATCH the package)\n",
         "new " + path("X.EXE") + " (no package)\n", "removed " + path("D.EXE") + " (no package)\n",
         " 2 changed (1 explained by packages), "});

    int packaged = 0;
    for (const nlohmann::json& record : records_of(result.standard_output)) {
        if (record["type"] == "summary") {
            EXPECT_EQ(record["explained_by_packages"], 1) << record;
            EXPECT_FALSE(record.contains("accepted")) << record;
        } else if (record.value("path", "") == path("A.EXE")) {
            EXPECT_EQ(record["package"], "tool");
            EXPECT_EQ(record["package_version"], "1.0-2");
            EXPECT_EQ(record["package_match"], true);
            ++packaged;
        } else if (record.value("path", "") == path("sub/B.DLL")) {
            EXPECT_EQ(record["package_match"], false);
            ++packaged;
        }
    }
    EXPECT_EQ(packaged, 2) << result.standard_output;
}

TEST_F(PackagesTest, AcceptPackagedTakesExactlyWhatThePackagesExplain) {
    upgrade_and_tamper();
    const IndexContents before = read_index(index_path());
    const RunResult result =
        run_with({"--scan", "--accept-packaged", "--dpkg-admindir", admin_dir()});
    // The tampered file and the new one remain findings.
    ASSERT_EQ(result.status, 4) << result;
    expect_contains_each(
        result.standard_output,
        {"replaced " + path("A.EXE") + " (tool 1.0-2, matches the package, accepted)\n",
         "changed " + path("sub/B.DLL") + " (tool 1.0-2, DOES NOT MATCH the package)\n",
         "new " + path("X.EXE") + " (no package)\n",
         "removed " + path("D.EXE") + " (no package, accepted)\n", ", 2 accepted, "});

    const IndexContents after = read_index(index_path());
    ASSERT_TRUE(after.sound) << after.problem;
    EXPECT_NE(after.entries.at("C:\\A.EXE"), before.entries.at("C:\\A.EXE"));
    EXPECT_EQ(after.entries.at("C:\\sub\\B.DLL"), before.entries.at("C:\\sub\\B.DLL"));
    EXPECT_FALSE(after.entries.contains("C:\\D.EXE"));
    EXPECT_TRUE(after.entries.contains("C:\\X.EXE"));

    // The kept change is found again, and nothing else.
    const RunResult again =
        run_with({"--scan", "--accept-packaged", "--dpkg-admindir", admin_dir()});
    ASSERT_EQ(again.status, 4) << again;
    EXPECT_TRUE(contains(again.standard_output, "changed " + path("sub/B.DLL") + " (tool"))
        << again;
    EXPECT_FALSE(contains(again.standard_output, path("A.EXE"))) << again;
    EXPECT_FALSE(contains(again.standard_output, path("X.EXE"))) << again;
}

TEST_F(PackagesTest, AScanWithoutFindingsNeverReadsTheDatabase) {
    const std::string missing = env.tree().file("no-admin");
    const std::string said = "fileward: no package facts: " + missing + "/status cannot be read";
    RunResult result = run_with({"--scan", "--dpkg-admindir", missing});
    ASSERT_EQ(result.status, 0) << result;
    result = run_with({"--scan", "--dpkg-admindir", missing});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_FALSE(contains(result.standard_error, said)) << result;

    write_text(drive_c("A.EXE"), "changed");
    result = run_with({"--scan", "--dpkg-admindir", missing});
    ASSERT_EQ(result.status, 4) << result;
    EXPECT_TRUE(contains(result.standard_error, said)) << result;
    EXPECT_TRUE(contains(result.standard_output, "changed " + path("A.EXE") + "\n")) << result;
}

}  // namespace
}  // namespace e2e
