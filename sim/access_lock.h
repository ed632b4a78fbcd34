/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The lock a machine takes for every register access: millions of times a
// poll, nearly always by one thread and free.  Taking it is one atomic
// exchange and giving it back a plain store; a thread that finds it held
// yields until it is free (a screenshot holds it for a whole frame).
#pragma once

#include <atomic>
#include <thread>

namespace sorva::sim {

class AccessLock {
public:
    void lock()
    {
        while (held_.exchange(true, std::memory_order_acquire))
            while (held_.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

}  // namespace sorva::sim
