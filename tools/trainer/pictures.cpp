#include "tools/trainer/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "tools/common/temporary_file.h"

namespace trainer {

namespace {

[[noreturn]] void Refuse(const std::string& path, int error)
{
    throw PictureError("cannot write " + path + ": " + std::strerror(error));
}

// Writes bytes to path through a temporary file beside it.
void WriteWhole(const std::string& path, const QByteArray& bytes)
{
    try {
        tempfile::TemporaryFile file(path);
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t written = ::write(file.Fd(), bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
            if (written < 0 && errno != EINTR) {
                Refuse(path, errno);
            }
            done += written > 0 ? written : 0;
        }
        if (::close(file.TakeFd()) != 0 || std::rename(file.Name().c_str(), path.c_str()) != 0) {
            Refuse(path, errno);
        }
        file.Renamed();
    } catch (const std::system_error& error) {
        Refuse(path, error.code().value());
    }
}

}  // namespace

Pictures::Pictures(std::string folder, std::optional<std::uint64_t> steps) : folder_(std::move(folder))
{
    struct stat status{};
    if (stat(folder_.c_str(), &status) != 0) {
        if (errno != ENOENT || mkdir(folder_.c_str(), 0777) != 0) {
            throw PictureError("cannot write pictures into " + folder_ + ": " + std::strerror(errno));
        }
    } else if (!S_ISDIR(status.st_mode)) {
        throw PictureError("cannot write pictures into " + folder_ + ": not a folder");
    }
    if (access(folder_.c_str(), W_OK | X_OK) != 0) {
        throw PictureError("cannot write pictures into " + folder_ + ": " + std::strerror(errno));
    }
    if (steps) {
        digits_ = std::max<int>(digits_, static_cast<int>(std::to_string(*steps).size()));
    }
}

std::string Pictures::Path(const std::string& name, std::optional<std::uint64_t> step) const
{
    char number[32] = "";
    if (step) {
        std::snprintf(number, sizeof number, "-%0*llu", digits_, static_cast<unsigned long long>(*step));
    }
    return folder_ + "/" + name + number + ".png";
}

void Pictures::Write(const OffscreenHost& host, std::optional<std::uint64_t> step) const
{
    const std::pair<const char*, const view::Canvas&> pictures[] = {
        {"network", host.Image1},       {"graph", host.Image2},     {"bars-training", host.Image3},
        {"bars-test", host.Image4},     {"bars-all", host.Image5},
    };
    for (const auto& [name, canvas] : pictures) {
        const std::string path = Path(name, step);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!canvas.Image().save(&buffer, "PNG")) {
            throw PictureError("cannot write " + path + ": the PNG encoder failed");
        }
        WriteWhole(path, png);
    }
}

}  // namespace trainer
