// SPDX-License-Identifier: MIT
// Findings in the journal (see journal.h): the fields of an entry, the test of whether standard
// error already goes to the journal, whether a journal runs, the priority prefix of its stream,
// and the sender over sd_journal_sendv.
#include "app/cli/journal.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

// Without this, sd_journal_sendv adds CODE_FILE, CODE_LINE and CODE_FUNC of this file to every
// entry: a build path that tells the reader of a finding nothing.
#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Syslog priorities of the entries: a changed or removed file is a warning, a file that could not
// be checked is an error, a notice (the index restored) is a notice, a file seen for the first time
// is information.
constexpr int priority_error = 3;
constexpr int priority_warning = 4;
constexpr int priority_notice = 5;
constexpr int priority_info = 6;

int priority_of(FindingKind kind) {
    switch (kind) {
        case FindingKind::created:
            return priority_info;
        case FindingKind::changed:
        case FindingKind::replaced:
        case FindingKind::removed:
            return priority_warning;
        case FindingKind::notice:
            return priority_notice;
        case FindingKind::error:
            return priority_error;
    }
    return priority_error;
}

// Reads a decimal number that fills text entirely: no sign, no blanks, no base prefix, no
// trailing characters, no overflow.
bool parse_whole_decimal(std::string_view text, uint64_t& value) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    return error == std::errc() && stop == end;
}

}  // namespace

std::vector<std::string> journal_fields(const Finding& finding) {
    std::vector<std::string> fields;
    fields.reserve(11);
    fields.push_back("MESSAGE=" + finding.message);
    fields.push_back("PRIORITY=" + std::to_string(priority_of(finding.kind)));
    fields.push_back(std::string("FILEWARD_RESULT=") + finding_kind_name(finding.kind));
    if (!finding.path.empty()) {
        fields.push_back("FILEWARD_PATH=" + finding.path);
    }
    if (!finding.drive_path.empty()) {
        fields.push_back("FILEWARD_DRIVE_PATH=" + finding.drive_path);
    }
    if (finding.old_crc != no_crc) {
        fields.push_back("FILEWARD_OLD_CRC=" + std::to_string(finding.old_crc));
    }
    if (finding.new_crc != no_crc) {
        fields.push_back("FILEWARD_NEW_CRC=" + std::to_string(finding.new_crc));
    }
    const FindingPackage& package = finding.package;
    if (!package.name.empty()) {
        fields.push_back("FILEWARD_PACKAGE=" + package.name);
    }
    if (!package.version.empty()) {
        fields.push_back("FILEWARD_PACKAGE_VERSION=" + package.version);
    }
    if (package.asked && package.match != PackageMatch::unknown) {
        fields.push_back(std::string("FILEWARD_PACKAGE_MATCH=") +
                         (package.match == PackageMatch::matches ? "true" : "false"));
    }
    if (package.accepted) {
        fields.push_back("FILEWARD_PACKAGE_ACCEPTED=true");
    }
    fields.push_back("SYSLOG_IDENTIFIER=fileward");
    return fields;
}

// systemd sets JOURNAL_STREAM to "<st_dev>:<st_ino>" of the stream it connects standard output
// and standard error to, both in decimal. The variable is inherited by children whose standard
// error goes elsewhere, so only a match with the descriptor itself counts.
bool stderr_is_journal(const char* journal_stream, int stderr_fd) {
    if (journal_stream == nullptr) {
        return false;
    }
    std::string_view text(journal_stream);
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    uint64_t device = 0;
    uint64_t inode = 0;
    if (!parse_whole_decimal(text.substr(0, colon), device) ||
        !parse_whole_decimal(text.substr(colon + 1), inode)) {
        return false;
    }
    struct stat status {};
    if (fstat(stderr_fd, &status) != 0) {
        return false;
    }
    return static_cast<uint64_t>(status.st_dev) == device &&
           static_cast<uint64_t>(status.st_ino) == inode;
}

int journal_socket_error(const char* socket_path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(socket_path) >= sizeof address.sun_path) {
        return ENAMETOOLONG;
    }
    std::strcpy(address.sun_path, socket_path);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return errno;
    }
    // A datagram socket's connect only names the peer: it fails at once when nothing is bound
    // there, and sends nothing.
    const int connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = connected == 0 ? 0 : errno;
    close(fd);
    return error;
}

std::string with_priority_prefix(std::string_view text, int priority) {
    const std::string prefix = std::string("<").append(std::to_string(priority)).append(">");
    std::string prefixed;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = text.find('\n', begin);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        prefixed += prefix;
        prefixed += text.substr(begin, next - begin);
        begin = next;
    }
    return prefixed;
}

// One iovec per field, so that a value may hold any bytes, line feeds included: sd_journal_sendv
// sends such a field in the journal's binary form instead of splitting it.
int send_to_journal(const std::vector<std::string>& fields) {
    std::vector<iovec> vectors;
    vectors.reserve(fields.size());
    for (const std::string& field : fields) {
        vectors.push_back(iovec{const_cast<char*>(field.data()), field.size()});
    }
    return sd_journal_sendv(vectors.data(), static_cast<int>(vectors.size()));
}

// A failed send is not reported per finding: the scan's own lines and report still carry it.
void send_finding_to_journal(const Finding& finding, void* sender) {
    (*static_cast<JournalSender*>(sender))(journal_fields(finding));
}
