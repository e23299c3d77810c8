// The trainer's command line: what each option sets and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/trainer/trainer_options.h"

namespace {

trainer::ParseOutcome Parse(std::vector<const char*> args)
{
    return trainer::ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(TrainerOptions, EachOptionSetsItsValue)
{
    const trainer::ParseOutcome o =
        Parse({"f.dcd", "--seed", "7", "--rate", "+0.5", "--limit", "1e4000", "--error-minimum", "65535",
               "--delay", "-1", "--ratio-step", "0", "--steps", "0", "--draw", "graph,bars", "--dump", "d.txt",
               "--samples"});
    ASSERT_EQ(o.Error, "");
    const trainer::Options& p = o.Parsed;
    EXPECT_EQ(p.File, "f.dcd");
    EXPECT_EQ(p.Seed, 7u);
    EXPECT_EQ(p.Run.LearningRate, 0.5L);
    EXPECT_EQ(p.Run.LimitPercent, 1e4000L);  // finite in extended precision: a limit no output reaches
    EXPECT_EQ(p.Run.ErrorMinimum, 65535);
    EXPECT_EQ(p.Run.DrawDelay, -1);
    EXPECT_EQ(p.Run.RatioStep, 0);
    EXPECT_EQ(p.Steps, 0u);
    EXPECT_FALSE(p.Trains());
    EXPECT_TRUE(p.Drawing && !p.Draw.Network && p.Draw.Graph && p.Draw.Bars);
    EXPECT_EQ(p.Dump, "d.txt");
    EXPECT_TRUE(p.PrintSamples);

    const trainer::ParseOutcome defaults = Parse({"f.dcd"});
    EXPECT_EQ(defaults.Parsed.Run.LearningRate, 0.35L);
    EXPECT_EQ(defaults.Parsed.Run.LimitPercent, 95.0L);
    EXPECT_TRUE(defaults.Parsed.Trains());
    EXPECT_FALSE(defaults.Parsed.Drawing);
    EXPECT_TRUE(Parse({"f.dcd", "--help"}).Help);
}

TEST(TrainerOptions, BadCommandLinesAreRefusedWithTheReason)
{
    const struct {
        std::vector<const char*> Args;
        const char* Reason;
    } cases[] = {
        {{}, "no sample file (.dcd) given"},
        {{"f.dcd", "--rate"}, "--rate needs a value"},
        {{"f.dcd", "--rate", "nan"}, "--rate takes a finite decimal number, not 'nan'"},
        {{"f.dcd", "--limit", "inf"}, "--limit takes a finite decimal number, not 'inf'"},
        {{"f.dcd", "--rate", "1e5000"}, "--rate: the number '1e5000' is beyond the range of extended precision"},
        {{"f.dcd", "--rate", "0,35"}, "--rate takes a finite decimal number, not '0,35'"},
        {{"f.dcd", "--error-minimum", "70000"}, "--error-minimum takes a whole number from 0 to 65535, not '70000'"},
        {{"f.dcd", "--delay", "2147483648"}, "--delay takes a whole number from -2147483648 to 2147483647"},
        {{"f.dcd", "--steps", "-1"}, "--steps takes a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"f.dcd", "--draw", "network,grahp"}, "--draw takes network, graph and bars, not 'grahp'"},
        {{"f.dcd", "--stpes", "5"}, "unknown option '--stpes'"},
        {{"f.dcd", "g.dcd"}, "unknown option 'g.dcd'"},
        // An empty value is no value; an empty name in the --draw list is refused
        // wherever it stands.
        {{"f.dcd", "--dump", ""}, "--dump needs a value"},
        {{"f.dcd", "--seed", ""}, "--seed needs a value"},
        {{"f.dcd", "--draw", ""}, "--draw needs a value"},
        {{"f.dcd", "--draw", "network,"}, "--draw takes network, graph and bars, not an empty name in 'network,'"},
        {{"f.dcd", "--draw", ",graph"}, "--draw takes network, graph and bars, not an empty name in ',graph'"},
        {{"f.dcd", "--draw", "network,,graph"}, "--draw takes network, graph and bars, not an empty name in"},
        {{"f.dcd", "--", "--steps"}, "unknown option '--steps'"},
        {{"f.dcd", "--images", "d", "--images-every", "0"}, "--images-every takes a number of steps from 1"},
        {{"f.dcd", "--images-every", "5"}, "--images-every needs --images DIR"},
        // An option where a file's name belongs would name a file after the option.
        {{"f.dcd", "--save", "--json"}, "--save needs a file name, not '--json', which looks like an option (./--json "
                                        "names a file of that name)"},
        {{"f.dcd", "--dump", "-"}, "--dump needs a file name, not '-', which looks like an option"},
        {{"f.dcd", "--log", "-v"}, "--log needs a file name, not '-v'"},
        {{"f.dcd", "--images", "--steps"}, "--images needs a file name, not '--steps'"},
        {{"f.dcd", "--load", "--json"}, "--load needs a file name, not '--json'"},
        // Options that would do nothing or silently lose one of their values.
        {{"f.dcd", "--force"}, "--force goes with --save, which it lets replace an existing file"},
        {{"f.dcd", "--steps", "5", "--steps", "6"}, "--steps is given twice; give it once"},
        {{"f.dcd", "--dump", "a", "--dump", "b"}, "--dump is given twice; give it once"},
        {{"f.dcd", "--save", "a", "--force", "--force"}, "--force is given twice; give it once"},
    };
    for (const auto& c : cases) {
        const std::string error = Parse(c.Args).Error;
        EXPECT_EQ(error.rfind(c.Reason, 0), 0u) << error;
        EXPECT_NE(error, "") << (c.Args.empty() ? "" : c.Args.back());
    }
}

// Pictures are drawn with the toggles of a new window unless --draw names others.
TEST(TrainerOptions, PicturesDrawAsANewWindowUnlessDrawSaysOtherwise)
{
    const trainer::Options pictures = Parse({"f.dcd", "--images", "d", "--images-every", "50"}).Parsed;
    EXPECT_TRUE(pictures.Drawing && !pictures.Draw.Network && pictures.Draw.Graph && pictures.Draw.Bars);
    EXPECT_EQ(pictures.Images, "d");
    EXPECT_EQ(pictures.ImagesEvery, 50u);
    for (const auto& args : {std::vector<const char*>{"f.dcd", "--draw", "network", "--images", "d"},
                             std::vector<const char*>{"f.dcd", "--images", "d", "--draw", "network"}}) {
        const trainer::Options network = Parse(args).Parsed;
        EXPECT_TRUE(network.Drawing && network.Draw.Network && !network.Draw.Graph && !network.Draw.Bars);
    }
}

// "--" ends the options as usual: what follows is the sample file, whatever its name.
TEST(TrainerOptions, DoubleDashEndsTheOptions)
{
    const trainer::ParseOutcome o = Parse({"--steps", "5", "--", "-f.dcd"});
    EXPECT_EQ(o.Error, "");
    EXPECT_EQ(o.Parsed.File, "-f.dcd");
    EXPECT_EQ(o.Parsed.Steps, 5u);
    const trainer::ParseOutcome help = Parse({"--", "--help"});
    EXPECT_FALSE(help.Help);
    EXPECT_EQ(help.Parsed.File, "--help");
}

// The usage names the program as it was started, installed or not, and its lines align.
TEST(TrainerOptions, UsageNamesTheProgramAsItWasStarted)
{
    EXPECT_EQ(trainer::UsageText("/usr/bin/szamjegy-trainer").substr(0, 40), "usage: szamjegy-trainer FILE.dcd [--seed");
    EXPECT_EQ(trainer::UsageText("./my-trainer").substr(0, 34), "usage: my-trainer FILE.dcd [--seed");
    const std::string usage = trainer::UsageText("szamjegy-trainer");
    EXPECT_EQ(usage.find("[--delay"), usage.find('\n') + 1 + std::string("usage: szamjegy-trainer ").size());
}

}  // namespace
