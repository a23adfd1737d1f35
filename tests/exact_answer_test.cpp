// The answer on the values as typed against an independent reference in GNU
// GMP's rationals: each dose's error and its text, the largest error and the
// verdicts, the zero line, A on the controller's grid and B found by
// searching the grid, for realistic doses in every form of controller, and
// for the hand-made cases of exact limits, ties, equal sums and a dose not
// compared. The reference shares nothing with the program's arithmetic but
// the formulas.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "answer/dose_table.h"
#include "answer/dose_table_text.h"
#include "answer/sweep_answer.h"
#include "doses/controller_grid.h"
#include "emulated_samples.h"

namespace {

// A decimal text as typed ("412,50", "-1,5e1") as a rational.
mpq_class rationalOf(const std::string& text)
{
    std::string digits;
    long exponent = 0;
    bool negative = false;
    bool fraction = false;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digits += c;
            if (fraction) --exponent;
        } else if (c == ',' || c == '.') {
            fraction = true;
        } else if (c == 'e' || c == 'E') {
            exponent += std::strtol(text.c_str() + at + 1, nullptr, 10);
            break;
        }
    }
    mpz_class integer(digits.empty() ? "0" : digits, 10);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    mpq_class value = exponent < 0 ? mpq_class(integer, power) : mpq_class(integer * power);
    value.canonicalize();
    return negative ? mpq_class(-value) : value;
}

// The integer nearest to a rational, an exact tie away from zero.
mpz_class roundHalfAway(const mpq_class& value)
{
    const mpq_class magnitude = abs(value);
    mpz_class twice = (2 * magnitude.get_num() + magnitude.get_den()) / (2 * magnitude.get_den());
    return value < 0 ? mpz_class(-twice) : twice;
}

// `count` times 10^-decimals with a decimal comma; a zero without a sign.
std::string decimalText(const mpz_class& count, int decimals)
{
    std::string digits = mpz_class(abs(count)).get_str();
    if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, ',');
    return (count < 0 ? "-" : "") + digits;
}

std::string rounded(const mpq_class& value, int decimals)
{
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
    return decimalText(roundHalfAway(value * power), decimals);
}

mpq_class powerOfTen(int exponent)
{
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    return exponent < 0 ? mpq_class(1, power) : mpq_class(power);
}

// The zero line's layout: four decimals where the value itself is 0,1 or
// more, below that four significant digits (-0,09999 for -0,099990001, which
// four decimals would make -0,1000); a value that rounds up to the next
// power of ten has its four digits there.
std::string layout(const mpq_class& value)
{
    if (value == 0) return "0,0000";
    if (abs(value) >= mpq_class(1, 10)) return rounded(value, 4);
    int exponent = -1;  // 10^exponent <= |value| < 10^(exponent + 1)
    while (abs(value) < powerOfTen(exponent)) --exponent;
    int decimals = 3 - exponent;
    if (abs(rationalOf(rounded(value, decimals))) >= powerOfTen(exponent + 1)) --decimals;
    return rounded(value, decimals);
}

double doubleOf(std::string text)
{
    for (char& c : text) c = c == ',' ? '.' : c;
    return std::strtod(text.c_str(), nullptr);
}

// A largest error as the table shows it: two decimals, more where two show a
// limit that the value is beyond.
std::string shownLargest(const mpq_class& value, const std::vector<mpq_class>& limits)
{
    for (int decimals = 2;; ++decimals) {
        const std::string text = rounded(value, decimals);
        bool showsALimitItIsBeyond = false;
        for (const mpq_class& limit : limits) {
            showsALimitItIsBeyond = showsALimitItIsBeyond || (rationalOf(text) == limit && value > limit);
        }
        if (!showsALimitItIsBeyond) return text;
    }
}

struct Reference {
    std::vector<bool> compared;
    std::vector<mpq_class> reference;
    std::vector<mpq_class> raw;
};

