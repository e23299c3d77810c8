/*
 * Runs the tool's three commands. Run takes the command word from the arguments and passes the
 * rest to RunCheck, RunShow or RunMake, which call their worker through Guarded, so that a wrong
 * call ends as a message and exit code 2. Check and Show read a file into the global sample store,
 * which is emptied before each read, and print from the report or from the store. Make parses its
 * arguments, refuses bad combinations of files, reads the sources, chooses samples, writes the
 * database and at last reads it back through CheckFile to report the split.
 */
#include "tools/dcd/commands.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <sys/stat.h>

#include "model/grid.h"
#include "model/samples.h"
#include "tools/dcd/check.h"
#include "tools/dcd/database.h"
#include "tools/dcd/sources.h"

namespace dcdtool {

// Printed as it stands, so its numbers are typed by hand: the 20 departures shown are
// kShownFindings, and the limits of the options are those ParseMake passes to Number. A change
// there needs the same change here.
const char* const kUsage = R"(szamjegy-dcd: checks, shows and makes sample databases (.dcd) for Szamjegy.

  szamjegy-dcd check [--all] FILE...
      Reads each FILE exactly as the program does and tells how many samples it
      holds, where the program splits them into training and test samples, how many
      of each digit each half has, and every place where the file departs from the
      well-formed shape (a label line, then 7 rows of 6 cells, each on its own line),
      as FILE:LINE:COLUMN. Lines end at CR LF, LF or CR; columns count bytes.
      The first 20 departures of a file are shown; --all shows every one.
      Exit code 0: well formed; 1: departures only (the program reads the file, but
      maybe not as meant); 2: a file cannot be read (a pipe or a device is refused),
      or the call is wrong.

  szamjegy-dcd show FILE [N | FIRST-LAST]...
      Prints the given samples (all when none is given) as 7 x 6 grids, '#' set and
      '.' clear, with their digit and whether they train or test.

  szamjegy-dcd make OUT.dcd [options] SOURCE...
  szamjegy-dcd make OUT.dcd [options] --train SOURCE... --test SOURCE...
      Makes a database from pictures of digits. A SOURCE is
        - a folder of images (PNG, JPEG, GIF, BMP, PBM, PGM, PPM, XBM, XPM), searched
          through its sub-folders; an image's digit is its folder's name when that is a
          single digit (7/scan1.png), otherwise the first character of its own name
          (7_scan1.png); other files, links that lead nowhere or in a circle and
          links to folders are skipped and named; hidden files are left out;
        - an image file, its digit told the same way;
        - an IDX image file followed by its IDX label file (the format of the
          classic 28 x 28 handwritten-digit collections), unpacked: run
          gunzip -k on the .gz files first;
        - a .csv file of rows "label,grey,grey,...", grey 0 (black) to 255, row by
          row; a byte-order mark is skipped, and a first row with no number in it
          is a header. Without a comma in the first row, semicolons or tabs
          separate the fields.
      Each source is read once and must be a regular file or a folder: pipes and
      devices are refused, as is a source given twice. A picture must prove itself
      whole by its format's structure (PNG's IEND chunk, JPEG's end-of-image
      marker, GIF's trailer, every row or RLE pixel of a bitmap, every value of
      PBM/PGM/PPM, XBM and XPM) and decode cleanly; other formats are refused.
      An IDX or CSV picture of more than 2^24 pixels is an error, as is one whose
      strokes are too thin to set any cell.
      Each picture is reduced to 7 x 6 cells: the ink is told from the background
      (dark on light or light on dark), cropped to its box with its aspect kept and
      centred, averaged over each cell's area and thresholded.
      The program trains on the first half of a file and tests on the second. With
      --train and --test, the training sources fill the first half and the test
      sources the second, the same number from each, so the program's split falls
      exactly between them. Without them all sources are pooled in the order given.
      Options:
        --max N           at most N samples in all (default and most: 10000)
        --shuffle SEED    shuffle the samples (of each half) first, repeatably
        --balanced N      at most N samples of each digit (in each half)
        --threshold P     a cell is set when P percent of its area is ink (default 30)
        --width W         the picture width of CSV rows (default: square pictures)
        --force           replace OUT.dcd when it exists
      The file is written with CR LF line ends, whole or not at all: through a
      temporary file in the same folder, removed when a signal ends make. On any
      error (unreadable image, label outside 0-9, IDX counts that differ, a bad CSV
      row, a missing or unwritable folder, told before any source is read) nothing
      is written. Exit code 0: written; 2: not written.

  Every command exits with 2 when its standard output cannot be written (make may
  have written the database by then).

  szamjegy-dcd --help
)";

