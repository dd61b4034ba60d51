// SPDX-License-Identifier: MIT
// The digest beside the index: damage that the index's own checks pass (one flipped bit in the
// last byte of a key) is seen and the last good copy is used, unless it does not match its own
// digest either; a digest file that does not match or cannot be read as one is damage as well; an
// index without a digest file is accepted and gets one at its next commit.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "tests/e2e/fileward_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* restored_line =
    "The index was damaged and has been restored from the last scan";
constexpr const char* changed_line = "Warning: The CRC has changed for A.EXE";

std::string bytes_of(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

class IndexDigestTest : public FilewardTest {
  protected:
    void SetUp() override {
        FilewardTest::SetUp();
        unattended();
    }

    std::string digest_path() const { return index_path() + ".sum"; }
    std::string backup_path() const { return index_path() + ".bak"; }

    // Two scans: the index holds C:\A.EXE and C:\sub\B.DLL, and so does its last good copy.
    void baseline() {
        ASSERT_EQ(run(View::headless).status, 0);
        ASSERT_EQ(run(View::headless).status, 0);
        ASSERT_TRUE(fs::is_regular_file(backup_path()));
    }

    // Flips the lowest bit of the last byte of C:\A.EXE's key ("C:<A.EXE" in the file) in the
    // index: the key reads "C:<A.EXD", still in order, so the index's own checks pass it.
    void flip_last_key_bit() { flip_last_key_bit_of(index_path()); }
    static void flip_last_key_bit_of(const std::string& file) {
        std::string bytes = bytes_of(file);
        const std::string key = "C:<A.EXE";
        const size_t at = bytes.find(key);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.find(key, at + 1), std::string::npos) << "one copy of the key";
        bytes[at + key.size() - 1] ^= 1;
        write_bytes(file, bytes);
        ASSERT_TRUE(read_index(file).sound) << "the index's own checks pass it";
    }

    // A scan after A.EXE changed reports the change from the last good copy.
    void expect_restored_and_change_seen() {
        write_text(drive_c("A.EXE"), "changed");
        const RunResult result = run(View::headless);
        EXPECT_EQ(result.status, 4) << result;
        const std::string text = report();
        EXPECT_TRUE(contains(text, restored_line)) << text;
        EXPECT_TRUE(contains(text, changed_line)) << text;
        EXPECT_FALSE(contains(text, "CRC entry created")) << text;
    }

    bool damaged_copy_kept() const {
        for (const fs::directory_entry& entry : fs::directory_iterator(work())) {
            if (entry.path().filename().string().starts_with("fileward.idx.damaged-")) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(IndexDigestTest, FlippedKeyBitIsDamageAndTheLastGoodCopyIsUsed) {
    baseline();
    flip_last_key_bit();
    expect_restored_and_change_seen();
    EXPECT_TRUE(damaged_copy_kept());
    const RunResult again = run(View::headless);
    EXPECT_EQ(again.status, 4) << again;
    EXPECT_FALSE(contains(report(), restored_line)) << "the restored index has its own digest";
}

// The last good copy is checked against its own digest: with both flipped, no good copy is left.
TEST_F(IndexDigestTest, FlippedKeyBitInTheLastGoodCopyTooLeavesNoCopyToRestore) {
    baseline();
    flip_last_key_bit();
    flip_last_key_bit_of(backup_path());
    const RunResult result = run(View::headless);
    EXPECT_TRUE(contains(report(), "The index was damaged; a new B+Tree was created"))
        << result << report();
    EXPECT_FALSE(contains(report(), restored_line)) << report();
}

// Each commit leaves one digest line naming the file it covers, in the form of the BSD-style
// lines of checksum tools.
TEST_F(IndexDigestTest, EachCommitLeavesOneLineNamingTheIndex) {
    baseline();
    const std::regex line("XXH128 \\(fileward\\.idx\\) = [0-9a-f]{32}\n");
    EXPECT_TRUE(std::regex_match(bytes_of(digest_path()), line)) << bytes_of(digest_path());
    const std::regex backup_line("XXH128 \\(fileward\\.idx\\.bak\\) = [0-9a-f]{32}\n");
    EXPECT_TRUE(std::regex_match(bytes_of(backup_path() + ".sum"), backup_line))
        << bytes_of(backup_path() + ".sum");
}

TEST_F(IndexDigestTest, IndexWithoutDigestIsAcceptedAndGetsOneAtItsNextCommit) {
    baseline();
    fs::remove(digest_path());
    fs::remove(backup_path() + ".sum");
    const RunResult accepted = run(View::headless);
    EXPECT_EQ(accepted.status, 0) << accepted;
    EXPECT_FALSE(contains(report(), restored_line)) << report();
    EXPECT_FALSE(damaged_copy_kept());
    ASSERT_TRUE(fs::is_regular_file(digest_path()));
    flip_last_key_bit();
    expect_restored_and_change_seen();
}

// A digest file that does not match or is not one: the index it covers counts as damaged. (One
// planted as a link, a second name or a FIFO is refused as every name of the index's files is.)
struct DigestDamage {
    const char* name;
    void (*apply)(const std::string& digest);
};

const DigestDamage digest_damages[] = {
    {"OtherDigest",
     [](const std::string& digest) {
         std::string text = bytes_of(digest);
         const size_t last = text.size() - 2;  // the digest's last hex digit, before the newline
         text[last] = text[last] == '0' ? '1' : '0';
         write_bytes(digest, text);
     }},
    {"NotADigest", [](const std::string& digest) { write_bytes(digest, "not a digest\n"); }},
    {"Empty", [](const std::string& digest) { write_bytes(digest, ""); }},
};

void PrintTo(const DigestDamage& damage, std::ostream* out) {
    *out << damage.name;
}

class UntrustedDigestTest : public IndexDigestTest,
                            public testing::WithParamInterface<DigestDamage> {};

TEST_P(UntrustedDigestTest, IndexIsDamageAndTheLastGoodCopyIsUsed) {
    baseline();
    ASSERT_TRUE(fs::is_regular_file(digest_path()));
    GetParam().apply(digest_path());
    expect_restored_and_change_seen();
    EXPECT_TRUE(damaged_copy_kept());
    const RunResult again = run(View::headless);
    EXPECT_EQ(again.status, 4) << again;
    EXPECT_FALSE(contains(report(), restored_line)) << "the new digest file is trusted";
}

INSTANTIATE_TEST_SUITE_P(Damages, UntrustedDigestTest, testing::ValuesIn(digest_damages),
                         CaseName());

}  // namespace
}  // namespace e2e
