// SPDX-License-Identifier: MIT
// The directory search over opendir/readdir (behaviour in find.h).
#include "platform/kernel/find.h"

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

#include "platform/kernel/handle_table.h"
#include "platform/kernel/host_path.h"
#include "platform/kernel/name_match.h"

namespace {

// One open search. Its mutex keeps two threads from reading the same stream at once.
struct Search {
    std::mutex mutex;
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

constexpr USHORT selective = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

void pack_time(time_t seconds, USHORT& date, USHORT& time_of_day) {
    tm local{};
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) {
        date = (1 << 5) | 1;
        time_of_day = 0;
        return;
    }
    if (local.tm_year > 207) {
        date = static_cast<USHORT>((127 << 9) | (12 << 5) | 31);
        time_of_day = static_cast<USHORT>((23 << 11) | (59 << 5) | 29);
        return;
    }
    date = static_cast<USHORT>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                               local.tm_mday);
    time_of_day = static_cast<USHORT>((local.tm_hour << 11) | (local.tm_min << 5) |
                                      (std::min(local.tm_sec, 59) / 2));
}

ULONG cut_size(long long bytes) {
    return bytes < 0 ? 0 : bytes >= 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<ULONG>(bytes);
}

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

// The program name of a directory entry; false for "." and "..", and for a name too long for a
// record, which no search reports.
bool listed_name(const dirent& entry, std::string& name) {
    const std::string_view host_name = entry.d_name;
    if (host_name == "." || host_name == ".." || host_name.size() >= sizeof FILEFINDBUF::name) {
        return false;
    }
    name = program_name_of(host_name);
    return true;
}

// True when a search with the search attribute returns an entry with these attributes.
bool asked_for(USHORT attributes, USHORT attribute) {
    return (attributes & selective & ~attribute) == 0;
}

