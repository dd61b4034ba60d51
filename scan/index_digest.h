// SPDX-License-Identifier: MIT
// The digest files of the index: a 128-bit digest (XXH3-128) of the whole baseline and of the
// whole last good copy, each kept beside the file it covers, so that damage the index's own checks
// pass (a flipped bit inside a key) is seen at open. The index changes only when a scan commits it,
// so the digest is written only then.
//
//   fileward.idx.sum      the digests fileward.idx may have
//   fileward.idx.bak.sum  the digests fileward.idx.bak may have
//
// Format: one line of text, two while a commit is under way (below), each "XXH128 (NAME) = HEX\n",
// where NAME is the file the digest was taken of (the last name of its path) and HEX the digest's
// 16 bytes in their canonical (big-endian) order as 32 lowercase hexadecimal digits: the BSD-style
// lines of checksum tools (`xxhsum -c fileward.idx.sum` in the index's directory checks the
// index). A file is accepted when its digest is the digest of any line; the names say where a
// digest came from and are not compared. At most 4096 bytes.
//
// The commit of a scan (commit_index) renames the work copy over the baseline after the baseline
// has become the last good copy; two renames and two digest files never change in one step, so
// the digest files first list both what their file is and what it is about to become:
//
//   1. write_pending_index_digests: fileward.idx.sum gets the baseline's digest (line
//      "fileward.idx") and the work copy's ("fileward.idx.work"); fileward.idx.bak.sum gets the
//      last good copy's digest ("fileward.idx.bak", when its digest file accepts it) and the
//      baseline's ("fileward.idx"). Each is written to a new temporary, synced and renamed into
//      place, and the directory synced.
//   2. The baseline becomes the last good copy, the work copy becomes the baseline, the directory
//      is synced.
//   3. write_committed_index_digests: each digest file is rewritten the same way with the one
//      line of what its file holds now.
//
// So whatever point a crash or a full disk stops the commit at, the baseline and the last good copy
// each match a line of their digest file, and after step 3 only their present contents do.
//
// A digest file is one of the program's own files (platform/kernel/safe_file.h): it is made only
// under a new temporary name with O_CREAT | O_EXCL | O_NOFOLLOW, then renamed into place, and an
// existing one is read only when fstat on its descriptor (opened with O_NOFOLLOW) says: a regular
// file of one name, owned by the effective user. One that is not is refused before a scan starts,
// as every other name of the index's files (index_files_refusal). A missing digest file (an index
// made before digests were kept) is accepted; the next commit writes one.
//
// Main thread only, while no scan thread uses the index (as index_open and index_close).
#pragma once

#include <string>

#include "scan/index_files.h"

constexpr const char* index_digest_suffix = ".sum";

// The digest file of the index file covered: covered + ".sum".
std::string digest_file_of(const std::string& covered);

// True when the content of the file open on copy (a copy of covered), read from its start,
// matches a line of covered's digest file, or when covered has no digest file. False when the
// digest differs, when the digest file cannot be read or is not in its format, when it is not the
// user's own regular file of one name, and when copy cannot be read: the index is then to be
// taken for damaged.
bool index_digest_accepts(const std::string& covered, int copy);

// The digest lines of one commit, kept from its first step to its last.
struct IndexCommitDigests {
    std::string work;      // the work copy's digest, named as the baseline it becomes
    std::string baseline;  // the baseline's digest, named as the last good copy it becomes; empty
                           // when there is no baseline
};

// Step 1 of the commit (above). had_baseline says whether the baseline exists. False when a digest
// could not be taken or a digest file could not be written: the commit must not go on then, since
// the next open would take the new baseline for damage.
bool write_pending_index_digests(const IndexFiles& files, bool had_baseline,
                                 IndexCommitDigests& digests);

// Step 3 of the commit (above), once the work copy is the baseline; backed_up says whether the
// baseline became the last good copy. A digest file that cannot be rewritten keeps its pending
// lines, which still accept its file.
void write_committed_index_digests(const IndexFiles& files, const IndexCommitDigests& digests,
                                   bool backed_up);
