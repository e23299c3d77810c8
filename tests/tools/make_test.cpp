// Making databases: what make writes (the shipped file's exact shape, read back by the
// program's reader as made), the choice of samples, and that a failure writes nothing.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "model/samples.h"
#include "tool_files.h"
#include "tools/dcd/check.h"
#include "tools/dcd/commands.h"
#include "tools/dcd/database.h"

namespace {

namespace fs = std::filesystem;
using dcdtool::Sample;
using tooltest::FilesIn;
using tooltest::TempFolder;

struct Result {
    int code;
    std::string out;
    std::string err;
};

Result Make(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int code = dcdtool::RunMake(args, out, err);
    return {code, out.str(), err.str()};
}

// A CSV row of a 4 x 4 picture, light ink on black: the digit's own pattern of cells
// in the middle 2 x 2, so that the pictures of different digits differ.
std::string CsvRow(int digit)
{
    std::string row = std::to_string(digit);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int bit = (y - 1) * 2 + (x - 1);
            const bool inner = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            const bool ink = inner && (bit == 0 || ((digit + 1) >> bit & 1));
            row += ink ? ",255" : ",0";
        }
    }
    return row + "\n";
}

std::string Csv(const std::vector<int>& digits)
{
    std::string text;
    for (int d : digits) {
        text += CsvRow(d);
    }
    return text;
}

// The digits of the database at path, as the program's reader stores them.
std::vector<int> StoredDigits(const std::string& path)
{
    samples::EmptyStore();
    samples::ReadSampleFile(path);
    std::vector<int> digits;
    for (int n = 1; n <= samples::SampleCount; ++n) {
        digits.push_back(samples::Samples[n].Digit % 10);
    }
    return digits;
}

TEST(DatabaseText, WritesTheShippedDatabasesOwnShape)
{
    // The first samples of the shipped database, read by the program and written again.
    samples::ReadSampleFile(SZ_DATA_DIR "/optdigits-7x6.dcd");
    std::vector<Sample> first;
    for (int n = 1; n <= 20; ++n) {
        Sample sample{samples::Samples[n].Digit % 10, {}};
        std::copy(samples::Samples[n].Pixels.begin() + 1, samples::Samples[n].Pixels.end(), sample.Cells.begin());
        first.push_back(sample);
    }
    const std::string text = dcdtool::DatabaseText(first);
    EXPECT_EQ(text, tooltest::ReadAll(SZ_DATA_DIR "/optdigits-7x6.dcd").substr(0, text.size()));
    EXPECT_EQ(text.size(), 20u * (3 + 7 * 8));
}

