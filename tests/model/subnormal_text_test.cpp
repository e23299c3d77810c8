// Reading text whose value is subnormal in the extended format, against MPFR set up to
// that format (64 bits, the x87's exponent range, subnormals): the shortest decimal of
// every subnormal reads back to it, and any decimal in the subnormal range is rounded
// once to the x87's subnormal grid, ties to even; what rounds to 0 is out of range. Both
// the program's reader (FromChars, on Extended) and the software type's are checked, on
// either build. A zero mantissa reads as 0 at once, whatever its exponent.
#include <gtest/gtest.h>

#include <gmp.h>
#include <mpfr.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "model/extendedtext.h"
#include "model/types.h"
#include "mpfr_exp.h"
#include "soft_extended_oracle.h"

namespace {

// What a reader made of a text: the value's fields, or nothing when out of range.
using Reading = std::optional<ExtendedFields>;

bool Same(const Reading& a, const Reading& b)
{
    return a.has_value() == b.has_value() &&
           (!a || (a->Mantissa == b->Mantissa && a->SignExponent == b->SignExponent));
}

std::string Shown(const Reading& r)
{
    if (!r) {
        return "out of range";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04x %016llx", r->SignExponent, static_cast<unsigned long long>(r->Mantissa));
    return text;
}

// The text (a decimal, or hexadecimal digits with a binary exponent) rounded to the
// extended format by MPFR.
Reading MpfrReading(const std::string& text, int base = 10)
{
    oracle::MpfrExp::UseExtendedRange();
    mpfr_t v;
    mpfr_init2(v, 64);
    const int inexact = mpfr_strtofr(v, text.c_str(), nullptr, base, MPFR_RNDN);
    mpfr_subnormalize(v, inexact, MPFR_RNDN);
    Reading r;
    if (!mpfr_zero_p(v) && !mpfr_inf_p(v)) {
        const bool negative = mpfr_signbit(v) != 0;
        mpfr_abs(v, v, MPFR_RNDN);
        oracle::MpfrExp converter;
        r = FieldsOf(converter.Get(v));
        r->SignExponent |= negative ? 0x8000 : 0;
    } else if (mpfr_zero_p(v) && inexact == 0) {
        r = ExtendedFields{0, static_cast<std::uint16_t>(mpfr_signbit(v) ? 0x8000 : 0)};
    }
    mpfr_clear(v);
    return r;
}

Reading ProgramReading(const std::string& text, std::chars_format format)
{
    Extended value = 42.0L;
    const auto result = FromChars(text.data(), text.data() + text.size(), value, format);
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return result.ec == std::errc() ? Reading(FieldsOf(value)) : Reading();
}

Reading SoftReading(const std::string& text, std::chars_format format)
{
    SoftExtended value = 42;
    const auto result = softtext::FromChars(text.data(), text.data() + text.size(), value, format);
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return result.ec == std::errc() ? Reading(ExtendedFields{value.Mantissa(), value.SignExponent()}) : Reading();
}

// Both readers against MPFR.
void ExpectReadAsMpfr(const std::string& text, std::chars_format format = std::chars_format::general)
{
    const std::string shown = text.size() > 70 ? text.substr(0, 35) + "..." + text.substr(text.size() - 30) : text;
    const Reading expected = MpfrReading(text, format == std::chars_format::hex ? 16 : 10);
    const Reading program = ProgramReading(text, format);
    const Reading soft = SoftReading(text, format);
    EXPECT_TRUE(Same(program, expected)) << shown << ": " << Shown(program) << ", MPFR " << Shown(expected);
    EXPECT_TRUE(Same(soft, expected)) << shown << ": soft " << Shown(soft) << ", MPFR " << Shown(expected);
}

Extended Subnormal(std::uint64_t mantissa, bool negative)
{
    return FromFields({mantissa, static_cast<std::uint16_t>(negative ? 0x8000 : 0)});
}

// The exact decimal of (2 m + 1) * 2^-16446, halfway between the subnormals m and m + 1
// (the last one halfway to the smallest normal value), in scientific notation.
std::string Halfway(std::uint64_t m)
{
    mpfr_set_emin(mpfr_get_emin_min());  // the full range: the value is exact
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_t v;
    mpfr_init2(v, 80);
    mpfr_set_ui(v, static_cast<unsigned long>(m >> 32), MPFR_RNDN);
    mpfr_mul_2ui(v, v, 32, MPFR_RNDN);
    mpfr_add_ui(v, v, static_cast<unsigned long>(m & 0xffffffffu), MPFR_RNDN);
    mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
    mpfr_add_ui(v, v, 1, MPFR_RNDN);
    mpfr_div_2ui(v, v, 16446, MPFR_RNDN);
    // At most 16446 significant digits; more than enough are asked for, so they are exact.
    std::vector<char> digits(17000);
    mpfr_exp_t exponent = 0;
    mpfr_get_str(digits.data(), &exponent, 10, 16500, v, MPFR_RNDN);
    mpfr_clear(v);
    std::string text(digits.data());
    while (text.back() == '0') {
        text.pop_back();
    }
    return text.substr(0, 1) + "." + text.substr(1) + "e" + std::to_string(exponent - 1);
}

TEST(SubnormalText, TheShortestDecimalOfEverySubnormalReadsBack)
{
    oracle::Random r{2027};
    char text[64];
    for (int i = 0; i < 3000; ++i) {
        // Any width of mantissa, down to the smallest subnormal; the largest subnormals too.
        std::uint64_t m = (r.Next() >> 1) >> r.Below(63);
        if (i % 10 == 0) {
            m = (std::uint64_t{1} << 63) - 1 - (r.Next() & 0xff);
        }
        m |= m == 0;
        const Extended x = Subnormal(m, r.Below(2) == 0);
        const std::string decimal(text, ToChars(text, text + sizeof text, x).ptr);
        Extended back = 42.0L;
        const auto result = FromChars(decimal.data(), decimal.data() + decimal.size(), back);
        ASSERT_EQ(result.ec, std::errc()) << decimal;
        EXPECT_TRUE(SameBits(back, x)) << decimal << " read as " << HexText(back);
        ExpectReadAsMpfr(decimal);
        if (HasFailure()) {
            return;
        }
    }
}

TEST(SubnormalText, RoundsOnceToTheSubnormalGridTiesToEven)
{
    oracle::Random r{44};
    for (int i = 0; i < 40; ++i) {
        std::uint64_t m = (r.Next() >> 1) >> r.Below(63);
        if (i < 4) {
            m = std::uint64_t{1} << 63 >> (i + 1) | (i % 2 == 0 ? 0 : 1);
        }
        const std::string half = Halfway(m);  // a tie: to the even one of m and m + 1
        ExpectReadAsMpfr(half);
        ExpectReadAsMpfr("-" + half);
        const std::size_t e = half.find('e');
        ExpectReadAsMpfr(half.substr(0, e) + "0000000000001" + half.substr(e));  // just above: up
        std::string below = half.substr(0, e);
        below.back() = static_cast<char>(below.back() - 1);
        ExpectReadAsMpfr(below + "999999999" + half.substr(e));  // just below: down
        if (HasFailure()) {
            return;
        }
    }
    // Random decimals of the subnormal range and across both of its ends.
    for (int i = 0; i < 4000; ++i) {
        std::string digits = std::to_string(r.Next() >> r.Below(64));
        const int exponent = -4953 + r.Below(28);
        ExpectReadAsMpfr(digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent));
        if (HasFailure()) {
            return;
        }
    }
    // The ends by name: half the smallest subnormal is a tie to 0, out of range; just
    // above it, the smallest; the largest subnormal, rounding up to the smallest normal.
    ExpectReadAsMpfr(Halfway(0));
    ExpectReadAsMpfr(Halfway(0).substr(0, Halfway(0).find('e')) + "1e-4951");
    ExpectReadAsMpfr(Halfway((std::uint64_t{1} << 63) - 1));
    for (const char* text : {"1e-4940", "-1e-4940", "3.6e-4951", "1.8e-4951", "1.9e-4951", "1e-4951", "1e-4960",
                             "3.3621031431120935063e-4932", "3.36210314311209350626e-4932"}) {
        ExpectReadAsMpfr(text);
    }
    for (const char* hex : {"1p-16445", "1.8p-16445", "1.8p-16446", "1p-16446", "1.0000001p-16446",
                            "7.fffffffffffffffcp-16385", "7.fffffffffffffffep-16385"}) {
        ExpectReadAsMpfr(hex, std::chars_format::hex);
    }
}

// No power of ten is built for a zero mantissa: these took minutes before.
TEST(SubnormalText, AZeroMantissaIsZeroWhateverItsExponent)
{
    for (const char* text : {"0e99999999", "-0e999999999999", "0.000e3000000", "-0.0e-99999999", "000e+99999999"}) {
        for (const auto format : {std::chars_format::general, std::chars_format::scientific}) {
            const std::string s(text);
            const ExtendedFields zero{0, static_cast<std::uint16_t>(s[0] == '-' ? 0x8000 : 0)};
            EXPECT_TRUE(Same(ProgramReading(s, format), zero)) << s;
            EXPECT_TRUE(Same(SoftReading(s, format), zero)) << s;
        }
    }
    EXPECT_TRUE(Same(SoftReading("-0p999999999", std::chars_format::hex), ExtendedFields{0, 0x8000}));
}

}  // namespace
