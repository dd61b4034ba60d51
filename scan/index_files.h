// SPDX-License-Identifier: MIT
// The files of the index and where they live.
//
// The index is "fileward.idx" in the current directory. When that name is a symbolic link it
// keeps pointing where it points: the index is the link's target, and every file beside the index
// lives beside the target, in its directory:
//
//   fileward.idx                        the baseline: the index as the last finished scan left it
//   fileward.idx.work                   the index a running scan updates (a copy of the baseline,
//                                       or a new one); it replaces the baseline when the scan ends
//   fileward.idx.bak                    the last good copy: the baseline before the last finished
//                                       scan replaced it
//   fileward.idx.damaged-YYYYMMDD-HHMMSS  an index found damaged at the start of a scan (UTC time;
//                                       "-2", "-3", ... when one of that second exists), kept
//                                       aside; its modification time is set to the time it was
//                                       kept, and the five kept last by that time are kept
//   fileward.idx.lock                   held (flock) by the one program that uses the index
//   fileward.idx.sum, fileward.idx.bak.sum  the digests of the baseline and of the last good copy
//                                       (index_digest.h)
//   <any of them>.XXXXXX                a temporary file a copy or link is made under before it
//                                       is renamed into place; one a killed run left is removed
//                                       by the next run that holds the lock
//
// None of these names is ever written through a link, another name or another user's file
// (index_guard.h says which names are used, and how a linked index is allowed).
// So a scan that is killed, crashes or loses power leaves the baseline exactly as the last
// finished scan left it, and the next scan reports every change since then.
#pragma once

#include <string>

struct IndexFiles {
    std::string index;    // the baseline; absolute, links resolved
    std::string work;     // index + ".work"
    std::string backup;   // index + ".bak"
    std::string lock;     // index + ".lock"
    std::string refusal;  // why fileward.idx may not be used as the link it is; empty when it may
};

constexpr const char* index_work_suffix = ".work";
constexpr const char* index_lock_suffix = ".lock";
constexpr const char* index_damaged_prefix = ".damaged-";
constexpr int kept_damaged_copies = 5;

// The files of index_file_name in the current directory, its links resolved now.
IndexFiles index_files();

// Keeps a damaged index (open on fd, which the caller checked) aside under a name of its own
// (fileward.idx.damaged-YYYYMMDD-HHMMSS, never one that exists, never replacing one), stamps it
// with the time of keeping, then removes all but the kept_damaged_copies kept last. False when the
// index could not be moved.
bool keep_damaged_index(const std::string& index, int fd);

// Removes the temporary files a run that never finished left beside the index's files.
void remove_left_index_temporaries(const IndexFiles& files);

// Results of commit_index.
enum class Commit {
    done,       // work is the baseline now; the old baseline is the last good copy
    no_backup,  // work is the baseline now, but the last good copy could not be renewed
    failed,     // work could not take the baseline's place: the baseline is unchanged
};

// Makes the finished scan's index the baseline: the baseline (when there is one) becomes the last
// good copy, then work is renamed over the baseline in one step, and the directory is synced. The
// baseline is never missing meanwhile: the last good copy is made as a second name of it (under
// a temporary name renamed over the old copy), so a kill between the two steps leaves the index
// and its last good copy as one file of two names, which the next run accepts (index_guard.h).
Commit commit_index(const IndexFiles& files);

// The lock of one program per index: held from start-up to the program's end, in the index's own
// directory, whatever the runtime directory is (two copies started with different runtime
// directories in one working directory still meet here).
class IndexWriterLock {
  public:
    IndexWriterLock() = default;
    ~IndexWriterLock();
    IndexWriterLock(const IndexWriterLock&) = delete;
    IndexWriterLock& operator=(const IndexWriterLock&) = delete;

    // Results of acquire.
    enum Result {
        held,            // this program holds the lock, or no lock can be made (a directory that
                         // cannot be written, so no index can be written there either)
        held_elsewhere,  // another program holds it
        refused,         // the lock's name is no lock file of the user's own: refusal() says why
    };

    // Takes the lock of the index of the current directory. The lock file is opened only when
    // it is the user's own regular file of one name, or made new with O_CREAT | O_EXCL.
    Result acquire();

    // Why the lock was refused ("NAME is a link", ...); empty unless acquire gave refused.
    const std::string& refusal() const { return refusal_; }

  private:
    int fd_ = -1;
    std::string refusal_;
};
