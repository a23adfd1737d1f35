#include "answer/dose_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "answer/dose_table_text.h"
#include "answer/sweep_answer.h"
#include "doses/dose_errors.h"
#include "emulated_samples.h"
#include "number_text/number_text.h"
#include "refuel_tables.h"
#include "text/program_text.h"

namespace {

// A controller as kolonka.txt would describe it.
Controller controllerOf(ControllerForm form, std::optional<double> setValue, double step)
{
    Controller controller;
    controller.form = form;
    controller.setValue = setValue;
    if (setValue) controller.setValueText = dToCorrectionStrWithComma(*setValue);
    controller.step = step;
    return controller;
}

DispenserSettings settingsOf(const Controller& controller, std::optional<double> limit = std::nullopt)
{
    return {controller, limit};
}

// texts::kHonestDoses: A and B in each form, the values worked out by hand
// for the operator guide's examples.
TEST(DoseTable, NamesAAndBInTheControllersForm)
{
    const RefuelTable& honest = tables::kHonest;
    struct FormCase {
        const char* name;
        Controller controller;
        const char* a;
        const char* b;
    };
    const FormCase cases[] = {
        {"percent on top of the set", controllerOf(ControllerForm::percent, std::nullopt, 0.01), "2,57", "2,40"},
        {"percent with 1,20 set", controllerOf(ControllerForm::percent, 1.2, 0.01), "3,80", "3,63"},
        {"pulses per litre, 1000 set", controllerOf(ControllerForm::pulsesPerLitre, 1000.0, 0.01), "974,92", "976,57"},
        {"factor, 1 set", controllerOf(ControllerForm::factor, 1.0, 0.0001), "1,0257", "1,0240"},
    };
    for (const FormCase& c : cases) {
        const DoseTable table = doseTable(honest, tables::typedAsShortest(honest), settingsOf(c.controller));
        ASSERT_TRUE(table.a.has_value()) << c.name;
        ASSERT_TRUE(table.b.has_value()) << c.name;
        EXPECT_EQ(gridText(table.a->value), c.a) << c.name;
        EXPECT_EQ(gridText(table.b->value), c.b) << c.name;
        EXPECT_EQ(table.oneCorrection, OneCorrection::fits) << c.name;
        EXPECT_FALSE(table.withinNow) << c.name;
        EXPECT_EQ(valueToEnter(table), &*table.b) << c.name;
    }
}

// What one correction can do, and the doses that bound the best.
TEST(DoseTable, SaysWhenOneCorrectionCannotDo)
{
    // Two 2 L doses at low flow 0,25 % apart from each other at best.
    const RefuelTable lowFlow = {
        {{2.04f, 2.02f}, {2.03f, 2.00f}, {101.47f, 100.00f}, {101.50f, 100.03f}, {101.44f, 100.01f}}};
    const DoseTable cannot = doseTable(lowFlow, tables::typedAsShortest(lowFlow), settingsOf(Controller{}));
    EXPECT_EQ(cannot.oneCorrection, OneCorrection::cannot);
    EXPECT_EQ(cannot.boundFirst, 1);
    EXPECT_EQ(cannot.boundSecond, 2);
    EXPECT_EQ(cannot.bestLargest.text, "0,252");

    // The exact best is within 0,25 %; on a grid of 0,1 neither neighbour is.
    const RefuelTable coarse = {
        {{5.00f, 5.00f}, {10.01f, 10.00f}, {20.09f, 20.03f}, {50.22f, 50.00f}, {100.48f, 100.02f}}};
    const DoseTable step =
        doseTable(coarse, tables::typedAsShortest(coarse), settingsOf(controllerOf(ControllerForm::percent, 0.0, 0.1)));
    EXPECT_EQ(step.oneCorrection, OneCorrection::stepInTheWay);
    ASSERT_TRUE(step.b.has_value());
    EXPECT_EQ(gridText(step.a->value), "0,4");
    EXPECT_EQ(gridText(step.b->value), "0,2");
    // With a limit of 0,3 % it fits.
    EXPECT_EQ(doseTable(coarse, tables::typedAsShortest(coarse),
                        settingsOf(controllerOf(ControllerForm::percent, 0.0, 0.1), 0.3))
                  .oneCorrection,
              OneCorrection::fits);
}

TEST(DoseTable, TellsTheDosesNotComparedAndAValueAlreadySet)
{
    // Meters that read right need no change: the 0,87 % set already is
    // the value to enter.
    const DoseTable set = doseTable(tables::kAllTens, tables::typedAsShortest(tables::kAllTens),
                                    settingsOf(controllerOf(ControllerForm::percent, 0.87, 0.01)));
    ASSERT_TRUE(set.a.has_value());
    EXPECT_FALSE(set.b.has_value());
    EXPECT_EQ(gridText(set.a->value), "0,87");
    EXPECT_TRUE(set.alreadySet);
    EXPECT_TRUE(set.withinNow);

    // A dose with a raw value of 0 is named and takes no part.
    RefuelTable withAZero = tables::kSample;
    withAZero[2].raw = 0.0f;
    withAZero[4].reference = 0.0f;
    const DoseTable zeros = doseTable(withAZero, tables::typedAsShortest(withAZero), settingsOf(Controller{}));
    EXPECT_EQ(zeros.notCompared, (std::vector<int>{3, 5}));
    ASSERT_TRUE(zeros.a.has_value());
    EXPECT_TRUE(zeros.aOverComparedDoses);
    EXPECT_FALSE(zeros.a->column.errors[2].has_value());
    EXPECT_FALSE(zeros.now.errors[4].has_value());

    // No dose at all: nothing to judge.
    const RefuelTable none = {{{1, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}}};
    const DoseTable nothing = doseTable(none, tables::typedAsShortest(none), settingsOf(Controller{}));
    EXPECT_FALSE(nothing.anyDefined);
    EXPECT_EQ(nothing.notCompared, (std::vector<int>{1, 2, 3, 4, 5}));
}

// A grid value that gives no change a meter can show is not taken: the
// factor 0 and a percent of -100.
TEST(DoseTable, TakesNoValueThatGivesNoReading)
{
    // Every dose needs -99,996 %: on a factor grid of 0,0001 the nearest is 0.
    const RefuelTable nearlyNothing = {{{1, 25000}, {2, 50000}, {3, 75000}, {4, 100000}, {5, 125000}}};
    const DoseTable factor = doseTable(nearlyNothing, tables::typedAsShortest(nearlyNothing),
                                       settingsOf(controllerOf(ControllerForm::factor, 1.0, 0.0001)));
    ASSERT_TRUE(factor.a.has_value());
    EXPECT_EQ(gridText(factor.a->value), "0,0001");
    const DoseTable percent = doseTable(nearlyNothing, tables::typedAsShortest(nearlyNothing),
                                        settingsOf(controllerOf(ControllerForm::percent, 0.0, 1)));
    ASSERT_TRUE(percent.a.has_value());
    EXPECT_EQ(gridText(percent.a->value), "-99");
}

// Raw values of 10, 20, 40, 80 and 160 L, and the reference of the first:
// the others are as many times it, so that every dose needs the same change.
RefuelTable dosesNeeding(float firstReference)
{
    RefuelTable table;
    float raw = 10;
    float reference = firstReference;
    for (RefuelPair& pair : table) {
        pair = {reference, raw};
        raw *= 2;
        reference *= 2;
    }
    return table;
}

// Where no A can be given, the line in its place says why, and the run
// advises nothing to enter.
TEST(DoseTable, WithoutAItSaysWhyAndAdvisesNothing)
{
    struct WithoutCase {
        const char* name;
        RefuelTable table;
        Controller controller;
        WithoutA why;
        const char* line;
    };
    const WithoutCase cases[] = {
        // A negative reference: the zero lies at -200 %, below any reading.
        {"no value gives readings",
         {{{-10, 10}, {-20, 20}, {-40, 40}, {-80, 80}, {-160, 160}}},
         Controller{},
         WithoutA::noReadings,
         "А: нет — ни одно значение контроллера не даёт показаний больше 0\n"},
        {"no pulses give readings",
         {{{-10, 10}, {-20, 20}, {-40, 40}, {-80, 80}, {-160, 160}}},
         controllerOf(ControllerForm::pulsesPerLitre, 1000.0, 0.01),
         WithoutA::noReadings,
         "А: нет — ни одно значение контроллера не даёт показаний больше 0\n"},
        // 1e30 L against 1 L: the zero is 1e32 %, 1e34 steps of 0,01.
        {"beyond the grid",
         {{{1e30f, 1}, {1e30f, 1}, {1e30f, 1}, {1e30f, 1}, {1e30f, 1}}},
         Controller{},
         WithoutA::beyondTheGrid,
         "А: нет — нужное значение слишком велико для шага контроллера\n"},
        // The compared raw values sum to 0: no correction moves their mean.
        {"a mean no correction moves",
         {{{5, 10}, {5, -10}, {0, 0}, {0, 0}, {0, 0}}},
         Controller{},
         WithoutA::meanFixed,
         "А: нет — средняя разность от поправки не зависит\n"},
    };
    for (const WithoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DoseTable table = doseTable(c.table, tables::typedAsShortest(c.table), settingsOf(c.controller));
        ASSERT_TRUE(table.anyDefined);
        EXPECT_FALSE(table.a.has_value());
        EXPECT_FALSE(table.b.has_value());
        EXPECT_EQ(table.withoutA, c.why);
        EXPECT_EQ(table.advice, Advice::none);
        EXPECT_EQ(valueToEnter(table), nullptr);
        const std::string lines = doseTableLinesAfter(table);
        EXPECT_TRUE(lines.starts_with(c.line)) << lines;
        EXPECT_EQ(lines.find("ввести в контроллер"), std::string::npos) << lines;
    }
    // With A there, no reason.
    const DoseTable honest =
        doseTable(tables::kHonest, tables::typedAsShortest(tables::kHonest), settingsOf(Controller{}));
    EXPECT_EQ(honest.withoutA, WithoutA::none);
    EXPECT_EQ(doseTableLinesAfter(honest).find("А: нет"), std::string::npos);
}

// A value to enter that changes the readings by more than 20 % either way
// is shown, and a line after what to enter asks for the files to be checked:
// the change of the readings counts, not the change of the value.
TEST(DoseTable, AChangeBeyondTwentyPercentAsksForTheFilesToBeChecked)
{
    struct ChangeCase {
        const char* name;
        float firstReference;  // of a raw value of 10
        Controller controller;
        bool unlikely;
    };
    const ChangeCase cases[] = {
        {"+25 %", 12.5f, Controller{}, true},
        {"+20 % exactly", 12, Controller{}, false},
        {"-20 % exactly", 8, Controller{}, false},
        {"-21 %", 7.9f, Controller{}, true},
        {"+25 % of the pulses set: 800 for 1000", 12.5f, controllerOf(ControllerForm::pulsesPerLitre, 1000.0, 0.01),
         true},
        {"+20 % of a factor set at 2: 2,4", 12, controllerOf(ControllerForm::factor, 2.0, 0.0001), false},
    };
    const std::string line = "изменение показаний больше 20 %: проверьте in.txt и kolonka.txt\n";
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RefuelTable doses = dosesNeeding(c.firstReference);
        const DoseTable table = doseTable(doses, tables::typedAsShortest(doses), settingsOf(c.controller));
        ASSERT_EQ(table.advice, Advice::enter);
        EXPECT_EQ(table.unlikelyChange, c.unlikely);
        // The value is shown all the same, the line after what to enter.
        const std::string lines = doseTableLinesAfter(table);
        EXPECT_NE(lines.find("ввести в контроллер: "), std::string::npos) << lines;
        EXPECT_EQ(lines.ends_with(line), c.unlikely) << lines;
        EXPECT_EQ(lines.find(line) != std::string::npos, c.unlikely) << lines;
    }
}

