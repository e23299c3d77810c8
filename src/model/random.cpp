#include "model/random.h"

#include <cassert>
#include <chrono>
#include <locale>
#include <random>
#include <sstream>

namespace rng {
namespace {
std::mt19937_64 generator;
}

void Randomize()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    generator.seed(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void RandSeed(std::uint64_t seed) { generator.seed(seed); }

std::string GeneratorState()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << generator;
    return out.str();
}

bool SetGeneratorState(const std::string& state)
{
    std::istringstream in(state);
    in.imbue(std::locale::classic());
    std::mt19937_64 read;
    in >> read;
    if (!in || !(in >> std::ws).eof()) {
        return false;
    }
    generator = read;
    return true;
}

void SetGenerator(const std::mt19937_64& state) { generator = state; }

std::uint32_t Random(std::uint32_t n)
{
    assert(n >= 1);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t r;
    do {
        r = generator();
    } while (r >= limit);
    return static_cast<std::uint32_t>(r % n);
}

}  // namespace rng
