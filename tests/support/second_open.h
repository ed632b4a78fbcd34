/* SPDX-License-Identifier: LGPL-2.1-or-later */
// A second svlOpen while a driver is open, from this thread or from another,
// with the errno it left in the thread that made it.
#pragma once

#include <cerrno>
#include <thread>

#include <sorva/sorva.h>

struct SecondOpen {
    SVXContext *ctx = nullptr;
    int error = 0;
};

inline SecondOpen open_again(const char *name, int verbose, bool from_another_thread)
{
    SecondOpen result;
    const auto open = [&] {
        errno = 0;
        result.ctx = svlOpen(".", name, 0, verbose);
        result.error = errno;
    };
    if (from_another_thread)
        std::thread(open).join();
    else
        open();
    return result;
}