namespace {

constexpr const char* kName = "szamjegy-dcd: ";
// Limits only what Check prints without --all; the total and the exit code still count every
// finding.
constexpr int kShownFindings = 20;

// A wrong call, as opposed to a SourceError about a file's content: Guarded catches this type
// alone and adds the pointer to the help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads text as a whole number of type T from low to high, both included, or throws a UsageError
// that names the option and the range. T follows from the bounds unless the caller gives it.
template <typename T>
T Number(std::string_view option, std::string_view text, T low, T high)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: '12x' gives 12 with end at the x, so
    // end must be the end of the text. It takes no leading blank or plus sign, and a number too
    // large for T comes back as an error, not as a wrapped value.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        throw UsageError(std::string(option) + " wants a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + std::string(text) + "'");
    }
    return value;
}

// "0:12 1:9 ... 9:11", and the samples with no digit when there are any.
std::string PerDigit(const DigitTally& counts)
{
    std::string text;
    for (int digit = 0; digit <= 9; ++digit) {
        text.append(digit ? " " : "").append(std::to_string(digit)).append(":").append(std::to_string(counts[digit]));
    }
    if (counts[digitcode::NoDigitIndex] > 0) {
        text += " no digit:" + std::to_string(counts[digitcode::NoDigitIndex]);
    }
    return text;
}

// Samples are numbered from 1 with the training ones first, so the two ranges follow from two
// counts: 10 samples with 5 for training print as 1-5 and 6-10.
void PrintSplit(const std::string& path, const CheckReport& report, std::ostream& out)
{
    const int test = report.Samples - report.Training;
    out << path << ": " << report.Samples << (report.Samples == 1 ? " sample: " : " samples: ") << report.Training
        << " for training";
    // An empty half gets no range, which would read 1-0. The same holds for the test half below.
    if (report.Training > 0) {
        out << " (1-" << report.Training << ")";
    }
    out << ", " << test << " for testing";
    if (test > 0) {
        out << " (" << report.Training + 1 << "-" << report.Samples << ")";
    }
    out << "\n";
    if (report.Samples > 0) {
        out << path << ": training per digit: " << PerDigit(report.TrainingPerDigit) << "\n";
        out << path << ": test per digit:     " << PerDigit(report.TestPerDigit) << "\n";
    }
}

// Begins with its own colon, so that it can be put straight after the path or, for a finding
// without a place, be left out whole.
std::string Position(const Finding& finding)
{
    return std::string(":").append(std::to_string(finding.Where.Line)).append(":").append(
        std::to_string(finding.Where.Column));
}

// Parts the arguments of check into file names and --all, which may stand anywhere among them. all
// is set but never cleared, so the caller must start it at false. A name with a single dash counts
// as a file.
std::vector<std::string> Files(const std::vector<std::string>& args, bool& all)
{
    std::vector<std::string> files;
    for (const std::string& arg : args) {
        if (arg == "--all") {
            all = true;
        } else if (arg.starts_with("--")) {
            throw UsageError("check does not know " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        throw UsageError("check wants at least one file");
    }
    return files;
}

// The reader reads a file to its physical end (to count what lies past the data), so
// a pipe or a device such as /dev/zero would be read for ever: only a regular file
// (or a folder, which the reader refuses itself) is read.
void RefuseEndless(const std::string& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a pipe is refused like the pipe. When stat fails
    // nothing is said here: the reader that comes next meets the same name and reports it.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        throw SourceError(Visible(path) + ": cannot be read: not a regular file (a pipe or a device may never end)");
    }
}

// The samples of the file just read, as the store holds them, as grids.
void ShowSample(int n, std::ostream& out)
{
    // n counts from 1 and is not checked here: Show keeps it between 1 and SampleCount. The store
    // must still hold the file being shown.
    const samples::SampleRecord& sample = samples::Samples[n];
    out << "sample " << n << " (" << (n <= samples::TrainCount ? "training" : "test") << "): ";
    if (!digitcode::IsDigit(sample.Digit)) {
        out << "no digit\n";
    } else {
        out << "digit " << digitcode::DigitOf(sample.Digit) << "\n";
    }
    for (int row = 1; row <= grid::Rows; ++row) {
        for (int column = 1; column <= grid::Columns; ++column) {
            out << (sample.Pixels[static_cast<std::size_t>(grid::CellIndex(row, column))] ? '#' : '.');
        }
        out << "\n";
    }
}

// What an IDX file with another magic holds, for the message that refuses it.
std::string IdxMagicText(std::uint32_t magic)
{
    // Four pairs of hex digits, three blanks and the closing null take exactly 12 characters. A
    // magic of 0x00000D03 gives 00 00 0D 03, highest byte first.
    char text[12];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", magic >> 24, magic >> 16 & 0xff, magic >> 8 & 0xff,
                  magic & 0xff);
    return text;
}

