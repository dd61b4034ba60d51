// SPDX-License-Identifier: MIT
// Loading the options from the profile and saving them back (entries listed in settings.h).
#include "app/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "app/profile_values.h"
#include "app/reader_jobs.h"
#include "app/run_options.h"
#include "app/shell_texts.h"
#include "platform/profile/prf.h"
#include "platform/window/win.h"

// Keeps the options in memory and carries them between the user profile and the main dialog's
// lists. load_settings fills the globals from the profile and then selects drives in the list, so
// the list must be filled first. save_settings goes the other way through save_all, which stops at
// the first write that fails. Extensions or drives given on the command line replace the stored
// ones while loading and are left out while saving.
Settings settings;
ULONG interval_minutes = 0;
std::string stored_drives_not_mapped;

namespace {

constexpr const char* default_extensions[] = {"EXE", "DLL", "SYS"};
constexpr size_t drive_letters_size = 27;  // 26 letters and the terminator
constexpr size_t drive_text_size = 8;      // an item is "[-C-]"

// Pairs a profile key with the Settings member it stands for; loading and saving walk the same
// table, so a flag added there is both read and written.
struct Flag {
    const char* key;
    USHORT Settings::*field;
};

constexpr Flag flags[] = {
    {"Timer", &Settings::timer},   {"Replace", &Settings::replace}, {"Report", &Settings::report},
    {"Append", &Settings::append}, {"Start", &Settings::start},     {"End", &Settings::end},
    {"Hidden", &Settings::hidden},
};

// Reads key into buffer, cut to size - 1 characters; false when it is missing (reads as "X").
bool query(const char* key, char* buffer, size_t size, const char* default_value = missing_entry) {
    PrfQueryProfileString(HINI_USERPROFILE, profile_application, key, default_value, buffer,
                          static_cast<ULONG>(size));
    return std::strcmp(buffer, missing_entry) != 0;
}

bool write(const char* key, const char* value) {
    return PrfWriteProfileString(HINI_USERPROFILE, profile_application, key, value) == TRUE;
}

// Says on standard error that the profile's key cannot be used, why, and what serves instead.
void say_unusable(const std::string& key, const char* why, const char* instead) {
    std::fprintf(stderr, profile_value_format, key.c_str(), why, instead);
}

// Cuts text to size - 1 characters and terminates it: with a size of 4, HTML becomes HTM. size
// must be at least 1, or size - 1 wraps round and the copy overruns target.
void copy_text(char* target, size_t size, std::string_view text) {
    size_t length = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// Reads an interval text (at most 2 characters) into text and returns its number, or the default
// for a missing key.
LONG load_interval(const char* key, char* text, const char* default_text) {
    char value[3];
    copy_text(text, interval_text_size, query(key, value, sizeof value) ? value : default_text);
    return leading_number(text);
}

// The extensions of the command line, when it gives them, stand in for the stored ones.
void load_extensions() {
    if (run_options.extensions_given) {
        settings.extension_count = 0;
        for (const std::string& extension : run_options.extensions) {
            if (settings.extension_count < max_extensions) {
                copy_text(settings.extensions[settings.extension_count++], extension_size,
                          extension.c_str());
            }
        }
        return;
    }
    char value[12];  // more digits than any count the table could hold
    if (!query("NumOfExt", value, sizeof value)) {
        settings.extension_count = std::size(default_extensions);
        for (size_t i = 0; i < std::size(default_extensions); ++i) {
            copy_text(settings.extensions[i], extension_size, default_extensions[i]);
        }
        return;
    }
    const LONG count = leading_number(value);
    if (count <= 0 && std::strchr(value, '0') == nullptr) {
        say_unusable("NumOfExt", profile_count_unusable, profile_no_extension);
    } else if (count > max_extensions) {
        say_unusable("NumOfExt", profile_count_too_large, profile_first_extensions);
    }
    const LONG wanted = count < 0 ? 0 : std::min<LONG>(count, max_extensions);
    // A missing or unusable extension is left out: the table holds only what can be scanned.
    settings.extension_count = 0;
    std::string missing_keys;
    size_t missing_count = 0;
    for (LONG i = 0; i < wanted; ++i) {
        const std::string key = "EXT" + std::to_string(i);
        char extension[extension_size + 1];  // one more than is kept, so a longer one shows
        if (PrfQueryProfileString(HINI_USERPROFILE, profile_application, key.c_str(), nullptr,
                                  extension, sizeof extension) == 0) {
            missing_keys += (missing_count++ == 0 ? "" : ", ") + key;
        } else if (const char* why = extension_problem(extension)) {
            say_unusable(key, why, profile_extension_left_out);
        } else {
            copy_text(settings.extensions[settings.extension_count++], extension_size, extension);
        }
    }
    if (missing_count > 0) {
        say_unusable(missing_keys, missing_count == 1 ? profile_key_missing : profile_keys_missing,
                     profile_extension_left_out);
    }
}

SHORT send_short(HWND dialog, USHORT id, ULONG message, MPARAM mp1, MPARAM mp2) {
    return SHORTFROMMR(WinSendDlgItemMsg(dialog, id, message, mp1, mp2));
}

// The text of item index of control id, cut to size - 1 characters.
void item_text(HWND dialog, USHORT id, SHORT index, char* buffer, size_t size) {
    // Terminated beforehand, so that a query that writes nothing leaves an empty text and not
    // whatever the caller's stack held.
    buffer[0] = '\0';
    send_short(dialog, id, LM_QUERYITEMTEXT,
               MPFROM2SHORT(static_cast<USHORT>(index), static_cast<USHORT>(size)),
               MPFROMP(buffer));
}

void select_item(HWND dialog, SHORT index) {
    send_short(dialog, drive_list_id, LM_SELECTITEM, MPFROMSSHORT(index), MPFROMSHORT(TRUE));
}

// The drive map of the command line holds only the drives it gives, and all of them are selected.
void select_stored_drives(HWND dialog) {
    char letters[drive_letters_size + 1];  // one more than is kept, so a longer value shows
    query("Drives", letters, sizeof letters, "1");
    if (run_options.drives_given) {
        copy_text(letters, sizeof letters, "1");
    } else if (const char* why = drives_problem(letters)) {
        say_unusable("Drives", why, profile_every_drive);
        copy_text(letters, sizeof letters, "1");
    }
    SHORT count = send_short(dialog, drive_list_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID);
    size_t position = 0;
    std::string listed;  // the letters of the list's items
    for (SHORT index = 0; index < count; ++index) {
        if (letters[0] == '1') {
            select_item(dialog, index);
            continue;
        }
        char text[drive_text_size];
        item_text(dialog, drive_list_id, index, text, sizeof text);
        if (std::strlen(text) >= 3) {
            listed += text[2];
        }
        if (letters[position] != '\0' && std::strlen(text) >= 3 && text[2] == letters[position]) {
            select_item(dialog, index);
            ++position;
        }
    }
    stored_drives_not_mapped.clear();
    if (letters[0] == '1') {
        return;
    }
    for (const char* letter = letters + position; *letter != '\0'; ++letter) {
        if (listed.find(*letter) == std::string::npos) {
            stored_drives_not_mapped += *letter;
        }
    }
}

bool save_extensions(HWND dialog) {
    SHORT items = send_short(dialog, extension_combo_id, LM_QUERYITEMCOUNT, MPVOID, MPVOID);
    // A negative count, which is no count of items, is saved as 0, and a long list is cut to the
    // table's room before the loop writes into it.
    USHORT count = static_cast<USHORT>(items < 0                ? 0
                                       : items > max_extensions ? max_extensions
                                                                : items);
    settings.extension_count = count;
    if (!write("NumOfExt", std::to_string(count).c_str())) {
        return false;
    }
    for (USHORT i = 0; i < count; ++i) {
        item_text(dialog, extension_combo_id, static_cast<SHORT>(i), settings.extensions[i],
                  extension_size);
        std::string key = "EXT" + std::to_string(i);
        if (!write(key.c_str(), settings.extensions[i])) {
            return false;
        }
    }
    return true;
}

bool save_all(const char* minutes_text, const char* hours_text, HWND dialog) {
    if (!write("MinInterval", minutes_text) || !write("HrsInterval", hours_text)) {
        return false;
    }
    for (const Flag& flag : flags) {
        if (!write(flag.key, settings.*flag.field != 0 ? "1" : "0")) {
            return false;
        }
    }
    // The extensions and drives the command line gave are this run's alone: the stored ones stay.
    return write(report_file_key, settings.report_file) &&
           (run_options.extensions_given || save_extensions(dialog)) &&
           (run_options.drives_given || write("Drives", selected_drive_letters(dialog).c_str()));
}

}  // namespace

std::string selected_drive_letters(HWND dialog) {
    std::string letters;
    SHORT index =
        send_short(dialog, drive_list_id, LM_QUERYSELECTION, MPFROMSSHORT(LIT_FIRST), MPVOID);
    // Ends at 26 letters, as many as the buffer that reads the Drives entry back can hold.
    while (index != LIT_NONE && index >= 0 && letters.size() + 1 < drive_letters_size) {
        char text[drive_text_size];
        item_text(dialog, drive_list_id, index, text, sizeof text);
        if (std::strlen(text) >= 3) {
            letters += text[2];
        }
        SHORT next =
            send_short(dialog, drive_list_id, LM_QUERYSELECTION, MPFROMSSHORT(index), MPVOID);
        // Each step must reach a higher index. A list that gave the same item again would
        // otherwise keep the loop adding its letter until the limit.
        index = next > index ? next : LIT_NONE;
    }
    return letters;
}

LONG leading_number(const char* text) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    LONG value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Once the value has passed 99999999, further digits are skipped but not added, so it has
        // at most nine digits and fits a LONG: 1234567890 gives 123456789.
        value = value > 99999999 ? value : value * 10 + (*text - '0');
    }
    return negative ? -value : value;
}

