// SPDX-License-Identifier: MIT
// The program's keys (section [FILEWARD]) in the test's own user profile, written and read
// through the profile services as the program does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/profile/prf.h"

// Writes key=value; a failed write fails the test.
inline void store(const char* key, const std::string& value) {
    ASSERT_EQ(PrfWriteProfileString(HINI_USERPROFILE, "FILEWARD", key, value.c_str()), TRUE);
}

// The value stored for key, or "(missing)".
inline std::string stored(const char* key) {
    char value[300];
    PrfQueryProfileString(HINI_USERPROFILE, "FILEWARD", key, "(missing)", value, sizeof value);
    return value;
}
