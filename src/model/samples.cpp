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

NotRegularFile::Kind KindOf(mode_t mode)
{
    using Kind = NotRegularFile::Kind;
    return S_ISFIFO(mode) ? Kind::Fifo
         : S_ISCHR(mode)  ? Kind::CharacterDevice
         : S_ISBLK(mode)  ? Kind::BlockDevice
#ifdef S_ISSOCK
         : S_ISSOCK(mode) ? Kind::Socket
#endif
                          : Kind::Other;
}

// Windows opens files in text mode unless told otherwise, and has no open flags for
// "not inherited" or "without waiting" (nor pipes that a name can lead to).
#ifdef _WIN32
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
constexpr int kWithoutWaiting = 0;
#else
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC;
constexpr int kWithoutWaiting = O_NONBLOCK;
#endif

// Neither a regular file nor a folder (whose error comes from reading it).
bool Special(mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); }

}  // namespace

NotRegularFile::NotRegularFile(std::string path, Kind kind) : FileError(std::move(path), EINVAL), kind_(kind) {}

namespace {

constexpr int kEndOfData = 26;  // Ctrl-Z; also what every read past the end yields
constexpr int kCR = 13;
constexpr int kLF = 10;

// Reads a file one byte at a time through a fixed buffer. The data ends at the
// physical end or at the first byte 26, and the reader never moves past that point.
// With Track, it also keeps the line and column of each byte it hands out, for an
// observer; without, it does nothing more than read.
template <bool Track>
class ByteReader {
public:
    ByteReader(const std::string& path, Accept accept) : path_(path)
    {
        // Only a regular file: looked at before it is opened, so that no device is
        // ever opened, and opened without waiting, so that a pipe put in its place
        // since then cannot block either; the open file is looked at once more.
        const bool regularOnly = accept == Accept::RegularFileOnly;
        // A folder is told as such before the open, which on Windows would fail with
        // "access denied".
        struct stat info {};
        const bool known = ::stat(path.c_str(), &info) == 0;
        if (known && S_ISDIR(info.st_mode)) {
            throw FileError(path, EISDIR);
        }
        if (regularOnly && known && Special(info.st_mode)) {
            throw NotRegularFile(path, KindOf(info.st_mode));
        }
        fd_ = ::open(path.c_str(), kOpenFlags | (regularOnly ? kWithoutWaiting : 0));
        if (fd_ < 0) {
            throw FileError(path, errno);
        }
        if (::fstat(fd_, &info) == 0 && (S_ISDIR(info.st_mode) || (regularOnly && Special(info.st_mode)))) {
            ::close(fd_);
            if (S_ISDIR(info.st_mode)) {
                throw FileError(path, EISDIR);
            }
            throw NotRegularFile(path, KindOf(info.st_mode));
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
        if constexpr (Track) {
            at_ = next_;
            Advance(c);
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

    // At the end of the data: whether it ended at a byte 26 with more bytes after it,
    // looked for in the next buffer when the 26 ends this one (the one read that this
    // may add). Nothing is handed out after it.
    bool BytesAfterEndMark()
    {
        if (pos_ >= len_) {
            return false;  // the physical end
        }
        if (pos_ + 1 < len_) {
            return true;
        }
        Fill();
        return len_ > 0;
    }

    // Where the byte that Get returned last stands (tracking only).
    TextPosition Where() const { return at_; }
    // Where the next byte stands, or the end of the data when there is none.
    TextPosition Next() const { return next_; }

    // The bytes from the next one to the physical end of the file, reading through
    // them; after this the reader has nothing more to give.
    std::uint64_t CountRest()
    {
        std::uint64_t count = len_ - pos_;
        while (!atEof_) {
            Fill();
            count += len_;
        }
        pos_ = len_;
        return count;
    }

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

    // Moves the position past byte c: a line break ends the line, except the CR of a
    // CR LF, whose LF still stands on the same line.
    void Advance(int c)
    {
        if (c == kLF || (c == kCR && Peek() != kLF)) {
            ++next_.Line;
            next_.Column = 1;
        } else if (c != kEndOfData) {
            ++next_.Column;
        }
    }

    std::string path_;
    int fd_ = -1;
    unsigned char buffer_[1 << 16];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool atEof_ = false;
    TextPosition at_;
    TextPosition next_;
};

// Stores the code of a label character; false (and nothing stored) for any other byte.
bool DecodeLabel(int c, std::uint8_t& digit)
{
    if (c == '0') {
        digit = 10;
    } else if (c >= '1' && c <= '9') {
        digit = static_cast<std::uint8_t>(c - '0');
    } else {
        return false;
    }
    return true;
}

// Stores the value of a cell character; false (and nothing stored) for any other byte.
bool DecodeCell(int c, std::uint8_t& cell)
{
    if (c == '.' || c == ' ' || c == '0') {
        cell = 0;
    } else if (c == '#' || c == '*' || c == '1') {
        cell = 1;
    } else {
        return false;
    }
    return true;
}

// Counts a label or cell character read, for ReadOutcome::LooksBinary.
void Count(ReadOutcome& outcome, int c, bool recognised)
{
    ++outcome.Characters;
    outcome.Unrecognised += !recognised;
    outcome.NulBytes += c == 0;
}

// The reading itself. Observed is a compile-time switch so that the program's own
// reading, with no observer, runs exactly the loop it always ran.
template <bool Observed>
ReadOutcome ReadSamples(const std::string& path, const std::function<void()>& opened, ReadObserver* observer,
                        Accept accept)
{
    ByteReader<Observed> in(path, accept);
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
            if constexpr (Observed) {
                observer->StoreFull(in.Where(), 1 + in.CountRest());
            }
            break;
        }
        ++CurrentSample;
        ++UsedCount;
        SampleRecord& slot = Samples[CurrentSample];
        const bool labelled = DecodeLabel(c, slot.Digit);
        Count(outcome, c, labelled);
        if constexpr (Observed) {
            observer->Label(CurrentSample, c, in.Where(), labelled);
        }
        c = in.NextAfterBreak();
        for (int k = 1; k <= CellCount; ++k) {
            const bool recognised = DecodeCell(c, slot.Pixels[k]);
            if (c != kEndOfData) {
                Count(outcome, c, recognised);
            }
            if constexpr (Observed) {
                observer->Cell(CurrentSample, k, c, in.Where(), recognised, c == kEndOfData);
            }
            c = in.NextAfterBreak();
        }
    }
    if constexpr (Observed) {
        if (!outcome.Truncated) {
            if (c != kEndOfData) {
                observer->LoneLabel(c, in.Where());
            }
            const TextPosition end = in.Next();
            const std::uint64_t rest = in.CountRest();
            outcome.UnreadAfterEndMark = rest > 1;
            observer->End(end, rest > 0 ? rest - 1 : 0);  // the byte 26 itself is no byte after
        }
    } else if (!outcome.Truncated) {
        outcome.UnreadAfterEndMark = in.BytesAfterEndMark();
    }
    SampleCount = UsedCount;
    TrainCount = UsedCount / 2;
    return outcome;
}

}  // namespace

ReadOutcome ReadSampleFile(const std::string& path, const std::function<void()>& opened, ReadObserver* observer,
                           Accept accept)
{
    return observer ? ReadSamples<true>(path, opened, observer, accept)
                    : ReadSamples<false>(path, opened, nullptr, accept);
}

void EmptyStore()
{
    for (SampleRecord& slot : Samples) {
        slot = SampleRecord{};
    }
    SampleCount = TrainCount = UsedCount = 0;
    CurrentSample = 1;
}

void LoadSample(const SampleRecord& sample, Extended* inputs)
{
    // Cells are 0 or 1: their values are copied as plain memory, much cheaper than the
    // x87's 80-bit store.
    static const Extended kCellValues[2] = {0.0L, 1.0L};
    for (int k = 1; k <= CellCount; ++k) {
        std::memcpy(&inputs[k], &kCellValues[sample.Pixels[k] != 0], sizeof(Extended));
    }
}

void LoadCurrentSample() { LoadSample(SampleAt(CurrentSample), network::Inputs); }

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
