// The plot of the protocol: its range, its axes, legend and labels read off
// the SVG as a browser would draw them, and coordinates that stay in the
// drawing for any values.

#include "record/dose_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "doses/dose_errors.h"
#include "emulated_samples.h"
#include "reading/dispenser_file.h"
#include "refuel_tables.h"

namespace {

const RefuelTable& kHonest = tables::kHonest;

DispenserSettings settingsOf(std::string_view kolonka) { return readDispenserText(kolonka).settings; }

const DispenserSettings kPulses = settingsOf("контроллер: импульсов на литр\nустановлено: 1000,00\n");

DoseTable tableOf(const RefuelTable& refuellings, const DispenserSettings& settings = kPulses)
{
    return doseTable(refuellings, tables::typedAsShortest(refuellings), settings);
}

std::string svgOf(const DoseTable& table)
{
    const std::optional<std::string> svg = dosePlotSvg(table);
    return svg.value_or("");
}

// The SVG's elements, as far as the tests read them.
struct Element {
    std::string tag;         // "text", "line", "rect"
    std::string attributes;  // everything between the tag and '>'
    std::string content;     // of a text
};

std::vector<Element> elementsOf(const std::string& svg)
{
    std::vector<Element> elements;
    for (const char* tag : {"text", "line", "rect"}) {
        std::string open = "<";
        open += tag;
        open += ' ';
        for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
            const std::size_t end = svg.find('>', at);
            Element element{tag, svg.substr(at + open.size(), end - at - open.size()), ""};
            if (element.tag == "text") element.content = svg.substr(end + 1, svg.find("</text>", end) - end - 1);
            elements.push_back(element);
        }
    }
    return elements;
}

std::string attribute(const Element& element, const std::string& name)
{
    const std::string key = name + "=\"";
    std::size_t at = element.attributes.find(key);
    // " x=" and not the end of "text-anchor=..." or the "x" in "x1=".
    while (at != std::string::npos && at != 0 && element.attributes[at - 1] != ' ') {
        at = element.attributes.find(key, at + 1);
    }
    if (at == std::string::npos) return "";
    at += key.size();
    return element.attributes.substr(at, element.attributes.find('"', at) - at);
}

double number(const Element& element, const std::string& name)
{
    return std::strtod(attribute(element, name).c_str(), nullptr);
}

std::vector<Element> ofKind(const std::string& svg, const std::string& kind)
{
    std::vector<Element> found;
    for (const Element& element : elementsOf(svg)) {
        if (attribute(element, "class") == kind) found.push_back(element);
    }
    return found;
}

double fontSizeOf(const std::string& svg)
{
    const std::size_t at = svg.find("font-size=\"");
    return at == std::string::npos ? 0.0 : std::strtod(svg.c_str() + at + 11, nullptr);
}

// Where a text lands on paper, estimated: each character 0.6 of the font
// size wide (about the mean of DejaVu Sans's digits and letters), from 0.75
// of it above the baseline to 0.2 below.
struct Box {
    double left, right, top, bottom;
};

Box boxOf(const Element& text, double fontSize)
{
    const auto characters =
        std::count_if(text.content.begin(), text.content.end(), [](char c) { return (c & 0xC0) != 0x80; });
    const double width = static_cast<double>(characters) * 0.6 * fontSize;
    const std::string anchor = attribute(text, "text-anchor");
    const double x = number(text, "x");
    const double left = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2 : x;
    const double y = number(text, "y");
    return {left, left + width, y - 0.75 * fontSize, y + 0.2 * fontSize};
}

bool intersect(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The texts of `kind` (every text but the turned name of the vertical axis,
// where empty) that overlap, as "a / b".
std::vector<std::string> overlapping(const std::string& svg, const std::string& kind = "")
{
    std::vector<Element> texts;
    for (const Element& element : elementsOf(svg)) {
        if (element.tag != "text" || !attribute(element, "transform").empty()) continue;
        if (kind.empty() || attribute(element, "class") == kind) texts.push_back(element);
    }
    const double fontSize = fontSizeOf(svg);
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (intersect(boxOf(texts[i], fontSize), boxOf(texts[j], fontSize))) {
                pairs.push_back(texts[i].content + " / " + texts[j].content);
            }
        }
    }
    return pairs;
}