mpq_class error(const Reference& doses, std::size_t i, const mpq_class& change)
{
    return (doses.raw[i] * (1 + change / 100) - doses.reference[i]) * 100 / doses.reference[i];
}

mpq_class largest(const Reference& doses, const mpq_class& change)
{
    mpq_class most = 0;
    for (std::size_t i = 0; i < doses.compared.size(); ++i) {
        if (doses.compared[i] && abs(error(doses, i, change)) > most) most = abs(error(doses, i, change));
    }
    return most;
}

struct Form {
    ControllerForm form;
    std::string set;  // as typed, empty for none
    std::string step;
};

std::optional<mpq_class> changeOf(const Form& form, const mpq_class& value)
{
    if (form.set.empty()) return value;
    const mpq_class set = rationalOf(form.set);
    mpq_class change;
    switch (form.form) {
    case ControllerForm::percent:
        change = ((1 + value / 100) / (1 + set / 100) - 1) * 100;
        break;
    case ControllerForm::factor:
        change = (value / set - 1) * 100;
        break;
    case ControllerForm::pulsesPerLitre:
        if (value == 0) return std::nullopt;
        change = (set / value - 1) * 100;
        break;
    }
    if (!(change > -100)) return std::nullopt;
    return change;
}

mpq_class valueFor(const Form& form, const mpq_class& change)
{
    if (form.set.empty()) return change;
    const mpq_class set = rationalOf(form.set);
    switch (form.form) {
    case ControllerForm::percent:
        return ((1 + set / 100) * (1 + change / 100) - 1) * 100;
    case ControllerForm::factor:
        return set * (1 + change / 100);
    case ControllerForm::pulsesPerLitre:
        return set / (1 + change / 100);
    }
    return change;
}

std::string gridOf(const mpz_class& multiple, const Form& form)
{
    const std::string step = form.step;
    const std::size_t comma = step.find(',');
    const int decimals = comma == std::string::npos ? 0 : static_cast<int>(step.size() - comma - 1);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
    const mpq_class value = multiple * rationalOf(step) * power;
    return decimalText(value.get_num(), decimals);
}

