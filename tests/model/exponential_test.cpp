// Our exponential against the C library's, bit for bit: millions of arguments over
// every binade the network meets, the edges of the shortcuts, and the fallback to the
// library when the start-up check finds a difference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "model/exponential.h"

#if SZ_X87_LONG_DOUBLE

namespace {

using network::Exp;

bool SameBits(long double a, long double b) { return ::SameBits(Extended(a), Extended(b)); }

// The library's result at run time: a constant argument would be folded by the
// compiler, correctly rounded, where the library may be one ulp off.
long double Library(long double x)
{
    volatile long double argument = x;
    return std::exp(argument);
}

// Our exponential itself, whatever the start-up check chose; beyond its range, Exp
// (the library's).
long double Ours(long double x) { return std::fabs(x) < network::detail::kOwnLimit ? network::detail::OwnExp(x) : Exp(x); }

// Restores the start-up choice after a test that changes it.
class ExponentialTest : public ::testing::Test {
protected:
    void TearDown() override { network::ChooseExponential(); }
};

TEST_F(ExponentialTest, StartUpCheckChoosesOursOnThisPlatform) { EXPECT_TRUE(network::OwnExponentialInUse()); }

TEST_F(ExponentialTest, EqualsTheLibraryOnMillionsOfArgumentsOverEveryBinade)
{
#ifdef __OPTIMIZE__
    constexpr int kPerBinade = 20000;
#else
    constexpr int kPerBinade = 1000;  // sanitizer builds: the same spread, thinner
#endif
    std::mt19937_64 random(2024);
    long differences = 0;
    long tried = 0;
    // 2^-80 .. 2^10: below 2^-67 the result is 1 + x, above 708 the library's own.
    for (int binade = -80; binade <= 10; ++binade) {
        for (int n = 0; n < kPerBinade; ++n) {
            const long double mantissa = 1.0L + static_cast<long double>(random() >> 1) * 0x1p-63L;
            for (const long double x : {std::ldexp(mantissa, binade), -std::ldexp(mantissa, binade)}) {
                ++tried;
                if (!SameBits(Ours(x), Library(x)) && ++differences <= 5) {
                    ADD_FAILURE() << std::hexfloat << "x = " << x << ": " << Ours(x) << " against " << Library(x);
                }
            }
        }
    }
    EXPECT_EQ(differences, 0) << "of " << tried;
}

TEST_F(ExponentialTest, EqualsTheLibraryAtTheEdges)
{
    constexpr long double kInf = std::numeric_limits<long double>::infinity();
    const long double edges[] = {
        0.0L, 0x1p-67L, 0x1p-66L, 708.0L, 0.5L, 1.0L,  // where the shortcuts begin and end
        std::numeric_limits<long double>::denorm_min(), std::numeric_limits<long double>::min(),
        std::numeric_limits<long double>::max(), 11356.0L, 11357.0L, 16384.0L, 32768.0L,
        network::LargestExpArgument,
    };
    auto check = [](long double x) {
        EXPECT_TRUE(SameBits(Ours(x), Library(x))) << std::hexfloat << "x = " << x;
        EXPECT_TRUE(SameBits(Exp(x), Library(x))) << std::hexfloat << "x = " << x;
    };
    for (const long double edge : edges) {
        for (const long double x : {std::nextafter(edge, 0.0L), edge, std::nextafter(edge, kInf)}) {
            check(x);
            check(-x);
        }
    }
    // x * log2(e) close to a half: the rounding to the nearest integer decides i.
    for (int k = -1020; k <= 1020; ++k) {
        const long double x = (k + 0.5L) * 0xb.17217f7d1cf79acp-4L;  // (k + 1/2) ln 2
        for (const long double y : {std::nextafter(x, -kInf), x, std::nextafter(x, kInf)}) {
            check(y);
        }
    }
    EXPECT_TRUE(network::OwnExponentialInUse());
    EXPECT_EQ(Exp(kInf), kInf);
    EXPECT_EQ(Exp(-kInf), 0.0L);
    EXPECT_TRUE(std::isnan(Exp(std::numeric_limits<long double>::quiet_NaN())));
}

// A stand-in for another C library: one ulp above std::exp everywhere.
long double OneUlpHigher(long double x) { return std::nextafter(Library(x), std::numeric_limits<long double>::infinity()); }

TEST_F(ExponentialTest, AnyDifferenceAtStartUpMeansTheLibraryForEveryArgument)
{
    EXPECT_FALSE(network::ChooseExponential(OneUlpHigher));
    EXPECT_FALSE(network::OwnExponentialInUse());
    for (const long double x : {-700.5L, -1.25L, 0x1p-70L, 0.0L, 3.0L, 800.0L}) {
        EXPECT_TRUE(SameBits(Exp(x), OneUlpHigher(x))) << std::hexfloat << "x = " << x;
    }
    EXPECT_TRUE(network::ChooseExponential());
    EXPECT_TRUE(SameBits(Exp(-1.25L), Library(-1.25L)));
}

TEST_F(ExponentialTest, LibraryCanBeForced)
{
    network::UseLibraryExponential(OneUlpHigher);
    EXPECT_FALSE(network::OwnExponentialInUse());
    EXPECT_TRUE(SameBits(Exp(2.5L), OneUlpHigher(2.5L)));
}

}  // namespace

#endif
