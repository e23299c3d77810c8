#include "model/exponential.h"

#if SZ_X87_LONG_DOUBLE

#include <cfenv>
#include <limits>

namespace network {

long double LibraryExp(long double x) { return std::exp(x); }

namespace detail {
ExpChoice expChoice;
}

namespace {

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
            const long double mantissa = 1.0L + static_cast<long double>(next() >> 1) * 0x1p-63L;
            const long double x = std::ldexp(mantissa, binade);
            visit(x);
            visit(-x);
        }
    }
    for (const long double edge : {0x1p-67L, detail::kOwnLimit, 0.5L, 1.0L, 0.0L}) {
        for (const long double x : {std::nextafter(edge, 0.0L), edge, std::nextafter(edge, 2 * detail::kOwnLimit)}) {
            visit(x);
            visit(-x);
        }
    }
}

long double FindLargestExpArgument()
{
    std::fenv_t environment;
    std::feholdexcept(&environment);  // the probes overflow; nothing of it may remain
    auto finite = [](long double x) { return std::isfinite(std::exp(x)); };
    long double x = std::log(std::numeric_limits<long double>::max());
    while (!finite(x)) {
        x = std::nextafter(x, 0.0L);
    }
    while (finite(std::nextafter(x, std::numeric_limits<long double>::infinity()))) {
        x = std::nextafter(x, std::numeric_limits<long double>::infinity());
    }
    std::fesetenv(&environment);
    return x;
}

}  // namespace

const long double LargestExpArgument = FindLargestExpArgument();

bool ChooseExponential(ExpFunction library)
{
    bool agree = true;
    ForEachCheckArgument([&](long double x) {
        if (std::fabs(x) < detail::kOwnLimit && !SameBits(Extended(detail::OwnExp(x)), Extended(library(x)))) {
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

#endif