// The doses a label names: "2, 3, 4".
std::vector<std::string> dosesNamed(const std::string& label)
{
    std::vector<std::string> doses;
    for (std::size_t at = 0;;) {
        const std::size_t end = label.find(", ", at);
        doses.push_back(label.substr(at, end - at));
        if (end == std::string::npos) return doses;
        at = end + 2;
    }
}

std::vector<std::string> contentsOf(const std::vector<Element>& texts)
{
    std::vector<std::string> contents;
    for (const Element& text : texts) contents.push_back(text.content);
    return contents;
}

// The x of a change within the frame, as the range puts it.
double frameX(const std::string& svg, const PlotRange& range, double change)
{
    const Element frame = ofKind(svg, "frame").at(0);
    return number(frame, "x") +
           (change - range.changeLow) / (range.changeHigh - range.changeLow) * number(frame, "width");
}

// A table whose doses read 30 % short or long: the value set now lies tens
// of percent away from A and B.
RefuelTable scaled(double factor)
{
    RefuelTable table;
    const float references[] = {10, 20, 50, 100, 200};
    const float spread[] = {1.001f, 0.999f, 1.0015f, 1.0f, 0.9995f};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = {references[i], static_cast<float>(references[i] * factor * spread[i])};
    }
    return table;
}

// kHonest with its fifth dose typed a tenth of its value: A far from 0.
RefuelTable typedATenth()
{
    RefuelTable typo = kHonest;
    typo[4].raw = 10.0f;
    return typo;
}

// Doses 2, 3 and 4 read 1 % long each; 1 and 5 apart from them and each other.
const RefuelTable kThreeAlike = {{{5, 4.9f}, {10, 10.1f}, {20, 20.2f}, {50, 50.5f}, {100, 99.0f}}};

// The range spans where every line crosses the band, and the marks with a
// margin where they lie near; none without a dose or with values too large.
TEST(DosePlot, CoversTheCrossingsAndTheMarksWithAMargin)
{
    const RefuelTable typo = typedATenth();
    for (const RefuelTable* refuellings : {&kHonest, &typo}) {
        const DoseTable table = tableOf(*refuellings);
        const std::optional<PlotRange> range = plotRange(table);
        ASSERT_TRUE(range.has_value());
        ASSERT_TRUE(table.a.has_value());
        EXPECT_LT(range->changeLow, 0.0);
        EXPECT_GT(range->changeHigh, table.a->change.value);
        for (const RefuelPair& pair : *refuellings) {
            EXPECT_LT(*doseError(pair, range->changeLow), -table.limits.front());
            EXPECT_GT(*doseError(pair, range->changeHigh), table.limits.front());
        }
        EXPECT_LT(range->errorLow, -table.limits.back());
        EXPECT_GT(range->errorHigh, table.limits.back());
    }
    EXPECT_GT(tableOf(typo).a->change.value, 50.0);
    // Doses not compared take no part; none at all, no plot.
    RefuelTable undefined = kHonest;
    undefined[0].raw = 0.0f;
    EXPECT_TRUE(plotRange(tableOf(undefined)).has_value());
    const RefuelTable none = {{{1, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}}};
    EXPECT_FALSE(dosePlotSvg(tableOf(none)).has_value());
    // Values too large to draw: no plot rather than infinities.
    const RefuelTable huge = {{{1e-30f, 1e30f}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}};
    EXPECT_FALSE(dosePlotSvg(tableOf(huge)).has_value());
}

