// Tests of app/cli/json_report.
#include <gtest/gtest.h>

#include "app/cli/json_report.h"
