// SPDX-License-Identifier: MIT
// The names of the kinds of findings (see scan_findings.h).
#include "scan/scan_findings.h"

const char* finding_kind_name(FindingKind kind) {
    switch (kind) {
        case FindingKind::created:
            return "new";
        case FindingKind::changed:
            return "changed";
        case FindingKind::replaced:
            return "replaced";
        case FindingKind::removed:
            return "removed";
        case FindingKind::notice:
            return "notice";
        case FindingKind::error:
            break;
    }
    return "error";
}
