// Putting samples together into a database: the choice of samples (shuffle, a number
// per digit, a limit, training and test halves) and the file itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/whole_file.h"
#include "tools/dcd/sources.h"

namespace dcdtool {

struct Choice {
    std::optional<std::uint64_t> ShuffleSeed;  // shuffle first, repeatably
    std::optional<int> PerDigit;               // then keep at most this many of each digit
    int Limit = 10000;                         // then keep at most this many
};

struct Chosen {
    std::vector<Sample> Samples;
    std::vector<int> ShortDigits;  // digits with fewer samples than PerDigit asked
};

// Applies choice to pool in the order shuffle, number per digit, limit.
Chosen Choose(std::vector<Sample> pool, const Choice& choice);

// The same order of pool for the same seed on every machine (Fisher-Yates over a
// 64-bit Mersenne twister, with exact bounds).
void Shuffle(std::vector<Sample>& pool, std::uint64_t seed);

// The database text: for each sample its label character (0 for the digit 0, whose
// code is 10) on a line, then the 7 rows of 6 cells, '#' set and '.' clear, every line
// ended by CR LF as in the shipped database.
std::string DatabaseText(const std::vector<Sample>& samples);

// Throws SourceError when path is a folder, or exists and may not be overwritten, or
// its folder is missing or cannot be written to.
void RefuseToReplace(const std::string& path, bool overwrite);

// The database, written whole or not at all (common::WholeFile): a signal that ends
// the program meanwhile (Ctrl+C, SIGTERM, SIGHUP, a broken pipe, ...) removes the
// temporary file first, as does the destructor of an uncommitted one. Failures throw
// SourceError naming the path and the system's reason.
class OutputFile {
public:
    OutputFile(std::string path, bool overwrite);

    void Write(const std::string& text);
    // Without overwrite an existing path is refused, also one that appeared meanwhile.
    void Commit();

private:
    std::string path_;
    std::optional<common::WholeFile> file_;
};

// Writes text to path through an OutputFile.
void WriteWhole(const std::string& path, const std::string& text, bool overwrite);

}  // namespace dcdtool
