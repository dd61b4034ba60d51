// SPDX-License-Identifier: MIT
// The JSON report (see json_report.h): the text of each record, and the scans of a report file.
//
// A file target's scan:
//   begin_scan   makes "<target>.XXXXXX" beside the target (create_temporary_beside: O_CREAT |
//                O_EXCL | O_NOFOLLOW, an unpredictable name), after removing those a killed run
//                left there (the index's lock, held by the program, keeps other runs out)
//   add          appends the finding's line to that temporary file
//   finish_scan  appends the summary line, then commits in one of two ways:
//                  replace  (Append off, while no scan of this report has been committed, or a
//                           target that is missing): fchmod to 0644 less the umask, fsync,
//                           rename over the target, fsync the directory
//                  append   (Append on, or any scan after a committed one): the temporary file's
//                           bytes written to the target, opened as the user's own regular file
//                           of one name (open_own_file, O_APPEND), in one write loop, fsync, the
//                           temporary file removed
// A target that is a link, has other names or belongs to another user is refused, at
// begin_scan and again before the commit, and left as it was. A scan that fails removes its
// temporary file and leaves the target as it was; an append that fails part-way may leave the
// bytes written so far, but what was there before is never cut.
//
// Stream targets: "-" (standard output), the names of the process's own descriptors
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N), and an existing target that is a FIFO
// or a device of the user or root, named without a link (such as /dev/null). Each record is
// written and flushed as it comes; a stream is never renamed over and gets no temporary file. A
// FIFO without a reader fails at once instead of waiting for one.
#include "app/cli/json_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "app/cli/terminal_line.h"
#include "platform/kernel/fd_io.h"
#include "platform/kernel/safe_file.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// --- Texts -------------------------------------------------------------------------------------

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at text[at], or 0 when the
// byte there starts none: a continuation byte, an overlong form, a surrogate, a code point above
// U+10FFFF, or a sequence cut short.
size_t utf8_sequence_length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char second_low = 0x80;  // the range of the second byte, narrower after some leads
    unsigned char second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        second_low = lead == 0xE0 ? 0xA0 : 0x80;
        second_high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        second_low = lead == 0xF0 ? 0x90 : 0x80;
        second_high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(at + 1) < second_low || byte(at + 1) > second_high) {
        return 0;
    }
    for (size_t i = at + 2; i < at + length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool is_valid_utf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8_sequence_length(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

// text with U+FFFD in place of each byte that is not part of a well-formed UTF-8 sequence.
std::string valid_utf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8_sequence_length(text, at);
        if (length == 0) {
            valid += replacement_character;
            ++at;
        } else {
            valid += text.substr(at, length);
            at += length;
        }
    }
    return valid;
}

// Standard base64 (RFC 4648 alphabet, '=' padding).
std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    encoded.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - at);
        uint32_t group = 0;
        for (size_t i = 0; i < 3; ++i) {
            const uint32_t byte = i < count ? static_cast<unsigned char>(bytes[at + i]) : 0;
            group = group << 8 | byte;
        }
        for (size_t i = 0; i < 4; ++i) {
            encoded += i <= count ? alphabet[(group >> (18 - 6 * i)) & 0x3F] : '=';
        }
    }
    return encoded;
}

// Adds key with path's text, and key_b64 with its raw bytes when that text is not valid UTF-8.
// An empty path is no path: nothing is added.
void add_path(Json& record, const char* key, const std::string& path) {
    if (path.empty()) {
        return;
    }
    if (is_valid_utf8(path)) {
        record[key] = path;
        return;
    }
    record[key] = valid_utf8(path);
    record[std::string(key) + "_b64"] = base64(path);
}

void add_crc(Json& record, const char* key, int32_t crc) {
    if (crc != no_crc) {
        record[key] = crc;
    }
}

// ISO 8601 local time with its offset ("2026-12-22T10:15:00+01:00"); empty when the time lies
// outside what the calendar functions can convert.
std::string local_time_text(time_t time) {
    tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        return {};
    }
    char text[64];
    const size_t length = strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    if (length < 5) {
        return {};
    }
    std::string iso(text, length);
    iso.insert(iso.size() - 2, 1, ':');  // %z gives "+hhmm"
    return iso;
}

void add_time(Json& record, const char* key, time_t time) {
    std::string text = local_time_text(time);
    if (!text.empty()) {
        record[key] = std::move(text);
    }
}

