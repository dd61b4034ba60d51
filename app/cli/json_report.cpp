// The JSON report (see json_report.h).
#include "app/cli/json_report.h"

#include <nlohmann/json.hpp>

std::string finding_json(const Finding&) {
    return {};
}

std::string summary_json(const ScanSummary&) {
    return {};
}

struct JsonReport::State {
    std::string target;
    bool append = false;
};

JsonReport::JsonReport(std::string target, bool append) : state_(new State{std::move(target), append}) {}

JsonReport::~JsonReport() {
    delete state_;
}

bool JsonReport::begin_scan() {
    return false;
}

void JsonReport::add(const Finding&) {}

bool JsonReport::finish_scan(const ScanSummary&) {
    return false;
}

const std::string& JsonReport::target() const {
    return state_->target;
}

void add_finding_to_json_report(const Finding& finding, void* report) {
    static_cast<JsonReport*>(report)->add(finding);
}
