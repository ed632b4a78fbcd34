/* SPDX-License-Identifier: LGPL-2.1-or-later */
// What of the library's own lines sorvactl shows, by the verbosity asked for:
//   quiet    its errors and warnings only, on standard error;
//   normal   every line on standard output, as the library writes it, but
//            for the drivers' register dumps and the driver's function
//            address (a host address: it changes from run to run);
//   verbose  every line on standard output.
#pragma once

#include <string>

namespace sorvactl {

enum class Verbosity { quiet, normal, verbose };

// Whether a line of the library is shown at the normal verbosity.  Register
// dumps run from a "*** Begin of" line to an "*** End of OV0" line; in_dump
// carries where a dump is open from one line to the next.
bool shown_normally(const std::string &text, bool &in_dump);

// Installs the handler and the level of the verbosity for as long as it
// lives, and puts the ones before it back afterwards.
class LibraryOutput {
public:
    explicit LibraryOutput(Verbosity verbosity);
    ~LibraryOutput();
    LibraryOutput(const LibraryOutput &) = delete;
    LibraryOutput &operator=(const LibraryOutput &) = delete;

private:
    Verbosity verbosity_;
    bool in_dump_ = false;
    void (*handler_before_)(void *, int, const char *, const char *) = nullptr;
    void *opaque_before_ = nullptr;
    int level_before_;
    static void take(void *opaque, int level, const char *source, const char *text);
};

}  // namespace sorvactl
