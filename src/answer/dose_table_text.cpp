/*
 * Turns a finished dose table into Russian text for the technician; the errors, verdicts and
 * advice arrive computed, and the code here only picks the wording and lines it up. The grid comes
 * from tableLines, and the sentences after it from helpers that each return whole lines or an
 * empty string, so their results are joined without checks. The helpers read the first limit and
 * the chosen values freely, which is why a table without a compared dose is turned aside before
 * any of them runs. The only shared state is the constant pieces of text; some carry their own
 * line end and others leave it to the code that appends them.
 */
#include "answer/dose_table_text.h"

#include <string_view>
#include <vector>

#include "answer/date_text.h"

#include "doses/dose_errors.h"
#include "number_text/number_text.h"
#include "text/program_text.h"

namespace {

// The line end is part of the title, and the header row relies on it: cell sees that a new line
// has begun and puts no blank before the first header.
constexpr auto kTitle = programText(u8"погрешность доз в процентах: (показание - эталон) / эталон · 100\n");

constexpr auto kLineA = programText(u8"А: ");
constexpr auto kForZeroMean = programText(u8" — для нулевой средней разности");
constexpr auto kOfComparedDoses = programText(u8" сравненных доз");
constexpr auto kNoA = programText(u8"А: нет — ");
// This reason and the two after it each end their line themselves, since withoutALine adds nothing
// after them.
constexpr auto kMeanFixed = programText(u8"средняя разность от поправки не зависит\n");
constexpr auto kNoReadings = programText(u8"ни одно значение контроллера не даёт показаний больше 0\n");
constexpr auto kBeyondTheGrid = programText(u8"нужное значение слишком велико для шага контроллера\n");
constexpr auto kLineB = programText(u8"Б: ");
constexpr auto kForSmallestErrors = programText(u8" — для наименьшей погрешности доз\n");
constexpr auto kDoseNotCompared = programText(u8"доза ");
constexpr auto kWasNotCompared = programText(u8" не сравнивалась: эталон или показание 0\n");
constexpr auto kDosesNotCompared = programText(u8"дозы ");
constexpr auto kWereNotCompared = programText(u8" не сравнивались: эталон или показание 0\n");
constexpr auto kAnd = programText(u8" и ");
constexpr auto kOneCorrectionCannot = programText(u8"одной поправкой все дозы в ±");
constexpr auto kCannotFitBest = programText(u8" % не уложить: лучшее — ±");
// Leaves its bracket open, as the piece for a single dose does; oneCorrectionLines closes it after
// the dose numbers.
constexpr auto kBoundByDoses = programText(u8" % (дозы ");
constexpr auto kBoundByDose = programText(u8" % (доза ");
constexpr auto kWhatToDo = programText(
    u8"если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
    u8"контроллер их принимает\n");
constexpr auto kWithStep = programText(u8"с шагом ");
constexpr auto kAllDosesIn = programText(u8" все дозы в ±");
constexpr auto kCannotFitExact = programText(u8" % не уложить (точной поправкой: ±");
constexpr auto kPercentClosed = programText(u8" %)\n");
constexpr auto kEnter = programText(u8"ввести в контроллер: ");
constexpr auto kInsteadOf = programText(u8" вместо ");
constexpr auto kNothingAlreadySet = programText(u8"ничего, уже установлено ");
constexpr auto kCorrectionOnTop = programText(u8"поправку ");
constexpr auto kNothingKeepTheSet = programText(u8"ничего, нынешнее значение остаётся");
// The mark of the source also ends the line, so text appended after it starts a new one.
constexpr auto kFromA = programText(u8" (А)\n");
constexpr auto kFromB = programText(u8" (Б)\n");
constexpr auto kNotTheSum = programText(
    u8"новое значение — не сумма нынешнего и поправки, если нынешнее не 0;\n"
    u8"впишите нынешнее в kolonka.txt («установлено: …»), и программа посчитает новое\n");
constexpr auto kOnTopOfTheSet = programText(u8" % к нынешней");
constexpr auto kNothingAllWithin = programText(u8"ничего, все дозы в ±");
constexpr auto kKeep = programText(u8" % — оставьте ");
constexpr auto kAsItIs = programText(u8"как есть");

// Doses too small for the display.
constexpr auto kDose = programText(u8"доза ");
constexpr auto kDoses = programText(u8"дозы ");
constexpr auto kReadingOpen = programText(u8" (");
constexpr auto kLitresClose = programText(u8" л)");
constexpr auto kDisplayStep = programText(u8": шаг табло ");
constexpr auto kLitresDash = programText(u8" л — ");
constexpr auto kLitresTooLarge = programText(u8" л велик");
constexpr auto kForLimit = programText(u8"; для ±");
constexpr auto kSmallestDose = programText(u8" % нужна доза от ");
constexpr auto kLitres = programText(u8" л\n");

// The hose's last run.
constexpr auto kLastRun = programText(u8"прошлый расчёт: ");
constexpr auto kLastAdvice = programText(u8", совет: ");
constexpr auto kWriteTheSetValue =
    programText(u8"впишите «установлено» в kolonka.txt, чтобы сравнить с прошлым расчётом\n");
constexpr auto kOtherForm = programText(u8"контроллер другого вида, чем в прошлом расчёте\n");
constexpr auto kCheckRun = programText(u8"проверочный пролив после настройки: ");
constexpr auto kRepeatPour = programText(u8"повторный пролив: ");
constexpr auto kAllDosesWithin = programText(u8"все дозы в ±");
constexpr auto kBeyond = programText(u8"за ±");
// Ends in a blank because the word for the doses follows; kPercentUnit serves where nothing does.
constexpr auto kPercentSpace = programText(u8" % ");
constexpr auto kOver = programText(u8"за ");
constexpr auto kDaysShifted = programText(u8" дн. погрешность сместилась на ");
constexpr auto kPerMonthOpen = programText(u8" % (");
constexpr auto kPerMonthClose = programText(u8" % в месяц)");
constexpr auto kInTheControllerNow = programText(u8"в контроллере сейчас ");
constexpr auto kAfterTheLastRun = programText(u8", после прошлого расчёта — ");
constexpr auto kCheckTheValue =
    programText(u8"проверьте, введено ли значение и верно ли «установлено» в kolonka.txt\n");

// A value to enter beyond what a dispenser needs.
constexpr auto kChangeAbove = programText(u8"изменение показаний больше ");
constexpr auto kCheckBothFiles = programText(u8" %: проверьте in.txt и kolonka.txt\n");

// Lines of their own within kWidestAnswerLine, the line end not counted.
template <std::size_t... N>
constexpr bool fitsAnAnswerLine(std::size_t fillIns, const ProgramText<N>&... pieces)
{
    // The extra character is the line end that the pieces carry with them, so the sum may reach 80
    // while the visible line stays within 79.
    return (pieces.characters + ... + fillIns) <= kWidestAnswerLine + 1;
}
// Checked at compile time: a longer wording of a reason stops the build instead of wrapping on an
// 80-column console.
static_assert(fitsAnAnswerLine(0, kNoA, kMeanFixed) && fitsAnAnswerLine(0, kNoA, kNoReadings) &&
                  fitsAnAnswerLine(0, kNoA, kBeyondTheGrid),
              "the reason for no A: a line of the answer");
// The 3 is room for the percent, which is filled in at run time; today's 20 takes two characters,
// and a limit of four digits would need a larger number here.
static_assert(fitsAnAnswerLine(3, kChangeAbove, kCheckBothFiles), "a change beyond the likely: a line of the answer");

// A drift shows its rate from a month on.
constexpr long kDaysOfAMonth = 30;

// The columns: the dose's number, its reference and raw value, and its
// errors now, after A and after B; the labels of the last rows span the
// first three.
constexpr std::size_t kDoseWidth = 4;
constexpr std::size_t kValueWidth = 11;
constexpr std::size_t kNowWidth = 12;
constexpr std::size_t kAfterWidth = 13;
// 4 + 2 * 11 = 26 characters, so the error columns of the last rows start where those of the dose
// rows do. With all three error columns a row takes 26 + 12 + 13 + 13 = 64.
constexpr std::size_t kLabelWidth = kDoseWidth + 2 * kValueWidth;

// Right-aligned in `width` characters; a longer text keeps one blank before it, but at
// the start of a line.
void cell(std::string& line, std::string_view text, std::size_t width)
{
    // Must be read before the padding is added, since the padding changes the last character of
    // the line.
    const bool lineStarts = line.empty() || line.back() == '\n';
    // Counted in characters, not bytes: a Cyrillic letter takes two bytes in UTF-8, so size()
    // would make the padding too short and shift the columns.
    const std::size_t shown = characterCount(text);
    // A text that fills its width exactly also takes the second branch. The header "доза" has 4
    // characters in a width of 4 and starts its line, so it gets no blank; anywhere else it would
    // get one, which keeps neighbouring columns apart.
    line.append(shown < width ? width - shown : lineStarts ? 0 : 1, ' ');
    line += text;
}

// Left-aligned, unlike cell, and padded up to the first error column: "наибольшая по модулю" has
// 20 characters and gets 6 blanks. A label of 26 or more still gets one blank, so it never runs
// into the value.
void label(std::string& line, std::string_view text)
{
    line += text;
    const std::size_t shown = characterCount(text);
    line.append(shown < kLabelWidth ? kLabelWidth - shown : 1, ' ');
}

// The columns of errors that the table has: now, and after A and B where
// they are there.
std::vector<const ErrorColumn*> columnsOf(const DoseTable& table)
{
    // The pointers lead into the table passed in, so they are good only while it lives and its a
    // and b stay unchanged. The position in the list also picks the header and the width; B lands
    // under its own header only because it is never there without A.
    std::vector<const ErrorColumn*> columns{&table.now};
    if (table.a) columns.push_back(&table.a->column);
    if (table.b) columns.push_back(&table.b->column);
    return columns;
}

// Column 0 is always the errors of today, the one column that columnsOf adds without a condition.
std::size_t widthOfColumn(std::size_t column) { return column == 0 ? kNowWidth : kAfterWidth; }

// Joins with commas and puts " и " before the last number only. For 1, 2, 5 the second number has
// i + 1 = 2, not 3, and gets ", "; the third has i + 1 = 3 and gets " и ". One number comes out
// bare, and an empty list gives an empty text.
std::string listed(const std::vector<int>& numbers)
{
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += i + 1 == numbers.size() ? std::string(kAnd.view()) : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// Writes the title, the header row, a row for each dose and the closing rows, all through the same
// list of columns, so a missing A or B drops out of every row alike.
std::string tableLines(const DoseTable& table)
{
    const std::vector<const ErrorColumn*> columns = columnsOf(table);
    std::string text(kTitle.view());
    cell(text, kDoseHeader.view(), kDoseWidth);
    cell(text, kReferenceHeader.view(), kValueWidth);
    cell(text, kRawHeader.view(), kValueWidth);
    // The list holds at most three columns, as many as kErrorHeaders has; a further column needs a
    // header there too, or this reads past its end.
    for (std::size_t c = 0; c < columns.size(); ++c) cell(text, kErrorHeaders[c], widthOfColumn(c));
    text += '\n';

    for (std::size_t i = 0; i < table.refuellings.size(); ++i) {
        cell(text, std::to_string(i + 1), kDoseWidth);
        cell(text, table.referenceTexts[i], kValueWidth);
        cell(text, table.rawTexts[i], kValueWidth);
        for (std::size_t c = 0; c < columns.size(); ++c)
            cell(text, doseErrorText(columns[c]->errors[i]), widthOfColumn(c));
        text += '\n';
    }

    label(text, kLargestLabel.view());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // The label's own padding stands for the first column's.
        cell(text, columns[c]->largest.text, widthOfColumn(c));
    }
    text += '\n';
    // One row for each limit in force. The index serves both the limits and each column's
    // verdicts, so the two must keep the same order and length.
    for (std::size_t limit = 0; limit < table.limits.size(); ++limit) {
        label(text, withinLabel(table.limits[limit]));
        for (std::size_t c = 0; c < columns.size(); ++c) cell(text, verdictText(*columns[c], limit), widthOfColumn(c));
        text += '\n';
    }
    return text;
}

// "доза 3 не сравнивалась: …", "дозы 1 и 3 не сравнивались: …"; empty
// when every dose was compared.
std::string notComparedLine(const std::vector<int>& doses)
{
    if (doses.empty()) return {};
    std::string text(doses.size() == 1 ? kDoseNotCompared.view() : kDosesNotCompared.view());
    text += listed(doses);
    text += doses.size() == 1 ? kWasNotCompared.view() : kWereNotCompared.view();
    return text;
}

std::string oneCorrectionLines(const DoseTable& table)
{
    // Read before the switch, even where nothing is written, so the list of limits must not be
    // empty. The first one is the tighter, which the verdict on one correction is about.
    const std::string tighter = limitText(table.limits.front());
    const std::string& best = table.bestLargest.text;
    std::string text;
    switch (table.oneCorrection) {
    case OneCorrection::fits:
        break;
    case OneCorrection::cannot:
        text += kOneCorrectionCannot.view();
        text += tighter;
        text += kCannotFitBest.view();
        text += best;
        // When the same dose stands on both sides of the bound it is named once, "(доза 3)", not
        // "(дозы 3 и 3)".
        if (table.boundFirst == table.boundSecond) {
            text += kBoundByDose.view();
            text += std::to_string(table.boundFirst);
        } else {
            text += kBoundByDoses.view();
            text += listed({table.boundFirst, table.boundSecond});
        }
        text += ")\n";
        text += kWhatToDo.view();
        break;
    case OneCorrection::stepInTheWay:
        text += kWithStep.view();
        text += dToSettingStrWithComma(table.settings.controller.step);
        text += kAllDosesIn.view();
        text += tighter;
        text += kCannotFitExact.view();
        // The error of the exact correction, not of a value on the grid: it shows that the step
        // alone keeps the doses outside the limit.
        text += best;
        text += kPercentClosed.view();
        break;
    }
    return text;
}

// "1, 2 и 5".
std::string dosesListed(const std::vector<int>& doses) { return listed(doses); }

std::string smallDosesLine(const DoseTable& table)
{
    if (table.smallDoses.empty()) return {};
    std::string text;
    // The table holds a reading and a share for one dose only, so several doses get a shorter
    // wording without them. With a step of 0,01 L, a dose of 2,00 L and a limit of 0,25 %, the
    // share is 100 * 0,01 / 2 = 0,50 %, above half the limit, and the smallest dose is 200 * 0,01
    // / 0,25 = 8 L.
    if (table.smallDoses.size() == 1) {
        text += kDose.view();
        text += std::to_string(table.smallDoses.front());
        text += kReadingOpen.view();
        text += table.smallDoseReading;
        text += kLitresClose.view();
        text += kDisplayStep.view();
        text += table.displayStepText;
        text += kLitresDash.view();
        text += table.smallDoseShare;
        text += kPercentUnit.view();
    } else {
        text += kDoses.view();
        text += dosesListed(table.smallDoses);
        text += kDisplayStep.view();
        text += table.displayStepText;
        text += kLitresTooLarge.view();
    }
    text += kForLimit.view();
    text += limitText(table.limits.front());
    text += kSmallestDose.view();
    text += table.smallestDose;
    text += kLitres.view();
    return text;
}

// The date and the advice of the earlier run are written whatever the verdict; the verdict then
// picks what follows. Its fixed sentences end their own line, while the cases built from values
// add the line end themselves.
std::string lastRunLines(const DoseTable& table)
{
    if (!table.lastRun) return {};
    const LastRunComparison& last = *table.lastRun;
    using Verdict = LastRunComparison::Verdict;
    std::string text(kLastRun.view());
    text += dateText(last.earlier.time) + " " + timeText(last.earlier.time);
    text += kLastAdvice.view();
    text += last.advice;
    text += '\n';
    switch (last.verdict) {
    case Verdict::percentWithoutSetValue:
        text += kWriteTheSetValue.view();
        break;
    case Verdict::otherForm:
        text += kOtherForm.view();
        break;
    case Verdict::sameValueSoon:
        // With the same value still set, what the earlier run advised tells the two pours apart:
        // after advice to enter a value this one checks the setting, otherwise it is a repeat.
        text += last.earlier.advice == kAdviceEnter ? kCheckRun.view() : kRepeatPour.view();
        if (last.dosesBeyond.empty()) {
            text += kAllDosesWithin.view();
            text += limitText(table.limits.front());
            text += kPercentUnit.view();
        } else {
            text += kBeyond.view();
            text += limitText(table.limits.front());
            text += kPercentSpace.view();
            text += last.dosesBeyond.size() == 1 ? kDose.view() : kDoses.view();
            text += dosesListed(last.dosesBeyond);
        }
        text += '\n';
        break;
    case Verdict::sameValueLater:
        text += kOver.view();
        text += std::to_string(last.days);
        text += kDaysShifted.view();
        text += signedText(last.shift);
        // Below 30 days only the shift itself is shown: 29 days give no monthly rate, 30 days do.
        if (last.days >= kDaysOfAMonth) {
            text += kPerMonthOpen.view();
            text += signedText(last.shiftPerMonth);
            text += kPerMonthClose.view();
        } else {
            text += kPercentUnit.view();
        }
        text += '\n';
        break;
    case Verdict::differs:
        text += kInTheControllerNow.view();
        text += last.valueNow;
        text += kAfterTheLastRun.view();
        text += last.valueThen;
        text += '\n';
        text += kCheckTheValue.view();
        break;
    }
    return text;
}

// In A's place where there is none: why.
std::string withoutALine(WithoutA why)
{
    std::string text(kNoA.view());
    switch (why) {
    // Drops the opening words already put in the text, so a table that has A, or needs no reason,
    // gets no line.
    case WithoutA::none:
        return {};
    case WithoutA::meanFixed:
        return text + std::string(kMeanFixed.view());
    case WithoutA::noReadings:
        return text + std::string(kNoReadings.view());
    case WithoutA::beyondTheGrid:
        return text + std::string(kBeyondTheGrid.view());
    }
    return {};
}

// The cases are tried in order, and the first that holds decides: no value at all, doses that
// already pass, no value set, the value already set, and last a value to enter.
std::string enterLines(const DoseTable& table)
{
    const GridChoice* candidate = valueOfTheColumns(table);
    if (!candidate) return {};
    const Controller& controller = table.settings.controller;
    const ControllerFormRow& form = formRow(controller.form);
    // Has to follow the same rule as valueOfTheColumns, B where it is there and else A, or the
    // line would name the wrong source for its value.
    const auto from = table.b ? kFromB.view() : kFromA.view();
    std::string text(kEnter.view());
    // Comes before the candidate is looked at: doses that pass today are left alone even where A
    // or B would bring the errors lower.
    if (table.withinNow) {
        text += kNothingAllWithin.view();
        text += limitText(table.limits.front());
        text += kKeep.view();
        text +=
            table.setValueText.empty() ? std::string(kAsItIs.view()) : std::string(form.before) + table.setValueText;
        text += '\n';
        return text;
    }
    if (table.setValueText.empty()) {
        // Only the percent form is without a value set: its values are
        // changes on top of the one set, and a change of 0 is none.
        if (candidate->value.count == 0) {
            text += kNothingKeepTheSet.view();
            text += from;
            return text;
        }
        text += kCorrectionOnTop.view();
        text += controllerValueText(controller, candidate->value);
        text += from;
        text += kNotTheSum.view();
        return text;
    }
    // The text of the set value has its unit but not the form's leading words, so they are added
    // here. In the other branch controllerValueText has already written them before the new value,
    // and the old one follows without repeating them.
    if (table.alreadySet) {
        text += kNothingAlreadySet.view();
        text += std::string(form.before) + table.setValueText;
    } else {
        text += controllerValueText(controller, candidate->value);
        text += kInsteadOf.view();
        text += table.setValueText;
    }
    text += from;
    return text;
}

}  // namespace

