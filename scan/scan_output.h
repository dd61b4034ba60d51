// SPDX-License-Identifier: MIT
// The one output of a scan: every result of the engine goes to one ScanOutput, which the shell
// sets up and hands over in the request (scan_threads.h). The engine knows no list, window,
// report or file of its results; the shell's adapters do: the list poster puts a result's lines
// into the status and error lists of the main window (inside the critical section), the JSON
// report and the journal keep its record, the finding lines name its finding by host path (for
// --scan and the desktop notification), and the window's progress takes the directories the
// walks enter. The report file is written from the lists at the end of a scan.
//
// A result is its kind, its lines and, for a result that the record-keeping outputs keep, its
// record (a Finding). The lines are the texts the lists show, complete (shown names inside):
//   status     the status list's line, or empty
//   directory  the error list's line before error: the shown directory of the file, or the
//              directory itself; empty for none
//   error      the error list's line, or empty
// A result with an error line goes into the error list as one group, directory line first; one
// with a status line adds one to the status list's count (status_line_count).
//
// Kinds, who gives them and in which order:
//   drive_unavailable  main thread, launch_scan_threads, before any scan thread starts: one for
//                      each drive of the request whose directory is missing, in the request's
//                      order (error; a record). The shell gives the same result for a drive it
//                      cannot map, before it launches.
//   launch_failed      main thread, launch_scan_threads: a scan thread could not be started (no
//                      lines, no record); once for each such thread, or once for the launch when
//                      none can be started.
//   thread_started     a scan thread, as its first result (status: its start line).
//   file               a scan thread, for each checked file that is new, changed or could not
//                      be checked, in the order of its walk (status; directory and error when it
//                      is a change or a failure; a record). An unchanged file gives no result.
//   directory_failed   a scan thread, for a directory that cannot be walked (it cannot be
//                      searched), once per scan whichever thread meets it first (directory, and
//                      error: why; a record).
//   removed            a scan thread, once its walk of every drive has finished (never when the
//                      scan was stopped): for each index entry in its scope whose file the walk
//                      did not find, in the order of its walk (status; directory and error; a
//                      record: FindingKind::removed with old_crc, or FindingKind::error when
//                      Replace could not delete the entry), before thread_finished.
//   thread_finished    a scan thread, as its last result, also when the scan was stopped
//                      (status: its finish line with the count of files checked).
//   shell_finding      main thread, while no scan thread runs: the shell's own finding (the
//                      index, the report, the user data): a status line, an error line or none,
//                      and its record. Never given by the engine.
// A new result (one that changed while it was read, a name too long for the index) is a file
// result, or a kind of its own, with its lines and its record: the list poster posts a new kind as
// it posts a file's lines once its switch names it beside file, and the records take it as it
// comes.
//
// Each result is one call, so its lines are never split. The calls of one thread come in its
// order; the scan threads call at the same time, so their results interleave in any order, and
// an output serialises what it must (the list poster by the critical section, the records by a
// lock of their own). A scan thread waits for each call, and holds no lock of the engine during
// it. Once wait_scan_threads has returned, no call is made until the next launch.
//
// entered(dir) is no result: a scan thread gives it for each directory its walk enters (the
// program path, such as "C:\bin"), before that directory's results, for the window's progress.
//
// Threads: result and entered from the main thread and the scan threads as above; the output
// lives as long as the scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "scan/scan_findings.h"

enum class ScanResultKind : uint8_t {
    drive_unavailable,
    launch_failed,
    thread_started,
    file,
    directory_failed,
    removed,
    thread_finished,
    shell_finding,
};

struct ScanResult {
    ScanResultKind kind = ScanResultKind::file;
    std::string status;              // the status list's line; empty: none
    std::string directory;           // the error list's line before error; empty: none
    std::string error;               // the error list's line; empty: none
    std::optional<Finding> finding;  // the record, for the outputs that keep one
};

class ScanOutput {
  public:
    virtual ~ScanOutput() = default;
    ScanOutput() = default;
    ScanOutput(const ScanOutput&) = delete;
    ScanOutput& operator=(const ScanOutput&) = delete;

    // Takes one result.
    virtual void result(const ScanResult& result) = 0;

    // A walk entered dir; outputs without progress ignore it.
    virtual void entered(const std::string& dir) { static_cast<void>(dir); }
};
