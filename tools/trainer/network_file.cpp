/*
 * Turns the model's weights, random generator state, step count and ring of results into lines of
 * text, and puts such text back into the model. Writer and reader share the format name, the
 * version and the shape line, and both walk the weights in the same nested order, so a change to
 * one side needs the same change to the other. Reading goes strictly line by line into local
 * variables, and the weights, steps and ring of the model are assigned only after the last check
 * has passed. A refusal is thrown with the number of the line being read.
 */
#include "tools/trainer/network_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/extendedtext.h"
#include "model/network.h"
#include "model/random.h"
#include "model/training.h"

namespace trainer {
namespace {

constexpr std::string_view kFormat = "szamjegy-network";
constexpr int kVersion = 1;
// With 42 inputs, 11 hidden and 10 outputs this is 11 * 42 + 10 * 11 = 572.
constexpr int kWeightCount = network::HiddenCount * network::InputCount + network::OutputCount * network::HiddenCount;

std::string Shape()
{
    return "inputs " + std::to_string(network::InputCount) + " hidden " + std::to_string(network::HiddenCount) +
           " outputs " + std::to_string(network::OutputCount);
}

// "0x8.3126e978d4fdf3bp-10 -0.00800000000000000000021": exact, then for people.
std::string WeightText(Extended value)
{
    char hex[64], decimal[64];
    // The sign is taken off first because "0x" has to stand between it and the digits; HexWeight
    // undoes it in the same order.
    const bool negative = SignBit(value);
    char* hexEnd = ToChars(hex, hex + sizeof hex, Abs(value), std::chars_format::hex).ptr;
    char* decimalEnd = ToChars(decimal, decimal + sizeof decimal, value).ptr;
    return (negative ? "-0x" : "0x") + std::string(hex, hexEnd) + " " + std::string(decimal, decimalEnd);
}

// The words of a line, split at single spaces.
std::vector<std::string_view> Words(std::string_view line)
{
    // Two spaces in a row give an empty word and an empty line gives one empty word, so the
    // callers' word counts also catch stray spaces. The words point into the caller's text and
    // hold only while it lives.
    std::vector<std::string_view> words;
    for (;;) {
        const std::size_t space = line.find(' ');
        words.push_back(line.substr(0, space));
        if (space == std::string_view::npos) {
            return words;
        }
        line.remove_prefix(space + 1);
    }
}

template <typename T>
bool Number(std::string_view text, T& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x" stops at the x and fails, and a number too large for T
    // fails through error.
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// "-0x8.3p-10" or "0x8.3p-10" exactly as NetworkText writes it.
bool HexWeight(std::string_view text, Extended& value)
{
    const bool negative = text.starts_with('-');
    if (negative) {
        text.remove_prefix(1);
    }
    if (!text.starts_with("0x")) {
        return false;
    }
    text.remove_prefix(2);
    Extended magnitude = 0.0L;
    const auto [end, error] =
        FromChars(text.data(), text.data() + text.size(), magnitude, std::chars_format::hex);
    // A minus after the prefix, as in "0x-8", is refused here, since the sign has already been
    // taken from the front. The value is set only on success.
    if (text.empty() || text.starts_with('-') || error != std::errc{} || end != text.data() + text.size()) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

std::string NetworkText(const std::string& samplesName)
{
    // The six header lines must keep this order, because LoadNetworkText asks for each by its line
    // number.
    std::string text = std::string(kFormat) + " " + std::to_string(kVersion) + "\n" + Shape() + "\n";
    text += "steps " + std::to_string(training::StepsDone) + "\n";
    text += "generator " + rng::GeneratorState() + "\n";
    text += "ring " + std::to_string(training::RingPos) + " " + (training::RingFilled ? "1" : "0") + " ";
    for (int i = 1; i <= training::RingSize; ++i) {
        text += training::MissRing[i] ? '1' : '0';
    }
    text += "\nsamples " + samplesName + "\n";
    for (int h = 1; h <= network::HiddenCount; ++h) {
        for (int k = 1; k <= network::InputCount; ++k) {
            text += "input " + std::to_string(h) + " " + std::to_string(k) + " " +
                    WeightText(network::InputWeights[h][k]) + "\n";
        }
    }
    for (int o = 1; o <= network::OutputCount; ++o) {
        for (int h = 1; h <= network::HiddenCount; ++h) {
            text += "output " + std::to_string(o) + " " + std::to_string(h) + " " +
                    WeightText(network::OutputWeights[o][h]) + "\n";
        }
    }
    return text;
}

void LoadNetworkText(const std::string& text, const std::string& path)
{
    std::size_t lineNumber = 0;
    // Never returns normally. It reports lineNumber as it stands, so that must be set before the
    // call; line() does this for the line it fetches.
    auto refuse = [&](const std::string& reason) {
        throw NetworkFileError(path + ", line " + std::to_string(lineNumber) + ": " + reason);
    };
    std::vector<std::string_view> lines;
    // A newline ends a line rather than starting another: "a\nb\n" and "a\nb" both give two lines,
    // but a blank line at the end counts as one more.
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    constexpr std::size_t kHeaderLines = 6;
    // Line n (1-based), or a refusal when the file ends before it.
    auto line = [&](std::size_t n, const char* what) {
        lineNumber = n;
        if (n > lines.size()) {
            refuse(std::string("the file ends before ") + what);
        }
        return lines[n - 1];
    };
    // The rest of line n after its key and one space: "steps 40000" gives "40000". The size is
    // tested before the character after the key is looked at, so a line holding just the key is
    // refused.
    auto field = [&](std::size_t n, std::string_view key) {
        const std::string_view l = line(n, std::string(key).c_str());
        if (!l.starts_with(key) || l.size() <= key.size() || l[key.size()] != ' ') {
            std::string reason = "'";
            reason.append(key).append(" ...' expected, not '").append(l).append("'");
            refuse(reason);
        }
        return l.substr(key.size() + 1);
    };

    const std::vector<std::string_view> head = Words(line(1, "its first line"));
    int version = 0;
    if (head.size() != 2 || head[0] != kFormat || !Number(head[1], version)) {
        refuse("not a saved network (the first line of one is '" + std::string(kFormat) + " " +
               std::to_string(kVersion) + "')");
    }
    // Tested before anything else is read, so a file of another version is refused for its version
    // and not for some later line.
    if (version != kVersion) {
        refuse("format version " + std::string(head[1]) + " is not known (this trainer reads version " +
               std::to_string(kVersion) + ")");
    }
    // The arrays have fixed sizes, so a network of another shape cannot be loaded at all.
    if (line(2, "the network's shape") != Shape()) {
        refuse("the network's shape is '" + std::string(lines[1]) + "', not '" + Shape() + "'");
    }
    std::uint64_t steps = 0;
    if (!Number(field(3, "steps"), steps)) {
        refuse("the steps done are not a whole number from 0 to 18446744073709551615");
    }
    const std::string generator(field(4, "generator"));
    const std::vector<std::string_view> ring = Words(field(5, "ring"));
    Word ringPos = 0;
    // The count of words comes first, since the later tests index them. The position is 1-based
    // like MissRing, so 0 is refused.
    if (ring.size() != 3 || !Number(ring[0], ringPos) || ringPos < 1 || ringPos > training::RingSize ||
        (ring[1] != "0" && ring[1] != "1") || ring[2].size() != training::RingSize ||
        ring[2].find_first_not_of("01") != std::string_view::npos) {
        refuse("the ring is not 'ring POSITION FILLED RESULTS' with a position from 1 to 101, FILLED 0 or 1 and "
               "101 results of 0 (hit) or 1 (miss)");
    }
    // Only the key has to be there; the name after it is dropped.
    field(6, "samples");

    // Indices run from 1 as in the model, so row 0 and column 0 are spare and stay zero.
    Extended input[network::HiddenCount + 1][network::InputCount + 1] = {};
    Extended output[network::OutputCount + 1][network::HiddenCount + 1] = {};
    std::size_t n = kHeaderLines;
    auto weight = [&](const char* kind, int i, int j, Extended& into) {
        const std::string expected = std::string(kind) + " " + std::to_string(i) + " " + std::to_string(j);
        const std::vector<std::string_view> words = Words(line(++n, ("the weight '" + expected + "'").c_str()));
        // The indices are compared as text, which makes the order of the weights fixed. The fifth
        // word, the decimal, has to be present but its value is not looked at.
        if (words.size() != 5 || std::string(words[0]) + " " + std::string(words[1]) + " " +
                                         std::string(words[2]) != expected) {
            refuse("'" + expected + " HEX DECIMAL' expected, not '" + std::string(lines[n - 1]) + "'");
        }
        if (!HexWeight(words[3], into)) {
            refuse("the weight '" + std::string(words[3]) + "' is not a hexadecimal float such as -0x8.3p-10");
        }
        if (!IsFinite(into)) {
            refuse("the weight '" + std::string(words[3]) + "' is not a finite number");
        }
    };
    for (int h = 1; h <= network::HiddenCount; ++h) {
        for (int k = 1; k <= network::InputCount; ++k) {
            weight("input", h, k, input[h][k]);
        }
    }
    for (int o = 1; o <= network::OutputCount; ++o) {
        for (int h = 1; h <= network::HiddenCount; ++h) {
            weight("output", o, h, output[o][h]);
        }
    }
    // n is now the line of the last weight. Too few lines were already refused by line(), so only
    // extra ones are left to catch.
    if (lines.size() > n) {
        lineNumber = n + 1;
        refuse("the network has " + std::to_string(kWeightCount) + " weights; the file goes on after the last");
    }
    // This call changes the model, so it comes after every other check. The line number is set
    // back to 4 because reading the weights has moved it on.
    if (!rng::SetGeneratorState(generator)) {
        lineNumber = 4;
        refuse("not a random generator's state");
    }

    // Everything read: the model takes it.
    std::copy(&input[0][0], &input[0][0] + sizeof input / sizeof(Extended), &network::InputWeights[0][0]);
    // The flat copies take the spare row and column along, so the local arrays must have the same
    // layout as the model's.
    std::copy(&output[0][0], &output[0][0] + sizeof output / sizeof(Extended), &network::OutputWeights[0][0]);
    training::StepsDone = steps;
    training::RingPos = ringPos;
    training::RingFilled = ring[1] == "1";
    for (int i = 1; i <= training::RingSize; ++i) {
        training::MissRing[i] = ring[2][i - 1] == '1' ? 1 : 0;
    }
}

}  // namespace trainer
