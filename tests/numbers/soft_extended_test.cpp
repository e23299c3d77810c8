// The software extended type against the x87, its oracle: every operation on random
// operands (network-sized and any encoding) bit for bit with the error flags, the NaN and
// encoding rules it documents, its constants, and its texts against the x87's to_chars
// and from_chars. The long campaign is bench/soft_extended_campaign.cpp.
#include <gtest/gtest.h>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "numbers/extendedtext.h"
#include "numbers/softextended.h"
#include "numbers/extended.h"
#include "soft_extended_oracle.h"

namespace {

using numbers::Extended;

using oracle::Operation;

numbers::SoftExtended Bits(std::uint16_t signExponent, std::uint64_t mantissa)
{
    return numbers::SoftExtended::FromBits(mantissa, signExponent);
}

::testing::AssertionResult Same(numbers::SoftExtended actual, numbers::SoftExtended expected)
{
    if (actual.SignExponent() == expected.SignExponent() && actual.Mantissa() == expected.Mantissa()) {
        return ::testing::AssertionSuccess();
    }
    char text[100];
    std::snprintf(text, sizeof text, "%04x %016llx, expected %04x %016llx", actual.SignExponent(),
                  static_cast<unsigned long long>(actual.Mantissa()), expected.SignExponent(),
                  static_cast<unsigned long long>(expected.Mantissa()));
    return ::testing::AssertionFailure() << text;
}

// The rules the type documents, with the flags they raise; each as the x87 gives it (the
// oracle below checks the same on random operands).
TEST(SoftExtended, NaNInfinityAndEncodingRules)
{
    const numbers::SoftExtended quiet = Bits(0x7fff, 0xc000000000000005);
    const numbers::SoftExtended signaling = Bits(0x7fff, 0x8000000000000007);
    const numbers::SoftExtended defaultNaN = Bits(0xffff, 0xc000000000000000);
    const numbers::SoftExtended infinity = std::numeric_limits<numbers::SoftExtended>::infinity();
    const struct {
        const char* name;
        numbers::SoftExtended result;
        numbers::SoftExtended expected;
        int flags;
    } cases[] = {
        {"NaN plus number keeps the NaN", quiet + numbers::SoftExtended(1), quiet, 0},
        {"number minus NaN keeps the NaN's sign", numbers::SoftExtended(1) - -quiet, -quiet, 0},
        {"signaling NaN quietened", signaling * numbers::SoftExtended(2), Bits(0x7fff, 0xc000000000000007), FE_INVALID},
        {"of two NaNs the larger significand", signaling / quiet, quiet, FE_INVALID},
        {"equal significands: the positive", -quiet + quiet, quiet, 0},
        {"infinity minus infinity", infinity - infinity, defaultNaN, FE_INVALID},
        {"0 times infinity", numbers::SoftExtended(0) * infinity, defaultNaN, FE_INVALID},
        {"0 / 0", numbers::SoftExtended(0) / numbers::SoftExtended(0), defaultNaN, FE_INVALID},
        {"1 / -0", numbers::SoftExtended(1) / numbers::SoftExtended(-0.0), -infinity, FE_DIVBYZERO},
        {"overflow", std::numeric_limits<numbers::SoftExtended>::max() * numbers::SoftExtended(2), infinity, FE_OVERFLOW},
        {"x - x is +0", numbers::SoftExtended(3) - numbers::SoftExtended(3), numbers::SoftExtended(0), 0},
        {"-0 + -0 is -0", numbers::SoftExtended(-0.0) + numbers::SoftExtended(-0.0), numbers::SoftExtended(-0.0), 0},
        {"pseudo-denormal taken as its value", Bits(0x0000, 0x8000000000000000) + numbers::SoftExtended(0),
         Bits(0x0001, 0x8000000000000000), 0},
        {"unnormal refused", Bits(0x3fff, 0x4000000000000000) + numbers::SoftExtended(0), defaultNaN, FE_INVALID},
        {"pseudo-infinity refused", Bits(0x7fff, 0) * numbers::SoftExtended(1), defaultNaN, FE_INVALID},
        // 2^-16445 * 0.75 lies between 0 and the smallest subnormal, nearer to it: once
        // rounded at the subnormal position it is that subnormal, not 0.
        {"subnormal rounded once", std::numeric_limits<numbers::SoftExtended>::denorm_min() * numbers::SoftExtended(0.75),
         std::numeric_limits<numbers::SoftExtended>::denorm_min(), 0},
        {"subnormal tie to even", Bits(0x0000, 3) * numbers::SoftExtended(0.5), Bits(0x0000, 2), 0},
    };
    // The cases computed again, each with its flags cleared first.
    const auto run = [](int i) {
        std::feclearexcept(FE_ALL_EXCEPT);
        return i;
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(Same(cases[run(i)].result, cases[i].expected));
    }
    const struct {
        const char* name;
        numbers::SoftExtended (*op)();
        int flags;
    } flagged[] = {
        {"signaling NaN", [] { return Bits(0x7fff, 0x8000000000000007) * numbers::SoftExtended(2); }, FE_INVALID},
        {"infinity minus infinity",
         [] { return std::numeric_limits<numbers::SoftExtended>::infinity() - std::numeric_limits<numbers::SoftExtended>::infinity(); },
         FE_INVALID},
        {"division by 0", [] { return numbers::SoftExtended(1) / numbers::SoftExtended(0); }, FE_DIVBYZERO},
        {"overflow", [] { return std::numeric_limits<numbers::SoftExtended>::max() * numbers::SoftExtended(2); }, FE_OVERFLOW},
        {"unnormal", [] { return Bits(0x3fff, 0x4000000000000000) + numbers::SoftExtended(0); }, FE_INVALID},
        {"quiet NaN", [] { return Bits(0x7fff, 0xc000000000000005) + numbers::SoftExtended(1); }, 0},
        {"subnormal result", [] { return std::numeric_limits<numbers::SoftExtended>::denorm_min() * numbers::SoftExtended(0.75); }, 0},
    };
    for (const auto& f : flagged) {
        SCOPED_TRACE(f.name);
        std::feclearexcept(FE_ALL_EXCEPT);
        f.op();
        EXPECT_EQ(std::fetestexcept(oracle::kFlags), f.flags);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(SoftExtended, OrderedComparisonsRaiseInvalidOnNaNEqualityOnlyOnSignaling)
{
    const numbers::SoftExtended quiet = std::numeric_limits<numbers::SoftExtended>::quiet_NaN();
    const numbers::SoftExtended signaling = std::numeric_limits<numbers::SoftExtended>::signaling_NaN();
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_FALSE(quiet == quiet);
    EXPECT_TRUE(quiet != numbers::SoftExtended(1));
    EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    EXPECT_FALSE(quiet < numbers::SoftExtended(1));
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_FALSE(signaling == numbers::SoftExtended(1));
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(numbers::SoftExtended(0.0) == numbers::SoftExtended(-0.0));
    EXPECT_TRUE(Bits(0x0000, 0x8000000000000000) == Bits(0x0001, 0x8000000000000000));  // pseudo-denormal
}

// Constants are taken apart by exact arithmetic at compile time and by their bits at
// run time: both give the same fields.
TEST(SoftExtended, ConstantsEqualTheirRunTimeConversion)
{
    constexpr numbers::SoftExtended kConstants[] = {
        0.35L, 0xb.333333333333333p-5L, -1.0L, 0x1p-16445L, 0x1.8p-16440L, 0x1p-16382L, 0x1.fffffffffffffffep16383L,
        -0.0L, 1e300L, 0x1p-1000L, 123456789.0L, std::numeric_limits<long double>::infinity()};
    volatile long double runTime[] = {
        0.35L, 0xb.333333333333333p-5L, -1.0L, 0x1p-16445L, 0x1.8p-16440L, 0x1p-16382L, 0x1.fffffffffffffffep16383L,
        -0.0L, 1e300L, 0x1p-1000L, 123456789.0L, std::numeric_limits<long double>::infinity()};
    for (std::size_t i = 0; i < std::size(kConstants); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Same(kConstants[i], numbers::SoftExtended(static_cast<long double>(runTime[i]))));
    }
    constexpr numbers::SoftExtended kFromInteger = -1234567890123456789LL;
    EXPECT_TRUE(Same(kFromInteger, numbers::SoftExtended(static_cast<long double>(-1234567890123456789LL))));
}

// Text is read straight to extended on every machine, never through a double.
TEST(ExtendedText, ReadsEveryBitOfTheExtendedFormat)
{
    const struct {
        const char* Text;
        std::chars_format Format;
        Extended Expected;
    } cases[] = {
        {"0.35", std::chars_format::general, 0xb.333333333333333p-5L},
        {"-0.008", std::chars_format::general, -0x8.3126e978d4fdf3bp-10L},
        {"8.3126e978d4fdf3bp-10", std::chars_format::hex, 0x8.3126e978d4fdf3bp-10L},
        {"1e4000", std::chars_format::general, 0xd.1ba8323fe558c61p+13284L},
    };
    for (const auto& c : cases) {
        Extended read = 0.0L;
        const auto result = numbers::FromChars(c.Text, c.Text + std::strlen(c.Text), read, c.Format);
        EXPECT_EQ(result.ec, std::errc()) << c.Text;
        EXPECT_TRUE(numbers::SameBits(read, c.Expected)) << c.Text << ": " << numbers::HexText(read);
    }
}

// The oracle below is the x87 with glibc's functions on it (nearbyintl, ldexpl, printf,
// strtold). MinGW's C library differs from glibc on encodings the arithmetic never makes,
// on the range error of subnormal texts and in its spelling of pseudo-infinities; and
// Windows runs the x87 type, not this one.
#if SZ_X87_LONG_DOUBLE && defined(__GLIBC__)

// Every operation on random operand pairs of both kinds against the x87.
TEST(SoftExtended, AgreesWithTheX87OnRandomOperands)
{
    constexpr long kPairs = 40000;
    for (int op = 0; op < oracle::kOperationCount; ++op) {
        for (const bool network : {true, false}) {
            SCOPED_TRACE(std::string(oracle::Name(static_cast<Operation>(op))) + (network ? ", network" : ", any bits"));
            EXPECT_EQ(oracle::Campaign(static_cast<Operation>(op), network, kPairs, 1000 + 2 * op + network), 0);
        }
    }
}

// Add's and Multiply's common cases take operands within ranges of exponents (63 to
// 0x7ffd, 0x2000 to 0x5ffe) whose results need no test of the range: operand pairs at
// and beside those ends, with results at the ends of the format's range, carries of the
// rounding into a new exponent among them.
TEST(SoftExtended, AgreesWithTheX87AtTheEndsOfTheCommonCases)
{
    const struct {
        Operation op;
        int exponentA;
        int exponentB;
    } pairs[] = {
        {Operation::Add, 63, 63},         {Operation::Add, 62, 63},         {Operation::Subtract, 63, 63},
        {Operation::Subtract, 62, 62},
        {Operation::Subtract, 63, 62},    {Operation::Subtract, 64, 63},    {Operation::Add, 63, 126},
        {Operation::Add, 0x7ffd, 0x7ffd}, {Operation::Add, 0x7ffe, 0x7ffd}, {Operation::Add, 0x7ffd, 0x7ffc},
        {Operation::Subtract, 0x7ffd, 0x7ffe}, {Operation::Add, 0x7ffd, 0x7f9e},
        {Operation::Multiply, 0x2000, 0x2000}, {Operation::Multiply, 0x1fff, 0x2000},
        {Operation::Multiply, 0x2000, 0x1fff}, {Operation::Multiply, 0x2000, 0x2001},
        {Operation::Multiply, 0x5ffe, 0x5ffe}, {Operation::Multiply, 0x5fff, 0x5ffe},
        {Operation::Multiply, 0x5ffe, 0x5fff}, {Operation::Multiply, 0x5ffe, 0x5ffd},
    };
    constexpr std::uint64_t kLeading = std::uint64_t{1} << 63;
    oracle::Random r{99};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(oracle::Name(pair.op)) + " " + std::to_string(pair.exponentA) + " " +
                     std::to_string(pair.exponentB));
        long differences = 0;
        for (int i = 0; i < 400; ++i) {
            // Mantissas of every kind: all ones (which round up to a new exponent), and b
            // next to a (whose difference cancels all but the last bits).
            const std::uint64_t kinds[] = {r.Next() | kLeading, ~std::uint64_t{0}, kLeading, ~(r.Next() & 0xff)};
            const oracle::Operand a{kinds[i % 4], static_cast<std::uint16_t>(pair.exponentA | (r.Next() & 0x8000))};
            const std::uint64_t kindsB[] = {kinds[0], kinds[1], kinds[2], kinds[3], (a.Mantissa ^ (r.Next() & 7)) | kLeading};
            const oracle::Operand b{kindsB[(i / 4) % 5],
                                    static_cast<std::uint16_t>(pair.exponentB | (r.Next() & 0x8000))};
            oracle::Outcome hard{};
            oracle::Outcome soft{};
            oracle::Run(pair.op, a, b, hard, soft);
            differences += !(hard == soft);
        }
        EXPECT_EQ(differences, 0);
    }
}

