// SPDX-License-Identifier: MIT
// The profile file: profile.ini in the configuration directory (kernel/config_dir.h), INI text
// (kernel/ini_text.h), one section per application name, one entry per key.
//
// Reading never fails: a missing file reads as empty, a damaged one as the entries that can still
// be read (its lines that are not INI text are skipped), and one longer than 1 MiB as damaged and
// empty. Writing replaces the file whole
// and atomically: the new text goes to a temporary file in the same directory (mode 0600), is
// flushed to the disk and renamed over profile.ini, so a crash leaves the old file or the new one,
// never a mix. A damaged file is not dropped silently: before the new one takes its place it is
// renamed to profile.ini.damaged (replacing an older such copy) and a line on standard error says
// so. A file that exists but cannot be read is never replaced: the write fails.
#pragma once

#include <string>

#include "platform/kernel/ini_text.h"

enum class ProfileState {
    missing,     // no file: empty
    intact,      // read whole
    damaged,     // read as far as possible (above)
    unreadable,  // exists but cannot be read or is no regular file: empty, never replaced
};

// The path of profile.ini, or empty when there is no configuration directory.
std::string profile_path();

// Reads the file at path into ini.
ProfileState read_profile(const std::string& path, IniText& ini);

// Replaces the file at path with the text of ini (above), making the directories up to it
// (mode 0700) when missing; state is what read_profile said of the file being replaced. False
// when anything failed: the old file is then unchanged.
bool write_profile(const std::string& path, const IniText& ini, ProfileState state);
