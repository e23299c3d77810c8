// Our exponential against MPFR, bit for bit: the logistic function's range, every
// binade, subnormal results, the overflow and underflow edges, the special values and
// flags, the arguments nearest a rounding boundary, the exact path alone, the tables,
// and independence of the rounding direction and the x87's precision.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
// The x87's precision control is set through glibc's header.
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#define SZ_X87_CONTROL_WORD 1
#include <fpu_control.h>
#endif
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbers/exponential.h"
#include "numbers/extendedtext.h"
#include "numbers/exponential_table.h"
#include "numbers/mpfr_exp.h"

namespace {

using numbers::Extended;

using numbers::Exp;

constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
constexpr int kErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
// Rounded to 64 bits: -16382 ln 2, where e^x leaves the normal numbers, and -16446 ln 2,
// where it falls below half the smallest subnormal.
constexpr Extended kSubnormalEdge = -0xb.16c8c671210eb3p+10L;
constexpr Extended kHalfSmallestSubnormal = -0xb.21dfe7f09e2baaap+10L;


Extended Next(Extended x) { return numbers::NextAfter(x, kInf); }
Extended Previous(Extended x) { return numbers::NextAfter(x, -kInf); }

#ifdef __OPTIMIZE__
constexpr int kScale = 1;
#else
constexpr int kScale = 10;  // sanitizer builds: the same spread, thinner
#endif

// Compares Exp with the oracle on arguments, counting the differences (the first few
// reported) and any error flag raised on the way.
class AgainstOracle {
public:
    void Check(Extended x)
    {
        std::feclearexcept(kErrorFlags);
        const Extended ours = numbers::Exp(x);
        flags_ |= std::fetestexcept(kErrorFlags);
        ++checked_;
        const Extended expected = oracle_(x);
        if (!numbers::SameBits(ours, expected) && ++differences_ <= 5) {
            ADD_FAILURE() << "e^" << numbers::HexText(x) << ": " << numbers::HexText(ours) << " against " << numbers::HexText(expected);
        }
    }
    void ExpectAllEqual(bool errorFlagsAllowed = false) const
    {
        EXPECT_EQ(differences_, 0) << "of " << checked_;
        if (!errorFlagsAllowed) {
            EXPECT_EQ(flags_, 0) << "an error flag was raised";
        }
    }

private:
    oracle::MpfrExp oracle_;
    long checked_ = 0;
    long differences_ = 0;
    int flags_ = 0;
};

Extended RandomMantissa(std::mt19937_64& random)
{
    return 1.0L + static_cast<Extended>(random() >> 1) * 0x1p-63L;
}

TEST(Exp, EqualsTheOracleOverTheLogisticFunctionsRange)
{
    // The network's sums: mostly within a few units of 0, seldom beyond 64.
    std::mt19937_64 random(2024);
    AgainstOracle check;
    for (int n = 0; n < 400000 / kScale; ++n) {
        const Extended u = static_cast<Extended>(random()) * 0x1p-63L - 1.0L;  // [-1, 1)
        check.Check(u);
        check.Check(u * 8.0L);
        check.Check(u * 64.0L);
    }
    check.ExpectAllEqual();
}

TEST(Exp, EqualsTheOracleInEveryBinade)
{
    // From below 2^-65 (where e^x rounds to 1) to 2^14 (beyond both edges).
    std::mt19937_64 random(77);
    AgainstOracle check;
    for (int binade = -80; binade <= 14; ++binade) {
        for (int n = 0; n < 6000 / kScale; ++n) {
            const Extended x = numbers::Ldexp(RandomMantissa(random), binade);
            if (binade < 13) {
                check.Check(x);
            }
            check.Check(-x);
        }
    }
    check.ExpectAllEqual();
}

TEST(Exp, EqualsTheOracleForSubnormalAndHugeResults)
{
    std::mt19937_64 random(5);
    AgainstOracle check;
    for (int n = 0; n < 200000 / kScale; ++n) {
        const Extended u = static_cast<Extended>(random()) * 0x1p-64L;  // [0, 1)
        check.Check(-11355.0L - 45.0L * u);  // subnormal results, down to 0
        check.Check(11340.0L + 16.5234L * u);  // up to the overflow edge
    }
    check.ExpectAllEqual();
}

// The edges, with their neighbours: where the main paths begin and end, where the
// results turn subnormal, round to 0 and overflow.
TEST(Exp, EqualsTheOracleAtTheEdges)
{
    std::vector<Extended> edges = {
        0x1p-65L, 0x1p-64L, 0x1p14L, 0x1p13L, 1.0L, 0.5L,
        std::numeric_limits<Extended>::min(), std::numeric_limits<Extended>::denorm_min(),
        kSubnormalEdge, kHalfSmallestSubnormal,
        -0xb.21b38b6aa03736cp+10L,  // -16445 ln 2: the smallest subnormal
        numbers::LargestExpArgument,
    };
    // x * 256 / ln 2 near a half: the choice of k is close.
    for (int k = -2000; k <= 2000; k += 7) {
        edges.push_back((k + 0.5L) * 0xb.17217f7d1cf79acp-12L);
    }
    AgainstOracle check;
    for (const Extended edge : edges) {
        for (const Extended x : {Previous(edge), edge, Next(edge)}) {
            check.Check(x);
            check.Check(-x);
        }
    }
    check.ExpectAllEqual(true);  // beyond the overflow edge the flag is due
}

TEST(Exp, OverflowsJustAboveTheLargestArgument)
{
    oracle::MpfrExp oracle;
    const Extended edge = numbers::LargestExpArgument;
    std::feclearexcept(FE_ALL_EXCEPT);
    const Extended largest = numbers::Exp(edge);
    EXPECT_TRUE(numbers::IsFinite(largest));
    EXPECT_TRUE(numbers::IsFinite(oracle(edge)));
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW));

    for (const Extended x : std::initializer_list<Extended>{Next(edge), 11357.0L, 16383.0L, 0x1p14L, 0x1p20L, std::numeric_limits<Extended>::max()}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(numbers::Exp(x), kInf) << numbers::HexText(x);
        EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW)) << numbers::HexText(x);
        EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << numbers::HexText(x);
    }
    EXPECT_EQ(oracle(Next(edge)), kInf);
}

