// SPDX-License-Identifier: MIT
// The files a run in the home directory left there, moved once into the user data directory when
// a run with --user-data first works there: the index (fileward.idx), its last good copy
// (fileward.idx.bak), their digest files (index_digest.h) and the report, when the profile names
// it by a plain file name. A run from a terminal in the home directory keeps them there; without
// the move, the first desktop launch or user unit scan would start from an empty index and report
// every file as new.
//
// The files move only when the user data directory has neither an index nor a last good copy,
// and only while this program holds the home index's lock (index_files.h) besides the lock of the
// user data directory's index, so no other copy sees them half moved. A move is all or nothing:
// each file is renamed into place or, across file systems, copied and synced, and the originals of
// the copies are removed only once every copy is whole; when a step fails, the files placed so far
// go back (renamed ones are renamed back, copies are removed), so every file is where it was. An
// index that is a symbolic link moves as a link to the same file: the index and the files beside
// it stay where the link leads.
//
// Threads: main thread only, at start-up before the main dialog is loaded (show_home_files_move
// just after).
#pragma once

#include <string>

#include "platform/window/win_types.h"

// The move of this run: from home, the directory the files may come from, into the working
// directory, which is the user data directory. An empty home moves nothing. Forgets any earlier
// plan and releases its lock. Called by the run's set-up.
void plan_home_files_move(const std::string& home);

// Takes and keeps, to the program's end, the lock of the home directory's index when its files are
// to move. False when another copy of the program holds that lock: this run is refused as a
// second copy, and nothing moves. True when the lock is held or nothing is to move.
bool lock_home_index();

// Moves the files when lock_home_index found them to move. True when they moved, or nothing was
// to move. False when they could not be moved: every file is where it was, the reason is noted as
// a scan that could not run (status 3, and its line on standard error) and as an error finding,
// and a message box says it unless headless.
bool move_home_files(bool headless);

// Adds the status line saying where the files moved from and to (the home directory and the user
// data directory) to the status list of the main dialog, when they moved. Without a display
// move_home_files has also written it on standard error, which the user unit's journal keeps.
void show_home_files_move(HWND dialog);
