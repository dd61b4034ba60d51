// SPDX-License-Identifier: MIT
// The profile calls over profile.ini.
#include "platform/profile/prf.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/profile/profile_file.h"

namespace {

// Calls run one at a time, so two writes in one process never lose each other's change. Leaked on
// purpose, like the kernel's tables.
std::mutex& profile_mutex() {
    static std::mutex* instance = new std::mutex;
    return *instance;
}

// buffer_size must be at least 1, since 0 would wrap in the subtraction; the query returns early
// on 0. With "hello", a size of 4 stores "hel" and returns 4, while a size of 10 returns 6.
ULONG copy_cut(std::string_view text, char* buffer, ULONG buffer_size) {
    size_t length = std::min<size_t>(text.size(), buffer_size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<ULONG>(length + 1);
}

}  // namespace

ULONG PrfQueryProfileString(HINI profile, const char* app, const char* key,
                            const char* default_value, char* buffer, ULONG buffer_size) {
    if (buffer == nullptr || buffer_size == 0) {
        return 0;
    }
    // Emptied before the remaining checks, so each later return of 0 leaves an empty string.
    buffer[0] = '\0';
    if (profile != HINI_USERPROFILE || app == nullptr || key == nullptr) {
        return 0;
    }
    IniText ini;
    {
        // Held for the read alone; the lookup works on this call's own ini.
        std::lock_guard lock(profile_mutex());
        read_profile(profile_path(), ini);
    }
    if (const std::string* value = ini_find(ini, app, key)) {
        return copy_cut(*value, buffer, buffer_size);
    }
    // An empty default still returns 1 for its terminator, so 0 stays distinct from an empty text.
    return default_value == nullptr ? 0 : copy_cut(default_value, buffer, buffer_size);
}

BOOL PrfWriteProfileString(HINI profile, const char* app, const char* key, const char* value) {
    if (profile != HINI_USERPROFILE || app == nullptr || !ini_section_name_valid(app) ||
        (key != nullptr && !ini_key_valid(key)) || (value != nullptr && !ini_value_valid(value))) {
        return FALSE;
    }
    // Held until return, because the read, change and replacement must be one step.
    std::lock_guard lock(profile_mutex());
    std::string path = profile_path();
    if (path.empty()) {
        return FALSE;
    }
    IniText ini;
    ProfileState state = read_profile(path, ini);
    // Tested before value, so a null key removes the section even when a value is given.
    if (key == nullptr) {
        ini_remove(ini, app, {});
    } else if (value == nullptr) {
        ini_remove(ini, app, key);
    } else {
        ini_set(ini, app, key, value);
    }
    // The outcome of the read is not checked above but handed on here with the changed text.
    return write_profile(path, ini, state) ? TRUE : FALSE;
}