// One line of JSON. Every text is valid UTF-8 by now; the replace handler only makes sure that
// dump can never throw.
std::string dump(const Json& record) {
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// --- Files -------------------------------------------------------------------------------------

// True when target names one of the process's own descriptors, which the kernel reaches
// through a link of its own: such a name is the user's choice of a stream, never a planted one.
bool names_own_descriptor(const std::string& target) {
    return target == "/dev/stdout" || target == "/dev/stderr" || target.starts_with("/dev/fd/") ||
           target.starts_with("/proc/self/fd/");
}

// Opens a stream target for appending, without waiting for a reader of a pipe: the stream, or
// null with why in *refusal when the name is refused.
std::FILE* open_stream_target(const std::string& target, std::string* refusal) {
    const int no_follow = names_own_descriptor(target) ? 0 : O_NOFOLLOW;
    const int fd =
        open(target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | no_follow);
    if (fd < 0) {
        if (errno == ELOOP) {
            *refusal = target + " " + own_file_is_link_text;
        }
        return nullptr;
    }
    struct stat opened {};
    if (no_follow != 0 && (fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode) ||
                           (opened.st_uid != geteuid() && opened.st_uid != 0))) {
        OwnFileCheck check;
        check.state = S_ISREG(opened.st_mode) ? OwnFile::not_regular : OwnFile::other_owner;
        check.owner = opened.st_uid;
        *refusal = own_file_refusal(target, check);
        close(fd);
        return nullptr;
    }
    std::FILE* stream = nullptr;
    if (fcntl(fd, F_SETFL, O_APPEND) == 0) {
        stream = fdopen(fd, "a");
    }
    if (stream == nullptr) {
        close(fd);
    }
    return stream;
}

// The package facts of a finding, where it has them.
void add_package(Json& record, const FindingPackage& package) {
    if (!package.name.empty()) {
        record["package"] = valid_utf8(package.name);
    }
    if (!package.version.empty()) {
        record["package_version"] = valid_utf8(package.version);
    }
    if (package.asked && package.match != PackageMatch::unknown) {
        record["package_match"] = package.match == PackageMatch::matches;
    }
    if (package.accepted) {
        record["package_accepted"] = true;
    }
}

}  // namespace

std::string finding_json(const Finding& finding) {
    Json record;
    record["type"] = finding_kind_name(finding.kind);
    add_path(record, "path", finding.path);
    add_path(record, "drive_path", finding.drive_path);
    add_crc(record, "old_crc", finding.old_crc);
    add_crc(record, "new_crc", finding.new_crc);
    record["message"] = valid_utf8(finding.message);
    add_package(record, finding.package);
    return dump(record);
}

std::string summary_json(const ScanSummary& summary) {
    Json record;
    record["type"] = "summary";
    add_time(record, "started", summary.started);
    add_time(record, "ended", summary.ended);
    // Milliseconds; a value that is not a number would be written as null.
    record["seconds"] =
        std::isfinite(summary.seconds) ? std::round(summary.seconds * 1000) / 1000 : 0.0;
    record["files"] = summary.files;
    record["new"] = summary.created;
    record["changed"] = summary.changed;
    record["removed"] = summary.removed;
    record["failures"] = summary.failures;
    if (summary.packages_asked) {
        record["explained_by_packages"] = summary.explained;
    }
    if (summary.accepting) {
        record["accepted"] = summary.accepted;
    }
    record["status"] = summary.status;
    record["index"] = valid_utf8(summary.index);
    record["complete"] = summary.stop_reason == nullptr;
    if (summary.stop_reason != nullptr) {
        record["reason"] = summary.stop_reason;
    }
    return dump(record);
}

// A scan runs from a successful begin_scan to finish_scan; it writes either to stream or to the
// temporary file, never both.
struct JsonReport::State {
    std::string target;  // as given
    bool append = false;
    bool committed = false;       // a scan's records reached the target file: later scans append
    bool scanning = false;        // a scan has begun and not yet finished
    bool write_failed = false;    // a write of this scan failed; the later ones are skipped
    std::FILE* stream = nullptr;  // stdout, the stream target opened by begin_scan, or null
    bool stream_is_terminal = false;  // stream is a terminal, as the progress line may be on
    int temporary_fd = -1;            // the scan's temporary file, or -1
    std::string temporary;            // its name, empty when there is none
    std::string refusal;              // why the target was refused or could not be written (the
                                      // system's reason), empty while nothing failed

    // Keeps the system's reason for the failure that errno tells of, unless one is kept already.
    bool failed_with_errno() {
        if (refusal.empty()) {
            refusal = std::strerror(errno);
        }
        return false;
    }

    void write_line(std::string line);
    bool commit_temporary();
    bool replace_target();
    bool append_to_target();
    bool close_scan();
};

void JsonReport::State::write_line(std::string line) {
    if (write_failed) {
        return;
    }
    line += '\n';
    if (stream != nullptr) {
        // A stream may be the terminal the progress line is on (standard output, /dev/stderr).
        std::optional<StandardErrorHold> hold;
        if (stream_is_terminal) {
            hold.emplace();
        }
        write_failed = std::fwrite(line.data(), 1, line.size(), stream) != line.size() ||
                       std::fflush(stream) != 0;
    } else {
        write_failed = !write_all(temporary_fd, line);
    }
    if (write_failed) {
        failed_with_errno();
    }
}

