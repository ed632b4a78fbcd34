// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/library_output.h"

#include <cstdio>

#include <sorva/sorva.h>

#include "tools/sorvactl/standard_output.h"

namespace sorvactl {

namespace {

bool starts_with(const std::string &text, const char *prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

bool shown_normally(const std::string &text, bool &in_dump)
{
    // The opening test comes first and the closing one inside the dump branch, so both marker
    // lines are hidden with the dump. Until an end line arrives, all later lines stay hidden.
    if (starts_with(text, "[radeon]*** Begin of "))
        in_dump = true;
    if (in_dump) {
        if (starts_with(text, "[radeon]*** End of OV0 "))
            in_dump = false;
        return false;
    }
    return !starts_with(text, "sorvalib: Attempt to initialize driver at: ");
}

LibraryOutput::LibraryOutput(Verbosity verbosity) : verbosity_(verbosity), level_before_(svlGetLogLevel())
{
    // The old handler is fetched before the new one replaces it, and the old level was read in the
    // initialiser list. The library is handed this object's address, so the object must stay where
    // it is until the destructor restores both.
    svlGetLogHandler(&handler_before_, &opaque_before_);
    svlSetLogHandler(take, this);
    svlSetLogLevel(verbosity == Verbosity::quiet ? SVL_LOG_WARNING : SVL_LOG_VERBOSE);
}

LibraryOutput::~LibraryOutput()
{
    svlSetLogHandler(handler_before_, opaque_before_);
    svlSetLogLevel(level_before_);
}

void LibraryOutput::take(void *opaque, int level, const char *, const char *text)
{
    auto *self = static_cast<LibraryOutput *>(opaque);
    switch (self->verbosity_) {
    case Verbosity::quiet:
        // Lower levels are more severe, so this keeps warnings and whatever is worse.
        if (level <= SVL_LOG_WARNING) {
            flush_standard_output();
            std::fputs(text, stderr);
        }
        return;
    case Verbosity::normal:
        if (shown_normally(text, self->in_dump_))
            std::fputs(text, stdout);
        return;
    case Verbosity::verbose:
        std::fputs(text, stdout);
        return;
    }
}

}  // namespace sorvactl
