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
    Extended inputs[network::InputCount + 1];
    Extended hidden[network::HiddenCount + 1];
    Extended outputs[network::OutputCount + 1];
    for (Word n = first; n <= last; ++n) {
        const samples::SampleRecord& sample = samples::SampleAt(n);
        samples::LoadSample(sample, inputs);
        network::ForwardPass(inputs, hidden, outputs);
        int largest = 1;
        bool shared = false;
        for (int o = 2; o <= network::OutputCount; ++o) {
            if (outputs[o] > outputs[largest]) {
                largest = o;
                shared = false;
            } else if (outputs[o] == outputs[largest]) {
                shared = true;
            }
        }
        const int column = shared ? Confusion::TieColumn : digitcode::DigitOf(largest);
        ++confusion.Counts[digitcode::TallyIndex(sample.Digit)][column];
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

}  // namespace trainer
