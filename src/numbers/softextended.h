// The x87's 80-bit extended format in software, for machines whose long double is
// another format (binary128 on arm64, double with MSVC). Every operation gives the x87's
// bits with its default control word (64-bit precision, round to nearest even, every
// exception masked): + - * / rounded once, also where the result is subnormal; the x87's
// exponent range; infinities; NaN.
//
// NaN: a NaN operand comes back quietened (bit 62 set) with its sign, also when
// subtracted; of two NaN operands the one with the larger significand (as stored, so a
// quiet NaN beats a signaling one) wins, on equal significands the positive one; an
// invalid operation gives the negative default NaN, 0xFFFF C000000000000000.
// Non-canonical encodings, which no operation produces, are taken as the x87 takes them:
// a pseudo-denormal (exponent 0, leading bit 1) as the value it stands for; an unnormal,
// pseudo-infinity or pseudo-NaN (exponent not 0, leading bit 0) as an invalid operand.
// Flags: invalid operation, division by zero and overflow are raised with feraiseexcept
// where the x87 raises them (the error checks read these); inexact, underflow and the
// x87's denormal-operand flag are not raised.
// Needs GCC or Clang (unsigned __int128, __builtin_clzll, __builtin_copysignl).
#pragma once

#include <bit>
#include <cfloat>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace numbers {

class SoftExtended {
public:
    static constexpr int kBias = 16383;
    static constexpr std::uint16_t kMaxExponent = 0x7fff;
    static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

    constexpr SoftExtended() = default;
    // Exact where the value fits the format (every double and every integer of up to 64
    // bits; a long double wherever it is the x87 format), otherwise rounded to nearest.
    // A decimal literal is rounded to long double first: constants are written in hex.
    constexpr SoftExtended(long double x) { *this = FromLongDouble(x); }
    constexpr SoftExtended(double x) { *this = FromDouble(x); }
    template <std::integral I>
    constexpr SoftExtended(I i)
    {
        *this = i < 0 ? FromMagnitude(true, static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(i))
                      : FromMagnitude(false, static_cast<std::uint64_t>(i));
    }

    // The value with this 64-bit mantissa (leading bit explicit) and sign/exponent word.
    static constexpr SoftExtended FromBits(std::uint64_t mantissa, std::uint16_t signExponent)
    {
        SoftExtended x;
        x.mantissa_ = mantissa;
        x.signExponent_ = signExponent;
        return x;
    }
    constexpr std::uint64_t Mantissa() const { return mantissa_; }
    constexpr std::uint16_t SignExponent() const { return static_cast<std::uint16_t>(signExponent_); }

    explicit operator double() const;
    // Exact where long double holds every extended value (x87, binary128; on binary128 a
    // pseudo-denormal comes back as the normal encoding of its value).
    explicit operator long double() const;
    // Truncates toward 0; NaN and values outside a signed type's range give its smallest
    // value (the x87's integer indefinite) and raise invalid.
    template <std::integral I>
    explicit operator I() const
    {
        if constexpr (std::is_signed_v<I>) {
            return static_cast<I>(ToSigned(sizeof(I) * 8));
        } else {
            return static_cast<I>(ToUnsigned());
        }
    }

