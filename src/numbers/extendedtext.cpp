#include "numbers/extendedtext.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace numbers {

namespace {

constexpr int kBias = SoftExtended::kBias;

// A non-negative integer of any size: 32-bit limbs, least significant first, no
// leading zero limbs. Exact decimal and binary conversions need nothing faster.
class Big {
public:
    Big() = default;
    explicit Big(std::uint64_t v)
    {
        for (; v != 0; v >>= 32) {
            limbs_.push_back(static_cast<std::uint32_t>(v));
        }
    }
    static Big PowerOfTen(int n)
    {
        Big b(1);
        for (; n >= 9; n -= 9) {
            b.MultiplyAdd(1000000000, 0);
        }
        for (; n > 0; --n) {
            b.MultiplyAdd(10, 0);
        }
        return b;
    }

    bool IsZero() const { return limbs_.empty(); }
    int BitLength() const
    {
        if (limbs_.empty()) {
            return 0;
        }
        int top = 32;
        while ((limbs_.back() >> (top - 1)) == 0) {
            --top;
        }
        return 32 * static_cast<int>(limbs_.size() - 1) + top;
    }
    bool Bit(int i) const
    {
        const auto limb = static_cast<std::size_t>(i / 32);
        return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1) != 0;
    }
    // Bits first..first+63 as a number (bits below 0 read as 0).
    std::uint64_t Bits64(int first) const
    {
        std::uint64_t v = 0;
        for (int i = 63; i >= 0; --i) {
            v = v << 1 | (first + i >= 0 && Bit(first + i));
        }
        return v;
    }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend)
    {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            carry += static_cast<std::uint64_t>(limb) * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        }
        Trim();
    }
    // Divides by a small divisor; returns the remainder.
    std::uint32_t DivideSmall(std::uint32_t divisor)
    {
        std::uint64_t rest = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            rest = rest << 32 | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(rest / divisor);
            rest %= divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(rest);
    }
    Big& operator*=(const Big& other)
    {
        std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
                carry += static_cast<std::uint64_t>(limbs_[i]) * other.limbs_[j] + product[i + j];
                product[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
            product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        limbs_ = std::move(product);
        Trim();
        return *this;
    }
    Big& operator<<=(int n)
    {
        if (IsZero() || n == 0) {
            return *this;
        }
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(n / 32), 0);
        const int bits = n % 32;
        if (bits != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - bits);
                limb = limb << bits | carry;
                carry = next;
            }
            if (carry != 0) {
                limbs_.push_back(carry);
            }
        }
        return *this;
    }
    void ShiftRightOne()
    {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            limbs_[i] = limbs_[i] >> 1 | (i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0);
        }
        Trim();
    }
    Big& operator+=(const Big& other)
    {
        limbs_.resize(std::max(limbs_.size(), other.limbs_.size()) + 1, 0);
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            carry += static_cast<std::uint64_t>(limbs_[i]) + (i < other.limbs_.size() ? other.limbs_[i] : 0);
            limbs_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        Trim();
        return *this;
    }
    // this -= other, where other <= this.
    Big& operator-=(const Big& other)
    {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t d = static_cast<std::int64_t>(limbs_[i]) - (i < other.limbs_.size() ? other.limbs_[i] : 0) - borrow;
            borrow = d < 0;
            limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
        }
        Trim();
        return *this;
    }
    friend int Compare(const Big& a, const Big& b)
    {
        if (a.limbs_.size() != b.limbs_.size()) {
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        }
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) {
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
            }
        }
        return 0;
    }
    // Replaces this by the quotient of this / divisor and returns the remainder.
    Big DivideBy(const Big& divisor)
    {
        Big remainder = *this;
        Big quotient;
        const int shift = BitLength() - divisor.BitLength();
        if (shift >= 0) {
            Big step = divisor;
            step <<= shift;
            quotient.limbs_.assign(static_cast<std::size_t>(shift / 32 + 1), 0);
            for (int i = shift; i >= 0; --i) {
                if (Compare(remainder, step) >= 0) {
                    remainder -= step;
                    quotient.limbs_[static_cast<std::size_t>(i / 32)] |= std::uint32_t{1} << (i % 32);
                }
                step.ShiftRightOne();
            }
            quotient.Trim();
        }
        *this = quotient;
        return remainder;
    }
    std::string Decimal() const
    {
        if (IsZero()) {
            return "0";
        }
        Big rest = *this;
        std::string digits;
        while (!rest.IsZero()) {
            std::uint32_t chunk = rest.DivideSmall(1000000000);
            for (int i = 0; i < 9; ++i) {
                digits.push_back(static_cast<char>('0' + chunk % 10));
                chunk /= 10;
            }
        }
        while (digits.size() > 1 && digits.back() == '0') {
            digits.pop_back();
        }
        std::reverse(digits.begin(), digits.end());
        return digits;
    }

