// Checking databases: every departure from the well-formed shape, where the program's
// reader meets it, and what check says and returns.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tool_files.h"
#include "tools/dcd/check.h"
#include "tools/dcd/commands.h"

namespace {

using dcdtool::Departure;
using tooltest::kCellsA;
using tooltest::kCellsB;
using tooltest::Sample;

const char* KindName(Departure kind)
{
    switch (kind) {
    case Departure::LabelNotDigit: return "LabelNotDigit";
    case Departure::NoLabelCode: return "NoLabelCode";
    case Departure::CellNotRecognised: return "CellNotRecognised";
    case Departure::RowLength: return "RowLength";
    case Departure::EarlyEnd: return "EarlyEnd";
    case Departure::CutOff: return "CutOff";
    case Departure::LoneCharacter: return "LoneCharacter";
    case Departure::StoreFull: return "StoreFull";
    case Departure::NoSamples: return "NoSamples";
    }
    return "?";
}

// A finding as the table writes it: kind, line, column and a piece of its message.
std::string Found(Departure kind, int line, int column, const std::string& says)
{
    return std::string(KindName(kind)) + " " + std::to_string(line) + ":" + std::to_string(column) + " " + says;
}

struct CheckCase {
    const char* name;
    std::string bytes;
    int samples;
    std::vector<std::string> findings;  // Found(...) of each, in file order
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Replaced(std::string text, std::size_t at, const std::string& with)
{
    return text.replace(at, 1, with);
}

std::string PrintName(const testing::TestParamInfo<CheckCase>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

class CheckFile : public testing::TestWithParam<CheckCase> {};

const std::string kTwo = Sample('7', kCellsA, "\r\n") + Sample('0', kCellsB, "\r\n");
const std::string kTwoLf = Sample('7', kCellsA, "\n") + Sample('0', kCellsB, "\n");
// Sample 2 begins on line 9; its row r on line 9 + r. In CR LF a line takes 8 bytes.
constexpr std::size_t kSecond = 3 + 7 * 8;

const CheckCase kCases[] = {
    {"well formed in CR LF", kTwo, 2, {}},
    {"well formed in LF", kTwoLf, 2, {}},
    {"well formed without a final line break", kTwo.substr(0, kTwo.size() - 2), 2, {}},
    {"an empty line at the end in LF", kTwoLf + "\n", 2, {}},
    {"Ctrl-Z as the very last byte", kTwo + "\x1a", 2, {}},
    {"label that is no digit", Replaced(kTwo, kSecond, "x"), 2,
     {Found(Departure::LabelNotDigit, 9, 1, "label 'x' of sample 2 is not a digit")}},
    {"cell character outside the forms", Replaced(kTwo, kSecond + 3 + 2 * 8 + 3, "o"), 2,
     {Found(Departure::CellNotRecognised, 12, 4, "'o' is not a cell character")}},
    {"tab in a cell", Replaced(kTwoLf, 2 + 7 * 5 + 5, "\t"), 2,
     {Found(Departure::CellNotRecognised, 7, 6, "a tab is not a cell character")}},
    // The last row has five cells: the data ends where the 42nd cell should be.
    {"row too short at the end", Sample('4', kCellsA, "\n").substr(0, 2 + 6 * 7) + ".....\n", 1,
     {Found(Departure::RowLength, 8, 1, "a row of 5 cells (cells 37 to 41 of sample 1)"),
      Found(Departure::CutOff, 9, 1, "ends inside sample 1 after 41 of its 42 cells")}},
    // Row 1 has seven cells: the rows after it begin one cell late, and the last
    // character becomes the label of a sample that the file then cuts off.
    {"row too long", Replaced(Sample('4', kCellsA, "\n"), 2, ".."), 2,
     {Found(Departure::RowLength, 2, 1, "a row of 7 cells (cells 1 to 7 of sample 1)"),
      Found(Departure::RowLength, 3, 1, "a row that begins at cell 8 of sample 1, not at the start of a row "
                                        "(cells 8 to 13 of sample 1), and the 4 rows after it alike"),
      Found(Departure::RowLength, 8, 1, "the label of sample 2 is not on a line of its own"),
      Found(Departure::LabelNotDigit, 8, 6, "label '.' of sample 2"),
      Found(Departure::CutOff, 9, 1, "ends inside sample 2 after 0 of its 42 cells")}},
    {"label on the line of the first row", "7" + Sample('7', kCellsA, "\n").substr(2), 1,
     {Found(Departure::RowLength, 1, 1, "the label of sample 1 is not on a line of its own")}},
    {"byte 26 before the end", Sample('4', kCellsA, "\r\n") + "\x1a" + Sample('5', kCellsB, "\r\n"), 1,
     {Found(Departure::EarlyEnd, 9, 1, "the 59 bytes after it are not read")}},
    {"last sample cut off", kTwoLf + "9\n#.#", 3,
     {Found(Departure::CutOff, 18, 4, "ends inside sample 3 after 3 of its 42 cells")}},
    {"empty line at the end in CR LF", kTwo + "\r\n", 3,
     {Found(Departure::NoLabelCode, 17, 1, "an empty line at the end of the file begins sample 3, with no digit")}},
    // The empty line's LF is the label of sample 2, whose label '1' becomes its first
    // cell; so the last cell of the file becomes the label of a sample cut off at once.
    {"empty line between samples", Sample('7', kCellsA, "\n") + "\n" + Sample('1', kCellsA, "\n"), 3,
     {Found(Departure::NoLabelCode, 9, 1, "a line break stands where the label of sample 2 belongs"),
      Found(Departure::RowLength, 10, 1, "a row of 1 cell (cell 1 of sample 2)"),
      Found(Departure::RowLength, 11, 1, "a row that begins at cell 2 of sample 2, not at the start of a row "
                                         "(cells 2 to 7 of sample 2), and the 5 rows after it alike"),
      Found(Departure::RowLength, 17, 1, "the label of sample 3 is not on a line of its own"),
      Found(Departure::LabelNotDigit, 17, 6, "label '.' of sample 3"),
      Found(Departure::CutOff, 18, 1, "after 0 of its 42 cells")}},
    {"character after the last sample", kTwoLf + "5", 2,
     {Found(Departure::LoneCharacter, 17, 1, "'5' after the last sample begins no sample")}},
    {"empty file", "", 0, {Found(Departure::NoSamples, 1, 1, "the file holds no sample")}},
};

INSTANTIATE_TEST_SUITE_P(Departures, CheckFile, testing::ValuesIn(kCases), PrintName);

TEST_P(CheckFile, ReportsEveryDeparture)
{
    const tooltest::TempFolder folder;
    const CheckCase& c = GetParam();
    const dcdtool::CheckReport report = dcdtool::CheckFile(folder.Write("case.dcd", c.bytes));
    EXPECT_EQ(report.Samples, c.samples);
    ASSERT_EQ(report.Findings.size(), c.findings.size());
    for (std::size_t i = 0; i < c.findings.size(); ++i) {
        const dcdtool::Finding& f = report.Findings[i];
        const std::string head = Found(f.Kind, static_cast<int>(f.Where.Line), static_cast<int>(f.Where.Column), "");
        const std::string expected = c.findings[i];
        EXPECT_EQ(head, expected.substr(0, head.size())) << f.Message;
        EXPECT_NE(f.Message.find(expected.substr(head.size())), std::string::npos)
            << "message: " << f.Message << "\nexpected to hold: " << expected.substr(head.size());
    }
}

TEST(CheckFile, MoreThanTenThousandSamplesSaysWhatIsNotRead)
{
    const tooltest::TempFolder folder;
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += Sample('4', kCellsA, "\n");
    }
    const std::string extra = Sample('8', kCellsB, "\n") + Sample('9', kCellsB, "\n");
    const dcdtool::CheckReport report = dcdtool::CheckFile(folder.Write("big.dcd", text + extra));
    EXPECT_EQ(report.Samples, 10000);
    ASSERT_EQ(report.Findings.size(), 1u);
    EXPECT_EQ(report.Findings[0].Kind, Departure::StoreFull);
    EXPECT_EQ(report.Findings[0].Where, (samples::TextPosition{80001, 1}));
    const std::string unread = std::to_string(extra.size()) + " bytes)";
    EXPECT_NE(report.Findings[0].Message.find(unread), std::string::npos)
        << report.Findings[0].Message;
}

TEST(CheckFile, SplitAndDigitsOfEachHalfAsTheProgramMakesThem)
{
    const tooltest::TempFolder folder;
    // Five samples: 1 and 2 train, 3 to 5 test; the fourth has no digit.
    const std::string text = Sample('0', kCellsA, "\n") + Sample('3', kCellsA, "\n") + Sample('3', kCellsA, "\n") +
                             Sample('?', kCellsA, "\n") + Sample('9', kCellsA, "\n");
    const dcdtool::CheckReport report = dcdtool::CheckFile(folder.Write("five.dcd", text));
    EXPECT_EQ(report.Samples, 5);
    EXPECT_EQ(report.Training, 2);
    EXPECT_EQ(report.TrainingPerDigit, (std::array<int, 11>{1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(report.TestPerDigit, (std::array<int, 11>{0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1}));
}

TEST(CheckFile, EachFileIsReadAsByAFreshProgram)
{
    const tooltest::TempFolder folder;
    dcdtool::CheckFile(folder.Write("first.dcd", kTwo));
    // A label that is no digit would keep the earlier file's code in a program that
    // had read the first file; the check reads each file on its own.
    const dcdtool::CheckReport report = dcdtool::CheckFile(folder.Write("second.dcd", Replaced(kTwo, 0, "x")));
    EXPECT_EQ(report.TrainingPerDigit[10], 1);
}

int RunCheck(const std::vector<std::string>& files, std::string& out, std::string& err)
{
    std::ostringstream o, e;
    const int code = dcdtool::RunCheck(files, o, e);
    out = o.str();
    err = e.str();
    return code;
}

TEST(CheckCommand, ExitCodesAndLines)
{
    const tooltest::TempFolder folder;
    const std::string clean = folder.Write("clean.dcd", kTwo);
    const std::string slip = folder.Write("slip.dcd", Replaced(kTwo, kSecond, "x"));
    const std::string missing = folder / "missing.dcd";
    std::string out, err;

    EXPECT_EQ(RunCheck({clean}, out, err), 0);
    EXPECT_EQ(out, clean + ": 2 samples: 1 for training (1-1), 1 for testing (2-2)\n" + clean +
                       ": training per digit: 0:0 1:0 2:0 3:0 4:0 5:0 6:0 7:1 8:0 9:0\n" + clean +
                       ": test per digit:     0:1 1:0 2:0 3:0 4:0 5:0 6:0 7:0 8:0 9:0\n" + clean + ": well formed\n");
    EXPECT_EQ(err, "");

    EXPECT_EQ(RunCheck({clean, slip}, out, err), 1);
    EXPECT_NE(out.find(slip + ":9:1: label 'x' of sample 2 is not a digit: the sample gets no digit\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find(slip + ": 1 departure from the well-formed shape\n"), std::string::npos) << out;

    EXPECT_EQ(RunCheck({clean, missing, slip}, out, err), 2);
    EXPECT_EQ(err, missing + ": cannot be read: No such file or directory\n");
    EXPECT_NE(out.find(slip + ": 1 departure"), std::string::npos) << "the files after it are still checked";
}

TEST(CheckCommand, ShowsTwentyDeparturesUnlessAllAreAsked)
{
    const tooltest::TempFolder folder;
    std::string text;
    for (int i = 0; i < 25; ++i) {
        text += Sample('x', kCellsA, "\n");
    }
    const std::string path = folder.Write("labels.dcd", text);
    std::string out, err;
    EXPECT_EQ(RunCheck({path}, out, err), 1);
    EXPECT_NE(out.find(":153:1: label 'x' of sample 20 "), std::string::npos);
    EXPECT_EQ(out.find("sample 21 "), std::string::npos);
    EXPECT_NE(out.find("25 departures from the well-formed shape (the first 20 shown; --all shows every one)"),
              std::string::npos);
    EXPECT_EQ(RunCheck({"--all", path}, out, err), 1);
    EXPECT_NE(out.find(":193:1: label 'x' of sample 25 "), std::string::npos);
}

}  // namespace
