// The number types that every part of the program shares: the extended type of every
// activation, weight, error signal and network parameter (from the number library), and
// the 16-bit words of the counts.
#pragma once

#include <cstdint>

#include "numbers/extended.h"

using numbers::Extended;

// Counts and sample numbers are unsigned 16-bit words: arithmetic on them wraps.
using Word = std::uint16_t;
