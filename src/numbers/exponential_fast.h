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
inline constexpr std::uint64_t kFastErr = std::uint64_t{1} << kFastErrorBit;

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

// The rounding test of the common case, a normal result, for an approximation within
// err units of A: sets result and returns true when it decides.
inline bool RoundNormal(const FastApproximation& a, std::uint64_t err, Extended& result)
{
    if (a.Biased < 1 || a.Biased >= kMaxExponent - 1) {
        return false;
    }
    const auto low = static_cast<std::uint64_t>(a.P);
    if (low - (kTopBit - err) <= 2 * err) {
        return false;  // within err of the midpoint
    }
    const std::uint64_t n = static_cast<std::uint64_t>(a.P >> 64) + (low > kTopBit);
    result = FromFields({n, static_cast<std::uint16_t>(a.Biased)});
    return n != 0;  // else rounded up to 2^64: left to the general rounding
}

// The short path: the same argument range, fewer bits, about half the work, and all
// of its reduction on integers. It decides all but about one argument in 120; the fast
// path above takes the rest.
//
// Reduction. k = floor(t - 2^-20) for t = x * 1024 / ln 2, so that r = x - k ln 2 / 1024
// is never negative and every quantity below is an unsigned word. |t| at 2^-36 as
// floor(floor(m M / 2^64) / 2^(16 - q)) with M = 1024 / ln 2 * 2^53 rounded (off by
// 2^-64.5 relative): within 1 + 2^-4 units of |t| 2^36 (|t| < 2^24.53, so below 2^60.53);
// where 16 - q would pass 63 (q < -47) the shift stops at 63, and both the true value
// and the word are below 2 units. With x's sign and 2^26 - 2^-20 added (a positive sum
// below 2^63), the word shifted down by 36 is K = k + 2^26, with t - k in
// [2^-20 - 2^-35.9, 1 + 2^-20 + 2^-35.9]: 0 < r < 2^-10.5287.
// Then e^x = 2^i * 2^(j/1024) * e^r with k = 1024 i + j, 0 <= j < 1024.
//
// R = r * 2^74 as a word (R < 2^63.48): x * 2^74 = +-m 2^(q + 11), q + 11 between -54
// and 24, shifted (floored when it shifts right) and taken modulo 2^64 with x's sign;
// k L with L = ln 2 * 2^64 = Lh + Ll 2^-64 (the 128-bit constant, off by 2^-65), as
// K Lh + floor(K Ll 2^-64) less 2^26 L = (Lh << 26) + (Ll >> 38) + a fraction below 1.
// Everything modulo 2^64: r is small, so the high bits of x and of k ln 2 cancel.
// The floors of x and of K Ll and the fraction put R within 2 units of r * 2^74 (the
// constant's error, |k| 2^-65 units, is far below a unit).
//
// d = (e^r - 1) * 2^74 (below 2^63.48) as R + floor(R^2 / 2^75) + C, with C the rest,
// (r^3/6 + r^4/24 + r^5/120 + r^6/720) 2^74 < 2^39.83, all on words: S = floor(R^2 / 2^64)
// (r^2 at 2^-84), U = floor(S R / 2^64) (r^3 at 2^-94), F = 1/6 + r/24 + r^2/120 + r^3/720 at
// 2^-64 (below 2^61.42) from R, S and U times the rounded constants 2^54/24, 2^44/120 and
// 2^34/720 (relative errors below 2^-49, 2^-40 and 2^-25.7, on terms below 2^-12.5,
// 2^-27.9 and 2^-38.5 of F), and C = floor(U F / 2^84). Errors in units of 2^-74: R, 2;
// the square's floor, 1, and R's error in it, 2^-9.5; C: its floor 1; F's floors and
// constants, relative 2^-59, and the terms from r^7 on, relative 2^-51.8: below 2^-11
// together; S's and U's floors and R's error in C, below 2^-19. So
// |1 + d 2^-74 - e^r| < 4.01 2^-74 < 2^-71.99.
//
// The product. T = 2^(j/1024) 2^126 from the table, within 1/2 (it is below 2^127, so a
// product near 2^128 keeps its top bit). P = T + floor(Th d / 2^10) + floor(floor(Tl d
// / 2^64) / 2^10) = T (1 + d 2^-74) less under 2 units; P is e^x / 2^i at 2^-126 within
// 2.6 units plus 2^-71.99 relative, and below 2^128 (t - k < 1 + 2^-19.9 with j <= 1023).
// Shifted to its top bit at 127 (at most one place), the error of A is below
// 2^128 (2^-71.99 + 2^-124.6) < 2^56.02 units: the test uses err = 17 * 2^52 = 2^56.09.
// It hands on the arguments whose A lies within err of a midpoint, 2 err of the 2^64
// units of a last place: about one in 2^6.91 = 120.

