#include "tools/common/output_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace common {

namespace {

namespace fs = std::filesystem;

// The links followed at most, as the system follows them (its own limit is 40).
constexpr int kMostLinks = 40;

// The folder part of path, with its slash ("" for a bare name).
std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name under /dev or /proc. A file system of its own mounted there (/dev/shm) holds
// plain files, which are written as anywhere else; its devices stay system names.
bool IsSystemName(const std::string& path)
{
    std::error_code ignored;
    const std::string absolute = fs::absolute(path, ignored).lexically_normal().string();
    if (!absolute.starts_with("/dev/") && !absolute.starts_with("/proc/")) {
        return false;
    }
    const std::string folder = FolderPart(absolute);
    struct stat inFolder{}, dev{}, proc{}, file{};
    if (::stat(folder.c_str(), &inFolder) != 0 || (::stat("/dev", &dev) == 0 && dev.st_dev == inFolder.st_dev) ||
        (::stat("/proc", &proc) == 0 && proc.st_dev == inFolder.st_dev)) {
        return true;
    }
    return ::lstat(absolute.c_str(), &file) == 0 ? !S_ISREG(file.st_mode) && !S_ISLNK(file.st_mode) : errno != ENOENT;
}

// What a file is known by: the file itself where it exists, else its folder and name.
struct Identity {
    dev_t Device = 0;
    ino_t Inode = 0;
    std::string Name;  // empty for an existing file
    friend bool operator==(const Identity&, const Identity&) = default;
};

std::optional<Identity> IdentityOf(const std::string& path)
{
    struct stat status{};
    if (::stat(path.c_str(), &status) == 0) {
        return Identity{status.st_dev, status.st_ino, {}};
    }
    if (errno != ENOENT) {
        return std::nullopt;
    }
    const std::string folder = FolderPart(path);
    std::string name = path.substr(folder.size());
    if (name.empty() || name == "." || name == ".." || ::stat(folder.empty() ? "." : folder.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return Identity{status.st_dev, status.st_ino, std::move(name)};
}

}  // namespace

Place PlaceOf(const std::string& path)
{
    Place place{path, IsSystemName(path), 0};
    for (int links = 0; !place.System; ++links) {
        struct stat status{};
        if (::lstat(place.Path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            break;
        }
        if (links == kMostLinks) {
            place.Error = ELOOP;
            break;
        }
        std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(place.Path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) == target.size()) {
            place.Error = length < 0 ? errno : ELOOP;  // changed while it was read
            break;
        }
        target.resize(static_cast<std::size_t>(length));
        place.Path = target.starts_with('/') ? target : FolderPart(place.Path) + target;
        place.System = IsSystemName(place.Path);
    }
    return place;
}

bool SameFile(const std::string& a, const std::string& b)
{
    const Place first = PlaceOf(a), second = PlaceOf(b);
    const std::optional<Identity> one = IdentityOf(first.Path), other = IdentityOf(second.Path);
    if (one && other) {
        return *one == *other;
    }
    std::error_code ignored;
    return fs::absolute(first.Path, ignored).lexically_normal() ==
           fs::absolute(second.Path, ignored).lexically_normal();
}

}  // namespace common