void load_settings(HWND dialog) {
    LONG minutes = load_interval("MinInterval", settings.minutes, "30");
    settings.hours_number = load_interval("HrsInterval", settings.hours, "1");
    interval_minutes =
        static_cast<ULONG>(minutes) + static_cast<ULONG>(settings.hours_number) * 60u;
    for (const Flag& flag : flags) {
        char value[3];
        query(flag.key, value, sizeof value);
        settings.*flag.field = value[0] == '1' ? 1 : 0;
    }
    char file[report_file_size + 1];  // one more than is kept, so a longer name shows
    const bool stored = query(report_file_key, file, sizeof file);
    const char* why = stored ? report_file_problem(file) : nullptr;
    if (why != nullptr) {
        say_unusable(report_file_key, why, profile_file_instead);
    }
    copy_text(settings.report_file, report_file_size,
              stored && why == nullptr ? file : default_report_file);
    load_extensions();
    load_jobs_setting();
    select_stored_drives(dialog);
}

USHORT save_settings(const char* minutes_text, const char* hours_text, HWND dialog) {
    // A null text counts as a failed save, and the check comes first, so nothing is written to the
    // profile then.
    bool saved = minutes_text != nullptr && hours_text != nullptr &&
                 save_all(minutes_text, hours_text, dialog);
    settings.end = 0;
    return saved ? SAVE_SETTINGS_DONE : SAVE_SETTINGS_FAILED;
}
