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
//                                       aside; the newest five are kept
//   fileward.idx.lock                   held (flock) by the one program that uses the index
//
// So a scan that is killed, crashes or loses power leaves the baseline exactly as the last
// finished scan left it, and the next scan reports every change since then.
#pragma once

#include <string>

struct IndexFiles {
    std::string index;   // the baseline; absolute, links resolved
    std::string work;    // index + ".work"
    std::string backup;  // index + ".bak"
    std::string lock;    // index + ".lock"
};

constexpr const char* index_work_suffix = ".work";
constexpr const char* index_lock_suffix = ".lock";
constexpr const char* index_damaged_prefix = ".damaged-";
constexpr int kept_damaged_copies = 5;

// The files of index_file_name in the current directory, its links resolved now.
IndexFiles index_files();

// Keeps a damaged index aside under a name of its own (fileward.idx.damaged-YYYYMMDD-HHMMSS, never
// one that exists), then removes all but the newest kept_damaged_copies of them. False when the
// index could not be moved.
bool keep_damaged_index(const std::string& index);

// Results of commit_index.
enum class Commit {
    done,       // work is the baseline now; the old baseline is the last good copy
    no_backup,  // work is the baseline now, but the last good copy could not be renewed
    failed,     // work could not take the baseline's place: the baseline is unchanged
};

// Makes the finished scan's index the baseline: the baseline (when there is one) becomes the last
// good copy, then work is renamed over the baseline in one step, and the directory is synced. The
// baseline is never missing meanwhile: the last good copy is made as a second name of it.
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

    // Takes the lock of the index of the current directory. False only when another program
    // holds it; when the lock file cannot be made at all (a directory that cannot be written, so
    // no index can be written there either), the lock is not held and true is returned.
    bool acquire();

  private:
    int fd_ = -1;
};
