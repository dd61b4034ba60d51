// SPDX-License-Identifier: MIT
// Tests of app/cli/journal: the fields of an entry, the JOURNAL_STREAM check, the listener's call
// of its sender, the test of whether a journal runs, the priority prefix of the journal's stream,
// and one entry sent to a running journal and read back with journalctl.
#include <gtest/gtest.h>

#include "app/cli/journal.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_tree.h"

namespace {

using Fields = std::vector<std::string>;

// One row of the table below. The expected list is compared as a whole vector, so a missing field,
// an extra one or a changed order each fail the row.
struct FieldsCase {
    const char* name;
    Finding finding;
    Fields expected;
};

// A finding is written as kind, path, drive path, old CRC, new CRC and message, with the package
// facts as an optional last group. An empty text or a CRC of no_crc drops its field, while a CRC
// of 0 stays as FILEWARD_NEW_CRC=0. The kind sets the priority: 6 for created, 4 for changed and
// replaced, 3 for error. SYSLOG_IDENTIFIER closes each list, so the package fields must come
// before it.
TEST(JournalFields, EachFindingGivesExactlyItsFieldsInOrder) {
    const FieldsCase cases[] = {
        {"created file: new CRC 0 is a CRC, the missing old one is left out",
         {FindingKind::created, "/usr/bin/ls", "C:\\usr\\bin\\ls", no_crc, 0,
          "C:\\usr\\bin\\ls new"},
         {"MESSAGE=C:\\usr\\bin\\ls new", "PRIORITY=6", "FILEWARD_RESULT=new",
          "FILEWARD_PATH=/usr/bin/ls", "FILEWARD_DRIVE_PATH=C:\\usr\\bin\\ls", "FILEWARD_NEW_CRC=0",
          "SYSLOG_IDENTIFIER=fileward"}},
        {"changed file: both CRCs, the largest one in full",
         {FindingKind::changed, "/bin/sh", "C:\\bin\\sh", 48957, 65535, "C:\\bin\\sh changed"},
         {"MESSAGE=C:\\bin\\sh changed", "PRIORITY=4", "FILEWARD_RESULT=changed",
          "FILEWARD_PATH=/bin/sh", "FILEWARD_DRIVE_PATH=C:\\bin\\sh", "FILEWARD_OLD_CRC=48957",
          "FILEWARD_NEW_CRC=65535", "SYSLOG_IDENTIFIER=fileward"}},
        {"replaced file without a program path",
         {FindingKind::replaced, "/opt/tool", "", 1, 2, "tool replaced"},
         {"MESSAGE=tool replaced", "PRIORITY=4", "FILEWARD_RESULT=replaced",
          "FILEWARD_PATH=/opt/tool", "FILEWARD_OLD_CRC=1", "FILEWARD_NEW_CRC=2",
          "SYSLOG_IDENTIFIER=fileward"}},
        {"drive error: a program path only, no CRCs",
         {FindingKind::error, "", "D:\\", no_crc, no_crc, "Drive D: cannot be read"},
         {"MESSAGE=Drive D: cannot be read", "PRIORITY=3", "FILEWARD_RESULT=error",
          "FILEWARD_DRIVE_PATH=D:\\", "SYSLOG_IDENTIFIER=fileward"}},
        {"index error: no paths at all",
         {FindingKind::error, "", "", no_crc, no_crc, "fileward.idx is damaged"},
         {"MESSAGE=fileward.idx is damaged", "PRIORITY=3", "FILEWARD_RESULT=error",
          "SYSLOG_IDENTIFIER=fileward"}},
        {"line feed in the message and raw bytes in the path stay in one field each",
         {FindingKind::changed, "/srv/a\nb\xff", "C:\\srv\\a", 7, 8, "first line\nsecond line"},
         {"MESSAGE=first line\nsecond line", "PRIORITY=4", "FILEWARD_RESULT=changed",
          "FILEWARD_PATH=/srv/a\nb\xff", "FILEWARD_DRIVE_PATH=C:\\srv\\a", "FILEWARD_OLD_CRC=7",
          "FILEWARD_NEW_CRC=8", "SYSLOG_IDENTIFIER=fileward"}},
        {"package facts after the CRCs",
         {FindingKind::replaced,
          "/usr/bin/su",
          "",
          1,
          2,
          "su replaced",
          {true, "login", "1:4.13+dfsg1-1", PackageMatch::matches, true}},
         {"MESSAGE=su replaced", "PRIORITY=4", "FILEWARD_RESULT=replaced",
          "FILEWARD_PATH=/usr/bin/su", "FILEWARD_OLD_CRC=1", "FILEWARD_NEW_CRC=2",
          "FILEWARD_PACKAGE=login", "FILEWARD_PACKAGE_VERSION=1:4.13+dfsg1-1",
          "FILEWARD_PACKAGE_MATCH=true", "FILEWARD_PACKAGE_ACCEPTED=true",
          "SYSLOG_IDENTIFIER=fileward"}},
        {"a changed file unlike its package without a version",
         {FindingKind::changed,
          "/usr/bin/vi",
          "",
          1,
          2,
          "vi changed",
          {true, "vim", "", PackageMatch::differs, false}},
         {"MESSAGE=vi changed", "PRIORITY=4", "FILEWARD_RESULT=changed",
          "FILEWARD_PATH=/usr/bin/vi", "FILEWARD_OLD_CRC=1", "FILEWARD_NEW_CRC=2",
          "FILEWARD_PACKAGE=vim", "FILEWARD_PACKAGE_MATCH=false", "SYSLOG_IDENTIFIER=fileward"}},
    };
    for (const FieldsCase& c : cases) {
        // EXPECT_EQ doesn't stop the loop, so one run can report several failing rows; the trace
        // tells which row each failure belongs to.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(journal_fields(c.finding), c.expected);
    }
}

// A temporary file open on fd_, whose own "device:inode" is what systemd would put in
// JOURNAL_STREAM for it.
class JournalStreamTest : public ::testing::Test {
  protected:
    // mkstemp writes the final name over the XXXXXX inside pattern, so the buffer must be writable
    // and path_ may only be copied after the call.
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "fileward-journal-XXXXXX";
        fd_ = mkstemp(pattern.data());
        // A failed ASSERT here skips the test body, but TearDown still runs, with fd_ at -1.
        ASSERT_GE(fd_, 0) << std::strerror(errno);
        path_ = pattern;
        struct stat status {};
        // Taken from the open descriptor and not from the path, because the descriptor is also
        // what the tests hand to stderr_is_journal.
        ASSERT_EQ(fstat(fd_, &status), 0);
        device_ = status.st_dev;
        inode_ = status.st_ino;
    }

