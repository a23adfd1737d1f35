#pragma once

// The significant decimal digits of a double, the way the number text needs
// them: a fixed count of digits without point or sign, where the point goes,
// and the sign.

constexpr int kSignificantDigits = 19;

struct DecimalDigits {
    char digits[kSignificantDigits + 1];  // NUL-terminated
    // Digits before the decimal point: 1 for 1.5, 0 for 0.25, -1 for 0.05.
    // Zero has point position 0.
    int pointPosition;
    bool negative;
};

// 19 significant digits of a finite value, correctly rounded.
DecimalDigits dToDecimalDigits(double value);
