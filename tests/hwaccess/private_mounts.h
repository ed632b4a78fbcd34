/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Mounts of a test's own: the test process enters a mount namespace of its
// own (every case runs in its own process), so what it mounts is gone at its
// exit and the machine's file systems are untouched.
#pragma once

#include <string>

namespace test_mounts {

// Enters a private mount namespace (with a user namespace where the test
// is not root); empty on success, else why not.
std::string enter_private_namespace();

// Mounts a tmpfs of size bytes (rounded up to pages) on directory; empty on
// success, else why not.
std::string mount_tmpfs(const std::string &directory, const std::string &name, unsigned long size);

}  // namespace test_mounts
