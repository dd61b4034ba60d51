// SPDX-License-Identifier: MIT
// A library the end-to-end suite preloads into the program (LD_PRELOAD) to make the reading of
// one directory fail part-way, as a failing disk or a network file system can: readdir on a
// directory whose path ends with FILEWARD_TEST_READDIR_FAIL gives its first three entries, then
// fails with EIO. Other directories, and all of them without the variable, read as usual.
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace {

constexpr int entries_before_failure = 3;

std::mutex lock;
std::map<DIR*, int> entries_read;  // of the streams of the failing directory

// True when the stream reads the directory the variable names.
bool fails(DIR* stream) {
    const char* suffix = std::getenv("FILEWARD_TEST_READDIR_FAIL");
    if (suffix == nullptr || *suffix == '\0') {
        return false;
    }
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(dirfd(stream));
    const ssize_t length = readlink(link.c_str(), path, sizeof path);
    return length > 0 && std::string_view(path, static_cast<size_t>(length)).ends_with(suffix);
}

template <class Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

template <class Entry>
Entry* read_or_fail(DIR* stream, Entry* (*real)(DIR*)) {
    if (fails(stream)) {
        const std::lock_guard<std::mutex> guard(lock);
        if (entries_read[stream]++ >= entries_before_failure) {
            errno = EIO;
            return nullptr;
        }
    }
    return real(stream);
}

}  // namespace

extern "C" dirent* readdir(DIR* stream) {
    static const auto real = next_definition<dirent* (*)(DIR*)>("readdir");
    return read_or_fail(stream, real);
}

extern "C" dirent64* readdir64(DIR* stream) {
    static const auto real = next_definition<dirent64* (*)(DIR*)>("readdir64");
    return read_or_fail(stream, real);
}

extern "C" int closedir(DIR* stream) {
    static const auto real = next_definition<int (*)(DIR*)>("closedir");
    {
        const std::lock_guard<std::mutex> guard(lock);
        entries_read.erase(stream);
    }
    return real(stream);
}
