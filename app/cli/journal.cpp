// Findings in the journal (see journal.h).
#include "app/cli/journal.h"

std::vector<std::string> journal_fields(const Finding&) {
    return {};
}

bool stderr_is_journal(const char*, int) {
    return false;
}

int send_to_journal(const std::vector<std::string>&) {
    return -38;  // ENOSYS
}

void send_finding_to_journal(const Finding& finding, void* sender) {
    (*static_cast<JournalSender*>(sender))(journal_fields(finding));
}