// Reads entries until one qualifies or the directory ends; true with record filled when found.
bool next_entry(Search& search, FILEFINDBUF& record) {
    while (dirent* entry = readdir(search.stream)) {
        std::string name;
        if (!listed_name(*entry, name) || !name_matches(search.pattern, name)) {
            continue;
        }
        struct stat status {};
        if (fstatat(dirfd(search.stream), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            status.st_dev != search.device) {
            continue;
        }
        USHORT attributes = attributes_of(status, name);
        if (!asked_for(attributes, search.attribute)) {
            continue;
        }
        fill_record(status, name, attributes, record);
        return true;
    }
    return false;
}

APIRET read_entries(Search& search, FILEFINDBUF* found, USHORT found_size, USHORT* count) {
    if (found == nullptr || count == nullptr || *count == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    size_t room = found_size / sizeof(FILEFINDBUF);
    if (room == 0) {
        return ERROR_BUFFER_OVERFLOW;
    }
    size_t wanted = std::min<size_t>(*count, room);
    USHORT written = 0;
    std::lock_guard lock(search.mutex);
    while (written < wanted && next_entry(search, found[written])) {
        ++written;
    }
    *count = written;
    return written == 0 ? ERROR_NO_MORE_FILES : NO_ERROR;
}

// Opens the directory part of spec into *stream, with its file system in *device and the text
// after the last backslash of spec in *pattern. Below the drive's root the directory itself must
// not be a symbolic link.
APIRET open_directory(const char* spec, DIR** stream, dev_t* device, std::string* pattern) {
    std::string_view whole(spec);
    size_t split = whole.rfind('\\');
    if (split == std::string_view::npos) {
        return ERROR_PATH_NOT_FOUND;
    }
    std::string directory(whole.substr(0, split));
    std::string host;
    if (APIRET result = host_path_of(directory.c_str(), &host); result != NO_ERROR) {
        return result;
    }
    bool below_root = directory.find('\\') != std::string::npos;
    int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (below_root ? O_NOFOLLOW : 0));
    if (fd < 0) {
        return open_failure(errno);
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || (*stream = fdopendir(fd)) == nullptr) {
        int error = errno;
        close(fd);
        return open_failure(error);
    }
    *device = status.st_dev;
    *pattern = whole.substr(split + 1);
    return NO_ERROR;
}

APIRET open_search(const char* spec, USHORT attribute, Search& search) {
    search.attribute = attribute & selective;
    return open_directory(spec, &search.stream, &search.device, &search.pattern);
}

// What a listing takes of one entry: a file when its name matches the pattern and the search
// attribute lets its kind through, a directory when its name is not hidden.
struct Candidate {
    bool file;
    bool directory;
};

// True when the entry's status is needed to tell what it is: always for a directory (its
// read-only bit, its file system) and for an entry the directory gives no type for; for a link,
// pipe, socket or device only when the search attribute could let it through as a file. A regular
// file never needs one.
bool needs_status(unsigned char type, Candidate candidate, USHORT attribute) {
    switch (type) {
        case DT_REG:
            return false;
        case DT_DIR:
            return candidate.directory || (attribute & FILE_DIRECTORY) != 0;
        case DT_UNKNOWN:
            return true;
        default:
            return candidate.file && (attribute & FILE_SYSTEM) != 0;
    }
}

// Lists the entries of stream into listing; the errno of a reading that failed part-way (the
// listing then lacks what came after), 0 when the directory was read to its end.
int list_entries(DIR* stream, dev_t device, const std::string& pattern, USHORT attribute,
                 bool types_from_directory, DirectoryListing& listing) {
    for (;;) {
        errno = 0;
        dirent* entry = readdir(stream);
        if (entry == nullptr) {
            return errno;
        }
        std::string name;
        if (!listed_name(*entry, name)) {
            continue;
        }
        const bool shown = name[0] != '.' || (attribute & FILE_HIDDEN) != 0;
        const Candidate candidate{shown && name_matches(pattern, name), shown};
        if (!candidate.file && !candidate.directory) {
            continue;
        }
        const unsigned char type =
            types_from_directory ? entry->d_type : static_cast<unsigned char>(DT_UNKNOWN);
        if (type == DT_REG) {
            if (candidate.file) {
                listing.files.push_back(std::move(name));
            }
            continue;
        }
        struct stat status {};
        if (!needs_status(type, candidate, attribute) ||
            fstatat(dirfd(stream), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            status.st_dev != device) {
            continue;
        }
        const USHORT attributes = attributes_of(status, name);
        if (candidate.directory && (attributes & FILE_DIRECTORY) != 0) {
            listing.directories.push_back({name, attributes});
        }
        if (candidate.file && asked_for(attributes, attribute)) {
            listing.files.push_back(std::move(name));
        }
    }
}

}  // namespace

APIRET DosFindFirst(const char* spec, HDIR* dir, USHORT attribute, FILEFINDBUF* found,
                    USHORT found_size, USHORT* count) {
    if (dir == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *dir = HDIR_CREATE;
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
    if (APIRET result = read_entries(*search, found, found_size, count); result != NO_ERROR) {
        return result;
    }
    const HDIR handle = table().add(std::move(search));
    if (handle == 0) {
        *count = 0;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *dir = handle;
    return NO_ERROR;
}

APIRET DosFindNext(HDIR dir, FILEFINDBUF* found, USHORT found_size, USHORT* count) {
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

APIRET list_directory_at_with(int directory, const char* pattern, USHORT attribute,
                              bool types_from_directory, DirectoryListing* listing) {
    if (pattern == nullptr || listing == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *listing = DirectoryListing{};
    struct stat status {};
    if (fstat(directory, &status) != 0 || !S_ISDIR(status.st_mode)) {
        return ERROR_PATH_NOT_FOUND;
    }
    // The stream takes a descriptor of its own, so the caller's stays open for the files.
    const int own = fcntl(directory, F_DUPFD_CLOEXEC, 0);
    DIR* stream = own < 0 ? nullptr : fdopendir(own);
    if (stream == nullptr) {
        const int error = errno;
        if (own >= 0) {
            close(own);
        }
        return open_failure(error);
    }
    rewinddir(stream);  // the duplicate shares the caller's position in the directory
    listing->device = status.st_dev;
    const int read_error = list_entries(stream, status.st_dev, pattern, attribute & selective,
                                        types_from_directory, *listing);
    closedir(stream);
    if (read_error != 0) {
        // What was read is not the directory: nothing of it is given.
        *listing = DirectoryListing{};
        return ERROR_READ_FAULT;
    }
    return NO_ERROR;
}

APIRET list_directory_at(int directory, const char* pattern, USHORT attribute,
                         DirectoryListing* listing) {
    return list_directory_at_with(directory, pattern, attribute, true, listing);
}
