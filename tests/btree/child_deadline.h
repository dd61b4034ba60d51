// SPDX-License-Identifier: MIT
// Running a test body that could hang in a child process with a deadline.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

// Runs body in a child process; the test fails when the body fails there, or when the child is
// still running after 30 s, so a call that never returns (an open of a FIFO without a reader, a
// walk around a loop of links) fails the test instead of hanging the suite. The child's library
// state is its own.
inline void run_in_child_with_deadline(const std::function<void()>& body) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        std::fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    for (int hundredths = 0; hundredths < 3000; ++hundredths) {
        if (waitpid(child, &status, WNOHANG) == child) {
            const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            EXPECT_TRUE(passed) << "failed in the child";
            return;
        }
        usleep(10 * 1000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "still running after 30 s";
}
