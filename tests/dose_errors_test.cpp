#include "doses/dose_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "doses/own_corrections.h"
#include "emulated_samples.h"
#include "number_text/number_text.h"
#include "refuel_tables.h"

namespace {

// Doses of 5, 10, 20, 50 and 100 L from a sound dispenser (program_texts.h's
// kHonestDoses): own corrections 2,2 to 2,6 %, the zero at 2,5727.
const RefuelTable& kHonest = tables::kHonest;

std::string shown(const std::optional<double>& value) { return value ? dToDoseErrorStrWithComma(*value) : "?"; }

TEST(DoseError, IsWhatTheDoseReadsAfterTheCorrectionInPercentOfItsReference)
{
    struct ErrorCase {
        const char* name;
        RefuelPair pair;
        double correction;
        std::string error;
    };
    const ErrorCase cases[] = {
        // 5 L read as 5.128635 after 2.5727 %: (5.128635 - 5.11) / 5.11 = +0.36 %.
        {"the honest 5 L dose after the zero", {5.11f, 5.0f}, 2.5727, "0,36"},
        {"the honest 100 L dose after the zero", {102.60f, 100.0f}, 2.5727, "-0,03"},
        // The dispenser shows more than it poured: a positive error.
        {"a dose that reads 1 % high", {100.0f, 101.0f}, 0.0, "1,00"},
        {"a dose that reads 1 % low", {100.0f, 99.0f}, 0.0, "-1,00"},
        // Its own correction zeroes it: a rounding's worth, shown as 0,00 without a sign.
        {"after its own correction", {412.50f, 408.94f}, 0.8705399, "0,00"},
        {"a tiny negative error", {100.0f, 100.0f}, -0.004, "0,00"},
        {"a 0 reading", {100.0f, 0.0f}, 1.0, "?"},
        {"a 0 reference", {0.0f, 100.0f}, 1.0, "?"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(shown(doseError(c.pair, c.correction)), c.error) << c.name;
}

}  // namespace
