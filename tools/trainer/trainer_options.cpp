#include "tools/trainer/trainer_options.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/numbertext.h"

namespace trainer {

std::string UsageText(std::string_view program)
{
    const std::size_t slash = program.rfind('/');
    const std::string name(slash == std::string_view::npos ? program : program.substr(slash + 1));
    const std::string indent(std::string_view("usage: ").size() + name.size() + 1, ' ');
    return "usage: " + name + " FILE.dcd [--seed N] [--rate X] [--limit PERCENT] [--error-minimum N]\n" + indent +
           "[--delay MS] [--ratio-step N] [--steps N] [--draw network,graph,bars]\n" + indent +
           "[--dump OUT] [--samples] [--save NET [--force]] [--load NET]\n" + indent +
           "[--verbose] [--json] [--log FILE.csv]\n" + indent + "[--images DIR [--images-every N]]\n";
}

const char* const HelpText =
    "Trains the 42-11-10 network on a sample database without a window, with the\n"
    "program's own training loop, and prints the counts, the speed and the recognition\n"
    "rates on standard output, whole, after the run. FILE.dcd must be a regular file;\n"
    "- reads the samples from standard input, which may be a pipe.\n"
    "\n"
    "  --seed N           seeds the random generator before the weights are drawn (1)\n"
    "  --rate X           learning constant (0.35)\n"
    "  --limit PERCENT    recognition limit (95)\n"
    "  --error-minimum N  miss count of the last 101 steps that ends the run (0)\n"
    "  --delay MS         pause after each drawing of the network (0)\n"
    "  --ratio-step N     steps between two drawings of the hit-ratio bars (100)\n"
    "  --steps N          ends the run after N steps; 0 only evaluates. Without it the\n"
    "                     run goes on until the miss count reaches the error minimum\n"
    "  --draw LIST        draws network, graph and/or bars into offscreen images, as\n"
    "                     the window's toggles would; no window is ever shown\n"
    "  --dump OUT         writes the initial weights, the sample drawn at each step and\n"
    "                     the final weights to OUT, weights as C hex floats\n"
    "  --samples          lists the samples read\n"
    "  --save NET         writes the network at the end of the run to NET: its weights\n"
    "                     (exact), the random generator's state, the steps done, the\n"
    "                     latest 101 results and the run's parameters, with a check;\n"
    "                     an existing NET only with --force. Checked before the run\n"
    "  --load NET         starts from the network saved in NET and continues its\n"
    "                     random generator (so not with --seed); with --steps 0 it\n"
    "                     only evaluates NET on FILE.dcd. A changed file is refused;\n"
    "                     other parameters than NET records are said on standard error\n"
    "  --verbose          the table per digit for the training samples too\n"
    "  --json             prints the whole report, the parameters included, as one\n"
    "                     JSON object instead of the text\n"
    "  --log FILE.csv     writes a row every --ratio-step steps (and one at the end):\n"
    "                     the step, the miss count, the three groups' levels and the\n"
    "                     recognition by largest output; each row written whole\n"
    "  --images DIR       at the end of the run, writes the network view, the error\n"
    "                     graph and the hit-ratio bars into DIR (made if missing) as the\n"
    "                     window would show them then: network.png, graph.png,\n"
    "                     bars-training.png, bars-test.png, bars-all.png. Without\n"
    "                     --draw the toggles are those of a new window: graph and bars\n"
    "  --images-every N   also writes the pictures after every N steps and after the\n"
    "                     last, for an animation, the network's steps done in their\n"
    "                     names (network-00001000.png, ...; a loaded network's count\n"
    "                     goes on); with --draw network it is drawn in those steps\n"
    "\n"
    "--rate and --limit take decimal numbers with a point; as in the window, NaN,\n"
    "infinities and numbers beyond the extended range are refused; subnormal ones\n"
    "are read to the nearest subnormal value.\n"
    "\n"
    "Ctrl+C (SIGINT), SIGTERM or SIGHUP (the terminal closed) stops a run as the\n"
    "window's stop button does: the step in progress completes, the report is printed\n"
    "(\"ended by: SIGINT after step N\") and the exit status says the run was stopped.\n"
    "A second Ctrl+C ends the trainer at once, without a report. Before a run that\n"
    "cannot end by itself the trainer says so on standard error.\n"
    "\n"
    "The dump is written to a temporary file beside OUT and renamed to OUT when the\n"
    "run ends, so an existing OUT stays as it was unless the run finishes. Whatever\n"
    "ends the trainer early (a second stop, SIGQUIT, SIGPIPE, SIGUSR1 and other\n"
    "signals, a failed write) removes the unfinished dump. No two of --dump, --save\n"
    "and --log may name one file (a device such as /dev/null aside), nor the sample\n"
    "file or one of the pictures.\n"
    "\n"
    "After the levels the report gives, for the test samples (and with --verbose for\n"
    "the training samples), a table per digit: how many there are, the share whose\n"
    "own output alone is the largest, and how many have their largest output at each\n"
    "digit (=: shared by several outputs). --log evaluates every sample at each row,\n"
    "so a small --ratio-step slows the run; it may not name the sample file.\n"
    "\n"
    "When standard error is a terminal and a run lasts more than a second, one line\n"
    "there shows the progress: steps done (with a bar and the time left when --steps\n"
    "is given), the misses among the last 101 steps and the steps per second. It is\n"
    "cleared when the run ends.\n"
    "\n"
    "Exit status:\n"
    "  0    the run ended by itself, after --steps or at the error minimum\n"
    "  1    a floating-point error (invalid operation, division by zero, overflow)\n"
    "       ended the run\n"
    "  2    bad options, an unreadable sample file or network, a file that is no\n"
    "       sample database, nothing to train on, or a failed write to standard\n"
    "       output, the dump, the log, the saved network or a picture (after a\n"
    "       finished run, the report is printed first)\n"
    "  129  stopped by SIGHUP\n"
    "  130  stopped by Ctrl+C (SIGINT)\n"
    "  143  stopped by SIGTERM\n"
    "  128+N  ended at once by signal N (a second stop: 129, 130 or 143; SIGQUIT: 131,\n"
    "       SIGUSR1: 138, SIGPIPE: 141), without a report\n";

namespace {

// A refused command line.
struct BadOption : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <typename T>
T Integer(std::string_view option, std::string_view text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        throw BadOption(std::string(option) + " takes a whole number from " +
                        std::to_string(std::numeric_limits<T>::min()) + " to " +
                        std::to_string(std::numeric_limits<T>::max()) + ", not '" + std::string(text) + "'");
    }
    return value;
}

Extended Decimal(std::string_view option, std::string_view text)
{
    Extended value = 0.0L;
    switch (numbertext::ToExtended(text, value)) {
    case numbertext::Conversion::Ok:
        return value;
    case numbertext::Conversion::OutOfRange:
        throw BadOption(std::string(option) + ": the number '" + std::string(text) +
                        "' is beyond the range of extended precision");
    case numbertext::Conversion::NotANumber:
        break;
    }
    throw BadOption(std::string(option) + " takes a finite decimal number, not '" + std::string(text) + "'");
}

// Names separated by single commas; an empty name anywhere (an empty list, a comma at
// either end, two commas together) is refused like any unknown one.
Toggles DrawList(std::string_view list)
{
    Toggles toggles;
    for (std::string_view rest = list;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        if (name.empty()) {
            throw BadOption("--draw takes network, graph and bars, not an empty name in '" + std::string(list) + "'");
        } else if (name == "network") {
            toggles.Network = true;
        } else if (name == "graph") {
            toggles.Graph = true;
        } else if (name == "bars") {
            toggles.Bars = true;
        } else {
            throw BadOption("--draw takes network, graph and bars, not '" + std::string(name) + "'");
        }
        if (comma == std::string_view::npos) {
            return toggles;
        }
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace

ParseOutcome ParseOptions(int argc, const char* const* argv)
{
    ParseOutcome outcome;
    Options& options = outcome.Parsed;
    try {
        bool optionsEnded = false;  // after "--" every argument is a file name
        bool seedGiven = false;
        bool drawGiven = false;
        for (int i = 0; i < argc; ++i) {
            const std::string_view arg = argv[i];
            auto value = [&]() -> std::string_view {
                if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                    throw BadOption(std::string(arg) + " needs a value");
                }
                return argv[++i];
            };
            if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
                if (!options.File.empty()) {
                    throw BadOption("unknown option '" + std::string(arg) + "'");
                }
                options.File = arg;
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--help" || arg == "-h") {
                outcome.Help = true;
                return outcome;
            } else if (arg == "--seed") {
                seedGiven = true;
                options.Seed = Integer<std::uint64_t>(arg, value());
            } else if (arg == "--rate") {
                options.Run.LearningRate = Decimal(arg, value());
            } else if (arg == "--limit") {
                options.Run.LimitPercent = Decimal(arg, value());
            } else if (arg == "--error-minimum") {
                options.Run.ErrorMinimum = Integer<Word>(arg, value());
            } else if (arg == "--delay") {
                options.Run.DrawDelay = Integer<std::int32_t>(arg, value());
            } else if (arg == "--ratio-step") {
                options.Run.RatioStep = Integer<Word>(arg, value());
            } else if (arg == "--steps") {
                options.Steps = Integer<std::uint64_t>(arg, value());
            } else if (arg == "--draw") {
                options.Draw = DrawList(value());
                options.Drawing = true;
                drawGiven = true;
            } else if (arg == "--images") {
                options.Images = value();
            } else if (arg == "--images-every") {
                options.ImagesEvery = Integer<std::uint64_t>(arg, value());
                if (options.ImagesEvery == 0) {
                    throw BadOption("--images-every takes a number of steps from 1");
                }
            } else if (arg == "--dump") {
                options.Dump = value();
            } else if (arg == "--save") {
                options.Save = value();
            } else if (arg == "--load") {
                options.Load = value();
            } else if (arg == "--force") {
                options.Force = true;
            } else if (arg == "--samples") {
                options.PrintSamples = true;
            } else if (arg == "--verbose" || arg == "--json") {
                (arg == "--json" ? options.Json : options.Verbose) = true;
            } else if (arg == "--log") {
                options.Log = value();
            } else {
                throw BadOption("unknown option '" + std::string(arg) + "'");
            }
        }
        if (options.File.empty()) {
            throw BadOption("no sample file (.dcd) given");
        }
        if (seedGiven && !options.Load.empty()) {
            throw BadOption("--seed and --load contradict each other: a loaded network continues its own random "
                            "generator");
        }
        if (options.ImagesEvery > 0 && options.Images.empty()) {
            throw BadOption("--images-every needs --images DIR, the folder of the pictures");
        }
        if (!options.Images.empty()) {
            options.Drawing = true;
            if (!drawGiven) {
                options.Draw = WindowStart;
            }
        }
        if (!options.Log.empty() && options.Run.RatioStep == 0) {
            throw BadOption("--log needs a --ratio-step of 1 or more");
        }
    } catch (const BadOption& refused) {
        outcome.Error = refused.what();
    }
    return outcome;
}

}  // namespace trainer
