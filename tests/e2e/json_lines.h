// SPDX-License-Identifier: MIT
// The end-to-end suite's reader of JSON Lines text (the JSON report, --json -): every line parsed,
// a line that does not parse failing the test.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace e2e {

inline std::vector<nlohmann::json> records_of(const std::string& text) {
    std::vector<nlohmann::json> records;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        records.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_FALSE(records.back().is_discarded()) << line;
    }
    return records;
}

}  // namespace e2e
