// e^x correctly rounded to the extended format: a fast fixed-point evaluation with a
// proven error bound, a rounding test, and an exact path for what the test leaves open.
//
// The argument, x = +-m * 2^(q - 63) with the 64-bit mantissa m, is taken apart
// through its fields; all arithmetic below is on integers (64-bit words, 128-bit
// products) and a few IEEE doubles, and the result is put together from fields.
//
// Arguments the main paths do not take (|x| < 2^-65, |x| >= 2^14, NaN, infinities and
// the encodings the x87 calls invalid) are settled in Edge.
//
// Rounding test (both paths). A path gives an approximation A of V = e^x as an
// integer with its top bit at a known place, and a bound err with |A - V'| < err,
// where V' is V on A's scale. Rounding to nearest at a bit position s is the
// monotone function round(v) = floor((v + 2^(s-1)) / 2^s) wherever v is not a tie;
// V is never a tie (e^x is irrational for every rational x != 0), so when
// round(A - err) = round(A + err) every value between, V' among them, rounds to it.
// The position s follows from A's binade: the lowest of the 64 significand bits, or
// higher for a subnormal result. Should V lie in the binade next to A's, it lies
// within err of the power of two between them, which is representable and nearest
// in both grids since err is far below a quarter of the finer ulp; and V is never so
// close to the edge of the subnormal range that A and V fall on its two sides (the
// tests check the arguments beside -16382 ln 2): so A's binade gives the right s.
#include "model/exponential.h"
#include "model/exponential_table.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace network {
namespace {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7fff;  // the field of infinities and NaNs
constexpr u64 kTopBit = u64{1} << 63;
constexpr u128 kOne127 = u128{1} << 127;

// The main paths take 2^-65 <= |x| < 2^14: the fields from kCoreLow to kCoreHigh - 1.
constexpr int kCoreLow = kBias - 65;
constexpr int kCoreHigh = kBias + 14;

// 256 / ln 2 as a double (the tables of 2^(j/256) and ln 2 are in exponential_table.h).
constexpr double kInvLn2Scaled = 0x1.71547652b82fep+8;

// ---------------------------------------------------------------------------
// Putting the result together.

Extended Infinity() { return FromFields({kTopBit, kMaxExponent}); }

Extended Overflow()
{
    std::feraiseexcept(FE_OVERFLOW | FE_INEXACT);
    return Infinity();
}

// The result from its rounded significand n <= 2^64 and the biased exponent e of the
// approximation's binade (e <= 0 for a subnormal result, whose n is then <= 2^63).
Extended Assemble(u128 n, int e)
{
    if (e >= 1) {
        if (n >> 64 != 0) {  // rounded up into the next binade
            n = kTopBit;
            ++e;
        }
        if (e >= kMaxExponent) {
            return Overflow();
        }
        return FromFields({static_cast<u64>(n), static_cast<std::uint16_t>(e)});
    }
    // Tiny before rounding, and never exact: underflow. A subnormal that rounds up to
    // 2^63 is the smallest normal value, whose exponent field is 1.
    std::feraiseexcept(FE_UNDERFLOW | FE_INEXACT);
    const u64 mantissa = static_cast<u64>(n);
    return FromFields({mantissa, static_cast<std::uint16_t>(mantissa >> 63)});
}

// The 128 bits of the number limbs[0..count-1] (least significant first) from bit pos
// up; bits beyond the number are 0.
u128 BitsFrom(const u64* limbs, int count, int pos)
{
    auto limb = [&](int i) { return i < count ? limbs[i] : u64{0}; };
    const int word = pos / 64;
    const int bit = pos % 64;
    u64 parts[3] = {limb(word), limb(word + 1), limb(word + 2)};
    if (bit != 0) {
        parts[0] = (parts[0] >> bit) | (parts[1] << (64 - bit));
        parts[1] = (parts[1] >> bit) | (parts[2] << (64 - bit));
    }
    return (u128{parts[1]} << 64) | parts[0];
}

// round(v) = floor((v + 2^(s-1)) / 2^s) for the number limbs[0..count-1], s >= 1;
// the caller keeps the quotient below 2^128.
u128 RoundAt(const u64* limbs, int count, int s)
{
    if (s - 1 >= 64 * count) {
        return 0;
    }
    return (BitsFrom(limbs, count, s - 1) + 1) >> 1;
}

// The rounding test on A (count limbs, top bit at 64 count - 1, biased exponent e of
// its binade) with the error bound 2^errBit: the extended value when it decides.
// The carry words let A +- err leave A's limbs.
std::optional<Extended> Decide(const std::vector<u64>& a, int e, int errBit)
{
    const int count = static_cast<int>(a.size());
    std::vector<u64> low(a), high(a);
    low.push_back(0);
    high.push_back(0);
    // low = A - 2^errBit, high = A + 2^errBit; A >= 2^(64 count - 1) > 2^errBit.
    for (int i = errBit / 64, borrow = 1; borrow != 0 && i <= count; ++i) {
        const u64 d = i == errBit / 64 ? u64{1} << (errBit % 64) : u64{1};
        borrow = low[i] < d;
        low[i] -= d;
    }
    for (int i = errBit / 64, carry = 1; carry != 0 && i <= count; ++i) {
        const u64 d = i == errBit / 64 ? u64{1} << (errBit % 64) : u64{1};
        high[i] += d;
        carry = high[i] < d;
    }
    // The 64 significand bits, or fewer for a subnormal: e <= 0 drops 1 - e more.
    const int s = 64 * count - 64 + (e >= 1 ? 0 : 1 - e);
    const u128 n = RoundAt(low.data(), count + 1, s);
    if (n != RoundAt(high.data(), count + 1, s)) {
        return std::nullopt;
    }
    return Assemble(n, e);
}

// ---------------------------------------------------------------------------
// The fast path.
//
// Every double operation below is allowed an error of a whole ulp, so the bound holds
// in every rounding direction; the integer arithmetic is exact or floors.
//
// Reduction. k is an integer next to t = x * 256 / ln 2, computed in double: x cut
// to 53 bits (relative error < 2^-52), times 256 / ln 2 (2^-53 in the constant, an
// ulp in the product); |t| < 2^22.5, so the computed t is within 2^-29 of the exact
// one, and k, the truncation of t +- 1/2 (within an ulp), has |t - k| <= 1/2 + 2^-28.
// Then e^x = 2^i * 2^(j/256) * e^r with k = 256 i + j, 0 <= j < 256, and
// r = x - k ln 2 / 256, |r| <= (1/2 + 2^-28) ln 2 / 256 < 2^-9.52.
//
// r is computed exactly for the rounded constant, at the scale 2^-134: x * 2^134 is
// an integer (its lowest bit is at 2^(q-63) >= 2^-128), and r * 2^134 < 2^124.5 fits in
// 128 bits, so x * 2^134 - k * (ln 2 * 2^126) may be formed modulo 2^128 whatever the
// size of the two terms. The constant's error gives |dr| <= |k| 2^-135 < 2^-112.9.
// Then r = rh 2^-72 + rl 2^-134 with the integer rh (|rh| < 2^62.5) and 0 <= rl < 2^62.
//
// e^r = 1 + r + r^2/2 + r^3 Q3, Q3 = 1/6 + r Q4, Q4 = sum over n >= 4 of r^(n-4)/n!,
// summed at the scale 2^-127 (E below, in [2^126.99, 2^127.01)). Every error below is
// absolute, on a value near 1, with |r| < 2^-9.52, r^2 < 2^-19.04, r^3 < 2^-28.56:
// - r: floor of r * 2^127: < 2^-127.
// - r^2/2 = rh^2 2^-145 + rh rl 2^-206 + rl^2 2^-269: the first two floored at 2^-127
//   (< 2^-126 together), the third left out (< 2^-145).
// - Q4 to n = 8, in double by Horner's rule (the two inner steps formed side by side,
//   which changes nothing below); the terms left out, n >= 9, add less than
//   r^9/9! * 1.001 < 2^-104.3 to e^r. The double evaluation: 1/24 rounded to nearest
//   (2^-58); the last addition's rounding, an ulp of a sum near 1/24 (2^-57); the
//   argument rd = rh 2^-72 converted to double, within 2^-61.5 of r, moves Q4 by less
//   than 2^-68; the inner operations' errors are below 2^-67 together: |dQ4| < 2^-56.4,
//   and 2^-67 more where Q4 is truncated to an integer at 2^-67.
// - Q3 at the scale 2^-65: 1/6 rounded (2^-66), plus rh * Q4 floored (2^-65), plus
//   r |dQ4| (2^-65.91); |dQ3| < 2^-63.98, and r^3 |dQ3| < 2^-92.54.
// - r^3 from rh alone: s = floor(rh^2 2^-62) at 2^-82 (error 2^-82), t3 = floor(s rh
//   2^-64) at 2^-90 (error 2^-90); rh 2^-72 is within 2^-72 of r, which moves r^3 by
//   3 r^2 2^-72 < 2^-89.5. With |r| < 2^-9.52 and Q3 < 0.1673 the three errors of
//   r^3 Q3 are < 2^-92.1, 2^-94.1 and 2^-92.6; the product floored at 2^-127.
// Altogether |E 2^-127 - e^r| < 2^-90.67 (the r^3 Q3 term's errors; the others are
// below 2^-104), and with dr and the floors, < 2^-90.66; relative to e^r >= 0.9986:
// < 2^-90.65.
//
// The product. 2^(j/256) from the table within 2^-128 (relative, it is >= 1).
// P = floor(E T 2^-128) with the low-by-low product left out and the two cross
// products floored: < 3 units of P, which is >= 2^125.99. Relative error of P against
// 2^(j/256) e^r: < 2^-90.65 + 2^-128 + 3 2^-125.99 < 2^-90.64. Shifted to its top bit
// at 127 (P < 2^128), the error is < 2^128 2^-90.64 = 2^37.36 units: the test below
// uses err = 2^38. It fails where A lies within 2^38 of a midpoint of the 64-bit
// grid, 2^-25 of a significand's last unit: about one argument in 2^25.

constexpr int kFastErrorBit = 38;

// Coefficients of Q4: 1/24, 1/120, 1/720, 1/5040, 1/40320 rounded to double.
constexpr double kC4 = 0x1.5555555555555p-5;
constexpr double kC5 = 0x1.1111111111111p-7;
constexpr double kC6 = 0x1.6c16c16c16c17p-10;
constexpr double kC7 = 0x1.a01a01a01a01ap-13;
constexpr double kC8 = 0x1.a01a01a01a01ap-16;
constexpr std::int64_t kSixth = 0x5555555555555555;  // 2^65 / 6 rounded

// high 128 bits of a * b, less the low-by-low product and the cross products' fractions
u128 MultiplyHigh(u128 a, u128 b)
{
    const u64 ah = static_cast<u64>(a >> 64), al = static_cast<u64>(a);
    const u64 bh = static_cast<u64>(b >> 64), bl = static_cast<u64>(b);
    return u128{ah} * bh + ((u128{ah} * bl) >> 64) + ((u128{al} * bh) >> 64);
}

// The fast path on the fields of x, 2^-65 <= |x| < 2^14 (a mantissa with its top bit):
// sets result and returns true when the rounding test decides.
bool Fast(const ExtendedFields& f, Extended& result)
{
    const int q = f.Exponent() - kBias;  // |x| in [2^q, 2^(q+1)), -65 <= q <= 13
    const bool negative = (f.SignExponent >> 15) != 0;
    // x as a double, truncated to 53 bits: q + 1023 is a normal double exponent.
    const double xd = std::bit_cast<double>((u64{negative} << 63) | (static_cast<u64>(q + 1023) << 52) |
                                            ((f.Mantissa << 1) >> 12));
    // k = an integer next to t = x * 256 / ln 2 (|t| < 2^23), truncating t +- 1/2.
    const double t = xd * kInvLn2Scaled;
    const auto k = static_cast<std::int64_t>(t + std::copysign(0.5, t));
    u128 x134 = u128{f.Mantissa} << (q - 63 + 134);  // x * 2^134, shift 6..84, modulo 2^128
    if (negative) {
        x134 = -x134;
    }
    const u128 ln2 = (u128{detail::kLn2Scaled[0]} << 64) | detail::kLn2Scaled[1];
    const auto r = static_cast<i128>(x134 - static_cast<u128>(static_cast<i128>(k)) * ln2);
    const auto rh = static_cast<std::int64_t>(r >> 62);
    const auto rl = static_cast<std::int64_t>(static_cast<u64>(r) & ((u64{1} << 62) - 1));

    // Q4 in double (Horner's rule, its two inner steps side by side), then Q3 at 2^-65.
    const double rd = static_cast<double>(rh) * 0x1p-72;
    const double rd2 = rd * rd;
    const double q4 = kC4 + rd * ((kC5 + rd * kC6) + rd2 * (kC7 + rd * kC8));
    const auto q4i = static_cast<std::int64_t>(q4 * 0x1p67);
    const std::int64_t q3 = kSixth + static_cast<std::int64_t>((i128{rh} * q4i) >> 74);

    const u128 rh2 = static_cast<u128>(i128{rh} * rh);                                  // r^2 at 2^-144
    const auto r3 = static_cast<std::int64_t>((i128{static_cast<std::int64_t>(rh2 >> 62)} * rh) >> 64);  // 2^-90
    const i128 cube = (i128{r3} * q3) >> 28;                                             // r^3 Q3 at 2^-127
    const i128 square = static_cast<i128>(rh2 >> 18) + ((i128{rh} * rl) >> 79);        // r^2/2 at 2^-127
    const u128 e = kOne127 + static_cast<u128>((r >> 7) + square + cube);

    const int j = static_cast<int>(k & 255);
    const int i = static_cast<int>(k >> 8);  // floor: k = 256 i + j
    const u128 twoToJ = (u128{detail::kTwoToJ[j][0]} << 64) | detail::kTwoToJ[j][1];
    u128 p = MultiplyHigh(e, twoToJ);  // e^x / 2^i at 2^-126, in [2^125.99, 2^127.01)
    const int zeros = std::countl_zero(static_cast<u64>(p >> 64));
    p <<= zeros;
    // Top bit at 127: e^x in [2^(i + 1 - zeros), 2^(i + 2 - zeros)).
    const int biased = i + 1 - zeros + kBias;
    if (biased >= 1 && biased < kMaxExponent - 1) {
        // The common case, inline: a normal result, the 64-bit grid.
        constexpr u64 kHalf = kTopBit;
        constexpr u64 kErr = u64{1} << kFastErrorBit;
        const u64 low = static_cast<u64>(p);
        if (low - (kHalf - kErr) <= 2 * kErr) {
            return false;  // within err of the midpoint
        }
        const u64 n = static_cast<u64>(p >> 64) + (low > kHalf);
        // n = 0: rounded up to 2^64, the next binade's 2^63 (biased + 1 < kMaxExponent).
        result = n != 0 ? FromFields({n, static_cast<std::uint16_t>(biased)})
                        : FromFields({kTopBit, static_cast<std::uint16_t>(biased + 1)});
        return true;
    }
    const auto decided = Decide({static_cast<u64>(p), static_cast<u64>(p >> 64)}, biased, kFastErrorBit);
    if (decided) {
        result = *decided;
    }
    return decided.has_value();
}

// ---------------------------------------------------------------------------
// The exact path: Ziv's strategy on multi-word integers.
//
// At a precision of n words (n = 4, 8, 16, ...), with F = 64 n - 2 fraction bits:
// 1. y = x / 2^h with h = max(0, q + 11), so |y| < 2^-10 and h <= 24. y is exact at
//    2^-F: its lowest bit lies at 2^(q-63-h) >= 2^-128 when h = 0 and at 2^-74 otherwise.
// 2. e^y = 1 + sum y^n/n!, term by term, t_n = floor(floor(t_(n-1) |y|) / n) at 2^-F,
//    until a term is 0. Each floored term is within e_n <= e_(n-1) 2^-10 + 2 < 2.01
//    units of the exact one; a zero term ends a tail of less than 2.01 * 1.001 units;
//    there are at most F/10 + 2 terms. The sum S is within 2.01 (F/10 + 4) < 16 n
//    units of e^y * 2^F, relative 16 n 2^-F / (1 - 2^-10) < 65 n 2^-64n.
// 3. Shifted to a top bit at 64 n - 1 and squared h times, each square floored to n
//    words: a relative error u < 2^(1 - 64 n) per square. With D = d + u, where d is
//    the relative error so far, a square gives d' <= (1 + d)^2 (1 + u) - 1, so
//    D' <= 2 D (1 + D) while D is small: after h <= 24 squares d < 2^(h + 0.01) D_0,
//    and D_0 < (65 n + 2) 2^-64n.
// So |A - e^x| < 2^(h + 1 + c) units of A (top bit at 64 n - 1), where
// c = bit_width(65 n + 2): the error bound of the rounding test. It leaves a margin of
// 64 n - 64 - (h + 1 + c) bits, 155 and more at the first precision, and every further
// step doubles n; the loop ends since V is never a tie.

using Limbs = std::vector<u64>;

bool IsZero(const Limbs& a)
{
    for (const u64 w : a) {
        if (w != 0) {
            return false;
        }
    }
    return true;
}

// The full product of a and b (2 n words).
Limbs Product(const Limbs& a, const Limbs& b)
{
    const std::size_t n = a.size();
    Limbs p(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        u64 carry = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const u128 t = u128{a[i]} * b[j] + p[i + j] + carry;
            p[i + j] = static_cast<u64>(t);
            carry = static_cast<u64>(t >> 64);
        }
        p[i + n] = carry;
    }
    return p;
}

