// SPDX-License-Identifier: MIT
// The metrics of one scan in the Prometheus text format (see metrics_text.h).
#include "app/cli/metrics_text.h"

#include <charconv>
#include <string_view>

#include "scan/shown_name.h"

namespace {

// A label value in the text format: backslash and double quote escaped (line feeds cannot
// occur: the shown form has none).
std::string label_value(std::string_view text) {
    std::string value;
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            value += '\\';
        }
        value += c;
    }
    return value;
}

// A number of seconds with millisecond digits, in the same form whatever the locale.
std::string decimal(double seconds) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, seconds < 0 ? 0.0 : seconds,
                                            std::chars_format::fixed, 3);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

// The lines of one metric: HELP and TYPE, then one sample per label set given.
class Metrics {
  public:
    explicit Metrics(const std::string& index)
        : index_label_("index=\"" + label_value(index) + "\"") {}

    void gauge(const char* name, const char* help) {
        text_ += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " gauge\n";
        name_ = name;
    }
    void sample(const std::string& value, const std::string& labels = "") {
        text_ +=
            name_ + "{" + index_label_ + (labels.empty() ? "" : "," + labels) + "} " + value + "\n";
    }
    void sample(int64_t value, const std::string& labels = "") {
        sample(std::to_string(value), labels);
    }
    const std::string& text() const { return text_; }

  private:
    std::string index_label_;
    std::string name_;
    std::string text_;
};

}  // namespace

std::string metrics_text(const ScanMetrics& metrics) {
    Metrics out(shown_name(metrics.index));
    out.gauge("fileward_scan_end_timestamp_seconds",
              "When the last scan ended, in seconds since the epoch.");
    out.sample(static_cast<int64_t>(metrics.ended));
    out.gauge("fileward_scan_duration_seconds", "How long the last scan took.");
    out.sample(decimal(metrics.seconds));
    out.gauge("fileward_files_checked",
              "Files whose checksum the last scan checked against the index.");
    out.sample(metrics.files);
    out.gauge("fileward_findings",
              "Findings of the last scan since the baseline: new files beside an existing index, "
              "changed files (stored checksum kept), removed files, replaced files (new checksum "
              "stored).");
    out.sample(metrics.new_files, "kind=\"new\"");
    out.sample(metrics.changed, "kind=\"changed\"");
    out.sample(metrics.removed, "kind=\"removed\"");
    out.sample(metrics.replaced, "kind=\"replaced\"");
    out.gauge("fileward_failures",
              "Files, directories and drives the last scan could not check, and its failed "
              "writes.");
    out.sample(metrics.failures);
    out.gauge("fileward_scan_complete",
              "1 when the last scan ran to its end, 0 when it was stopped or could not run.");
    out.sample(metrics.complete ? 1 : 0);
    out.gauge("fileward_exit_status",
              "The exit status of the last scan: 0 all clear, 3 could not scan, 4 findings, "
              "5 failures, 6 both.");
    out.sample(metrics.status);
    if (metrics.index_entries >= 0) {
        out.gauge("fileward_index_entries", "Entries in the index after the last scan.");
        out.sample(metrics.index_entries);
    }
    return out.text();
}