// The trainer's printf forms, HexText, FixedText and GeneralText, on Extended (either
// type) as printf writes them for the x87's long double.
TEST(ExtendedText, WritesAsPrintf)
{
    oracle::Random r{31};
    for (int i = 0; i < 1500; ++i) {
        oracle::Operand a = i % 8 == 0 ? oracle::AnyBits(r) : oracle::NetworkSized(r);
        const int e = a.SignExponent & 0x7fff;
        a.Mantissa = e == 0 ? a.Mantissa & ~(std::uint64_t{1} << 63) : e == 0x7fff ? a.Mantissa : a.Mantissa | std::uint64_t{1} << 63;
        const long double h = oracle::Hard(a);
        const Extended x = Extended(h);
        std::vector<char> printed(6000);
        std::snprintf(printed.data(), printed.size(), "%La", h);
        EXPECT_EQ(numbers::HexText(x), printed.data());
        std::snprintf(printed.data(), printed.size(), "%.4Lf", h);
        EXPECT_EQ(numbers::FixedText(x, 4), printed.data());
        std::snprintf(printed.data(), printed.size(), "%Lg", h);
        EXPECT_EQ(numbers::GeneralText(x), printed.data());
        if (HasFailure()) {
            return;
        }
    }
}

// Hard decimal cases against glibc's strtold under the x87's from_chars. That calls
// every inexact subnormal result out of range; strtold itself gives it, correctly
// rounded, and so must the type (subnormal_text_test.cpp checks it against MPFR too).
void ExpectReadAsTheX87(const std::string& text, std::chars_format format = std::chars_format::general)
{
    long double hard = 42.0L;
    numbers::SoftExtended soft = 42;
    auto h = std::from_chars(text.data(), text.data() + text.size(), hard, format);
    const auto s = numbers::softtext::FromChars(text.data(), text.data() + text.size(), soft, format);
    const std::string shown = text.size() > 60 ? text.substr(0, 30) + "..." + text.substr(text.size() - 30) : text;
    if (h.ec == std::errc::result_out_of_range) {
        std::string matched(text.data(), h.ptr);
        if (format == std::chars_format::hex) {
            matched.insert(matched.starts_with('-') ? 1 : 0, "0x");
        }
        const long double rounded = std::strtold(matched.c_str(), nullptr);
        if (rounded != 0.0L && std::isfinite(rounded)) {
            hard = rounded;
            h.ec = std::errc();
        }
    }
    EXPECT_EQ(s.ec, h.ec) << shown;
    EXPECT_EQ(s.ptr - text.data(), h.ptr - text.data()) << shown;
    EXPECT_TRUE(Same(soft, numbers::SoftExtended(hard))) << shown;
}

