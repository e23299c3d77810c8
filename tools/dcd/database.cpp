/*
 * Turns a pool of samples into database text and puts that text on disk. Choose works on its own
 * copy of the pool and shuffles before it counts, so the caps keep a repeatable random selection;
 * DatabaseText then serializes it. An OutputFile is constructed, written and committed in that
 * order, and path problems are looked for before it opens anything. System errors become
 * SourceError on the way, with the path in front.
 */
#include "tools/dcd/database.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace dcdtool {

namespace fs = std::filesystem;

void Shuffle(std::vector<Sample>& pool, std::uint64_t seed)
{
    std::mt19937_64 engine(seed);
    // Works from the back: position i - 1 receives one of the first i samples and is then final.
    // Stopping at 1 leaves a pool of zero or one sample as it is.
    for (std::size_t i = pool.size(); i > 1; --i) {
        // A uniform index in [0, i): draws above the last whole multiple of i are redrawn.
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % i;
        std::uint64_t draw;
        // For i = 10 the limit is UINT64_MAX - 5, so the top six draws are rejected; taken modulo
        // 10 they would favour indexes 0 to 5.
        do {
            draw = engine();
        } while (draw >= limit);
        std::swap(pool[i - 1], pool[draw % i]);
    }
}

Chosen Choose(std::vector<Sample> pool, const Choice& choice)
{
    if (choice.ShuffleSeed) {
        Shuffle(pool, *choice.ShuffleSeed);
    }
    Chosen chosen;
    std::array<int, 10> taken{};
    for (const Sample& sample : pool) {
        if (static_cast<int>(chosen.Samples.size()) == choice.Limit) {
            break;
        }
        // The digit indexes taken unchecked, so a sample must carry 0 to 9.
        if (!choice.PerDigit || taken[sample.Digit] < *choice.PerDigit) {
            ++taken[sample.Digit];
            chosen.Samples.push_back(sample);
        }
    }
    if (choice.PerDigit) {
        for (int digit = 0; digit <= 9; ++digit) {
            // A digit is short only when the pool ran out below the limit. With Limit 20 and 20
            // samples chosen nothing is listed, because the limit itself may have cut digits off.
            if (taken[digit] < *choice.PerDigit && static_cast<int>(chosen.Samples.size()) < choice.Limit) {
                chosen.ShortDigits.push_back(digit);
            }
        }
    }
    return chosen;
}

std::string DatabaseText(const std::vector<Sample>& samples)
{
    std::string text;
    // Per sample: 3 bytes for the label line and 7 rows of 6 + 2, so 59.
    text.reserve(samples.size() * (3 + grid::Rows * (grid::Columns + 2)));
    for (const Sample& sample : samples) {
        text += static_cast<char>('0' + sample.Digit);
        text += "\r\n";
        for (int row = 0; row < grid::Rows; ++row) {
            for (int column = 0; column < grid::Columns; ++column) {
                text += sample.Cells[static_cast<std::size_t>(row * grid::Columns + column)] ? '#' : '.';
            }
            text += "\r\n";
        }
    }
    return text;
}

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what, int error)
{
    throw SourceError(path + ": " + what + " (" + std::strerror(error) + ")");
}

[[noreturn]] void Exists(const std::string& path)
{
    throw SourceError(path + ": exists already; give --force to replace it");
}

fs::path FolderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

void RefuseToReplace(const std::string& path, bool overwrite)
{
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) {
        throw SourceError(path + ": is a folder; give the name of the database file to write");
    }
    // The link itself is examined, not its target, so a dangling symbolic link also counts as
    // existing.
    if (!overwrite && fs::exists(fs::symlink_status(path, ignored))) {
        Exists(path);
    }
    const fs::path folder = FolderOf(path);
    struct stat info {};
    // Making an entry in a folder needs both write and search permission on it. Each errno is
    // picked up directly after the call that set it.
    const int error = ::stat(folder.c_str(), &info) != 0          ? errno
                      : !S_ISDIR(info.st_mode)                    ? ENOTDIR
                      : ::access(folder.c_str(), W_OK | X_OK) != 0 ? errno
                                                                  : 0;
    if (error != 0) {
        Fail(path, "cannot be written: its folder " + folder.string() + " cannot be used", error);
    }
}

OutputFile::OutputFile(std::string path, bool overwrite) : path_(std::move(path))
{
    RefuseToReplace(path_, overwrite);
    try {
        file_.emplace(path_, common::Rules{.Replace = overwrite});
    } catch (const std::system_error& error) {
        Fail(path_, "cannot be written: no file can be made in its folder " + FolderOf(path_).string(),
             error.code().value());
    }
}

void OutputFile::Write(const std::string& text)
{
    try {
        file_->Write(text);
    } catch (const std::system_error& error) {
        Fail(path_, "cannot be written", error.code().value());
    }
}

void OutputFile::Commit()
{
    try {
        file_->Commit();
    } catch (const std::system_error& error) {
        // The path can appear after the constructor's check; this gives the same message as that
        // check.
        if (error.code().value() == EEXIST) {
            Exists(path_);
        }
        Fail(path_, "cannot be written", error.code().value());
    }
}

void WriteWhole(const std::string& path, const std::string& text, bool overwrite)
{
    OutputFile file(path, overwrite);
    file.Write(text);
    file.Commit();
}

}  // namespace dcdtool