TEST(Exp, UnderflowsToSubnormalsAndZero)
{
    const struct {
        Extended x;
        bool subnormal;  // else 0
    } cases[] = {
        {-11356.0L, true}, {-11398.0L, true}, {-11399.4L, true},
        {-11399.6L, false}, {-20000.0L, false}, {-std::numeric_limits<Extended>::max(), false},
    };
    for (const auto& c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        const Extended e = numbers::Exp(c.x);
        EXPECT_EQ(e > 0.0L && e < std::numeric_limits<Extended>::min(), c.subnormal) << static_cast<double>(c.x);
        EXPECT_EQ(e == 0.0L, !c.subnormal) << static_cast<double>(c.x);
        EXPECT_FALSE(numbers::SignBit(e));
        EXPECT_TRUE(std::fetestexcept(FE_UNDERFLOW)) << static_cast<double>(c.x);
        EXPECT_FALSE(std::fetestexcept(kErrorFlags)) << static_cast<double>(c.x);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_GE(numbers::Exp(-11355.0L), std::numeric_limits<Extended>::min());
    EXPECT_FALSE(std::fetestexcept(FE_UNDERFLOW));
}

TEST(Exp, SpecialValues)
{
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    const struct {
        Extended x;
        Extended expected;
    } cases[] = {
        {0.0L, 1.0L},   {-0.0L, 1.0L},  {kInf, kInf}, {-kInf, 0.0L},
        {0x1p-70L, 1.0L}, {-0x1p-70L, 1.0L},  // below 2^-65 every result is 1
        {std::numeric_limits<Extended>::denorm_min(), 1.0L},
        {-std::numeric_limits<Extended>::denorm_min(), 1.0L},
    };
    for (const auto& c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(numbers::SameBits(numbers::Exp(c.x), c.expected)) << numbers::HexText(c.x);
        EXPECT_FALSE(std::fetestexcept(kErrorFlags | FE_UNDERFLOW)) << numbers::HexText(c.x);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(numbers::IsNaN(numbers::Exp(nan)));
    EXPECT_TRUE(numbers::IsNaN(numbers::Exp(-nan)));
    EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    EXPECT_TRUE(numbers::IsNaN(numbers::Exp(std::numeric_limits<Extended>::signaling_NaN())));
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    // An unnormal (exponent set, explicit bit clear), which the x87 refuses too.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(numbers::IsNaN(numbers::Exp(numbers::FromFields({0x4000000000000000, 0x3fff}))));
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
}

// The arguments whose e^x lies nearest a midpoint of the extended grid, from the data
// file beside the exponential (it says how they were found).
std::vector<Extended> HardCases()
{
    std::vector<Extended> cases;
    std::ifstream file(SZ_EXP_HARD_CASES);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const bool negative = line[0] == '-';
        const char* first = line.data() + (negative ? 3 : 2);  // after "0x" or "-0x"
        const char* last = line.data() + line.size();
        Extended x;
        const auto [end, error] = numbers::FromChars(first, last, x, std::chars_format::hex);
        EXPECT_EQ(error, std::errc()) << line;
        EXPECT_EQ(std::string(end, last).substr(0, 2), "  ") << line;
        cases.push_back(negative ? -x : x);
    }
    EXPECT_FALSE(cases.empty()) << "no hard cases in " << SZ_EXP_HARD_CASES;
    return cases;
}
const std::vector<Extended> kHardCases = HardCases();

TEST(Exp, HardCasesNeedTheExactPathAndMatchTheOracle)
{
    oracle::MpfrExp oracle;
    for (const Extended x : kHardCases) {
        EXPECT_FALSE(numbers::detail::ShortExp(x).has_value()) << numbers::HexText(x);
        EXPECT_FALSE(numbers::detail::FastExp(x).has_value()) << numbers::HexText(x);
        EXPECT_TRUE(numbers::SameBits(numbers::Exp(x), oracle(x))) << numbers::HexText(x);
    }
}

// Where the short path's error peaks: r next to 0 and next to its largest (x beside
// n ln 2 / 1024 + 2^-20, where the reduction's floor turns, on either side), the
// largest arguments, where the reduction's terms are largest, and every binade down to
// 2^-65, where |x| 2^74 is shifted right; both signs.
std::vector<Extended> ShortPathStressArguments()
{
    std::mt19937_64 random(1024);
    std::vector<Extended> arguments;
    const Extended step = 0xb.17217f7d1cf79acp-13L;  // ln 2 / 1024
    for (int n = 0; n < 20000 / kScale; ++n) {
        const auto k = static_cast<std::int64_t>(random() % (1 << 25)) - (1 << 24);  // |x| up to 2^13.5
        const std::int64_t ks[] = {k, (k & ~std::int64_t{1023}) | 1023, n % 4096 - 2048};
        for (const std::int64_t kk : ks) {
            for (const Extended offset : {0x1p-20L - 0x1p-34L, 0x1p-20L + 0x1p-34L, 1.0L - 0x1p-34L}) {
                arguments.push_back((static_cast<Extended>(kk) + offset) * step);
            }
        }
        const Extended x = numbers::Ldexp(RandomMantissa(random), static_cast<int>(random() % 79) - 65);
        arguments.push_back(x);
        arguments.push_back(-x);
    }
    return arguments;
}

TEST(ShortExp, StaysWithinItsErrorBoundAndRoundsAsTheExactPath)
{
    long handedOn = 0;
    for (const Extended x : ShortPathStressArguments()) {
        if (!numbers::detail::InFastRange(numbers::FieldsOf(x))) {
            continue;
        }
        // The fast path lies within kFastErr of e^x, so the short one within its bound
        // lies within kShortErr - kFastErr of the fast one.
        ASSERT_LT(numbers::detail::ShortPathDeviation(x), numbers::detail::kShortErr - numbers::detail::kFastErr)
            << numbers::HexText(x);
        if (const auto result = numbers::detail::ShortExp(x)) {
            ASSERT_TRUE(numbers::SameBits(*result, numbers::detail::ExactExp(x))) << numbers::HexText(x);
        } else {
            ++handedOn;
        }
    }
    EXPECT_GT(handedOn, 0);  // the test does reach the arguments the short path hands on
}

TEST(ExactExp, MatchesTheOracleAlone)
{
    oracle::MpfrExp oracle;
    std::vector<Extended> arguments(std::begin(kHardCases), std::end(kHardCases));
    std::mt19937_64 random(99);
    for (int binade = -65; binade <= 13; ++binade) {
        for (int n = 0; n < 100 / kScale; ++n) {
            const Extended x = numbers::Ldexp(RandomMantissa(random), binade);
            arguments.push_back(x);
            arguments.push_back(-x);
        }
    }
    for (const Extended edge : {numbers::LargestExpArgument, kSubnormalEdge, kHalfSmallestSubnormal}) {
        arguments.insert(arguments.end(), {Previous(edge), edge, Next(edge)});
    }
    for (const Extended x : arguments) {
        const Extended exact = numbers::detail::ExactExp(x);
        ASSERT_TRUE(numbers::SameBits(exact, oracle(x))) << "e^" << numbers::HexText(x) << ": " << numbers::HexText(exact);
        if (const auto fast = numbers::detail::FastExp(x)) {
            ASSERT_TRUE(numbers::SameBits(*fast, exact)) << numbers::HexText(x);
        }
    }
}

TEST(ExpTables, EqualMpfr)
{
    mpfr_t v;
    mpfr_init2(v, 300);
    mpz_t z;
    mpz_init(z);
    auto words = [&](const std::uint64_t(&entry)[2]) {
        mpfr_get_z(z, v, MPFR_RNDN);  // to the nearest integer
        mpz_t high, low;
        mpz_init(high);
        mpz_init(low);
        mpz_tdiv_q_2exp(high, z, 64);
        mpz_tdiv_r_2exp(low, z, 64);
        const bool same = mpz_get_ui(high) == entry[0] && mpz_get_ui(low) == entry[1] && mpz_sizeinbase(high, 2) <= 64;
        mpz_clear(high);
        mpz_clear(low);
        return same;
    };
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    for (int j = 0; j < 256; ++j) {
        mpfr_set_si_2exp(v, j, -8, MPFR_RNDN);
        mpfr_exp2(v, v, MPFR_RNDN);
        mpfr_mul_2ui(v, v, 127, MPFR_RNDN);
        EXPECT_TRUE(words(numbers::detail::kTwoToJ[j])) << "2^(" << j << "/256)";
    }
    for (int j = 0; j < 1024; ++j) {
        mpfr_set_si_2exp(v, j, -10, MPFR_RNDN);
        mpfr_exp2(v, v, MPFR_RNDN);
        mpfr_mul_2ui(v, v, 126, MPFR_RNDN);
        EXPECT_TRUE(words(numbers::detail::kTwoToJ1024[j])) << "2^(" << j << "/1024)";
    }
    mpfr_const_log2(v, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 126, MPFR_RNDN);
    EXPECT_TRUE(words(numbers::detail::kLn2Scaled)) << "ln 2";
    mpfr_mul_2ui(v, v, 2, MPFR_RNDN);
    EXPECT_TRUE(words(numbers::detail::kLn2Words)) << "ln 2 for the short path";
    mpz_clear(z);
    mpfr_clear(v);
}

// While it lives, the x87 rounds every result to double precision (where a control word
// can be set: glibc on x86).
class X87DoublePrecision {
#ifdef SZ_X87_CONTROL_WORD
public:
    X87DoublePrecision()
    {
        _FPU_GETCW(saved_);
        const fpu_control_t doublePrecision = (saved_ & ~_FPU_EXTENDED) | _FPU_DOUBLE;
        _FPU_SETCW(doublePrecision);
    }
    ~X87DoublePrecision() { _FPU_SETCW(saved_); }
    X87DoublePrecision(const X87DoublePrecision&) = delete;
    X87DoublePrecision& operator=(const X87DoublePrecision&) = delete;

private:
    fpu_control_t saved_;
#endif
};

// Nothing of the result depends on the rounding direction or on the x87's precision
// control: the same bits in every setting.
TEST(Exp, SameBitsInEveryRoundingDirectionAndPrecision)
{
    std::mt19937_64 random(3);
    std::vector<Extended> arguments(std::begin(kHardCases), std::end(kHardCases));
    for (int n = 0; n < 20000 / kScale; ++n) {
        const Extended x = numbers::Ldexp(RandomMantissa(random), static_cast<int>(random() % 80) - 66);
        arguments.push_back((random() & 1) ? x : -x);
    }
    std::vector<Extended> expected;
    for (const Extended x : arguments) {
        expected.push_back(numbers::Exp(x));
    }
    for (const int direction : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(direction);
        std::vector<Extended> results;
        {
            [[maybe_unused]] X87DoublePrecision doublePrecision;
            for (const Extended x : arguments) {
                results.push_back(numbers::Exp(x));
            }
        }
        std::fesetround(FE_TONEAREST);
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            ASSERT_TRUE(numbers::SameBits(results[i], expected[i])) << numbers::HexText(arguments[i]) << ", rounding " << direction;
        }
    }
}

}  // namespace