// One set of doses, typed, with its controller: the program's table against
// the reference's.
void expectTheReference(const std::vector<std::string>& typed, const Form& form, const std::string& limit,
                        const std::string& name)
{
    SCOPED_TRACE(name);
    RefuelTable table;
    TypedRefuelTable texts;
    Reference doses;
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        texts[i] = {typed[i], typed[i + kRefuelCount]};
        auto asFloat = [](const std::string& text) { return static_cast<float>(doubleOf(text)); };
        table[i] = {asFloat(typed[i]), asFloat(typed[i + kRefuelCount])};
        doses.reference.push_back(rationalOf(typed[i]));
        doses.raw.push_back(rationalOf(typed[i + kRefuelCount]));
        doses.compared.push_back(table[i].reference != 0.0f && table[i].raw != 0.0f);
    }
    DispenserSettings settings;
    settings.controller.form = form.form;
    settings.controller.step = doubleOf(form.step);
    if (!form.set.empty()) {
        settings.controller.setValue = doubleOf(form.set);
        settings.controller.setValueText = form.set;
    }
    std::vector<mpq_class> limits;
    if (!limit.empty()) {
        settings.limit = doubleOf(limit);
        limits = {rationalOf(limit)};
    } else {
        limits = {mpq_class(1, 4), mpq_class(1, 2)};
    }

    // The zero line, over all five.
    mpq_class referenceSum = 0;
    mpq_class rawSum = 0;
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        referenceSum += doses.reference[i];
        rawSum += doses.raw[i];
    }
    if (rawSum != 0) {
        EXPECT_EQ(zeroMeanCorrection(table, texts).text, layout((referenceSum - rawSum) * 100 / rawSum));
    }

    const DoseTable result = doseTable(table, texts, settings);
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        ASSERT_EQ(result.now.errors[i].has_value(), static_cast<bool>(doses.compared[i])) << "dose " << i + 1;
        if (doses.compared[i]) {
            EXPECT_EQ(result.now.errors[i]->text, rounded(error(doses, i, 0), 2)) << i + 1;
        }
    }
    const mpq_class now = largest(doses, 0);
    for (std::size_t k = 0; k < limits.size(); ++k) EXPECT_EQ(result.now.within[k], now <= limits[k]);

    // A: the multiple nearest to the zero of the compared doses.
    mpq_class comparedReferences = 0;
    mpq_class comparedRaw = 0;
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        if (!doses.compared[i]) continue;
        comparedReferences += doses.reference[i];
        comparedRaw += doses.raw[i];
    }
    const mpq_class step = rationalOf(form.step);
    const mpq_class target = valueFor(form, (comparedReferences - comparedRaw) * 100 / comparedRaw);
    const mpz_class nearest = roundHalfAway(target / step);
    ASSERT_TRUE(result.a.has_value());
    EXPECT_EQ(gridText(result.a->value), gridOf(nearest, form));
    const std::optional<mpq_class> changeA = changeOf(form, mpq_class(nearest) * step);
    ASSERT_TRUE(changeA.has_value());
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        if (doses.compared[i]) {
            EXPECT_EQ(result.a->column.errors[i]->text, rounded(error(doses, i, *changeA), 2));
        }
    }

    // B: the grid's smallest largest error. The largest error is convex in
    // the change and the change monotone in the value, so a walk from A down
    // the slope ends at the grid's best.
    auto largestAt = [&](const mpz_class& multiple) -> std::optional<mpq_class> {
        const std::optional<mpq_class> change = changeOf(form, mpq_class(multiple) * step);
        if (!change) return std::nullopt;
        return largest(doses, *change);
    };
    mpz_class bestMultiple = nearest;
    mpq_class bestLargest = largest(doses, *changeA);
    bool tie = false;
    for (const int direction : {-1, 1}) {
        for (mpz_class multiple = nearest + direction;; multiple += direction) {
            const std::optional<mpq_class> most = largestAt(multiple);
            if (!most || *most > bestLargest) break;
            tie = *most == bestLargest;
            bestLargest = *most;
            bestMultiple = multiple;
        }
    }
    const std::string bestShown = shownLargest(bestLargest, limits);
    const std::string aShown = shownLargest(largest(doses, *changeA), limits);
    EXPECT_EQ(result.a->column.largest.text, aShown);
    if (rationalOf(bestShown) < rationalOf(aShown)) {
        ASSERT_TRUE(result.b.has_value()) << "B shows " << bestShown << ", A " << aShown;
        if (!tie) {
            EXPECT_EQ(gridText(result.b->value), gridOf(bestMultiple, form));
        }
        EXPECT_EQ(result.b->column.largest.text, bestShown);
    } else if (result.b) {
        // B only where it shows smaller than A: the search found no better.
        ADD_FAILURE() << "B " << gridText(result.b->value) << " shown where the grid's best is A's " << aShown;
    }
}