    void TearDown() override {
        // With no file opened there is nothing to close, and path_ is still empty.
        if (fd_ >= 0) {
            close(fd_);
            unlink(path_.c_str());
        }
    }

    // Both numbers are decimal with a single colon between them: device 2049 and inode 77 give
    // "2049:77".
    static std::string stream_value(uint64_t device, uint64_t inode) {
        return std::to_string(device) + ":" + std::to_string(inode);
    }

    std::string own_value() const { return stream_value(device_, inode_); }

    int fd_ = -1;
    std::string path_;
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
};

// The accepted case. Without it, a check that refused everything would pass the other tests of
// this fixture except the closed-descriptor one, which asserts acceptance first.
TEST_F(JournalStreamTest, OwnDeviceAndInodeNameTheJournal) {
    EXPECT_TRUE(stderr_is_journal(own_value().c_str(), fd_));
}

// Each value differs from the open file in just one number, so a check that compares only the
// device or only the inode fails one of the two rows.
TEST_F(JournalStreamTest, AnotherFileIsNotTheJournal) {
    const std::string values[] = {
        stream_value(device_, inode_ + 1),
        stream_value(device_ + 1, inode_),
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(stderr_is_journal(value.c_str(), fd_));
    }
}

// Each value holds the right numbers, so only a strict reading of the whole text rejects it.
TEST_F(JournalStreamTest, MalformedValueIsNotTheJournal) {
    const std::string device = std::to_string(device_);
    const std::string inode = std::to_string(inode_);
    std::ostringstream hex_device;
    // The same device number in base 16: 2049 would become 0x801. It is refused because of its
    // notation, not its value.
    hex_device << "0x" << std::hex << device_;
    // The rows cover missing parts, a missing or wrong separator, text after the inode, and blanks
    // or signs before either number. The C library's strtoull skips leading blanks and takes a
    // sign, so a parser built on it alone would let several of these through.
    const std::string values[] = {
        "",
        ":",
        "journal",
        device,
        device + ":",
        ":" + inode,
        device + inode,
        device + ";" + inode,
        own_value() + "x",
        own_value() + " ",
        own_value() + "\n",
        own_value() + ":0",
        " " + own_value(),
        device + ": " + inode,
        "+" + own_value(),
        device + ":+" + inode,
        "-" + own_value(),
        hex_device.str() + ":" + inode,
    };
    for (const std::string& value : values) {
        SCOPED_TRACE("JOURNAL_STREAM=\"" + value + "\"");
        EXPECT_FALSE(stderr_is_journal(value.c_str(), fd_));
    }
    // getenv returns null for a variable that is not set, so null has to mean "not the journal"
    // and must not be read as text.
    EXPECT_FALSE(stderr_is_journal(nullptr, fd_));
}

