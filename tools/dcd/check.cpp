#include "tools/dcd/check.h"

#include <algorithm>
#include <string>

namespace dcdtool {

namespace {

constexpr int kRowLength = grid::Columns;

std::string Num(std::uint64_t n) { return std::to_string(n); }

// What the reader took on one line: the label or cells of the samples there.
struct LineItem {
    int Sample;
    int Cell;  // 0 for the label
};

// Hears the reader and turns what it did into findings. The layout of the lines is
// judged from the positions the reader gives each byte, so the check sees exactly the
// characters the program reads, where it reads them.
class Observer : public samples::ReadObserver {
public:
    explicit Observer(std::vector<Finding>& findings) : findings_(findings) {}

    void Label(int sample, int byte, samples::TextPosition where, bool recognised) override
    {
        Take(byte, where, {sample, 0});
        if (!recognised) {
            if (byte == '\r' || byte == '\n') {
                Add(Departure::NoLabelCode, where,
                    "a line break stands where the label of sample " + Num(sample) +
                        " belongs: the sample gets no digit");
            } else {
                Add(Departure::LabelNotDigit, where,
                    "label " + ByteName(byte) + " of sample " + Num(sample) + " is not a digit: the sample gets no digit");
            }
        }
    }

    void Cell(int sample, int k, int byte, samples::TextPosition where, bool recognised, bool cutOff) override
    {
        if (cutOff) {
            if (!cutOff_) {
                CutOff(sample, k - 1, where);
            }
            cutOff_ = true;
            return;
        }
        Take(byte, where, {sample, k});
        if (!recognised) {
            const std::string cell = "cell " + Num(k) + " (row " + Num(grid::RowOf(k)) + ", column " +
                                     Num(grid::ColumnOf(k)) + ") of sample " + Num(sample);
            Add(Departure::CellNotRecognised, where,
                byte == '\r' || byte == '\n'
                    ? "a second line break (an empty line) is read as " + cell + ", which keeps its earlier value"
                    : ByteName(byte) + " is not a cell character (clear . blank 0, set # * 1): " + cell +
                          " keeps its earlier value");
        }
    }

    void End(samples::TextPosition where, std::uint64_t bytesAfter) override
    {
        FinishLine();
        if (bytesAfter > 0) {
            Add(Departure::EarlyEnd, where,
                "a byte 26 (Ctrl-Z) ends the data here: the " + Num(bytesAfter) + " bytes after it are not read");
        }
    }

    void LoneLabel(int byte, samples::TextPosition where) override
    {
        // An empty line after the last sample is harmless; a character there is not.
        if (byte != '\r' && byte != '\n') {
            FinishLine();
            Add(Departure::LoneCharacter, where,
                ByteName(byte) + " after the last sample begins no sample, since nothing follows it");
        }
    }

    void StoreFull(samples::TextPosition where, std::uint64_t unreadBytes) override
    {
        FinishLine();
        Add(Departure::StoreFull, where,
            "the program reads at most " + Num(samples::MaxSamples) + " samples: sample " +
                Num(samples::MaxSamples + 1) + " begins here, and it and everything after it (" + Num(unreadBytes) +
                " bytes) is not read");
    }

private:
    void Add(Departure kind, samples::TextPosition where, std::string message)
    {
        findings_.push_back({kind, where, std::move(message)});
    }

    void CutOff(int sample, int cells, samples::TextPosition where)
    {
        // An empty line at the end of a file in CR LF lines: its CR begins a sample of
        // its own, which gets neither digit nor cells. Said once, plainly.
        Finding* last = findings_.empty() ? nullptr : &findings_.back();
        if (cells == 0 && last && last->Kind == Departure::NoLabelCode) {
            last->Message = "an empty line at the end of the file begins sample " + Num(sample) +
                            ", with no digit and no cells: remove the empty line";
            return;
        }
        // A line that the end cuts short is told by the finding of the end alone.
        if (where.Line == line_) {
            items_.clear();
        }
        FinishLine();
        Add(Departure::CutOff, where,
            "the file ends inside sample " + Num(sample) + " after " + Num(cells) + " of its " +
                Num(samples::CellCount) + " cells");
    }