TEST(Make, RoundTripThroughTheProgramsReader)
{
    const TempFolder folder;
    // Digits painted into a folder per digit, an IDX pair, and CSV rows.
    for (int d = 0; d <= 9; ++d) {
        QImage image(80, 90, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font("DejaVu Sans");
        font.setPixelSize(60 + d);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(10 + d, 70, QString::number(d));
        painter.end();
        fs::create_directories(folder.Path() / "painted" / std::to_string(d));
        ASSERT_TRUE(image.save(QString::fromStdString(folder / ("painted/" + std::to_string(d) + "/a.png"))));
    }
    const std::string csv = folder.Write("rows.csv", Csv({0, 5, 9, 3}));
    std::string pixels;
    for (int i = 0; i < 2; ++i) {
        pixels += std::string(10, '\0') + std::string(4 - i, '\xc0') + std::string(2 + i, '\0') + std::string(20, '\0');
    }
    const std::string images = folder.Write("img-idx3", std::string("\0\0\x08\x03\0\0\0\x02\0\0\0\x06\0\0\0\x06", 16) + pixels);
    const std::string labels = folder.Write("lab-idx1", std::string("\0\0\x08\x01\0\0\0\x02\x04\x00", 10));

    const std::string out = folder / "made.dcd";
    const Result result = Make({out, folder / "painted", images, labels, csv});
    ASSERT_EQ(result.code, 0) << result.err;

    std::vector<Sample> expected = dcdtool::ReadImages(folder / "painted", 0.3).Samples;
    for (const auto& more : {dcdtool::ReadIdx(images, labels, 0.3), dcdtool::ReadCsv(csv, {}, 0.3)}) {
        expected.insert(expected.end(), more.begin(), more.end());
    }
    ASSERT_EQ(expected.size(), 16u);
    samples::EmptyStore();
    samples::ReadSampleFile(out);
    ASSERT_EQ(samples::SampleCount, 16);
    for (int n = 1; n <= 16; ++n) {
        const Sample& e = expected[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(samples::Samples[n].Digit, e.Digit == 0 ? 10 : e.Digit) << "sample " << n;
        EXPECT_TRUE(std::equal(e.Cells.begin(), e.Cells.end(), samples::Samples[n].Pixels.begin() + 1)) << "sample " << n;
    }
    EXPECT_TRUE(dcdtool::CheckFile(out).Findings.empty());
    EXPECT_NE(result.out.find("wrote " + out + ": 16 samples of the 16 read\n"), std::string::npos) << result.out;
}

TEST(Make, AFailingSourceWritesNothing)
{
    const TempFolder folder;
    const std::string good = folder.Write("good.csv", Csv({1, 2, 3}));
    const std::vector<std::pair<std::string, std::string>> failing = {
        {folder.Write("bad.csv", Csv({1, 2}) + "7,0,0\n"), "bad.csv: row 3: 2 grey values do not make a picture square"},
        {folder.Write("pictures/3/broken.png", "no picture"), "broken.png: not a readable image"},
        {folder.Write("lonely-idx1", std::string("\0\0\x08\x01\0\0\0\x01\x01", 9)),
         "lonely-idx1: an IDX label file comes right after its IDX image file"},
        {folder.Write("floats-idx3", std::string("\0\0\x0d\x03\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\0\0\0", 20)),
         "floats-idx3: an IDX file with the magic 00 00 0D 03; make reads IDX image files of bytes (00 00 08 03)"},
        {folder.Write("pictures/3/cut.bmp", "BM" + std::string(60, '\0')), "cut.bmp: not a readable image ("},
        {folder.Write("first.csv", "7.0" + Csv({1}).substr(1)), "first.csv: row 1: label '7.0' is not a digit 0-9"},
        {folder / "good.csv/inside.csv", "good.csv/inside.csv: cannot be read (Not a directory)"},
        {good, "good.csv: given twice as a source (also as " + good + "); its samples would be counted twice"},
    };
    const std::string out = folder / "out.dcd";
    const std::vector<std::string> before = FilesIn(folder.Path());
    for (const auto& [source, says] : failing) {
        SCOPED_TRACE(source);
        const Result result = Make({out, good, source});
        EXPECT_EQ(result.code, 2);
        EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
        EXPECT_EQ(FilesIn(folder.Path()), before);  // neither the database nor a temporary file
    }
}

// The same source for training and testing, under any name: the test would measure
// samples the network trained on.
TEST(Make, TheSameSourceForTrainingAndTestingIsRefused)
{
    const TempFolder folder;
    const std::string csv = folder.Write("digits.csv", Csv({1, 2, 3}));
    fs::create_symlink(csv, folder / "link.csv");
    const Result result = Make({folder / "out.dcd", "--train", csv, "--test", folder / "link.csv"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, folder / "link.csv" + ": given twice, as a training source (" + csv +
                              ") and as a test source; its samples would be counted twice and the test would measure "
                              "samples the network trained on\n");
    EXPECT_FALSE(fs::exists(folder / "out.dcd"));
}

// One picture reached twice through links in the source folders, or a training picture
// linked into the test folder: the same file, counted twice, or tested on after training.
TEST(Make, OnePictureReachedTwiceThroughLinksIsRefused)
{
    const TempFolder folder;
    const std::string picture = folder.Write("train/7/a.png", tooltest::ReadAll(SZ_PICTURES "/7.png"));
    fs::create_symlink(picture, folder / "train/7/b.png");
    Result result = Make({folder / "out.dcd", folder / "train"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, folder / "train/7/b.png" + ": the same file as " + picture +
                              ", read as a source already (a link?); its sample would be counted twice\n");
    fs::remove(folder / "train/7/b.png");
    fs::create_directories(folder / "test/7");
    fs::create_hard_link(picture, folder / "test/7/c.png");
    result = Make({folder / "out.dcd", "--train", folder / "train", "--test", folder / "test"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, folder / "test/7/c.png" + ": the same file as " + picture +
                              ", read as a training source (a link?), now as a test source; the test would measure a "
                              "sample the network trained on\n");
    EXPECT_FALSE(fs::exists(folder / "out.dcd"));
    // A picture given beside its own folder.
    result = Make({folder / "out.dcd", folder / "train", folder / "test/7/c.png"});
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(result.err.find("c.png: the same file as " + picture), std::string::npos) << result.err;
}

// The files a folder's search leaves out are noted on standard error, which standard
// output (the result) can be piped without.
TEST(Make, SkippedFilesAreNotedOnStandardError)
{
    const TempFolder folder;
    folder.Write("train/7/a.png", tooltest::ReadAll(SZ_PICTURES "/7.png"));
    folder.Write("train/notes.txt", "not a picture");
    const Result result = Make({folder / "out.dcd", folder / "train"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "szamjegy-dcd: skipped " + folder / "train/notes.txt" + ": not an image\n");
    EXPECT_EQ(result.out.find("skipped"), std::string::npos) << result.out;
}

TEST(Make, NeverReplacesAFileUnlessForced)
{
    const TempFolder folder;
    const std::string csv = folder.Write("rows.csv", Csv({4, 2}));
    const std::string out = folder.Write("out.dcd", "keep me");
    Result result = Make({out, csv});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, out + ": exists already; give --force to replace it\n");
    EXPECT_EQ(tooltest::ReadAll(out), "keep me");

    // Not even with --force when the file is one of the sources, under any name.
    ASSERT_EQ(::link(out.c_str(), (folder / "alias-idx3").c_str()), 0);
    result = Make({out, "--force", folder / "alias-idx3", csv});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, folder / "alias-idx3" + ": is the database to write (" + out + "); give it another name\n");
    EXPECT_EQ(tooltest::ReadAll(out), "keep me");

    result = Make({out, csv, "--force"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(StoredDigits(out), (std::vector<int>{4, 2}));
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::others_read, fs::perms::others_read);
}

// A signal that ends the program while the database is written takes the temporary
// file with it. A child process writes, and the signal comes while the file is there.
TEST(Make, ASignalWhileWritingLeavesNoTemporaryFile)
{
    const TempFolder folder;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        if (child == 0) {
            dcdtool::OutputFile file(folder / "out.dcd", false);
            file.Write("0\r\n");
            ::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{});
    }
    // An uncommitted file is removed as well; a committed one is all there is.
    {
        dcdtool::OutputFile file(folder / "out.dcd", false);
        file.Write("0\r\n");
        EXPECT_EQ(FilesIn(folder.Path()).size(), 1u);
    }
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{});
    dcdtool::WriteWhole(folder / "out.dcd", "1\r\n", false);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"out.dcd"});
}

// The temporary file's name is short, so any output name that fits the file system
// can be written; a missing or unusable folder is told before any source is read.
TEST(Make, TheOutputsNameAndFolderAreCheckedFirst)
{
    const TempFolder folder;
    const std::string csv = folder.Write("rows.csv", Csv({4, 2}));
    const std::string longest = folder / (std::string(251, 'a') + ".dcd");  // 255 bytes, the most a name has
    const Result written = Make({longest, csv});
    EXPECT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(StoredDigits(longest), (std::vector<int>{4, 2}));

    const std::string bad = folder.Write("bad.csv", "x,0,0,0,255\n");
    const std::string missing = folder / "none/out.dcd";
    Result result = Make({missing, bad});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, missing + ": cannot be written: its folder " + folder / "none" +
                              " cannot be used (No such file or directory)\n");
    result = Make({folder / "rows.csv/out.dcd", bad});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, folder / "rows.csv/out.dcd" + ": cannot be written: its folder " + csv +
                              " cannot be used (Not a directory)\n");
}

