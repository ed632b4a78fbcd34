// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/output_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "output_files/replacement_file.h"

namespace sorvactl {

namespace {

// A name no file of a command has: the files it writes end in ".png".
constexpr const char *probe_name = ".sorvactl-probe";

std::string refusal(const std::string &option, const std::string &path, const char *why)
{
    return "cannot write " + option + " file \"" + path + "\": " + why;
}

}  // namespace

// Both checks in this function answer with text, and an empty string means the path passed. The
// reason from ReplacementFile::refusal is wrapped with option and path only when there is one, so
// a good path never yields a half-built message.
std::string check_output_path(const std::string &option, const std::string &path)
{
    if (path.empty())
        return option + " needs a file name";
    const std::string why = sorva::output_files::ReplacementFile::refusal(path);
    return why.empty() ? "" : refusal(option, path, why.c_str());
}

std::string check_output_directory(const std::string &option, const std::string &path)
{
    if (path.empty())
        return option + " needs a directory name";
    const auto refuse = [&](const std::string &why) {
        return "cannot write " + option + " files into \"" + path + "\": " + why;
    };
    // stat follows symbolic links, so a link to a directory is accepted. errno is turned into text
    // right after the failing call, before another call can change it.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return refuse(std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        return refuse(std::strerror(ENOTDIR));
    // Making an entry in a directory takes write permission and search permission together, hence
    // both bits.
    if (access(path.c_str(), W_OK | X_OK) != 0)
        return refuse(std::strerror(errno));
    const std::string why = sorva::output_files::ReplacementFile::refusal(path + "/" + probe_name);
    return why.empty() ? "" : refuse("no file can be made there (" + why + ")");
}

std::string dangling_link_in(const std::string &path)
{
    // The search starts at index 1 so that a leading slash gives no empty part: "/a/b" is tested
    // as "/a", then "/a/b". At npos, substr takes the whole path, and that round is the last.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        struct stat info {};
        if (lstat(part.c_str(), &info) != 0)
            return "";  // nothing stands there: it can be made
        // lstat describes the link itself and stat its target. The link test has to come first
        // because stat reuses info. Only ENOENT counts as dangling; a target that fails for
        // another reason is passed over.
        if (S_ISLNK(info.st_mode) && stat(part.c_str(), &info) != 0 && errno == ENOENT) {
            std::vector<char> target(4096);
            const ssize_t n = readlink(part.c_str(), target.data(), target.size() - 1);
            // readlink adds no terminating null, so the string is built from the returned length.
            const std::string to = n < 0 ? "?" : std::string(target.data(), static_cast<size_t>(n));
            return "\"" + part + "\" is a symbolic link to \"" + to + "\", which does not exist";
        }
        if (end == std::string::npos)
            return "";
    }
}

std::string check_input_path(const std::string &option, const std::string &path)
{
    if (path.empty())
        return option + " needs a file name";
    struct stat info {};
    int why = 0;
    if (stat(path.c_str(), &info) != 0)
        why = errno;
    else if (S_ISDIR(info.st_mode))
        why = EISDIR;
    else if (access(path.c_str(), R_OK) != 0)
        why = errno;
    if (why != 0)
        return "cannot read " + option + " file \"" + path + "\": " + std::strerror(why);
    return "";
}

}  // namespace sorvactl
