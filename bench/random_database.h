// The generated sample database of the benchmarks: 10000 random samples, a random
// digit each and every cell set with probability one half, in CR LF lines.
#pragma once

#include <fstream>
#include <string>

#include "model/grid.h"
#include "model/random.h"
#include "model/samples.h"

namespace bench {

// Writes the database to path; the same file every time. False when a write failed.
inline bool WriteRandomDatabase(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    rng::RandSeed(2);
    for (int s = 0; s < samples::MaxSamples; ++s) {
        out << static_cast<char>('0' + rng::Random(10)) << "\r\n";
        for (int row = 1; row <= grid::Rows; ++row) {
            for (int column = 1; column <= grid::Columns; ++column) {
                out << (rng::Random(2) ? '#' : '.');
            }
            out << "\r\n";
        }
    }
    out.close();
    return !out.fail();
}

}  // namespace bench
