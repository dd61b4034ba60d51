// SPDX-License-Identifier: MIT
// The findings of a scan as records, for the outputs that take each one whole (the JSON report,
// the journal) beside the lines of the lists. A finding is made where its line is made: the
// engine's results carry the findings of files, directories and drives (scan_output.h); the
// shell makes those of the index and the report.
#pragma once

#include <cstdint>
#include <string>

enum class FindingKind : uint8_t {
    created,   // an entry was created for a file seen for the first time (new_crc)
    changed,   // the CRC differs and Replace is off (old_crc, new_crc)
    replaced,  // the CRC differs and the stored one was replaced (old_crc, new_crc)
    removed,   // an index entry whose file is gone (old_crc); with Replace the entry was deleted
    error,     // a file, directory, drive, index or report that could not be checked or written
    notice,    // something the scan's reader should know that is no failure: the index restored
};

// The kind's name in the records of the outputs: "new", "changed", "replaced", "removed",
// "error" or "notice".
const char* finding_kind_name(FindingKind kind);

constexpr int32_t no_crc = -1;

// Whether a finding's file is as its package lists it: for a changed or new file, its content
// against the MD5 its package lists; for a removed one, whether no installed package lists it.
enum class PackageMatch : uint8_t {
    unknown,  // not known: no package, no MD5 listed for the file, or the file unreadable
    matches,  // explained by the package database
    differs,  // the content differs from the package's, or a package still lists a removed file
};

// What the package database says about a finding's file. The engine leaves it unasked; the
// shell fills it for the kinds it speaks about (app/package_facts.h).
struct FindingPackage {
    bool asked = false;   // a package database was read for this finding
    std::string name;     // the package owning the file ("login", "libc6:amd64"); empty: none
    std::string version;  // its installed version; empty: none known
    PackageMatch match = PackageMatch::unknown;
    bool accepted = false;  // taken into the index as the package explains it (--accept-packaged)
};

struct Finding {
    FindingKind kind = FindingKind::error;
    std::string path;          // the host path of the file or directory (raw bytes); empty for none
    std::string drive_path;    // the program path, such as "C:\bin\ls" (raw bytes); empty for none
    int32_t old_crc = no_crc;  // the stored CRC (0 to 65535), or no_crc
    int32_t new_crc = no_crc;  // the file's CRC (0 to 65535), or no_crc
    std::string message;       // the text of the finding's line, as the lists show it
    FindingPackage package{};  // what the package database says; unasked for most findings
};
