// The program's command line: --scale takes a number from 1 to 4, with a point or a
// comma, after a blank or an "="; a missing or bad value and an argument nobody knows
// are refused with a Hungarian message; Qt's own options are left for Qt.
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/commandline.h"

namespace {

struct Parsed {
    std::string refused;
    ui::StartOptions options;
    std::vector<std::string> rest;
};

Parsed Read(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "szamjegy");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    Parsed parsed;
    parsed.refused = ui::ReadStartOptions(static_cast<int>(argv.size()), argv.data(), parsed.options);
    parsed.rest.assign(parsed.options.rest.begin(), parsed.options.rest.end());
    return parsed;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLine, TheScaleIsANumberFromOneToFour)
{
    const struct {
        std::vector<std::string> arguments;
        double scale;  // 0: none given
    } good[] = {
        {{}, 0},
        {{"--scale", "1.5"}, 1.5},
        {{"--scale", "2"}, 2},
        {{"--scale=1,5"}, 1.5},
        {{"--scale", "1"}, 1},
        {{"--scale", "4"}, 4},
        {{"--scale", "3", "--scale", "2"}, 2},  // the last one counts
    };
    for (const auto& [arguments, scale] : good) {
        const Parsed parsed = Read(arguments);
        EXPECT_EQ(parsed.refused, "") << testing::PrintToString(arguments);
        EXPECT_EQ(parsed.options.scale, scale) << testing::PrintToString(arguments);
        EXPECT_EQ(parsed.rest, std::vector<std::string>{"szamjegy"}) << testing::PrintToString(arguments);
    }
}

TEST(CommandLine, ABadOrMissingScaleIsRefusedInHungarian)
{
    const struct {
        std::vector<std::string> arguments;
        const char* said;
    } bad[] = {
        {{"--scale", "abc"}, "a --scale értéke 1 és 4 közötti szám (például 1.5 vagy 2), nem „abc”."},
        {{"--scale", "0.5"}, "nem „0.5”"},
        {{"--scale", "4.5"}, "nem „4.5”"},
        {{"--scale", "-2"}, "nem „-2”"},
        {{"--scale", "inf"}, "nem „inf”"},
        {{"--scale", "nan"}, "nem „nan”"},
        {{"--scale", "1.5x"}, "nem „1.5x”"},
        {{"--scale", " 2"}, "nem „ 2”"},
        {{"--scale="}, "nem „”"},
        {{"--scale"}, "a --scale után meg kell adni a nagyítást (például --scale 1.5)."},
        {{"--scale", "2", "--scale", "x"}, "nem „x”"},
    };
    for (const auto& [arguments, said] : bad) {
        const std::string refused = Read(arguments).refused;
        EXPECT_TRUE(refused.starts_with("szamjegy: ") && Contains(refused, said)) << refused;
        EXPECT_TRUE(Contains(refused, "szamjegy: the value of --scale") || Contains(refused, "--scale needs"))
            << refused;
    }
}

// What the program does not know is left for Qt, which takes its own options; what
// Qt does not take either is refused by the program.
TEST(CommandLine, OtherArgumentsAreLeftForQtAndHelpIsAsked)
{
    const Parsed parsed = Read({"-platform", "offscreen", "--scale", "2", "plain"});
    EXPECT_EQ(parsed.refused, "");
    EXPECT_EQ(parsed.rest, (std::vector<std::string>{"szamjegy", "-platform", "offscreen", "plain"}));
    EXPECT_EQ(parsed.options.scale, 2);
    EXPECT_FALSE(parsed.options.help);
    for (const char* help : {"--help", "-h"}) {
        EXPECT_TRUE(Read({help}).options.help) << help;
    }
    const std::string usage = ui::UsageText("szamjegy");
    EXPECT_TRUE(Contains(usage, "Használat: szamjegy [--scale NAGYÍTÁS]")) << usage;
    EXPECT_TRUE(Contains(usage, "Usage: szamjegy [--scale FACTOR]")) << usage;
    const std::string unknown = ui::UnknownArgumentText("szamjegy", "plain");
    EXPECT_TRUE(Contains(unknown, "szamjegy: ismeretlen argumentum: „plain”")) << unknown;
}

// The desktop entry's actions start the program with scales it takes.
TEST(CommandLine, TheDesktopEntrysActionsAskForScalesTheProgramTakes)
{
    QFile entry(QStringLiteral(SZ_DATA_DIR "/../dist/hu.szamjegy.Szamjegy.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    std::vector<double> scales;
    static const QRegularExpression exec(QStringLiteral(R"(^Exec=szamjegy --scale (\S+)$)"),
                                         QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& action : exec.globalMatch(text)) {
        const Parsed parsed = Read({"--scale", action.captured(1).toStdString()});
        EXPECT_EQ(parsed.refused, "");
        scales.push_back(parsed.options.scale);
    }
    EXPECT_EQ(scales, (std::vector<double>{1.5, 2}));
}

}  // namespace