private:
    void Trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }
    std::vector<std::uint32_t> limbs_;
};

// numerator / denominator rounded to an integer, ties to even.
Big NearestQuotient(Big numerator, const Big& denominator)
{
    Big twice = numerator.DivideBy(denominator);
    twice <<= 1;
    const int half = Compare(twice, denominator);
    if (half > 0 || (half == 0 && numerator.Bit(0))) {
        numerator += Big(1);
    }
    return numerator;
}

// A finite value as an exact fraction: value = Numerator * 2^Binary / Denominator.
struct Fraction {
    bool Negative;
    Big Numerator;
    Big Denominator;
    int Binary;
};

// A finite extended value not 0: Mantissa * 2^Exponent2.
struct Parts {
    bool Negative;
    std::uint64_t Mantissa;
    int Exponent2;
};

Parts PartsOf(SoftExtended x)
{
    const int e = x.Exponent() == 0 ? 1 : x.Exponent();
    return {x.SignBit(), x.Mantissa(), e - kBias - 63};
}

enum class Parsed { Ok, OutOfRange };

// The value nearest to f (ties to even), rounded once, also where it is subnormal: in
// the x87's format a subnormal is mantissa * 2^(1 - kBias - 63), its leading bit clear.
// Out of range when it overflows, or when f is not 0 and rounds to 0.
Parsed Nearest(Fraction f, SoftExtended& value)
{
    if (f.Numerator.IsZero()) {
        value = SoftExtended::FromBits(0, f.Negative ? 0x8000 : 0);
        return Parsed::Ok;
    }
    // Far outside the range: no need to divide.
    const int magnitude = f.Numerator.BitLength() - f.Denominator.BitLength() + f.Binary;  // within 1 of log2
    if (magnitude > 16400) {
        return Parsed::OutOfRange;
    }
    if (magnitude < -16500) {
        return Parsed::OutOfRange;  // below half the smallest subnormal: 0
    }
    // Scale to a quotient of at least 66 bits, then round from its top 64 bits and the rest.
    const int scale = 67 - (f.Numerator.BitLength() - f.Denominator.BitLength());
    if (scale > 0) {
        f.Numerator <<= scale;
    } else {
        f.Denominator <<= -scale;
    }
    Big quotient = f.Numerator;
    const Big remainder = quotient.DivideBy(f.Denominator);
    const int length = quotient.BitLength();  // 66 to 68
    const std::uint64_t mantissa = quotient.Bits64(length - 64);
    const int below = length - 64;
    const std::uint64_t fraction = quotient.Bits64(below - 64) | (remainder.IsZero() ? 0 : 1);
    const int exponent = length - 1 - scale + f.Binary + kBias;
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    const SoftExtended result = SoftExtended::Rounded(f.Negative, exponent, mantissa, fraction);
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    if (result.IsInf() || result.IsZero()) {
        return Parsed::OutOfRange;
    }
    value = result;
    return Parsed::Ok;
}

bool IsDigit(char c, bool hex)
{
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}
int DigitValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// Whether [p, last) starts with `word`, in any case.
bool StartsWith(const char* p, const char* last, const char* word)
{
    for (; *word != '\0'; ++p, ++word) {
        if (p == last || Lower(*p) != *word) {
            return false;
        }
    }
    return true;
}

