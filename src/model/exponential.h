// e^x in extended precision, bit for bit as the C library's std::exp gives it, and
// faster.
//
// The library's x87 exponential works as follows, and ours does the same arithmetic
// inline: t = x * log2(e) is split into the integer i nearest to it and a fraction f;
// f is not taken as t - i (the rounding of t would spoil its low bits) but rebuilt
// with extra precision from log2(e) = c0 + c1, where c0 has only 16 significant bits:
// with xi the integer nearest to x, f = ((c0 * xi - i) + c0 * (x - xi)) + c1 * x, in
// which c0 * xi and c0 * xi - i are exact. Then e^x = (2^f - 1 + 1) * 2^i, 2^f - 1
// from the processor's f2xm1. Arguments below 2^-67 in magnitude give 1 + x.
//
// Ours saves the call, the error-number wrapper and the two switches of the x87
// control word, and replaces two slow instructions by exact equivalents: rounding to
// the nearest integer (ties to even) by adding and subtracting 1.5 * 2^63, exact for
// |v| < 2^62 at the x87's 64-bit precision; and the final scaling by a product with
// 2^i formed as a double, exact while 2^i is a normal double and the result is a
// normal extended value. Arguments of 708 or more in magnitude (and NaN) go to the
// library.
//
// The identity rests on the processor (f2xm1), the precision and rounding of the x87
// and on the library following this method, so it is checked when the program starts:
// our exponential is compared bit for bit with the library's on a few thousand fixed
// arguments, and on any difference the library's is used for the whole run.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>

#include "model/types.h"

namespace network {

#if SZ_X87_LONG_DOUBLE

using ExpFunction = long double (*)(long double);

// std::exp on long double.
long double LibraryExp(long double x);

// Compares our exponential bit for bit with `library` on the fixed arguments of the
// start-up check; uses ours from then on only when every result agrees, otherwise
// `library` for every argument. Returns whether ours is in use. The program runs it
// once, before main, with the C library's std::exp.
bool ChooseExponential(ExpFunction library = LibraryExp);
// Uses `library` for every argument (benchmarks and tests compare against it).
void UseLibraryExponential(ExpFunction library = LibraryExp);
bool OwnExponentialInUse();

// The largest argument whose library exponential is finite: e^x overflows for every
// x above it. Found at start-up from ln of the largest extended value, moved to the
// exact edge of the library's results.
extern const long double LargestExpArgument;

namespace detail {

struct ExpChoice {
    std::atomic<bool> Own{false};
    std::atomic<ExpFunction> Library{LibraryExp};
};
extern ExpChoice expChoice;

// Below this magnitude our shortcuts are exact: |x * log2(e)| < 1022, so 2^i is a
// normal double and the result a normal extended value.
inline constexpr long double kOwnLimit = 708.0L;

inline long double F2xm1(long double f)
{
    asm("f2xm1" : "+t"(f));
    return f;
}

// The integer nearest to v, ties to even, for |v| < 2^62.
inline long double NearestInteger(long double v)
{
    constexpr long double kShift = 0x1.8p63L;
    return (v + kShift) - kShift;
}

// The core of our exponential, for 2^-67 <= |x| < kOwnLimit.
inline long double OwnExpCore(long double x)
{
    constexpr long double kLog2E = 0xb.8aa3b295c17f0bcp-3L;  // log2(e) rounded to 64 bits
    constexpr long double kC0 = 0xb.8aap-3L;                   // its leading 16 bits
    constexpr long double kC1 = 0xe.ca5705fc2eefa2p-21L;       // log2(e) - kC0
    const long double t = x * kLog2E;
    const long double i = NearestInteger(t);
    const long double xi = NearestInteger(x);
    long double f = kC0 * xi - i;
    f = f + kC0 * (x - xi);
    f = f + kC1 * x;
    const long double twoToF = F2xm1(f) + 1.0L;
    const auto exponent = static_cast<std::int64_t>(static_cast<double>(i));
    const double twoToI = std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52);
    return twoToF * twoToI;
}

// Our exponential, for |x| < kOwnLimit.
inline long double OwnExp(long double x)
{
    if (std::fabs(x) < 0x1p-67L) {
        return 1.0L + x;
    }
    return OwnExpCore(x);
}

}  // namespace detail

// e^x: ours where it is known to agree with the library, the library's elsewhere.
inline long double Exp(long double x)
{
    if (detail::expChoice.Own.load(std::memory_order_relaxed) && std::fabs(x) < detail::kOwnLimit) {
        return detail::OwnExp(x);
    }
    return detail::expChoice.Library.load(std::memory_order_relaxed)(x);
}

#endif

#if SZ_SOFT_EXTENDED
// The software type's e^x. Until our exponential runs on integer and double arithmetic
// alone, it goes through the x87's above (defined in exponential_bridge.cpp, on x86-64
// only): THE ONE PLACE TO REPLACE when that exponential arrives.
Extended Exp(Extended x);
#if !SZ_X87_LONG_DOUBLE
extern const Extended LargestExpArgument;
#endif
#endif

}  // namespace network
