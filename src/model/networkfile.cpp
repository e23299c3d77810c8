#include "model/networkfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

#include "numbers/extendedtext.h"
#include "model/jsontext.h"
#include "model/network.h"
#include "model/random.h"
#include "model/training.h"

namespace networkfile {
namespace {

constexpr std::string_view kFormat = "szamjegy-network";
constexpr int kVersion = 2;
// No run reaches this many steps; a count at or beyond it is damage, and would wrap.
constexpr std::uint64_t kMostSteps = std::uint64_t{1} << 63;
constexpr const char* kCrLf =
    "the line ends in CR LF: the file's line breaks were changed after it was written (a saved network's lines end "
    "in LF alone)";

std::string Shape()
{
    return "inputs " + std::to_string(network::InputCount) + " hidden " + std::to_string(network::HiddenCount) +
           " outputs " + std::to_string(network::OutputCount);
}

// "0x8.3126e978d4fdf3bp-10 -0.00800000000000000000021": exact, then the shortest
// decimal that reads back to the same value.
std::string ExactText(Extended value)
{
    char hex[64], decimal[64];
    const bool negative = numbers::SignBit(value);
    char* hexEnd = numbers::ToChars(hex, hex + sizeof hex, numbers::Abs(value), std::chars_format::hex).ptr;
    char* decimalEnd = numbers::ToChars(decimal, decimal + sizeof decimal, value).ptr;
    return (negative ? "-0x" : "0x") + std::string(hex, hexEnd) + " " + std::string(decimal, decimalEnd);
}

// "input 3 17": a weight's name in the file, its layer and its two neurons' numbers.
std::string WeightName(network::Layer layer, int to, int from)
{
    return (layer == network::Layer::Input ? "input " : "output ") + std::to_string(to) + " " + std::to_string(from);
}

// The words of a line, split at single spaces.
std::vector<std::string_view> Words(std::string_view line)
{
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

// A piece of the file as a message quotes it: in quotes, a long one by its first 40
// bytes and its length, and every byte that is not printable ASCII (a saved network
// holds no other) as \xHH, so that none cuts or garbles the message's line.
std::string Quoted(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted = "'";
    for (const char c : text.substr(0, kShown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            quoted.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 15]);
        } else {
            quoted += c;
        }
    }
    if (text.size() > kShown) {
        return quoted + "...' (" + std::to_string(text.size()) + " bytes)";
    }
    return quoted + "'";
}

// Whether text is a whole number as the trainer writes one: decimal digits, no sign and
// no leading zero.
bool PlainWhole(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos &&
           (text.size() == 1 || text[0] != '0');
}

template <typename T>
bool Number(std::string_view text, T& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}
bool Number(std::string_view text, Extended& value)
{
    const auto [end, error] = numbers::FromChars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// "-0x8.3p-10" or "0x8.3p-10" exactly as ExactText writes it.
bool HexNumber(std::string_view text, Extended& value)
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
        numbers::FromChars(text.data(), text.data() + text.size(), magnitude, std::chars_format::hex);
    if (text.empty() || text.starts_with('-') || error != std::errc{} || end != text.data() + text.size()) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// Why the number spelled "HEX DECIMAL" cannot be taken, or "" with value set.
std::string ExactNumber(std::string_view hex, std::string_view decimal, Extended& value)
{
    const std::string why = Quoted(hex) + " ";
    if (!HexNumber(hex, value)) {
        return why + "is not a hexadecimal float such as -0x8.3p-10";
    }
    if (!numbers::IsFinite(value)) {
        return why + "is not a finite number";
    }
    Extended read = 0.0L;
    if (!Number(decimal, read) || read != value || numbers::SignBit(read) != numbers::SignBit(value)) {
        return why + "and " + Quoted(decimal) + " differ: the file was changed after it was written";
    }
    return "";
}

// The CRC-32 of ISO-HDLC (as zip and PNG have it).
std::uint32_t Crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
        }
    }
    return ~crc;
}

std::string CheckText(std::string_view bytes)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(Crc32(bytes)));
    return text;
}

