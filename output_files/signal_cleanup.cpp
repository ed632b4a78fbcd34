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

void remove_listed_and_end(int sig)
{
    const int saved = errno;
    for (Place &place : listed)
        if (place.state.load() == place_listed)
            unlink(place.path);
    errno = saved;
    // SA_RESETHAND gave the signal its default action back, and SA_NODEFER
    // lets it act at once: the process ends as the signal would end it.
    raise(sig);
}

// Catches the signals whose action is still the default one, once.
void catch_signals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int sig : cleaned_signals) {
            struct sigaction now {};
            if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction cleanup {};
            cleanup.sa_handler = remove_listed_and_end;
            sigemptyset(&cleanup.sa_mask);
            cleanup.sa_flags = SA_RESETHAND | SA_NODEFER;
            sigaction(sig, &cleanup, nullptr);
        }
    });
}

}  // namespace

SignalsHeld::SignalsHeld()
{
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