// floor(v / 2^bits) cut to n words.
Limbs ShiftDown(const Limbs& v, int bits, std::size_t n)
{
    Limbs r(n);
    for (std::size_t i = 0; i < n; ++i) {
        const u128 w = BitsFrom(v.data(), static_cast<int>(v.size()), bits + 64 * static_cast<int>(i));
        r[i] = static_cast<u64>(w);
    }
    return r;
}

void DivideBySmall(Limbs& a, u64 d)
{
    u64 remainder = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const u128 t = (u128{remainder} << 64) | a[i];
        a[i] = static_cast<u64>(t / d);
        remainder = static_cast<u64>(t % d);
    }
}

void Add(Limbs& a, const Limbs& b)
{
    u64 carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const u128 t = u128{a[i]} + b[i] + carry;
        a[i] = static_cast<u64>(t);
        carry = static_cast<u64>(t >> 64);
    }
}

void Subtract(Limbs& a, const Limbs& b)
{
    u64 borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const u128 t = u128{a[i]} - b[i] - borrow;
        a[i] = static_cast<u64>(t);
        borrow = static_cast<u64>(t >> 64) != 0;
    }
}

int TopBit(const Limbs& a)
{
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != 0) {
            return 64 * static_cast<int>(i) + 63 - std::countl_zero(a[i]);
        }
    }
    return -1;
}

