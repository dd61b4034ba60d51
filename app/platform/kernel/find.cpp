// The directory search over opendir/readdir (behaviour in find.h).
#include "app/platform/kernel/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "app/platform/kernel/handle_table.h"
#include "app/platform/kernel/host_path.h"
#include "app/platform/kernel/name_match.h"

namespace {

// One open search. Its mutex keeps two threads from reading the same stream at once.
struct Search {
    std::mutex mutex;
    // closedir also closes the descriptor underneath, so nothing else may close it once the stream
    // exists.
    DIR* stream = nullptr;  // owned; its descriptor is the searched directory
    dev_t device = 0;       // file system of the searched directory
    std::string pattern;    // program form, matched against program names
    USHORT attribute = 0;   // FILE_HIDDEN, FILE_SYSTEM, FILE_DIRECTORY bits asked for

    ~Search() {
        if (stream != nullptr) {
            closedir(stream);
        }
    }
};

// Open searches, numbered from 1 to 0xFFFE (HDIR_CREATE is never a handle).
using SearchTable = HandleTable<HDIR, Search, 0xFFFE>;

SearchTable& table() {
    return SearchTable::leaked();
}

// The attributes that hide an entry unless the caller asks for them. FILE_READONLY is not among
// them, so read-only files are found whatever was asked.
constexpr USHORT selective = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

// Packs local time the DOS way: year since 1980, month and day in 7, 4 and 5 bits; hour, minute
// and half seconds in 5, 6 and 5. 15 March 2024, 10:30:20 gives date (44 << 9) | (3 << 5) | 15 =
// 22639 and time (10 << 11) | (30 << 5) | 10 = 21450. A time before 1980, or one that cannot be
// converted, becomes 1 January 1980, 00:00.
void pack_time(time_t seconds, USHORT& date, USHORT& time_of_day) {
    tm local{};
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) {
        date = (1 << 5) | 1;
        time_of_day = 0;
        return;
    }
    // tm_year counts from 1900, so 207 is 2107, the last year 7 bits can hold (127 after 1980).
    // Later times stop at 31 December 2107, 23:59:58.
    if (local.tm_year > 207) {
        date = static_cast<USHORT>((127 << 9) | (12 << 5) | 31);
        time_of_day = static_cast<USHORT>((23 << 11) | (59 << 5) | 29);
        return;
    }
    date = static_cast<USHORT>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                               local.tm_mday);
    // A leap second, tm_sec 60, is taken as 59, so the field stays at 29 or below.
    time_of_day = static_cast<USHORT>((local.tm_hour << 11) | (local.tm_min << 5) |
                                      (std::min(local.tm_sec, 59) / 2));
}

// Sizes that do not fit 32 bits stop at the top instead of wrapping: a file of 5 GiB shows
// 4294967295, not 1 GiB.
ULONG cut_size(long long bytes) {
    return bytes < 0 ? 0 : bytes >= 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<ULONG>(bytes);
}

// The status comes from a call that does not follow links, so a symbolic link is neither directory
// nor regular file and gets FILE_SYSTEM, like devices, sockets and pipes. Read-only means that no
// write bit is set for anyone, not that this process may not write. name must not be empty.
USHORT attributes_of(const struct stat& status, const std::string& name) {
    USHORT attributes = FILE_NORMAL;
    if (S_ISDIR(status.st_mode)) {
        attributes |= FILE_DIRECTORY;
    } else if (!S_ISREG(status.st_mode)) {
        attributes |= FILE_SYSTEM;
    }
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        attributes |= FILE_READONLY;
    }
    if (name[0] == '.') {
        attributes |= FILE_HIDDEN;
    }
    return attributes;
}

// Zeroing the record first also ends the name, as memcpy copies no terminator; name must therefore
// be shorter than record.name. st_blocks counts units of 512 bytes, whatever the file system's
// block size.
void fill_record(const struct stat& status, const std::string& name, USHORT attributes,
                 FILEFINDBUF& record) {
    record = FILEFINDBUF{};
    pack_time(status.st_ctime, record.creation_date, record.creation_time);
    pack_time(status.st_atime, record.access_date, record.access_time);
    pack_time(status.st_mtime, record.write_date, record.write_time);
    record.file_size = cut_size(status.st_size);
    record.allocated_size = cut_size(static_cast<long long>(status.st_blocks) * 512);
    record.attributes = attributes;
    record.name_length = static_cast<BYTE>(name.size());
    std::memcpy(record.name, name.data(), name.size());
}