// "inf", "infinity", "nan" or "nan(chars)" at p; glibc's reading of the chars as a
// payload (strtoull, base 0) included.
bool SpecialWord(const char* p, const char* last, bool negative, SoftExtended& value, const char*& end, bool& outOfRange)
{
    const std::uint16_t sign = negative ? 0x8000 : 0;
    if (StartsWith(p, last, "inf")) {
        end = p + (StartsWith(p, last, "infinity") ? 8 : 3);
        value = SoftExtended::FromBits(SoftExtended::kLeadingBit, sign | 0x7fff);
        return true;
    }
    if (!StartsWith(p, last, "nan")) {
        return false;
    }
    end = p + 3;
    std::uint64_t payload = 0;
    const char* q = end;
    if (q != last && *q == '(') {
        ++q;
        const char* chars = q;
        while (q != last && (IsDigit(*q, true) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_')) {
            ++q;
        }
        if (q != last && *q == ')') {
            // strtoull with base 0 on the chars: 0x hexadecimal, 0 octal, else decimal
            int base = 10;
            const char* d = chars;
            if (d != q && *d == '0') {
                base = 8;
                if (q - d > 2 && Lower(d[1]) == 'x' && IsDigit(d[2], true)) {
                    base = 16;
                    d += 2;
                }
            }
            bool overflow = false;
            for (; d != q && IsDigit(*d, true) && DigitValue(*d) < base; ++d) {
                const auto digit = static_cast<std::uint64_t>(DigitValue(*d));
                overflow |= payload > (~std::uint64_t{0} - digit) / static_cast<std::uint64_t>(base);
                payload = payload * static_cast<std::uint64_t>(base) + digit;
            }
            if (overflow) {
                outOfRange = true;
            }
            if (d != q) {
                payload = 0;  // not all a number
            }
            end = q + 1;
        }
    }
    value = SoftExtended::FromBits(SoftExtended::kLeadingBit | SoftExtended::kQuietBit |
                                       (payload & (SoftExtended::kQuietBit - 1)),
                                   sign | 0x7fff);
    return true;
}

// Significant digits are kept up to this many, the rest only as "not zero": no halfway
// point between two extended values has this many significant decimal digits.
constexpr int kMaxDigits = 12000;

}  // namespace

namespace softtext {

std::from_chars_result FromChars(const char* first, const char* last, SoftExtended& value, std::chars_format format)
{
    const bool hex = format == std::chars_format::hex;
    const bool exponentAllowed = hex || (format & std::chars_format::scientific) == std::chars_format::scientific;
    const bool exponentRequired = format == std::chars_format::scientific;
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) {
        ++p;
    }
    const char* end = nullptr;
    bool outOfRange = false;
    SoftExtended special;
    if (SpecialWord(p, last, negative, special, end, outOfRange)) {
        if (outOfRange) {
            return {end, std::errc::result_out_of_range};
        }
        value = special;
        return {end, std::errc{}};
    }
    // The digits, with the position of the point and the first non-zero digit.
    Big digits;
    int kept = 0;
    bool droppedNonZero = false;
    long long pointShift = 0;  // digits kept after the point, less those dropped before it
    bool anyDigit = false;
    bool afterPoint = false;
    const int radix = hex ? 16 : 10;
    for (; p != last; ++p) {
        if (*p == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!IsDigit(*p, hex)) {
            break;
        }
        anyDigit = true;
        const int d = DigitValue(*p);
        if (kept == 0 && d == 0) {
            pointShift += afterPoint ? 1 : 0;
            continue;
        }
        if (kept < kMaxDigits) {
            digits.MultiplyAdd(static_cast<std::uint32_t>(radix), static_cast<std::uint32_t>(d));
            ++kept;
            pointShift += afterPoint ? 1 : 0;
        } else {
            droppedNonZero |= d != 0;
            pointShift -= afterPoint ? 0 : 1;
        }
    }
    if (!anyDigit) {
        return {first, std::errc::invalid_argument};
    }
    if (droppedNonZero) {
        // A last digit of 1 below the kept ones stands for the non-zero rest.
        digits.MultiplyAdd(static_cast<std::uint32_t>(radix), 1);
        ++pointShift;
    }
    long long exponent = 0;
    bool exponentSeen = false;
    if (exponentAllowed && p != last && Lower(*p) == (hex ? 'p' : 'e')) {
        const char* q = p + 1;
        const bool minus = q != last && *q == '-';
        if (q != last && (*q == '-' || *q == '+')) {
            ++q;
        }
        if (q != last && IsDigit(*q, false)) {
            for (; q != last && IsDigit(*q, false); ++q) {
                exponent = std::min(exponent * 10 + (*q - '0'), 1000000000LL);
            }
            exponent = minus ? -exponent : exponent;
            exponentSeen = true;
            p = q;
        }
    }
    if (exponentRequired && !exponentSeen) {
        return {first, std::errc::invalid_argument};
    }
    Fraction f{negative, digits, Big(1), 0};
    if (hex) {
        const long long binary = exponent - 4 * pointShift;
        f.Binary = static_cast<int>(std::clamp(binary, -1000000LL, 1000000LL));
    } else {
        const long long decimal = exponent - pointShift;
        // Zero digits are 0 whatever the exponent: no power of ten to build. Decimal
        // exponents beyond these give 0 or infinity whatever the digits.
        if (!digits.IsZero()) {
            if (decimal + kept > 5000 || decimal + kept < -5000) {
                return {p, std::errc::result_out_of_range};
            }
            if (decimal > 0) {
                f.Numerator *= Big::PowerOfTen(static_cast<int>(decimal));
            } else {
                f.Denominator = Big::PowerOfTen(static_cast<int>(-decimal));
            }
        }
    }
    SoftExtended result;
    if (Nearest(f, result) == Parsed::OutOfRange) {
        return {p, std::errc::result_out_of_range};
    }
    value = result;
    return {p, std::errc{}};
}

}  // namespace softtext

