// The trainer's report per digit, its JSON form and the log of a run, as a script or a
// plot reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "trainer_folder.h"
#include "program_process.h"

namespace trainer_test {
namespace {

using namespace program_test;

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The text from the line after `title` up to the next line that does not start with a
// space or "digit" (the table's header).
std::string Table(const std::string& report, const std::string& title)
{
    const std::size_t start = report.find(title + "\n");
    if (start == std::string::npos) {
        return {};
    }
    std::string table;
    for (const std::string& line : Lines(report.substr(start + title.size() + 1))) {
        if (!line.starts_with(' ') && !line.starts_with("digit")) {
            break;
        }
        table += line + "\n";
    }
    return table;
}

class TrainerReport : public FolderTest {
protected:
    static bool HavePython() { return std::system("python3 -c '' >/dev/null 2>&1") == 0; }
};

// Three patterns far apart, trained until each is its own digit's: the test samples
// (the same patterns and one without a digit) land where they must.
TEST_F(TrainerReport, TheTablesPerDigitShowWhereEachSampleLands)
{
    const std::string blank(42, '0'), full(42, '1'), top = std::string(21, '1') + std::string(21, '0');
    const std::string tiny =
        File("tiny.dcd", "1" + blank + "\n2" + full + "\n3" + top + "\n1" + blank + "\n2" + full + "\n3" + top +
                             "\nx" + blank + "\n");
    const Result r = RunTrainer({tiny, "--steps", "3000", "--verbose"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string header = "digit  count  recognised  |    0    1    2    3    4    5    6    7    8    9    =\n";
    std::string rows;
    for (int digit = 0; digit <= 9; ++digit) {
        const bool trained = digit >= 1 && digit <= 3;
        std::string row = "    " + std::to_string(digit) + "      ";
        row += trained ? "1    100.00 %  |" : "0         -    |";
        for (int column = 0; column <= 10; ++column) {
            row += column == digit && trained ? "    1" : "    0";
        }
        rows += row + "\n";
    }
    EXPECT_EQ(Table(r.Out, "training by digit and largest output:"), header + rows);
    // The sample without a digit looks like the digit 1: a row of its own, recognised never.
    EXPECT_EQ(Table(r.Out, "test by digit and largest output:"),
              header + rows + " none      1      0.00 %  |    0    1    0    0    0    0    0    0    0    0    0\n");
    EXPECT_TRUE(Contains(r.Out, "training recognised by largest output: 100.00 %\n"
                                "test recognised by largest output: 75.00 %\n"));
    // Without --verbose only the test samples' table.
    const Result plain = RunTrainer({tiny, "--steps", "3000"});
    EXPECT_FALSE(Contains(plain.Out, "training by digit")) << plain.Out;
    EXPECT_EQ(Table(plain.Out, "test by digit and largest output:"), Table(r.Out, "test by digit and largest output:"));
}

// Every row of a table adds up to its count, the counts to the group's size, and the
// diagonal to the recognised share above it.
TEST_F(TrainerReport, TheShippedDatabasesTablesAddUp)
{
    const Result r = RunTrainer({kShipped, "--steps", "20000", "--verbose"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const struct {
        const char* Title;
        int Count;
        const char* Recognised;
    } groups[] = {{"training by digit and largest output:", 898, "training recognised by largest output: "},
                  {"test by digit and largest output:", 899, "test recognised by largest output: "}};
    for (const auto& group : groups) {
        const std::vector<std::string> table = Lines(Table(r.Out, group.Title));
        ASSERT_EQ(table.size(), 11u) << r.Out;
        int total = 0, diagonal = 0;
        for (int digit = 0; digit <= 9; ++digit) {
            std::istringstream row(table[digit + 1]);
            int label = -1, count = -1;
            std::string percent, sign, bar;
            row >> label >> count >> percent >> sign >> bar;
            EXPECT_EQ(label, digit);
            int sum = 0;
            for (int column = 0; column <= 10; ++column) {
                int n = -1;
                row >> n;
                ASSERT_GE(n, 0) << table[digit + 1];
                sum += n;
                diagonal += column == digit ? n : 0;
            }
            EXPECT_EQ(sum, count) << table[digit + 1];
            total += count;
        }
        EXPECT_EQ(total, group.Count);
        char line[80];
        std::snprintf(line, sizeof line, "%s%.2f %%\n", group.Recognised, 100.0 * diagonal / group.Count);
        EXPECT_TRUE(Contains(r.Out, line)) << line << r.Out;
    }
}

// python3's json module reads the report and rebuilds the text's lines from it: the same
// numbers, the exact levels within the text's rounding, the tables adding up.
TEST_F(TrainerReport, TheJsonReportParsesAndSaysWhatTheTextSays)
{
    if (!HavePython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    const std::vector<std::string> args = {kShipped, "--seed", "7", "--steps", "5000", "--rate", "0.2", "--verbose"};
    const Result text = RunTrainer(args);
    std::vector<std::string> jsonArgs = args;
    jsonArgs.push_back("--json");
    const Result json = RunTrainer(jsonArgs);
    ASSERT_EQ(text.Status, 0);
    ASSERT_EQ(json.Status, 0) << json.Err;
    File("report.json", json.Out);
    File("check.py", R"(import json, sys
r = json.load(open(sys.argv[1]))
p = r["parameters"]
assert p["seed"] == 7 and p["rate"] == 0.2 and float.fromhex(p["rate_exact"]) == 0.2 and p["steps"] == 5000, p
assert p["limit_percent"] == 95 and p["ratio_step"] == 100 and p["dump"] is None and p["draw"] == [], p
assert r["ended_by"] == "steps"
print("samples: %d\ntraining: %d\ntest: %d\nunread beyond %d: %s" % (
    r["samples"], r["training"], r["test"], r["unread_beyond"], "yes" if r["unread"] else "no"))
print("steps: %d\nmiss count: %d" % (r["steps"], r["miss_count"]))
for name in ("training", "test", "all"):
    l = r["levels"][name]
    for key in ("correct", "wrong"):
        assert abs(float.fromhex(l[key + "_exact"]) - l[key]) <= 0.00005, l
    print("%s levels: correct %.4f wrong %.4f" % (name, l["correct"], l["wrong"]))
for name in ("training", "test"):
    g = r["by_largest_output"][name]
    print("%s recognised by largest output: %.2f %%" % (name, g["recognised_percent"]))
    print("%s by digit and largest output:" % name)
    print("digit  count  recognised  |" + "".join("%5d" % c for c in range(10)) + "    =")
    m = g["confusion"]
    assert len(m) == 11 and all(len(row) == 11 for row in m)
    assert sum(map(sum, m)) == g["count"] == r[name]
    assert sum(m[d][d] for d in range(10)) == g["recognised"]
    for d, row in zip(g["by_digit"], m):
        assert d["count"] == sum(row) and d["recognised"] == row[d["digit"]], d
        share = "%8.2f %%" % d["recognised_percent"] if d["count"] else "       -  "
        print("%5d  %5d  %s  |%s" % (d["digit"], d["count"], share, "".join("%5d" % n for n in row)))
    assert g["without_digit"] == 0 and sum(m[10]) == 0
)");
    const std::string out = Path("lines.txt");
    ASSERT_EQ(std::system(("python3 " + Path("check.py") + " " + Path("report.json") + " > " + out).c_str()), 0)
        << json.Out;
    const std::vector<std::string> lines = Lines(ReadFile(out));
    ASSERT_GT(lines.size(), 30u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(Contains(text.Out, line + "\n")) << line << "\n" << text.Out;
    }
}

// Any bytes in the sample file's name come out as valid JSON with the same characters.
TEST_F(TrainerReport, TheJsonReportEscapesTheSampleFilesName)
{
    if (!HavePython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    const std::string name = "q\"b\\s\n\t\x01\x7f\xff sz\xc3\xa1m \xe2\x82.dcd";
    const std::string path = File(name, std::string("1").append(42, '0').append("\n"));
    const Result r = RunTrainer({path, "--steps", "0", "--json"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(Contains(r.Out, "q\\\"b\\\\s\\u000a\\u0009\\u0001\\u007f\\ufffd sz\xc3\xa1m \\ufffd\\ufffd.dcd\""))
        << r.Out;
    File("report.json", r.Out);
    File("check.py", "import json, sys\n"
                     "r = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                     "name = 'q\"b\\\\s\\n\\t\\x01\\x7f\\ufffd sz\\xe1m \\ufffd\\ufffd.dcd'\n"
                     "assert r['parameters']['file'].endswith(name)\n"
                     "assert r['ended_by'] == 'evaluation only' and r['steps'] == 0\n");
    EXPECT_EQ(std::system(("python3 " + Path("check.py") + " " + Path("report.json")).c_str()), 0) << r.Out;
}

// A row every --ratio-step steps and one at the end, which is the report's.
TEST_F(TrainerReport, TheLogHasItsHeaderARowPerRatioStepAndTheEndsRow)
{
    const std::string header =
        "step,misses,training_correct,training_wrong,test_correct,test_wrong,all_correct,all_wrong,"
        "training_recognised,test_recognised";
    const struct {
        const char* Steps;
        const char* RatioStep;
        std::vector<std::string> RowSteps;
    } cases[] = {
        {"1050", "250", {"250", "500", "750", "1000", "1050"}},
        {"1000", "250", {"250", "500", "750", "1000"}},
        {"3", "1", {"1", "2", "3"}},
        {"0", "100", {"0"}},
    };
    for (const auto& c : cases) {
        const std::string log = Path("run.csv");
        const Result r = RunTrainer({kShipped, "--steps", c.Steps, "--ratio-step", c.RatioStep, "--log", log});
        ASSERT_EQ(r.Status, 0) << r.Err;
        const std::vector<std::string> lines = Lines(ReadFile(log));
        ASSERT_EQ(lines.size(), c.RowSteps.size() + 1) << c.Steps << "\n" << ReadFile(log);
        EXPECT_EQ(lines[0], header);
        for (std::size_t i = 0; i < c.RowSteps.size(); ++i) {
            EXPECT_TRUE(lines[i + 1].starts_with(c.RowSteps[i] + ",")) << lines[i + 1];
            EXPECT_EQ(std::count(lines[i + 1].begin(), lines[i + 1].end(), ','), 9) << lines[i + 1];
        }
        // The last row's numbers are the report's.
        std::vector<std::string> last;
        std::istringstream fields(lines.back());
        for (std::string field; std::getline(fields, field, ',');) {
            last.push_back(field);
        }
        ASSERT_EQ(last.size(), 10u);
        for (const std::string& part :
             {"miss count: " + last[1] + "\n", "training levels: correct " + last[2] + " wrong " + last[3] + "\n",
              "test levels: correct " + last[4] + " wrong " + last[5] + "\n",
              "all levels: correct " + last[6] + " wrong " + last[7] + "\n",
              "training recognised by largest output: " + last[8] + " %\n",
              "test recognised by largest output: " + last[9] + " %\n"}) {
            EXPECT_TRUE(Contains(r.Out, part)) << part << r.Out;
        }
    }
}

// What is written beside a run changes nothing in it: the same dump with the log, the
// pictures and their frames, or the network drawn, as without them.
TEST_F(TrainerReport, TheLogAndThePicturesChangeNothingInTheRun)
{
    const Result plain = RunTrainer({kShipped, "--seed", "3", "--steps", "2000", "--dump", Path("plain.dump")});
    ASSERT_EQ(plain.Status, 0);
    const std::vector<std::string> beside[] = {
        {"--log", Path("x.csv"), "--ratio-step", "7"},
        {"--images", Path("pictures"), "--images-every", "97", "--draw", "network,graph,bars"},
        {"--images", Path("end pictures")},
        {"--draw", "network"},
    };
    for (const auto& options : beside) {
        SCOPED_TRACE(options[0] + " " + options.back());
        std::vector<std::string> args{kShipped, "--seed", "3", "--steps", "2000", "--dump", Path("other.dump")};
        args.insert(args.end(), options.begin(), options.end());
        ASSERT_EQ(RunTrainer(args).Status, 0);
        EXPECT_EQ(ReadFile(Path("plain.dump")), ReadFile(Path("other.dump")));
    }
}

// A plot follows a running trainer: rows are there long before the run ends.
TEST_F(TrainerReport, ARunningTrainersLogCanBeReadAsItGoes)
{
    const std::string log = Path("running.csv");
    ProgramProcess trainer({kShipped, "--error-minimum", "101", "--ratio-step", "20000", "--log", log});
    ASSERT_TRUE(trainer.WaitFor("Ctrl+C stops it")) << trainer.err;
    std::size_t rows = 0;
    for (int i = 0; i < 200 && rows < 4; ++i) {
        std::this_thread::sleep_for(50ms);
        const std::string sofar = ReadFile(log);
        // Whole rows only: a buffer written when full would cut one.
        ASSERT_TRUE(sofar.empty() || sofar.back() == '\n') << sofar;
        rows = Lines(sofar).size();
    }
    EXPECT_GE(rows, 4u);
    EXPECT_FALSE(trainer.Ended());
    trainer.Signal(SIGINT);
    EXPECT_EQ(trainer.Wait(), 130);
    const std::vector<std::string> lines = Lines(ReadFile(log));
    ASSERT_GE(lines.size(), rows);
    const std::size_t steps = trainer.out.find("steps: ");
    ASSERT_NE(steps, std::string::npos);
    const std::string last = trainer.out.substr(steps + 7, trainer.out.find('\n', steps) - steps - 7);
    EXPECT_TRUE(lines.back().starts_with(last + ",")) << lines.back();
}

// On a full disk (here a file size limit) the log ends at its last whole row.
TEST_F(TrainerReport, ALogThatCannotTakeARowEndsAtItsLastWholeRow)
{
    const Result r = RunTrainer({{kShipped, "--steps", "100000", "--ratio-step", "10", "--log", Path("log.csv")},
                                 {},
                                 StandardOutput::Pipe,
                                 1000});
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err, "szamjegy-trainer: cannot write " + Path("log.csv") + ": File too large\n");
    EXPECT_EQ(r.Out, "");
    const std::string log = ReadFile(Path("log.csv"));
    ASSERT_GT(log.size(), 500u);
    EXPECT_TRUE(log.ends_with("\n"));
    std::istringstream rows(log);
    for (std::string row; std::getline(rows, row);) {
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), 9) << row;
    }
}

// The log, like the dump, may not replace the samples; nor is it made without a
// ratio step.
TEST_F(TrainerReport, ALogOverTheSampleFileOrWithoutARatioStepIsRefused)
{
    const std::string samples = File("samples.dcd", ReadFile(kShipped));
    fs::create_symlink("samples.dcd", Path("link.dcd"));
    for (const std::string& log : {samples, Path("link.dcd")}) {
        const Result r = RunTrainer({samples, "--steps", "100", "--log", log});
        EXPECT_EQ(r.Status, 2) << log;
        EXPECT_TRUE(Contains(r.Err, "--log " + log + " is the sample file " + samples)) << r.Err;
    }
    EXPECT_EQ(ReadFile(samples), ReadFile(kShipped));
    const Result r = RunTrainer({samples, "--steps", "100", "--ratio-step", "0", "--log", Path("x.csv")});
    EXPECT_EQ(r.Status, 2);
    EXPECT_TRUE(Contains(r.Err, "--log needs a --ratio-step of 1 or more")) << r.Err;
    EXPECT_FALSE(fs::exists(Path("x.csv")));
}

// --help names the new options.
TEST_F(TrainerReport, HelpDescribesTheReportOptions)
{
    const Result r = RunTrainer({"--help"});
    for (const char* part : {"--verbose", "--json", "--log FILE.csv", "=: shared", "--images DIR [--images-every N]",
                             "bars-training.png", "network-00001000.png"}) {
        EXPECT_TRUE(Contains(r.Out, part)) << part;
    }
}

}  // namespace
}  // namespace trainer_test
