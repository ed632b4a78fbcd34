// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/hwaccess/private_mounts.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace test_mounts {

namespace {

// Gives the calling process its own mount namespace and mounts size-limited tmpfs instances in it,
// reporting a failure as text with the errno message and success as an empty string.
void write_file(const std::string &path, const std::string &content)
{
    std::ofstream(path) << content;
}

}  // namespace

std::string enter_private_namespace()
{
    if (unshare(CLONE_NEWNS) != 0) {
        // Read before unshare, because inside a new user namespace both ids show as the overflow
        // id until the maps are written.
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no private mount namespace: ") + std::strerror(errno);
        // The kernel refuses an unprivileged gid_map write until setgroups is denied, so this
        // write comes before it.
        write_file("/proc/self/setgroups", "deny");
        write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // The copied mounts can still be shared with the old namespace, and later mounts would then
    // propagate back to it.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    return "";
}

std::string mount_tmpfs(const std::string &directory, const std::string &name, unsigned long size)
{
    const std::string options = "size=" + std::to_string(size);
    if (mount(name.c_str(), directory.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return "cannot mount a tmpfs on " + directory + ": " + std::strerror(errno);
    return "";
}

}  // namespace test_mounts
