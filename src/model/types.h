// The number types that every part of the program shares.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

// Every activation, weight, error signal and network parameter is an 80-bit x87
// extended value; results are reproducible bit for bit only with that format.
static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit extended type");
using Extended = long double;

// Counts and sample numbers are unsigned 16-bit words: arithmetic on them wraps.
using Word = std::uint16_t;

// The two fields of an extended value read as plain memory, which costs less than an
// x87 load: the 64-bit mantissa (with its explicit leading bit) and the sign bit with
// the 15-bit biased exponent.
struct ExtendedFields {
    std::uint64_t Mantissa;
    std::uint16_t SignExponent;

    int Exponent() const { return SignExponent & 0x7fff; }
    bool IsZero() const { return Mantissa == 0 && Exponent() == 0; }
};

inline ExtendedFields FieldsOf(const Extended& x)
{
    ExtendedFields f;
    std::memcpy(&f.Mantissa, &x, sizeof f.Mantissa);
    std::memcpy(&f.SignExponent, reinterpret_cast<const char*>(&x) + sizeof f.Mantissa, sizeof f.SignExponent);
    return f;
}

// The extended value with these fields (the inverse of FieldsOf).
inline Extended FromFields(const ExtendedFields& f)
{
    Extended x;
    std::memcpy(&x, &f.Mantissa, sizeof f.Mantissa);
    std::memcpy(reinterpret_cast<char*>(&x) + sizeof f.Mantissa, &f.SignExponent, sizeof f.SignExponent);
    return x;
}