std::string doseErrorText(const std::optional<AnswerNumber>& error) { return error ? signedText(*error) : "?"; }

// The plus depends on the text as well as on the value: a small positive number shown as "0,00"
// has only zeros and a comma and stays bare, while "0,01" becomes "+0,01". A number that is not
// above zero keeps its text unchanged.
std::string signedText(const AnswerNumber& number)
{
    // "0,00" has no sign; "nan" none either.
    return number.value > 0 && number.text.find_first_not_of("0,") != std::string::npos ? "+" + number.text
                                                                                        : number.text;
}

std::string limitText(double limit) { return dToSettingStrWithComma(limit); }

std::string withinLabel(double limit)
{
    return std::string(kWithinLabel.view()) + limitText(limit) + std::string(kPercentUnit.view());
}

// The index is not checked, so it must be below the number of limits the column was judged by. The
// view returned points at a constant and outlives the column.
std::string_view verdictText(const ErrorColumn& column, std::size_t limit)
{
    return column.within[limit] ? kYes.view() : kNo.view();
}

// A change on top of an unknown value is written with a plus when positive, so that it does not
// read as the value itself; zero gets no sign. A form that needs a set value keeps its own words
// and unit even when none is given.
std::string controllerValueText(const Controller& controller, GridValue value)
{
    const ControllerFormRow& form = formRow(controller.form);
    const std::string number = gridText(value);
    // Without the value set, a change on top of it, with its sign.
    if (!controller.setValue && !form.needsSetValue)
        return (value.count > 0 ? "+" : "") + number + std::string(kOnTopOfTheSet.view());
    return std::string(form.before) + number + std::string(form.unit);
}

