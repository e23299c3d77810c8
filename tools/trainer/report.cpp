#include "tools/trainer/report.h"

#include <cstdio>

namespace trainer {

using confusion::Matrix;
using digitcode::TallySize;

Matrix ConfuseSamples(Word first, Word last)
{
    return confusion::ConfuseSamples(first, last, confusion::NoLimit);
}

namespace {

std::string Format(const char* format, auto... values)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

}  // namespace

std::string ConfusionTable(const Matrix& matrix)
{
    std::string text = "digit  count  recognised  |";
    for (int column = 0; column < TallySize; ++column) {
        text += column == confusion::UnrecognisedColumn ? std::string("    =") : Format("%5d", column);
    }
    text += '\n';
    for (int row = 0; row < TallySize; ++row) {
        const int count = matrix.Count(row);
        if (row == digitcode::NoDigitIndex && count == 0) {
            break;
        }
        text += row == digitcode::NoDigitIndex ? std::string(" none") : Format("%5d", row);
        text += Format("  %5d  ", count) + (count ? Format("%8.2f %%", matrix.Percent(row)) : "       -  ") + "  |";
        for (const int c : matrix.Counts[row]) {
            text += Format("%5d", c);
        }
        text += '\n';
    }
    return text;
}

std::string ConfusionJson(const Matrix& matrix)
{
    std::string json = Format("{\"count\": %d, \"recognised\": %d, ", matrix.Total(), matrix.RecognisedTotal()) +
                       Format("\"recognised_percent\": %.2f, \"by_digit\": [", matrix.Percent());
    for (int row = 0; row < digitcode::NoDigitIndex; ++row) {
        json += Format("%s{\"digit\": %d, ", row ? ", " : "", row) +
                Format("\"count\": %d, \"recognised\": %d, ", matrix.Count(row), matrix.Recognised(row)) +
                Format("\"recognised_percent\": %.2f}", matrix.Percent(row));
    }
    json += Format("], \"without_digit\": %d, \"confusion\": [", matrix.Count(digitcode::NoDigitIndex));
    for (int row = 0; row < TallySize; ++row) {
        json += row ? ", [" : "[";
        for (int column = 0; column < TallySize; ++column) {
            json += Format(column ? ", %d" : "%d", matrix.Counts[row][column]);
        }
        json += ']';
    }
    return json + "]}";
}

}  // namespace trainer