// The samples of a list of sources, each file read once, IDX image files paired with
// the label file after them; skipped files are added to skipped.
std::vector<Sample> ReadSources(const std::vector<std::string>& sources, std::optional<int> width, double threshold,
                                std::vector<SkippedFile>& skipped, FilesRead& read, const char* half)
{
    // Samples keep the order of the sources, which matters when they are not shuffled. skipped and
    // read belong to the caller, who passes the same ones for the training and the test sources,
    // so they gather the files of both.
    std::vector<Sample> samples;
    auto add = [&](std::vector<Sample> more) {
        samples.insert(samples.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string& source = sources[i];
        struct stat info {};
        // A folder is told by stat and handled whole by ReadImages. A name that stat cannot reach
        // falls through to ReadSourceFile, as a plain file does.
        if (::stat(source.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            ImageFolderResult images = ReadImages(source, threshold, &read, half);
            add(std::move(images.Samples));
            skipped.insert(skipped.end(), images.Skipped.begin(), images.Skipped.end());
            continue;
        }
        const SourceFile file = ReadSourceFile(source);
        read.Add(file, half);
        const std::optional<std::uint32_t> magic = IdxMagic(file);
        RefuseGzip(file);
        // The content decides before the name does: a file with an IDX magic is taken as IDX even
        // if it is called .csv. Only then do the extensions count.
        if (magic == kIdxImages) {
            if (i + 1 == sources.size()) {
                throw SourceError(source + ": an IDX image file wants its IDX label file right after it");
            }
            // Moving i on takes the label file out of the loop, so it is not met again as a source
            // of its own. With images, labels and a .csv given, i goes from 0 to 1 here and the
            // loop goes on at 2.
            const SourceFile labels = ReadSourceFile(sources[++i]);
            read.Add(labels, half);
            if (IdxMagic(labels) != kIdxLabels) {
                throw SourceError(source + ": an IDX image file wants its IDX label file right after it, not " +
                                  labels.Path);
            }
            add(ReadIdx(file, labels, threshold));
        } else if (magic == kIdxLabels) {
            // A label file in its right place was already taken with its image file above, so one
            // that the loop itself reaches has no image file before it.
            throw SourceError(source + ": an IDX label file comes right after its IDX image file");
        } else if (source.size() > 4 && source.ends_with(".csv")) {
            add(ReadCsv(file, width, threshold));
        } else if (!HasImageExtension(source) && LooksLikeIdx(file)) {
            // Reached for an IDX file of a kind that make does not read. Reading *magic needs a
            // magic to be there, so LooksLikeIdx may hold only for files in which IdxMagic finds
            // one. A file with an image extension goes on to ReadImage instead.
            throw SourceError(source + ": an IDX file with the magic " + IdxMagicText(*magic) +
                              "; make reads IDX image files of bytes (00 00 08 03) and their label files "
                              "(00 00 08 01)");
        } else {
            // What is left is tried as a single picture, also when its name has no image
            // extension.
            samples.push_back(ReadImage(file, threshold));
        }
    }
    return samples;
}

// What the arguments of make ask for. Max stays empty when it is not given, since its default is
// shared out differently with and without test sources. For the same reason the parser leaves
// Rules.Limit alone, and Make sets it.
struct MakeArgs {
    std::string Out;
    std::vector<std::string> Train;  // every source when there is no test source
    std::vector<std::string> Test;
    std::optional<int> Max;
    Choice Rules;
    double Threshold = kDefaultThreshold;
    std::optional<int> Width;
    bool Force = false;
};

// Goes through the arguments once. The first bare name is the database, wherever it stands; later
// ones go to the list that sources points at, which --train and --test switch. So out.dcd a --test
// b c gives Train a and Test b, c: names before any switch count as training sources.
MakeArgs ParseMake(const std::vector<std::string>& args)
{
    MakeArgs make;
    std::vector<std::string>* sources = &make.Train;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i past the value, so that the loop does not take it for a file name. The value is
        // taken as it is, even with leading dashes, and Number then refuses it. arg is a reference
        // bound before the step, so messages still name the option.
        auto value = [&]() -> std::string_view {
            if (i + 1 == args.size()) {
                throw UsageError(arg + " wants a value after it");
            }
            return args[++i];
        };
        if (arg == "--max") {
            make.Max = Number(arg, value(), 1, samples::MaxSamples);
        } else if (arg == "--shuffle") {
            // The type is given here because 0 and UINT64_MAX have different types, from which T
            // could not be deduced.
            make.Rules.ShuffleSeed = Number<std::uint64_t>(arg, value(), 0, UINT64_MAX);
        } else if (arg == "--balanced") {
            make.Rules.PerDigit = Number(arg, value(), 1, samples::MaxSamples);
        } else if (arg == "--threshold") {
            // A whole percentage becomes a share of the cell's area: 30 gives 0.3. A fraction such
            // as 2.5 is refused by Number.
            make.Threshold = Number(arg, value(), 1, 100) / 100.0;
        } else if (arg == "--width") {
            make.Width = Number(arg, value(), 1, 1 << 20);
        } else if (arg == "--force") {
            make.Force = true;
        } else if (arg == "--train") {
            sources = &make.Train;
        } else if (arg == "--test") {
            sources = &make.Test;
        } else if (arg.starts_with("--")) {
            throw UsageError("make does not know " + arg);
        } else if (make.Out.empty()) {
            make.Out = arg;
        } else {
            sources->push_back(arg);
        }
    }
    // Test sources alone are not enough: out.dcd --test b leaves Train empty and is refused here.
    if (make.Out.empty() || make.Train.empty()) {
        throw UsageError("make wants the database to write and at least one source: make OUT.dcd SOURCE...");
    }
    // --test only switches the list and leaves no other trace, so the arguments are searched for
    // it. Without this check, a --test with nothing after it would look like no --test at all, and
    // Make would pool the training sources.
    if (std::find(args.begin(), args.end(), "--test") != args.end() && make.Test.empty()) {
        throw UsageError("--test wants at least one source after it");
    }
    // The name must end in .dcd, so that a source named first by mistake is never overwritten.
    if (!make.Out.ends_with(".dcd")) {
        throw UsageError("the first name after make is the database to write, ending in .dcd: " + make.Out);
    }
    return make;
}

// A source named twice (under any name) would give its samples twice; as a training
// and a test source, the test would measure samples the network trained on.
void RefuseRepeatedSources(const MakeArgs& make)
{
    // A file is known by its device and inode, so a/x and a/../a/x, a symbolic link or a hard link
    // count as the same source. Only the sources named in the call are compared here, not the
    // files inside a folder.
    struct Seen {
        std::string Name;
        const char* Half;
        dev_t Device;
        ino_t Inode;
    };
    std::vector<Seen> seen;
    // Without test sources the half is called just a, so that the message reads "given twice as a
    // source"; the second pair then has an empty list and adds nothing.
    for (const auto& [sources, half] : {std::pair{&make.Train, make.Test.empty() ? "a" : "a training"},
                                       std::pair{&make.Test, "a test"}}) {
        for (const std::string& source : *sources) {
            struct stat info {};
            if (::stat(source.c_str(), &info) != 0) {
                continue;  // told when it is read
            }
            for (const Seen& earlier : seen) {
                if (earlier.Device == info.st_dev && earlier.Inode == info.st_ino) {
                    // Compares the words, not the pointers: equal string literals need not share
                    // one address.
                    if (std::string_view(earlier.Half) == half) {
                        throw SourceError(Visible(source) + ": given twice as " + half + " source (also as " +
                                          Visible(earlier.Name) + "); its samples would be counted twice");
                    }
                    throw SourceError(Visible(source) + ": given twice, as " + earlier.Half + " source (" +
                                      Visible(earlier.Name) + ") and as " + half +
                                      " source; its samples would be counted twice and the test would measure "
                                      "samples the network trained on");
                }
            }
            seen.push_back({source, half, info.st_dev, info.st_ino});
        }
    }
}

// With --force, the database to write may exist: it must not be one of the sources.
void RefuseOutputAmongSources(const MakeArgs& make)
{
    struct stat out {};
    // A database that does not exist yet cannot be one of the sources, so there is nothing to
    // compare.
    if (::stat(make.Out.c_str(), &out) != 0) {
        return;
    }
    for (const std::vector<std::string>* sources : {&make.Train, &make.Test}) {
        for (const std::string& source : *sources) {
            struct stat info {};
            if (::stat(source.c_str(), &info) == 0 && info.st_dev == out.st_dev && info.st_ino == out.st_ino) {
                throw SourceError(source + ": is the database to write (" + make.Out + "); give it another name");
            }
        }
    }
}

// half is put straight after the word samples, so it must be empty or begin with a blank. perDigit
// is printed only when digits holds something.
void SayShortDigits(const std::vector<int>& digits, int perDigit, const char* half, std::ostream& out)
{
    for (int digit : digits) {
        out << kName << "digit " << digit << " has fewer than " << perDigit << " samples" << half << "\n";
    }
}

// Digits that the file holds only in one half: the network never trains on them, or
// they are never tested.
void SayOneSided(const DigitTally& missing, const DigitTally& present, const char* half, std::ostream& out)
{
    std::string digits;
    for (int digit = 0; digit <= 9; ++digit) {
        // Make calls this twice with the tallies swapped. With digit 7 at 0 in training and 3 in
        // test, the first call says that only the test half holds it. A digit missing from both
        // halves is not mentioned, nor are samples without a digit.
        if (missing[digit] == 0 && present[digit] > 0) {
            digits += (digits.empty() ? "" : ", ") + std::to_string(digit);
        }
    }
    if (!digits.empty()) {
        out << kName << "only the " << half << " half holds digit " << digits << "; --shuffle SEED mixes the samples\n";
    }
}

// Runs a command; a wrong call is told on err with a pointer to the help, exit code 2.
template <typename Command>
int Guarded(std::ostream& err, Command command)
{
    // Only UsageError ends here; any other exception goes on to the caller, so the commands catch
    // errors about files themselves.
    try {
        return command();
    } catch (const UsageError& error) {
        err << kName << error.what() << " (szamjegy-dcd --help tells more)\n";
        return 2;
    }
}

// Checks the files one after another and goes on after one that cannot be read, so that a single
// bad name does not hide the results of the rest. The exit code is the worst of all files: 2
// unreadable, 1 departures, 0 well formed.
int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool all = false;
    const std::vector<std::string> files = Files(args, all);
    int worst = 0;
    for (const std::string& path : files) {
        CheckReport report;
        try {
            // Must come before CheckFile, which would not return from a device that never ends.
            RefuseEndless(path);
            report = CheckFile(path);
        } catch (const samples::FileError& error) {
            err << Visible(path) << ": cannot be read: " << error.code().message() << "\n";
            worst = 2;
            continue;
        } catch (const SourceError& error) {
            err << error.what() << "\n";
            worst = 2;
            continue;
        }
        PrintSplit(path, report, out);
        const int count = static_cast<int>(report.Findings.size());
        // CheckFile sorts the findings by line and column, so the ones shown are the first in the
        // file. A file without samples has no place to point at, and its finding is printed
        // without a position.
        for (int i = 0; i < count && (all || i < kShownFindings); ++i) {
            const Finding& finding = report.Findings[static_cast<std::size_t>(i)];
            out << path << (finding.Kind == Departure::NoSamples ? "" : Position(finding)) << ": "
                << finding.Message << "\n";
        }
        if (count == 0) {
            out << path << ": well formed\n";
        } else {
            out << path << ": " << count << (count == 1 ? " departure" : " departures") << " from the well-formed shape";
            if (!all && count > kShownFindings) {
                out << " (the first " << kShownFindings << " shown; --all shows every one)";
            }
            out << "\n";
            // max keeps an earlier 2: an unreadable file followed by one with departures still
            // gives 2, not 1.
            worst = std::max(worst, 1);
        }
    }
    return worst;
}