    // Line breaks that the reader took as characters stand at the end of their line
    // and are findings of their own; everything else is laid out on its line.
    void Take(int byte, samples::TextPosition where, LineItem item)
    {
        if (where.Line != line_) {
            FinishLine();
            line_ = where.Line;
            lineStart_ = where;
        }
        if (byte != '\r' && byte != '\n') {
            items_.push_back(item);
        }
    }

    // A line must hold a label alone, or the six cells of one row.
    void FinishLine()
    {
        if (items_.empty()) {
            return;
        }
        const LineItem first = items_.front();
        const LineItem last = items_.back();
        const auto label = std::find_if(items_.begin(), items_.end(), [](const LineItem& item) { return item.Cell == 0; });
        if (label != items_.end() && items_.size() > 1) {
            Add(Departure::RowLength, lineStart_,
                "the label of sample " + Num(label->Sample) + " is not on a line of its own");
        } else if (label == items_.end()) {
            const int count = static_cast<int>(items_.size());
            const std::string cells = "cells " + Num(first.Cell) + " to " + Num(last.Cell) + " of sample " +
                                      Num(first.Sample);
            if (count != kRowLength) {
                Add(Departure::RowLength, lineStart_,
                    "a row of " + Num(count) + (count == 1 ? " cell" : " cells") + " (" +
                        (count == 1 ? "cell " + Num(first.Cell) + " of sample " + Num(first.Sample) : cells) +
                        "): a row has " + Num(kRowLength));
            } else if ((first.Cell - 1) % kRowLength != 0) {
                Shifted(first, cells);
                items_.clear();
                return;
            }
        }
        shifted_ = 0;
        items_.clear();
    }

    // A row of six that does not begin at a row's first cell, because an earlier line
    // was short or long. The rows after it in the same sample are shifted alike, and
    // are told in the same finding.
    void Shifted(const LineItem& first, const std::string& cells)
    {
        const std::string message = "a row that begins at cell " + Num(first.Cell) + " of sample " +
                                    Num(first.Sample) + ", not at the start of a row (" + cells + ")";
        if (shifted_ > 0 && findings_.back().Kind == Departure::RowLength && shiftedSample_ == first.Sample) {
            findings_.back().Message = shiftedMessage_ + ", and the " + Num(shifted_) +
                                       (shifted_ == 1 ? " row after it alike" : " rows after it alike");
        } else {
            Add(Departure::RowLength, lineStart_, message);
            shiftedMessage_ = message;
            shiftedSample_ = first.Sample;
            shifted_ = 0;
        }
        ++shifted_;
    }

    std::vector<Finding>& findings_;
    int shifted_ = 0;  // rows told by the last finding of shifted rows
    int shiftedSample_ = 0;
    std::string shiftedMessage_;
    std::vector<LineItem> items_;
    std::uint32_t line_ = 0;
    samples::TextPosition lineStart_;
    bool cutOff_ = false;
};

}  // namespace

std::string ByteName(int byte)
{
    switch (byte) {
    case ' ':
        return "a blank";
    case '\r':
        return "CR";
    case '\n':
        return "LF";
    case '\t':
        return "a tab";
    default:
        break;
    }
    if (byte > ' ' && byte < 127) {
        return std::string("'") + static_cast<char>(byte) + "'";
    }
    return "byte " + Num(static_cast<std::uint64_t>(byte));
}

CheckReport CheckFile(const std::string& path)
{
    samples::EmptyStore();
    CheckReport report;
    Observer observer(report.Findings);
    samples::ReadSampleFile(path, {}, &observer);
    // Lines are judged when they end, so their findings come after those of their bytes.
    std::stable_sort(report.Findings.begin(), report.Findings.end(), [](const Finding& a, const Finding& b) {
        return a.Where.Line != b.Where.Line ? a.Where.Line < b.Where.Line : a.Where.Column < b.Where.Column;
    });
    report.Samples = samples::SampleCount;
    report.Training = samples::TrainCount;
    for (int n = 1; n <= report.Samples; ++n) {
        const int index = digitcode::TallyIndex(samples::Samples[n].Digit);
        ++(n <= report.Training ? report.TrainingPerDigit : report.TestPerDigit)[index];
    }
    if (report.Samples == 0) {
        report.Findings.push_back({Departure::NoSamples, {}, "the file holds no sample"});
    }
    return report;
}

}  // namespace dcdtool
