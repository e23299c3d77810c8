/*
 * Picks samples from a pool, turns them into the text of a database and puts that text on disk
 * under its final name. Choose copies the pool, shuffles it through Shuffle when a seed is given,
 * and takes samples in order under a total and a per-digit limit. DatabaseText lays the chosen
 * samples out as lines, and WriteWhole writes that text to a temporary file beside the target
 * before giving it the final name. RefuseToReplace can be called early by itself, and WriteWhole
 * calls it again. Failures to write are thrown as SourceError with the path in front.
 */
#include "tools/database.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace dcdtool {

namespace fs = std::filesystem;

// Walks from the end, swapping each place with one at or before it. The standard fixes the output
// of mt19937_64, so a seed gives the same order everywhere; pools of 0 or 1 samples stay as they
// are.
void Shuffle(std::vector<Sample>& pool, std::uint64_t seed)
{
    std::mt19937_64 engine(seed);
    for (std::size_t i = pool.size(); i > 1; --i) {
        // A uniform index in [0, i): draws above the last whole multiple of i are redrawn.
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % i;
        // With i = 10, UINT64_MAX % 10 is 5, so the six highest draws are redrawn; keeping them
        // would favour the low indexes.
        std::uint64_t draw;
        do {
            draw = engine();
        } while (draw >= limit);
        std::swap(pool[i - 1], pool[draw % i]);
    }
}

// The pool comes by value, so shuffling leaves the caller's order alone. Digit indexes taken and
// must be 0 to 9.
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
        if (!choice.PerDigit || taken[sample.Digit] < *choice.PerDigit) {
            ++taken[sample.Digit];
            chosen.Samples.push_back(sample);
        }
    }
    // A digit is short only when the pool ran out before Limit was reached. With PerDigit 2, Limit
    // 5 and digits 3 3 3 7, three samples are taken and every digit but 3 is short.
    if (choice.PerDigit) {
        for (int digit = 0; digit <= 9; ++digit) {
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
    // Label and CR LF take 3 bytes; 7 rows of 6 cells with their line ends take 56, so a sample
    // needs 59.
    text.reserve(samples.size() * (3 + kRows * (kColumns + 2)));
    for (const Sample& sample : samples) {
        text += static_cast<char>('0' + sample.Digit);
        text += "\r\n";
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                text += sample.Cells[static_cast<std::size_t>(row * kColumns + column)] ? '#' : '.';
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

// Writes all of text to fd; false with errno set when the system refuses.
bool WriteAll(int fd, const std::string& text)
{
    // write may take just part of the text, so the loop goes on from done; an interrupted call is
    // repeated.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

namespace {

[[noreturn]] void Exists(const std::string& path)
{
    throw SourceError(path + ": exists already; give --force to replace it");
}

}  // namespace

void RefuseToReplace(const std::string& path, bool overwrite)
{
    // With an error_code these calls do not throw; a path that cannot be examined passes here and
    // fails when it is written.
    std::error_code error;
    if (fs::is_directory(path, error)) {
        throw SourceError(path + ": is a folder; give the name of the database file to write");
    }
    if (!overwrite && fs::exists(path, error)) {
        Exists(path);
    }
}

void WriteWhole(const std::string& path, const std::string& text, bool overwrite)
{
    RefuseToReplace(path, overwrite);
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
    // The same folder keeps both names on one file system, which link and rename need: out/a.dcd
    // gives out/.a.dcd.XXXXXX, and mkstemp fills in the X's in place.
    std::string temporary = (folder / std::string(".").append(fs::path(path).filename().string()).append(".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Fail(folder.string(), "cannot write a file in this folder", errno);
    }
    // mkstemp makes the file readable by its owner only; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // fsync comes before the final name is given, so that name does not appear ahead of its data.
    const bool written = ::fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved now because close may change errno.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        Fail(path, "cannot be written", written ? errno : writeError);
    }
    // Without overwrite, a hard link: it fails when path exists, so a file that
    // appeared meanwhile stays. Where the file system has no hard links, a plain
    // rename after a last look.
    int failure = 0;
    if (overwrite) {
        failure = ::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    } else if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
    } else if (errno == EEXIST || fs::exists(path, error)) {
        failure = EEXIST;
    } else {
        failure = ::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    }
    if (failure != 0) {
        ::unlink(temporary.c_str());
        if (failure == EEXIST) {
            Exists(path);
        }
        Fail(path, "cannot be written", failure);
    }
}

}  // namespace dcdtool