// The cases worked out by hand, which a float's digits got wrong.
TEST(ExactAnswer, HandMadeCasesAgreeWithTheReference)
{
    struct HandCase {
        const char* name;
        std::vector<std::string> typed;
        Form form;
        std::string limit;
    };
    const Form onTop{ControllerForm::percent, "", "0,01"};
    const HandCase cases[] = {
        {"poured to the mark, exactly at 0,5 %",
         {"10,00", "10,00", "10,00", "10,00", "10,00", "9,95", "9,95", "9,95", "9,97", "9,98"},
         onTop,
         ""},
        {"exactly at 0,25 % after B",
         {"2,00", "5,01", "10,01", "20,01", "50,01", "2,01", "5,01", "10,01", "20,01", "50,01"},
         onTop,
         ""},
        {"the zero line's last digit",
         {"9,98", "4,99", "2,00", "10,05", "5,00", "9,93", "4,96", "1,98", "10,00", "4,98"},
         onTop,
         ""},
        {"equal sums", {"4,98", "1,99", "5,00", "2,00", "2,01", "4,98", "1,98", "5,01", "2,00", "2,01"}, onTop, ""},
        // -0,4 / 400,04 · 100 = -0,09999000…: below 0,1, four significant digits.
        {"a zero just below 0,1",
         {"40,00", "40,00", "80,00", "80,00", "159,64", "40,01", "40,01", "80,01", "80,01", "160,00"},
         onTop,
         ""},
        {"exact ties of 0,125 %",
         {"8,00", "8,00", "40,00", "40,00", "40,00", "8,01", "7,99", "40,05", "39,95", "40,00"},
         onTop,
         ""},
        {"a dose not compared",
         {"0", "10,25", "20,52", "51,30", "102,60", "5,00", "10,00", "20,01", "50,01", "100,00"},
         onTop,
         ""},
        {"pulses per litre",
         {"5,00", "10,00", "20,00", "50,00", "100,00", "4,96", "9,93", "19,86", "49,66", "99,30"},
         {ControllerForm::pulsesPerLitre, "1000,00", "0,01"},
         ""},
        {"a factor with a limit",
         {"5,11", "10,25", "20,52", "51,30", "102,60", "5,00", "10,00", "20,01", "50,01", "100,00"},
         {ControllerForm::factor, "1", "0,0001"},
         "0,3"},
        {"exponents and a plus",
         {"1,5e1", "+10", "2,004", "412,5", "1e2", "15", "10,01", "2,0", "410", "99,9"},
         {ControllerForm::percent, "1,234", "0,001"},
         ""},
    };
    for (const HandCase& c : cases) expectTheReference(c.typed, c.form, c.limit, c.name);
}

// Realistic doses, 2 to 100 L read to 0,01 L, a meter off by -3 to +3 % with
// a part that depends on the flow, in every form of controller.
TEST(ExactAnswer, RandomDosesAgreeWithTheReferenceInEveryForm)
{
    // FUELSWEEP_RANDOM_SEED repeats a run whose seed it printed.
    const char* given = std::getenv("FUELSWEEP_RANDOM_SEED");
    const unsigned seed =
        given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> centilitres(200, 10000);
    std::uniform_int_distribution<int> off(-300, 300);
    std::uniform_int_distribution<int> byFlow(-50, 50);
    const Form forms[] = {
        {ControllerForm::percent, "", "0,01"},
        {ControllerForm::percent, "", "0,1"},
        {ControllerForm::percent, "1,20", "0,01"},
        {ControllerForm::percent, "-0,5", "0,05"},
        {ControllerForm::factor, "1,0000", "0,0001"},
        {ControllerForm::factor, "0,987", "0,001"},
        {ControllerForm::pulsesPerLitre, "1000,00", "0,01"},
        {ControllerForm::pulsesPerLitre, "493,4", "0,1"},
    };
    const int sets = 2400 / static_cast<int>(sampleDivisor());
    for (int n = 0; n < sets; ++n) {
        std::vector<std::string> typed(2 * kRefuelCount);
        const int meter = off(random);
        for (std::size_t i = 0; i < kRefuelCount; ++i) {
            const long reference = centilitres(random);
            const long flow = i < 2 ? byFlow(random) : byFlow(random) / 5;
            const long raw = reference + (reference * (meter + flow) + 5000) / 10000;
            typed[i] = decimalText(reference, 2);
            typed[i + kRefuelCount] = decimalText(raw, 2);
        }
        const Form& form = forms[static_cast<std::size_t>(n) % std::size(forms)];
        expectTheReference(typed, form, n % 3 == 0 ? "0,3" : "", "set " + std::to_string(n));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
