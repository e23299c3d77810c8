// e^x correctly rounded to the extended format: fixed-point evaluations with proven
// error bounds (the short and the fast path, exponential_fast.h), a rounding test, and
// an exact path for what the tests leave open.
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
#include "numbers/exponential.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace numbers {
namespace {

using u64 = std::uint64_t;
using detail::i128;
using detail::kBias;
using detail::kMaxExponent;
using detail::kTopBit;
using detail::u128;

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
    if (e < kBias - 65) {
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

// The fast path with the rounding test of every result, subnormal and overflowing ones
// included.
std::optional<Extended> Fast(const ExtendedFields& f)
{
    const detail::FastApproximation a = detail::Approximate(f);
    Extended result;
    if (detail::RoundNormal(a, detail::kFastErr, result)) {
        return result;
    }
    return Decide({static_cast<u64>(a.P), static_cast<u64>(a.P >> 64)}, a.Biased, detail::kFastErrorBit);
}

}  // namespace

namespace detail {

Extended ExpBeyondTheFastPath(ExtendedFields f)
{
    if (!InFastRange(f)) {
        return Edge(f);
    }
    if (const auto result = Fast(f)) {
        return *result;
    }
    return Exact(f);
}

std::optional<Extended> FastExp(Extended x) { return Fast(FieldsOf(x)); }

std::optional<Extended> ShortExp(Extended x)
{
    Extended result;
    if (RoundNormal(ApproximateShort(FieldsOf(x)), kShortErr, result)) {
        return result;
    }
    return std::nullopt;
}

std::uint64_t ShortPathDeviation(Extended x)
{
    const ExtendedFields f = FieldsOf(x);
    const FastApproximation a = ApproximateShort(f);
    const FastApproximation b = Approximate(f);
    // Next to a power of two the two may put e^x in neighbouring binades: both are taken
    // to the higher one's units, and the difference back to the short one's.
    const int up = a.Biased - b.Biased;  // -1, 0 or 1
    const u128 fast = b.P >> (up > 0 ? 1 : 0);
    const u128 short_ = a.P >> (up < 0 ? 1 : 0);
    const u128 deviation = (std::max(fast, short_) - std::min(fast, short_)) << (up < 0 ? 1 : 0);
    return deviation >> 64 != 0 ? ~u64{0} : static_cast<u64>(deviation);
}

Extended ExactExp(Extended x) { return Exact(FieldsOf(x)); }

}  // namespace detail

}  // namespace numbers
