// SPDX-License-Identifier: MIT
// Findings in the systemd journal, as structured entries that a journal of many machines can be
// queried by ("journalctl FILEWARD_RESULT=changed").
//
// Fields of an entry:
//   MESSAGE=the finding's line            PRIORITY=4 (changed, replaced), 3 (error), 6 (new)
//   FILEWARD_RESULT=new|changed|replaced|error
//   FILEWARD_PATH=host path               FILEWARD_DRIVE_PATH=program path     (when there is one)
//   FILEWARD_OLD_CRC=n  FILEWARD_NEW_CRC=n  (decimal, when the finding has them)
//   FILEWARD_PACKAGE=name  FILEWARD_PACKAGE_VERSION=version  FILEWARD_PACKAGE_MATCH=true|false
//   FILEWARD_PACKAGE_ACCEPTED=true          (where the package database says them, as the JSON
//                                            report's package fields, app/cli/json_report.h)
//   SYSLOG_IDENTIFIER=fileward
//
// Threads: any (the scan's output calls the sender one call at a time).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/scan_findings.h"

// The fields of finding's entry, each "NAME=value", in the order above.
std::vector<std::string> journal_fields(const Finding& finding);

// True when standard error is connected to the journal: journal_stream (the value of
// JOURNAL_STREAM, "device:inode") names the file that stderr_fd is open on.
bool stderr_is_journal(const char* journal_stream, int stderr_fd);

// The socket the journal takes entries on, where sd_journal_sendv sends them.
constexpr const char* journal_socket_path = "/run/systemd/journal/socket";

// Whether a journal takes entries at socket_path (a datagram socket): 0 when a connection to it
// can be made, else the errno value of the attempt (ENOENT: no such socket, ECONNREFUSED: no
// journal reads it). Sends nothing.
int journal_socket_error(const char* socket_path);

// text with the priority prefix "<N>" (sd-daemon(3)) before each of its lines, for a standard
// error that is the journal: the journal then logs each line at priority (0 to 7) instead of its
// default. Lines end in a line feed; a last line without one is prefixed too.
std::string with_priority_prefix(std::string_view text, int priority);

// Sends one entry; returns 0 or a negative errno value. The seam the tests replace.
using JournalSender = int (*)(const std::vector<std::string>& fields);

// The sender that writes to the journal (sd_journal_sendv).
int send_to_journal(const std::vector<std::string>& fields);

// Sends finding's entry with the JournalSender that sender points to.
void send_finding_to_journal(const Finding& finding, void* sender);
