// SPDX-License-Identifier: MIT
// The digest files of the index (see index_digest.h): taking a file's digest, reading and writing
// the digest files, and the first and last steps of a commit.
#include "scan/index_digest.h"

#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/kernel/fd_io.h"
#include "platform/kernel/regular_file.h"
#include "platform/kernel/safe_file.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t longest_digest_file = 4096;
constexpr size_t digest_digits = 32;  // 16 bytes in hexadecimal
constexpr std::string_view line_start = "XXH128 (";
constexpr std::string_view line_middle = ") = ";
constexpr const char* hex_digits = "0123456789abcdef";
constexpr size_t read_block = size_t{256} << 10;

struct HashStateFree {
    void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

// The digest of the file open on fd, read from its start whatever the descriptor's offset, as 32
// hexadecimal digits; empty when it cannot be read.
std::string digest_of(int fd) {
    const std::unique_ptr<XXH3_state_t, HashStateFree> state(XXH3_createState());
    if (state == nullptr || XXH3_128bits_reset(state.get()) != XXH_OK) {
        return {};
    }
    std::vector<char> block(read_block);
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, block.data(), block.size(), at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return {};
        }
        if (n == 0) {
            break;
        }
        if (XXH3_128bits_update(state.get(), block.data(), static_cast<size_t>(n)) != XXH_OK) {
            return {};
        }
        at += n;
    }
    XXH128_canonical_t canonical{};
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state.get()));
    std::string digest;
    for (const unsigned char byte : canonical.digest) {
        digest += hex_digits[byte >> 4];
        digest += hex_digits[byte & 0xF];
    }
    return digest;
}

// The digest of the regular file name (open_regular_file); empty when it cannot be read.
std::string digest_of_file(const std::string& name) {
    const OpenFile file(open_regular_file(name));
    return file.fd() < 0 ? std::string() : digest_of(file.fd());
}

// The line of a digest taken of the file at path. A newline in the name would end the line early,
// so it is written as '?' (the name is only told, never compared).
std::string digest_line(const std::string& path, const std::string& digest) {
    std::string name = fs::path(path).filename().string();
    std::replace(name.begin(), name.end(), '\n', '?');
    return std::string(line_start) + name + std::string(line_middle) + digest + "\n";
}

// The digests of the lines of text, appended to digests; false when text is empty or not in the
// format of digest files.
bool parse_digest_lines(std::string_view text, std::vector<std::string>& digests) {
    if (text.empty()) {
        return false;
    }
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return false;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const size_t shortest = line_start.size() + 1 + line_middle.size() + digest_digits;
        if (line.size() < shortest || !line.starts_with(line_start)) {
            return false;
        }
        const std::string_view digest = line.substr(line.size() - digest_digits);
        if (!line.substr(0, line.size() - digest_digits).ends_with(line_middle) ||
            digest.find_first_not_of(hex_digits) != std::string_view::npos) {
            return false;
        }
        digests.emplace_back(digest);
    }
    return true;
}

enum class DigestFile {
    missing,    // no file of that name
    read,       // read and in its format
    untrusted,  // not the user's own regular file of one name, unreadable, or not in its format
};

// Reads the digest file name into digests, when it is the user's own regular file of one name
// (open_own_file).
DigestFile read_digest_file(const std::string& name, std::vector<std::string>& digests) {
    OwnFileCheck check;
    const int fd = open_own_file(name, O_RDONLY, &check);
    if (fd < 0) {
        return check.state == OwnFile::missing ? DigestFile::missing : DigestFile::untrusted;
    }
    const OpenFile file(fd);
    std::string text;
    return read_whole_file(fd, longest_digest_file, text) == WholeRead::read &&
                   parse_digest_lines(text, digests)
               ? DigestFile::read
               : DigestFile::untrusted;
}

// The digest of the file open on copy when covered's digest file accepts it, or covered has none;
// empty otherwise.
std::string accepted_digest(const std::string& covered, int copy) {
    std::vector<std::string> digests;
    const DigestFile file = read_digest_file(digest_file_of(covered), digests);
    if (file == DigestFile::untrusted) {
        return {};
    }
    std::string digest = digest_of(copy);
    if (file == DigestFile::read &&
        std::find(digests.begin(), digests.end(), digest) == digests.end()) {
        return {};
    }
    return digest;
}

// accepted_digest of the regular file covered itself (open_regular_file); empty also when it
// cannot be opened as one.
std::string accepted_digest_of_file(const std::string& covered) {
    const OpenFile file(open_regular_file(covered));
    return file.fd() < 0 ? std::string() : accepted_digest(covered, file.fd());
}

// Replaces the digest file target by one holding text (replace_own_file: a new temporary made with
// O_CREAT | O_EXCL | O_NOFOLLOW, written, synced, renamed over target, the directory synced). A
// target that is not the user's own regular file of one name is refused.
bool replace_digest_file(const std::string& target, const std::string& text) {
    return replace_own_file(target, text, creation_mode(0666)).done;
}

}  // namespace

std::string digest_file_of(const std::string& covered) {
    return covered + index_digest_suffix;
}

bool index_digest_accepts(const std::string& covered, int copy) {
    return !accepted_digest(covered, copy).empty();
}

bool write_pending_index_digests(const IndexFiles& files, bool had_baseline,
                                 IndexCommitDigests& digests) {
    digests = {};
    const std::string work = digest_of_file(files.work);
    if (work.empty()) {
        return false;
    }
    digests.work = digest_line(files.index, work);
    std::string index_lines;
    if (had_baseline) {
        const std::string baseline = digest_of_file(files.index);
        if (baseline.empty()) {
            return false;
        }
        digests.baseline = digest_line(files.backup, baseline);
        index_lines = digest_line(files.index, baseline);
        const std::string backup = accepted_digest_of_file(files.backup);
        const std::string backup_lines =
            (backup.empty() ? std::string() : digest_line(files.backup, backup)) + index_lines;
        if (!replace_digest_file(digest_file_of(files.backup), backup_lines)) {
            return false;
        }
    }
    index_lines += digest_line(files.work, work);
    return replace_digest_file(digest_file_of(files.index), index_lines);
}

void write_committed_index_digests(const IndexFiles& files, const IndexCommitDigests& digests,
                                   bool backed_up) {
    replace_digest_file(digest_file_of(files.index), digests.work);
    if (backed_up && !digests.baseline.empty()) {
        replace_digest_file(digest_file_of(files.backup), digests.baseline);
    }
}
