// The number types that every part of the program shares.
#pragma once

#include <cfloat>
#include <cstdint>

// Every activation, weight, error signal and network parameter is an 80-bit x87
// extended value; results are reproducible bit for bit only with that format.
static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit extended type");
using Extended = long double;

// Counts and sample numbers are unsigned 16-bit words: arithmetic on them wraps.
using Word = std::uint16_t;
