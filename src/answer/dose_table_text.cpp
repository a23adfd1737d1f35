#include "answer/dose_table_text.h"

#include <string_view>
#include <vector>

#include "doses/dose_errors.h"
#include "number_text/rounded_number_text.h"
#include "number_text/shortest_number_text.h"
#include "text/program_text.h"

namespace {

constexpr auto kTitle = programText(u8"погрешность доз в процентах: (показание - эталон) / эталон · 100\n");

constexpr auto kLineA = programText(u8"А: ");
constexpr auto kForZeroMean = programText(u8" — для нулевой средней разности\n");
constexpr auto kLineB = programText(u8"Б: ");
constexpr auto kForSmallestErrors = programText(u8" — для наименьшей погрешности доз\n");
constexpr auto kDoseNotCompared = programText(u8"доза ");
constexpr auto kWasNotCompared = programText(u8" не сравнивалась: эталон или показание 0\n");
constexpr auto kDosesNotCompared = programText(u8"дозы ");
constexpr auto kWereNotCompared = programText(u8" не сравнивались: эталон или показание 0\n");
constexpr auto kAnd = programText(u8" и ");
constexpr auto kAllWithinNow = programText(u8"сейчас все дозы в пределах ±");
constexpr auto kNoChangeNeeded = programText(u8" %: менять поправку не обязательно\n");
constexpr auto kOneCorrectionCannot = programText(u8"одной поправкой все дозы в ±");
constexpr auto kCannotFitBest = programText(u8" % не уложить: лучшее — ±");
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
constexpr auto kFromA = programText(u8" (А)\n");
constexpr auto kFromB = programText(u8" (Б)\n");
constexpr auto kNotTheSum = programText(
    u8"новое значение — не сумма нынешнего и поправки, если нынешнее не 0;\n"
    u8"впишите нынешнее в kolonka.txt («установлено: …»), и программа посчитает новое\n");
constexpr auto kOnTopOfTheSet = programText(u8" % к нынешней");

// The columns: the dose's number, its reference and raw value, and its
// errors now, after A and after B; the labels of the last rows span the
// first three.
constexpr std::size_t kDoseWidth = 4;
constexpr std::size_t kValueWidth = 11;
constexpr std::size_t kNowWidth = 12;
constexpr std::size_t kAfterWidth = 13;
constexpr std::size_t kLabelWidth = kDoseWidth + 2 * kValueWidth;

// Right-aligned in `width` characters; a longer text keeps one blank before it, but at
// the start of a line.
void cell(std::string& line, std::string_view text, std::size_t width)
{
    const bool lineStarts = line.empty() || line.back() == '\n';
    const std::size_t shown = characterCount(text);
    line.append(shown < width ? width - shown : lineStarts ? 0 : 1, ' ');
    line += text;
}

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
    std::vector<const ErrorColumn*> columns{&table.now};
    if (table.a) columns.push_back(&table.a->column);
    if (table.b) columns.push_back(&table.b->column);
    return columns;
}

std::size_t widthOfColumn(std::size_t column) { return column == 0 ? kNowWidth : kAfterWidth; }