namespace {

std::to_chars_result Put(char* first, char* last, const std::string& text)
{
    if (last - first < static_cast<std::ptrdiff_t>(text.size())) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

// "inf", "-inf", "nan", "-nan", or empty for a finite value.
std::string SpecialText(SoftExtended x)
{
    if (x.IsFinite()) {
        return "";
    }
    return std::string(x.SignBit() ? "-" : "") + (x.IsNaN() ? "nan" : "inf");
}

// The decimal exponent of x (finite, not 0): 10^k <= |x| < 10^(k + 1).
int DecimalExponent(Parts x)
{
    // |x| against 10^k: m * 2^max(e2,0) * 10^max(-k,0) against 2^max(-e2,0) * 10^max(k,0).
    const auto atLeast = [&x](int k) {
        Big value(x.Mantissa);
        Big power(1);
        (x.Exponent2 > 0 ? value : power) <<= x.Exponent2 > 0 ? x.Exponent2 : -x.Exponent2;
        (k < 0 ? value : power) *= Big::PowerOfTen(k < 0 ? -k : k);
        return Compare(value, power) >= 0;
    };
    // The estimate is off by 1 at most.
    int k = static_cast<int>(std::floor(std::log10(static_cast<double>(x.Mantissa)) + x.Exponent2 * 0.30102999566398120));
    while (atLeast(k + 1)) {
        ++k;
    }
    while (!atLeast(k)) {
        --k;
    }
    return k;
}

// The shortest decimal digits that read back as x (finite, not 0), and the decimal
// exponent of the first: x ~ d.ddd * 10^exponent. Of several, the nearest to x, ties
// to an even last digit: what Ryu gives.
std::string ShortestDigits(Parts x, int& exponent)
{
    // With a = 2^(Exponent2 - 2): x = 4m a, the halfway points to the neighbours at
    // x + 2a and x - 2a (x - a below a power of two that is not the smallest normal).
    const bool lowerCloser = x.Mantissa == SoftExtended::kLeadingBit && x.Exponent2 > 1 - kBias - 63;
    const bool inclusive = (x.Mantissa & 1) == 0;
    Big centre(x.Mantissa);
    centre <<= 2;
    Big low = centre;
    low -= Big(lowerCloser ? 1 : 2);
    Big high = centre;
    high += Big(2);
    // value of v (in units of a) against c * 10^k: v * 2^max(e,0) * 10^max(-k,0) against
    // c * 2^max(-e,0) * 10^max(k,0), with e = Exponent2 - 2.
    const int e = x.Exponent2 - 2;
    auto scaled = [&](Big v, int k) {
        if (e > 0) {
            v <<= e;
        }
        if (k < 0) {
            v *= Big::PowerOfTen(-k);
        }
        return v;
    };
    auto unit = [&](int k) {
        Big u(1);
        if (e < 0) {
            u <<= -e;
        }
        if (k > 0) {
            u *= Big::PowerOfTen(k);
        }
        return u;
    };
    const int k = DecimalExponent(x);
    // From one digit on, one more each round: the last digit's exponent j goes down by 1,
    // which divides the unit by 10 while it holds a power of 10, and multiplies the
    // scaled values by 10 after that.
    int j = k;
    Big u = unit(j);
    Big lowScaled = scaled(low, j);
    Big centreScaled = scaled(centre, j);
    Big highScaled = scaled(high, j);
    for (;; --j) {
        if (j < k) {
            if (j >= 0) {
                u.DivideSmall(10);
            } else {
                lowScaled.MultiplyAdd(10, 0);
                centreScaled.MultiplyAdd(10, 0);
                highScaled.MultiplyAdd(10, 0);
            }
        }
        Big lowQuotient = lowScaled;
        const Big lowRest = lowQuotient.DivideBy(u);
        Big highQuotient = highScaled;
        const Big highRest = highQuotient.DivideBy(u);
        // Candidates c with low <= c u <= high (strictly, unless inclusive).
        Big smallest = lowQuotient;
        if (!lowRest.IsZero() || !inclusive) {
            smallest += Big(1);
        }
        Big largest = highQuotient;
        if (highRest.IsZero() && !inclusive) {
            if (largest.IsZero()) {
                continue;
            }
            largest -= Big(1);
        }
        if (Compare(smallest, largest) > 0) {
            continue;
        }
        // The candidate nearest to x, ties to even.
        Big nearest = NearestQuotient(centreScaled, u);
        if (Compare(nearest, smallest) < 0) {
            nearest = smallest;
        } else if (Compare(nearest, largest) > 0) {
            nearest = largest;
        }
        std::string digits = nearest.Decimal();
        exponent = j + static_cast<int>(digits.size()) - 1;
        while (digits.size() > 1 && digits.back() == '0') {
            digits.pop_back();
        }
        return digits;
    }
}

std::string Scientific(const std::string& digits, int exponent)
{
    std::string text(1, digits[0]);
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1);
    }
    const int magnitude = exponent < 0 ? -exponent : exponent;
    text += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) {
        text += '0';
    }
    return text + std::to_string(magnitude);
}

