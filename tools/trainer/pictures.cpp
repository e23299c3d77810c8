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
#include <string_view>
#include <system_error>
#include <utility>

#include "tools/common/checked_output.h"
#include "tools/common/whole_file.h"

namespace trainer {

namespace {

// Writes bytes to path whole, its failure told as a picture's.
void WriteWhole(const std::string& path, const QByteArray& bytes)
{
    try {
        outputs::WriteWhole(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::system_error& error) {
        throw PictureError(outputs::CannotWrite(path, error.code().value()));
    }
}

// The folder that holds path, once path is made.
std::string Parent(std::string path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Pictures::Pictures(std::string folder) : folder_(std::move(folder))
{
    struct stat status{};
    // A missing folder is checked by its parent, where it will be made.
    const std::string checked = stat(folder_.c_str(), &status) != 0 && errno == ENOENT ? Parent(folder_) : folder_;
    const auto refuse = [this](const std::string& reason) {
        throw PictureError("cannot write pictures into " + folder_ + ": " + reason);
    };
    if (stat(checked.c_str(), &status) != 0) {
        refuse(std::strerror(errno));
    }
    if (!S_ISDIR(status.st_mode)) {
        refuse(checked == folder_ ? "not a folder" : checked + " is not a folder");
    }
    if (access(checked.c_str(), W_OK | X_OK) != 0) {
        refuse(std::strerror(errno));
    }
}

void Pictures::Prepare(std::optional<std::uint64_t> lastStep)
{
    if (mkdir(folder_.c_str(), 0777) != 0 && errno != EEXIST) {
        throw PictureError("cannot write pictures into " + folder_ + ": " + std::strerror(errno));
    }
    if (lastStep) {
        digits_ = std::max(digits_, static_cast<int>(std::to_string(*lastStep).size()));
    }
}

std::string Pictures::Suffix(std::uint64_t step) const
{
    char number[32];
    std::snprintf(number, sizeof number, "-%0*llu", digits_, static_cast<unsigned long long>(step));
    return number;
}

void Pictures::Write(const OffscreenHost& host, const std::vector<std::string>& suffixes) const
{
    const std::pair<const char*, const view::Canvas&> pictures[] = {
        {"network", host.Image1},   {"graph", host.Image2},  {"bars-training", host.Image3},
        {"bars-test", host.Image4}, {"bars-all", host.Image5},
    };
    for (const auto& [name, canvas] : pictures) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        const bool encoded = canvas.Image().save(&buffer, "PNG");
        for (const std::string& suffix : suffixes) {
            const std::string path = folder_ + "/" + name + suffix + ".png";
            if (!encoded) {
                throw PictureError("cannot write " + path + ": the PNG encoder failed");
            }
            WriteWhole(path, png);
        }
    }
}

}  // namespace trainer
