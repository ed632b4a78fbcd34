/* SPDX-License-Identifier: LGPL-2.1-or-later */
// The listing of sorvactl pci, over whatever host services are installed.
#pragma once

namespace sorvactl {

// Prints one line per function the scan finds and returns 0, or prints the
// scan's error to standard error and returns exit_failure.
int list_pci_bus();

}  // namespace sorvactl
