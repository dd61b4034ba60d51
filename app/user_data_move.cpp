// SPDX-License-Identifier: MIT
// Moving the home directory's index, its last good copy and the report into the user data
// directory (see user_data_move.h).
#include "app/user_data_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/run_outcome.h"
#include "app/scan_outputs.h"
#include "app/settings.h"
#include "app/shell_ids.h"
#include "app/shell_results.h"
#include "app/shell_texts.h"
#include "platform/kernel/fd_io.h"
#include "platform/kernel/safe_file.h"
#include "platform/profile/prf.h"
#include "platform/window/win.h"
#include "scan/index_adapter.h"
#include "scan/index_backup.h"
#include "scan/index_digest.h"
#include "scan/index_files.h"
#include "scan/shown_name.h"

namespace fs = std::filesystem;

namespace {

// The move of this run. home empty: nothing moves. to_move is set by lock_home_index and cleared
// by move_home_files, which sets moved_line when the files moved.
struct Plan {
    std::string home;
    std::string data;
    bool to_move = false;
    std::string why_not;  // set when the lock could not be looked at: the move fails with it
    std::unique_ptr<IndexWriterLock> lock;
    std::string moved_line;
};
Plan plan;

// One file to move, and how it was placed in the user data directory.
struct Move {
    enum class Placed { not_yet, renamed, copied, linked };
    const char* what;         // "the index", for the messages
    std::string from;         // in the home directory
    std::string to;           // in the user data directory
    std::string link_target;  // for a symbolic link: the absolute path it leads to; else empty
    Placed placed = Placed::not_yet;
};

// True when something of that name is there, a dangling link or a directory too; an error other
// than "no such file" counts as there, so nothing is ever put over it.
bool name_taken(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 || errno != ENOENT;
}

bool is_link(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Where the link leads, as an absolute path that names the same file from any directory; empty
// when it cannot be read.
std::string absolute_link_target(const std::string& link) {
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    if (error) {
        return {};
    }
    return target.is_absolute()
               ? target.string()
               : (fs::path(link).parent_path() / target).lexically_normal().string();
}

// The report's file name when it is a plain name (no directory), else empty: only a report kept
// beside the index moves with it, and never under one of the index's own names.
std::string plain_report_name() {
    char name[report_file_size];
    PrfQueryProfileString(HINI_USERPROFILE, profile_application, report_file_key, missing_entry,
                          name, sizeof name);
    std::string report = std::strcmp(name, missing_entry) == 0 ? default_report_file : name;
    if (report.empty() || report == "." || report == ".." ||
        report.find('/') != std::string::npos || report.starts_with(index_file_name)) {
        return {};
    }
    return report;
}

// A file of the home directory that moves when it is a regular file, or a link to one, and its
// name in the user data directory is free.
void add_move(std::vector<Move>& moves, const char* what, const std::string& name) {
    Move move{what, plan.home + "/" + name, plan.data + "/" + name, {}};
    if (!regular_file_exists(move.from) || name_taken(move.to)) {
        return;
    }
    if (is_link(move.from)) {
        move.link_target = absolute_link_target(move.from);
        if (move.link_target.empty()) {
            return;
        }
    }
    moves.push_back(std::move(move));
}

// Puts the file in its place in the user data directory, never over a file there. False, with
// errno set, when it could not be placed; nothing is left behind then.
bool place(Move& move) {
    if (!move.link_target.empty()) {
        if (::symlink(move.link_target.c_str(), move.to.c_str()) != 0) {
            return false;
        }
        move.placed = Move::Placed::linked;
        return true;
    }
    // A file system that cannot refuse to replace in the rename itself (EINVAL) gets a plain
    // rename: the name was free, and the user data directory's index lock keeps it so.
    if (::renameat2(AT_FDCWD, move.from.c_str(), AT_FDCWD, move.to.c_str(), RENAME_NOREPLACE) ==
            0 ||
        (errno == EINVAL && !name_taken(move.to) &&
         std::rename(move.from.c_str(), move.to.c_str()) == 0)) {
        move.placed = Move::Placed::renamed;
        return true;
    }
    if (errno != EXDEV) {
        return false;
    }
    struct stat original {};
    if (::stat(move.from.c_str(), &original) != 0) {
        return false;
    }
    // The copy is written beside its place, synced, and renamed into place whole. The index and
    // its last good copy may be one file of two names (index_guard.h).
    OwnFileCheck check;
    const int from = open_own_file(move.from, O_RDONLY, &check, 2);
    if (from < 0) {
        errno = check.error != 0 ? check.error : EPERM;
        return false;
    }
    errno = 0;
    const bool copied = copy_file_atomically(from, move.to);
    const int copy_error = errno;
    ::close(from);
    if (!copied) {
        errno = copy_error == 0 ? EIO : copy_error;
        return false;
    }
    move.placed = Move::Placed::copied;
    if (::chmod(move.to.c_str(), original.st_mode & 07777) != 0) {
        const int why = errno;
        ::unlink(move.to.c_str());
        move.placed = Move::Placed::not_yet;
        errno = why;
        return false;
    }
    return true;
}

// Undoes place: a renamed file goes back, a copy or a new link is removed.
void take_back(Move& move) {
    if (move.placed == Move::Placed::renamed) {
        std::rename(move.to.c_str(), move.from.c_str());
    } else if (move.placed != Move::Placed::not_yet) {
        ::unlink(move.to.c_str());
    }
    move.placed = Move::Placed::not_yet;
}

// The original of a copy or of a new link, once every file is in its place.
bool remove_original(const Move& move) {
    return move.placed == Move::Placed::renamed || ::unlink(move.from.c_str()) == 0;
}

// The sentence of a move that failed, for the outcome, the message box and the error finding.
std::string not_moved(const Move& move, int error) {
    return move.what + std::string(" ") + shown_name(move.from) + " could not be moved to " +
           shown_name(plan.data) + ": " + std::strerror(error) + "; everything stays in " +
           shown_name(plan.home) +
           ", since a scan with an empty index would report every file as new";
}

bool fail(bool headless, const std::string& why, const std::string& path) {
    note_could_not_scan(why);
    scan_output().result(shell_error(why, path));
    if (!headless) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, why.c_str(), not_moved_caption, 0,
                      MB_OK | MB_ERROR);
    }
    return false;
}

