// SPDX-License-Identifier: MIT
// The profile services the program calls: PrfQueryProfileString and PrfWriteProfileString on the
// user profile, the file profile.ini (profile_file.h). Each call reads the file afresh, and each
// write replaces it whole, so the file is the only state. Any thread may call them; calls run one
// at a time.
#pragma once

#include "platform/types.h"

using HINI = ULONG;
constexpr HINI HINI_USERPROFILE = 0xFFFFFFFF;  // the user profile; no other profile exists

// Copies the value of key in the section app into buffer (buffer_size bytes), cut to
// buffer_size - 1 bytes and always NUL-terminated, and returns the bytes written with the
// terminator. A missing key (or a missing, damaged or unreadable profile without it) gives
// default_value instead; with default_value null it gives 0 and an empty buffer. Section and key
// names compare without regard to ASCII case.
// 0 and an empty buffer also for: a profile other than HINI_USERPROFILE, app or key null.
// Nothing at all is written when buffer is null or buffer_size 0 (result 0).
ULONG PrfQueryProfileString(HINI profile, const char* app, const char* key,
                            const char* default_value, char* buffer, ULONG buffer_size);

// Sets key in the section app to value and replaces the profile file with the result; value null
// removes the key, key null the whole section. TRUE when the new file is in place. FALSE, with
// the file unchanged, when: profile is not HINI_USERPROFILE; app is null; app, key or value
// cannot be stored as INI text (a line end, or ']' in app, or '=' in key, or a key beginning
// with '[', ';' or '#'); the profile exists but cannot be read; or the file could not be
// written.
BOOL PrfWriteProfileString(HINI profile, const char* app, const char* key, const char* value);
