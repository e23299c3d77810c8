// The software extended type against the x87 itself: random operands of two kinds, every
// operation done both ways, results compared bit for bit together with the error flags.
// Shared by the unit test (a short run) and the long campaign in bench/.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "model/softextended.h"

namespace oracle {

// xorshift64*: fast and good enough to spread operands.
struct Random {
    // Must not be 0: the shifts and XORs turn 0 into 0 again, and every number drawn would be 0.
    std::uint64_t State;
    std::uint64_t Next()
    {
        State ^= State >> 12;
        State ^= State << 25;
        State ^= State >> 27;
        // The product is only handed out and not stored back, so the sequence of states depends on
        // the shifts alone.
        return State * 0x2545f4914f6cdd1du;
    }
    // Takes the upper 31 bits, which fit an int, and reduces them to 0 to n - 1; n must be
    // positive.
    int Below(int n) { return static_cast<int>((Next() >> 33) % static_cast<std::uint64_t>(n)); }
};

struct Operand {
    // Bit 63 is the explicit integer bit of the x87 format, so encodings with a large exponent and
    // that bit clear can be expressed too.
    std::uint64_t Mantissa;
    // Bit 15 is the sign, the lower 15 bits the exponent with a bias of 16383.
    std::uint16_t SignExponent;
};

// Relies on the x87 layout in memory: eight bytes of mantissa, then two of sign and exponent.
// Starting from 0.0L gives the padding behind them a defined source.
inline long double Hard(Operand x)
{
    long double v = 0.0L;
    std::memcpy(&v, &x.Mantissa, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &x.SignExponent, 2);
    return v;
}
inline SoftExtended Soft(Operand x) { return SoftExtended::FromBits(x.Mantissa, x.SignExponent); }

// A weight, activation or sum of the network: |x| from 2^-40 to 2^10, any mantissa.
inline Operand NetworkSized(Random& r)
{
    const std::uint64_t bits = r.Next();
    // Gives unbiased exponents from -40 to 10. The mantissa gets its bit 63 set below, so the
    // operand is always a normal number.
    const int exponent = 16383 - 40 + r.Below(51);
    return {r.Next() | (std::uint64_t{1} << 63), static_cast<std::uint16_t>(exponent | (bits & 0x8000))};
}

// Any encoding, weighted towards the edges: subnormals, the top of the range, infinities,
// NaNs, mantissas with few bits (ties) and exponents near the other operand's.
inline Operand AnyBits(Random& r, const Operand* near = nullptr)
{
    const std::uint64_t bits = r.Next();
    int exponent;
    switch (r.Below(5)) {
    case 0: exponent = r.Below(0x8000); break;
    case 1: exponent = r.Below(70); break;
    case 2: exponent = 0x7fff - r.Below(70); break;
    case 3: exponent = r.Below(8) == 0 ? 0x7fff : 16383 - 70 + r.Below(140); break;
    // Within about 70 of the other exponent, so that additions meet partial overlap, cancellation
    // and operands just too small to count. The mask keeps the sign bit out and wraps at the ends:
    // 0 - 1 becomes 0x7fff.
    default: exponent = near ? ((near->SignExponent & 0x7fff) + r.Below(140) - 70) & 0x7fff : 16383; break;
    }
    std::uint64_t mantissa = r.Next();
    switch (r.Below(8)) {
    case 0: break;                                                     // any leading bit
    // The right shift drops low bits and the left shift moves the rest up again: shifts of 60 and
    // 10 leave at most four significant bits, at positions 10 to 13.
    case 1: mantissa = (mantissa | std::uint64_t{1} << 63) >> r.Below(64) << r.Below(64); break;
    case 2: mantissa = std::uint64_t{1} << 63 | (mantissa & 0xf); break;        // near a power of 2
    // The shifts run from left to right and give 0x6000000000000000, so the mantissa is
    // 0xe000000000000000 plus a random last hex digit.
    case 3: mantissa = std::uint64_t{1} << 63 | std::uint64_t{3} << 61 >> 60 << 60 | (r.Next() & 0xf); break;
    // All ones but for the last hex digit, so rounding up can carry through the whole mantissa
    // into the exponent.
    case 4: mantissa = ~std::uint64_t{0} - (mantissa & 0xf); break;
    case 5: mantissa = r.Below(4) == 0 ? 0 : std::uint64_t{1} << 63; break;     // zero or infinity
    default: mantissa |= std::uint64_t{1} << 63; break;
    }
    if (exponent == 0 && r.Below(2) == 0) {
        mantissa &= ~(std::uint64_t{1} << 63);  // mostly true subnormals rather than pseudo-denormals
    }
    return {mantissa, static_cast<std::uint16_t>(exponent | (bits & 0x8000))};
}

// Underflow and inexact are left out, so a difference in those two flags does not count.
constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

enum class Operation {
    Add, Subtract, Multiply, Divide, Compare, ToDouble, FromDouble, ToInteger, FromInteger, Round, Scale,
    Frexp, NextAfter
};
inline constexpr int kOperationCount = static_cast<int>(Operation::NextAfter) + 1;

inline const char* Name(Operation o)
{
    constexpr const char* kNames[] = {"+",          "-",           "*",          "/",           "compare", "to double",
                                      "from double", "to integer", "from integer", "nearbyint", "ldexp",
                                      "frexp",       "nextafter"};
    return kNames[static_cast<int>(o)];
}

// A result as raw bits: mantissa in A and sign with exponent in B for an extended value, A alone
// for a double or a comparison code. Comparing bits lets a NaN equal itself and keeps +0 and -0
// apart.
struct Outcome {
    std::uint64_t A;
    std::uint64_t B;
    int Flags;
    bool operator==(const Outcome&) const = default;
};

inline Outcome Bits(long double x, int flags)
{
    Outcome o{0, 0, flags};
    std::memcpy(&o.A, &x, 8);
    // Copies just the two meaningful bytes; the rest of B stays 0, so padding cannot cause a false
    // difference.
    std::memcpy(&o.B, reinterpret_cast<const char*>(&x) + 8, 2);
    return o;
}
inline Outcome Bits(SoftExtended x, int flags) { return {x.Mantissa(), x.SignExponent(), flags}; }
inline Outcome Bits(double x, int flags)
{
    Outcome o{0, 0, flags};
    std::memcpy(&o.A, &x, 8);
    return o;
}

// A fraction and its power of two: the exponent rides above the sign and exponent field.
// frexpl leaves the exponent unspecified for infinities and NaN: it counts only for
// finite values.
template <typename T>
Outcome WithExponent(T fraction, int exponent, bool finite)
{
    Outcome o = Bits(fraction, 0);
    o.B |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(finite ? exponent : 0)) << 16;
    return o;
}