    friend SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b, false); }
    friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return Add(a, b, true); }
    friend SoftExtended operator*(SoftExtended a, SoftExtended b) { return Multiply(a, b); }
    friend SoftExtended operator/(SoftExtended a, SoftExtended b) { return Divide(a, b); }
    friend constexpr SoftExtended operator-(SoftExtended a)
    {
        return FromBits(a.mantissa_, static_cast<std::uint16_t>(a.signExponent_ ^ 0x8000));
    }
    friend constexpr SoftExtended operator+(SoftExtended a) { return a; }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // As IEEE 754 has them, and GCC emits them for long double: == and != are quiet (only a
    // signaling NaN or an invalid encoding raises invalid), < <= > >= raise invalid on any
    // NaN. (Clang compares long doubles quietly throughout; no NaN reaches a comparison
    // before an operation has raised invalid, since every number read is checked finite.)
    enum class Order { Less, Equal, Greater, Unordered };
    static Order Compare(SoftExtended a, SoftExtended b, bool signaling);

    friend bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b, false) == Order::Equal; }
    friend bool operator<(SoftExtended a, SoftExtended b) { return Compare(a, b, true) == Order::Less; }
    friend bool operator>(SoftExtended a, SoftExtended b) { return Compare(a, b, true) == Order::Greater; }
    friend bool operator<=(SoftExtended a, SoftExtended b)
    {
        const Order o = Compare(a, b, true);
        return o == Order::Less || o == Order::Equal;
    }
    friend bool operator>=(SoftExtended a, SoftExtended b)
    {
        const Order o = Compare(a, b, true);
        return o == Order::Greater || o == Order::Equal;
    }

    // Add and Multiply inline below (a step of the network is mostly these), their
    // operations on normal numbers only; the rest goes out of line.
    static SoftExtended Add(SoftExtended a, SoftExtended b, bool subtract);
    static SoftExtended Multiply(SoftExtended a, SoftExtended b);
    static SoftExtended Divide(SoftExtended a, SoftExtended b);
    // (mantissa + fraction / 2^64) * 2^(exponent - kBias - 63), mantissa with its leading
    // bit set, rounded to the format: to nearest even, once, at the subnormal position
    // below the normal range; overflow gives infinity and raises overflow. The fraction
    // word holds the next bit on top and, below it, any non-zero bit further down.
    static SoftExtended Rounded(bool negative, int exponent, std::uint64_t mantissa, std::uint64_t fraction)
    {
        if (static_cast<unsigned>(exponent - 1) < kMaxExponent - 1) [[likely]] {
            return RoundedInRange(negative, exponent, mantissa, fraction);
        }
        // Below the normal range, or beyond it before rounding.
        return RoundedOutOfRange(negative, exponent, mantissa, fraction);
    }
    // Rounded where the exponent lies in the normal range, 1 to 0x7ffe, before rounding.
    static SoftExtended RoundedInRange(bool negative, int exponent, std::uint64_t mantissa, std::uint64_t fraction)
    {
        // Up when fraction + (half - 1 + the last bit) carries: fraction above one half, or
        // one half with the last bit odd. Without a branch: on the network's values the
        // direction is a coin toss. In 64-bit words: GCC keeps an unsigned __int128 of the
        // hot loops in memory.
        std::uint64_t ignored;
        mantissa += __builtin_add_overflow(fraction, (kLeadingBit - 1) + (mantissa & 1), &ignored);
        if (mantissa == 0) [[unlikely]] {  // all ones rounded up: 2^64
            mantissa = kLeadingBit;
            if (++exponent == kMaxExponent) {
                return RoundedOutOfRange(negative, exponent, mantissa, 0);
            }
        }
        return Packed(negative, exponent, mantissa);
    }
    // x * 2^n rounded once, as glibc's ldexpl gives it.
    static SoftExtended Scale(SoftExtended x, int n);
    // As nearbyintl: x rounded to an integer, ties to even, the sign kept.
    static SoftExtended NearestInteger(SoftExtended x);
    // As frexpl: x = result * 2^exponent, |result| in [0.5, 1), for finite x not 0.
    static SoftExtended Frexp(SoftExtended x, int* exponent);
    // As nextafterl: the neighbour of x toward `toward`.
    static SoftExtended NextAfter(SoftExtended x, SoftExtended toward);

    constexpr bool SignBit() const { return (signExponent_ & 0x8000) != 0; }
    constexpr int Exponent() const { return signExponent_ & kMaxExponent; }
    // As the x87 classifies (x != x, |x| <= max): the encodings it refuses (exponent not 0,
    // leading bit 0) count as NaN.
    constexpr bool IsInf() const { return Exponent() == kMaxExponent && mantissa_ == kLeadingBit; }
    constexpr bool IsFinite() const { return Exponent() != kMaxExponent && (Exponent() == 0 || (mantissa_ & kLeadingBit) != 0); }
    constexpr bool IsNaN() const { return !IsFinite() && !IsInf(); }
    constexpr bool IsZero() const { return Exponent() == 0 && mantissa_ == 0; }
    // A normal number with an exponent field from 63 to 0x7ffd (magnitude from 2^-16320
    // to below 2^16383): where Add's common case takes its operands.
    constexpr bool IsInAddRange() const
    {
        return static_cast<unsigned>(Exponent() - 63) < kMaxExponent - 64 && (mantissa_ & kLeadingBit) != 0;
    }
    // A normal number with an exponent field from 0x2000 to 0x5ffe (magnitude from
    // 2^-8191 to below 2^8192): where Multiply's common case takes its operands.
    constexpr bool IsInMultiplyRange() const
    {
        return static_cast<unsigned>(Exponent() - 0x2000) < 0x3fff && (mantissa_ & kLeadingBit) != 0;
    }
    // A normal number: exponent neither 0 nor the largest, leading bit set.
    constexpr bool IsNormal() const
    {
        return static_cast<unsigned>(Exponent() - 1) < kMaxExponent - 1 && (mantissa_ & kLeadingBit) != 0;
    }

