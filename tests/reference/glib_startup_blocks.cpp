// SPDX-License-Identifier: LGPL-2.1-or-later
// GLib keeps its quark table in one block, which it replaces by a larger
// one when full and never frees (readers take it without a lock).  The
// first block, room for 2048 quarks, is made by GLib's own constructor
// before main; a process that loads GStreamer's registry with today's
// plugins (gst-plugins-bad, -gl and -x among them) interns more quarks than
// that, the first block is lost, and the leak checker of the sanitizer
// builds would pin its 16 KiB on every test that uses GStreamer.  The
// blocks of that size made before main are GLib's: they are marked as no
// leak.  Compiled into the test programs that run GStreamer in their
// process; a build without AddressSanitizer compiles nothing here.
#if defined(__SANITIZE_ADDRESS__)
#define SORVA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVA_LEAK_CHECKED 1
#endif
#endif

#ifdef SORVA_LEAK_CHECKED

#include <sanitizer/lsan_interface.h>

#include <atomic>
#include <cstddef>

// The sanitizer runtimes' allocator interface (GCC ships no header for it).
extern "C" {
int __sanitizer_get_ownership(const volatile void *p);
void __sanitizer_malloc_hook(const volatile void *ptr, size_t size);
}

namespace {

constexpr size_t first_quark_block = 2048 * sizeof(char *);
constexpr int room = 16;

const volatile void *startup_blocks[room];
std::atomic<int> startup_count{0};
std::atomic<bool> past_startup{false};

}  // namespace

// Called by the sanitizer's allocator for every allocation, from the
// process's start on.
extern "C" void __sanitizer_malloc_hook(const volatile void *ptr, size_t size)
{
    if (size != first_quark_block || past_startup.load(std::memory_order_relaxed))
        return;
    const int n = startup_count.fetch_add(1);
    if (n < room)
        startup_blocks[n] = ptr;
}

// The program's own constructors run after those of the libraries it
// links, GLib's among them.
__attribute__((constructor)) static void mark_glib_startup_blocks()
{
    past_startup.store(true);
    const int count = startup_count.load() < room ? startup_count.load() : room;
    for (int i = 0; i < count; ++i)
        if (__sanitizer_get_ownership(startup_blocks[i]) != 0)
            __lsan_ignore_object(const_cast<const void *>(startup_blocks[i]));
}

#endif