// Reads entries until one qualifies or the directory ends; true with record filled when found.
bool next_entry(Search& search, FILEFINDBUF& record) {
    while (dirent* entry = readdir(search.stream)) {
        std::string_view host_name = entry->d_name;
        if (host_name == "." || host_name == ".." || host_name.size() >= sizeof record.name) {
            continue;
        }
        std::string name = program_name_of(host_name);
        // Matching comes before fstatat, so entries the pattern rules out cost no status call.
        if (!name_matches(search.pattern, name)) {
            continue;
        }
        // Uses the host name from the entry, not the converted program name. An entry deleted
        // since readdir returned it fails here and is skipped, and one on another device, such as
        // a mount point, is left out, which keeps the search on one file system.
        struct stat status {};
        if (fstatat(dirfd(search.stream), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            status.st_dev != search.device) {
            continue;
        }
        USHORT attributes = attributes_of(status, name);
        // Skips an entry that has a selective bit the caller did not ask for. With only
        // FILE_DIRECTORY asked, a directory named .git still has FILE_HIDDEN left over and is
        // skipped, while bin passes.
        if ((attributes & selective & ~search.attribute) != 0) {
            continue;
        }
        fill_record(status, name, attributes, record);
        return true;
    }
    return false;
}

// count goes in as the number of records wanted and comes out as the number written; the early
// errors leave it alone.
APIRET read_entries(Search& search, FILEFINDBUF* found, USHORT found_size, USHORT* count) {
    if (found == nullptr || count == nullptr || *count == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    size_t room = found_size / sizeof(FILEFINDBUF);
    if (room == 0) {
        return ERROR_BUFFER_OVERFLOW;
    }
    // The smaller of request and buffer wins: 10 wanted with room for 4 reads 4, and the next call
    // goes on from there.
    size_t wanted = std::min<size_t>(*count, room);
    USHORT written = 0;
    std::lock_guard lock(search.mutex);
    while (written < wanted && next_entry(search, found[written])) {
        ++written;
    }
    *count = written;
    // A short batch is still NO_ERROR; the end is reported only by a call that finds nothing.
    return written == 0 ? ERROR_NO_MORE_FILES : NO_ERROR;
}

// Running out of descriptors is reported as lack of memory. What is not listed, a missing
// directory or a refused link among it, becomes ERROR_PATH_NOT_FOUND.
APIRET open_error(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_PATH_NOT_FOUND;
    }
}

// Opens the directory part of spec into search; the pattern is the text after its last
// backslash. Below the drive's root the directory itself must not be a symbolic link.
APIRET open_search(const char* spec, USHORT attribute, Search& search) {
    std::string_view whole(spec);
    size_t split = whole.rfind('\\');
    if (split == std::string_view::npos) {
        return ERROR_PATH_NOT_FOUND;
    }
    // "C:\bin\*" splits into the directory "C:\bin" and the pattern "*"; "C:\*" gives "C:", with
    // no backslash left, which is how the root is told apart below.
    std::string directory(whole.substr(0, split));
    std::string host;
    if (APIRET result = host_path_of(directory.c_str(), &host); result != NO_ERROR) {
        return result;
    }
    bool below_root = directory.find('\\') != std::string::npos;
    int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (below_root ? O_NOFOLLOW : 0));
    if (fd < 0) {
        return open_error(errno);
    }
    struct stat status {};
    // Until fdopendir succeeds the descriptor belongs to this function, so both failures close it
    // here. errno is saved first because close may overwrite it.
    if (fstat(fd, &status) != 0 || (search.stream = fdopendir(fd)) == nullptr) {
        int error = errno;
        close(fd);
        return open_error(error);
    }
    search.device = status.st_dev;
    search.pattern = whole.substr(split + 1);
    search.attribute = attribute & selective;
    return NO_ERROR;
}

}  // namespace

APIRET DosFindFirst(const char* spec, HDIR* dir, USHORT attribute, FILEFINDBUF* found,
                    USHORT found_size, USHORT* count) {
    if (dir == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *dir = HDIR_CREATE;
    // dir already holds HDIR_CREATE by now, so no failure from here on leaves the caller with a
    // stale handle.
    if (spec == nullptr || found == nullptr || count == nullptr || *count == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    if (found_size < sizeof(FILEFINDBUF)) {
        return ERROR_BUFFER_OVERFLOW;
    }
    auto search = std::make_shared<Search>();
    if (APIRET result = open_search(spec, attribute, *search); result != NO_ERROR) {
        return result;
    }
    // The first batch is read before the search gets a handle. When nothing matches, the search is
    // destroyed on return, its directory is closed and the caller has no handle to close.
    if (APIRET result = read_entries(*search, found, found_size, count); result != NO_ERROR) {
        return result;
    }
    const HDIR handle = table().add(std::move(search));
    // The table has no number left. The records were already written, so the count is put back to
    // 0 to go with the error.
    if (handle == 0) {
        *count = 0;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *dir = handle;
    return NO_ERROR;
}

APIRET DosFindNext(HDIR dir, FILEFINDBUF* found, USHORT found_size, USHORT* count) {
    // The shared pointer keeps the search and its stream alive through the read, even if another
    // thread calls DosFindClose on the handle meanwhile.
    std::shared_ptr<Search> search = table().find(dir);
    if (search == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    return read_entries(*search, found, found_size, count);
}

APIRET DosFindClose(HDIR dir) {
    // The search is closed once the last reader lets it go, outside the table's lock.
    return table().take(dir) == nullptr ? ERROR_INVALID_HANDLE : NO_ERROR;
}
