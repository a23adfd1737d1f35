#include "exact/exact_number.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "number_text/number_text_layout.h"

namespace {

using boost::multiprecision::cpp_int;

// A fault of the program, not of its input: said and stopped, as the
// program's other internal checks do (number_text.h).
[[noreturn]] void programFault(const char* what)
{
    std::fprintf(stderr, "fuelsweep: internal error: %s\n", what);
    std::abort();
}

cpp_int powerOfTen(std::int64_t exponent)
{
    return boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(exponent));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t skipDigits(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos;
}

// The integer nearest to a rational, an exact tie away from zero.
cpp_int nearestInteger(const ExactNumber& value)
{
    const cpp_int& denominator = boost::multiprecision::denominator(value);
    const cpp_int magnitude = abs(boost::multiprecision::numerator(value));
    cpp_int quotient = magnitude / denominator;
    const cpp_int remainder = magnitude % denominator;
    if (2 * remainder >= denominator) ++quotient;
    return value < 0 ? cpp_int(-quotient) : quotient;
}

// The integers right below and right above a rational; cpp_int's division
// cuts toward zero.
cpp_int floorInteger(const ExactNumber& value)
{
    const cpp_int& numerator = boost::multiprecision::numerator(value);
    const cpp_int& denominator = boost::multiprecision::denominator(value);
    cpp_int quotient = numerator / denominator;
    if (numerator % denominator < 0) --quotient;
    return quotient;
}

cpp_int ceilInteger(const ExactNumber& value)
{
    const cpp_int& numerator = boost::multiprecision::numerator(value);
    const cpp_int& denominator = boost::multiprecision::denominator(value);
    cpp_int quotient = numerator / denominator;
    if (numerator % denominator > 0) ++quotient;
    return quotient;
}

// The text of `count` times 10^-decimals, with a decimal comma; a zero
// without a sign.
std::string countText(bool negative, const cpp_int& count, int decimals)
{
    std::string digits = count.str();
    const auto fractionDigits = static_cast<std::size_t>(decimals);
    if (digits.size() <= fractionDigits) digits.insert(0, fractionDigits + 1 - digits.size(), '0');
    if (fractionDigits > 0) digits.insert(digits.size() - fractionDigits, 1, ',');
    return negative && count != 0 ? "-" + digits : digits;
}

// The magnitude of `value` counted in units of 10^-decimals, rounded to
// nearest, an exact tie away from zero.
cpp_int roundedCount(const ExactNumber& value, int decimals)
{
    if (decimals < 0) programFault("a rounding to fewer than 0 decimals");
    const ExactNumber scaled = abs(value) * ExactNumber(powerOfTen(decimals));
    return nearestInteger(scaled);
}

// The position of the leading digit of a positive value: 10^e <= value <
// 10^(e+1). A numerator of n digits over a denominator of d digits lies
// between 10^(n-d-1) and 10^(n-d+1), so one comparison decides.
std::int64_t leadingDigitExponent(const ExactNumber& positive)
{
    const cpp_int& numerator = boost::multiprecision::numerator(positive);
    const cpp_int& denominator = boost::multiprecision::denominator(positive);
    const auto difference =
        static_cast<std::int64_t>(numerator.str().size()) - static_cast<std::int64_t>(denominator.str().size());
    const bool reachesTheHigher = difference >= 0 ? numerator >= denominator * powerOfTen(difference)
                                                  : numerator * powerOfTen(-difference) >= denominator;
    return reachesTheHigher ? difference : difference - 1;
}

// A denominator 2^twos * 5^fives, or none for another.
struct DecimalDenominator {
    int twos = 0;
    int fives = 0;
};

std::optional<DecimalDenominator> decimalDenominator(const ExactNumber& value)
{
    cpp_int rest = boost::multiprecision::denominator(value);
    DecimalDenominator factors;
    factors.twos = static_cast<int>(boost::multiprecision::lsb(rest));
    rest >>= factors.twos;
    while (rest % 5 == 0) {
        rest /= 5;
        ++factors.fives;
    }
    if (rest != 1) return std::nullopt;
    return factors;
}

}  // namespace

