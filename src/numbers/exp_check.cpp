// The long checks of the exponential against MPFR, too long for the unit tests.
//
//   exp_check campaign [MILLIONS]   e^x against MPFR on MILLIONS million arguments
//                                   (default 40) in every class the unit tests sample;
//                                   counts the differences (exit 1 on any) and the
//                                   arguments that took the exact path.
//   exp_check search [MILLIONS]     hard cases: the fast path alone on MILLIONS million
//                                   arguments (default 2000); those its rounding test
//                                   hands on are ranked by how near a midpoint MPFR at
//                                   300 bits puts e^x, the nearest printed as lines of
//                                   exp_hard_cases.txt beside this file.
//   exp_check bound [MILLIONS]      the short path's error bound: its approximation
//                                   against the fast path's on MILLIONS million
//                                   arguments (default 200) of the classes above and
//                                   beside the multiples of ln 2 / 1024 where it
//                                   peaks; prints the largest deviation against the
//                                   bound (exit 1 beyond it) and the share handed on.
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numbers/exponential.h"
#include "numbers/extendedtext.h"
#include "numbers/mpfr_exp.h"

namespace {

using numbers::Extended;


// The argument classes: the logistic function's range, every binade the main paths
// take, subnormal results, and the overflow edge. One argument per call of next().
class Arguments {
public:
    explicit Arguments(std::uint64_t seed) : random_(seed) {}

