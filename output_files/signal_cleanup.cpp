// SPDX-License-Identifier: LGPL-2.1-or-later
#include "output_files/signal_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace sorva::output_files {

namespace {

// Fixed places, so that the handler reads no memory that may be freed: a
// place is free, being filled, or holds a path to remove.
enum : int { place_free, place_filling, place_listed };

constexpr int places = 64;
constexpr size_t path_room = 4096;

struct Place {
    std::atomic<int> state{place_free};
    char path[path_room];
};

Place listed[places];

constexpr int cleaned_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// Every shared object that links this code (the virtual machine's library,
// the GStreamer plugin) has a list and a handler of its own.  The first to
// catch a signal takes it from the default action; a later one takes it
// from the earlier one and hands on to it, so that every list is removed.
// The handlers know one another by their flags and mask, which block the
// other cleaned signals while files are removed.
constexpr int handler_flags = SA_RESETHAND | SA_NODEFER;
void (*handed_on[NSIG])(int);

void cleaned_mask(sigset_t &mask)
{
    sigemptyset(&mask);
    for (const int sig : cleaned_signals)
        sigaddset(&mask, sig);
}

bool is_cleanup_handler(const struct sigaction &action)
{
    if (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN || (action.sa_flags & SA_SIGINFO) ||
        (action.sa_flags & handler_flags) != handler_flags)
        return false;
    sigset_t mask;
    cleaned_mask(mask);
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&action.sa_mask, sig) != sigismember(&mask, sig))
            return false;
    return true;
}

void remove_listed_and_end(int sig)
{
    const int saved = errno;
    for (Place &place : listed)
        if (place.state.load() == place_listed)
            unlink(place.path);
    // The earlier handler removes its own list, then ends the process.
    if (sig > 0 && sig < NSIG && handed_on[sig] != nullptr)
        handed_on[sig](sig);
    errno = saved;
    // SA_RESETHAND gave the signal its default action back, and SA_NODEFER
    // lets it act at once: the process ends as the signal would end it.
    raise(sig);
}

// Catches the signals whose action is still the default one, or another
// copy's cleanup, once.
void catch_signals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int sig : cleaned_signals) {
            struct sigaction now {};
            if (sigaction(sig, nullptr, &now) != 0)
                continue;
            const bool earlier_cleanup = is_cleanup_handler(now);
            if (now.sa_handler != SIG_DFL && !earlier_cleanup)
                continue;
            if (earlier_cleanup)
                handed_on[sig] = now.sa_handler;
            struct sigaction cleanup {};
            cleanup.sa_handler = remove_listed_and_end;
            cleaned_mask(cleanup.sa_mask);
            cleanup.sa_flags = handler_flags;
            sigaction(sig, &cleanup, nullptr);
        }
    });
}

}  // namespace

SignalsHeld::SignalsHeld()
{
    // Caught before any file is made: a signal that comes to another thread
    // meanwhile finds the handler there.
    catch_signals();
    sigset_t held;
    sigemptyset(&held);
    for (const int sig : cleaned_signals)
        sigaddset(&held, sig);
    blocked_ = pthread_sigmask(SIG_BLOCK, &held, &saved_) == 0;
}

SignalsHeld::~SignalsHeld()
{
    if (blocked_)
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

SignalCleanup::SignalCleanup(const std::string &path)
{
    if (path.size() >= path_room)
        return;
    catch_signals();
    for (int i = 0; i < places; ++i) {
        int expected = place_free;
        if (listed[i].state.compare_exchange_strong(expected, place_filling)) {
            std::memcpy(listed[i].path, path.c_str(), path.size() + 1);
            listed[i].state.store(place_listed);
            slot_ = i;
            return;
        }
    }
}

SignalCleanup::~SignalCleanup()
{
    if (slot_ >= 0)
        listed[slot_].state.store(place_free);
}

}  // namespace sorva::output_files
