// SPDX-License-Identifier: MIT
// Threads, their priority and the critical section: arguments and stacks, idle class applied
// before and after a thread starts, harmless priority changes of ended threads, waiting for all,
// thread exit, and mutual exclusion of the critical section.
#include "platform/kernel/threads.h"

#include <sched.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kernel/critical_section.h"
#include "platform/kernel/process.h"
#include "platform/kernel/semaphores.h"

namespace {

struct Probe {
    HSEM go = 0;                  // set by the test; the thread waits until it is cleared
    std::atomic<int> policy{-1};  // the thread's scheduling policy, once it has passed go
    std::atomic<bool> done{false};
};

void report_policy(void* raw) {
    Probe& probe = *static_cast<Probe*>(raw);
    DosSemWait(probe.go, SEM_INDEFINITE_WAIT);
    probe.policy = sched_getscheduler(0);
    probe.done = true;
}

TEST(Threads, IdleClassReachesTheThreadWhetherOrNotItHasStarted) {
    Probe probe;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &probe.go, nullptr), NO_ERROR);
    ASSERT_EQ(DosSemSet(probe.go), NO_ERROR);
    TID tid = 0;
    ASSERT_EQ(begin_thread(report_policy, &probe, 8192, &tid), NO_ERROR);
    EXPECT_EQ(DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 20, tid), NO_ERROR);
    DosSemClear(probe.go);
    EXPECT_EQ(wait_thread(tid), NO_ERROR);
    EXPECT_EQ(probe.policy.load(), SCHED_IDLE);
    DosCloseSem(probe.go);
}

TEST(Threads, PriorityOfAnEndedThreadIsHarmlessUntilItIsWaitedFor) {
    Probe probe;
    ASSERT_EQ(DosCreateSem(CSEM_PUBLIC, &probe.go, nullptr), NO_ERROR);
    TID tid = 0;
    ASSERT_EQ(begin_thread(report_policy, &probe, 8192, &tid), NO_ERROR);
    while (!probe.done) {
        std::this_thread::yield();
    }
    EXPECT_EQ(DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 20, tid), NO_ERROR);
    EXPECT_EQ(wait_thread(tid), NO_ERROR);
    EXPECT_NE(sched_getscheduler(0), SCHED_IDLE);  // the ended thread's change hit nobody else
    EXPECT_EQ(DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 20, tid), ERROR_INVALID_THREADID);
    EXPECT_EQ(wait_thread(tid), ERROR_INVALID_THREADID);
    DosCloseSem(probe.go);
}

TEST(Threads, BadPriorityRequestsAreRefused) {
    EXPECT_EQ(DosSetPrty(PRTYS_PROCESS, PRTYC_IDLETIME, 0, 0), ERROR_INVALID_SCOPE);
    EXPECT_EQ(DosSetPrty(PRTYS_THREAD, 3, 0, 0), ERROR_INVALID_PRIORITY_CLASS);
    EXPECT_EQ(DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 32, 0), ERROR_INVALID_PRIORITY_DELTA);
    EXPECT_EQ(DosSetPrty(PRTYS_THREAD, PRTYC_IDLETIME, 0, 999999), ERROR_INVALID_THREADID);
    EXPECT_EQ(begin_thread(nullptr, nullptr, 8192, nullptr), ERROR_INVALID_PARAMETER);
}

// 8,192 bytes is what the program asks for; the thread still gets room for the C library.
void use_deep_stack(void* raw) {
    volatile char block[24 * 1024];
    std::memset(const_cast<char*>(block), 1, sizeof block);
    static_cast<std::atomic<int>*>(raw)->fetch_add(block[sizeof block - 1]);
}

TEST(Threads, WaitAllWaitsForEveryThreadWithItsArgument) {
    std::atomic<int> ran{0};
    std::vector<TID> tids(6);
    for (TID& tid : tids) {
        ASSERT_EQ(begin_thread(use_deep_stack, &ran, 8192, &tid), NO_ERROR);
    }
    wait_all_threads();
    EXPECT_EQ(ran.load(), 6);
    for (TID tid : tids) {
        EXPECT_EQ(wait_thread(tid), ERROR_INVALID_THREADID);
    }
}

void exit_early(void* raw) {
    DosExit(EXIT_THREAD, 0);
    static_cast<std::atomic<bool>*>(raw)->store(true);
}

TEST(Threads, ThreadExitEndsOnlyThatThread) {
    std::atomic<bool> went_on{false};
    TID tid = 0;
    ASSERT_EQ(begin_thread(exit_early, &went_on, 8192, &tid), NO_ERROR);
    EXPECT_EQ(wait_thread(tid), NO_ERROR);
    EXPECT_FALSE(went_on.load());
}

TEST(ProcessExit, EndsWithTheGivenCode) {
    EXPECT_EXIT(DosExit(EXIT_PROCESS, 3), testing::ExitedWithCode(3), "");
}

TEST(SysInfo, MaximumPathLengthIs260) {
    USHORT length = 0;
    EXPECT_EQ(DosQSysInfo(QSV_MAX_PATH_LENGTH, &length, sizeof length), NO_ERROR);
    EXPECT_EQ(length, 260);
    BYTE small[1] = {0xAA};
    EXPECT_EQ(DosQSysInfo(QSV_MAX_PATH_LENGTH, small, sizeof small), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(small[0], 0xAA);
    EXPECT_EQ(DosQSysInfo(1, &length, sizeof length), ERROR_INVALID_PARAMETER);
}

TEST(CriticalSection, GroupsOfDifferentThreadsNeverInterleave) {
    std::vector<int> posts;  // guarded by the critical section only
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&posts, t] {
            for (int group = 0; group < 200; ++group) {
                DosEnterCritSec();
                DosEnterCritSec();  // nesting, as a helper called inside a group may do
                posts.push_back(t);
                DosExitCritSec();
                posts.push_back(t);
                DosExitCritSec();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_EQ(posts.size(), 1600u);
    for (size_t i = 0; i < posts.size(); i += 2) {
        EXPECT_EQ(posts[i], posts[i + 1]) << "group at " << i << " was interleaved";
    }
}

TEST(CriticalSection, ExitWithoutEnterIsRefused) {
    EXPECT_EQ(DosExitCritSec(), ERROR_CRITSEC_UNDERFLOW);
    ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
    APIRET other = NO_ERROR;
    std::thread([&] { other = DosExitCritSec(); }).join();
    EXPECT_EQ(other, ERROR_CRITSEC_UNDERFLOW);
    EXPECT_EQ(DosExitCritSec(), NO_ERROR);
}

}  // namespace