// Reads the file first, since the sample numbers can be judged only against its count. All the
// ranges are parsed before the first grid is printed, so a wrong argument at the end leaves no
// half output behind.
int Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        throw UsageError("show wants a file: show FILE [N | FIRST-LAST]...");
    }
    const std::string& path = args[0];
    try {
        RefuseEndless(path);
        // The store is global and may hold an earlier file, so it is emptied before the read.
        // ShowSample later takes the samples straight from it.
        samples::EmptyStore();
        samples::ReadSampleFile(path);
    } catch (const samples::FileError& error) {
        err << Visible(path) << ": cannot be read: " << error.code().message() << "\n";
        return 2;
    } catch (const SourceError& error) {
        err << error.what() << "\n";
        return 2;
    }
    const int count = samples::SampleCount;
    std::vector<std::pair<int, int>> ranges;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The search begins at the second character, so a leading dash is no separator: -5 goes
        // whole to Number and is refused as below 1. In 3-7 the dash is at 1 and parts 3 from 7;
        // 3- leaves an empty end, which is refused too.
        const std::size_t dash = arg.find('-', 1);
        int first = 0, last = 0;
        try {
            // For an empty file the upper bound is 1 instead of 0, so that the range in the
            // message still makes sense. Number 1 then passes, and the check for count 0 below
            // gives the real reason.
            first = Number("", arg.substr(0, dash), 1, std::max(count, 1));
            // The first number is the lower bound of the last one, so a backward range such as 7-3
            // is refused. A number alone is a range of one.
            last = dash == std::string_view::npos ? first : Number("", arg.substr(dash + 1), first, std::max(count, 1));
        } catch (const UsageError&) {
            // The whole argument: a second file name, cut at its dash, would say nothing.
            throw UsageError("show takes one file, then sample numbers N or ranges FIRST-LAST from 1 to " +
                             std::to_string(std::max(count, 1)) + ", not '" + Visible(arg) + "'");
        }
        ranges.emplace_back(first, last);
    }
    if (count == 0) {
        err << path << ": holds no sample\n";
        return 2;
    }
    if (ranges.empty()) {
        ranges.emplace_back(1, count);
    }
    // Ranges are shown in the order given, and samples named in two of them are shown twice.
    for (const auto& [first, last] : ranges) {
        for (int n = first; n <= last; ++n) {
            ShowSample(n, out);
        }
    }
    return 0;
}

