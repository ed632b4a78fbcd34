// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/screenshot_pool.h"

#include <algorithm>
#include <cstdio>

#include "sim/scanout/png_file.h"
#include "sim/sim_error.h"

namespace sorvactl {

namespace {

// Splits the work on a screenshot between the caller, who takes the screen and queues it, and
// workers, who encode in parallel but write in the order of job numbers. One mutex guards the
// queue, the counters and the flags, and is released during encoding and writing. Once set,
// failed_ is never cleared, so later jobs pass their turn without writing. With 4 cores there are
// 3 workers, with 16 there are 8, and an unknown count of 0 gives 1.
unsigned default_workers()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u);
}

}  // namespace

ScreenshotPool::ScreenshotPool(unsigned workers) : worker_count_(workers != 0 ? workers : default_workers()) {}

ScreenshotPool::~ScreenshotPool()
{
    // Destroying a std::thread that is still joinable ends the program, so the workers are joined
    // here.
    finish();
}

bool ScreenshotPool::submit(const sorva::sim::Machine &machine, const std::string &machine_name,
                            const std::string &path, const void *frame)
{
    Job job{0, path, {}};
    try {
        job.shot = sorva::sim::take_screenshot(machine, sorva::sim::card_showing(machine, frame), machine_name);
    } catch (const sorva::sim::SimError &failure) {
        std::fprintf(stderr, "sorvactl: %s\n", failure.what());
        return false;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Each queued screen is a whole picture: twice the workers keeps them
    // busy without holding a session's worth.
    room_.wait(lock, [&] { return jobs_.size() < 2 * size_t{worker_count_}; });
    // Tested after the wait, because a file may fail while this thread waits for room.
    if (failed_)
        return false;
    job.number = submitted_++;
    jobs_.push_back(std::move(job));
    if (workers_.size() < worker_count_)
        workers_.emplace_back([this] { work(); });
    queued_.notify_one();
    return true;
}

bool ScreenshotPool::finish()
{
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    queued_.notify_all();
    lock.unlock();
    // Workers need the mutex to empty the queue, so joining them with it held would deadlock.
    for (std::thread &worker : workers_)
        worker.join();
    workers_.clear();
    lock.lock();
    // Reset so that a later submit can start workers that wait for jobs again.
    stopping_ = false;
    return !failed_;
}

void ScreenshotPool::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            return;
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        room_.notify_one();
        const std::string failure = complete(job, lock);
        if (!failure.empty() && !failed_) {
            std::fprintf(stderr, "sorvactl: %s\n", failure.c_str());
            failed_ = true;
        }
        // Advanced after a failure too; otherwise the jobs behind it would wait for their turn
        // forever.
        ++next_to_write_;
        written_.notify_all();
    }
}

std::string ScreenshotPool::complete(const Job &job, std::unique_lock<std::mutex> &lock)
{
    lock.unlock();
    std::vector<uint8_t> bytes;
    std::string failure;
    try {
        bytes = sorva::sim::encode_png(job.shot.image, job.shot.text);
    } catch (const sorva::sim::SimError &error) {
        failure = "cannot write " + job.path + ": " + error.what();
    }
    lock.lock();
    written_.wait(lock, [&] { return next_to_write_ == job.number; });
    if (failed_ || !failure.empty())
        return failure;
    // Only the file whose turn it is gets written: the others wait above.
    lock.unlock();
    try {
        sorva::sim::write_png_file(job.path, bytes);
    } catch (const sorva::sim::SimError &error) {
        failure = error.what();
    }
    lock.lock();
    return failure;
}

}  // namespace sorvactl
