/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Standard output that fails is a failure of the run: a listing cut short by
// a full disk must not end with status 0.  The tool flushes through here so
// that the reason of the first failed write is kept for the last word.
#pragma once

namespace sorvactl {

// fflush(stdout), keeping the error of the first flush that fails.
void flush_standard_output();

// After a command: flushes standard output; when any write to it failed,
// says so with the reason on standard error and gives exit_failure (or the
// command's own failing status).  Otherwise status.
int with_output_written(int status);

}  // namespace sorvactl
