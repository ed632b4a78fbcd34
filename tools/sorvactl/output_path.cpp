#include "tools/sorvactl/output_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sorvactl {

namespace {

std::string refusal(const std::string &option, const std::string &path, const char *why)
{
    return "cannot write " + option + " file \"" + path + "\": " + why;
}

}  // namespace

std::string check_output_path(const std::string &option, const std::string &path)
{
    if (path.empty())
        return option + " needs a file name";
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return refusal(option, path, std::strerror(EISDIR));
        if (access(path.c_str(), W_OK) != 0)
            return refusal(option, path, std::strerror(errno));
        return "";
    }
    if (errno != ENOENT)
        return refusal(option, path, std::strerror(errno));
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (stat(directory.c_str(), &info) != 0)
        return refusal(option, path, std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        return refusal(option, path, std::strerror(ENOTDIR));
    if (access(directory.c_str(), W_OK | X_OK) != 0)
        return refusal(option, path, std::strerror(errno));
    return "";
}

std::string check_output_directory(const std::string &option, const std::string &path)
{
    if (path.empty())
        return option + " needs a directory name";
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return "cannot write " + option + " files into \"" + path + "\": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return "cannot write " + option + " files into \"" + path + "\": " + std::strerror(ENOTDIR);
    if (access(path.c_str(), W_OK | X_OK) != 0)
        return "cannot write " + option + " files into \"" + path + "\": " + std::strerror(errno);
    return "";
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