std::string Text(std::to_chars_result r, char* first) { return std::string(first, r.ptr); }

// Writing as the x87's to_chars does, and reading it back as its from_chars does.
TEST(SoftExtendedText, WritesAndReadsBackAsTheX87)
{
    oracle::Random r{77};
    char hard[6000];
    char soft[6000];
    int differences = 0;
    for (int i = 0; i < 3000 && differences < 5; ++i) {
        oracle::Operand a = i % 8 == 0 ? oracle::AnyBits(r) : oracle::NetworkSized(r);
        // Canonical encodings only: the texts of the others are not ours to match, nor do
        // they read back as they were.
        const int e = a.SignExponent & 0x7fff;
        a.Mantissa = e == 0 ? a.Mantissa & ~(std::uint64_t{1} << 63) : e == 0x7fff ? a.Mantissa : a.Mantissa | std::uint64_t{1} << 63;
        const long double h = oracle::Hard(a);
        const numbers::SoftExtended s = oracle::Soft(a);
        const std::string forms[][2] = {
            {Text(std::to_chars(hard, hard + sizeof hard, h), hard), Text(numbers::softtext::ToChars(soft, soft + sizeof soft, s), soft)},
            {Text(std::to_chars(hard, hard + sizeof hard, h, std::chars_format::hex), hard),
             Text(numbers::softtext::ToChars(soft, soft + sizeof soft, s, std::chars_format::hex), soft)},
            {Text(std::to_chars(hard, hard + sizeof hard, h, std::chars_format::fixed, 2), hard),
             Text(numbers::softtext::ToChars(soft, soft + sizeof soft, s, std::chars_format::fixed, 2), soft)},
            {Text(std::to_chars(hard, hard + sizeof hard, h, std::chars_format::general, 6), hard),
             Text(numbers::softtext::ToChars(soft, soft + sizeof soft, s, std::chars_format::general, 6), soft)},
            {Text(std::to_chars(hard, hard + sizeof hard, h, std::chars_format::general, 1), hard),
             Text(numbers::softtext::ToChars(soft, soft + sizeof soft, s, std::chars_format::general, 1), soft)},
            {Text(std::to_chars(hard, hard + sizeof hard, h, std::chars_format::scientific, 4), hard),
             Text(numbers::softtext::ToChars(soft, soft + sizeof soft, s, std::chars_format::scientific, 4), soft)},
        };
        for (const auto& form : forms) {
            differences += form[0] != form[1];
            EXPECT_EQ(form[1], form[0]) << std::hex << a.SignExponent << " " << a.Mantissa;
        }
        // Read back as the x87 reads, a subnormal's shortest decimal rounded as strtold
        // rounds it: every finite value exactly.
        for (const auto& [text, format] : {std::pair{forms[0][0], std::chars_format::general},
                                           std::pair{forms[1][0], std::chars_format::hex}}) {
            ExpectReadAsTheX87(text, format);
        }
        if (s.IsFinite()) {
            numbers::SoftExtended back = 0;
            const auto result = numbers::softtext::FromChars(forms[0][0].data(), forms[0][0].data() + forms[0][0].size(), back);
            EXPECT_EQ(result.ec, std::errc{});
            EXPECT_TRUE(Same(back, s)) << forms[0][0];
        }
    }
}

