// SPDX-License-Identifier: MIT
// The names of parameterised test cases: each instance is named after its case record's `name`.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The name generator for INSTANTIATE_TEST_SUITE_P over case records with a `name` field.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};