std::optional<ExactNumber> exactNumberFromText(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t integerEnd = skipDigits(text, pos);
    std::string digits(text.substr(pos, integerEnd - pos));
    pos = integerEnd;
    std::size_t fractionDigits = 0;
    if (pos < text.size() && (text[pos] == ',' || text[pos] == '.')) {
        const std::size_t fractionEnd = skipDigits(text, pos + 1);
        fractionDigits = fractionEnd - pos - 1;
        digits.append(text.substr(pos + 1, fractionDigits));
        pos = fractionEnd;
    }
    if (digits.empty()) return std::nullopt;

    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negativeExponent = text[pos] == '-';
            ++pos;
        }
        const std::size_t exponentEnd = skipDigits(text, pos);
        if (exponentEnd == pos) return std::nullopt;
        // Saturated far beyond the length of any text in memory, which is
        // all that the digits can move the exponent by.
        constexpr std::int64_t kSaturated = std::int64_t{1} << 50;
        for (; pos < exponentEnd; ++pos) exponent = std::min(kSaturated, exponent * 10 + (text[pos] - '0'));
        if (negativeExponent) exponent = -exponent;
    }
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    if (pos != text.size()) return std::nullopt;

    // The value is significant * 10^lastDigitExponent, its digits without
    // the zeros in front and behind.
    const std::size_t firstNonzero = digits.find_first_not_of('0');
    if (firstNonzero == std::string::npos) return ExactNumber(0);
    const std::size_t lastNonzero = digits.find_last_not_of('0');
    const std::string significant = digits.substr(firstNonzero, lastNonzero + 1 - firstNonzero);
    const std::int64_t lastDigitExponent = exponent - static_cast<std::int64_t>(fractionDigits) +
                                           static_cast<std::int64_t>(digits.size() - 1 - lastNonzero);
    const std::int64_t firstDigitExponent = lastDigitExponent + static_cast<std::int64_t>(significant.size()) - 1;
    if (firstDigitExponent >= kDecimalExponentBound || lastDigitExponent <= -kDecimalExponentBound) {
        return std::nullopt;
    }

    cpp_int numerator(significant);
    if (negative) numerator = -numerator;
    if (lastDigitExponent >= 0) return ExactNumber(numerator * powerOfTen(lastDigitExponent));
    return ExactNumber(numerator, powerOfTen(-lastDigitExponent));
}

bool isInteger(const ExactNumber& value) { return boost::multiprecision::denominator(value) == 1; }

bool isTerminatingDecimal(const ExactNumber& value) { return decimalDenominator(value).has_value(); }

int decimalPlaces(const ExactNumber& value)
{
    const std::optional<DecimalDenominator> factors = decimalDenominator(value);
    if (!factors) programFault("the decimal digits of a value that is not a terminating decimal");
    // n / (2^a * 5^b) = n * 2^(k-a) * 5^(k-b) / 10^k with k = max(a, b); its
    // last digit is nonzero, since n has no factor 2 where a > b, no factor 5
    // where b > a, and neither where a = b.
    return std::max(factors->twos, factors->fives);
}

std::string plainDecimalText(const ExactNumber& value, int minDecimals)
{
    const int decimals = std::max(decimalPlaces(value), minDecimals);
    // Exact: 10^decimals is a multiple of the denominator.
    const ExactNumber scaled = abs(value) * ExactNumber(powerOfTen(decimals));
    return countText(value < 0, boost::multiprecision::numerator(scaled), decimals);
}

std::string roundedText(const ExactNumber& value, int decimals)
{
    return countText(value < 0, roundedCount(value, decimals), decimals);
}

std::string roundedLayoutText(const ExactNumber& value)
{
    // The digit counts are those of the table's number text
    // (number_text_layout.h), which the answer's corrections keep.
    if (value == 0) return countText(false, 0, kFractionDigits);
    const ExactNumber tenth(1, 10);
    const ExactNumber magnitude = abs(value);
    if (magnitude >= tenth) return roundedText(value, kFractionDigits);
    // Below 0,1 the leading digit is at 10^-2 or further right; the last
    // significant digit shown is kSmallValueDigits - 1 places after it.
    int decimals = static_cast<int>(kSmallValueDigits - 1 - leadingDigitExponent(magnitude));
    cpp_int count = roundedCount(value, decimals);
    // 0,099996 rounds to 10000 at five decimals, a digit more than it
    // shows: 0,1000, as 0,1 and more are shown.
    if (count == powerOfTen(kSmallValueDigits)) {
        count /= 10;
        --decimals;
    }
    return countText(value < 0, count, decimals);
}

