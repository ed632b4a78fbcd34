// SPDX-License-Identifier: LGPL-2.1-or-later
#include "output_files/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <streambuf>
#include <vector>

#include "output_files/signal_cleanup.h"

namespace sorva::output_files {

// Collects output and writes it to the file in large pieces; the first
// failed write is kept and everything after it dropped.
class ReplacementFile::Buffer : public std::streambuf {
public:
    explicit Buffer(int fd) : fd_(fd), space_(64 * 1024) { setp(space_.data(), space_.data() + space_.size()); }

    int error() const { return error_; }

    bool drain()
    {
        const char *next = pbase();
        size_t left = static_cast<size_t>(pptr() - pbase());
        while (left > 0 && error_ == 0) {
            const ssize_t written = ::write(fd_, next, left);
            if (written < 0) {
                if (errno != EINTR)
                    error_ = errno;
                continue;
            }
            next += written;
            left -= static_cast<size_t>(written);
        }
        setp(space_.data(), space_.data() + space_.size());
        return error_ == 0;
    }

protected:
    int_type overflow(int_type ch) override
    {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    int fd_;
    int error_ = 0;
    std::vector<char> space_;
};

namespace {

std::string directory_of(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's protected_symlinks rule, applied whatever the kernel's
// setting: in a sticky world-writable directory (/tmp) a link is followed
// only when it belongs to this user or to the directory's owner, so that
// another user cannot lead a privileged run to replace a file it owns.
// Every link the path names on its way (a folder or the file) is checked.
bool foreign_link_on(const std::string &path)
{
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        struct stat link {};
        struct stat directory {};
        if (!part.empty() && part.back() != '/' && lstat(part.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
            stat(directory_of(part).c_str(), &directory) == 0 && (directory.st_mode & S_ISVTX) &&
            (directory.st_mode & S_IWOTH) && link.st_uid != geteuid() && link.st_uid != directory.st_uid)
            return true;
        if (end == std::string::npos)
            return false;
    }
}

// The path a write of given replaces (the file a symbolic link names), with
// the mode to keep when it exists; empty when fine, else why not.
std::string resolve(const std::string &given, std::string &resolved, mode_t &mode, bool &exists)
{
    resolved = given;
    exists = false;
    if (foreign_link_on(given))
        return "a symbolic link of another user in a sticky world-writable directory";
    struct stat info {};
    if (lstat(given.c_str(), &info) != 0)
        return errno == ENOENT ? "" : std::strerror(errno);
    if (S_ISLNK(info.st_mode)) {
        char *real = realpath(given.c_str(), nullptr);
        if (!real)
            return errno == ENOENT ? "a dangling symbolic link" : std::strerror(errno);
        resolved = real;
        std::free(real);
        if (stat(resolved.c_str(), &info) != 0)
            return std::strerror(errno);
    }
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (access(resolved.c_str(), W_OK) != 0)
        return std::strerror(errno);
    exists = true;
    mode = info.st_mode & 07777;
    return "";
}

// A new file beside target that no one else uses; -1, with why, when none
// can be made.  Each name is listed for the signals' cleanup before the
// file is made: a signal that comes to another thread in between finds it
// listed.
int create_beside(const std::string &target, bool replacing, std::string &temporary, std::string &why,
                  std::unique_ptr<SignalCleanup> &cleanup)
{
    static std::atomic<unsigned> serial{0};
    const std::string directory = directory_of(target);
    // Room for the suffix within a file name's 255 bytes.
    const std::string prefix = (directory == "/" ? "" : directory) + "/." + name_of(target).substr(0, 200) +
                               ".tmp-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = prefix + std::to_string(serial.fetch_add(1));
        cleanup = std::make_unique<SignalCleanup>(temporary);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        const int error = errno;
        cleanup.reset();
        errno = error;
        if (errno != EEXIST)
            break;
    }
    const char *system_text = std::strerror(errno);
    why = replacing ? std::string("no file can be made beside it (") + system_text + ")" : system_text;
    temporary.clear();
    return -1;
}

// Makes the temporary file for given, listed for removal should a signal
// end the process; empty when done, else why not.
std::string prepare(const std::string &given, std::string &target, std::string &temporary, int &fd,
                    std::unique_ptr<SignalCleanup> &cleanup)
{
    mode_t mode = 0;
    bool exists = false;
    std::string why = resolve(given, target, mode, exists);
    if (!why.empty())
        return why;
    {
        const SignalsHeld held;
        fd = create_beside(target, exists, temporary, why, cleanup);
        if (fd < 0)
            return why;
    }
    if (exists && fchmod(fd, mode) != 0) {
        why = std::strerror(errno);
        close(fd);
        unlink(temporary.c_str());
        cleanup.reset();
        fd = -1;
    }
    return why;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string &target) : stream_(nullptr)
{
    const std::string why = prepare(target, target_, temporary_, fd_, cleanup_);
    if (!why.empty())
        throw WriteError("cannot write " + target + ": " + why);
    given_ = target;
    buffer_ = std::make_unique<Buffer>(fd_);
    stream_.rdbuf(buffer_.get());
}

ReplacementFile::~ReplacementFile()
{
    if (fd_ >= 0)
        close(fd_);
    if (!temporary_.empty())
        unlink(temporary_.c_str());
    cleanup_.reset();
}

std::string ReplacementFile::refusal(const std::string &target)
{
    std::string resolved, temporary;
    int fd = -1;
    std::unique_ptr<SignalCleanup> cleanup;
    const std::string why = prepare(target, resolved, temporary, fd, cleanup);
    if (fd >= 0) {
        close(fd);
        unlink(temporary.c_str());
    }
    return why;
}

std::string ReplacementFile::error_text() const
{
    return buffer_->error() ? std::strerror(buffer_->error()) : "";
}

void ReplacementFile::commit()
{
    stream_.flush();
    int error = buffer_->error();
    if (error == 0 && fsync(fd_) != 0)
        error = errno;
    if (close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error == 0 && rename(temporary_.c_str(), target_.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary_.c_str());
        temporary_.clear();
        cleanup_.reset();
        throw WriteError("cannot write " + given_ + ": " + std::strerror(error));
    }
    temporary_.clear();
    cleanup_.reset();
}

}  // namespace sorva::output_files