TEST(Make, AtMostTenThousandSamplesAndSaysHowManyAreLeftOut)
{
    const TempFolder folder;
    std::vector<int> digits(10003);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        digits[i] = static_cast<int>(i % 10);
    }
    const std::string csv = folder.Write("many.csv", Csv(digits));
    Result result = Make({folder / "all.dcd", csv});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find(": 10000 samples of the 10003 read; 3 left out\n"), std::string::npos) << result.out;
    EXPECT_EQ(StoredDigits(folder / "all.dcd").size(), 10000u);

    result = Make({folder / "five.dcd", csv, "--max", "5"});
    EXPECT_EQ(StoredDigits(folder / "five.dcd"), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Make({folder / "x.dcd", csv, "--max", "10001"}).code, 2);
}

TEST(Make, TrainingThenTestSamplesSplitWhereTheProgramSplits)
{
    const TempFolder folder;
    const std::string train = folder.Write("train.csv", Csv({1, 1, 1, 1, 1, 1}));
    const std::string test = folder.Write("test.csv", Csv({2, 2, 2, 2}));
    const std::string out = folder / "out.dcd";
    Result result = Make({out, "--train", train, "--test", test});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(StoredDigits(out), (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(samples::TrainCount, 4);
    EXPECT_NE(result.out.find("8 samples (4 from the training sources, then 4 from the test sources) of the 10 read; "
                              "2 left out"),
              std::string::npos)
        << result.out;
    // The limit is shared by the halves.
    result = Make({out, "--force", train, "--test", test, "--max", "5"});
    EXPECT_EQ(StoredDigits(out), (std::vector<int>{1, 1, 2, 2}));
}

TEST(Make, ShuffleAndBalance)
{
    const TempFolder folder;
    const std::string csv = folder.Write("rows.csv", Csv({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 1, 2}));
    ASSERT_EQ(Make({folder / "a.dcd", csv, "--shuffle", "7"}).code, 0);
    ASSERT_EQ(Make({folder / "b.dcd", csv, "--shuffle", "7"}).code, 0);
    ASSERT_EQ(Make({folder / "c.dcd", csv, "--shuffle", "8"}).code, 0);
    const std::vector<int> a = StoredDigits(folder / "a.dcd");
    EXPECT_EQ(tooltest::ReadAll(folder / "a.dcd"), tooltest::ReadAll(folder / "b.dcd"));
    EXPECT_NE(a, StoredDigits(folder / "c.dcd"));
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 1, 1, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Sorted by digit, a file trains on some digits and tests on others; make says so.
    const Result sorted1122 = Make({folder / "sorted.dcd", folder.Write("sorted.csv", Csv({1, 1, 2, 2, 3}))});
    EXPECT_NE(sorted1122.out.find("szamjegy-dcd: only the test half holds digit 2, 3; --shuffle SEED mixes the samples\n"),
              std::string::npos)
        << sorted1122.out;
    EXPECT_NE(sorted1122.out.find("szamjegy-dcd: only the training half holds digit 1; "), std::string::npos);

    const Result result = Make({folder / "d.dcd", csv, "--balanced", "2"});
    EXPECT_EQ(StoredDigits(folder / "d.dcd"), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2}));
    EXPECT_NE(result.out.find("digit 0 has fewer than 2 samples\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("digit 1 has fewer"), std::string::npos) << result.out;
}

TEST(Make, WrongCallsAreRefusedBeforeAnythingIsRead)
{
    const TempFolder folder;
    const std::string csv = folder.Write("rows.csv", Csv({1}));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help-me"}, {folder / "out.txt", csv}, {folder / "out.dcd"}, {folder / "out.dcd", csv, "--test"},
             {folder / "out.dcd", csv, "--threshold", "0"}, {folder / "out.dcd", csv, "--shuffle", "x"}}) {
        char* argv[16] = {const_cast<char*>("szamjegy-dcd"), const_cast<char*>("make")};
        for (std::size_t i = 0; i < args.size(); ++i) {
            argv[i + 2] = const_cast<char*>(args[i].c_str());
        }
        std::ostringstream out, err;
        EXPECT_EQ(dcdtool::Run(static_cast<int>(args.size() + 2), argv, out, err), 2) << args[0];
        EXPECT_NE(err.str().find("(szamjegy-dcd --help tells more)"), std::string::npos) << err.str();
    }
    EXPECT_FALSE(fs::exists(folder / "out.dcd"));
}

