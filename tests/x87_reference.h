#pragma once

// The x87 unit itself as the reference for the program's extended steps,
// where the test runs on x86 (natively, or 32-bit x86 under qemu-i386) and
// `long double` is the x87 format. The program itself never uses the unit.

#include <cfloat>
#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && defined(__GNUC__)
#define FUELSWEEP_TEST_HAS_X87 1

namespace x87 {

constexpr std::uint16_t kPrecisionMask = 0x0300;
constexpr std::uint16_t kRoundingMask = 0x0C00;
constexpr std::uint16_t kPrecision24 = 0x0000;
constexpr std::uint16_t kPrecision53 = 0x0200;
constexpr std::uint16_t kPrecision64 = 0x0300;
constexpr std::uint16_t kToNearest = 0x0000;
constexpr std::uint16_t kTowardZero = 0x0C00;

inline std::uint16_t controlWord()
{
    std::uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline void setControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word) : "memory"); }

// Sets precision and rounding for the lifetime of the object, then puts the
// control word back.
class ControlWordScope {
public:
    ControlWordScope(std::uint16_t precision, std::uint16_t rounding) : saved_(controlWord())
    {
        setControlWord(static_cast<std::uint16_t>((saved_ & ~(kPrecisionMask | kRoundingMask)) | precision | rounding));
    }
    ~ControlWordScope() { setControlWord(saved_); }
    ControlWordScope(const ControlWordScope&) = delete;
    ControlWordScope& operator=(const ControlWordScope&) = delete;

private:
    std::uint16_t saved_;
};

// One refuelling added to the running sum and the mean of the sum, in the
// x87 format under whatever control word is in force. The operands come
// through volatile reads so that nothing is computed before the control word
// is set.
inline float deviationStep(float deviationSum, float reference, float raw, float correction)
{
    const volatile float operands[4] = {deviationSum, reference, raw, correction};
    const long double rawValue = operands[2];
    const long double corrected = rawValue + rawValue * operands[3] / 100;
    volatile float result = static_cast<float>(operands[1] - corrected + operands[0]);
    return result;
}

inline float meanOfSum(float deviationSum)
{
    const volatile float operand = deviationSum;
    volatile float result = static_cast<float>(static_cast<long double>(operand) / 5);
    return result;
}

}  // namespace x87

#else
#define FUELSWEEP_TEST_HAS_X87 0
#endif
