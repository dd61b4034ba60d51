// SPDX-License-Identifier: MIT
// A library the end-to-end suite preloads into the program (LD_PRELOAD) to stop it at each step
// that makes its files durable or puts them in place: it counts the program's calls of fsync,
// fdatasync and rename, and just before the call whose number FILEWARD_TEST_KILL_AT_SYNC gives
// (1 for the first) it ends the process with SIGKILL, as a crash or a kill -9 would. Without the
// variable, or past that call, it only passes each call on to the C library.
#include <dlfcn.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace {

std::atomic<long> calls{0};

long kill_at() {
    static const long number = [] {
        const char* value = std::getenv("FILEWARD_TEST_KILL_AT_SYNC");
        return value != nullptr ? std::strtol(value, nullptr, 10) : 0L;
    }();
    return number;
}

void count_call() {
    if (kill_at() > 0 && ++calls == kill_at()) {
        std::raise(SIGKILL);
    }
}

template <class Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = next_definition<int (*)(int)>("fsync");
    count_call();
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = next_definition<int (*)(int)>("fdatasync");
    count_call();
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto real = next_definition<int (*)(const char*, const char*)>("rename");
    count_call();
    return real(from, to);
}
