#include "model/exponential.h"

#include <cfenv>
#include <cstring>
#include <limits>

namespace network {

Extended LibraryExp(Extended x) { return std::exp(x); }

namespace detail {
ExpChoice expChoice;
}

namespace {

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// The fixed arguments of the start-up check: every binade from 2^-68 to 2^9 in both
// signs (the network's sums live there), with mantissas from a fixed sequence, and the
// edges of the shortcuts.
template <typename Visit>
void ForEachCheckArgument(Visit visit)
{
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int binade = -68; binade <= 9; ++binade) {
        for (int n = 0; n < 24; ++n) {
            const Extended mantissa = 1.0L + static_cast<Extended>(next() >> 1) * 0x1p-63L;
            const Extended x = std::ldexp(mantissa, binade);
            visit(x);
            visit(-x);
        }
    }
    for (const Extended edge : {0x1p-67L, detail::kOwnLimit, 0.5L, 1.0L, 0.0L}) {
        for (const Extended x : {std::nextafter(edge, 0.0L), edge, std::nextafter(edge, 2 * detail::kOwnLimit)}) {
            visit(x);
            visit(-x);
        }
    }
}

Extended FindLargestExpArgument()
{
    std::fenv_t environment;
    std::feholdexcept(&environment);  // the probes overflow; nothing of it may remain
    auto finite = [](Extended x) { return std::isfinite(std::exp(x)); };
    Extended x = std::log(std::numeric_limits<Extended>::max());
    while (!finite(x)) {
        x = std::nextafter(x, 0.0L);
    }
    while (finite(std::nextafter(x, std::numeric_limits<Extended>::infinity()))) {
        x = std::nextafter(x, std::numeric_limits<Extended>::infinity());
    }
    std::fesetenv(&environment);
    return x;
}

}  // namespace

const Extended LargestExpArgument = FindLargestExpArgument();

bool ChooseExponential(ExpFunction library)
{
    bool agree = true;
    ForEachCheckArgument([&](Extended x) {
        if (std::fabs(x) < detail::kOwnLimit && !SameBits(detail::OwnExp(x), library(x))) {
            agree = false;
        }
    });
    detail::expChoice.Library = library;
    detail::expChoice.Own = agree;
    return agree;
}

void UseLibraryExponential(ExpFunction library)
{
    detail::expChoice.Library = library;
    detail::expChoice.Own = false;
}

bool OwnExponentialInUse() { return detail::expChoice.Own; }

namespace {
const bool chosenAtStart = ChooseExponential();
}

}  // namespace network
