#pragma once

// The refuelling data of program_texts.h as the tables that the units take:
// each is what its in.txt text reads as, which refuel_data_test checks, so
// that the unit tests and the end-to-end tests of the same data agree.

#include <string>
#include <utility>

#include "number_text/number_text.h"
#include "program_texts.h"
#include "reading/refuel_data.h"

namespace tables {

// What a technician typed for each value of a table: the shortest text that
// reads back as its float ("5,11" for 5.11f), the exact value the answer
// computes on.
inline TypedRefuelTable typedAsShortest(const RefuelTable& table)
{
    TypedRefuelTable typed;
    for (std::size_t i = 0; i < table.size(); ++i) {
        typed[i].reference = fToValueAsReadStrWithComma(table[i].reference);
        typed[i].raw = fToValueAsReadStrWithComma(table[i].raw);
    }
    return typed;
}

// texts::kFuelData.
inline const RefuelTable kFuel = {{{50, 49.5f}, {40, 39.6f}, {30, 29.7f}, {20, 19.8f}, {10, 9.9f}}};
// texts::kSampleData, examples/in.txt.
inline const RefuelTable kSample = {
    {{412.50f, 408.94f}, {389.20f, 385.84f}, {455.75f, 451.82f}, {398.10f, 394.67f}, {420.35f, 416.72f}}};
// texts::kHonestDoses.
inline const RefuelTable kHonest = {
    {{5.11f, 5.00f}, {10.25f, 10.00f}, {20.52f, 20.01f}, {51.30f, 50.01f}, {102.60f, 100.00f}}};
// texts::kAllTensData.
inline const RefuelTable kAllTens = {{{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}}};
// texts::kExactMetersData.
inline const RefuelTable kExactMeters = {{{46334.90f, 46334.90f},
                                          {92228.65f, 92228.65f},
                                          {18258.49f, 18258.49f},
                                          {54365.48f, 54365.48f},
                                          {96909.26f, 96909.26f}}};

// Each table with its text.
inline const std::pair<const RefuelTable*, const std::string*> kWithTheirTexts[] = {
    {&kFuel, &texts::kFuelData},       {&kSample, &texts::kSampleData},           {&kHonest, &texts::kHonestDoses},
    {&kAllTens, &texts::kAllTensData}, {&kExactMeters, &texts::kExactMetersData},
};

}  // namespace tables