    Extended Next(int kind)
    {
        switch (kind % 4) {
        case 0: {  // the network's sums: uniform in (-64, 64) and (-1, 1)
            const Extended u = Uniform() * 2.0L - 1.0L;
            return (random_() & 1) ? u * 64.0L : u;
        }
        case 1: {  // a random binade from 2^-66 to 2^13, random sign and mantissa
            const int binade = static_cast<int>(random_() % 80) - 66;
            const Extended x = numbers::Ldexp(Mantissa(), binade);
            return (random_() & 1) ? x : -x;
        }
        case 2:  // subnormal results and the underflow edge
            return -11354.0L - Uniform() * 46.0L;
        default:  // the top of the range, to beyond the overflow edge
            return 11350.0L + Uniform() * 7.0L;
        }
    }

private:
    Extended Uniform() { return static_cast<Extended>(random_()) * 0x1p-64L; }
    Extended Mantissa() { return 1.0L + static_cast<Extended>(random_() >> 1) * 0x1p-63L; }
    std::mt19937_64 random_;
};

int Campaign(long millions)
{
    oracle::MpfrExp oracle;
    Arguments arguments(20261216);
    long checked = 0, differences = 0, exact = 0;
    const long total = millions * 1000000;
    for (long n = 0; n < total; ++n) {
        volatile Extended argument = arguments.Next(static_cast<int>(n));
        const Extended x = argument;
        const Extended ours = numbers::Exp(x);
        ++checked;
        if (!numbers::SameBits(ours, oracle(x)) && ++differences <= 10) {
            std::printf("differs at %La: %La against %La\n", x, ours, oracle(x));
        }
        if (numbers::detail::InFastRange(numbers::FieldsOf(x)) && !numbers::detail::FastExp(x)) {
            ++exact;
        }
    }
    std::printf("%ld arguments checked against MPFR, %ld differ, %ld took the exact path\n", checked, differences,
                exact);
    return differences == 0 ? 0 : 1;
}

// How near a midpoint of the extended grid e^x lies: log2 of the distance in ulps.
double MidpointDistance(Extended x)
{
    mpfr_t v, w;
    mpfr_init2(v, 300);
    mpfr_init2(w, 300);
    oracle::MpfrExp::Set(w, x);
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_exp(v, w, MPFR_RNDN);
    // The ulp: 2^(e - 64) for a result in [2^(e-1), 2^e), at least the subnormals' 2^-16445.
    const long e = std::max<long>(mpfr_get_exp(v), -16445 + 64);
    mpfr_mul_2si(v, v, 64 - e, MPFR_RNDN);  // the value in ulps
    mpfr_frac(w, v, MPFR_RNDN);
    mpfr_sub_d(w, w, 0.5, MPFR_RNDN);
    const double distance = std::log2(std::fabs(mpfr_get_d(w, MPFR_RNDN)));
    mpfr_clear(v);
    mpfr_clear(w);
    return distance;
}

int Search(long millions)
{
    Arguments arguments(4711);
    std::vector<Extended> handedOn;
    const long total = millions * 1000000;
    for (long n = 0; n < total; ++n) {
        const Extended x = arguments.Next(static_cast<int>(n));
        if (numbers::detail::InFastRange(numbers::FieldsOf(x)) && !numbers::detail::FastExp(x)) {
            handedOn.push_back(x);
        }
    }
    // Near 0, e^x = 1 + x + x^2/2 + ...: where 1 + x is a midpoint, x^2/2 is the distance.
    for (int j = 0; j < 8; ++j) {
        handedOn.push_back(numbers::Ldexp(static_cast<Extended>(2 * j + 1), -64));
        handedOn.push_back(-numbers::Ldexp(static_cast<Extended>(2 * j + 1), -65));
    }
    std::vector<std::pair<double, Extended>> ranked;
    for (const Extended x : handedOn) {
        ranked.emplace_back(MidpointDistance(x), x);
    }
    std::sort(ranked.begin(), ranked.end());
    std::printf("%ld arguments, %zu handed on by the fast path (and 16 made near 0); the nearest:\n", total,
                handedOn.size() - 16);
    for (std::size_t i = 0; i < ranked.size() && i < 60; ++i) {
        std::printf("%s  2^%.1f\n", numbers::HexText(ranked[i].second).c_str(), ranked[i].first);
    }
    return 0;
}

int Bound(long millions)
{
    Arguments arguments(1024);
    std::mt19937_64 random(2048);
    const Extended step = 0xb.17217f7d1cf79acp-13L;  // ln 2 / 1024
    const long total = millions * 1000000;
    long taken = 0, normal = 0, handedOn = 0;
    std::uint64_t largest = 0;
    Extended worst = 0;
    for (long n = 0; n < total; ++n) {
        Extended x = arguments.Next(static_cast<int>(n));
        if (n % 2 == 1) {  // beside n ln 2 / 1024 + 2^-20, where r is next to 0 or its largest
            const auto k = static_cast<std::int64_t>(random() % (std::uint64_t{1} << 25)) - (std::int64_t{1} << 24);
            const Extended offset = ((random() & 1) ? 0x1p-20L : 1.0L + 0x1p-20L) +
                                    numbers::Ldexp(static_cast<Extended>(random() % 2048) - 1024.0L, -40);
            x = (static_cast<Extended>(k >> (random() % 25)) + offset) * step;
        }
        if (!numbers::detail::InFastRange(numbers::FieldsOf(x))) {
            continue;
        }
        ++taken;
        const std::uint64_t deviation = numbers::detail::ShortPathDeviation(x);
        if (deviation > largest) {
            largest = deviation;
            worst = x;
        }
        if (numbers::Abs(x) < 11350.0L) {  // a normal result: the share of those the test hands on
            ++normal;
            handedOn += numbers::detail::ShortExp(x) ? 0 : 1;
        }
    }
    const std::uint64_t allowed = numbers::detail::kShortErr - numbers::detail::kFastErr;
    std::printf("%ld arguments: the short path at most 2^%.3f units from the fast path (at %s), allowed 2^%.3f; "
                "%.3f %% of the normal results handed on\n",
                taken, std::log2(static_cast<double>(largest)), numbers::HexText(worst).c_str(),
                std::log2(static_cast<double>(allowed)), 100.0 * static_cast<double>(handedOn) / static_cast<double>(normal));
    return largest < allowed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const long millions = argc > 2 ? std::atol(argv[2]) : 0;
    if (mode == "campaign") {
        return Campaign(millions > 0 ? millions : 40);
    }
    if (mode == "search") {
        return Search(millions > 0 ? millions : 2000);
    }
    if (mode == "bound") {
        return Bound(millions > 0 ? millions : 200);
    }
    std::fprintf(stderr, "usage: exp_check campaign|search|bound [MILLIONS]\n");
    return 2;
}
