/*
 * Builds the page as one HTML string, top to bottom, from a run's record that it only reads.
 * protocolPage writes the head and then appends what one function per section returns, so the
 * order of its calls is the order on paper. Whether the run checks an earlier one (isACheck)
 * decides two things: the pair of tables in section 1, and whether section 4 is printed to be
 * filled in by hand. Texts read from files pass through isolated, or through orToFillIn where they
 * may be empty; the program's own labels go in as they stand.
 */
#include "record/protocol_page.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "answer/date_text.h"
#include "answer/dose_table_text.h"
#include "answer/sweep_answer.h"
#include "doses/controller_grid.h"
#include "number_text/number_text.h"
#include "record/dose_plot.h"
#include "record/html_text.h"
#include "record/program_version.h"

namespace {

// Print styles: an A4 page with margins a printer keeps, black on white,
// the tables ruled.
constexpr std::string_view kStyle = R"(@page { size: A4; margin: 10mm 12mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 8pt; color: #000; background: #fff; margin: 0; }
@media screen { body { max-width: 186mm; margin: 8mm auto; } }
h1 { font-size: 13pt; margin: 0; }
h2 { font-size: 9pt; margin: 5pt 0 2pt; }
p { margin: 2pt 0; }
.note { font-style: italic; margin-bottom: 5pt; }
table { border-collapse: collapse; }
.fields { line-height: 1.35; }
.field { margin-right: 12pt; overflow-wrap: anywhere; }
.field b { font-weight: bold; }
.doses th, .doses td, .checks th, .checks td { border: 0.6pt solid #000; padding: 1pt 5pt; }
.doses td { text-align: right; white-space: nowrap; }
.doses td.label { text-align: left; }
.checks td { height: 10pt; min-width: 28mm; }
.lines { white-space: pre-wrap; font-family: "DejaVu Sans Mono", "Courier New", monospace; font-size: 8pt; }
.warnings { margin: 0; padding-left: 12pt; }
.warnings li { white-space: pre-wrap; overflow-wrap: anywhere; }
svg { display: block; width: 100%; height: auto; max-height: 60mm; }
svg text { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9px; fill: #000; }
.sign td { padding: 6pt 14pt 0 0; }
.conclusion { font-weight: bold; margin-top: 4pt; }
.earlier { margin-bottom: 2pt; }
.pair { display: flex; gap: 6mm; align-items: flex-start; }
)";

// A text from in.txt, kolonka.txt or the journal: escaped, and in a
// bidirectional isolate of its own, so that no character of it (an invisible
// right-to-left mark among them) can reorder what follows it on the page.
std::string isolated(std::string_view utf8) { return "<bdi>" + htmlText(utf8) + "</bdi>"; }

// A value given, isolated; a line to fill in by hand where none is.
std::string orToFillIn(const std::string& utf8Value)
{
    // Only an empty text counts as not given. The line to fill in is the program's own constant,
    // so it goes in without escaping.
    return utf8Value.empty() ? std::string(kToFillIn) : isolated(utf8Value);
}

// The fields in a flowing block: short ones share a line, a long one takes
// the lines it needs and no more.
std::string fieldsBlock(const RunRecord& record)
{
    const Controller& controller = record.dispenser.settings.controller;
    // The second of each pair is finished HTML: the loop at the end puts names and values in
    // unescaped, so a text from a file must be escaped before it is added here.
    std::vector<std::pair<std::string, std::string>> fields;
    for (const DispenserKeyRow& row : kDispenserKeys) {
        // Rows of the kind setting are passed over; of the settings, the controller's form and its
        // value are added below under labels of their own.
        if (row.kind != KeyKind::setting)
            fields.emplace_back(row.label, orToFillIn(recordText(record.dispenser, row.key)));
    }
    fields.emplace_back("контроллер", htmlText(controllerFormName(controller.form)));
    const std::optional<DoseTable>& doses = record.answer.doseTable;
    // A run without a dose table has no kind to read, and its fields are labelled as an
    // adjustment's.
    const RunKind kind = doses ? doses->kind : RunKind::adjustment;
    // The same value means different things by kind: in a check run it is the one set after the
    // adjustment, in an adjustment the one before it. A repeated pour is labelled with neither.
    const char* setLabel = kind == RunKind::checkRun     ? "установлено после настройки"
                           : kind == RunKind::repeatPour ? "установлено"
                                                         : "установлено до настройки";
    fields.emplace_back(setLabel, orToFillIn(setValueAsShown(controller)));
    fields.emplace_back("дата и время расчёта", dateText(record.time) + " " + timeText(record.time));
    fields.emplace_back("программа", std::string(kProgramName) + " " + std::string(kProgramVersion));
    std::string html = "<p class=\"fields\">\n";
    for (const auto& [name, value] : fields) {
        html += "<span class=\"field\">" + name + ": <b>" + value + "</b></span>\n";
    }
    return html + "</p>\n";
}

// The content goes in as HTML, so the caller escapes it. The label class turns a cell of the doses
// table to the left; the others stand to the right, as numbers do.
std::string cell(const std::string& content, bool label = false)
{
    return std::string(label ? "<td class=\"label\">" : "<td>") + content + "</td>";
}

std::string doseTableHtml(const DoseTable& table)
{
    // The errors' columns stand in the order now, A, B, and the loops below all walk this list, so
    // each row has as many cells as the header. The headers are taken from kErrorHeaders by
    // position: with now and A there are two columns and headers 0 and 1 are used. B's header
    // therefore counts on A being present too.
    std::vector<const ErrorColumn*> columns{&table.now};
    if (table.a) columns.push_back(&table.a->column);
    if (table.b) columns.push_back(&table.b->column);
    std::string html = "<table class=\"doses\">\n<tr>";
    for (const std::string_view header : {kDoseHeader.view(), kReferenceHeader.view(), kRawHeader.view()})
        html += "<th>" + std::string(header) + "</th>";
    for (std::size_t c = 0; c < columns.size(); ++c) html += "<th>" + std::string(kErrorHeaders[c]) + "</th>";
    html += "</tr>\n";
    for (std::size_t i = 0; i < table.refuellings.size(); ++i) {
        // Doses are numbered from 1 on the page. The reference and the raw value are the table's
        // texts, not numbers formatted anew, so they keep the form they have there.
        html += "<tr>" + cell(std::to_string(i + 1)) + cell(isolated(table.referenceTexts[i])) +
                cell(isolated(table.rawTexts[i]));
        for (const ErrorColumn* column : columns) html += cell(doseErrorText(column->errors[i]));
        html += "</tr>\n";
    }
    // The label spans the dose, reference and raw columns, which puts each largest error under its
    // own column of errors. A column added before the errors needs this span, and the one in the
    // rows of limits, widened.
    html += "<tr><td class=\"label\" colspan=\"3\">" + std::string(kLargestLabel.view()) + "</td>";
    for (const ErrorColumn* column : columns) html += cell(column->largest.text);
    html += "</tr>\n";
    // One row for each limit; its index also picks the column's verdict, so the verdicts must
    // stand in the order of table.limits.
    for (std::size_t limit = 0; limit < table.limits.size(); ++limit) {
        html += "<tr><td class=\"label\" colspan=\"3\">" + withinLabel(table.limits[limit]) + "</td>";
        for (const ErrorColumn* column : columns) html += cell(std::string(verdictText(*column, limit)));
        html += "</tr>\n";
    }
    html += "</table>\n";
    return html;
}

// The earlier run of a check run or a repeated pour, from its journal line:
// its date and time, its value set, each dose's reference, reading and
// error as that run wrote them.
std::string earlierTableHtml(const LastRunComparison& last, std::string_view title, const DoseTable& table)
{
    const EarlierRun& earlier = last.earlier;
    std::string html = "<p class=\"earlier\"><b>" + std::string(title) + "</b>: " + dateText(earlier.time) + " " +
                       timeText(earlier.time);
    // A value the earlier run did not give is left out with its label, not shown as a blank. The
    // unit is that of this run's controller form, which counts on the earlier run having had the
    // same form.
    if (!earlier.setValue.empty()) {
        html +=
            ", установлено " + isolated(earlier.setValue + std::string(formRow(table.settings.controller.form).unit));
    }
    if (!earlier.page.empty()) html += ", протокол " + isolated(earlier.page);
    html += "</p>\n<table class=\"doses\">\n<tr>";
    for (const std::string_view header :
         {kDoseHeader.view(), kReferenceHeader.view(), kRawHeader.view(), kNowHeader.view()})
        html += "<th>" + std::string(header) + "</th>";
    html += "</tr>\n";
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        const std::string& error = earlier.errors[i];
        // The error is a text with a decimal comma, so its sign is judged by its characters:
        // "0,31" has a '3' beside zeros and commas and becomes "+0,31"; "0,00" has nothing else
        // and stays without a sign; "-0,27" keeps its own.
        const bool positive =
            !error.empty() && error.front() != '-' && error.find_first_not_of("0,") != std::string::npos;
        // An error that is empty is shown as "?", while an empty reference or reading leaves its
        // cell blank.
        html += "<tr>" + cell(std::to_string(i + 1)) + cell(isolated(earlier.references[i])) +
                cell(isolated(earlier.readings[i])) +
                cell(error.empty() ? "?" : isolated((positive ? "+" : "") + error)) + "</tr>\n";
    }
    return html + "</table>\n";
}

// The doses beyond the tighter limit now, with their errors: "доза 1
// (+0,31 %)", "дозы 1 и 5 (+0,31 и -0,27 %)".
std::string dosesBeyondText(const DoseTable& table, const std::vector<int>& doses)
{
    std::string numbers;
    std::string errors;
    // Numbers and errors are built in step with the same separators, so the n-th error belongs to
    // the n-th dose: doses 1, 3 and 5 give "1, 3 и 5". The list must not be empty, which
    // conclusionHtml checks before it calls.
    for (std::size_t i = 0; i < doses.size(); ++i) {
        const std::string separator = i == 0 ? "" : i + 1 == doses.size() ? " и " : ", ";
        numbers += separator + std::to_string(doses[i]);
        // The doses in the list count from 1, the errors from 0.
        errors += separator + doseErrorText(table.now.errors[static_cast<std::size_t>(doses[i] - 1)]);
    }
    return (doses.size() == 1 ? "доза " : "дозы ") + numbers + " (" + errors + " %)";
}

// The conclusion of a check run or a repeated pour, judged as the console's
// line is, against the tighter limit.
std::string conclusionHtml(const DoseTable& table)
{
    // Needs a table with lastRun; answerSection calls this only after isACheck has found one.
    const LastRunComparison& last = *table.lastRun;
    const bool check = table.kind == RunKind::checkRun;
    std::string text = check ? "заключение: после настройки " : "заключение: ";
    // The first limit is taken as the tighter one, so table.limits must hold at least one and
    // begin with it.
    const std::string limit = limitText(table.limits.front());
    if (last.dosesBeyond.empty()) {
        text += "все дозы в пределах ±" + limit + " %";
    } else {
        text += "за пределом ±" + limit + " % " + dosesBeyondText(table, last.dosesBeyond);
    }
    return "<p class=\"conclusion\">" + text + "</p>\n";
}

// Both halves are needed: without lastRun there is no earlier pour to set beside this one, and an
// adjustment that does have a lastRun is still printed as an adjustment.
bool isACheck(const DoseTable& table) { return table.lastRun && table.kind != RunKind::adjustment; }

// Without a dose table the section is one sentence with the reason, and ends there. Otherwise a
// check gets two tables and a conclusion, another run its single table, and both end with the
// lines under the table.
std::string answerSection(const SweepAnswer& answer)
{
    std::string html = "<h2>1. Погрешность доз: (показание - эталон) / эталон · 100</h2>\n";
    if (!answer.doseTable) {
        // Two different failures: the difference does depend on the correction but its zero lies
        // outside single precision, or it does not depend on it at all.
        const char* why =
            answer.zero.dependsOnCorrection
                ? "Поправку для доз найти нельзя: средняя разность равна нулю вне чисел одинарной точности."
                : "Поправку для доз найти нельзя: средняя разность от поправки не зависит.";
        html += "<p>" + std::string(why) + "</p>\n";
        return html;
    }
    const DoseTable& table = *answer.doseTable;
    if (isACheck(table)) {
        // The two pours side by side: the earlier one, and this one.
        const bool check = table.kind == RunKind::checkRun;
        html += "<div class=\"pair\">\n<div>\n";
        html += earlierTableHtml(*table.lastRun, check ? "до настройки" : "прежний пролив", table);
        html += "</div>\n<div>\n<p class=\"earlier\"><b>" +
                std::string(check ? "после настройки: проверочный пролив" : "повторный пролив") + "</b>";
        if (!table.setValueText.empty()) {
            // What the form writes before the value is joined to it first, so that both stand in
            // one isolate and keep their order.
            html += std::string(check ? ", введено " : ", установлено ") +
                    isolated(std::string(formRow(table.settings.controller.form).before) + table.setValueText);
        }
        html += "</p>\n";
        if (table.anyDefined) html += doseTableHtml(table);
        html += "</div>\n</div>\n";
        html += conclusionHtml(table);
    } else if (table.anyDefined) {
        html += doseTableHtml(table);
    }
    // The text comes as several lines in one string; the class "lines" keeps its line breaks,
    // which HTML would otherwise fold into spaces.
    html += "<p class=\"lines\">" + isolated(doseTableLinesAfter(table)) + "</p>\n";
    return html;
}

// The plot goes in as markup, unescaped. Where there is none, the section stays with a sentence in
// its place, so the headings keep their numbers.
std::string plotSection(const SweepAnswer& answer)
{
    std::string html = "<h2>2. Погрешность доз от значения в контроллере</h2>\n";
    const std::optional<std::string> svg = answer.doseTable ? dosePlotSvg(*answer.doseTable) : std::nullopt;
    if (svg) return html + *svg;
    // With a dose compared, a missing plot is put down to errors too large to draw; without one,
    // or without a dose table, there was nothing to draw.
    const bool anyDose = answer.doseTable && answer.doseTable->anyDefined;
    html += anyDose ? "<p>График не построен: значения в in.txt дают погрешности, слишком большие, чтобы их нарисовать "
                      "(проверьте in.txt).</p>\n"
                    : "<p>График не построен: ни одна доза не сравнивалась.</p>\n";
    return html;
}

// The ordered list numbers the warnings, so their texts carry no number from here. A warning of
// several lines stays one item, its line breaks kept by the style.
std::string warningsSection(const Warnings& warnings)
{
    std::string html = "<h2>3. Предупреждения программы</h2>\n";
    if (warnings.empty()) return html + "<p>нет</p>\n";
    html += "<ol class=\"warnings\">\n";
    for (const Warning& warning : warnings) html += "<li>" + isolated(linesOf(warning)) + "</li>\n";
    return html + "</ol>\n";
}

// A check run to come: its doses to fill in by hand, and the conclusion.
std::string byHandSection()
{
    std::string html = "<h2>4. Проверочный пролив после настройки (заполняется вручную)</h2>\n";
    // Two blanks side by side make one longer line to write on.
    html += "<p>Введено в контроллер: " + std::string(kToFillIn) + kToFillIn + "</p>\n";
    html +=
        "<table class=\"checks\">\n<tr><th>контрольная доза</th><th>по мернику</th><th>по ТРК</th>"
        "<th>погрешность, %</th></tr>\n";
    for (int dose = 1; dose <= kRefuelCount; ++dose) {
        // The empty cells get their room for handwriting from the style of .checks td, its height
        // and least width.
        html += "<tr><td>" + std::to_string(dose) + "</td><td></td><td></td><td></td></tr>\n";
    }
    html += "</table>\n";
    html += "<p class=\"conclusion\">заключение: " + std::string(kToFillIn) + "</p>\n";
    return html;
}

// The lines to sign: the performer's and the checker's, each with the name
// kolonka.txt gives.
std::string signaturesSection(const RunRecord& record)
{
    std::string html = "<table class=\"sign\">\n";
    // A name not given leaves a blank, so the row can still be filled in and signed on paper.
    for (const DispenserKey key : {DispenserKey::performer, DispenserKey::checkedBy}) {
        html += "<tr><td>" + std::string(keyRow(key).label) + ": " + orToFillIn(recordText(record.dispenser, key)) +
                "</td><td>подпись: " + kToFillIn + kToFillIn + "</td><td>дата: " + kToFillIn + "</td></tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace

std::string protocolPage(const RunRecord& record)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
    // Nothing to fetch, nothing to run.
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";
    // The styles must stay inside the page: the policy above allows inline styles and blocks the
    // rest, so a style sheet, a script or a picture loaded from elsewhere would not work.
    html += "<title>" + std::string(kProtocolTitle) + "</title>\n<style>\n" + std::string(kStyle) + "</style>\n";
    html += "</head>\n<body>\n";
    html += "<h1>" + std::string(kProtocolTitle) + "</h1>\n";
    html += "<p class=\"note\">" + std::string(kNotACertificate) + "</p>\n";
    html += fieldsBlock(record);
    html += answerSection(record.answer);
    html += plotSection(record.answer);
    html += warningsSection(record.warnings);
    const std::optional<DoseTable>& doses = record.answer.doseTable;
    // A check run already is the check pour this section leaves room for. Being the last numbered
    // section, it can drop out without a gap in the numbers. A run without a dose table still gets
    // it.
    if (!doses || !isACheck(*doses)) html += byHandSection();
    html += signaturesSection(record);
    html += "</body>\n</html>\n";
    return html;
}
