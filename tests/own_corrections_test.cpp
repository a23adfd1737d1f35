#include "own_corrections.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "refuel_tables.h"
#include "rounded_number_text.h"

namespace {

// The sample in.txt: references 412,50 389,20 455,75 398,10 420,35, raw values
// 408,94 385,84 451,82 394,67 416,72.
const RefuelTable& kSample = tables::kSample;

RefuelTable sampleWith(int refuelling, RefuelPair pair)
{
    RefuelTable table = kSample;
    table[static_cast<std::size_t>(refuelling - 1)] = pair;
    return table;
}

std::string shown(const std::optional<float>& own) { return own ? fToRoundedStrWithComma(*own) : "?"; }

TEST(OwnCorrection, ZeroesItsRefuellingAlone)
{
    struct OwnCase {
        const char* name;
        RefuelPair pair;
        std::string expected;
    };
    const float huge = std::numeric_limits<float>::max();
    const OwnCase cases[] = {
        // (412.5 - 408.94) * 100 / 408.94 = 0.87054...
        {"the sample's first", {412.50f, 408.94f}, "0,8705"},
        {"the sample's fifth", {420.35f, 416.72f}, "0,8711"},
        {"a dropped digit", {41.25f, 408.94f}, "-89,9129"},
        {"equal volumes", {50.0f, 50.0f}, "0,0000"},
        {"a negative raw value", {-99.0f, -100.0f}, "-1,0000"},
        {"raw 0", {412.5f, 0.0f}, "?"},
        // Beyond single precision: no correction a dispenser takes.
        {"a raw value too small for its reference", {huge, 1.0f}, "?"},
        {"an infinite reference", {std::numeric_limits<float>::infinity(), 1.0f}, "?"},
        {"a NaN", {std::numeric_limits<float>::quiet_NaN(), 1.0f}, "?"},
    };
    for (const OwnCase& c : cases) EXPECT_EQ(shown(ownCorrection(c.pair)), c.expected) << c.name;
}

// "N own low..high" for each refuelling that stands apart.
std::string describe(const std::vector<StandingApart>& apart)
{
    std::string text;
    for (const StandingApart& a : apart) {
        text += std::to_string(a.refuelling) + " " + fToRoundedStrWithComma(a.own) + " " +
                fToRoundedStrWithComma(a.othersLow) + ".." + fToRoundedStrWithComma(a.othersHigh) + "; ";
    }
    return text;
}

TEST(StandingApart, NamesTheRefuellingsThatATypoMoved)
{
    struct ApartCase {
        const char* name;
        RefuelTable table;
        std::string expected;
    };
    const RefuelTable twoTypos = sampleWith(2, {38.92f, 385.84f});
    const ApartCase cases[] = {
        // Own corrections 0,8705 0,8708 0,8698 0,8691 0,8711: tenths of a
        // percent apart at most.
        {"the sample", kSample, ""},
        {"a dropped digit", sampleWith(1, {41.25f, 408.94f}), "1 -89,9129 0,8691..0,8711; "},
        {"a slipped comma", sampleWith(5, {420.35f, 41.672f}), "5 908,7109 0,8691..0,8708; "},
        {"two digits swapped", sampleWith(5, {420.35f, 461.72f}), "5 -8,9600 0,8691..0,8708; "},
        // The median stays with the three sound ones; each typo's range names
        // the other typo too.
        {"two typos in different refuellings",
         [&] {
             RefuelTable table = twoTypos;
             table[3] = {398.10f, 39.467f};
             return table;
         }(),
         "2 -89,9129 0,8698..908,6909; 4 908,6909 -89,9129..0,8711; "},
        // A refuelling without an own correction is left out of the median
        // and says nothing itself.
        {"raw 0", sampleWith(3, {455.75f, 0.0f}), ""},
        {"raw 0 and a typo",
         [] {
             RefuelTable table = sampleWith(3, {455.75f, 0.0f});
             table[0] = {41.25f, 408.94f};
             return table;
         }(),
         "1 -89,9129 0,8691..0,8711; "},
        // Fewer than three to compare: no median to trust.
        {"two defined", {{{412.5f, 408.94f}, {41.25f, 408.94f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}}}, ""},
        // One point is the limit: 0,99 from the median says nothing, 1,01 does.
        {"just under one point",
         {{{100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {100.99f, 100.0f}}},
         ""},
        {"just over one point",
         {{{100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {101.01f, 100.0f}}},
         "5 1,0100 0,0000..0,0000; "},
        // Four defined: the median is the mean of the middle two (0 and 1.5).
        {"the median of four",
         {{{100.0f, 100.0f}, {100.0f, 100.0f}, {101.5f, 100.0f}, {103.0f, 100.0f}, {1.0f, 0.0f}}},
         "4 3,0000 0,0000..1,5000; "},
    };
    for (const ApartCase& c : cases) EXPECT_EQ(describe(refuellingsStandingApart(c.table)), c.expected) << c.name;
}

}  // namespace
