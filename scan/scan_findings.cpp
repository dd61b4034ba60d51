// The finding listener (see scan_findings.h). Its calls are serialized by one mutex, so a
// listener that writes a file needs no lock of its own.
#include "scan/scan_findings.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex listener_mutex;
FindingListener listener_function = nullptr;  // written while no scan thread runs
void* listener_context = nullptr;
std::atomic<bool> listener_present{false};

}  // namespace

const char* finding_kind_name(FindingKind kind) {
    switch (kind) {
        case FindingKind::created:
            return "new";
        case FindingKind::changed:
            return "changed";
        case FindingKind::replaced:
            return "replaced";
        case FindingKind::error:
            break;
    }
    return "error";
}

void set_finding_listener(FindingListener listener, void* context) {
    const std::lock_guard<std::mutex> lock(listener_mutex);
    listener_function = listener;
    listener_context = context;
    listener_present.store(listener != nullptr);
}

bool finding_listener_set() {
    return listener_present.load();
}

void report_finding(const Finding& finding) {
    if (!listener_present.load()) {
        return;
    }
    const std::lock_guard<std::mutex> lock(listener_mutex);
    if (listener_function != nullptr) {
        listener_function(finding, listener_context);
    }
}
