/*
 * Filters, formats and delivers log messages to one replaceable handler. A message above the
 * atomic level is dropped before any formatting; the rest is formatted outside the lock, then
 * passed on under the mutex that also guards replacing the handler. A handler therefore must not
 * log or change handlers itself, since that mutex is not recursive.
 */
#include "hwaccess/log.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct log_sink {
    svlLogHandler handler;
    void *opaque;
};

/* The handler is called with the lock held: once svlSetLogHandler returns,
 * the handler it replaced is never called again. */
std::mutex sink_lock;
log_sink sink = {svlLogToStdout, NULL};
std::atomic<int> max_level{SVL_LOG_VERBOSE};

void deliver(int level, const char *source, const char *text)
{
    std::lock_guard<std::mutex> hold(sink_lock);
    // A null handler discards the message.
    if (sink.handler)
        sink.handler(sink.opaque, level, source, text);
}

} // namespace

void sorva_log(int level, const char *source, const char *format, ...)
{
    if (level > max_level.load(std::memory_order_relaxed))
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the length without the terminator: 511 characters fit, 512 take the heap
    // path.
    if ((size_t)n < sizeof line) {
        deliver(level, source, line);
        return;
    }
    /* A line longer than the buffer: format it again at its full length. */
    char *long_line = (char *)malloc((size_t)n + 1);
    // Out of memory: the first 511 characters still go out.
    if (!long_line) {
        deliver(level, source, line);
        return;
    }
    // The first vsnprintf used up the argument list, so it is started afresh.
    va_start(args, format);
    vsnprintf(long_line, (size_t)n + 1, format, args);
    va_end(args);
    deliver(level, source, long_line);
    free(long_line);
}

void svlLogToStdout(void *opaque, int level, const char *source, const char *text)
{
    (void)opaque;
    (void)level;
    (void)source;
    fputs(text, stdout);
}

void svlSetLogHandler(svlLogHandler handler, void *opaque)
{
    std::lock_guard<std::mutex> hold(sink_lock);
    sink.handler = handler;
    sink.opaque = opaque;
}

void svlGetLogHandler(svlLogHandler *handler, void **opaque)
{
    std::lock_guard<std::mutex> hold(sink_lock);
    // Either output may be null; one lock covers both reads, so the pair matches.
    if (handler)
        *handler = sink.handler;
    if (opaque)
        *opaque = sink.opaque;
}

int svlSetLogLevel(int level)
{
    if (level < SVL_LOG_QUIET || level > SVL_LOG_VERBOSE)
        return EINVAL;
    max_level.store(level, std::memory_order_relaxed);
    return 0;
}

int svlGetLogLevel(void)
{
    return max_level.load(std::memory_order_relaxed);
}
