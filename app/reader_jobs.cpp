// SPDX-License-Identifier: MIT
// The file readers' count of a run (see reader_jobs.h).
#include "app/reader_jobs.h"

#include <cstdio>

#include "app/cli/command_line.h"
#include "app/run_options.h"
#include "app/settings.h"
#include "app/shell_texts.h"
#include "platform/profile/prf.h"

namespace {

constexpr const char* jobs_key = "Jobs";

uint32_t stored_jobs = 0;  // the profile's Jobs; 0: missing or unusable

}  // namespace

void load_jobs_setting() {
    stored_jobs = 0;
    char value[16];  // more digits than any count of readers, so a longer value shows
    if (PrfQueryProfileString(HINI_USERPROFILE, profile_application, jobs_key, nullptr, value,
                              sizeof value) == 0) {
        return;
    }
    if (!parse_jobs(value, &stored_jobs)) {
        stored_jobs = 0;
        std::fprintf(stderr, profile_value_format, jobs_key, profile_jobs_unusable,
                     profile_jobs_automatic);
    }
}

uint32_t jobs_option() {
    return run_options.jobs > 0 ? run_options.jobs : stored_jobs;
}
