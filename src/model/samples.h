// The sample store: up to 10000 digit samples read from a sample database (.dcd),
// split into training samples 1..TrainCount and test samples TrainCount+1..UsedCount.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

#include "model/grid.h"
#include "model/types.h"

namespace samples {

inline constexpr int MaxSamples = 10000;
inline constexpr int CellCount = grid::CellCount;

struct SampleRecord {
    // 1..9 for the digits 1..9, 10 for the digit 0, 0 while the slot never got a code.
    std::uint8_t Digit = 0;
    // Cells 1..42, row by row from the top, 0 clear and 1 set; slot 0 is unused.
    std::array<std::uint8_t, CellCount + 1> Pixels{};
};

extern SampleRecord Samples[MaxSamples + 1];  // slots 1..10000
extern Word SampleCount;    // samples read from the last file
extern Word TrainCount;     // samples 1..TrainCount train
extern Word UsedCount;      // samples TrainCount+1..UsedCount test
extern Word CurrentSample;  // the sample shown and fed to the network

// The slot of sample n, or an all-zero record when n lies outside 1..10000.
const SampleRecord& SampleAt(Word n);

// The file could not be opened or read. Carries the path and the system's error.
class FileError : public std::system_error {
public:
    FileError(std::string path, int error);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// ReadSampleFile was told to read only a regular file, and the path names something
// else: a pipe, a device or a socket, which could keep a reader waiting for ever.
class NotRegularFile : public FileError {
public:
    enum class Kind { Fifo, CharacterDevice, BlockDevice, Socket, Other };
    NotRegularFile(std::string path, Kind kind);
    Kind FileKind() const { return kind_; }

private:
    Kind kind_;
};

// Which files ReadSampleFile reads: any that can be opened (a pipe is read until its
// writer closes it), or only a regular file.
enum class Accept { AnyFile, RegularFileOnly };

// A place in a file: 1-based line and column, the column counting bytes. CR LF, a lone
// LF and a lone CR each end a line, whether the reader skips them or reads them as a
// character; the LF of a CR LF sits one column after its CR.
struct TextPosition {
    std::uint32_t Line = 1;
    std::uint32_t Column = 1;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// Told by ReadSampleFile what it makes of each byte, for a caller that wants to say
// where a file departs from the well-formed shape. The calls come in file order.
class ReadObserver {
public:
    virtual ~ReadObserver() = default;
    // Sample n begins with the label candidate byte at where; recognised when the byte
    // is a digit and so gave the slot its code.
    virtual void Label(int sample, int byte, TextPosition where, bool recognised) = 0;
    // Cell k (1..42) of sample n got the character byte at where, or, when cutOff, the
    // data had already ended there and the cell keeps its earlier value. recognised
    // when byte is one of the cell characters.
    virtual void Cell(int sample, int k, int byte, TextPosition where, bool recognised, bool cutOff) = 0;
    // The data ended at where: the physical end of the file, or a byte 26 with
    // bytesAfter more bytes behind it that are not read.
    virtual void End(TextPosition where, std::uint64_t bytesAfter) = 0;
    // A label candidate was read, but nothing follows it, so it began no sample.
    virtual void LoneLabel(int byte, TextPosition where) = 0;
    // The store was full when a 10001st sample began at where; the unread bytes from
    // there to the physical end of the file.
    virtual void StoreFull(TextPosition where, std::uint64_t unreadBytes) = 0;
};

struct ReadOutcome {
    // The file holds more samples than the store: only the first 10000 were read.
    bool Truncated = false;
    // The data ended at a byte 26 (Ctrl-Z) with bytes after it, which are not read.
    bool UnreadAfterEndMark = false;
    // The label and cell characters read (cells cut off by the end of the data not
    // counted), those of them that no sample database holds (neither a label's digit
    // nor a cell character), and the NUL bytes among them.
    std::uint32_t Characters = 0;
    std::uint32_t Unrecognised = 0;
    std::uint32_t NulBytes = 0;
    // The file is no sample database but read as one, a binary file most likely: it
    // holds NUL bytes, or most of its characters were not recognised.
    bool LooksBinary() const { return NulBytes > 0 || 2 * std::uint64_t{Unrecognised} > Characters; }
};

// Reads the sample database at path into slots 1.. and sets SampleCount, UsedCount
// and TrainCount (half of the samples, rounded down); CurrentSample is left at the
// last slot filled, or 0. Calls opened, when given, once the file is open and before
// its first byte is read. Throws FileError: when the file cannot be opened nothing
// has changed; when a read fails the slots read so far keep their new bytes,
// CurrentSample and UsedCount count the samples begun, and SampleCount and
// TrainCount keep their old values. An observer, when given, is told what the reader
// makes of every byte; it changes nothing that is stored. With RegularFileOnly, a path
// that names no regular file throws NotRegularFile at once, without waiting on it and
// with nothing changed.
ReadOutcome ReadSampleFile(const std::string& path, const std::function<void()>& opened = {},
                           ReadObserver* observer = nullptr, Accept accept = Accept::AnyFile);

// The store as at start-up: every slot all zero, the counts 0, CurrentSample 1. For a
// fresh start outside the window (the tools, the tests); the window never calls it, as
// its store keeps a slot's bytes until a later file writes over them.
void EmptyStore();

// Copies the cells of sample into inputs[1..CellCount] as 0.0 or 1.0.
void LoadSample(const SampleRecord& sample, Extended* inputs);
// Loads sample CurrentSample into the network's inputs.
void LoadCurrentSample();

// Writes the numbers of the set cells of `sample` into cells (room for CellCount), in
// ascending order, and returns how many there are: the inputs that LoadCurrentSample
// sets to 1 for it, all others being 0.
int SetCells(const SampleRecord& sample, int* cells);

}  // namespace samples
