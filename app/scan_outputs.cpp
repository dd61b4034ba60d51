// SPDX-License-Identifier: MIT
// The scan's one output and its adapters (see scan_outputs.h).
#include "app/scan_outputs.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "app/cli/journal.h"
#include "app/finding_lines.h"
#include "app/list_poster.h"
#include "app/package_acceptance.h"
#include "app/package_facts.h"
#include "app/scan_progress.h"
#include "app/settings.h"

namespace {

// The outputs that keep records. Set in the main thread while no scan thread runs; read by the
// output's calls while the scan threads run.
struct Records {
    std::string json_target;
    std::unique_ptr<JsonReport> json;  // made at the first scan
    bool journal = false;
    JournalSender sender = send_to_journal;
    std::mutex lock;  // one record at a time, so a record's writer needs no lock of its own
};

Records records;

void keep_record(const Finding& finding) {
    if (!records.json && !records.journal) {
        return;
    }
    const std::lock_guard<std::mutex> hold(records.lock);
    if (records.json) {
        records.json->add(finding);
    }
    if (records.journal) {
        send_finding_to_journal(finding, &records.sender);
    }
}

class ShellOutput final : public ScanOutput {
  public:
    // A finding the package facts speak about gets them first, and --accept-packaged may take
    // it into the index; every output then takes what was told.
    void result(const ScanResult& result) override {
        if (!result.finding || !wants_package_facts(*result.finding)) {
            tell(result);
            return;
        }
        ScanResult explained = result;
        add_package_facts(*explained.finding);
        for (const ScanResult& told : accepted_results(std::move(explained))) {
            count_package_facts(*told.finding);
            tell(told);
        }
    }

    void entered(const std::string& dir) override { note_walked_directory(dir); }

    ListPoster lists;
    FindingLines names;
    std::atomic<int64_t> replaced{0};  // changed files of the scan whose new CRC was stored

  private:
    void tell(const ScanResult& result) {
        // The window's lines keep their words; the package facts go beside them as their tip.
        lists.result_with_tip(result,
                              result.finding ? package_facts_tip(*result.finding) : std::string());
        // The finding lines name what the walks found; the shell's own findings are said by the
        // run's outcome.
        if (result.kind != ScanResultKind::shell_finding) {
            names.result(result);
        }
        if (result.finding) {
            if (result.finding->kind == FindingKind::replaced) {
                ++replaced;
            }
            keep_record(*result.finding);
        }
    }
};

ShellOutput shell_output;

}  // namespace

void configure_scan_outputs(const std::string& json_target, bool journal) {
    records.json.reset();
    records.json_target = json_target;
    records.journal = journal;
}

void begin_scan_outputs() {
    forget_walked_directory();
    shell_output.names.begin();
    shell_output.replaced = 0;
    begin_package_facts(false);
    if (records.json_target.empty()) {
        return;
    }
    if (!records.json) {
        records.json = std::make_unique<JsonReport>(records.json_target, settings.append != 0);
    }
    records.json->begin_scan();
}

ScanOutput& scan_output_of(HWND dialog) {
    shell_output.lists.set_windows(ListPoster::of_dialog(dialog));
    return shell_output;
}

void name_new_files_of_scan(bool baseline) {
    shell_output.names.name_new_files(baseline);
    begin_package_facts(baseline);
}

std::vector<std::string> finding_lines_of_scan() {
    return shell_output.names.lines();
}

std::vector<std::string> first_findings_of_scan(size_t count) {
    return shell_output.names.first_findings(count);
}

int64_t replaced_files_of_scan() {
    return shell_output.replaced;
}

ScanOutput& scan_output() {
    return shell_output;
}

bool end_scan_outputs(const ScanSummary& summary) {
    return !records.json || records.json->finish_scan(summary);
}

bool json_report_configured() {
    return !records.json_target.empty();
}

std::string json_report_target() {
    return records.json_target;
}

std::string json_report_refusal() {
    return records.json ? records.json->refusal() : std::string();
}

void close_scan_outputs() {
    records.json.reset();
    records.journal = false;
}