// A normalised to its top bit at 64 n - 1 (the value scaled by 2^(exponent) moves
// with it): v given with more words is cut, floored.
Limbs Normalised(const Limbs& v, std::size_t n, int& exponent)
{
    const int shift = TopBit(v) - (64 * static_cast<int>(n) - 1);  // may be negative
    exponent += shift;
    if (shift >= 0) {
        return ShiftDown(v, shift, n);
    }
    Limbs r(n, 0);
    for (int bit = 0; bit <= TopBit(v); ++bit) {  // small left shifts only (1 or 2 bits)
        if ((v[bit / 64] >> (bit % 64)) & 1) {
            r[(bit - shift) / 64] |= u64{1} << ((bit - shift) % 64);
        }
    }
    return r;
}

std::optional<Extended> ExactAt(const ExtendedFields& f, int n)
{
    const int q = f.Exponent() - kBias;
    const bool negative = (f.SignExponent >> 15) != 0;
    const int words = n;
    const int fraction = 64 * words - 2;
    const int h = q + 11 > 0 ? q + 11 : 0;

    // |y| * 2^F = m * 2^(q - 63 - h + F), a shift of at least 0.
    Limbs y(words, 0);
    const int shift = q - 63 - h + fraction;
    y[shift / 64] = f.Mantissa << (shift % 64);
    if (shift % 64 != 0 && shift / 64 + 1 < words) {
        y[shift / 64 + 1] = f.Mantissa >> (64 - shift % 64);
    }
    Limbs one(words, 0);
    one[fraction / 64] = u64{1} << (fraction % 64);

    Limbs sum = one;
    Limbs term = one;
    for (u64 k = 1;; ++k) {
        term = ShiftDown(Product(term, y), fraction, words);
        DivideBySmall(term, k);
        if (IsZero(term)) {
            break;
        }
        if (negative && k % 2 == 1) {
            Subtract(sum, term);
        } else {
            Add(sum, term);
        }
    }
    int exponent = -fraction;  // e^y = sum * 2^exponent
    Limbs a = Normalised(sum, words, exponent);
    for (int i = 0; i < h; ++i) {
        exponent *= 2;
        a = Normalised(Product(a, a), words, exponent);
    }
    const int c = std::bit_width(static_cast<unsigned>(65 * words + 2));
    const int biased = exponent + 64 * words - 1 + kBias;
    if (biased >= kMaxExponent) {
        return Overflow();  // at least 2^16384 / (1 + 2^-150): above the threshold
    }
    return Decide(a, biased, h + 1 + c);
}