private:
    static constexpr SoftExtended FromMagnitude(bool negative, std::uint64_t m)
    {
        if (m == 0) {
            return FromBits(0, negative ? 0x8000 : 0);
        }
        int shift = 0;
        while ((m & kLeadingBit) == 0) {
            m <<= 1;
            ++shift;
        }
        return Packed(negative, kBias + 63 - shift, m);
    }

    static constexpr SoftExtended FromDouble(double d)
    {
        const auto bits = std::bit_cast<std::uint64_t>(d);
        const bool negative = (bits >> 63) != 0;
        const int exponent = static_cast<int>(bits >> 52) & 0x7ff;
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        const std::uint16_t sign = negative ? 0x8000 : 0;
        if (exponent == 0x7ff) {
            if (fraction == 0) {
                return FromBits(kLeadingBit, static_cast<std::uint16_t>(sign | kMaxExponent));
            }
            if ((fraction >> 51) == 0 && !std::is_constant_evaluated()) {
                RaiseInvalid();  // a signaling NaN, quietened on the way in
            }
            return FromBits(kLeadingBit | kQuietBit | fraction << 11, static_cast<std::uint16_t>(sign | kMaxExponent));
        }
        if (exponent == 0) {
            const SoftExtended m = FromMagnitude(negative, fraction);  // fraction * 2^-1074
            return m.mantissa_ == 0 ? m : FromBits(m.mantissa_, static_cast<std::uint16_t>(m.signExponent_ - 1074));
        }
        return FromBits(kLeadingBit | fraction << 11, static_cast<std::uint16_t>(sign | (exponent - 1023 + kBias)));
    }

    static constexpr SoftExtended FromLongDouble(long double x)
    {
        if constexpr (LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384) {
            if (!std::is_constant_evaluated()) {
                SoftExtended r;
                std::uint16_t signExponent;
                std::memcpy(&r.mantissa_, &x, sizeof r.mantissa_);
                std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + sizeof r.mantissa_, sizeof signExponent);
                r.signExponent_ = signExponent;
                return r;
            }
        }
        if constexpr (LDBL_MANT_DIG == DBL_MANT_DIG) {
            return FromDouble(static_cast<double>(x));
        } else {
            return FromLongDoubleValue(x);
        }
    }

    // Takes a long double apart by exact arithmetic (constant expressions, binary128).
    static constexpr SoftExtended FromLongDoubleValue(long double x)
    {
        // The sign of -0 and of a NaN too; Clang's __builtin_signbit is no constant expression.
        const bool negative = __builtin_copysignl(1.0L, x) < 0;
        const std::uint16_t sign = negative ? 0x8000 : 0;
        if (x != x) {
            return FromBits(kLeadingBit | kQuietBit, static_cast<std::uint16_t>(sign | kMaxExponent));
        }
        if (x == 0) {
            return FromBits(0, sign);
        }
        if (negative) {
            x = -x;
        }
        if (x > LDBL_MAX) {
            return FromBits(kLeadingBit, static_cast<std::uint16_t>(sign | kMaxExponent));
        }
        int e = 0;
        while (x >= 0x1p64L) {
            x *= 0x1p-64L;
            e += 64;
        }
        while (x >= 2.0L) {
            x *= 0.5L;
            ++e;
        }
        while (x < 0x1p-64L) {
            x *= 0x1p64L;
            e -= 64;
        }
        while (x < 1.0L) {
            x *= 2.0L;
            --e;
        }
        // x in [1, 2): its leading 64 bits (fewer below the normal range), rounded to nearest even
        const int lost = e < 1 - kBias ? 1 - kBias - e : 0;
        if (lost > 64) {
            return FromBits(0, sign);
        }
        long double scaled = x * 0x1p63L;
        for (int i = 0; i < lost; ++i) {
            scaled *= 0.5L;
        }
        std::uint64_t m = static_cast<std::uint64_t>(scaled);
        const long double rest = scaled - static_cast<long double>(m);
        if (rest > 0.5L || (rest == 0.5L && (m & 1) != 0)) {
            ++m;
            if (m == 0) {
                m = kLeadingBit;
                ++e;
            }
        }
        if (lost > 0) {
            return FromBits(m, static_cast<std::uint16_t>(sign | (m >> 63)));
        }
        if (e + kBias >= kMaxExponent) {
            return FromBits(kLeadingBit, static_cast<std::uint16_t>(sign | kMaxExponent));
        }
        return FromBits(m, static_cast<std::uint16_t>(sign | (e + kBias)));
    }

    __extension__ typedef unsigned __int128 Wide;

    static int LeadingZeros(Wide x)
    {
        const auto high = static_cast<std::uint64_t>(x >> 64);
        return high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(static_cast<std::uint64_t>(x));
    }
    static SoftExtended Rounded(bool negative, int exponent, Wide value)
    {
        return Rounded(negative, exponent, static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value));
    }
    // The value of a sign, a biased exponent and a mantissa that make a valid encoding.
    static constexpr SoftExtended Packed(bool negative, int exponent, std::uint64_t mantissa)
    {
        return FromBits(mantissa, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent));
    }
    // Add's common case on the fields of two normal numbers, the second's sign already
    // turned for a subtraction; the rest goes to AddAny.
    [[gnu::always_inline]] static SoftExtended AddNormal(std::uint64_t signExponentA, std::uint64_t mantissaA,
                                                          std::uint64_t signExponentB, std::uint64_t mantissaB);
    // Rounded's subnormal results and overflow.
    [[gnu::cold]] static SoftExtended RoundedOutOfRange(bool negative, int exponent, std::uint64_t mantissa, std::uint64_t fraction);
    // Add and Multiply for any operands.
    [[gnu::cold]] static SoftExtended AddAny(SoftExtended a, SoftExtended b, bool subtract);
    [[gnu::cold]] static SoftExtended MultiplyAny(SoftExtended a, SoftExtended b);
    static void RaiseInvalid();
    std::int64_t ToSigned(int bits) const;
    std::uint64_t ToUnsigned() const;

    std::uint64_t mantissa_ = 0;
    // The 16-bit sign and exponent word in a 32-bit field: as a 16-bit field GCC writes
    // and reads it in parts of registers, which costs the hot loops merges and spills;
    // as a 64-bit one it moves the object through vector registers. The object's size
    // is the x87's either way, 16 bytes.
    std::uint32_t signExponent_ = 0;
};