// No line of the table passes 79 characters for values up to 9999,99 and
// errors up to 999,99, in any form and with any limit.
TEST(DoseTableText, FitsAConsoleOf80Columns)
{
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> volume(0.01, 9999.99);
    std::uniform_real_distribution<double> spread(-0.3, 0.3);
    std::uniform_int_distribution<int> zeros(0, 9);
    const double limits[] = {0.25, 0.3, 0.5, 1, 2.5};
    int checked = 0;
    const long long count = sampleCount(5000);
    for (int i = 0; i < count; ++i) {
        RefuelTable table;
        for (RefuelPair& pair : table) {
            const double reference = std::round(volume(random) * 100) / 100;
            const double raw = std::min(9999.99, std::round(reference * (1 + spread(random)) * 100) / 100);
            pair = {static_cast<float>(reference), static_cast<float>(std::max(0.01, raw))};
        }
        if (zeros(random) == 0) table[static_cast<std::size_t>(zeros(random)) % 5].raw = 0.0f;
        Controller controller;
        switch (i % 4) {
        case 0:
            break;
        case 1:
            controller = controllerOf(ControllerForm::percent, std::round(spread(random) * 10000) / 100, 0.01);
            break;
        case 2:
            controller = controllerOf(ControllerForm::factor, std::round((1 + spread(random)) * 10000) / 10000, 0.0001);
            break;
        case 3:
            controller = controllerOf(ControllerForm::pulsesPerLitre, std::round(volume(random) * 100) / 100 + 1, 0.01);
            break;
        }
        const std::optional<double> limit =
            i % 5 == 4 ? std::nullopt : std::optional<double>(limits[static_cast<std::size_t>(i) % 5]);
        const DoseTable result = doseTable(table, tables::typedAsShortest(table), settingsOf(controller, limit));
        // Only tables whose values keep within the bounds.
        bool withinBounds = true;
        auto errorsWithin = [&](const ErrorColumn& column) {
            for (const std::optional<AnswerNumber>& error : column.errors) {
                if (error && std::fabs(error->value) > 999.99) withinBounds = false;
            }
        };
        errorsWithin(result.now);
        for (const std::optional<GridChoice>* choice : {&result.a, &result.b}) {
            if (!*choice) continue;
            errorsWithin((*choice)->column);
            if (std::fabs(gridDouble((*choice)->value)) > 9999.99) withinBounds = false;
        }
        if (!withinBounds) continue;
        ++checked;
        const std::string text = doseTableText(result);
        std::size_t begin = 0;
        while (begin < text.size()) {
            const std::size_t end = text.find('\n', begin);
            ASSERT_NE(end, std::string::npos) << "every line ends with a line end";
            const std::string line = text.substr(begin, end - begin);
            ASSERT_LE(characterCount(line), kWidestAnswerLine) << line;
            begin = end + 1;
        }
    }
    EXPECT_GT(checked, count / 5);
}

}  // namespace
