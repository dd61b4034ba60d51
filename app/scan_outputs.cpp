// The outputs of each scan beside its lists and its report (see scan_outputs.h).
#include "app/scan_outputs.h"

#include <memory>

#include "app/cli/journal.h"
#include "app/settings.h"

namespace {

struct Outputs {
    std::string json_target;
    std::unique_ptr<JsonReport> json;  // made at the first scan
    bool journal = false;
    JournalSender sender = send_to_journal;
};

Outputs outputs;  // main thread; the listener reads it while the scan threads run

void take_finding(const Finding& finding, void*) {
    if (outputs.json) {
        outputs.json->add(finding);
    }
    if (outputs.journal) {
        send_finding_to_journal(finding, &outputs.sender);
    }
}

}  // namespace

void configure_scan_outputs(const std::string& json_target, bool journal) {
    set_finding_listener(nullptr, nullptr);
    outputs.json.reset();
    outputs.json_target = json_target;
    outputs.journal = journal;
    if (!json_target.empty() || journal) {
        set_finding_listener(take_finding, nullptr);
    }
}

void begin_scan_outputs() {
    if (outputs.json_target.empty()) {
        return;
    }
    if (!outputs.json) {
        outputs.json = std::make_unique<JsonReport>(outputs.json_target, settings.append != 0);
    }
    outputs.json->begin_scan();
}

void report_shell_error(const std::string& message, const std::string& path) {
    Finding finding;
    finding.path = path;
    finding.message = message;
    report_finding(finding);
}

bool end_scan_outputs(const ScanSummary& summary) {
    return !outputs.json || outputs.json->finish_scan(summary);
}

bool json_report_configured() {
    return !outputs.json_target.empty();
}

std::string json_report_target() {
    return outputs.json_target;
}

std::string json_report_refusal() {
    return outputs.json ? outputs.json->refusal() : std::string();
}

void close_scan_outputs() {
    set_finding_listener(nullptr, nullptr);
    outputs.json.reset();
    outputs.journal = false;
}
