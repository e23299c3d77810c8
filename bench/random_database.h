// The generated sample database of the benchmarks: 10000 random samples, a random
// digit each and every cell set with probability one half, in CR LF lines.
#pragma once

#include <fstream>
#include <string>

#include "model/random.h"
#include "model/samples.h"

namespace bench {

// Writes the database to path; the same file every time.
inline void WriteRandomDatabase(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    rng::RandSeed(2);
    for (int s = 0; s < samples::MaxSamples; ++s) {
        out << static_cast<char>('0' + rng::Random(10)) << "\r\n";
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 6; ++col) {
                out << (rng::Random(2) ? '#' : '.');
            }
            out << "\r\n";
        }
    }
}

}  // namespace bench