inline int CompareCode(bool lt, bool le, bool eq, bool ge, bool gt, bool ne)
{
    // Less gives 1 + 2 + 32 = 35, equal 2 + 4 + 8 = 14, greater 8 + 16 + 32 = 56, and a NaN on
    // either side 32 alone.
    return lt | le << 1 | eq << 2 | ge << 3 | gt << 4 | ne << 5;
}

// The operand in the x87's canonical encoding: the leading bit set exactly when the
// exponent is not 0. frexpl and nextafterl work on the bits, so glibc gives the
// non-canonical encodings (which no arithmetic produces) meanings of its own there,
// where the type takes them for NaN.
inline Operand Canonical(Operand x)
{
    constexpr std::uint64_t kLeading = std::uint64_t{1} << 63;
    const bool exponentZero = (x.SignExponent & 0x7fff) == 0;
    x.Mantissa = exponentZero ? x.Mantissa & ~kLeading : x.Mantissa | kLeading;
    return x;
}

// What runs on the x87 itself: on x86 only.
#if defined(__x86_64__) || defined(__i386__)

// The six comparisons as the x87 makes them: < <= >= > with fcomi, which raises invalid
// on any NaN, == != with fucomi, which raises it on a signaling NaN only. Written out,
// since a compiler need not pick these: GCC does, Clang takes fucomi for all six.
// Unordered, either instruction sets ZF, PF and CF.
inline int X87CompareCode(long double a, long double b)
{
    bool below, belowOrEqual, unordered, equal;
    asm volatile("fcomi %%st(1), %%st" : "=@ccb"(below), "=@ccbe"(belowOrEqual), "=@ccp"(unordered) : "t"(a), "u"(b)
                 : "memory");
    asm volatile("fucomi %%st(1), %%st" : "=@cce"(equal) : "t"(a), "u"(b) : "memory");
    equal = equal && !unordered;
    return CompareCode(below && !unordered, belowOrEqual && !unordered, equal, !below, !belowOrEqual, !equal);
}