// The generator's state as the trainer writes it: 312 words of 64 bits and the
// position of the next one, 1 to 312 (a fresh generator's is 312, and each draw leaves
// one from 1 to 312), each a plain whole number, one space between them.
bool WrittenState(std::string_view state)
{
    const std::vector<std::string_view> words = Words(state);
    if (words.size() != 313) {
        return false;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::uint64_t value = 0;
        if (!PlainWhole(words[i]) || !Number(words[i], value) || (i == 312 && (value < 1 || value > 312))) {
            return false;
        }
    }
    return true;
}

// Whether the generator would draw only zeros (an all-zero state does, and training
// would then draw sample 1 for ever).
bool DrawsOnlyZeros(std::mt19937_64 generator)
{
    for (int i = 0; i < 2 * 312; ++i) {  // two turns of its state
        if (generator() != 0) {
            return false;
        }
    }
    return true;
}

// The lines of a saved network's text, and the refusals that name them.
class Lines {
public:
    Lines(const std::string& text, const std::string& path) : text_(text), path_(path)
    {
        for (std::string_view rest = text; !rest.empty();) {
            const std::size_t end = rest.find('\n');
            lines_.push_back(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }

    std::size_t Count() const { return lines_.size(); }
    // Line n (1-based) as it is.
    std::string_view operator[](std::size_t n) const { return lines_[n - 1]; }
    // The bytes before line n.
    std::string_view Before(std::size_t n) const
    {
        return std::string_view(text_).substr(0, static_cast<std::size_t>(lines_[n - 1].data() - text_.data()));
    }

    // Refuses the file for line n. A file that ends without a line break was cut short,
    // most likely in the middle of a line: whatever is wrong with that line, the cut is
    // what to say.
    [[noreturn]] void Refuse(std::size_t n, const std::string& reason) const
    {
        if (!text_.empty() && text_.back() != '\n' && n >= lines_.size()) {
            throw NetworkFileError(path_ + ", line " + std::to_string(lines_.size()) +
                                   ": the file ends in the middle of this line: it was cut short");
        }
        throw NetworkFileError(path_ + ", line " + std::to_string(n) + ": " + reason);
    }

    // Line n, or a refusal when the file ends before it or (after the first, which tells
    // whether this is a saved network at all) the line ends in CR LF.
    std::string_view Line(std::size_t n, const std::string& what) const
    {
        if (n > lines_.size()) {
            Refuse(n, "the file ends before " + what);
        }
        if (n > 1 && lines_[n - 1].ends_with('\r')) {
            Refuse(n, kCrLf);
        }
        return lines_[n - 1];
    }

    // What follows "key " on line n, or a refusal.
    std::string_view Field(std::size_t n, std::string_view key) const
    {
        const std::string_view l = Line(n, std::string(key));
        if (!l.starts_with(key) || l.size() <= key.size() || l[key.size()] != ' ') {
            std::string reason = "'";
            reason.append(key).append(" ...' expected, not ").append(Quoted(l));
            Refuse(n, reason);
        }
        return l.substr(key.size() + 1);
    }

private:
    const std::string& text_;
    const std::string& path_;
    std::vector<std::string_view> lines_;
};

// A saved network as its text gives it, before the model takes it.
struct SavedNetwork {
    int Version = kVersion;
    std::uint64_t Steps = 0;
    std::string Generator;
    std::mt19937_64 Drawn;  // the generator that Generator spells
    Word RingPos = 0;
    bool RingFilled = false;
    std::string_view RingEntries;  // 101 of '0' (hit) and '1' (miss)
    std::optional<RunParameters> Run;
    Extended Weights[network::WeightCount] = {};
    std::size_t CheckLine = 0;  // version 2: the line of the check
    std::string_view Check;
};

// Reads the text line by line as the format has it, refusing the first line that does
// not keep to it. Nothing of the model is touched.
SavedNetwork Parse(const Lines& lines)
{
    SavedNetwork saved;
    const std::string_view first = lines.Line(1, "its first line");
    const bool crlf = first.ends_with('\r');
    const std::vector<std::string_view> head = Words(crlf ? first.substr(0, first.size() - 1) : first);
    if (head.size() != 2 || head[0] != kFormat || head[1].empty() ||
        head[1].find_first_not_of("0123456789") != std::string_view::npos) {
        lines.Refuse(1, "not a saved network (the first line of one is '" + std::string(kFormat) + " " +
                            std::to_string(kVersion) + "')");
    }
    if (head[1] != "1" && head[1] != std::to_string(kVersion)) {
        constexpr std::size_t kShown = 20;
        const std::string shown = head[1].size() <= kShown ? std::string(head[1])
                                                           : std::string(head[1].substr(0, kShown)) + "... (" +
                                                                 std::to_string(head[1].size()) + " digits)";
        lines.Refuse(1, "format version " + shown + " is not known (this trainer reads versions 1 and " +
                            std::to_string(kVersion) + ")");
    }
    if (crlf) {
        lines.Refuse(1, kCrLf);
    }
    saved.Version = head[1] == "1" ? 1 : kVersion;
    if (lines.Line(2, "the network's shape") != Shape()) {
        lines.Refuse(2, "the network's shape is " + Quoted(lines[2]) + ", not '" + Shape() + "'");
    }
    if (!Number(lines.Field(3, "steps"), saved.Steps)) {
        lines.Refuse(3, "the steps done are not a whole number from 0 to " + std::to_string(kMostSteps - 1));
    }
    if (saved.Steps >= kMostSteps) {
        lines.Refuse(3, "the steps done, " + std::to_string(saved.Steps) + ", are beyond any run (at most " +
                            std::to_string(kMostSteps - 1) + ")");
    }
    saved.Generator = lines.Field(4, "generator");
    std::istringstream state(saved.Generator);
    state.imbue(std::locale::classic());
    if (!WrittenState(saved.Generator) || !(state >> saved.Drawn) || !(state >> std::ws).eof()) {
        lines.Refuse(4, "not a random generator's state (312 whole numbers from 0 to 18446744073709551615 and a "
                        "position from 1 to 312, one space between them)");
    }
    const std::vector<std::string_view> ring = Words(lines.Field(5, "ring"));
    if (ring.size() != 3 || !Number(ring[0], saved.RingPos) || saved.RingPos < 1 ||
        saved.RingPos > training::RingSize || (ring[1] != "0" && ring[1] != "1") ||
        ring[2].size() != training::RingSize || ring[2].find_first_not_of("01") != std::string_view::npos) {
        lines.Refuse(5, "the ring is not 'ring POSITION FILLED RESULTS' with a position from 1 to 101, FILLED 0 or 1 "
                        "and 101 results of 0 (hit) or 1 (miss)");
    }
    saved.RingFilled = ring[1] == "1";
    saved.RingEntries = ring[2];
    lines.Field(6, "samples");
    std::size_t n = 6;
    if (saved.Version >= 2) {
        RunParameters& run = saved.Run.emplace();
        const std::string_view seed = lines.Field(++n, "seed");
        if (std::uint64_t value = 0; Number(seed, value)) {
            run.Seed = value;
        } else if (seed != "unknown") {
            lines.Refuse(n, "the seed is neither a whole number from 0 to 18446744073709551615 nor 'unknown'");
        }
        for (const auto& [key, into] : {std::pair{"rate", &run.Rate}, std::pair{"limit", &run.LimitPercent}}) {
            const std::vector<std::string_view> words = Words(lines.Field(++n, key));
            if (words.size() != 2) {
                lines.Refuse(n, std::string("'") + key + " HEX DECIMAL' expected");
            }
            if (const std::string why = ExactNumber(words[0], words[1], *into); !why.empty()) {
                lines.Refuse(n, std::string("the ") + key + " " + why);
            }
        }
        if (!Number(lines.Field(++n, "error-minimum"), run.ErrorMinimum)) {
            lines.Refuse(n, "the error minimum is not a whole number from 0 to 65535");
        }
    }
    Extended* into = saved.Weights;
    network::ForEachWeight([&](const Extended&, network::Layer layer, int to, int from) {
        const std::string expected = WeightName(layer, to, from);
        const std::vector<std::string_view> words = Words(lines.Line(++n, "the weight '" + expected + "'"));
        if (words.size() != 5 ||
            std::string(words[0]) + " " + std::string(words[1]) + " " + std::string(words[2]) != expected) {
            lines.Refuse(n, "'" + expected + " HEX DECIMAL' expected, not " + Quoted(lines[n]));
        }
        if (const std::string why = ExactNumber(words[3], words[4], *into++); !why.empty()) {
            lines.Refuse(n, "the weight " + why);
        }
    });
    if (saved.Version >= 2) {
        saved.CheckLine = ++n;
        saved.Check = lines.Field(n, "check");
    }
    if (lines.Count() > n) {
        lines.Refuse(n + 1, "the network has " + std::to_string(network::WeightCount) +
                                " weights; the file goes on after " + (saved.Version >= 2 ? "its check" : "the last"));
    }
    return saved;
}

// The rules that a network read whole must keep: a generator that draws, a ring that
// follows from the steps done, a check that matches every byte before it. So a file
// that breaks the format and one of these is refused for the format.
void Check(const SavedNetwork& saved, const Lines& lines)
{
    if (DrawsOnlyZeros(saved.Drawn)) {
        lines.Refuse(4, "a random generator's state that draws only zeros (training would draw sample 1 for ever)");
    }
    const training::RingAt expected = training::RingAfter(saved.Steps);
    if (saved.RingPos != expected.Pos || saved.RingFilled != expected.Filled) {
        lines.Refuse(5, "the ring's position and fill do not follow from the " + std::to_string(saved.Steps) +
                            " steps done (position " + std::to_string(expected.Pos) + ", filled " +
                            (expected.Filled ? "1" : "0") + ")");
    }
    // Before the ring has gone round, the entries no step has written yet hold the misses
    // it starts with.
    if (const auto first = static_cast<std::size_t>(expected.FirstUnwritten),
        last = static_cast<std::size_t>(expected.LastUnwritten);
        first <= last && saved.RingEntries.substr(first - 1, last - first + 1).find('0') != std::string_view::npos) {
        lines.Refuse(5, "after " + std::to_string(saved.Steps) + (saved.Steps == 1 ? " step" : " steps") +
                            " the ring's entries " + std::to_string(first) + " to " + std::to_string(last) +
                            " are not written yet, so they hold misses (1), not hits (0)");
    }
    if (saved.Version >= 2) {
        if (const std::string checked = CheckText(lines.Before(saved.CheckLine)); saved.Check != checked) {
            lines.Refuse(saved.CheckLine, "the check " + Quoted(saved.Check) + " does not match the file's bytes (" +
                                              checked + "): the file was changed or damaged after it was written");
        }
    }
}

// The model takes the network: nothing of it changes before this.
void Commit(const SavedNetwork& saved)
{
    rng::SetGenerator(saved.Drawn);
    training::ResetTrainingStatistics();
    const Extended* from = saved.Weights;
    network::ForEachWeight([&from](Extended& weight, network::Layer, int, int) { weight = *from++; });
    training::StepsDone = saved.Steps;
    training::RingPos = saved.RingPos;
    training::RingFilled = saved.RingFilled;
    for (int i = 1; i <= training::RingSize; ++i) {
        training::MissRing[i] = saved.RingEntries[static_cast<std::size_t>(i - 1)] == '1' ? 1 : 0;
    }
}

}  // namespace

std::string NetworkText(const std::string& samplesName, const RunParameters& run)
{
    std::string text = std::string(kFormat) + " " + std::to_string(kVersion) + "\n" + Shape() + "\n";
    text += "steps " + std::to_string(training::StepsDone) + "\n";
    text += "generator " + rng::GeneratorState() + "\n";
    text += "ring " + std::to_string(training::RingPos) + " " + (training::RingFilled ? "1" : "0") + " ";
    for (int i = 1; i <= training::RingSize; ++i) {
        text += training::MissRing[i] ? '1' : '0';
    }
    // The name as a JSON string: a newline or any other byte in it stays on the line.
    text += "\nsamples " + jsontext::JsonString(samplesName) + "\n";
    text += "seed " + (run.Seed ? std::to_string(*run.Seed) : std::string("unknown")) + "\n";
    text += "rate " + ExactText(run.Rate) + "\nlimit " + ExactText(run.LimitPercent) + "\n";
    text += "error-minimum " + std::to_string(run.ErrorMinimum) + "\n";
    network::ForEachWeight([&text](const Extended& weight, network::Layer layer, int to, int from) {
        text += WeightName(layer, to, from) + " " + ExactText(weight) + "\n";
    });
    return text + "check " + CheckText(text) + "\n";
}

std::optional<RunParameters> LoadNetworkText(const std::string& text, const std::string& path)
{
    const Lines lines(text, path);
    const SavedNetwork saved = Parse(lines);
    Check(saved, lines);
    Commit(saved);
    return saved.Run;
}

}  // namespace networkfile
