// Linked into the sanitizer builds of the tests that run GStreamer.
//
// GLib's library constructor leaves a 16 KiB block unreachable in every
// process that runs a GStreamer pipeline; the allocation is made while the
// dynamic loader runs the library's constructors, before main.  The leak
// checker is told of that one stack, which it sees only when it unwinds in
// full: with the fast unwinder the walk stops at GLib's own frames, and a
// leak of ours through g_malloc would look the same.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_dl_init\n";
}