bool JsonReport::State::commit_temporary() {
    const bool committed_now = !append && !committed ? replace_target() : append_to_target();
    committed = committed || committed_now;
    return committed_now;
}

bool JsonReport::State::replace_target() {
    const OwnFileCheck check = check_own_file(target);
    if (own_file_refused(check)) {
        refusal = own_file_refusal(target, check);
        return false;
    }
    if (fchmod(temporary_fd, creation_mode(0644)) != 0 || fsync(temporary_fd) != 0) {
        return failed_with_errno();
    }
    const int fd = temporary_fd;
    temporary_fd = -1;
    if (close(fd) != 0 || std::rename(temporary.c_str(), target.c_str()) != 0) {
        return failed_with_errno();
    }
    temporary.clear();  // it is the target now
    sync_directory(directory_of(target));
    return true;
}

bool JsonReport::State::append_to_target() {
    OwnFileCheck check;
    const int fd = open_own_file(target, O_WRONLY | O_APPEND, &check);
    if (fd < 0) {
        if (check.state == OwnFile::missing) {
            return replace_target();
        }
        refusal = own_file_refusal(target, check);
        return false;
    }
    std::string records;
    const bool written = read_whole_file(temporary_fd, SIZE_MAX, records) == WholeRead::read &&
                         write_all(fd, records) && fsync(fd) == 0;
    if (!written) {
        failed_with_errno();
    }
    return (close(fd) == 0 || failed_with_errno()) && written;
}

// Ends the scan's outputs: closes a stream target (never stdout) and removes a temporary file
// that is left. False when closing the stream failed.
bool JsonReport::State::close_scan() {
    bool closed = true;
    if (stream != nullptr && stream != stdout) {
        closed = std::fclose(stream) == 0;
    }
    stream = nullptr;
    stream_is_terminal = false;
    if (temporary_fd >= 0) {
        close(temporary_fd);
        temporary_fd = -1;
    }
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        temporary.clear();
    }
    scanning = false;
    return closed;
}

JsonReport::JsonReport(std::string target, bool append) : state_(new State) {
    state_->target = std::move(target);
    state_->append = append;
}

JsonReport::~JsonReport() {
    state_->close_scan();
    delete state_;
}

bool JsonReport::begin_scan() {
    State& state = *state_;
    state.close_scan();
    state.write_failed = false;
    state.refusal.clear();
    if (state.target == "-") {
        state.stream = stdout;
    } else {
        struct stat target_stat {};
        const bool own_descriptor = names_own_descriptor(state.target);
        const bool exists = (own_descriptor ? stat(state.target.c_str(), &target_stat)
                                            : lstat(state.target.c_str(), &target_stat)) == 0;
        if (exists && S_ISDIR(target_stat.st_mode)) {
            return false;
        }
        if (exists && !own_descriptor && !S_ISREG(target_stat.st_mode) &&
            !S_ISLNK(target_stat.st_mode) && target_stat.st_uid != geteuid() &&
            target_stat.st_uid != 0) {
            // Another user's FIFO or device: a stream nobody but its owner should be fed.
            OwnFileCheck check;
            check.state = OwnFile::other_owner;
            check.owner = target_stat.st_uid;
            state.refusal = own_file_refusal(state.target, check);
            return false;
        }
        if (exists && (own_descriptor || !S_ISREG(target_stat.st_mode))) {
            state.stream = open_stream_target(state.target, &state.refusal);
            if (state.stream == nullptr) {
                return false;
            }
        } else {
            const OwnFileCheck check = check_own_file(state.target);
            if (own_file_refused(check)) {
                state.refusal = own_file_refusal(state.target, check);
                return false;
            }
            remove_left_temporaries(state.target);
            std::string name;
            const int fd = create_temporary_beside(state.target, &name);
            if (fd < 0) {
                return false;
            }
            state.temporary_fd = fd;
            state.temporary = std::move(name);
        }
    }
    state.stream_is_terminal = state.stream != nullptr && ::isatty(::fileno(state.stream)) != 0;
    state.scanning = true;
    return true;
}

void JsonReport::add(const Finding& finding) {
    if (state_->scanning) {
        state_->write_line(finding_json(finding));
    }
}

bool JsonReport::finish_scan(const ScanSummary& summary) {
    State& state = *state_;
    if (!state.scanning) {
        return false;
    }
    state.write_line(summary_json(summary));
    bool finished = !state.write_failed;
    if (finished && state.temporary_fd >= 0) {
        finished = state.commit_temporary();
    }
    const bool closed = state.close_scan();
    return finished && closed;
}

const std::string& JsonReport::refusal() const {
    return state_->refusal;
}