std::string doseTableLinesAfter(const DoseTable& table)
{
    // Without a compared dose the other fields hold nothing, and the helpers below would read the
    // first of an empty list of limits.
    if (!table.anyDefined) return notComparedLine(table.notCompared);
    const Controller& controller = table.settings.controller;
    std::string text;
    if (table.a) {
        text += kLineA.view();
        text += controllerValueText(controller, table.a->value);
        text += kForZeroMean.view();
        if (table.aOverComparedDoses) text += kOfComparedDoses.view();
        text += '\n';
    }
    // The reason stands exactly where A's line would, so the lines after it keep their order.
    if (!table.a) text += withoutALine(table.withoutA);
    if (table.b) {
        text += kLineB.view();
        text += controllerValueText(controller, table.b->value);
        text += kForSmallestErrors.view();
    }
    text += notComparedLine(table.notCompared);
    text += oneCorrectionLines(table);
    text += smallDosesLine(table);
    text += lastRunLines(table);
    // Comes after the findings, so that the value to enter is read last; only the warning about an
    // unlikely change follows, right below the value it concerns.
    text += enterLines(table);
    if (table.unlikelyChange) {
        text += kChangeAbove.view();
        text += std::to_string(kLargestLikelyChangePercent);
        text += kCheckBothFiles.view();
    }
    return text;
}

std::string doseTableText(const DoseTable& table)
{
    // A table without a compared dose would show no errors, so the text is the line naming the
    // doses not compared, without title or rows.
    if (!table.anyDefined) return doseTableLinesAfter(table);
    return tableLines(table) + doseTableLinesAfter(table);
}
