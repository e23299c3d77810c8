/*
 * Does extended-precision arithmetic with integers, on a 64-bit mantissa that stores its leading
 * bit and a word holding sign and exponent. The arithmetic operations first settle NaNs,
 * infinities and zeros, then compute on integer mantissas and pass sign, exponent and mantissa
 * with the bits below it to Rounded. Bits too low to keep are folded into the lowest kept bit, so
 * that a tie can still be told from a value just beside it. Ties go to the even neighbour. Errors
 * are reported through the floating-point exception flags, the one state that the operations
 * share.
 */
#include "numbers/softextended.h"

#include <cfenv>
#include <utility>

#ifndef __SIZEOF_INT128__
#error "SoftExtended needs a compiler with unsigned __int128"
#endif

namespace numbers {

namespace {

__extension__ typedef unsigned __int128 U128;
using Soft = SoftExtended;

constexpr int kMaxExponent = Soft::kMaxExponent;
constexpr std::uint64_t kLeadingBit = Soft::kLeadingBit;
constexpr std::uint64_t kQuietBit = Soft::kQuietBit;
constexpr std::uint64_t kHalf = kLeadingBit;  // one half, as the fraction word below a mantissa

std::uint16_t SignWord(bool negative) { return negative ? 0x8000 : 0; }

Soft Infinity(bool negative) { return Soft::FromBits(kLeadingBit, SignWord(negative) | kMaxExponent); }
Soft Zero(bool negative) { return Soft::FromBits(0, SignWord(negative)); }
// The sign bit is set as well, so the NaN made by an invalid operation is negative.
Soft DefaultNaN() { return Soft::FromBits(kLeadingBit | kQuietBit, 0xffff); }

Soft Invalid()
{
    std::feraiseexcept(FE_INVALID);
    return DefaultNaN();
}

// A non-zero exponent requires the leading bit. The largest exponent is included, so a NaN or
// infinity pattern without that bit counts as unsupported and not as a NaN.
bool Unsupported(Soft x) { return x.Exponent() != 0 && (x.Mantissa() & kLeadingBit) == 0; }
// The shift drops the leading bit: what remains is zero for an infinity and non-zero for a NaN.
bool IsNaNValue(Soft x) { return x.Exponent() == kMaxExponent && (x.Mantissa() & kLeadingBit) != 0 && (x.Mantissa() << 1) != 0; }
bool IsSignalingNaN(Soft x) { return IsNaNValue(x) && (x.Mantissa() & kQuietBit) == 0; }
bool IsInfinite(Soft x) { return x.Exponent() == kMaxExponent && x.Mantissa() == kLeadingBit; }
Soft Quiet(Soft x) { return Soft::FromBits(x.Mantissa() | kQuietBit, x.SignExponent()); }

// The result of an operation with a NaN or an unsupported operand, if there is one.
bool NaNResult(Soft a, Soft b, Soft& result)
{
    // Unsupported operands come first: they give the default NaN even when the other operand is a
    // NaN with a payload of its own.
    if (Unsupported(a) || Unsupported(b)) {
        result = Invalid();
        return true;
    }
    const bool nanA = IsNaNValue(a);
    const bool nanB = IsNaNValue(b);
    if (!nanA && !nanB) {
        return false;
    }
    // A signaling NaN raises the flag even if the other operand's payload is the one returned.
    if (IsSignalingNaN(a) || IsSignalingNaN(b)) {
        std::feraiseexcept(FE_INVALID);
    }
    // Of two NaNs the one with the larger mantissa is returned, compared as they came in, before
    // Quiet sets its bit.
    if (nanA && nanB) {
        const std::uint64_t ma = a.Mantissa();
        const std::uint64_t mb = b.Mantissa();
        if (ma == mb) {  // the positive one, if either is
            result = Quiet(a.SignBit() ? b : a);
        } else {
            result = Quiet(mb > ma ? b : a);
        }
    } else {
        result = Quiet(nanA ? a : b);
    }
    return true;
}

// Zero is answered separately because __builtin_clzll is undefined for it.
int LeadingZeros(std::uint64_t x) { return x == 0 ? 64 : __builtin_clzll(x); }

// A finite non-zero value as mantissa * 2^(exponent - kBias - 63) with the leading bit
// set; subnormal (and pseudo-denormal) inputs are normalised, so exponent may be < 1.
struct Unpacked {
    bool Negative;
    int Exponent;
    std::uint64_t Mantissa;
};

// x must not be zero, since the shift would then be 64, which is undefined. Exponent 0 has the
// scale of exponent 1: the smallest subnormal, mantissa 1, is shifted by 63 and gets exponent 1 -
// 63 = -62.
Unpacked Normalised(Soft x)
{
    Unpacked u{x.SignBit(), x.Exponent() == 0 ? 1 : x.Exponent(), x.Mantissa()};
    const int shift = LeadingZeros(u.Mantissa);
    u.Mantissa <<= shift;
    u.Exponent -= shift;
    return u;
}

}  // namespace

// Takes a mantissa with the leading bit set and, in fraction, the bits below it, where kHalf is
// exactly half a unit. A positive exponent gives infinity. Otherwise the mantissa is shifted down
// to the subnormal scale and rounded there, from the bits as they were before any rounding.
SoftExtended SoftExtended::RoundedOutOfRange(bool negative, int exponent, std::uint64_t mantissa, std::uint64_t fraction)
{
    if (exponent > 0) {  // at or beyond the largest exponent, before or after rounding
        std::feraiseexcept(FE_OVERFLOW | FE_INEXACT);
        return Infinity(negative);
    }
    // Exponent 0 needs a shift by 1, as subnormals share the scale of exponent 1.
    const int shift = 1 - exponent;
    if (shift < 64) {
        // The old fraction shrinks to one sticky bit: it can no longer decide a tie alone, but it
        // must still push an apparent tie above one half.
        fraction = mantissa << (64 - shift) | (fraction != 0);
        mantissa >>= shift;
    } else if (shift < 128) {
        // The whole mantissa drops into the fraction. With a shift of 64 it becomes the fraction
        // unchanged, and s == 0 is kept apart because a shift by 64 is undefined.
        const int s = shift - 64;
        const std::uint64_t lower = s == 0 ? 0 : mantissa << (64 - s);
        fraction = (s == 0 ? mantissa : mantissa >> s) | ((lower | fraction) != 0);
        mantissa = 0;
    } else {
        // Far below half of the smallest subnormal: non-zero, but it rounds to 0.
        fraction = 1;
        mantissa = 0;
    }
    if (fraction > kHalf || (fraction == kHalf && (mantissa & 1) != 0)) {
        ++mantissa;  // reaching the leading bit makes it the smallest normal value
    }
    return Soft::FromBits(mantissa, SignWord(negative) | static_cast<std::uint16_t>(mantissa >> 63));
}

void SoftExtended::RaiseInvalid() { std::feraiseexcept(FE_INVALID); }

// Add and Multiply by the long way: special operands first, then the finite ones with
// their subnormals, zeros and cancellations.
SoftExtended SoftExtended::AddAny(SoftExtended a, SoftExtended b, bool subtract)
{
    // First the sums that start at 0: 0 + b is b exactly.
    if (a.IsZero() && b.IsNormal()) {
        return subtract ? -b : b;
    }
    if (b.IsZero() && a.IsNormal()) {
        return a;
    }
    if (!a.IsFinite() || !b.IsFinite()) {
        Soft result;
        if (NaNResult(a, b, result)) {
            return result;  // a NaN keeps its sign, also when subtracted
        }
        if (subtract) {
            b = -b;
        }
        // The sign of b was already flipped for a subtraction, so this catches infinity - infinity
        // as well as the sum of opposite infinities.
        if (IsInfinite(a) && IsInfinite(b) && a.SignBit() != b.SignBit()) {
            return Invalid();
        }
        return IsInfinite(a) ? a : b;
    }
    if (subtract) {
        b = -b;
    }
    // Effective exponents (subnormals share the smallest normal one); a the larger magnitude.
    int ea = a.Exponent() == 0 ? 1 : a.Exponent();
    int eb = b.Exponent() == 0 ? 1 : b.Exponent();
    // With the larger magnitude in a, x - y below cannot go negative and the result takes the sign
    // of a.
    if (eb > ea || (eb == ea && b.mantissa_ > a.mantissa_)) {
        std::swap(a, b);
        std::swap(ea, eb);
    }
    // The mantissas sit in the upper halves, which leaves 64 bits below for what the alignment
    // shifts out of b.
    const U128 x = static_cast<U128>(a.mantissa_) << 64;
    U128 y = static_cast<U128>(b.mantissa_) << 64;
    const int distance = ea - eb;
    // Shifting a 128-bit value by 128 or more is undefined, so a distant b is reduced to its
    // sticky bit alone.
    if (distance >= 128) {
        y = y != 0;
    } else if (distance > 0) {
        const bool lost = (y << (128 - distance)) != 0;
        y = (y >> distance) | lost;
    }
    U128 sum;
    int exponent = ea;
    if (a.SignBit() == b.SignBit()) {
        sum = x + y;
        if (sum < x) {  // carried out of the top bit
            // The bit shifted out is merged into the lowest one to stay visible to the rounding,
            // and the carry returns as the top bit.
            sum = (sum >> 1) | (sum & 1) | (static_cast<U128>(1) << 127);
            ++exponent;
        }
    } else {
        sum = x - y;
    }
    if (sum == 0) {
        // An exact 0: -0 only as the sum of two -0 (round to nearest).
        return Zero(a.SignBit() && b.SignBit());
    }
    const int shift = LeadingZeros(sum);
    return Rounded(a.SignBit(), exponent - shift, sum << shift);
}

SoftExtended SoftExtended::MultiplyAny(SoftExtended a, SoftExtended b)
{
    if (!a.IsFinite() || !b.IsFinite()) {
        Soft result;
        if (NaNResult(a, b, result)) {
            return result;
        }
        // One operand is infinite here, so a zero must be the other one.
        if (a.IsZero() || b.IsZero()) {
            return Invalid();  // infinity * 0
        }
        return Infinity(a.SignBit() != b.SignBit());
    }
    const bool negative = a.SignBit() != b.SignBit();
    if (a.IsZero() || b.IsZero()) {
        return Zero(negative);
    }
    // Subnormal operands normalised, their exponents below 1.
    const Unpacked x = Normalised(a);
    const Unpacked y = Normalised(b);
    // Two mantissas with the leading bit set give a product of 127 or 128 bits, so one shift at
    // most is needed. For 1 * 1 the product is 2^126: the exponent starts at kBias + 1, and the
    // shift brings it back to kBias.
    U128 product = static_cast<U128>(x.Mantissa) * y.Mantissa;
    int exponent = x.Exponent + y.Exponent - kBias + 1;
    if ((product >> 127) == 0) {
        product <<= 1;
        --exponent;
    }
    return Rounded(negative, exponent, product);
}

SoftExtended SoftExtended::Divide(SoftExtended a, SoftExtended b)
{
    const bool negative = a.SignBit() != b.SignBit();
    if (!a.IsFinite() || !b.IsFinite()) [[unlikely]] {
        Soft result;
        if (NaNResult(a, b, result)) {
            return result;
        }
        if (IsInfinite(a)) {
            return IsInfinite(b) ? Invalid() : Infinity(negative);
        }
        return Zero(negative);  // finite / infinity
    }
    // Infinity / 0 has already returned an infinity without a flag. 0 / 0 is invalid, and only a
    // finite non-zero dividend raises the division by zero.
    if (b.IsZero()) {
        if (a.IsZero()) {
            return Invalid();
        }
        std::feraiseexcept(FE_DIVBYZERO);
        return Infinity(negative);
    }
    if (a.IsZero()) {
        return Zero(negative);
    }
    const Unpacked x = Normalised(a);
    const Unpacked y = Normalised(b);
    // Both mantissas have the leading bit set, so their ratio lies between 1/2 and 2 and the
    // quotient has 64 or 65 bits.
    const U128 dividend = static_cast<U128>(x.Mantissa) << 64;
    const U128 quotient = dividend / y.Mantissa;
    const auto remainder = static_cast<std::uint64_t>(dividend % y.Mantissa);
    int exponent = x.Exponent - y.Exponent + kBias;
    std::uint64_t mantissa;
    std::uint64_t fraction;
    if ((quotient >> 64) != 0) {  // x.Mantissa >= y.Mantissa: 65 quotient bits
        mantissa = static_cast<std::uint64_t>(quotient >> 1);
        // The 65th bit is worth one half and becomes the top of the fraction. A remainder only
        // marks that more follows.
        fraction = (static_cast<std::uint64_t>(quotient) & 1) << 63 | (remainder != 0);
    } else {
        --exponent;
        mantissa = static_cast<std::uint64_t>(quotient);
        // Comparing the remainder with y.Mantissa - remainder avoids doubling it, which could
        // overflow 64 bits. The fraction becomes 0 when exact, 1 below one half, kHalf at one half
        // and kHalf | 1 above it.
        const std::uint64_t rest = y.Mantissa - remainder;  // 2 * remainder against y.Mantissa
        fraction = remainder == 0 ? 0 : remainder >= rest ? (kHalf | (remainder != rest)) : 1;
    }
    return Rounded(negative, exponent, mantissa, fraction);
}

SoftExtended SoftExtended::Scale(SoftExtended x, int n)
{
    if (!x.IsFinite() || x.IsZero()) {
        Soft result;
        // Passing x twice quiets a NaN and leaves its payload; an infinity or a zero comes back as
        // it is.
        return NaNResult(x, x, result) ? result : x;
    }
    const Unpacked u = Normalised(x);
    const int limit = 4 * kMaxExponent;  // far enough to overflow or vanish either way
    // n is clamped before the addition, which would otherwise overflow int for n near its limits.
    const int exponent = u.Exponent + (n > limit ? limit : n < -limit ? -limit : n);
    return Rounded(u.Negative, exponent, u.Mantissa, 0);
}

SoftExtended SoftExtended::NearestInteger(SoftExtended x)
{
    if (!x.IsFinite() || x.IsZero()) {
        Soft result;
        return NaNResult(x, x, result) ? result : x;
    }
    const int e = (x.Exponent() == 0 ? 1 : x.Exponent()) - kBias;  // of the mantissa's bit 63
    // The lowest mantissa bit is worth at least 1, so there is no fraction to round.
    if (e >= 63) {
        return x;
    }
    // The magnitude is below one half. Values from one half up to 1 have e == -1 and go on, with a
    // shift of 64.
    if (e < -1) {
        return Zero(x.SignBit());
    }
    const int shift = 63 - e;  // 1 to 64
    std::uint64_t integer = shift == 64 ? 0 : x.Mantissa() >> shift;
    const std::uint64_t fraction = x.Mantissa() << (64 - shift);
    // Ties go to the even integer: 2.5 gives integer 2 with fraction kHalf and stays 2, while 3.5
    // goes from 3 to 4. The increment cannot wrap, as integer is below 2^63.
    if (fraction > kHalf || (fraction == kHalf && (integer & 1) != 0)) {
        ++integer;
    }
    const Soft magnitude = Soft(integer);
    return x.SignBit() ? -magnitude : magnitude;
}

// Splits x into a fraction with magnitude from 0.5 up to but excluding 1 and a power of two, by
// replacing the exponent. For 8 the biased exponent is kBias + 3, so the result is 0.5 with
// *exponent 4. Zeros, infinities and NaNs leave *exponent at 0.
SoftExtended SoftExtended::Frexp(SoftExtended x, int* exponent)
{
    *exponent = 0;
    if (!x.IsFinite() || x.IsZero()) {
        Soft result;
        return NaNResult(x, x, result) ? result : x;
    }
    const Unpacked u = Normalised(x);
    *exponent = u.Exponent - (kBias - 1);
    return FromBits(u.Mantissa, SignWord(u.Negative) | (kBias - 1));
}

SoftExtended SoftExtended::NextAfter(SoftExtended x, SoftExtended toward)
{
    if (IsNaNValue(x) || IsNaNValue(toward)) {
        // The addition applies the usual NaN rules, including the flag for a signaling NaN.
        return x + toward;
    }
    // Returning toward and not x matters for zeros: from +0 toward -0 the result is -0.
    if (x == toward) {
        return toward;
    }
    if (x.IsZero()) {
        // The step from zero is the smallest subnormal, on the side of toward.
        return FromBits(1, SignWord(toward.SignBit()));
    }
    std::uint64_t m = x.Mantissa();
    int e = x.Exponent();
    // Upwards leads away from 0 for a positive x and towards 0 for a negative one.
    if ((toward > x) != x.SignBit()) {  // away from 0
        // A mantissa of all ones wraps to 0 and continues as the leading bit alone, one exponent
        // higher. The largest subnormal grows into the leading bit and needs exponent 1.
        if (++m == 0) {
            m = kLeadingBit;
            ++e;
        } else if (e == 0 && m == kLeadingBit) {
            e = 1;
        }
        if (e == kMaxExponent) {
            std::feraiseexcept(FE_OVERFLOW | FE_INEXACT);
            return Infinity(x.SignBit());
        }
    } else if (e == kMaxExponent) {
        // From an infinity the step inwards leads to the largest finite value.
        m = ~std::uint64_t{0};
        e = kMaxExponent - 1;
    } else if (m == kLeadingBit && e > 0) {
        // Below a power of two lies the all-ones mantissa of the next lower exponent. Below the
        // smallest normal value lies the largest subnormal, whose leading bit is clear.
        m = e == 1 ? kLeadingBit - 1 : ~std::uint64_t{0};
        --e;
    } else {
        --m;
    }
    return FromBits(m, SignWord(x.SignBit()) | static_cast<std::uint16_t>(e));
}

SoftExtended::Order SoftExtended::Compare(SoftExtended a, SoftExtended b, bool signaling)
{
    if (!a.IsFinite() || !b.IsFinite()) [[unlikely]] {
        const bool nan = IsNaNValue(a) || IsNaNValue(b);
        // A quiet NaN raises the flag only for a signaling comparison; signaling NaNs and
        // unsupported operands raise it in both kinds.
        if (Unsupported(a) || Unsupported(b) || IsSignalingNaN(a) || IsSignalingNaN(b) || (nan && signaling)) {
            std::feraiseexcept(FE_INVALID);
            return Order::Unordered;
        }
        if (nan) {
            return Order::Unordered;
        }
    }
    // Must precede the sign test, which would order -0 below +0.
    if (a.IsZero() && b.IsZero()) {
        return Order::Equal;
    }
    const int ea = a.Exponent() == 0 ? 1 : a.Exponent();
    const int eb = b.Exponent() == 0 ? 1 : b.Exponent();
    const bool aLarger = ea > eb || (ea == eb && a.Mantissa() > b.Mantissa());
    const bool same = ea == eb && a.Mantissa() == b.Mantissa();
    if (a.SignBit() != b.SignBit()) {
        return a.SignBit() ? Order::Less : Order::Greater;  // not both zero
    }
    if (same) {
        return Order::Equal;
    }
    // For two negative values the larger magnitude is the lesser one: with -3 and -2, aLarger
    // equals the sign bit and the answer is Less.
    return aLarger != a.SignBit() ? Order::Greater : Order::Less;
}

SoftExtended::operator double() const
{
    if (!IsFinite()) [[unlikely]] {
        if (Unsupported(*this)) {
            std::feraiseexcept(FE_INVALID);
            return std::bit_cast<double>(std::uint64_t{0xfff8000000000000u});
        }
        const std::uint64_t sign = static_cast<std::uint64_t>(SignBit()) << 63;
        if (IsInfinite(*this)) {
            return std::bit_cast<double>(sign | 0x7ff0000000000000u);
        }
        if (IsSignalingNaN(*this)) {
            std::feraiseexcept(FE_INVALID);
        }
        // Keeps the top 52 bits below the leading bit as payload and drops the lower 11; the
        // constant also sets the quiet bit of the double.
        return std::bit_cast<double>(sign | 0x7ff8000000000000u | ((mantissa_ << 1) >> 12));
    }
    const std::uint64_t sign = static_cast<std::uint64_t>(SignBit()) << 63;
    if (IsZero()) {
        return std::bit_cast<double>(sign);
    }
    const Unpacked u = Normalised(*this);
    int exponent = u.Exponent - kBias + 1023;  // of the double
    int shift = 11;                              // bits of the mantissa that do not fit
    if (exponent >= 0x7ff) {
        std::feraiseexcept(FE_OVERFLOW | FE_INEXACT);
        return std::bit_cast<double>(sign | 0x7ff0000000000000u);
    }
    // The result is subnormal as a double: each exponent step below 1 costs one more mantissa bit,
    // so exponent 0 gives a shift of 12.
    if (exponent <= 0) {
        shift += 1 - exponent;
        exponent = 0;
    }
    std::uint64_t mantissa;
    std::uint64_t fraction;
    if (shift < 64) {
        mantissa = u.Mantissa >> shift;
        fraction = u.Mantissa << (64 - shift);
    } else {
        mantissa = 0;
        // At a shift of 64 the value is at least half of the smallest double subnormal: exactly
        // half rounds to 0, more rounds to 1 unit. From 65 on the fraction is below kHalf and the
        // result is 0.
        fraction = shift == 64 ? u.Mantissa : shift < 128 ? (u.Mantissa >> (shift - 64)) | 1 : 1;
    }
    if (fraction > kHalf || (fraction == kHalf && (mantissa & 1) != 0)) {
        ++mantissa;
    }
    // A carry into bit 52 (or 53) moves the exponent up by itself when added.
    const std::uint64_t bits = exponent == 0 ? mantissa : (static_cast<std::uint64_t>(exponent - 1) << 52) + mantissa;
    // Catches an overflow caused by the rounding itself. With exponent 2046 and a mantissa rounded
    // up to 2^53, the sum is (2045 << 52) + 2^53, which is exactly the pattern of infinity.
    if (bits >= 0x7ff0000000000000u) {
        std::feraiseexcept(FE_OVERFLOW | FE_INEXACT);
        return std::bit_cast<double>(sign | 0x7ff0000000000000u);
    }
    return std::bit_cast<double>(sign | bits);
}

SoftExtended::operator long double() const
{
    // The platform's long double has the same layout, mantissa first and then sign and exponent,
    // so the bits are copied without any rounding.
    if constexpr (LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384) {
        long double x = 0.0L;
        std::memcpy(&x, &mantissa_, sizeof mantissa_);
        const std::uint16_t signExponent = SignExponent();
        std::memcpy(reinterpret_cast<char*>(&x) + sizeof mantissa_, &signExponent, sizeof signExponent);
        return x;
    } else if constexpr (LDBL_MANT_DIG == DBL_MANT_DIG) {
        return static_cast<double>(*this);
    } else {
        if (!IsFinite()) {
            if (IsInfinite(*this)) {
                return SignBit() ? -std::numeric_limits<long double>::infinity()
                                 : std::numeric_limits<long double>::infinity();
            }
            return SignBit() ? -std::numeric_limits<long double>::quiet_NaN()
                             : std::numeric_limits<long double>::quiet_NaN();
        }
        long double x = static_cast<long double>(mantissa_);
        // The mantissa is taken as an integer, hence the extra 63. The value 1 has mantissa 2^63
        // and e == -63, and 63 halvings bring it to 1.
        int e = (Exponent() == 0 ? 1 : Exponent()) - kBias - 63;
        for (; e > 0; --e) {
            x *= 2.0L;
        }
        for (; e < 0; ++e) {
            x *= 0.5L;
        }
        return SignBit() ? -x : x;
    }
}

// Truncates toward zero into a signed integer of the given width. Whatever does not fit, NaNs and
// infinities included, raises the invalid flag and returns the smallest value of that width.
std::int64_t SoftExtended::ToSigned(int bits) const
{
    const std::int64_t smallest = bits >= 64 ? INT64_MIN : -(std::int64_t{1} << (bits - 1));
    if (!IsFinite()) {
        std::feraiseexcept(FE_INVALID);
        return smallest;
    }
    const int e = (Exponent() == 0 ? 1 : Exponent()) - kBias;  // of the mantissa's bit 63
    if (e < 0) {
        return 0;
    }
    // Also keeps the shift count 63 - e below from going negative.
    if (e > 63) {
        std::feraiseexcept(FE_INVALID);
        return smallest;
    }
    const std::uint64_t magnitude = mantissa_ >> (63 - e);
    const std::uint64_t limit = static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(smallest);
    // The negative range reaches one further: for 32 bits, -2147483648 is accepted and +2147483648
    // is invalid.
    if (magnitude > limit || (magnitude == limit && !SignBit())) {
        std::feraiseexcept(FE_INVALID);
        return smallest;
    }
    // The negation is done unsigned, because 2^63 has no positive signed counterpart.
    return SignBit() ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::uint64_t SoftExtended::ToUnsigned() const
{
    if (!IsFinite() || SignBit()) {
        // Negative values wrap modulo 2^64, so -1 becomes the largest unsigned value. Infinities
        // and NaNs give 2^63 with the invalid flag.
        return static_cast<std::uint64_t>(ToSigned(64));
    }
    const int e = (Exponent() == 0 ? 1 : Exponent()) - kBias;
    if (e < 0) {
        return 0;
    }
    if (e > 63) {
        std::feraiseexcept(FE_INVALID);
        return 0;
    }
    return mantissa_ >> (63 - e);
}

}  // namespace numbers
