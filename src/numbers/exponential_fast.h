// The fast path of the exponential (exponential.h), inline in its callers: e^x as a
// 128-bit fixed-point approximation with a proven error bound, and the rounding test
// for the common case, a normal result. exponential.cpp has the rest: the rounding of
// subnormal and overflowing results, the exact path and the edges.
#pragma once

#include <bit>
#include <cstdint>

#include "numbers/exponential_table.h"
#include "numbers/extended.h"

namespace numbers::detail {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

inline constexpr int kBias = 16383;
inline constexpr int kMaxExponent = 0x7fff;  // the field of infinities and NaNs
inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// The fast path takes 2^-65 <= |x| < 2^14 with a valid encoding.
inline bool InFastRange(const ExtendedFields& f)
{
    return f.Exponent() >= kBias - 65 && f.Exponent() < kBias + 14 && (f.Mantissa & kTopBit) != 0;
}

// The fast path.
//
// Every double operation below is allowed an error of a whole ulp, so the bound holds
// in every rounding direction; the integer arithmetic is exact or floors.
//
// Reduction. k is an integer next to t = x * 256 / ln 2, computed in double: |x| cut
// to 53 bits (relative error < 2^-52), times 256 / ln 2 (2^-53 in the constant, an
// ulp in the product); |t| < 2^22.5, so the computed |t| is within 2^-29 of the exact
// one, and k, the truncation of |t| + 1/2 (within an ulp) with x's sign, has
// |t - k| <= 1/2 + 2^-28.
// Then e^x = 2^i * 2^(j/256) * e^r with k = 256 i + j, 0 <= j < 256, and
// r = x - k ln 2 / 256, |r| <= (1/2 + 2^-28) ln 2 / 256 < 2^-9.52.
//
// r is computed exactly for the rounded constant, at the scale 2^-134: x * 2^134 is
// an integer (its lowest bit is at 2^(q-63) >= 2^-128), and r * 2^134 < 2^124.5 fits in
// 128 bits, so |x| * 2^134 - |k| * (ln 2 * 2^126) may be formed modulo 2^128 whatever
// the size of the two terms (and r is that with x's sign). The constant's error gives
// |dr| <= |k| 2^-135 < 2^-112.9.
// Then r = rh 2^-72 + rl 2^-134 with the integer rh (|rh| < 2^62.5) and 0 <= rl < 2^62.
//
// e^r = 1 + r + r^2/2 + r^3/6 + r^4 Q4 with Q4 = sum over n >= 4 of r^(n-4)/n!,
// summed at the scale 2^-127 (E below, in [2^126.99, 2^127.01)). Every error below is
// absolute, on a value near 1, with |r| < 2^-9.52, r^2 < 2^-19.04, r^3 < 2^-28.56:
// - r: floor of r * 2^127: < 2^-127.
// - r^2/2 = rh^2 2^-145 + rh rl 2^-206 + rl^2 2^-269: the first two floored at 2^-127
//   (< 2^-126 together), the third left out (< 2^-145).
// - r^3/6 from rh alone: s = floor(rh^2 2^-62), r^2 at 2^-82 (error 2^-82), and
//   t3 = floor(s rh 2^-64), r^3 at 2^-90 (error 2^-90); rh 2^-72 is within 2^-72 of r,
//   which moves r^3 by 3 r^2 2^-72 < 2^-89.5, and s's error moves it by |r| 2^-82. With
//   the factor 1/6: < 2^-92.1, 2^-94.1 and 2^-92.6; 1/6 as 2^65/6 rounded, off by a
//   third of 2^-65: < 2^-95.1; the product floored at 2^-127.
// - r^4 Q4 in double. Q4 to n = 8; the terms left out, n >= 9, add less than
//   r^9/9! * 1.001 < 2^-104.3 to e^r. Q4 by Horner's rule (the two inner steps formed
//   side by side, which changes nothing below): 1/24 rounded to nearest (2^-58); the
//   last addition's rounding, an ulp of a sum near 1/24 (2^-57); rd = rh 2^-72
//   converted to double, within |r| 2^-52 + 2^-72 of r, moves Q4 by less than 2^-68;
//   the inner operations' errors are below 2^-67 together: |dQ4| < 2^-56.4, relative
//   (Q4 > 0.0416) < 2^-51.81. r^2 as s 2^-82 converted to double (relative 2^-52; s's
//   floor moves r^4 by 2 r^2 2^-82 < 2^-100), squared (an ulp more): r^4 within
//   3 2^-52. With the last product's ulp, the relative error of r^4 Q4 is below
//   (3 + 1.14 + 1) 2^-52 < 2^-49.64, of a value below 2^-38.08 * 0.04172 = 2^-42.66:
//   < 2^-92.3; its truncation to an integer at 2^-105 adds 2^-105.
// Altogether |E 2^-127 - e^r| < 2^-90.54 (the r^3 and r^4 terms' errors; the others are
// below 2^-104), and with dr and the floors, < 2^-90.53; relative to e^r >= 0.9986:
// < 2^-90.52.
//
// The product. 2^(j/256) from the table within 2^-128 (relative, it is >= 1).
// P = floor(E T 2^-128) with the low-by-low product left out and the two cross
// products floored: < 3 units of P, which is >= 2^125.99. Relative error of P against
// 2^(j/256) e^r: < 2^-90.52 + 2^-128 + 3 2^-125.99 < 2^-90.51. Shifted to its top bit
// at 127 (P < 2^128), the error is < 2^128 2^-90.51 = 2^37.49 units: the test below
// uses err = 2^38. It fails where A lies within 2^38 of a midpoint of the 64-bit
// grid, 2^-25 of a significand's last unit: about one argument in 2^25.

inline constexpr int kFastErrorBit = 38;

// 256 / ln 2; the coefficients of Q4: 1/24, 1/120, 1/720, 1/5040, 1/40320; all rounded
// to double.
inline constexpr double kInvLn2Scaled = 0x1.71547652b82fep+8;
inline constexpr double kC4 = 0x1.5555555555555p-5;
inline constexpr double kC5 = 0x1.1111111111111p-7;
inline constexpr double kC6 = 0x1.6c16c16c16c17p-10;
inline constexpr double kC7 = 0x1.a01a01a01a01ap-13;
inline constexpr double kC8 = 0x1.a01a01a01a01ap-16;
inline constexpr std::int64_t kSixth = 0x5555555555555555;  // 2^65 / 6

// The high 128 bits of a * b, less the low-by-low product and the cross products'
// fractions.
inline u128 MultiplyHigh(u128 a, u128 b)
{
    const auto ah = static_cast<std::uint64_t>(a >> 64), al = static_cast<std::uint64_t>(a);
    const auto bh = static_cast<std::uint64_t>(b >> 64), bl = static_cast<std::uint64_t>(b);
    return u128{ah} * bh + ((u128{ah} * bl) >> 64) + ((u128{al} * bh) >> 64);
}

// A = P with its top bit at 127, e^x in [2^(Biased - kBias), 2^(Biased - kBias + 1)),
// within 2^kFastErrorBit units of A.
struct FastApproximation {
    u128 P;
    int Biased;
};

inline FastApproximation Approximate(const ExtendedFields& f)
{
    const int q = f.Exponent() - kBias;  // |x| in [2^q, 2^(q+1)), -65 <= q <= 13
    const bool negative = (f.SignExponent >> 15) != 0;
    // |x| as a double, cut to 53 bits: q + 1023 is a normal double exponent.
    const double ax = std::bit_cast<double>((static_cast<std::uint64_t>(q + 1023) << 52) | ((f.Mantissa << 1) >> 12));
    const auto ak = static_cast<std::int64_t>(ax * kInvLn2Scaled + 0.5);  // |k|
    const u128 ln2 = (u128{kLn2Scaled[0]} << 64) | kLn2Scaled[1];
    // |x| * 2^134 (a shift of 6..84) less |k| ln 2 * 2^126, modulo 2^128.
    const u128 ar = (u128{f.Mantissa} << (q + 71)) - u128{static_cast<std::uint64_t>(ak)} * ln2;
    // With x's sign, without a branch: the signs of the network's sums are random.
    const std::int64_t sign = -static_cast<std::int64_t>(negative);  // 0 or -1
    const i128 r = (static_cast<i128>(ar) ^ sign) - sign;
    const std::int64_t k = (ak ^ sign) - sign;
    const auto rh = static_cast<std::int64_t>(r >> 62);
    const auto rl = static_cast<std::int64_t>(static_cast<std::uint64_t>(r) & ((std::uint64_t{1} << 62) - 1));

    const u128 rh2 = static_cast<u128>(i128{rh} * rh);                // r^2 at 2^-144
    const auto s = static_cast<std::int64_t>(rh2 >> 62);                // r^2 at 2^-82
    const auto r3 = static_cast<std::int64_t>((i128{s} * rh) >> 64);  // r^3 at 2^-90
    const double rd = static_cast<double>(rh) * 0x1p-72;
    const double rd2 = static_cast<double>(s) * 0x1p-82;
    const double q4 = kC4 + rd * ((kC5 + rd * kC6) + rd2 * (kC7 + rd * kC8));
    const auto quartic = static_cast<std::int64_t>(rd2 * rd2 * q4 * 0x1p105);      // r^4 Q4 at 2^-105
    const i128 cube = ((i128{r3} * kSixth) >> 28) + (i128{quartic} << 22);          // r^3/6 + r^4 Q4 at 2^-127
    const i128 square = static_cast<i128>(rh2 >> 18) + ((i128{rh} * rl) >> 79);  // r^2/2 at 2^-127
    const u128 e = (u128{1} << 127) + static_cast<u128>((r >> 7) + square + cube);

    const int j = static_cast<int>(k & 255);
    const int i = static_cast<int>(k >> 8);  // floor: k = 256 i + j
    const u128 twoToJ = (u128{kTwoToJ[j][0]} << 64) | kTwoToJ[j][1];
    const u128 p = MultiplyHigh(e, twoToJ);  // e^x / 2^i at 2^-126, in [2^125.99, 2^127.01)
    const int zeros = std::countl_zero(static_cast<std::uint64_t>(p >> 64));
    // Top bit at 127: e^x in [2^(i + 1 - zeros), 2^(i + 2 - zeros)).
    return {p << zeros, i + 1 - zeros + kBias};
}

// The rounding test of the common case, a normal result: sets result and returns
// true when it decides.
inline bool RoundNormal(const FastApproximation& a, Extended& result)
{
    if (a.Biased < 1 || a.Biased >= kMaxExponent - 1) {
        return false;
    }
    constexpr std::uint64_t kErr = std::uint64_t{1} << kFastErrorBit;
    const auto low = static_cast<std::uint64_t>(a.P);
    if (low - (kTopBit - kErr) <= 2 * kErr) {
        return false;  // within err of the midpoint
    }
    const std::uint64_t n = static_cast<std::uint64_t>(a.P >> 64) + (low > kTopBit);
    result = FromFields({n, static_cast<std::uint16_t>(a.Biased)});
    return n != 0;  // else rounded up to 2^64: left to the general rounding
}

}  // namespace numbers::detail
