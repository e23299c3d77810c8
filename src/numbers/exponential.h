// e^x correctly rounded to the extended format: the 64-bit significand, round to
// nearest with ties to even, the x87's exponent range with subnormal results. The
// value is fixed by the argument alone, so every machine and every C library gives
// the same bits; no x87 transcendental instruction and no library exponential is
// used, only integer arithmetic and IEEE double + - * /.
//
// Three paths, each with a proven error bound and a rounding test that hands on what
// it cannot decide: a short path (exponential_fast.h, inline) that decides all but
// about one argument in 120; a fast path on twice the bits (exponential_fast.h, called
// from exponential.cpp) that decides all but about one in 2^25; and an exact path
// whose precision grows until the rounding is decided (exponential.cpp).
//
// Edges: e^x for x above LargestExpArgument overflows to +infinity and raises the
// overflow and inexact flags; a subnormal or zero result raises underflow and inexact;
// e^(+inf) = +inf, e^(-inf) = +0 and e^0 = 1 exactly, without flags; a NaN gives a
// quiet NaN (a signalling one raises invalid). No other flag is raised on purpose; the
// inexact flag is raised or not at the arithmetic's whim.
#pragma once

#include <cstdint>
#include <optional>

#include "numbers/exponential_fast.h"
#include "numbers/extended.h"

namespace numbers {

namespace detail {
// Exp for the arguments and results its inline part leaves: the edges, subnormal and
// overflowing results, and those the short path's rounding test hands on.
Extended ExpBeyondTheFastPath(ExtendedFields f);
}  // namespace detail

// e^x correctly rounded (see above).
inline Extended Exp(Extended x)
{
#if !SZ_SOFT_EXTENDED
    // x in memory that the compiler must read back as it is: left to itself, GCC reads
    // the sign and exponent of an x87 value it has just stored with a 4-byte load,
    // which the processor cannot take from the 10-byte store and must wait for. (The
    // software type keeps its fields apart, in registers.)
    asm("" : "+m"(x));
#endif
    const ExtendedFields f = FieldsOf(x);
    Extended result;
    if (detail::InFastRange(f) && detail::RoundNormal(detail::ApproximateShort(f), detail::kShortErr, result)) {
        return result;
    }
    return detail::ExpBeyondTheFastPath(f);
}

// The largest argument whose exponential is finite: e^x overflows for every x above
// it. It is the overflow threshold's logarithm (the threshold is the largest finite
// value plus half its ulp, 2^16384 (1 - 2^-65)) rounded down to 64 bits, the same as
// 16384 ln 2 rounded down; the tests check both sides with MPFR.
inline constexpr Extended LargestExpArgument = 0xb.17217f7d1cf79abp+10L;

namespace detail {

// The fast path alone: the rounded e^x when its rounding test decides, nothing when
// the exact path must. Only for 2^-65 <= |x| < 2^14 (InFastRange); Exp takes the other
// arguments itself. For the tests and the long check against the oracle.
std::optional<Extended> FastExp(Extended x);

// The short path alone, for the same arguments: the rounded e^x of a normal result when
// its rounding test decides, else nothing.
std::optional<Extended> ShortExp(Extended x);

// How far the short path's approximation lies from the fast path's, in units of the
// short one's (the fast path is within 2^38 of them of e^x), for the same arguments:
// for the tests and the long check of the short path's error bound.
std::uint64_t ShortPathDeviation(Extended x);

// The exact path alone, for the same arguments.
Extended ExactExp(Extended x);

}  // namespace detail

}  // namespace numbers
