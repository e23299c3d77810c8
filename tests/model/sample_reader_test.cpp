// Reading sample databases: the label and cell tables, line breaks, the end of the
// data, slots that keep their bytes, the store's capacity and unreadable files.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/samples.h"

namespace {

namespace fs = std::filesystem;
using samples::Samples;

const std::string kCellsA = "..##..#...#.#...#...##....#....#...######.";  // 42 cells
const std::string kCellsB = "######......######......######......######";

// One sample: the label, a line break, then seven rows of six cells, each followed
// by the line break.
std::string Sample(char label, const std::string& cells, const std::string& eol)
{
    // The label is one character, so a sample with LF line ends is 2 + 7 * 7 = 51 bytes long, and
    // one without line breaks is 43.
    std::string text(1, label);
    text += eol;
    for (int row = 0; row < 7; ++row) {
        text += cells.substr(row * 6, 6) + eol;
    }
    return text;
}

// Text before a sample (written out, since g++ 12 warns falsely on "..." + string).
std::string Joined(const char* prefix, const std::string& rest)
{
    std::string text(prefix);
    text += rest;
    return text;
}

// Knows '#' alone as a set cell, which is enough for the two patterns; the other characters the
// reader accepts are spelled out in EveryCellCharacterForm.
std::vector<std::uint8_t> CellsOf(const std::string& cells)
{
    std::vector<std::uint8_t> values;
    for (char c : cells) {
        values.push_back(c == '#' ? 1 : 0);
    }
    return values;
}

std::vector<std::uint8_t> StoredCells(int slot)
{
    // Cells are numbered from 1, so element 0 of Pixels is left out and the rest lines up with the
    // 42 values of CellsOf.
    return {Samples[slot].Pixels.begin() + 1, Samples[slot].Pixels.end()};
}

class SampleReader : public testing::Test {
protected:
    // The store is global and a read leaves alone what the file does not set, so each test has to
    // start from an emptied one. Two tests also call this between the files they loop over.
    void SetUp() override { samples::EmptyStore(); }

    // Removing a path that does not exist is no error, so a test that wrote no file passes through
    // here too.
    void TearDown() override { fs::remove(path_); }

    samples::ReadOutcome Read(const std::string& bytes)
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the reader opens it. Binary mode keeps CR and LF as given, and opening
        // replaces what an earlier call wrote.
        std::ofstream(path_, std::ios::binary) << bytes;
        return samples::ReadSampleFile(path_.string());
    }

    // The process id keeps test processes that run at the same time from writing each other's
    // file.
    fs::path path_ = fs::temp_directory_path() /
                     ("sample_reader_" + std::to_string(::getpid()) + ".dcd");
};

struct ReaderCase {
    const char* name;
    std::string bytes;
    int count;
    std::vector<int> digits;  // Digit of slots 1..count
};