// Places every move, then removes the originals of the copies; on a failure before any original
// is gone, every move is taken back. The failed move, or null when all moved.
const Move* carry_out(std::vector<Move>& moves, int* error) {
    for (Move& move : moves) {
        if (!place(move)) {
            *error = errno;
            for (Move& placed : moves) {
                take_back(placed);
            }
            return &move;
        }
    }
    sync_directory(plan.data);
    for (size_t i = 0; i < moves.size(); ++i) {
        if (remove_original(moves[i])) {
            continue;
        }
        *error = errno;
        if (i == 0) {
            for (Move& placed : moves) {
                take_back(placed);
            }
            return &moves[0];
        }
        // The index has moved already: this file is whole in both places, and its copy in the
        // user data directory is the one used from now on.
        std::fprintf(stderr, "fileward: %s could not be removed after it was copied: %s\n",
                     shown_name(moves[i].from).c_str(), std::strerror(*error));
    }
    sync_directory(plan.home);
    return nullptr;
}

}  // namespace

void plan_home_files_move(const std::string& home) {
    plan = Plan{};
    std::error_code error;
    const fs::path data = fs::current_path(error);
    if (home.empty() || error || fs::equivalent(home, data, error)) {
        return;
    }
    plan.home = home;
    plan.data = data.string();
}

bool lock_home_index() {
    const std::string index = plan.home + "/" + index_file_name;
    if (plan.home.empty() || name_taken(index_file_name) ||
        name_taken(std::string(index_file_name) + index_backup_suffix) ||
        !regular_file_exists(index)) {
        return true;
    }
    plan.to_move = true;
    // The lock lives beside the home index (its link's target when it is a link), as the copy
    // that works in the home directory takes it.
    const int data_directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (data_directory < 0 || ::chdir(plan.home.c_str()) != 0) {
        plan.why_not = "the lock of the index " + shown_name(index) +
                       " cannot be looked at: " + std::strerror(errno);
        if (data_directory >= 0) {
            ::close(data_directory);
        }
        return true;
    }
    plan.lock = std::make_unique<IndexWriterLock>();
    const IndexWriterLock::Result result = plan.lock->acquire();
    const bool locked = result != IndexWriterLock::held_elsewhere;
    if (result == IndexWriterLock::refused) {
        plan.why_not = plan.lock->refusal();
    }
    const bool back = ::fchdir(data_directory) == 0;
    ::close(data_directory);
    if (!back) {
        plan.why_not =
            "cannot work in " + shown_name(plan.data) + " again: " + std::strerror(errno);
    }
    if (!locked || result == IndexWriterLock::refused) {
        plan.to_move = false;
    }
    return locked;
}

bool move_home_files(bool headless) {
    if (!plan.to_move) {
        return true;
    }
    plan.to_move = false;
    const std::string index = plan.home + "/" + index_file_name;
    if (!plan.why_not.empty()) {
        return fail(headless, plan.why_not, index);
    }
    std::vector<Move> moves;
    add_move(moves, "the index", index_file_name);
    if (moves.empty()) {
        return true;  // gone, or its link unreadable, since it was looked at: nothing to move
    }
    const bool linked = !moves.front().link_target.empty();
    if (!linked) {
        // Beside a linked index are its target's files, which stay where they are.
        const std::string backup = std::string(index_file_name) + index_backup_suffix;
        add_move(moves, "the last good copy", backup);
        add_move(moves, "the index's digest", digest_file_of(index_file_name));
        add_move(moves, "the last good copy's digest", digest_file_of(backup));
    }
    if (const std::string report = plain_report_name(); !report.empty()) {
        add_move(moves, "the report", report);
    }
    int error = 0;
    if (const Move* failed = carry_out(moves, &error)) {
        return fail(headless, not_moved(*failed, error), failed->from);
    }
    if (!linked) {
        // No copy works in the home directory while the lock is held here: a work copy there is
        // one of a scan that never finished, and the lock guards an index that has gone.
        ::unlink((index + index_work_suffix).c_str());
        ::unlink((index + index_lock_suffix).c_str());
    }
    plan.moved_line = (linked ? link_moved_text : moved_text) + shown_name(plan.home) + " to " +
                      shown_name(plan.data);
    if (headless) {
        std::fprintf(stderr, "fileward: %s\n", plan.moved_line.c_str());
    }
    return true;
}

void show_home_files_move(HWND dialog) {
    if (plan.moved_line.empty()) {
        return;
    }
    // Not counted in status_line_count: a scan that the Start option began may be running, and
    // its threads own the count; the next Start clears the list anyway.
    WinSendDlgItemMsg(dialog, status_list_id, LM_INSERTITEM, MPFROMSSHORT(LIT_END),
                      MPFROMP(plan.moved_line.c_str()));
}
