// The JSON report (see json_report.h): the text of each record, and the scans of a report file.
//
// A file target's scan:
//   begin_scan   makes "<target>.XXXXXX" beside the target (mkostemp; the name part cut so that
//                the whole stays within NAME_MAX)
//   add          appends the finding's line to that temporary file
//   finish_scan  appends the summary line, then commits in one of two ways:
//                  replace  (Append off, while no scan of this report has been committed):
//                           fchmod to 0644 less the umask, fsync, rename over the target,
//                           fsync the directory
//                  append   (Append on, or any scan after a committed one): the temporary file's
//                           bytes written to the target (O_APPEND|O_CREAT, 0644) in one write
//                           loop, fsync, the temporary file removed
// A scan that fails removes its temporary file and leaves the target as it was; an append that
// fails part-way may leave the bytes written so far, but what was there before is never cut.
//
// Stream targets: "-" (standard output) and an existing target that is neither a regular file
// nor a directory (a pipe, or a device such as /dev/null or /dev/stderr). Each record is written
// and flushed as it comes; a stream is never renamed over and gets no temporary file.
#include "app/cli/json_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/kernel/fd_io.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view temporary_suffix = ".XXXXXX";            // mkostemp's random part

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

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mkostemp pattern beside target: its name and the random part, the name cut where the
// whole would pass NAME_MAX.
std::string temporary_pattern(const std::string& target) {
    const size_t slash = target.rfind('/');
    const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const size_t longest_name = NAME_MAX - temporary_suffix.size();
    const size_t name_length = std::min(target.size() - name_start, longest_name);
    return target.substr(0, name_start + name_length) + std::string(temporary_suffix);
}

// 0644 less the process's umask: the mode open(..., 0644) gives a new file. Read from
// /proc/self/status, because umask() reads the mask only by replacing it, which races with other
// threads that create files; the replacing read is the fallback where /proc has no Umask line.
mode_t new_file_mode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            const auto mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            return 0644 & ~mask;
        }
    }
    const mode_t mask = umask(022);
    umask(mask);
    return 0644 & ~mask;
}

// Opens an existing stream target for appending, without waiting for a reader of a pipe.
std::FILE* open_stream_target(const std::string& target) {
    const int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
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

}  // namespace

std::string finding_json(const Finding& finding) {
    Json record;
    record["type"] = finding_kind_name(finding.kind);
    add_path(record, "path", finding.path);
    add_path(record, "drive_path", finding.drive_path);
    add_crc(record, "old_crc", finding.old_crc);
    add_crc(record, "new_crc", finding.new_crc);
    record["message"] = valid_utf8(finding.message);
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
    record["failures"] = summary.failures;
    record["status"] = summary.status;
    record["index"] = valid_utf8(summary.index);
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
    int temporary_fd = -1;        // the scan's temporary file, or -1
    std::string temporary;        // its name, empty when there is none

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
        write_failed = std::fwrite(line.data(), 1, line.size(), stream) != line.size() ||
                       std::fflush(stream) != 0;
    } else {
        write_failed = !write_all(temporary_fd, line);
    }
}

bool JsonReport::State::commit_temporary() {
    const bool committed_now = !append && !committed ? replace_target() : append_to_target();
    committed = committed || committed_now;
    return committed_now;
}

bool JsonReport::State::replace_target() {
    if (fchmod(temporary_fd, new_file_mode()) != 0 || fsync(temporary_fd) != 0) {
        return false;
    }
    const int fd = temporary_fd;
    temporary_fd = -1;
    if (close(fd) != 0 || std::rename(temporary.c_str(), target.c_str()) != 0) {
        return false;
    }
    temporary.clear();  // it is the target now
    sync_directory(directory_of(target));
    return true;
}

bool JsonReport::State::append_to_target() {
    std::string records;
    if (read_whole_file(temporary_fd, SIZE_MAX, records) != WholeRead::read) {
        return false;
    }
    const int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = write_all(fd, records) && fsync(fd) == 0;
    return close(fd) == 0 && written;
}

// Ends the scan's outputs: closes a stream target (never stdout) and removes a temporary file
// that is left. False when closing the stream failed.
bool JsonReport::State::close_scan() {
    bool closed = true;
    if (stream != nullptr && stream != stdout) {
        closed = std::fclose(stream) == 0;
    }
    stream = nullptr;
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
    if (state.target == "-") {
        state.stream = stdout;
    } else {
        struct stat target_stat {};
        const bool exists = stat(state.target.c_str(), &target_stat) == 0;
        if (exists && S_ISDIR(target_stat.st_mode)) {
            return false;
        }
        if (exists && !S_ISREG(target_stat.st_mode)) {
            state.stream = open_stream_target(state.target);
            if (state.stream == nullptr) {
                return false;
            }
        } else {
            std::string name = temporary_pattern(state.target);
            const int fd = mkostemp(name.data(), O_CLOEXEC);
            if (fd < 0) {
                return false;
            }
            state.temporary_fd = fd;
            state.temporary = std::move(name);
        }
    }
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

const std::string& JsonReport::target() const {
    return state_->target;
}

void add_finding_to_json_report(const Finding& finding, void* report) {
    static_cast<JsonReport*>(report)->add(finding);
}
