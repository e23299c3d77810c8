/*
 * Clears and tests one shared flag mask, which leaves out underflow and inexact.
 */
#include "numbers/fpcheck.h"

#include <cfenv>

namespace numbers::fpcheck {
namespace {
constexpr int kErrors = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

void Clear() { std::feclearexcept(kErrors); }

bool Raised() { return std::fetestexcept(kErrors) != 0; }

}  // namespace numbers::fpcheck
