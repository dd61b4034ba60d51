// SPDX-License-Identifier: MIT
// The command line's options of one run (see run_options.h).
#include "app/run_options.h"

#include "app/settings.h"

CommandLine run_options;

bool start_option() {
    return run_options.scan || (!run_options.no_start && settings.start != 0);
}

bool end_option() {
    return run_options.scan || (!run_options.no_start && settings.end != 0);
}

bool replace_option() {
    return run_options.replace || settings.replace != 0;
}

bool hidden_option() {
    return run_options.hidden || settings.hidden != 0;
}