// A label '7' gives code 7 and '0' gives 10, while an expected 0 is what the emptied slot still
// holds because its label was no digit.
TEST_F(SampleReader, CountsAndDigitCodes)
{
    const std::string crlf = Sample('7', kCellsA, "\r\n") + Sample('0', kCellsB, "\r\n");
    const std::vector<ReaderCase> cases = {
        {"CR LF lines", crlf, 2, {7, 10}},
        {"LF lines", Sample('7', kCellsA, "\n") + Sample('0', kCellsB, "\n"), 2, {7, 10}},
        {"CR lines", Sample('7', kCellsA, "\r") + Sample('0', kCellsB, "\r"), 2, {7, 10}},
        {"no line breaks", Sample('7', kCellsA, "") + Sample('0', kCellsB, ""), 2, {7, 10}},
        {"no final line break", crlf.substr(0, crlf.size() - 2), 2, {7, 10}},
        // The second CR begins a sample of its own, with no code and no cells.
        {"empty last line in CR LF", crlf + "\r\n", 3, {7, 10, 0}},
        // Nothing follows the second LF, so no sample begins.
        {"empty last line in LF", Sample('1', kCellsA, "\n") + "\n", 1, {1}},
        // The LF is the first label; the 42nd cell character then becomes a label.
        {"leading line break", Joined("\n", Sample('3', kCellsA, "\n")), 2, {0, 0}},
        {"Ctrl-Z ends the data", Sample('4', kCellsA, "\r\n") + "\x1a" + Sample('5', kCellsB, "\r\n"), 1, {4}},
        {"label that is no digit", Sample('x', kCellsA, "\n"), 1, {0}},
        {"sample cut off", Sample('2', kCellsA, "\n") + "9\n#.#", 2, {2, 9}},
        {"empty file", "", 0, {}},
        {"one character", "5", 0, {}},
        {"label and one more character", "5\n", 1, {5}},
        {"five samples", Sample('1', kCellsA, "\n") + Sample('2', kCellsA, "\n") + Sample('3', kCellsA, "\n") +
                             Sample('8', kCellsA, "\n") + Sample('9', kCellsA, "\n"),
         5, {1, 2, 3, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh store, a label that is no digit would show the code of the previous case
        // instead of 0.
        SetUp();
        const auto outcome = Read(c.bytes);
        EXPECT_FALSE(outcome.Truncated);
        EXPECT_EQ(samples::SampleCount, c.count);
        EXPECT_EQ(samples::UsedCount, c.count);
        // Half the samples, rounded down, go to training: five samples give 2, one gives 0.
        EXPECT_EQ(samples::TrainCount, c.count / 2);
        // A read leaves the last sample current; after an empty file that is 0.
        EXPECT_EQ(samples::CurrentSample, c.count);
        for (int slot = 1; slot <= c.count; ++slot) {
            EXPECT_EQ(Samples[slot].Digit, c.digits[slot - 1]) << "slot " << slot;
        }
    }
}

TEST_F(SampleReader, LineEndsReadTheSameCells)
{
    for (const char* eol : {"\r\n", "\n", "\r", ""}) {
        SCOPED_TRACE(testing::Message() << "line end of " << std::string(eol).size() << " bytes");
        SetUp();
        // The second sample matters here: its cells come out right only if the line ends inside
        // and after the first one were passed over exactly.
        Read(Sample('7', kCellsA, eol) + Sample('0', kCellsB, eol));
        EXPECT_EQ(StoredCells(1), CellsOf(kCellsA));
        EXPECT_EQ(StoredCells(2), CellsOf(kCellsB));
    }
}

TEST_F(SampleReader, EveryCellCharacterForm)
{
    // Clear: '.', ' ', '0'. Set: '#', '*', '1'. Anything else leaves the cell alone.
    const std::string row1 = ".##.#*";
    const std::string row2 = " 01 10";
    const std::string row3 = "x#?.%1";
    // The 18 characters under test and 24 fillers make the 42 cells of one sample, with no breaks
    // between the rows.
    std::string cells = row1 + row2 + row3 + std::string(24, '#');
    // The index is (3 - 1) * 6 + 1 = 13. It is set beforehand because a 0 from the emptied store
    // could not tell a cell left alone from a cleared one.
    Samples[1].Pixels[13] = 1;  // row 3, column 1 keeps its 1 under 'x'
    Read(Joined("6\n", cells));
    // The zeros under '?' and '%' in row 3 come from the emptied store, not from the file.
    const std::vector<std::uint8_t> expected = {0, 1, 1, 0, 1, 1,  // row 1
                                                0, 0, 1, 0, 1, 0,  // row 2
                                                1, 1, 0, 0, 0, 1}; // row 3
    for (int k = 1; k <= 18; ++k) {
        EXPECT_EQ(Samples[1].Pixels[k], expected[k - 1]) << "cell " << k;
    }
}

TEST_F(SampleReader, LeadingLineBreakShiftsEveryCharacterByOne)
{
    Read(Joined("\n", Sample('3', kCellsA, "\n")));
    EXPECT_EQ(Samples[1].Pixels[1], 0);  // the '3' is no cell character: cell 1 stays
    for (int k = 2; k <= 42; ++k) {
        // Cell 2 takes kCellsA[0] and cell 42 takes kCellsA[40]; kCellsA[41] is left over and
        // becomes the next label.
        EXPECT_EQ(Samples[1].Pixels[k], kCellsA[k - 2] == '#' ? 1 : 0) << "cell " << k;
    }
}

TEST_F(SampleReader, SlotsKeepTheirBytesWhereTheFileSaysNothing)
{
    std::string eight;
    for (char label : std::string("12345678")) {
        eight += Sample(label, kCellsB, "\r\n");
    }
    Read(eight);
    // The checks below need eight filled slots, so the test stops here if they are missing.
    ASSERT_EQ(samples::SampleCount, 8);

    // A shorter file, whose second label is no digit and whose third sample is cut
    // off after ten cells.
    Read(Sample('9', kCellsA, "\r\n") + Sample('?', kCellsA, "\r\n") + "0\r\n" + kCellsA.substr(0, 10));
    EXPECT_EQ(samples::SampleCount, 3);
    EXPECT_EQ(samples::UsedCount, 3);
    EXPECT_EQ(samples::TrainCount, 1);
    EXPECT_EQ(Samples[1].Digit, 9);
    EXPECT_EQ(Samples[2].Digit, 2);  // '?' keeps the earlier file's code
    EXPECT_EQ(Samples[3].Digit, 10);
    EXPECT_EQ(StoredCells(2), CellsOf(kCellsA));
    // Row 1 and four cells of row 2 come from the new file; the other 32 cells are still those of
    // the first read.
    auto cut = CellsOf(kCellsA.substr(0, 10) + kCellsB.substr(10));
    EXPECT_EQ(StoredCells(3), cut);
    // These slots lie beyond the new SampleCount, yet the shorter read clears neither their codes
    // nor their cells.
    for (int slot = 4; slot <= 8; ++slot) {
        EXPECT_EQ(Samples[slot].Digit, slot) << "slot " << slot;
        EXPECT_EQ(StoredCells(slot), CellsOf(kCellsB)) << "slot " << slot;
    }
}

TEST_F(SampleReader, MoreThanTenThousandSamplesFillTheStoreAndSaySo)
{
    const std::string one = Sample('4', kCellsA, "\n");
    std::string full;
    for (int i = 0; i < samples::MaxSamples; ++i) {
        full += one;
    }
    // A file that fills the store exactly is not truncated; it takes one more sample to set the
    // flag.
    EXPECT_FALSE(Read(full).Truncated);
    EXPECT_EQ(samples::SampleCount, samples::MaxSamples);

    const auto outcome = Read(full + Sample('8', kCellsB, "\n"));
    EXPECT_TRUE(outcome.Truncated);
    EXPECT_EQ(samples::SampleCount, samples::MaxSamples);
    EXPECT_EQ(samples::UsedCount, samples::MaxSamples);
    EXPECT_EQ(samples::TrainCount, 5000);
    EXPECT_EQ(samples::CurrentSample, samples::MaxSamples);
    // The extra sample has label '8', so a 4 here shows that it did not overwrite the last slot.
    EXPECT_EQ(Samples[samples::MaxSamples].Digit, 4);
}

TEST_F(SampleReader, UnreadablePathChangesNothing)
{
    Read(Sample('7', kCellsA, "\n") + Sample('1', kCellsA, "\n") + Sample('2', kCellsA, "\n"));
    // A successful read would leave 3 here, so the 2 shows whether a failed one touched it.
    samples::CurrentSample = 2;
    const auto before = Samples[1];

    const std::string missing = (fs::temp_directory_path() / "no-such-dir" / "x.dcd").string();
    // A folder exists but cannot be read as a file, so it has to fail with an error of its own,
    // and still before the callback runs.
    const std::string folder = fs::temp_directory_path().string();
    for (const auto& [path, error] : {std::pair{missing, ENOENT}, std::pair{folder, EISDIR}}) {
        SCOPED_TRACE(path);
        bool opened = false;
        try {
            samples::ReadSampleFile(path, [&] { opened = true; });
            // Reached only when the call returns normally, which would otherwise let the test pass
            // without checking the error.
            ADD_FAILURE() << "no error raised";
        } catch (const samples::FileError& e) {
            EXPECT_EQ(e.Path(), path);
            EXPECT_EQ(e.code().value(), error);
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(samples::SampleCount, 3);
        EXPECT_EQ(samples::UsedCount, 3);
        EXPECT_EQ(samples::TrainCount, 1);
        EXPECT_EQ(samples::CurrentSample, 2);
        EXPECT_EQ(Samples[1].Digit, before.Digit);
        EXPECT_EQ(Samples[1].Pixels, before.Pixels);
    }
}

TEST_F(SampleReader, TellsWhenTheFileIsOpenBeforeReadingIt)
{
    std::ofstream(path_, std::ios::binary) << Sample('7', kCellsA, "\n");
    // Stays at -1 if the callback is not run at all.
    int countWhenOpened = -1;
    // A made-up count that the one-sample file cannot produce: seeing it in the callback proves
    // that the counters are still untouched at that moment.
    samples::SampleCount = 42;
    samples::ReadSampleFile(path_.string(), [&] { countWhenOpened = samples::SampleCount; });
    EXPECT_EQ(countWhenOpened, 42);
    EXPECT_EQ(samples::SampleCount, 1);
}

TEST_F(SampleReader, ShippedDatabase)
{
    samples::ReadSampleFile(SZ_DATA_DIR "/optdigits-7x6.dcd");
    EXPECT_EQ(samples::SampleCount, 1797);
    EXPECT_EQ(samples::UsedCount, 1797);
    EXPECT_EQ(samples::TrainCount, 898);
    // Every digit, in both halves.
    int training[11] = {};
    // Indexed directly by digit code 1 to 10, so element 0 stays unused.
    int test[11] = {};
    for (int slot = 1; slot <= 1797; ++slot) {
        const int d = Samples[slot].Digit;
        // These must be ASSERTs: a code outside 1 to 10 has to end the test before it is used as
        // an index below.
        ASSERT_GE(d, 1);
        ASSERT_LE(d, 10);
        // 1797 / 2 gives 898 training samples, so slots 1 to 898 count as training and 899 to 1797
        // as test.
        ++(slot <= 898 ? training : test)[d];
    }
    for (int d = 1; d <= 10; ++d) {
        EXPECT_GT(training[d], 50) << "digit code " << d;
        EXPECT_GT(test[d], 50) << "digit code " << d;
    }
}

}  // namespace
