/*
 * Turns the command line into StartOptions and supplies the messages for the user, each in
 * Hungarian and then in English. ReadStartOptions walks the arguments once, passes a scale through
 * ScaleOf and stops with a message at the first bad one; arguments it does not know are kept in
 * their order in options.rest rather than refused. Nothing is printed here: the texts are returned
 * to the caller.
 */
#include "ui/commandline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace ui {
namespace {

constexpr std::string_view kScale = "--scale";

// The text as a scale, or 0 when it is none: a decimal number with a point or a comma,
// within the scales the option takes.
double ScaleOf(std::string text)
{
    // from_chars knows only the point, whatever the locale, so "1,5" becomes "1.5" first. The text
    // is a copy, so the caller can still quote what the user typed.
    std::replace(text.begin(), text.end(), ',', '.');
    double scale = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
    // from_chars stops without an error at trailing characters, so the end is checked too: "2x" is
    // no number.
    const bool number = !text.empty() && error == std::errc() && end == text.data() + text.size();
    // from_chars also accepts "inf" and "nan". The 0 for failure cannot be mistaken for a scale,
    // as the least one is 1.
    return number && std::isfinite(scale) && scale >= kLeastScale && scale <= kGreatestScale ? scale : 0;
}

std::string BadScaleText(const std::string& program, const std::string& value)
{
    return program + ": a --scale értéke 1 és 4 közötti szám (például 1.5 vagy 2), nem „" + value + "”.\n" +
           program + ": the value of --scale is a number from 1 to 4 (1.5 or 2, say), not \"" + value + "\".\n";
}

}  // namespace

std::string ReadStartOptions(int argc, char** argv, StartOptions& options)
{
    const std::string program = argc > 0 ? argv[0] : "szamjegy";
    options.rest.assign(argv, argv + std::min(argc, 1));
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            // Reading goes on, so a bad scale after --help is still reported.
            options.help = true;
        } else if (argument == kScale || argument.starts_with(std::string(kScale) + "=")) {
            std::string value;
            if (argument != kScale) {
                value = argument.substr(kScale.size() + 1);
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like: "--scale --help" is refused
                // as a bad scale.
                value = argv[++i];
            } else {
                return program + ": a --scale után meg kell adni a nagyítást (például --scale 1.5).\n" + program +
                       ": --scale needs the scale after it (--scale 1.5, say).\n";
            }
            options.scale = ScaleOf(value);
            if (options.scale == 0) {
                return BadScaleText(program, value);
            }
        } else {
            options.rest.push_back(argv[i]);
        }
    }
    return {};
}

std::string UsageText(const std::string& program)
{
    return "Használat: " + program + " [--scale NAGYÍTÁS]\n"
           "  --scale NAGYÍTÁS  az ablak ennyiszer nagyobb (1 és 4 között, például 1.5 vagy 2: kivetítőhöz);\n"
           "                    ha a képernyőre így nem fér ki, a legnagyobb nagyítás, amellyel kifér\n"
           "  --help            ez a leírás\n\n"
           "Usage: " + program + " [--scale FACTOR]\n"
           "  --scale FACTOR    the window this many times as large (1 to 4, 1.5 or 2 for a projector, say);\n"
           "                    where it would not fit the screen, the largest scale at which it fits\n"
           "  --help            this text\n";
}

std::string UnknownArgumentText(const std::string& program, const std::string& argument)
{
    return program + ": ismeretlen argumentum: „" + argument + "” (a --help kiírja, mit fogad el a program).\n" +
           program + ": unknown argument: \"" + argument + "\" (--help tells what the program takes).\n";
}

}  // namespace ui