// Left of the frame, 0 and each limit in force, each at its height; the
// legend names the band and the dashes in their own fill and dash.
TEST(DosePlot, NamesZeroAndEachLimitAndTheirBandAndDashes)
{
    struct Case {
        const char* kolonka;
        std::vector<std::string> levels;  // top down
        std::vector<std::string> legend;
    };
    const Case cases[] = {
        {"контроллер: импульсов на литр\nустановлено: 1000,00\n",
         {"+0,5", "+0,25", "0", "-0,25", "-0,5"},
         {"в пределах ±0,25 %", "в пределах ±0,5 %"}},
        {"контроллер: импульсов на литр\nустановлено: 1000,00\nпредел: 0,3\n",
         {"+0,3", "0", "-0,3"},
         {"в пределах ±0,3 %"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kolonka);
        const std::string svg = svgOf(tableOf(kHonest, settingsOf(c.kolonka)));
        std::vector<Element> levels = ofKind(svg, "tick-y");
        std::sort(levels.begin(), levels.end(),
                  [](const Element& a, const Element& b) { return number(a, "y") < number(b, "y"); });
        ASSERT_EQ(contentsOf(levels), c.levels);
        // Evenly in the error: +L as far above 0 as -L below, the band
        // between them; 0,5 twice as far as 0,25.
        const std::size_t zero = levels.size() / 2;
        const double unit = number(levels[zero + 1], "y") - number(levels[zero], "y");
        EXPECT_NEAR(number(levels[zero], "y") - number(levels[zero - 1], "y"), unit, 0.15);
        const Element band = ofKind(svg, "band").at(0);
        EXPECT_NEAR(number(band, "height"), 2 * unit, 0.15);
        if (levels.size() == 5) {
            EXPECT_NEAR(number(levels[4], "y") - number(levels[0], "y"), 4 * unit, 0.3);
        }

        std::vector<std::string> words;
        for (const Element& text : ofKind(svg, "legend")) {
            if (text.tag == "text") words.push_back(text.content);
        }
        std::sort(words.begin(), words.end());
        std::vector<std::string> expected = c.legend;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(words, expected);
        std::set<std::string> samples;
        for (const Element& sample : ofKind(svg, "legend")) {
            if (sample.tag == "rect") samples.insert("fill " + attribute(sample, "fill"));
            if (sample.tag == "line") samples.insert("dash " + attribute(sample, "stroke-dasharray"));
        }
        std::set<std::string> drawn{"fill " + attribute(band, "fill")};
        for (const Element& dashes : ofKind(svg, "wider-limit")) {
            drawn.insert("dash " + attribute(dashes, "stroke-dasharray"));
        }
        EXPECT_EQ(samples, drawn);
        EXPECT_EQ(drawn.size(), c.legend.size());
    }
}

// The shape of a controller value's text: a sign of `signs` or none (with
// `signedUnlessZero`, none only for zero), the integer digits (any count
// for 0), a comma, the decimals, the unit.
struct ValueShape {
    const char* signs;
    bool signedUnlessZero;
    std::size_t integerDigits;
    std::size_t decimals;
    const char* unit;
};

bool hasShape(std::string_view text, const ValueShape& shape)
{
    if (!text.ends_with(shape.unit)) return false;
    text.remove_suffix(std::string_view(shape.unit).size());
    const bool isSigned = !text.empty() && std::string_view(shape.signs).find(text.front()) != std::string_view::npos;
    if (isSigned) text.remove_prefix(1);
    const std::size_t comma = text.find(',');
    if (comma == 0 || comma == std::string_view::npos || text.size() - comma - 1 != shape.decimals) return false;
    if (shape.integerDigits != 0 && comma != shape.integerDigits) return false;
    bool zero = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == comma) continue;
        if (text[i] < '0' || text[i] > '9') return false;
        zero = zero && text[i] == '0';
    }
    return isSigned || zero || !shape.signedUnlessZero;
}