inline constexpr std::uint64_t kShortErr = std::uint64_t{17} << 52;
inline constexpr std::uint64_t kInvLn2Times1024 = 0xb8aa3b295c17f0bc;  // 1024 / ln 2 * 2^53
// 2^64/6, 2^54/24, 2^44/120 and 2^34/720, rounded.
inline constexpr std::uint64_t kShortF3 = 0x2aaaaaaaaaaaaaab;
inline constexpr std::uint64_t kShortF4 = 0x2aaaaaaaaaaab;
inline constexpr std::uint64_t kShortF5 = 0x2222222222;
inline constexpr std::uint64_t kShortF6 = 0x16c16c1;

// The high word of the product of two words.
inline std::uint64_t High(std::uint64_t a, std::uint64_t b) { return static_cast<std::uint64_t>((u128{a} * b) >> 64); }

inline FastApproximation ApproximateShort(const ExtendedFields& f)
{
    const int q = f.Exponent() - kBias;  // |x| in [2^q, 2^(q+1)), -65 <= q <= 13
    const std::uint64_t sign = std::uint64_t{0} - (f.SignExponent >> 15);  // 0 or all ones
    const std::uint64_t at = High(f.Mantissa, kInvLn2Times1024) >> (16 - q < 63 ? 16 - q : 63);  // |t| at 2^-36
    const std::uint64_t bigK = (((at ^ sign) - sign) + ((std::uint64_t{1} << 62) - (std::uint64_t{1} << 16))) >> 36;

    const int shift = q + 11;
    const std::uint64_t ax = shift >= 0 ? f.Mantissa << shift : f.Mantissa >> -shift;  // |x| 2^74, modulo 2^64
    const std::uint64_t lh = kLn2Words[0], ll = kLn2Words[1];
    const std::uint64_t r = ((ax ^ sign) - sign) - bigK * lh - High(bigK, ll) +
                            ((lh << 26) + (ll >> 38));

    const std::uint64_t r2 = High(r, r);   // r^2 at 2^-84
    const std::uint64_t r3 = High(r2, r);  // r^3 at 2^-94
    const std::uint64_t factor = kShortF3 + High(r, kShortF4) + High(r2, kShortF5) + High(r3, kShortF6);
    const std::uint64_t d = r + (r2 >> 11) + (High(r3, factor) >> 20);

    const auto j = static_cast<std::size_t>(bigK & 1023);
    const int i = static_cast<int>(bigK >> 10) - (1 << 16);
    const std::uint64_t th = kTwoToJ1024[j][0], tl = kTwoToJ1024[j][1];
    const u128 p = ((u128{th} << 64) | tl) + ((u128{th} * d) >> 10) + (((u128{tl} * d) >> 64) >> 10);
    // Top bit at 127: doubled when it is at 126, without a shift by a variable count.
    const int top = static_cast<int>(p >> 127);
    const u128 a = p + (p & (u128{0} - static_cast<unsigned>(1 - top)));
    return {a, i + top + kBias};
}

}  // namespace numbers::detail
