// SPDX-License-Identifier: LGPL-2.1-or-later
// The machine's access lock: one holder at a time, a waiter gets it once
// it is given back.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/access_lock.h"

namespace sorva::sim {
namespace {

TEST(AccessLock, KeepsEveryIncrementOfThreadsTakingTurns)
{
    AccessLock lock;
    unsigned long count = 0;  // plain: only the lock keeps the threads apart
    constexpr unsigned threads = 4, rounds = 50000;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; t++)
        workers.emplace_back([&] {
            for (unsigned i = 0; i < rounds; i++) {
                const std::lock_guard<AccessLock> hold(lock);
                count = count + 1;
            }
        });
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(count, static_cast<unsigned long>(threads) * rounds);
}

TEST(AccessLock, AWaiterGetsTheLockOnlyOnceItIsGivenBack)
{
    AccessLock lock;
    lock.lock();
    std::atomic<bool> released{false};
    std::atomic<bool> waiter_saw_release{false};
    std::thread waiter([&] {
        const std::lock_guard<AccessLock> hold(lock);
        waiter_saw_release = released.load();
    });
    // However long the holder keeps it, the waiter gets in after.
    for (int i = 0; i < 1000; i++)
        std::this_thread::yield();
    released = true;
    lock.unlock();
    waiter.join();
    EXPECT_TRUE(waiter_saw_release);
}

}  // namespace
}  // namespace sorva::sim