// The exact decimal of x + 2^e / 2 for x on a grid of 2^e: x's exact digits plus those
// of the half step, both written exactly by printf.
std::string Midpoint(long double x, int e)
{
    const int decimals = e < 1 ? 2 - e : 0;
    std::vector<char> a(20000), b(20000);
    std::snprintf(a.data(), a.size(), "%.*Lf", decimals, x);
    std::snprintf(b.data(), b.size(), "%.*Lf", decimals, std::ldexp(1.0L, e - 1));
    std::string sa(a.data()), sb(b.data());
    sb.insert(0, sa.size() - sb.size(), '0');
    int carry = 0;
    for (std::size_t i = sa.size(); i-- > 0;) {
        if (sa[i] == '.') {
            continue;
        }
        const int d = (sa[i] - '0') + (sb[i] - '0') + carry;
        sa[i] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    return carry ? "1" + sa : sa;
}

TEST(SoftExtendedText, ReadsHalfwayAndLongDecimalsAsTheX87)
{
    oracle::Random r{5};
    for (int i = 0; i < 60; ++i) {
        // Normal values near 1, large ones, and subnormals (thousands of digits).
        const int exponent = i % 3 == 0 ? -40 + r.Below(50) : i % 3 == 1 ? 60 + r.Below(40) : -16445 + r.Below(60);
        const long double x = std::ldexp(static_cast<long double>(r.Next() | 1u << 31), exponent);
        int e2 = 0;
        std::frexp(x, &e2);
        const int step = std::max(e2 - 64, -16445);  // the grid of x's binade
        const std::string half = Midpoint(x, step);
        ExpectReadAsTheX87(half);                  // a tie: to even
        ExpectReadAsTheX87(half + "000000000001");  // just above
        std::string below = half;
        below.back() = static_cast<char>(below.back() - 1);
        ExpectReadAsTheX87(below + "99999999");  // just below
    }
    // Longer than any digits the reader keeps, with the deciding digit at the end.
    std::string longDigits = "1." + std::string(20000, '0') + "1";
    ExpectReadAsTheX87(longDigits);
    ExpectReadAsTheX87(Midpoint(1.0L, -63) + std::string(15000, '0') + "1");
    for (const char* text : {"1e5000", "-1e5000", "1e-5000", "1e-4951", "3.645199531882474602528405933619419816e-4951",
                             "1.18973149535723176502e+4932", "1.18973149535723176508e+4932", "0e-99999",
                             "1e+99999999999999999999", "0.35", "-0.008", "1e", "1e+", ".5", "5.", "-.5e-3", "inf",
                             "-Infinity", "nan(123)", "-nan(0x10)", "nan(abc)", "nan(12", "nan(999999999999999999999)",
                             "x", "", "-", "+1", "00012.5000e-0002"}) {
        for (const auto format : {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific,
                                  std::chars_format::hex}) {
            ExpectReadAsTheX87(text, format);
        }
    }
    for (const char* hex : {"1p-16445", "1.8p-16445", "1p-16446", "8p-16388", "fffffffffffffffffp-16450",
                            "ffffffffffffffff8p0", "ffffffffffffffff8000001p-24", "1p16384", "0.0000000001p16420"}) {
        ExpectReadAsTheX87(hex, std::chars_format::hex);
    }
}

// Strings of the characters a number is made of, read in every format as the x87 reads them.
TEST(SoftExtendedText, ReadsRandomStringsAsTheX87)
{
    constexpr char kAlphabet[] = "0123456789000..eEpP+-xabcdfinfINFty()n_";
    oracle::Random r{9};
    for (int i = 0; i < 40000; ++i) {
        std::string text;
        const int length = 1 + r.Below(14);
        for (int j = 0; j < length; ++j) {
            text += kAlphabet[r.Below(sizeof kAlphabet - 1)];
        }
        for (const auto format : {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific,
                                  std::chars_format::hex}) {
            ExpectReadAsTheX87(text, format);
        }
        if (HasFailure()) {
            return;
        }
    }
}

#endif

}  // namespace