std::string largestErrorText(const ExactNumber& value, const std::vector<ExactNumber>& limits)
{
    constexpr int kUsualDecimals = 2;
    // The value differs from every limit it exceeds, and a rounding to d
    // decimals lies within 10^-d / 2 of it: the loop ends.
    for (int decimals = kUsualDecimals;; ++decimals) {
        const cpp_int count = roundedCount(value, decimals);
        ExactNumber shown(count, powerOfTen(decimals));
        if (value < 0) shown = -shown;
        const bool showsALimitItExceeds = std::any_of(
            limits.begin(), limits.end(), [&](const ExactNumber& limit) { return shown == limit && value > limit; });
        if (!showsALimitItExceeds) return countText(value < 0, count, decimals);
    }
}

ExactNumber nearestMultiple(const ExactNumber& value, const ExactNumber& step)
{
    if (step <= 0) programFault("a multiple of a step that is not above 0");
    const ExactNumber steps = value / step;
    return ExactNumber(nearestInteger(steps)) * step;
}

ExactNumber floorMultiple(const ExactNumber& value, const ExactNumber& step)
{
    if (step <= 0) programFault("a multiple of a step that is not above 0");
    const ExactNumber steps = value / step;
    return ExactNumber(floorInteger(steps)) * step;
}

ExactNumber ceilMultiple(const ExactNumber& value, const ExactNumber& step)
{
    if (step <= 0) programFault("a multiple of a step that is not above 0");
    const ExactNumber steps = value / step;
    return ExactNumber(ceilInteger(steps)) * step;
}

double nearestDouble(const ExactNumber& value)
{
    constexpr int kSignificandBits = std::numeric_limits<double>::digits;  // 53
    // The exponent of the last significand bit of the smallest subnormal,
    // 2^-1074, and the bias that the exponent field adds to a normal's.
    constexpr int kLowestLastBitExponent = std::numeric_limits<double>::min_exponent - kSignificandBits;
    constexpr int kLastBitBias = std::numeric_limits<double>::max_exponent + kSignificandBits - 2;  // 1075
    constexpr std::uint64_t kInfiniteExponentField = 2047;
    constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << (kSignificandBits - 1)) - 1;
    const std::uint64_t signBit = value < 0 ? std::uint64_t{1} << 63 : 0;
    if (value == 0) return 0.0;

    const cpp_int magnitude = abs(boost::multiprecision::numerator(value));
    const cpp_int& denominator = boost::multiprecision::denominator(value);
    // The value is q * 2^e plus a remainder below 2^e, with the significand
    // q of 53 bits, or fewer where e would go below that of the smallest
    // subnormal. msb gives the position of the highest bit, so the value
    // lies below 2^(msb(n) - msb(d) + 1): the first guess of e leaves q of
    // 53 or 54 bits, and a second division follows for 54.
    const auto highestBitDifference = static_cast<std::int64_t>(boost::multiprecision::msb(magnitude)) -
                                      static_cast<std::int64_t>(boost::multiprecision::msb(denominator));
    std::int64_t exponent = std::max<std::int64_t>(highestBitDifference - kSignificandBits, kLowestLastBitExponent);
    cpp_int significand;
    cpp_int remainder;
    cpp_int divisor;
    for (;;) {
        const cpp_int dividend = exponent < 0 ? cpp_int(magnitude << static_cast<unsigned>(-exponent)) : magnitude;
        divisor = exponent > 0 ? cpp_int(denominator << static_cast<unsigned>(exponent)) : denominator;
        divide_qr(dividend, divisor, significand, remainder);
        if (significand == 0 || boost::multiprecision::msb(significand) < kSignificandBits) break;
        ++exponent;
    }
    // To nearest, a tie to the even significand. One that rounds up to 2^53
    // is the next binade's 2^52, and one that rounds up to 2^52 from a
    // subnormal is the smallest normal: the exponent field takes both.
    const cpp_int twiceRemainder = remainder << 1;
    const int againstHalf = twiceRemainder.compare(divisor);
    if (againstHalf > 0 || (againstHalf == 0 && bit_test(significand, 0))) ++significand;
    const auto bits = significand.convert_to<std::uint64_t>();
    if (bits < (std::uint64_t{1} << (kSignificandBits - 1))) {
        // A subnormal (the exponent is that of the smallest one), or zero.
        return std::bit_cast<double>(signBit | bits);
    }
    // A normal: the exponent field counts from the first significand bit.
    const std::uint64_t carry = bits >> kSignificandBits;
    const auto exponentField = static_cast<std::uint64_t>(exponent + kLastBitBias) + carry;
    if (exponentField >= kInfiniteExponentField) return std::bit_cast<double>(signBit | (kInfiniteExponentField << 52));
    return std::bit_cast<double>(signBit | (exponentField << 52) | ((bits >> carry) & kFractionMask));
}