std::string listed(const std::vector<int>& numbers)
{
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += i + 1 == numbers.size() ? std::string(kAnd.view()) : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

std::string tableLines(const DoseTable& table)
{
    const std::vector<const ErrorColumn*> columns = columnsOf(table);
    std::string text(kTitle.view());
    cell(text, kDoseHeader.view(), kDoseWidth);
    cell(text, kReferenceHeader.view(), kValueWidth);
    cell(text, kRawHeader.view(), kValueWidth);
    for (std::size_t c = 0; c < columns.size(); ++c) cell(text, kErrorHeaders[c], widthOfColumn(c));
    text += '\n';

    for (std::size_t i = 0; i < table.refuellings.size(); ++i) {
        cell(text, std::to_string(i + 1), kDoseWidth);
        cell(text, valueAsReadText(table.refuellings[i].reference), kValueWidth);
        cell(text, valueAsReadText(table.refuellings[i].raw), kValueWidth);
        for (std::size_t c = 0; c < columns.size(); ++c)
            cell(text, doseErrorText(columns[c]->errors[i]), widthOfColumn(c));
        text += '\n';
    }

    label(text, kLargestLabel.view());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // The label's own padding stands for the first column's.
        const std::string largest = dToLargestErrorStrWithComma(columns[c]->largest, table.limits);
        cell(text, largest, widthOfColumn(c));
    }
    text += '\n';
    for (const double limit : table.limits) {
        label(text, withinLabel(limit));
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
    const std::string tighter = limitText(table.limits.front());
    const std::string best = dToLargestErrorStrWithComma(table.bestLargest, table.limits);
    std::string text;
    switch (table.oneCorrection) {
    case OneCorrection::fits:
        break;
    case OneCorrection::cannot:
        text += kOneCorrectionCannot.view();
        text += tighter;
        text += kCannotFitBest.view();
        text += best;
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
        text += dToShortestStrWithComma(table.settings.controller.step);
        text += kAllDosesIn.view();
        text += tighter;
        text += kCannotFitExact.view();
        text += best;
        text += kPercentClosed.view();
        break;
    }
    return text;
}

std::string enterLines(const DoseTable& table)
{
    const GridChoice* entered = valueToEnter(table);
    if (!entered) return {};
    const Controller& controller = table.settings.controller;
    const auto from = table.b ? kFromB.view() : kFromA.view();
    std::string text(kEnter.view());
    if (!controller.setValue) {
        // Only the percent form is without a value set: its values are
        // changes on top of the one set, and a change of 0 is none.
        if (entered->value.count == 0) {
            text += kNothingKeepTheSet.view();
            text += from;
            return text;
        }
        text += kCorrectionOnTop.view();
        text += controllerValueText(controller, entered->value);
        text += from;
        text += kNotTheSum.view();
        return text;
    }
    if (table.alreadySet) {
        text += kNothingAlreadySet.view();
        text += controllerValueText(controller, entered->value);
    } else {
        text += controllerValueText(controller, entered->value);
        text += kInsteadOf.view();
        text += setValueText(controller);
    }
    text += from;
    return text;
}

}  // namespace

std::string valueAsReadText(float value)
{
    std::string text = fToShortestStrWithComma(value);
    // The exponent form and the infinities stay as they are.
    if (text.find_first_of("ei") != std::string::npos) return text;
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return text + ",00";
    if (text.size() - comma - 1 < 2) text += '0';
    return text;
}

std::string doseErrorText(const std::optional<double>& error)
{
    if (!error) return "?";
    const std::string text = dToHundredthsStrWithComma(*error);
    // "0,00" has no sign; "nan" none either.
    return *error > 0 && text != "0,00" ? "+" + text : text;
}

std::string limitText(double limit) { return dToShortestStrWithComma(limit); }

std::string withinLabel(double limit)
{
    return std::string(kWithinLabel.view()) + limitText(limit) + std::string(kPercentUnit.view());
}

std::string_view verdictText(const ErrorColumn& column, double limit)
{
    return withinLimit(column, limit) ? kYes.view() : kNo.view();
}

std::string controllerValueText(const Controller& controller, GridValue value)
{
    const ControllerFormRow& form = formRow(controller.form);
    const std::string number = gridText(value);
    // Without the value set, a change on top of it, with its sign.
    if (!controller.setValue && !form.needsSetValue)
        return (value.count > 0 ? "+" : "") + number + std::string(kOnTopOfTheSet.view());
    return std::string(form.before) + number + std::string(form.unit);
}

std::string setValueText(const Controller& controller)
{
    if (!controller.setValue) return {};
    return controller.setValueText + std::string(formRow(controller.form).unit);
}

std::string doseTableLinesAfter(const DoseTable& table)
{
    if (!table.anyDefined) return notComparedLine(table.notCompared);
    const Controller& controller = table.settings.controller;
    std::string text;
    if (table.a) {
        text += kLineA.view();
        text += controllerValueText(controller, table.a->value);
        text += kForZeroMean.view();
    }
    if (table.b) {
        text += kLineB.view();
        text += controllerValueText(controller, table.b->value);
        text += kForSmallestErrors.view();
    }
    text += notComparedLine(table.notCompared);
    if (table.withinNow) {
        text += kAllWithinNow.view();
        text += limitText(table.limits.front());
        text += kNoChangeNeeded.view();
    }
    text += oneCorrectionLines(table);
    text += enterLines(table);
    return text;
}

std::string doseTableText(const DoseTable& table)
{
    if (!table.anyDefined) return doseTableLinesAfter(table);
    return tableLines(table) + doseTableLinesAfter(table);
}