// The values under the frame are the controller's, in its form, each where
// the change it gives puts it.
TEST(DosePlot, MarksTheAxisWithTheControllersValuesInItsForm)
{
    struct Case {
        const char* kolonka;
        ValueShape label;  // every value's text
        const char* some;  // and at least one of them
    };
    const Case cases[] = {
        {"контроллер: импульсов на литр\nустановлено: 1000,00\n", {"", false, 0, 2, " имп/л"}, "1000,00 имп/л"},
        {"контроллер: коэффициент\nустановлено: 0,98\n", {"", false, 1, 4, ""}, "0,9800"},
        {"контроллер: процент\nустановлено: 1,00\n", {"-", false, 0, 2, " %"}, "1,00 %"},
        // A change on top of whatever is set, with its sign.
        {"", {"+-", true, 0, 2, " %"}, "0,00 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kolonka);
        const DoseTable table = tableOf(kHonest, settingsOf(c.kolonka));
        const std::string svg = svgOf(table);
        const std::optional<PlotRange> range = plotRange(table);
        ASSERT_TRUE(range.has_value());
        const std::vector<Element> ticks = ofKind(svg, "tick-x");
        ASSERT_GE(ticks.size(), 3U);
        const std::vector<std::string> values = contentsOf(ticks);
        EXPECT_NE(std::find(values.begin(), values.end(), c.some), values.end()) << testing::PrintToString(values);
        for (const Element& tick : ticks) {
            ASSERT_TRUE(hasShape(tick.content, c.label)) << tick.content;
            std::string digits = tick.content.substr(0, tick.content.find(' '));
            std::replace(digits.begin(), digits.end(), ',', '.');
            const std::optional<double> change =
                changeOfReadings(table.settings.controller, std::strtod(digits.c_str(), nullptr));
            ASSERT_TRUE(change.has_value()) << tick.content;
            EXPECT_NEAR(number(tick, "x"), frameX(svg, *range, *change), 0.15) << tick.content;
        }
        EXPECT_TRUE(overlapping(svg).empty()) << testing::PrintToString(overlapping(svg));
    }
}

// One label names the doses whose lines run together; the others are moved
// apart until no two meet, along the right of the frame and along its top.
TEST(DosePlot, LabelsEachLineWithoutTwoLabelsMeeting)
{
    const std::string alike = svgOf(tableOf(kThreeAlike));
    std::vector<std::string> labels = contentsOf(ofKind(alike, "dose-label"));
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2, 3, 4", "5"}));

    // Doses 2 to 5 of kHonest end a few units apart, 3 to 5 nearly on one
    // another; a dose typed a tenth of its value stretches the range, and all
    // five leave through the top.
    const RefuelTable typo = typedATenth();
    for (const RefuelTable* refuellings : {&kHonest, &typo, &kThreeAlike, &tables::kSample, &tables::kFuel}) {
        for (const DispenserSettings& settings : {kPulses, DispenserSettings{}}) {
            const std::string svg = svgOf(tableOf(*refuellings, settings));
            ASSERT_FALSE(svg.empty());
            std::multiset<std::string> doses;
            for (const std::string& label : contentsOf(ofKind(svg, "dose-label"))) {
                for (const std::string& dose : dosesNamed(label)) doses.insert(dose);
            }
            EXPECT_EQ(doses, (std::multiset<std::string>{"1", "2", "3", "4", "5"})) << svg;
            EXPECT_TRUE(overlapping(svg).empty()) << testing::PrintToString(overlapping(svg)) << svg;
        }
    }
}

// The value set now tens of percent from A and B stands at the edge it lies
// past, with its value, and the lines keep the width of the plot; near, it
// stands where it is.
TEST(DosePlot, DrawsAFarMarkAtTheEdgeWithItsValue)
{
    struct Case {
        RefuelTable refuellings;
        bool far;
        const char* edge;  // "left", "right"
    };
    const Case cases[] = {{scaled(0.7), true, "left"}, {scaled(1.3), true, "right"}, {kHonest, false, ""}};
    for (const Case& c : cases) {
        const DoseTable table = tableOf(c.refuellings);
        const std::string svg = svgOf(table);
        const std::optional<PlotRange> range = plotRange(table);
        ASSERT_TRUE(range.has_value());
        const Element frame = ofKind(svg, "frame").at(0);
        const std::vector<Element> marks = ofKind(svg, "mark");
        const std::vector<Element> labels = ofKind(svg, "mark-label");
        ASSERT_EQ(marks.size(), 3U);
        ASSERT_EQ(labels.size(), 3U);
        // The value set now, first, at 0.
        EXPECT_NE(labels[0].content.find("сейчас: 1000,00 имп/л"), std::string::npos) << labels[0].content;
        const double left = number(frame, "x");
        const double right = left + number(frame, "width");
        const double now = number(marks[0], "x1");
        if (c.far) {
            EXPECT_TRUE(range->changeLow > 0.0 || range->changeHigh < 0.0);
            EXPECT_NEAR(now, std::string(c.edge) == "left" ? left : right, 3.0);
            // The crossings fill the plot: the range is theirs with a margin.
            EXPECT_LT(range->changeHigh - range->changeLow, 3.0);
        } else {
            EXPECT_NEAR(now, frameX(svg, *range, 0.0), 0.15);
            EXPECT_GT(now, left + 3.0);
        }
        // A and B where they are, with their values.
        EXPECT_NEAR(number(marks[1], "x1"), frameX(svg, *range, table.a->change.value), 0.15);
        EXPECT_NEAR(number(marks[2], "x1"), frameX(svg, *range, table.b->change.value), 0.15);
        EXPECT_NE(labels[1].content.find(gridText(table.a->value) + " имп/л"), std::string::npos);
        EXPECT_NE(labels[2].content.find(gridText(table.b->value) + " имп/л"), std::string::npos);
        EXPECT_TRUE(overlapping(svg).empty()) << testing::PrintToString(overlapping(svg));
    }
}

// However far the errors at the marks, the band keeps a fifth of the
// plot's height, whole within it.
TEST(DosePlot, KeepsTheBandAFifthOfTheHeight)
{
    const RefuelTable typo = typedATenth();
    for (const RefuelTable* refuellings : {&kHonest, &typo, &tables::kSample}) {
        for (const char* kolonka :
             {"контроллер: коэффициент\nустановлено: 1\n", "контроллер: коэффициент\nустановлено: 1\nпредел: 2\n"}) {
            const std::string svg = svgOf(tableOf(*refuellings, settingsOf(kolonka)));
            const Element frame = ofKind(svg, "frame").at(0);
            const Element band = ofKind(svg, "band").at(0);
            EXPECT_GE(number(band, "height"), number(frame, "height") / 5) << svg;
            EXPECT_GE(number(band, "y"), number(frame, "y"));
            EXPECT_LE(number(band, "y") + number(band, "height"), number(frame, "y") + number(frame, "height"));
        }
    }
}

// Every number of the drawing is finite and within the drawing, for any
// values, the absurd ones among them, and no two dose labels meet.
TEST(DosePlot, DrawsNoCoordinateThatIsNotANumberOrOutside)
{
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> exponent(-6, 8);
    std::uniform_int_distribution<int> kind(0, 9);
    int drawn = 0;
    const long long count = sampleCount(2000);
    for (int i = 0; i < count; ++i) {
        RefuelTable table;
        for (RefuelPair& pair : table) {
            const double reference = std::pow(10.0, kind(random) < 8 ? 1.5 : exponent(random));
            const double raw = kind(random) < 8 ? reference * (1 + (kind(random) - 5) / 100.0)
                                                : std::pow(10.0, exponent(random)) * (kind(random) < 2 ? -1 : 1);
            pair = {static_cast<float>(reference), static_cast<float>(kind(random) == 0 ? 0.0 : raw)};
        }
        DispenserSettings settings;
        if (i % 3 == 1) settings = settingsOf("контроллер: коэффициент\nустановлено: 0,98\n");
        if (i % 3 == 2) settings = settingsOf("контроллер: импульсов на литр\nустановлено: 500\n");
        const std::optional<std::string> svg = dosePlotSvg(tableOf(table, settings));
        if (!svg) continue;
        ++drawn;
        ASSERT_EQ(svg->find("nan"), std::string::npos) << *svg;
        ASSERT_EQ(svg->find("inf"), std::string::npos) << *svg;
        // Every coordinate attribute within the drawing's 680 by 270.
        for (const auto& [attribute, largest] : {std::pair{" x=\"", 680.0},
                                                 {" x1=\"", 680.0},
                                                 {" x2=\"", 680.0},
                                                 {" width=\"", 680.0},
                                                 {" y=\"", 270.0},
                                                 {" y1=\"", 270.0},
                                                 {" y2=\"", 270.0},
                                                 {" height=\"", 270.0}}) {
            for (std::size_t at = svg->find(attribute); at != std::string::npos; at = svg->find(attribute, at + 1)) {
                const double value = std::strtod(svg->c_str() + at + std::string_view(attribute).size(), nullptr);
                ASSERT_GE(value, 0.0) << attribute << " in " << *svg;
                ASSERT_LE(value, largest) << attribute << " in " << *svg;
            }
        }
        ASSERT_TRUE(overlapping(*svg, "dose-label").empty()) << *svg;
    }
    EXPECT_GT(drawn, count / 4);
}

}  // namespace
