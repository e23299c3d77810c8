#include "model/samples.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/network.h"

namespace samples {

SampleRecord Samples[MaxSamples + 1];
Word SampleCount = 0;
Word TrainCount = 0;
Word UsedCount = 0;
Word CurrentSample = 1;

const SampleRecord& SampleAt(Word n)
{
    static const SampleRecord empty{};
    return n >= 1 && n <= MaxSamples ? Samples[n] : empty;
}

FileError::FileError(std::string path, int error)
    : std::system_error(error, std::generic_category(), path), path_(std::move(path))
{
}

namespace {

constexpr int kEndOfData = 26;  // Ctrl-Z; also what every read past the end yields
constexpr int kCR = 13;
constexpr int kLF = 10;

// Reads a file one byte at a time through a fixed buffer. The data ends at the
// physical end or at the first byte 26, and the reader never moves past that point.
class ByteReader {
public:
    explicit ByteReader(const std::string& path) : path_(path)
    {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            throw FileError(path, errno);
        }
        struct stat info {};
        if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(fd_);
            throw FileError(path, EISDIR);
        }
    }
    ~ByteReader() { ::close(fd_); }
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    // The next byte without consuming it; 26 at the end of the data.
    int Peek()
    {
        if (pos_ == len_ && !atEof_) {
            Fill();
        }
        return pos_ < len_ ? buffer_[pos_] : kEndOfData;
    }

    // The next byte; at the end of the data 26, again and again.
    int Get()
    {
        const int c = Peek();
        if (c != kEndOfData) {
            ++pos_;
        }
        return c;
    }

    // The next character after skipping at most one line break: one CR if present,
    // then one LF if present.
    int NextAfterBreak()
    {
        int c = Get();
        if (c == kCR) {
            c = Get();
        }
        if (c == kLF) {
            c = Get();
        }
        return c;
    }

    bool AtEnd() { return Peek() == kEndOfData; }

private:
    void Fill()
    {
        ssize_t n;
        do {
            n = ::read(fd_, buffer_, sizeof buffer_);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            throw FileError(path_, errno);
        }
        pos_ = 0;
        len_ = static_cast<std::size_t>(n);
        atEof_ = n == 0;
    }

    std::string path_;
    int fd_ = -1;
    unsigned char buffer_[1 << 16];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool atEof_ = false;
};

void DecodeLabel(int c, std::uint8_t& digit)
{
    if (c == '0') {
        digit = 10;
    } else if (c >= '1' && c <= '9') {
        digit = static_cast<std::uint8_t>(c - '0');
    }
}

void DecodeCell(int c, std::uint8_t& cell)
{
    if (c == '.' || c == ' ' || c == '0') {
        cell = 0;
    } else if (c == '#' || c == '*' || c == '1') {
        cell = 1;
    }
}

}  // namespace

ReadOutcome ReadSampleFile(const std::string& path, const std::function<void()>& opened)
{
    ByteReader in(path);
    if (opened) {
        opened();
    }
    ReadOutcome outcome;
    CurrentSample = 0;
    UsedCount = 0;
    int c = in.Get();  // the first character is never skipped
    while (!in.AtEnd()) {
        if (UsedCount == MaxSamples) {
            // A 10001st sample begins: the store is full, so the rest stays unread.
            outcome.Truncated = true;
            break;
        }
        ++CurrentSample;
        ++UsedCount;
        SampleRecord& slot = Samples[CurrentSample];
        DecodeLabel(c, slot.Digit);
        c = in.NextAfterBreak();
        for (int k = 1; k <= CellCount; ++k) {
            DecodeCell(c, slot.Pixels[k]);
            c = in.NextAfterBreak();
        }
    }
    SampleCount = UsedCount;
    TrainCount = UsedCount / 2;
    return outcome;
}

void LoadCurrentSample()
{
    // Cells are 0 or 1: their values are copied as plain memory, much cheaper than the
    // x87's 80-bit store.
    static const Extended kCellValues[2] = {0.0L, 1.0L};
    const SampleRecord& sample = SampleAt(CurrentSample);
    for (int k = 1; k <= CellCount; ++k) {
        std::memcpy(&network::Inputs[k], &kCellValues[sample.Pixels[k] != 0], sizeof(Extended));
    }
}

int SetCells(const SampleRecord& sample, int* cells)
{
    int count = 0;
    for (int k = 1; k <= CellCount; ++k) {
        cells[count] = k;  // kept only when the cell is set; no branch to mispredict
        count += sample.Pixels[k] != 0;
    }
    return count;
}

}  // namespace samples