// The digits d.ddd * 10^exponent in fixed notation, some of them after the point.
std::string Fixed(const std::string& digits, int exponent)
{
    if (exponent < 0) {
        return std::string("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    }
    return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
}

std::string Hex(SoftExtended x)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    const bool zero = x.IsZero();
    std::string text(x.SignBit() ? "-" : "");
    const std::uint64_t m = x.Mantissa();
    text += kHexDigits[m >> 60];
    std::string rest;
    for (int shift = 56; shift >= 0; shift -= 4) {
        rest += kHexDigits[(m >> shift) & 0xf];
    }
    while (!rest.empty() && rest.back() == '0') {
        rest.pop_back();
    }
    if (!rest.empty()) {
        text.append(".").append(rest);
    }
    const int exponent = zero ? 0 : (x.Exponent() == 0 ? 1 : x.Exponent()) - kBias - 3;
    return text + (exponent < 0 ? "p-" : "p+") + std::to_string(exponent < 0 ? -exponent : exponent);
}

// x rounded to `precision` decimals, ties to even, as printf's %.*Lf writes it.
std::string FixedPrecision(SoftExtended x, int precision)
{
    const Parts parts = PartsOf(x);
    Big scaled(x.Mantissa());
    scaled *= Big::PowerOfTen(precision);
    Big unit(1);
    (parts.Exponent2 > 0 ? scaled : unit) <<= parts.Exponent2 > 0 ? parts.Exponent2 : -parts.Exponent2;
    scaled = NearestQuotient(scaled, unit);
    std::string digits = scaled.Decimal();
    const auto decimals = static_cast<std::size_t>(precision);
    if (digits.size() <= decimals) {
        digits = std::string(decimals + 1 - digits.size(), '0') + digits;
    }
    std::string text(x.SignBit() ? "-" : "");
    text.append(digits, 0, digits.size() - decimals);
    if (decimals > 0) {
        text.append(".").append(digits, digits.size() - decimals);
    }
    return text;
}

// x (finite, not 0) rounded to `significant` digits, ties to even, and the decimal
// exponent of the first.
std::string RoundedDigits(SoftExtended x, int significant, int& exponent)
{
    const Parts parts = PartsOf(x);
    exponent = DecimalExponent(parts);
    const int shift = significant - 1 - exponent;  // |x| * 10^shift has `significant` digits before the point
    Big scaled(parts.Mantissa);
    Big unit(1);
    (parts.Exponent2 > 0 ? scaled : unit) <<= parts.Exponent2 > 0 ? parts.Exponent2 : -parts.Exponent2;
    (shift > 0 ? scaled : unit) *= Big::PowerOfTen(shift > 0 ? shift : -shift);
    std::string digits = NearestQuotient(scaled, unit).Decimal();
    if (static_cast<int>(digits.size()) > significant) {  // rounded up to the next power of 10
        digits.pop_back();
        ++exponent;
    }
    return digits;
}

// As printf's %.*Le.
std::string ScientificPrecision(SoftExtended x, int precision)
{
    int exponent = 0;
    std::string digits = x.IsZero() ? std::string(1, '0') : RoundedDigits(x, precision + 1, exponent);
    digits.append(static_cast<std::size_t>(precision + 1) - digits.size(), '0');
    return std::string(x.SignBit() ? "-" : "").append(Scientific(digits, exponent));
}

// As printf's %.*Lg: fixed or scientific by the exponent, without trailing zeros.
std::string GeneralPrecision(SoftExtended x, int precision)
{
    const int p = precision == 0 ? 1 : precision;
    int exponent = 0;
    if (!x.IsZero()) {
        RoundedDigits(x, p, exponent);
    }
    std::string text = p > exponent && exponent >= -4 ? FixedPrecision(x, p - 1 - exponent)
                                                       : ScientificPrecision(x, p - 1);
    const std::size_t e = std::min(text.find('e'), text.size());
    std::size_t end = e;
    if (text.find('.') < e) {
        while (text[end - 1] == '0') {
            --end;
        }
        if (text[end - 1] == '.') {
            --end;
        }
    }
    return text.erase(end, e - end);
}

std::string ShortestText(SoftExtended x, std::chars_format format)
{
    if (x.IsZero()) {
        const std::string sign = x.SignBit() ? "-" : "";
        return sign + (format == std::chars_format::scientific ? "0e+00" : "0");
    }
    int exponent = 0;
    const std::string digits = ShortestDigits(PartsOf(x), exponent);
    const std::string sign = x.SignBit() ? "-" : "";
    const std::string scientific = Scientific(digits, exponent);
    if (format == std::chars_format::scientific) {
        return sign + scientific;
    }
    // Where the digits end before the point the value is a whole number: written exactly.
    const bool whole = static_cast<int>(digits.size()) <= exponent + 1;
    const std::string fixed = whole ? FixedPrecision(SoftExtended::FromBits(x.Mantissa(), x.SignExponent() & 0x7fff), 0) : Fixed(digits, exponent);
    if (format == std::chars_format::fixed) {
        return sign + fixed;
    }
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

}  // namespace

namespace softtext {

std::to_chars_result ToChars(char* first, char* last, SoftExtended value)
{
    const std::string special = SpecialText(value);
    return Put(first, last, special.empty() ? ShortestText(value, std::chars_format{}) : special);
}

std::to_chars_result ToChars(char* first, char* last, SoftExtended value, std::chars_format format)
{
    const std::string special = SpecialText(value);
    if (!special.empty()) {
        return Put(first, last, special);
    }
    if (format == std::chars_format::hex) {
        return Put(first, last, Hex(value));
    }
    if (format == std::chars_format::fixed || format == std::chars_format::scientific) {
        return Put(first, last, ShortestText(value, format));
    }
    return {first, std::errc::invalid_argument};
}

std::to_chars_result ToChars(char* first, char* last, SoftExtended value, std::chars_format format, int precision)
{
    const std::string special = SpecialText(value);
    if (!special.empty()) {
        return Put(first, last, special);
    }
    if (precision < 0) {
        return {first, std::errc::invalid_argument};
    }
    switch (format) {
    case std::chars_format::fixed: return Put(first, last, FixedPrecision(value, precision));
    case std::chars_format::scientific: return Put(first, last, ScientificPrecision(value, precision));
    case std::chars_format::general: return Put(first, last, GeneralPrecision(value, precision));
    default: return {first, std::errc::invalid_argument};
    }
}

}  // namespace softtext

namespace {

std::string Written(Extended x, std::chars_format format, int precision)
{
    std::vector<char> text(5000 + static_cast<std::size_t>(precision));
    return {text.data(), ToChars(text.data(), text.data() + text.size(), x, format, precision).ptr};
}

}  // namespace

std::string HexText(Extended x)
{
    char text[64];
    if (!IsFinite(x)) {
        return {text, ToChars(text, text + sizeof text, x, std::chars_format::hex).ptr};
    }
    const char* end = ToChars(text, text + sizeof text, Abs(x), std::chars_format::hex).ptr;
    return std::string(SignBit(x) ? "-0x" : "0x").append(text, static_cast<std::size_t>(end - text));
}

std::string FixedText(Extended x, int precision) { return Written(x, std::chars_format::fixed, precision); }

std::string GeneralText(Extended x, int precision) { return Written(x, std::chars_format::general, precision); }

}  // namespace numbers