// dup gives a second descriptor for the same open file, with the same device and inode. The
// assertion before close proves that the value matches while copy is open, so the later false can
// only come from the closing. fd_ itself stays open for TearDown.
TEST_F(JournalStreamTest, ClosedDescriptorIsNotTheJournal) {
    int copy = dup(fd_);
    ASSERT_GE(copy, 0);
    ASSERT_TRUE(stderr_is_journal(own_value().c_str(), copy));
    close(copy);
    EXPECT_FALSE(stderr_is_journal(own_value().c_str(), copy));
    EXPECT_FALSE(stderr_is_journal(own_value().c_str(), -1));
}

// The fields each call of the fake sender received.
std::vector<Fields> sent_entries;

// A plain function can't carry state of its own, so it leaves what it got in sent_entries. It
// returns 0, since send_to_journal reports failure with a negative number.
int record_entry(const Fields& fields) {
    sent_entries.push_back(fields);
    return 0;
}

TEST(JournalListener, EachFindingIsOneCallOfTheGivenSender) {
    // The list outlives a single test, so entries from an earlier run in the same process, as with
    // a repeated run, would break the count below.
    sent_entries.clear();
    JournalSender sender = record_entry;
    Finding changed{FindingKind::changed, "/bin/sh", "C:\\bin\\sh", 10, 20, "C:\\bin\\sh changed"};
    Finding failed{FindingKind::error, "", "", no_crc, no_crc, "cannot write the report"};

    // The listener gets the address of the sender variable, which therefore has to stay alive
    // during both calls.
    send_finding_to_journal(changed, &sender);
    send_finding_to_journal(failed, &sender);

    // Fatal on purpose: the next checks index both entries.
    ASSERT_EQ(sent_entries.size(), 2u);
    EXPECT_EQ(sent_entries[0],
              (Fields{"MESSAGE=C:\\bin\\sh changed", "PRIORITY=4", "FILEWARD_RESULT=changed",
                      "FILEWARD_PATH=/bin/sh", "FILEWARD_DRIVE_PATH=C:\\bin\\sh",
                      "FILEWARD_OLD_CRC=10", "FILEWARD_NEW_CRC=20", "SYSLOG_IDENTIFIER=fileward"}));
    EXPECT_EQ(sent_entries[1], (Fields{"MESSAGE=cannot write the report", "PRIORITY=3",
                                       "FILEWARD_RESULT=error", "SYSLOG_IDENTIFIER=fileward"}));
}

// journal_socket_error gives 0 when somebody holds the socket open and an errno value otherwise.
// The rows show that the existence of the file is not enough: both the deserted socket and the
// plain file exist, yet they give ECONNREFUSED.
TEST(JournalSocket, OnlyASocketSomeoneReadsIsARunningJournal) {
    TempTree tree;
    const std::string bound = tree.file("bound");
    const std::string deserted = tree.file("deserted");
    const std::string plain = tree.file("plain");
    write_text(plain, "");
    // bind makes the socket file; a socket closed since leaves its file with no reader.
    auto bind_at = [](const std::string& path) {
        // The caller owns the returned descriptor. Closing it doesn't remove the socket file,
        // which is how the deserted case is made.
        const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the copy stops one byte short of the end, so the path
        // keeps its terminating zero.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return fd;
    };
    // This descriptor must stay open until the loop is done; closed earlier, the first row would
    // give ECONNREFUSED like the deserted one.
    const int reader = bind_at(bound);
    close(bind_at(deserted));
    struct Case {
        const char* name;
        std::string path;
        int error;
    };
    // The last path has 201 characters, more than the 108 bytes Linux has for a socket path. It
    // must be reported as too long and not be cut to a shorter path.
    const Case cases[] = {
        {"a bound socket", bound, 0},
        {"no such file", tree.file("missing"), ENOENT},
        {"a socket file nobody reads", deserted, ECONNREFUSED},
        {"a plain file", plain, ECONNREFUSED},
        {"a path too long for a socket", "/" + std::string(200, 'x'), ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(journal_socket_error(c.path.c_str()), c.error) << c.name;
    }
    close(reader);
}

// A prefix belongs to the start of a line, not to each line feed. "one\ntwo\n" gets two prefixes,
// since nothing follows its last line feed, a lone line feed is one empty line and gets one, and
// an empty text has no line and stays empty.
TEST(JournalPriorityPrefix, EveryLineGetsThePrefix) {
    struct Case {
        const char* text;
        int priority;
        const char* prefixed;
    };
    const Case cases[] = {
        {"fileward: 1 changed file found\n", 4, "<4>fileward: 1 changed file found\n"},
        {"one\ntwo\n", 3, "<3>one\n<3>two\n"},
        {"no line feed", 3, "<3>no line feed"},
        {"\n", 3, "<3>\n"},
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(with_priority_prefix(c.text, c.priority), c.prefixed) << c.text;
    }
}

// Everything command writes to standard output.
std::string command_output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // A command that can't be started looks like one that printed nothing; first_entry then finds
    // no line and reports no entry.
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        // Appending by count keeps zero bytes, which a copy as C text would stop at.
        output.append(buffer, count);
    }
    pclose(pipe);
    return output;
}