// Runs one operation both ways. The operands go through volatile so that nothing is
// folded or moved across the flag checks.
inline void Run(Operation op, Operand a, Operand b, Outcome& hard, Outcome& soft)
{
    if (op == Operation::Frexp || op == Operation::NextAfter) {
        a = Canonical(a);
        b = Canonical(b);
    }
    volatile long double ha = Hard(a);
    volatile long double hb = Hard(b);
    const SoftExtended sa = Soft(a);
    const SoftExtended sb = Soft(b);
    volatile double d = 0.0;
    std::memcpy(const_cast<double*>(&d), &a.Mantissa, 8);
    const auto integer = static_cast<std::int64_t>(a.Mantissa >> (b.Mantissa & 63));
    const int scale = static_cast<int>(b.Mantissa % 80001) - 40000;
    std::feclearexcept(FE_ALL_EXCEPT);
    switch (op) {
    case Operation::Add: hard = Bits(ha + hb, 0); break;
    case Operation::Subtract: hard = Bits(ha - hb, 0); break;
    case Operation::Multiply: hard = Bits(ha * hb, 0); break;
    case Operation::Divide: hard = Bits(ha / hb, 0); break;
    case Operation::Compare:
        hard = {static_cast<std::uint64_t>(X87CompareCode(ha, hb)), 0, 0};
        break;
    case Operation::ToDouble: hard = Bits(static_cast<double>(ha), 0); break;
    case Operation::FromDouble: hard = Bits(static_cast<long double>(d), 0); break;
    case Operation::ToInteger:
        hard = {static_cast<std::uint64_t>(static_cast<std::int64_t>(ha)),
                static_cast<std::uint64_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(hb))), 0};
        break;
    case Operation::FromInteger:
        hard = Bits(static_cast<long double>(integer) + static_cast<long double>(static_cast<std::uint64_t>(b.Mantissa)), 0);
        break;
    case Operation::Round: hard = Bits(std::nearbyint(ha), 0); break;
    case Operation::Scale: hard = Bits(std::ldexp(ha, scale), 0); break;
    case Operation::Frexp: {
        int e = 0;
        const long double fraction = std::frexp(ha, &e);
        hard = WithExponent(fraction, e, std::isfinite(ha));
        break;
    }
    case Operation::NextAfter: hard = Bits(std::nextafter(ha, hb), 0); break;
    }
    hard.Flags = std::fetestexcept(kFlags);
    std::feclearexcept(FE_ALL_EXCEPT);
    switch (op) {
    case Operation::Add: soft = Bits(sa + sb, 0); break;
    case Operation::Subtract: soft = Bits(sa - sb, 0); break;
    case Operation::Multiply: soft = Bits(sa * sb, 0); break;
    case Operation::Divide: soft = Bits(sa / sb, 0); break;
    case Operation::Compare:
        soft = {static_cast<std::uint64_t>(CompareCode(sa < sb, sa <= sb, sa == sb, sa >= sb, sa > sb, sa != sb)), 0, 0};
        break;
    case Operation::ToDouble: soft = Bits(static_cast<double>(sa), 0); break;
    case Operation::FromDouble: soft = Bits(SoftExtended(static_cast<double>(d)), 0); break;
    case Operation::ToInteger:
        soft = {static_cast<std::uint64_t>(static_cast<std::int64_t>(sa)),
                static_cast<std::uint64_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(sb))), 0};
        break;
    case Operation::FromInteger:
        soft = Bits(SoftExtended(integer) + SoftExtended(static_cast<std::uint64_t>(b.Mantissa)), 0);
        break;
    case Operation::Round: soft = Bits(SoftExtended::NearestInteger(sa), 0); break;
    case Operation::Scale: soft = Bits(SoftExtended::Scale(sa, scale), 0); break;
    case Operation::Frexp: {
        int e = 0;
        const SoftExtended fraction = SoftExtended::Frexp(sa, &e);
        soft = WithExponent(fraction, e, sa.IsFinite());
        break;
    }
    case Operation::NextAfter: soft = Bits(SoftExtended::NextAfter(sa, sb), 0); break;
    }
    soft.Flags = std::fetestexcept(kFlags);
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Runs `count` operand pairs of one kind through `op`; prints the first few differences
// and returns how many there were.
inline long Campaign(Operation op, bool network, long count, std::uint64_t seed, int show = 5)
{
    Random r{seed * 0x9e3779b97f4a7c15u + 1};
    long differences = 0;
    for (long i = 0; i < count; ++i) {
        const Operand a = network ? NetworkSized(r) : AnyBits(r);
        const Operand b = network ? NetworkSized(r) : AnyBits(r, &a);
        Outcome hard{};
        Outcome soft{};
        Run(op, a, b, hard, soft);
        if (!(hard == soft) && ++differences <= show) {
            std::printf("%s: %04x %016llx, %04x %016llx: x87 %04llx %016llx flags %d, soft %04llx %016llx flags %d\n",
                        Name(op), a.SignExponent, static_cast<unsigned long long>(a.Mantissa), b.SignExponent,
                        static_cast<unsigned long long>(b.Mantissa), static_cast<unsigned long long>(hard.B),
                        static_cast<unsigned long long>(hard.A), hard.Flags, static_cast<unsigned long long>(soft.B),
                        static_cast<unsigned long long>(soft.A), soft.Flags);
        }
    }
    return differences;
}

#endif

}  // namespace oracle
