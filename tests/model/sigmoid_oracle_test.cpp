// The sigmoid against MPFR: the logistic function with each of its steps rounded to the
// extended format, the exponential correctly rounded.
#include <gtest/gtest.h>

#include "numbers/fpcheck.h"
#include "model/network.h"
#include "numbers/mpfr_exp.h"

namespace {

// x as the program meets it, computed at run time: the compiler cannot fold it.
Extended AtRunTime(Extended x)
{
    asm volatile("" : "+m"(x));
    return x;
}

// 1 / (e^(-x) + 1) with each of its three steps rounded to the extended format, as MPFR
// gives them: the exponential correctly rounded, then the sum, then the quotient.
Extended LogisticOracle(Extended x)
{
    oracle::MpfrExp exp;
    mpfr_t v, one;
    mpfr_init2(v, 64);
    mpfr_init2(one, 64);
    mpfr_set_ui(one, 1, MPFR_RNDN);
    oracle::MpfrExp::Set(v, exp(-x));
    mpfr_subnormalize(v, mpfr_add_ui(v, v, 1, MPFR_RNDN), MPFR_RNDN);
    mpfr_subnormalize(v, mpfr_div(v, one, v, MPFR_RNDN), MPFR_RNDN);
    const Extended result = exp.Get(v);
    mpfr_clear(v);
    mpfr_clear(one);
    return result;
}

TEST(Sigmoid, IsTheLogisticFunctionRoundedStepByStep)
{
    const Extended cases[] = {1.25L, -1.25L, 1e-30L, -0.7L, 3.0L, 11.5L, -40.0L, 0x1.fffffffffffffffep-2L};
    for (const Extended x : cases) {
        numbers::fpcheck::Clear();
        EXPECT_EQ(network::Sigmoid(AtRunTime(x)), LogisticOracle(x)) << "x = " << static_cast<double>(x);
        EXPECT_FALSE(numbers::fpcheck::Raised()) << "x = " << static_cast<double>(x);
    }
    numbers::fpcheck::Clear();
}

}  // namespace