// A field of journalctl's JSON output: a string, or an array of byte values for a value that
// is not printable text.
std::string field_bytes(const nlohmann::json& value) {
    // Both forms end up as the same bytes: "hi" and [104, 105] each give hi. Any other JSON value,
    // null included, gives an empty string.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    std::string bytes;
    if (value.is_array()) {
        for (const nlohmann::json& byte : value) {
            bytes.push_back(static_cast<char>(byte.get<int>()));
        }
    }
    return bytes;
}

// The first entry journalctl prints for query, if any.
std::optional<nlohmann::json> first_entry(const std::string& query) {
    // The query goes through the shell as it is, so the caller has to quote it. With -o json
    // journalctl prints one object per line, which is why the output is read line by line.
    std::istringstream lines(
        command_output("journalctl " + query + " -o json --no-pager 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        // The false turns parse exceptions off: a line that isn't JSON gives a discarded value,
        // which is no object, and the loop goes on.
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object()) {
            return entry;
        }
    }
    return std::nullopt;
}

TEST(JournalRoundTrip, SentEntryIsFoundByItsPathWithItsFieldsWhole) {
    // A machine without a journal skips the test instead of failing it. The socket file alone
    // doesn't prove that somebody reads it, so the result of the send is checked further down as
    // well.
    if (access("/run/systemd/journal/socket", F_OK) != 0) {
        GTEST_SKIP() << "no running journal: /run/systemd/journal/socket is missing";
    }
    if (std::system("journalctl --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "journalctl is missing";
    }
    // Process id and clock make the value unique to this run, so the query can't match an entry of
    // an earlier one. No file of that name is made; the path is only a field value.
    const std::string path =
        "/tmp/fileward-journal-test-" + std::to_string(getpid()) + "-" +
        std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    Finding finding{FindingKind::changed,
                    path,
                    "C:\\tmp\\test",
                    4660,
                    22136,
                    "journal round trip\nsecond line"};
    int sent = send_to_journal(journal_fields(finding));
    // A negative result is an errno value with its sign turned, hence the minus in strerror.
    if (sent < 0) {
        GTEST_SKIP() << "no running journal: sd_journal_sendv failed: " << std::strerror(-sent);
    }

    // The journal stores entries asynchronously: ask again for up to three seconds.
    std::optional<nlohmann::json> entry;
    // Thirty rounds with a pause of 100 ms make the three seconds, plus the time the journalctl
    // calls take. The loop ends at the first hit.
    for (int attempt = 0; attempt < 30 && !entry; ++attempt) {
        entry = first_entry("'FILEWARD_PATH=" + path + "'");
        if (!entry) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // Asks for the newest entry of any kind. If even that is not shown, the user can't read the
    // journal and the test proves nothing; if it is shown, the missing entry is a real failure.
    if (!entry && !first_entry("-n 1")) {
        GTEST_SKIP() << "journalctl shows no entries at all to this user";
    }
    ASSERT_TRUE(entry) << "the entry with FILEWARD_PATH=" << path << " never appeared";
    // Operator [] puts null in place of a missing key, and field_bytes turns null into an empty
    // string, so an absent field fails its comparison without an exception.
    EXPECT_EQ(field_bytes((*entry)["FILEWARD_RESULT"]), "changed");
    EXPECT_EQ(field_bytes((*entry)["FILEWARD_DRIVE_PATH"]), "C:\\tmp\\test");
    EXPECT_EQ(field_bytes((*entry)["FILEWARD_OLD_CRC"]), "4660");
    EXPECT_EQ(field_bytes((*entry)["FILEWARD_NEW_CRC"]), "22136");
    EXPECT_EQ(field_bytes((*entry)["MESSAGE"]), "journal round trip\nsecond line");
    EXPECT_EQ(field_bytes((*entry)["PRIORITY"]), "4");
    EXPECT_EQ(field_bytes((*entry)["SYSLOG_IDENTIFIER"]), "fileward");
}

}  // namespace