TEST(Show, GridsWithTheirDigitAndHalf)
{
    const TempFolder folder;
    const std::string path = folder.Write("three.dcd", tooltest::Sample('0', tooltest::kCellsB, "\r\n") +
                                                           tooltest::Sample('x', tooltest::kCellsA, "\n") +
                                                           tooltest::Sample('7', tooltest::kCellsA, "\n"));
    std::ostringstream out, err;
    EXPECT_EQ(dcdtool::RunShow({path, "1", "2-3"}, out, err), 0);
    EXPECT_EQ(out.str(), "sample 1 (training): digit 0\n######\n......\n######\n......\n######\n......\n######\n"
                         "sample 2 (test): no digit\n..##..\n#...#.\n#...#.\n..##..\n..#...\n.#...#\n#####.\n"
                         "sample 3 (test): digit 7\n..##..\n#...#.\n#...#.\n..##..\n..#...\n.#...#\n#####.\n");
    // A wrong number, or a second file (named whole, not cut at its dash), is refused.
    for (const char* wrong : {"4", "other-file.dcd"}) {
        std::ostringstream none, refused;
        char* argv[] = {const_cast<char*>("szamjegy-dcd"), const_cast<char*>("show"), const_cast<char*>(path.c_str()),
                        const_cast<char*>(wrong)};
        EXPECT_EQ(dcdtool::Run(4, argv, none, refused), 2);
        EXPECT_EQ(refused.str(), "szamjegy-dcd: show takes one file, then sample numbers N or ranges FIRST-LAST from "
                                 "1 to 3, not '" + std::string(wrong) + "' (szamjegy-dcd --help tells more)\n");
        EXPECT_EQ(none.str(), "");
    }
}

}  // namespace
