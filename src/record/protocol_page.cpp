#include "record/protocol_page.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "answer/dose_table_text.h"
#include "answer/sweep_answer.h"
#include "doses/controller_grid.h"
#include "number_text/rounded_number_text.h"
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
)";

// A value given, escaped; a line to fill in by hand where none is.
std::string orToFillIn(const std::string& utf8Value)
{
    return utf8Value.empty() ? std::string(kToFillIn) : htmlText(utf8Value);
}

// The fields in a flowing block: short ones share a line, a long one takes
// the lines it needs and no more.
std::string fieldsBlock(const RunRecord& record)
{
    const Controller& controller = record.dispenser.settings.controller;
    std::vector<std::pair<std::string, std::string>> fields;
    for (const DispenserKeyRow& row : kDispenserKeys) {
        if (row.kind != KeyKind::setting)
            fields.emplace_back(row.label, orToFillIn(recordText(record.dispenser, row.key)));
    }
    fields.emplace_back("контроллер", htmlText(controllerFormName(controller.form)));
    fields.emplace_back("установлено до настройки", orToFillIn(setValueAsShown(controller)));
    fields.emplace_back("дата и время расчёта", dateText(record.time) + " " + timeText(record.time));
    fields.emplace_back("программа", std::string(kProgramName) + " " + std::string(kProgramVersion));
    std::string html = "<p class=\"fields\">\n";
    for (const auto& [name, value] : fields) {
        html += "<span class=\"field\">" + name + ": <b>" + value + "</b></span>\n";
    }
    return html + "</p>\n";
}

std::string cell(const std::string& content, bool label = false)
{
    return std::string(label ? "<td class=\"label\">" : "<td>") + content + "</td>";
}

std::string doseTableHtml(const DoseTable& table)
{
    std::vector<const ErrorColumn*> columns{&table.now};
    if (table.a) columns.push_back(&table.a->column);
    if (table.b) columns.push_back(&table.b->column);
    std::string html = "<table class=\"doses\">\n<tr>";
    for (const std::string_view header : {kDoseHeader.view(), kReferenceHeader.view(), kRawHeader.view()})
        html += "<th>" + std::string(header) + "</th>";
    for (std::size_t c = 0; c < columns.size(); ++c) html += "<th>" + std::string(kErrorHeaders[c]) + "</th>";
    html += "</tr>\n";
    for (std::size_t i = 0; i < table.refuellings.size(); ++i) {
        html += "<tr>" + cell(std::to_string(i + 1)) + cell(htmlText(table.referenceTexts[i])) +
                cell(htmlText(table.rawTexts[i]));
        for (const ErrorColumn* column : columns) html += cell(doseErrorText(column->errors[i]));
        html += "</tr>\n";
    }
    html += "<tr><td class=\"label\" colspan=\"3\">" + std::string(kLargestLabel.view()) + "</td>";
    for (const ErrorColumn* column : columns) html += cell(column->largest.text);
    html += "</tr>\n";
    for (std::size_t limit = 0; limit < table.limits.size(); ++limit) {
        html += "<tr><td class=\"label\" colspan=\"3\">" + withinLabel(table.limits[limit]) + "</td>";
        for (const ErrorColumn* column : columns) html += cell(std::string(verdictText(*column, limit)));
        html += "</tr>\n";
    }
    html += "</table>\n";
    return html;
}

std::string answerSection(const SweepAnswer& answer)
{
    std::string html = "<h2>1. Погрешность доз: (показание - эталон) / эталон · 100</h2>\n";
    if (!answer.doseTable) {
        const char* why =
            answer.zero.dependsOnCorrection
                ? "Поправку для доз найти нельзя: средняя разность равна нулю вне чисел одинарной точности."
                : "Поправку для доз найти нельзя: средняя разность от поправки не зависит.";
        html += "<p>" + std::string(why) + "</p>\n";
        return html;
    }
    const DoseTable& table = *answer.doseTable;
    if (table.anyDefined) html += doseTableHtml(table);
    html += "<p class=\"lines\">" + htmlText(doseTableLinesAfter(table)) + "</p>\n";
    return html;
}

std::string plotSection(const SweepAnswer& answer)
{
    std::string html = "<h2>2. Погрешность доз от изменения показаний</h2>\n";
    const std::optional<std::string> svg = answer.doseTable ? dosePlotSvg(*answer.doseTable) : std::nullopt;
    if (svg) return html + *svg;
    const bool anyDose = answer.doseTable && answer.doseTable->anyDefined;
    html += anyDose ? "<p>График не построен: значения в in.txt дают погрешности, слишком большие, чтобы их нарисовать "
                      "(проверьте in.txt).</p>\n"
                    : "<p>График не построен: ни одна доза не сравнивалась.</p>\n";
    return html;
}

std::string warningsSection(const Warnings& warnings)
{
    std::string html = "<h2>3. Предупреждения программы</h2>\n";
    if (warnings.empty()) return html + "<p>нет</p>\n";
    html += "<ol class=\"warnings\">\n";
    for (const Warning& warning : warnings) html += "<li>" + htmlText(linesOf(warning)) + "</li>\n";
    return html + "</ol>\n";
}

std::string byHandSection()
{
    std::string html = "<h2>4. После настройки (заполняется вручную)</h2>\n";
    html += "<p>Введено в контроллер: " + std::string(kToFillIn) + kToFillIn + "</p>\n";
    html +=
        "<table class=\"checks\">\n<tr><th>контрольная доза</th><th>по мернику</th><th>по ТРК</th>"
        "<th>погрешность, %</th></tr>\n";
    for (int dose = 1; dose <= kRefuelCount; ++dose) {
        html += "<tr><td>" + std::to_string(dose) + "</td><td></td><td></td><td></td></tr>\n";
    }
    html += "</table>\n";
    html += "<table class=\"sign\">\n<tr><td>Пломбы сняты: " + std::string(kToFillIn) + kToFillIn +
            "</td><td>Пломбы установлены: " + kToFillIn + kToFillIn + "</td></tr>\n";
    html += "<tr><td>Подпись исполнителя: " + std::string(kToFillIn) + kToFillIn + "</td><td>Дата: " + kToFillIn +
            "</td></tr>\n</table>\n";
    return html;
}

}  // namespace

std::string protocolPage(const RunRecord& record)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
    // Nothing to fetch, nothing to run.
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";
    html += "<title>" + std::string(kProtocolTitle) + "</title>\n<style>\n" + std::string(kStyle) + "</style>\n";
    html += "</head>\n<body>\n";
    html += "<h1>" + std::string(kProtocolTitle) + "</h1>\n";
    html += "<p class=\"note\">" + std::string(kNotACertificate) + "</p>\n";
    html += fieldsBlock(record);
    html += answerSection(record.answer);
    html += plotSection(record.answer);
    html += warningsSection(record.warnings);
    html += byHandSection();
    html += "</body>\n</html>\n";
    return html;
}