// ParseMake stands outside the try: its UsageError is meant for Guarded. Inside, the cheap
// refusals come before the sources are read, and nothing is written until samples have been
// chosen, so an error up to that point leaves an existing database as it was.
int Make(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const MakeArgs make = ParseMake(args);
    try {
        RefuseToReplace(make.Out, make.Force);  // before the sources, which may take a while
        RefuseOutputAmongSources(make);
        RefuseRepeatedSources(make);
        std::vector<SkippedFile> skipped;
        FilesRead read;
        const std::vector<Sample> train =
            ReadSources(make.Train, make.Width, make.Threshold, skipped, read, make.Test.empty() ? "a" : "a training");
        // With no test sources this gives an empty list, and the pooled case below uses train
        // alone.
        const std::vector<Sample> test = ReadSources(make.Test, make.Width, make.Threshold, skipped, read, "a test");
        // Told before the choice, so the skipped files are also named when the run then fails
        // because no samples are left.
        for (const SkippedFile& file : skipped) {
            err << kName << "skipped " << Visible(file.Path) << ": " << file.Why << "\n";
        }
        const int available = static_cast<int>(train.size() + test.size());
        std::vector<Sample> chosen;
        int training = 0;
        Choice choice = make.Rules;
        if (make.Test.empty()) {
            choice.Limit = make.Max.value_or(samples::MaxSamples);
            Chosen pool = Choose(train, choice);
            SayShortDigits(pool.ShortDigits, choice.PerDigit.value_or(0), "", out);
            chosen = std::move(pool.Samples);
        } else {
            // The limit holds for each half, so the total is shared and an odd one rounded down:
            // --max 101 allows 50 and 50. Without --max it is half of MaxSamples.
            choice.Limit = make.Max.value_or(samples::MaxSamples) / 2;
            Chosen first = Choose(train, choice);
            Chosen second = Choose(test, choice);
            SayShortDigits(first.ShortDigits, choice.PerDigit.value_or(0), " among the training sources", out);
            SayShortDigits(second.ShortDigits, choice.PerDigit.value_or(0), " among the test sources", out);
            // Both halves are cut to the shorter one, because the program splits a file at its
            // middle. With 300 training and 120 test samples chosen, 120 of each are written and
            // the split falls between sample 120 and 121. The samples cut off are counted as left
            // out.
            training = static_cast<int>(std::min(first.Samples.size(), second.Samples.size()));
            chosen.assign(first.Samples.begin(), first.Samples.begin() + training);
            chosen.insert(chosen.end(), second.Samples.begin(), second.Samples.begin() + training);
        }
        // Also reached when one of the two halves has no samples, since the other is then cut to
        // none. The throw comes before WriteWhole, so no empty database is written.
        if (chosen.empty()) {
            throw SourceError(make.Out + ": not written: the sources hold no sample to write");
        }
        WriteWhole(make.Out, DatabaseText(chosen), make.Force);

        out << kName << "wrote " << make.Out << ": " << chosen.size() << (chosen.size() == 1 ? " sample" : " samples");
        if (!make.Test.empty()) {
            out << " (" << training << " from the training sources, then " << training << " from the test sources)";
        }
        out << " of the " << available << " read";
        // available counts the samples read from all sources, so the difference takes in what
        // --max, --balanced and the evening of the halves removed.
        if (available > static_cast<int>(chosen.size())) {
            out << "; " << available - static_cast<int>(chosen.size()) << " left out";
        }
        out << "\n";
        // Read back as the program will read it.
        const CheckReport report = CheckFile(make.Out);
        PrintSplit(make.Out, report, out);
        // The first tally is the half in which a digit is missing, the second the one that has it,
        // and the word names the second. Both calls are needed, since each looks in one direction
        // only.
        SayOneSided(report.TrainingPerDigit, report.TestPerDigit, "test", out);
        SayOneSided(report.TestPerDigit, report.TrainingPerDigit, "training", out);
    } catch (const SourceError& error) {
        err << error.what() << "\n";
        return 2;
    } catch (const samples::FileError& error) {
        // The database has been written by the time it is read back, so the message speaks of
        // reading back and not of writing, though the exit code is 2 as well.
        err << Visible(error.Path()) << ": cannot be read back: " << error.code().message() << "\n";
        return 2;
    } catch (const std::bad_alloc&) {
        err << kName << "not enough memory for the sources; nothing written\n";
        return 2;
    }
    return 0;
}

}  // namespace

