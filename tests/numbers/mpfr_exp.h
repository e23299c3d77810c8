// The oracle of the exponential's tests: MPFR at 64 bits with the x87's exponent range
// and subnormals gives e^x correctly rounded to the extended format. Arguments and
// results pass through the extended value's fields, not through long double.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>

#include "numbers/extended.h"

namespace oracle {

using numbers::Extended;

class MpfrExp {
public:
    MpfrExp()
    {
        mpfr_init2(x_, 64);
        mpfr_init2(y_, 64);
        mpz_init(z_);
    }
    ~MpfrExp()
    {
        mpfr_clear(x_);
        mpfr_clear(y_);
        mpz_clear(z_);
    }
    MpfrExp(const MpfrExp&) = delete;
    MpfrExp& operator=(const MpfrExp&) = delete;

    // e^x rounded to nearest, ties to even, in the extended format.
    Extended operator()(Extended x)
    {
        UseExtendedRange();
        Set(x_, x);
        const int inexact = mpfr_exp(y_, x_, MPFR_RNDN);
        mpfr_subnormalize(y_, inexact, MPFR_RNDN);
        return Get(y_);
    }

    // The extended range: MPFR's exponents are those of a significand in [1/2, 1).
    static void UseExtendedRange()
    {
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
    }

    // x exactly (a finite extended value), at the variable's precision (at least 64).
    static void Set(mpfr_t v, Extended x)
    {
        const numbers::ExtendedFields f = numbers::FieldsOf(x);
        mpfr_set_ui(v, static_cast<unsigned long>(f.Mantissa >> 32), MPFR_RNDN);
        mpfr_mul_2ui(v, v, 32, MPFR_RNDN);
        mpfr_add_ui(v, v, static_cast<unsigned long>(f.Mantissa & 0xffffffffu), MPFR_RNDN);
        const int e = f.Exponent() == 0 ? 1 : f.Exponent();
        mpfr_mul_2si(v, v, e - 16383 - 63, MPFR_RNDN);
        if (f.SignExponent & 0x8000) {
            mpfr_neg(v, v, MPFR_RNDN);
        }
    }

    // A positive value already rounded to the extended format (or 0 or +inf).
    Extended Get(mpfr_t v)
    {
        if (mpfr_inf_p(v)) {
            return numbers::FromFields({std::uint64_t{1} << 63, 0x7fff});
        }
        if (mpfr_zero_p(v)) {
            return numbers::FromFields({0, 0});
        }
        mpfr_t w;
        mpfr_init2(w, 64);
        mpfr_set(w, v, MPFR_RNDN);  // exact: v has at most 64 bits
        const mpfr_exp_t scale = mpfr_get_z_2exp(z_, w);  // w = z * 2^scale, z of 64 bits
        mpfr_clear(w);
        const auto mantissa = static_cast<std::uint64_t>(mpz_get_ui(z_));
        const long biased = scale + 63 + 16383;
        if (biased >= 1) {
            return numbers::FromFields({mantissa, static_cast<std::uint16_t>(biased)});
        }
        return numbers::FromFields({mantissa >> (1 - biased), 0});
    }

private:
    mpfr_t x_, y_;
    mpz_t z_;
};

}  // namespace oracle
