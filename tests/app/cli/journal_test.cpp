// Tests of app/cli/journal.
#include <gtest/gtest.h>

#include "app/cli/journal.h"
