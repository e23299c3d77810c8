/*
 * Carries the dump, the log, the saved network and the pictures through a training run. The calls
 * go in order: constructor, Open, StepBegins for each step, FailIfCutShort, Finish. Problems
 * before the first step end the trainer at once; those during the run set training::StopRequested
 * and are kept until FailIfCutShort tells them; those in Finish are gathered and returned. An
 * output that was not asked for leaves its pointer or optional empty, and the methods pass over
 * it.
 */
#include "tools/trainer/run_files.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "model/network.h"
#include "model/samples.h"
#include "model/training.h"
#include "numbers/extendedtext.h"
#include "tools/common/visible_text.h"
#include "tools/trainer/ending.h"
#include "tools/trainer/output_rules.h"
#include "tools/trainer/run_report.h"

namespace trainer {

namespace {

using common::Visible;

// Opens the dump or the saved network: written beside path (beside the file a link
// leads to) and renamed to it by CommitOutput; a device or a pipe is written as it is.
// Without replace, the rename keeps a file that appeared at the name meanwhile.
std::unique_ptr<common::WholeFile> OpenOutput(const std::string& path, bool replace = true)
{
    try {
        return std::make_unique<common::WholeFile>(
            path, common::Rules{.Replace = replace, .DevicesDirectly = true, .WaitForReader = WaitForReader(path)});
    } catch (const std::system_error& error) {
        FailToOpen(path, error.code().value());
    }
}

// Writes the rest of an output and gives it its name: "" or why it cannot.
std::string CommitOutput(common::WholeFile& file, const std::string& path, std::string_view rest = {})
{
    try {
        file.Write(rest);
        file.Commit();
        return "";
    } catch (const std::system_error& error) {
        if (error.code().value() == EEXIST) {  // only a saved network is not to replace
            return "--save " + Visible(path) +
                   " appeared during the run and is kept: the network was not saved (--force replaces it)";
        }
        return common::CannotWrite(path, error.code().value());
    }
}

void DumpWeights(common::CheckedOutput& out, const char* title)
{
    out.Print("# %s\n", title);
    network::ForEachWeight([&out](const Extended& weight, network::Layer, int, int) {
        out.Print("%s\n", numbers::HexText(weight).c_str());
    });
}

}  // namespace

// Keeps a reference to options, which must therefore outlive this object. The refusals and the
// check of the pictures folder come before OpenOutput, so a run refused by them has not yet begun
// the saved network's file.
RunFiles::RunFiles(const Options& options) : options_(options)
{
    if (const std::string refused = RefusedOutputs(options); !refused.empty()) {
        Fail(refused);
    }
    if (!options.Images.empty()) {
        try {
            pictures_.emplace(options.Images);
        } catch (const PictureError& error) {
            Fail(error.what());
        }
    }
    if (!options.Save.empty()) {
        saveFile_ = OpenOutput(options.Save, options.Force);
    }
}

void RunFiles::Open(const Start& start)
{
    start_ = start;
    if (pictures_) {
        try {
            // Frames are numbered over the network's whole life: 5000 steps before and 30000 to go
            // make 35000 the largest number.
            pictures_->Prepare(options_.Steps ? std::optional(start.StepsBefore + *options_.Steps) : std::nullopt);
        } catch (const PictureError& error) {
            Fail(error.what());
        }
    }
    if (!options_.Dump.empty()) {
        dumpFile_ = OpenOutput(options_.Dump);
        dump_ = std::make_unique<common::CheckedOutput>(dumpFile_->Fd(), options_.Dump);
        DumpWeights(*dump_, "initial weights");
        dump_->Print("# samples drawn\n");
        // Flushed and checked now, so that an output that cannot take the initial weights ends the
        // trainer before the first step.
        dump_->Flush();
        FailIfFailed(*dump_);
    }
    if (!options_.Log.empty()) {
        try {
            log_ = std::make_unique<LogFile>(options_.Log, WaitForReader(options_.Log));
        } catch (const std::system_error& error) {
            FailToOpen(options_.Log, error.code().value());
        }
        if (!log_->Append(LogHeader)) {
            Fail(log_->Reason());
        }
    }
}

void RunFiles::StepBegins(const OffscreenHost& host)
{
    if (dump_ && !dump_->Print("%u\n", unsigned{samples::CurrentSample})) {
        training::StopRequested = true;
    }
    // host.Steps already counts the step now beginning, so one less are done: with a RatioStep of
    // 1000 the first row comes at 1001, for step 1000. Without the test for more than 1, a row for
    // step 0 would be written, as 0 leaves no remainder.
    if (log_ && host.Steps > 1 && (host.Steps - 1) % options_.Run.RatioStep == 0) {
        training::PublishWeights();
        logged_ = host.Steps - 1;
        if (!log_->Append(LogRow(*logged_))) {
            training::StopRequested = true;
        }
    }
    // Without the comparison to StepsBefore, a loaded network with 2000 steps and a frame every
    // 1000 would write a frame before taking a step. After a failure no further frame is tried,
    // which keeps the first message.
    if (options_.ImagesEvery > 0 && training::StepsDone > start_.StepsBefore &&
        training::StepsDone % options_.ImagesEvery == 0 && frameFailure_.empty()) {
        try {
            pictures_->WriteFrame(host, training::StepsDone);
        } catch (const PictureError& error) {
            frameFailure_ = error.what();
            training::StopRequested = true;
        }
    }
}

void RunFiles::FailIfCutShort() const
{
    if (dump_) {
        FailIfFailed(*dump_);
    }
    if (log_ && log_->Failed()) {
        Fail(log_->Reason());
    }
    if (!frameFailure_.empty()) {
        Fail(frameFailure_);
    }
}

std::vector<std::string> RunFiles::Finish(const OffscreenHost& host)
{
    std::vector<std::string> failures;
    if (dump_) {
        DumpWeights(*dump_, "final weights");
        // The dump is committed only if the flush succeeded, so an incomplete one does not take
        // the name.
        failures.push_back(dump_->Flush() ? CommitOutput(*dumpFile_, options_.Dump) : dump_->Reason());
    }
    // logged_ is empty when StepBegins wrote no row, and it then differs from any count, so even a
    // short run gets its closing row.
    if (log_ && logged_ != host.Steps) {
        failures.push_back(log_->Append(LogRow(host.Steps)) ? "" : log_->Reason());
    }
    if (saveFile_) {
        failures.push_back(CommitOutput(*saveFile_, options_.Save,
                                        networkfile::NetworkText(options_.File, SavedParameters(host.Steps))));
    }
    if (pictures_) {
        const bool lastFrame = options_.ImagesEvery > 0 && training::StepsDone > start_.StepsBefore;
        try {
            pictures_->WriteEnd(host, lastFrame ? std::optional(training::StepsDone) : std::nullopt);
        } catch (const PictureError& error) {
            failures.push_back(error.what());
        }
    }
    // Successes were recorded as empty strings; what remains are the reasons, in the order the
    // outputs were tried.
    failures.erase(std::remove(failures.begin(), failures.end(), std::string()), failures.end());
    return failures;
}

networkfile::RunParameters RunFiles::SavedParameters(std::uint64_t steps) const
{
    // No step taken: the loaded network's own.
    if (start_.Trained && steps == 0) {
        return *start_.Trained;
    }
    return {start_.Seed, options_.Run.LearningRate, options_.Run.LimitPercent, options_.Run.ErrorMinimum};
}

}  // namespace trainer
