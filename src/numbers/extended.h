// The extended type: the x87's 80-bit format, as the hardware's long double where it is
// that format, else as the software type with the same bits; its fields, and the
// classification and exact operations that every user of the type needs.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

// Every activation, weight, error signal and network parameter is an 80-bit x87
// extended value; results are reproducible bit for bit only with that format. Where
// long double is that format (x86-64 with GCC or Clang) it is the hardware type; elsewhere
// (binary128 on arm64, double with MSVC), or with the build option SZ_SOFT_EXTENDED, the
// software type, which gives the same bits.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__x86_64__) || defined(__i386__))
#define SZ_X87_LONG_DOUBLE 1
#else
#define SZ_X87_LONG_DOUBLE 0
#endif
#if !defined(SZ_SOFT_EXTENDED)
#define SZ_SOFT_EXTENDED (!SZ_X87_LONG_DOUBLE)
#endif
#if SZ_SOFT_EXTENDED
#include "numbers/softextended.h"
#endif

namespace numbers {

#if SZ_SOFT_EXTENDED
using Extended = SoftExtended;
#else
using Extended = long double;
#endif

// The two fields of an extended value: the 64-bit mantissa (with its explicit leading
// bit) and the sign bit with the 15-bit biased exponent. Read as plain memory from the
// hardware type, which costs less than an x87 load.
struct ExtendedFields {
    std::uint64_t Mantissa;
    std::uint16_t SignExponent;

    int Exponent() const { return SignExponent & 0x7fff; }
    bool IsZero() const { return Mantissa == 0 && Exponent() == 0; }
};

#if SZ_SOFT_EXTENDED

inline ExtendedFields FieldsOf(const Extended& x) { return {x.Mantissa(), x.SignExponent()}; }
// The value with these fields, exactly; fields the arithmetic never produces (an
// exponent not 0 with the leading bit 0) are kept and taken as the x87 takes them.
inline Extended FromFields(ExtendedFields f) { return SoftExtended::FromBits(f.Mantissa, f.SignExponent); }

inline Extended Abs(Extended x) { return SoftExtended::FromBits(x.Mantissa(), x.SignExponent() & 0x7fff); }
inline bool SignBit(Extended x) { return x.SignBit(); }
inline bool IsNaN(Extended x) { return x.IsNaN(); }
inline bool IsInf(Extended x) { return x.IsInf(); }
inline bool IsFinite(Extended x) { return x.IsFinite(); }
inline Extended Ldexp(Extended x, int n) { return SoftExtended::Scale(x, n); }
inline Extended Frexp(Extended x, int* exponent) { return SoftExtended::Frexp(x, exponent); }
inline Extended NearbyInt(Extended x) { return SoftExtended::NearestInteger(x); }
inline Extended NextAfter(Extended x, Extended toward) { return SoftExtended::NextAfter(x, toward); }

#else

inline ExtendedFields FieldsOf(const Extended& x)
{
    ExtendedFields f;
    std::memcpy(&f.Mantissa, &x, sizeof f.Mantissa);
    std::memcpy(&f.SignExponent, reinterpret_cast<const char*>(&x) + sizeof f.Mantissa, sizeof f.SignExponent);
    return f;
}
// The padding of the 16-byte long double is set to 0 with the fields: a value
// written byte by byte over one the compiler must first put in memory costs an x87
// store more.
inline Extended FromFields(ExtendedFields f)
{
    static_assert(sizeof(Extended) == 2 * sizeof(std::uint64_t));
    struct Words {
        std::uint64_t Mantissa;
        std::uint64_t SignExponent;
    };
    return std::bit_cast<Extended>(Words{f.Mantissa, f.SignExponent});
}

inline Extended Abs(Extended x) { return std::fabs(x); }
inline bool SignBit(Extended x) { return std::signbit(x); }
inline bool IsNaN(Extended x) { return std::isnan(x); }
inline bool IsInf(Extended x) { return std::isinf(x); }
inline bool IsFinite(Extended x) { return std::isfinite(x); }
inline Extended Ldexp(Extended x, int n) { return std::ldexp(x, n); }
inline Extended Frexp(Extended x, int* exponent) { return std::frexp(x, exponent); }
inline Extended NearbyInt(Extended x) { return std::nearbyint(x); }
inline Extended NextAfter(Extended x, Extended toward) { return std::nextafter(x, toward); }

#endif

// Whether a and b are the same encoding, bit for bit (NaNs included; +0 and -0 differ).
inline bool SameBits(const Extended& a, const Extended& b)
{
    const ExtendedFields x = FieldsOf(a);
    const ExtendedFields y = FieldsOf(b);
    return x.Mantissa == y.Mantissa && x.SignExponent == y.SignExponent;
}

}  // namespace numbers