// The common case inline: both operands normal numbers away from the ends of the range
// (IsInAddRange: the network's values nearly always are) whose exponents lie less than
// 64 apart, on a path where no branch depends on the values; the sum then needs no test
// of the range. Everything else, and a difference that cancels the high word, takes
// AddAny.
inline SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b, bool subtract)
{
    if (!a.IsInAddRange() || !b.IsInAddRange()) [[unlikely]] {
        return AddAny(a, b, subtract);
    }
    return AddNormal(a.signExponent_, a.mantissa_, b.signExponent_ ^ (subtract ? 0x8000u : 0u), b.mantissa_);
}

// In 64-bit words throughout, the signs as the words' bit 15, and the slow cases given
// x and y, so that the operands are not kept live beside them: GCC keeps 16-bit and
// unsigned __int128 values of a loop like the network's sums in memory, and spills what
// stays live too long.
inline SoftExtended SoftExtended::AddNormal(std::uint64_t signExponentA, std::uint64_t mantissaA,
                                            std::uint64_t signExponentB, std::uint64_t mantissaB)
{
    // x the larger magnitude, y the other, chosen by masks: GCC turns selects on this
    // comparison into a branch, which the network's values would mispredict half the time.
    const std::uint64_t e1 = signExponentA & kMaxExponent;
    const std::uint64_t e2 = signExponentB & kMaxExponent;
    const bool swap = (static_cast<Wide>(e2) << 64 | mantissaB) > (static_cast<Wide>(e1) << 64 | mantissaA);
    const std::uint64_t mask = std::uint64_t{0} - swap;
    const std::uint64_t mx = mantissaA ^ ((mantissaA ^ mantissaB) & mask);
    const std::uint64_t my = mantissaB ^ ((mantissaA ^ mantissaB) & mask);
    const std::uint64_t sx = signExponentA ^ ((signExponentA ^ signExponentB) & mask);
    const std::uint64_t sy = signExponentA ^ signExponentB ^ sx;
    const std::uint64_t ex = sx & kMaxExponent;
    const std::uint64_t distance = ex - (sy & kMaxExponent);
    // The sum is commutative, also in the cases AddAny takes: x + y is a + b.
    if (distance > 63) [[unlikely]] {
        return AddAny(FromBits(mx, static_cast<std::uint16_t>(sx)), FromBits(my, static_cast<std::uint16_t>(sy)), false);
    }
    // x as mx * 2^63 and y as my * 2^(63 - distance), exact in 127 bits ((v >> 1) >> k
    // is the high word of v << (63 - k), also for k = 0); where the signs differ, x plus
    // y's two's complement: its words inverted, and 1 more. x's low word has only its top
    // bit, so that 1 goes in with an OR. The sum, below 2^128 and not negative, in two
    // words.
    const std::uint64_t differ = std::uint64_t{0} - ((sx ^ sy) >> 15);
    std::uint64_t low;
    const bool carry = __builtin_add_overflow(mx << 63 | (differ & 1), (my << (63 - distance)) ^ differ, &low);
    const std::uint64_t high = (mx >> 1) + (((my >> 1) >> distance) ^ differ) + carry;
    if (high == 0) [[unlikely]] {  // an exact 0, or more than 64 bits cancelled
        return AddAny(FromBits(mx, static_cast<std::uint16_t>(sx)), FromBits(my, static_cast<std::uint16_t>(sy)), false);
    }
    // The top bit's position (63 ^ the leading zeros, which x86 finds in one instruction).
    const int top = 63 ^ __builtin_clzll(high);
    const std::uint64_t mantissa = high << (63 - top) | (low >> 1) >> top;
    // The sum's exponent, ex - 62 + top, lies in [ex - 62, ex + 1]: within the normal
    // range for operands in Add's range.
    return RoundedInRange((sx & 0x8000) != 0, static_cast<int>(ex) - 62 + top, mantissa, low << (63 - top));
}

