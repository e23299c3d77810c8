#include "tools/common/whole_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "tools/common/output_place.h"

namespace common {

namespace {

[[noreturn]] void Throw(int error) { throw std::system_error(error, std::generic_category()); }

}  // namespace

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return n == 0 ? EIO : errno;
        }
    }
    return 0;
}

int OpenForWriting(const std::string& path, const std::function<bool()>& waitForReader)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (!waitForReader) {
        return ::open(path.c_str(), kFlags, 0666);
    }
    // Without a reader, a FIFO opened without blocking gives ENXIO at once.
    for (bool asked = false;; asked = true) {
        const int fd = ::open(path.c_str(), kFlags | O_NONBLOCK, 0666);
        if (fd >= 0) {
            // Written as any file is: a full pipe or a slow device makes a write wait.
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                const int error = errno;
                ::close(fd);
                errno = error;
                return -1;
            }
            return fd;
        }
        if (errno != ENXIO) {
            return -1;
        }
        if (asked) {
            ::poll(nullptr, 0, 100);  // a signal ends the pause early
        }
        if (!waitForReader()) {
            errno = EINTR;
            return -1;
        }
    }
}

WholeFile::WholeFile(std::string path, Rules rules) : replace_(rules.Replace)
{
    const Place place = PlaceOf(path);
    if (place.Error != 0) {
        Throw(place.Error);
    }
    path_ = place.Path;
    struct stat status{};
    if (place.System || (rules.DevicesDirectly && ::stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode))) {
        // A folder is refused here, by the system (EISDIR).
        fd_ = OpenForWriting(path_, rules.WaitForReader);
        if (fd_ < 0) {
            Throw(errno);
        }
    } else {
        temporary_.emplace(path_);
        fd_ = temporary_->TakeFd();
    }
}

WholeFile::~WholeFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void WholeFile::Write(std::string_view bytes)
{
    if (const int error = WriteAll(fd_, bytes)) {
        Throw(error);
    }
}

void WholeFile::Commit()
{
    const int fd = std::exchange(fd_, -1);
    // The bytes reach the disk before the name does, so that a crash cannot leave the
    // name on an empty file. A device or a pipe has nothing to sync (fsync fails).
    int error = temporary_ && ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && temporary_) {
        error = Rename();
    }
    temporary_.reset();  // removes the temporary name unless it was renamed
    if (error != 0) {
        Throw(error);
    }
}

int WholeFile::Rename()
{
    const char* temporary = temporary_->Name().c_str();
    // Without Replace, a hard link: it fails when path exists, so a file that appeared
    // meanwhile stays; the temporary name then goes as an uncommitted one does. Where
    // the file system has no hard links, a plain rename after a last look.
    if (!replace_) {
        if (::link(temporary, path_.c_str()) == 0) {
            return 0;
        }
        std::error_code ignored;
        if (errno == EEXIST || std::filesystem::exists(path_, ignored)) {
            return EEXIST;
        }
    }
    if (std::rename(temporary, path_.c_str()) != 0) {
        return errno;
    }
    temporary_->Renamed();
    return 0;
}

void WriteWhole(const std::string& path, std::string_view bytes, Rules rules)
{
    WholeFile file(path, rules);
    file.Write(bytes);
    file.Commit();
}

}  // namespace common
