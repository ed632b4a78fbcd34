// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/library_log.h"

#include <gst/gst.h>

#include <sorva/sorva.h>

#include "gst/debug_categories.h"

namespace sorva_gst {

namespace {

// The top of this thread's stack of captures; null when no capture is active.
thread_local LogCapture *capturing = nullptr;

// The application's handler, put back when the element lets the library go
// (one element holds the library at a time).
svlLogHandler application_handler = svlLogToStderr;
void *application_opaque = nullptr;
int application_level = SVL_LOG_WARNING;

GstDebugLevel debug_level(int level)
{
    switch (level) {
    case SVL_LOG_ERROR: return GST_LEVEL_ERROR;
    case SVL_LOG_WARNING: return GST_LEVEL_WARNING;
    case SVL_LOG_INFO: return GST_LEVEL_INFO;
    default: return GST_LEVEL_LOG;
    }
}

void handle_line(void *, int level, const char *source, const char *text)
{
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // The library's lines carry their component's prefix ("sorvalib: ",
    // "[radeon] "); only those without one get the source's name.
    const std::string name = source != nullptr ? source : "";
    const bool prefixed = line.rfind(name + ":", 0) == 0 || line.rfind("[", 0) == 0;
    if (prefixed || name.empty())
        GST_CAT_LEVEL_LOG(sorva_library_debug, debug_level(level), nullptr, "%s", line.c_str());
    else
        GST_CAT_LEVEL_LOG(sorva_library_debug, debug_level(level), nullptr, "%s: %s", source, line.c_str());
    if (capturing != nullptr && level <= SVL_LOG_WARNING && !line.empty())
        capturing->keep(line);
}

// The library formats only the lines its level lets through: as many as the
// category shows, and always the errors and warnings a refusal carries.
int level_for_category()
{
    const GstDebugLevel shown = gst_debug_category_get_threshold(sorva_library_debug);
    if (shown >= GST_LEVEL_LOG)
        return SVL_LOG_VERBOSE;
    return shown >= GST_LEVEL_INFO ? SVL_LOG_INFO : SVL_LOG_WARNING;
}

}  // namespace

void route_library_log()
{
    svlGetLogHandler(&application_handler, &application_opaque);
    application_level = svlGetLogLevel();
    svlSetLogHandler(handle_line, nullptr);
    svlSetLogLevel(level_for_category());
}

void release_library_log()
{
    svlSetLogHandler(application_handler, application_opaque);
    svlSetLogLevel(application_level);
}

int library_verbose()
{
    return gst_debug_category_get_threshold(sorva_library_debug) >= GST_LEVEL_LOG ? 1 : 0;
}

// Captures must end in the reverse order of their creation, as scoped locals do, because the
// destructor restores the outer one.
LogCapture::LogCapture() : outer_(capturing)
{
    capturing = this;
}

LogCapture::~LogCapture()
{
    capturing = outer_;
}

void LogCapture::keep(const std::string &line)
{
    if (!text_.empty())
        text_ += "; ";
    text_ += line;
}

}  // namespace sorva_gst