// Takes the arguments without the program name and the command word, as do RunShow and RunMake.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return Guarded(err, [&] { return Check(args, out, err); });
}

int RunShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return Guarded(err, [&] { return Show(args, out, err); });
}

int RunMake(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return Guarded(err, [&] { return Make(args, out, err); });
}

int Run(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    // Skips the program name and the command. min keeps the start from passing the end when no
    // command is given: with argc 1 both are argv + 1 and the list is empty. For show a.dcd 3,
    // argc is 4 and the list holds a.dcd and 3.
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    // --help wins wherever it stands, even after an unknown command, and no file is touched. -h
    // and help count only in the place of the command.
    if (command == "--help" || command == "-h" || command == "help" ||
        std::find(args.begin(), args.end(), "--help") != args.end()) {
        out << kUsage;
        return 0;
    }
    if (command == "check") {
        return RunCheck(args, out, err);
    }
    if (command == "show") {
        return RunShow(args, out, err);
    }
    if (command == "make") {
        return RunMake(args, out, err);
    }
    // Thrown inside Guarded so that a missing or unknown command gets the same wording and exit
    // code as other wrong calls. The lambda never returns a value, so its type int must be written
    // out for Guarded to return it.
    return Guarded(err, [&]() -> int {
        throw UsageError(command.empty() ? "give a command: check, show or make"
                                         : "unknown command '" + command + "': check, show or make");
    });
}

}  // namespace dcdtool
