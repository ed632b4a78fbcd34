/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Screenshots written while a session goes on: each screen is taken at once,
// encoded as PNG on worker threads, and the files are written one after the
// other in the order they were asked for.  After a file fails, none of the
// later ones is written, as a session that stops at the failure would leave
// the directory.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/machine.h"
#include "sim/screenshot.h"

namespace sorvactl {

class ScreenshotPool {
public:
    // The workers start with the first screenshot; none when 0 is given:
    // the machine's cores less one, at most eight.
    explicit ScreenshotPool(unsigned workers = 0);
    ~ScreenshotPool();
    ScreenshotPool(const ScreenshotPool &) = delete;
    ScreenshotPool &operator=(const ScreenshotPool &) = delete;

    // Takes the screen of the card that holds frame (or shows an overlay)
    // now and queues its file; waits while the queue is full.  False when
    // a file before it could not be written.
    bool submit(const sorva::sim::Machine &machine, const std::string &machine_name, const std::string &path,
                const void *frame = nullptr);

    // Waits until every queued file is written; false when one could not
    // be, after saying why on standard error.
    bool finish();

private:
    struct Job {
        uint64_t number;
        std::string path;
        sorva::sim::Screenshot shot;
    };

    void work();
    // Encodes and writes one file in its turn; the failure's text, or empty.
    std::string complete(const Job &job, std::unique_lock<std::mutex> &lock);

    const unsigned worker_count_;
    std::mutex mutex_;
    std::condition_variable queued_;   // a job waits, or the pool stops
    std::condition_variable room_;     // the queue has room
    std::condition_variable written_;  // a file's turn has passed
    std::deque<Job> jobs_;
    uint64_t submitted_ = 0;
    uint64_t next_to_write_ = 0;
    bool failed_ = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace sorvactl
