// SPDX-License-Identifier: LGPL-2.1-or-later
#include "log/log.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace {

struct log_sink {
    svlLogHandler handler;
    void *opaque;
};

/* The handler is called with the lock held: once svlSetLogHandler returns,
 * the handler it replaced is never called again. */
std::mutex sink_lock;
log_sink sink = {svlLogToStderr, NULL};

/* A library speaks only of what went wrong unless asked: warnings and
 * errors, or the level SORVA_LOG names, until the client sets one. */
constexpr int default_level = SVL_LOG_WARNING;
constexpr int level_not_chosen = INT_MIN;
/* A setting of the library as a whole: its complaint comes from the
 * library's own name. */
constexpr const char *own_source = "sorvalib";
std::atomic<int> max_level{level_not_chosen};

void deliver(int level, const char *source, const char *text)
{
    std::lock_guard<std::mutex> hold(sink_lock);
    if (sink.handler)
        sink.handler(sink.opaque, level, source, text);
}

struct level_name {
    const char *name;
    int level;
};
const level_name level_names[] = {
    {"quiet", SVL_LOG_QUIET}, {"error", SVL_LOG_ERROR},  {"warning", SVL_LOG_WARNING},
    {"info", SVL_LOG_INFO},   {"verbose", SVL_LOG_VERBOSE},
};

/* A level by its name (any case) or its number; level_not_chosen for
 * anything else. */
int parse_level(const char *text)
{
    for (const level_name &entry : level_names)
        if (strcasecmp(text, entry.name) == 0)
            return entry.level;
    char *end = NULL;
    errno = 0;
    long number = strtol(text, &end, 10);
    if (*text != '\0' && *end == '\0' && errno == 0 && number >= SVL_LOG_QUIET && number <= SVL_LOG_VERBOSE)
        return (int)number;
    return level_not_chosen;
}

/* The level of SORVA_LOG, read once, when the first line is weighed before
 * the client chose one. */
int level_from_environment(void)
{
    const char *wanted = getenv("SORVA_LOG");
    if (wanted == NULL || *wanted == '\0')
        return default_level;
    int level = parse_level(wanted);
    if (level != level_not_chosen)
        return level;
    char line[160];
    snprintf(line, sizeof line,
             "sorvalib: SORVA_LOG=%.40s is no level (quiet, error, warning, info, verbose or -1 to 3); "
             "using warning\n",
             wanted);
    deliver(SVL_LOG_WARNING, own_source, line);
    return default_level;
}

std::once_flag environment_read;

int current_level(void)
{
    int level = max_level.load(std::memory_order_relaxed);
    if (level != level_not_chosen)
        return level;
    std::call_once(environment_read, [] {
        int unchosen = level_not_chosen;
        /* A level the client set meanwhile stays. */
        max_level.compare_exchange_strong(unchosen, level_from_environment(), std::memory_order_relaxed);
    });
    return max_level.load(std::memory_order_relaxed);
}

} // namespace

void sorva_log(int level, const char *source, const char *format, ...)
{
    if (level > current_level())
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    if ((size_t)n < sizeof line) {
        deliver(level, source, line);
        return;
    }
    /* A line longer than the buffer: format it again at its full length. */
    char *long_line = (char *)malloc((size_t)n + 1);
    if (!long_line) {
        deliver(level, source, line);
        return;
    }
    va_start(args, format);
    vsnprintf(long_line, (size_t)n + 1, format, args);
    va_end(args);
    deliver(level, source, long_line);
    free(long_line);
}

void svlLogToStderr(void *opaque, int level, const char *source, const char *text)
{
    (void)opaque;
    (void)level;
    (void)source;
    fputs(text, stderr);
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
    return current_level();
}
