/*
 * Encodes the five canvases of an OffscreenHost as PNG and writes them into one folder under names
 * built from kNames. Constructing Pictures only checks: it throws PictureError if the folder, its
 * parent or a picture name already there cannot take a file, and it creates nothing. Prepare must
 * come next, since it makes the folder and settles the number width that Suffix reads from
 * digits_. Write then serves both single frames and the end of a run, which differ only in the
 * suffixes passed to it.
 */
#include "tools/trainer/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "tools/common/checked_output.h"
#include "tools/common/output_place.h"
#include "tools/common/visible_text.h"
#include "tools/common/whole_file.h"

namespace trainer {

namespace {

// Write pairs these by position with Image1 to Image5, so a change of order here would put
// pictures under the wrong names.
constexpr const char* kNames[] = {"network", "graph", "bars-training", "bars-test", "bars-all"};

// The digits of the largest step count, for frames whose last step is not known.
constexpr int kMostDigits = 20;

// Writes bytes to path whole, its failure told as a picture's.
void WriteWhole(const std::string& path, const QByteArray& bytes)
{
    try {
        common::WriteWhole(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::system_error& error) {
        throw PictureError(common::CannotWrite(path, error.code().value()));
    }
}

// Why the picture at path could not be written, or "" when it can be: its name, with
// its links followed, is a file or a place where one can be made.
std::string CannotTake(const std::string& path)
{
    const common::Place place = common::PlaceOf(path);
    if (place.Error != 0) {
        return std::strerror(place.Error);
    }
    struct stat status{};
    if (stat(place.Path.c_str(), &status) == 0) {
        return S_ISDIR(status.st_mode) ? "a folder" : "";
    }
    if (errno != ENOENT) {
        return std::strerror(errno);
    }
    // A link that leads to a missing file: the file is made where the link leads.
    const std::string folder = place.Path.substr(0, place.Path.rfind('/') + 1);
    // Making a file needs both write and search permission on its folder. A path without a slash
    // gives an empty folder, because npos + 1 wraps to 0, and "." stands in for it.
    return access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0
               ? ""
               : "a link to " + common::Visible(place.Path) + ", where no file can be made (" + std::strerror(errno) + ")";
}

// The folder that holds path, once path is made.
std::string Parent(std::string path)
{
    // Trailing slashes go first, or "runs/a/" would give "runs/a" as its parent instead of "runs".
    // A lone "/" is kept, and a bare "a" gives ".".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool IsPictureName(const std::string& name)
{
    if (!name.ends_with(".png")) {
        return false;
    }
    // The test above guarantees at least four characters, so the subtraction cannot wrap.
    const std::string_view base(name.data(), name.size() - 4);
    return std::any_of(std::begin(kNames), std::end(kNames), [base](std::string_view picture) {
        if (!base.starts_with(picture)) {
            return false;
        }
        const std::string_view number = base.substr(picture.size());
        const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
        // For "graph", the name "graph.png" leaves nothing and "graph-12.png" leaves "-12", so
        // both match, while "graph-.png" fails the size test. The number of digits is left open,
        // as the width differs between runs.
        return number.empty() ||
               (number.size() > 1 && number[0] == '-' && std::all_of(number.begin() + 1, number.end(), digit));
    });
}

std::vector<std::string> PicturesIn(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    // The error_code forms do not throw for a missing or unreadable folder: the loop just ends,
    // keeping what was found so far.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (IsPictureName(name)) {
            found.push_back(folder + "/" + name);
        }
    }
    return found;
}

std::vector<std::string> EndPictures(const std::string& folder)
{
    std::vector<std::string> names;
    for (const char* name : kNames) {
        names.push_back(folder + "/" + name + ".png");
    }
    return names;
}

Pictures::Pictures(std::string folder) : folder_(std::move(folder))
{
    struct stat status{};
    // Throws and so never returns, which the checks below count on to stop at the first reason.
    const auto refuse = [this](const std::string& reason) {
        throw PictureError("cannot write pictures into " + common::Visible(folder_) + ": " + reason);
    };
    // mkdir makes no folder through a link that leads nowhere.
    if (stat(folder_.c_str(), &status) != 0 && errno == ENOENT && lstat(folder_.c_str(), &status) == 0) {
        refuse("a symbolic link to " + common::Visible(common::PlaceOf(folder_).Path) +
               ", which does not exist; make that folder or give another");
    }
    // A missing folder is checked by its parent, where it will be made.
    const std::string checked = stat(folder_.c_str(), &status) != 0 && errno == ENOENT ? Parent(folder_) : folder_;
    if (stat(checked.c_str(), &status) != 0) {
        refuse(std::strerror(errno));
    }
    if (!S_ISDIR(status.st_mode)) {
        refuse(checked == folder_ ? "not a folder" : common::Visible(checked) + " is not a folder");
    }
    if (access(checked.c_str(), W_OK | X_OK) != 0) {
        refuse(std::strerror(errno));
    }
    // A folder still to be made lists no pictures, so this loop then has nothing to check.
    for (const std::string& picture : PicturesIn(folder_)) {
        if (const std::string why = CannotTake(picture); !why.empty()) {
            refuse(common::Visible(picture) + " is " + why + "; a picture cannot be written there");
        }
    }
}

void Pictures::Prepare(std::optional<std::uint64_t> lastStep)
{
    if (mkdir(folder_.c_str(), 0777) != 0 && errno != EEXIST) {
        throw PictureError("cannot write pictures into " + common::Visible(folder_) + ": " + std::strerror(errno));
    }
    // The width starts at 8 and only widens: a last step of 30000 keeps 8, while 1234567890 gives
    // 10.
    digits_ = lastStep ? std::max(digits_, static_cast<int>(std::to_string(*lastStep).size())) : kMostDigits;
}

std::string Pictures::Suffix(std::uint64_t step) const
{
    char number[32];
    // Step 1000 at width 8 becomes "-00001000", and a longer number is not cut. The longest text,
    // a dash and 20 digits, fits the 32 bytes.
    std::snprintf(number, sizeof number, "-%0*llu", digits_, static_cast<unsigned long long>(step));
    return number;
}

void Pictures::Write(const OffscreenHost& host, const std::vector<std::string>& suffixes) const
{
    const std::pair<const char*, const view::Canvas&> pictures[] = {
        {kNames[0], host.Image1}, {kNames[1], host.Image2}, {kNames[2], host.Image3},
        {kNames[3], host.Image4}, {kNames[4], host.Image5},
    };
    for (const auto& [name, canvas] : pictures) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Encoding into memory first gives every suffix the same bytes and keeps an encoder
        // failure apart from a failed write.
        const bool encoded = canvas.Image().save(&buffer, "PNG");
        for (const std::string& suffix : suffixes) {
            const std::string path = folder_ + "/" + name + suffix + ".png";
            if (!encoded) {
                throw PictureError("cannot write " + common::Visible(path) + ": the PNG encoder failed");
            }
            WriteWhole(path, png);
        }
    }
}

}  // namespace trainer
