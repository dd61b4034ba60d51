// Findings in the systemd journal, as structured entries that a journal of many machines can be
// queried by ("journalctl FILEWARD_RESULT=changed").
//
// Fields of an entry:
//   MESSAGE=the finding's line            PRIORITY=4 (changed, replaced), 3 (error), 6 (new)
//   FILEWARD_RESULT=new|changed|replaced|error
//   FILEWARD_PATH=host path               FILEWARD_DRIVE_PATH=program path     (when there is one)
//   FILEWARD_OLD_CRC=n  FILEWARD_NEW_CRC=n  (decimal, when the finding has them)
//   SYSLOG_IDENTIFIER=fileward
//
// Threads: any (the scan's output calls the sender one call at a time).
#pragma once

#include <string>
#include <vector>

#include "scan/scan_findings.h"

// The fields of finding's entry, each "NAME=value", in the order above.
std::vector<std::string> journal_fields(const Finding& finding);

// True when standard error is connected to the journal: journal_stream (the value of
// JOURNAL_STREAM, "device:inode") names the file that stderr_fd is open on.
bool stderr_is_journal(const char* journal_stream, int stderr_fd);

// Sends one entry; returns 0 or a negative errno value. The seam the tests replace.
using JournalSender = int (*)(const std::vector<std::string>& fields);

// The sender that writes to the journal (sd_journal_sendv).
int send_to_journal(const std::vector<std::string>& fields);

// Sends finding's entry with the JournalSender that sender points to.
void send_finding_to_journal(const Finding& finding, void* sender);