inline SoftExtended SoftExtended::Multiply(SoftExtended a, SoftExtended b)
{
    if (!a.IsInMultiplyRange() || !b.IsInMultiplyRange()) [[unlikely]] {
        return MultiplyAny(a, b);
    }
    const bool negative = a.SignBit() != b.SignBit();
    const Wide product = static_cast<Wide>(a.mantissa_) * b.mantissa_;  // in [2^126, 2^128)
    auto high = static_cast<std::uint64_t>(product >> 64);
    auto low = static_cast<std::uint64_t>(product);
    // Normalised to bit 127 without a branch: the top bit is set for about 4 in 10 pairs.
    const int under = static_cast<int>(~high >> 63);
    high = high << under | (low >> 63 & static_cast<std::uint64_t>(under));
    low <<= under;
    // The exponent, ea + eb - kBias + 1 - under, lies in [1, 0x7ffe] for operands in
    // Multiply's range.
    return RoundedInRange(negative, a.Exponent() + b.Exponent() - kBias + 1 - under, high, low);
}

}  // namespace numbers

template <>
class std::numeric_limits<::numbers::SoftExtended> {
    using SoftExtended = ::numbers::SoftExtended;

public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = true;
    static constexpr std::float_denorm_style has_denorm = std::denorm_present;
    static constexpr bool has_denorm_loss = false;
    static constexpr std::float_round_style round_style = std::round_to_nearest;
    static constexpr bool is_iec559 = true;
    static constexpr bool is_bounded = true;
    static constexpr bool is_modulo = false;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr int radix = 2;
    static constexpr int min_exponent = -16381;
    static constexpr int min_exponent10 = -4931;
    static constexpr int max_exponent = 16384;
    static constexpr int max_exponent10 = 4932;
    static constexpr bool traps = false;
    static constexpr bool tinyness_before = false;

    static constexpr SoftExtended min() { return SoftExtended::FromBits(SoftExtended::kLeadingBit, 1); }
    static constexpr SoftExtended max() { return SoftExtended::FromBits(~std::uint64_t{0}, 0x7ffe); }
    static constexpr SoftExtended lowest() { return SoftExtended::FromBits(~std::uint64_t{0}, 0xfffe); }
    static constexpr SoftExtended epsilon() { return SoftExtended::FromBits(SoftExtended::kLeadingBit, 16383 - 63); }
    static constexpr SoftExtended round_error() { return SoftExtended::FromBits(SoftExtended::kLeadingBit, 16382); }
    static constexpr SoftExtended infinity() { return SoftExtended::FromBits(SoftExtended::kLeadingBit, 0x7fff); }
    static constexpr SoftExtended quiet_NaN()
    {
        return SoftExtended::FromBits(SoftExtended::kLeadingBit | SoftExtended::kQuietBit, 0x7fff);
    }
    static constexpr SoftExtended signaling_NaN()
    {
        return SoftExtended::FromBits(SoftExtended::kLeadingBit | (SoftExtended::kQuietBit >> 1), 0x7fff);
    }
    static constexpr SoftExtended denorm_min() { return SoftExtended::FromBits(1, 0); }
};