Extended Exact(const ExtendedFields& f)
{
    for (int words = 4;; words *= 2) {
        if (const auto result = ExactAt(f, words)) {
            return *result;
        }
    }
}

// ---------------------------------------------------------------------------

bool InCore(const ExtendedFields& f)
{
    return f.Exponent() >= kCoreLow && f.Exponent() < kCoreHigh && (f.Mantissa & kTopBit) != 0;
}

// The arguments outside the main paths.
Extended Edge(const ExtendedFields& f)
{
    const bool negative = (f.SignExponent >> 15) != 0;
    const bool explicitOne = (f.Mantissa & kTopBit) != 0;
    const int e = f.Exponent();
    if (e == kMaxExponent) {
        if (explicitOne && (f.Mantissa << 1) == 0) {
            return negative ? FromFields({0, 0}) : Infinity();
        }
        const bool quiet = explicitOne && (f.Mantissa & (kTopBit >> 1)) != 0;
        if (!quiet) {
            std::feraiseexcept(FE_INVALID);  // signalling, or no valid encoding
        }
        return FromFields({explicitOne ? f.Mantissa | (kTopBit >> 1) : 0xc000000000000000, f.SignExponent});
    }
    if (e != 0 && !explicitOne) {  // an unnormal: the x87 refuses it
        std::feraiseexcept(FE_INVALID);
        return FromFields({0xc000000000000000, 0xffff});
    }
    if (e < kCoreLow) {
        // |x| < 2^-65: e^x lies within 2^-64 - 2^-128 above 1 or 2^-65 below, on 1's side
        // of both midpoints around 1; 0 and subnormals included.
        return FromFields({kTopBit, kBias});
    }
    // |x| >= 2^14: far beyond either edge.
    if (negative) {
        std::feraiseexcept(FE_UNDERFLOW | FE_INEXACT);
        return FromFields({0, 0});
    }
    return Overflow();
}

}  // namespace

Extended Exp(Extended x)
{
    const ExtendedFields f = FieldsOf(x);
    if (!InCore(f)) {
        return Edge(f);
    }
    Extended result;
    if (Fast(f, result)) {
        return result;
    }
    return Exact(f);
}

namespace detail {

std::optional<Extended> FastExp(Extended x)
{
    Extended result;
    return Fast(FieldsOf(x), result) ? std::optional<Extended>(result) : std::nullopt;
}

Extended ExactExp(Extended x) { return Exact(FieldsOf(x)); }

}  // namespace detail

}  // namespace network
