/*
 * Evaluates the samples and writes the outcome as text, as JSON or as one CSV row for the log. All
 * three forms take their figures from the same sources: evaluation::EvaluateSamples for the
 * levels, the two confusion matrices for the recognised shares and training::CountMisses for the
 * misses. Options and Outcome supply the settings and how the run ended. The JSON report is
 * printed in consecutive pieces that form one valid object only together and in this order.
 */
#include "tools/trainer/run_report.h"

#include <cstdio>

#include "model/evaluation.h"
#include "numbers/extendedtext.h"
#include "model/jsontext.h"
#include "model/samples.h"
#include "model/training.h"
#include "tools/trainer/report.h"

namespace trainer {
namespace {

// The training group is samples 1 to TrainCount and the test group follows it up to UsedCount:
// with 350 and 500 these are 1 to 350 and 351 to 500.
confusion::Matrix TrainingConfusion() { return ConfuseSamples(1, samples::TrainCount); }
confusion::Matrix TestConfusion() { return ConfuseSamples(static_cast<Word>(samples::TrainCount + 1), samples::UsedCount); }

// The 42 cells of a sample, row by row, 1 set and 0 clear.
std::string CellsText(const samples::SampleRecord& sample)
{
    std::string cells;
    for (int k = 1; k <= samples::CellCount; ++k) {
        // Pixels is read from index 1 on, and adding a cell to '0' makes the character '0' or '1'
        // of it.
        cells += static_cast<char>('0' + sample.Pixels[k]);
    }
    return cells;
}

// Each level is given twice: as a number with four decimals, and as the HexText form for the exact
// value, which is quoted because it goes in as a JSON string.
std::string JsonLevels(const evaluation::Levels& levels)
{
    return "{\"correct\": " + numbers::FixedText(levels.Correct, 4) + ", \"wrong\": " + numbers::FixedText(levels.Wrong, 4) +
           ", \"correct_exact\": \"" + numbers::HexText(levels.Correct) + "\", \"wrong_exact\": \"" + numbers::HexText(levels.Wrong) +
           "\"}";
}

// An empty path means the option was not given and becomes a bare null, which a reader can tell
// from a quoted name.
std::string JsonPath(const std::string& path) { return path.empty() ? "null" : jsontext::JsonString(path); }

}  // namespace

void PrintTextReport(common::CheckedOutput& out, const Options& options, const Outcome& outcome)
{
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples();
    const confusion::Matrix training = TrainingConfusion(), test = TestConfusion();
    // The test count is UsedCount less TrainCount, the same range that TestConfusion covers.
    out.Print("samples: %u\ntraining: %u\ntest: %u\nunread beyond %d: %s\n", unsigned{samples::SampleCount},
              unsigned{samples::TrainCount}, static_cast<unsigned>(samples::UsedCount - samples::TrainCount),
              samples::MaxSamples, outcome.Truncated ? "yes" : "no");
    if (options.PrintSamples) {
        // Goes up to SampleCount, not UsedCount, so samples outside both groups, if there are
        // some, are listed too.
        for (Word n = 1; n <= samples::SampleCount; ++n) {
            out.Print("%u %u %s\n", unsigned{n}, unsigned{samples::Samples[n].Digit},
                      CellsText(samples::Samples[n]).c_str());
        }
    }
    out.Print("steps: %llu\n", static_cast<unsigned long long>(outcome.Steps));
    if (!options.Load.empty()) {
        out.Print("steps before, in %s: %llu\n", options.Load.c_str(),
                  static_cast<unsigned long long>(outcome.StepsBefore));
    }
    if (outcome.EndedEarly) {
        out.Print("ended by: %s after step %llu\n", outcome.EndedBy, static_cast<unsigned long long>(outcome.Steps));
    }
    out.Print("steps per second: %.0f\nmiss count: %d\n", outcome.StepsPerSecond, training::CountMisses());
    out.Print("training levels: correct %s wrong %s\n", numbers::FixedText(levels.Training.Correct, 4).c_str(),
              numbers::FixedText(levels.Training.Wrong, 4).c_str());
    out.Print("test levels: correct %s wrong %s\n", numbers::FixedText(levels.Test.Correct, 4).c_str(),
              numbers::FixedText(levels.Test.Wrong, 4).c_str());
    out.Print("all levels: correct %s wrong %s\n", numbers::FixedText(levels.All.Correct, 4).c_str(),
              numbers::FixedText(levels.All.Wrong, 4).c_str());
    out.Print("training recognised by largest output: %.2f %%\n", training.Percent());
    out.Print("test recognised by largest output: %.2f %%\n", test.Percent());
    if (options.Verbose) {
        out.Print("training by digit and largest output:\n%s", ConfusionTable(training).c_str());
    }
    out.Print("test by digit and largest output:\n%s", ConfusionTable(test).c_str());
}

void PrintJsonReport(common::CheckedOutput& out, const Options& options, const Outcome& outcome)
{
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples();
    const Toggles& draw = options.Draw;
    // The strings behind these c_str() calls are temporaries that live until the end of the whole
    // statement, so the pointers hold while Print runs. Moving such a pointer into a variable of
    // its own would leave it dangling.
    out.Print("{\"parameters\": {\"file\": %s, \"seed\": %s, \"rate\": %s, \"rate_exact\": \"%s\", ",
              jsontext::JsonString(options.File).c_str(),
              outcome.Seed ? std::to_string(*outcome.Seed).c_str() : "null",
              numbers::GeneralText(options.Run.LearningRate).c_str(), numbers::HexText(options.Run.LearningRate).c_str());
    out.Print("\"limit_percent\": %s, \"limit_percent_exact\": \"%s\", \"error_minimum\": %u, \"delay\": %d, ",
              numbers::GeneralText(options.Run.LimitPercent).c_str(), numbers::HexText(options.Run.LimitPercent).c_str(),
              unsigned{options.Run.ErrorMinimum}, int{options.Run.DrawDelay});
    // Each name brings its own comma if one before it was written: with graph and bars but no
    // network, the list is ["graph", "bars"]. Without Drawing it is empty. The steps here are
    // those asked for; the steps taken come later, outside the parameters object.
    out.Print("\"ratio_step\": %u, \"steps\": %s, \"draw\": [%s%s%s], \"dump\": %s, \"log\": %s, ",
              unsigned{options.Run.RatioStep}, options.Steps ? std::to_string(*options.Steps).c_str() : "null",
              options.Drawing && draw.Network ? "\"network\"" : "",
              options.Drawing && draw.Graph ? (draw.Network ? ", \"graph\"" : "\"graph\"") : "",
              options.Drawing && draw.Bars ? (draw.Network || draw.Graph ? ", \"bars\"" : "\"bars\"") : "",
              JsonPath(options.Dump).c_str(), JsonPath(options.Log).c_str());
    out.Print("\"save\": %s, \"force\": %s, \"load\": %s, \"images\": %s, \"images_every\": %s},\n",
              JsonPath(options.Save).c_str(), options.Force ? "true" : "false", JsonPath(options.Load).c_str(),
              JsonPath(options.Images).c_str(),
              options.ImagesEvery > 0 ? std::to_string(options.ImagesEvery).c_str() : "null");
    out.Print("\"samples\": %u, \"training\": %u, \"test\": %u, \"unread_beyond\": %d, \"unread\": %s,\n",
              unsigned{samples::SampleCount}, unsigned{samples::TrainCount},
              static_cast<unsigned>(samples::UsedCount - samples::TrainCount), samples::MaxSamples,
              outcome.Truncated ? "true" : "false");
    if (options.PrintSamples) {
        out.Print("\"sample_list\": [");
        for (Word n = 1; n <= samples::SampleCount; ++n) {
            out.Print("%s{\"n\": %u, \"digit\": %u, \"cells\": \"%s\"}", n > 1 ? ",\n  " : "", unsigned{n},
                      unsigned{samples::Samples[n].Digit}, CellsText(samples::Samples[n]).c_str());
        }
        out.Print("],\n");
    }
    // EndedBy goes between quotes without JsonString, so it must hold no quote, backslash or
    // control character. Unlike the text report, this names the ending whether or not the run
    // ended early.
    out.Print("\"steps\": %llu, \"steps_before\": %llu, \"ended_by\": \"%s\", \"steps_per_second\": %.0f, "
              "\"miss_count\": %d,\n",
              static_cast<unsigned long long>(outcome.Steps), static_cast<unsigned long long>(outcome.StepsBefore),
              outcome.EndedBy, outcome.StepsPerSecond, training::CountMisses());
    out.Print("\"levels\": {\"training\": %s,\n  \"test\": %s,\n  \"all\": %s},\n", JsonLevels(levels.Training).c_str(),
              JsonLevels(levels.Test).c_str(), JsonLevels(levels.All).c_str());
    // The last two braces close by_largest_output and the whole object, so a new field has to go
    // in before them.
    out.Print("\"by_largest_output\": {\"training\": %s,\n  \"test\": %s}}\n",
              ConfusionJson(TrainingConfusion()).c_str(), ConfusionJson(TestConfusion()).c_str());
}

// The ten names must keep the number and order of the values that LogRow prints.
const char* const LogHeader = "step,misses,training_correct,training_wrong,test_correct,test_wrong,all_correct,"
                              "all_wrong,training_recognised,test_recognised\n";

std::string LogRow(std::uint64_t step)
{
    // Each row evaluates the samples anew, so rows at shorter intervals cost the run more time.
    const evaluation::RatioLevels levels = evaluation::EvaluateSamples();
    const double training = TrainingConfusion().Percent(), test = TestConfusion().Percent();
    char row[512];
    std::snprintf(row, sizeof row, "%llu,%d,%s,%s,%s,%s,%s,%s,%.2f,%.2f\n", static_cast<unsigned long long>(step),
                  training::CountMisses(), numbers::FixedText(levels.Training.Correct, 4).c_str(),
                  numbers::FixedText(levels.Training.Wrong, 4).c_str(), numbers::FixedText(levels.Test.Correct, 4).c_str(),
                  numbers::FixedText(levels.Test.Wrong, 4).c_str(), numbers::FixedText(levels.All.Correct, 4).c_str(),
                  numbers::FixedText(levels.All.Wrong, 4).c_str(), training, test);
    return row;
}

}  // namespace trainer
