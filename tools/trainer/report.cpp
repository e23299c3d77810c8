#include "tools/trainer/report.h"

#include <cstdio>

#include "model/network.h"
#include "model/samples.h"

namespace trainer {

using digitcode::TallySize;

int Confusion::Count(int row) const
{
    int count = 0;
    for (const int c : Counts[row]) {
        count += c;
    }
    return count;
}

int Confusion::Total() const
{
    int total = 0;
    for (int row = 0; row < TallySize; ++row) {
        total += Count(row);
    }
    return total;
}

int Confusion::RecognisedTotal() const
{
    int right = 0;
    for (int row = 0; row < TallySize; ++row) {
        right += Recognised(row);
    }
    return right;
}

double Confusion::Percent(int row) const
{
    const int count = Count(row);
    return count > 0 ? 100.0 * Recognised(row) / count : 0.0;
}

double Confusion::Percent() const
{
    const int total = Total();
    return total > 0 ? 100.0 * RecognisedTotal() / total : 0.0;
}

Confusion ConfuseSamples(Word first, Word last)
{
    Confusion confusion;
    for (Word n = first; n <= last; ++n) {
        samples::CurrentSample = n;
        samples::LoadCurrentSample();
        network::CalculateNeuralNetwork();
        int largest = 1;
        bool shared = false;
        for (int o = 2; o <= network::OutputCount; ++o) {
            if (network::Outputs[o] > network::Outputs[largest]) {
                largest = o;
                shared = false;
            } else if (network::Outputs[o] == network::Outputs[largest]) {
                shared = true;
            }
        }
        const int column = shared ? Confusion::TieColumn : digitcode::DigitOf(largest);
        ++confusion.Counts[digitcode::TallyIndex(samples::Samples[n].Digit)][column];
    }
    return confusion;
}

namespace {

std::string Format(const char* format, auto... values)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

}  // namespace

std::string ConfusionTable(const Confusion& confusion)
{
    std::string text = "digit  count  recognised  |";
    for (int column = 0; column < TallySize; ++column) {
        text += column == Confusion::TieColumn ? std::string("    =") : Format("%5d", column);
    }
    text += '\n';
    for (int row = 0; row < TallySize; ++row) {
        const int count = confusion.Count(row);
        if (row == digitcode::NoDigitIndex && count == 0) {
            break;
        }
        text += row == digitcode::NoDigitIndex ? std::string(" none") : Format("%5d", row);
        text += Format("  %5d  ", count) + (count ? Format("%8.2f %%", confusion.Percent(row)) : "       -  ") + "  |";
        for (const int c : confusion.Counts[row]) {
            text += Format("%5d", c);
        }
        text += '\n';
    }
    return text;
}

std::string ConfusionJson(const Confusion& confusion)
{
    std::string json = Format("{\"count\": %d, \"recognised\": %d, ", confusion.Total(), confusion.RecognisedTotal()) +
                       Format("\"recognised_percent\": %.2f, \"by_digit\": [", confusion.Percent());
    for (int row = 0; row < digitcode::NoDigitIndex; ++row) {
        json += Format("%s{\"digit\": %d, ", row ? ", " : "", row) +
                Format("\"count\": %d, \"recognised\": %d, ", confusion.Count(row), confusion.Recognised(row)) +
                Format("\"recognised_percent\": %.2f}", confusion.Percent(row));
    }
    json += Format("], \"without_digit\": %d, \"confusion\": [", confusion.Count(digitcode::NoDigitIndex));
    for (int row = 0; row < TallySize; ++row) {
        json += row ? ", [" : "[";
        for (int column = 0; column < TallySize; ++column) {
            json += Format(column ? ", %d" : "%d", confusion.Counts[row][column]);
        }
        json += ']';
    }
    return json + "]}";
}

namespace {

// The length of the valid UTF-8 sequence at the start of bytes; 0 when it is not one.
std::size_t Utf8Length(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string JsonString(std::string_view bytes)
{
    std::string json = "\"";
    while (!bytes.empty()) {
        const unsigned char c = static_cast<unsigned char>(bytes.front());
        const std::size_t length = Utf8Length(bytes);
        if (length == 0) {
            json += "\\ufffd";
            bytes.remove_prefix(1);
            continue;
        }
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            json += Format("\\u%04x", c);
        } else {
            json += bytes.substr(0, length);
        }
        bytes.remove_prefix(length);
    }
    return json + '"';
}

}  // namespace trainer
