#include "record/journal_line.h"

#include <functional>
#include <string_view>
#include <vector>

#include "answer/dose_table_text.h"
#include "doses/controller_grid.h"
#include "doses/dose_errors.h"
#include "number_text/rounded_number_text.h"
#include "record/program_version.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kSeparator = ';';

// A number the technician typed, as a number: the decimal point a comma.
std::string typedNumber(std::string text)
{
    for (char& c : text) c = c == '.' ? ',' : c;
    return text;
}

std::string errorNumber(const std::optional<double>& error)
{
    return error ? dToHundredthsStrWithComma(*error) : std::string();
}

}  // namespace

std::string csvTextField(std::string_view utf8)
{
    std::string text(utf8);
    if (!text.empty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' || text.front() == '@')) {
        text.insert(0, 1, '\'');
    }
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

namespace {

// A field of the line from the record of the run.
using JournalField = std::function<std::string(const RunRecord&)>;

struct JournalColumn {
    std::string name;
    JournalField field;
};

const DoseTable* dosesOf(const RunRecord& record)
{
    return record.answer.doseTable ? &*record.answer.doseTable : nullptr;
}

// A's or B's value, and its largest error.
JournalField gridValueOf(std::optional<GridChoice> DoseTable::*choice)
{
    return [choice](const RunRecord& record) {
        const DoseTable* doses = dosesOf(record);
        return doses && (doses->*choice) ? gridText((doses->*choice)->value) : std::string();
    };
}

JournalField largestAfter(std::optional<GridChoice> DoseTable::*choice)
{
    return [choice](const RunRecord& record) {
        const DoseTable* doses = dosesOf(record);
        if (!doses || !(doses->*choice)) return std::string();
        return dToLargestErrorStrWithComma((doses->*choice)->column.largest, doses->limits);
    };
}

// The journal's columns in their order, each with the field it writes: the
// header and every line are made from this one list.
std::vector<JournalColumn> journalColumns()
{
    std::vector<JournalColumn> columns = {
        {"дата", [](const RunRecord& record) { return dateText(record.time); }},
        {"время", [](const RunRecord& record) { return timeText(record.time); }},
    };
    for (const DispenserKeyRow& row : kDispenserKeys) {
        if (row.kind != KeyKind::recordText) continue;
        const DispenserKey key = row.key;
        columns.push_back({std::string(row.label),
                           [key](const RunRecord& record) { return csvTextField(recordText(record.dispenser, key)); }});
    }
    columns.push_back({"контроллер", [](const RunRecord& record) {
                           return std::string(controllerFormName(record.dispenser.settings.controller.form));
                       }});
    columns.push_back({"установлено", [](const RunRecord& record) {
                           const Controller& controller = record.dispenser.settings.controller;
                           return controller.setValue ? typedNumber(controller.setValueText) : std::string();
                       }});
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        const std::string number = std::to_string(i + 1);
        columns.push_back(
            {"эталон " + number, [i](const RunRecord& record) { return valueAsReadText(record.table[i].reference); }});
    }
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        const std::string number = std::to_string(i + 1);
        columns.push_back(
            {"счётчик " + number, [i](const RunRecord& record) { return valueAsReadText(record.table[i].raw); }});
    }
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        const std::string number = std::to_string(i + 1);
        columns.push_back({"сейчас " + number + ", %",
                           [i](const RunRecord& record) { return errorNumber(doseError(record.table[i], 0.0)); }});
    }
    columns.push_back({"А", gridValueOf(&DoseTable::a)});
    columns.push_back({"наибольшая после А, %", largestAfter(&DoseTable::a)});
    columns.push_back({"Б", gridValueOf(&DoseTable::b)});
    columns.push_back({"наибольшая после Б, %", largestAfter(&DoseTable::b)});
    columns.push_back({"ввести", [](const RunRecord& record) {
                           const DoseTable* doses = dosesOf(record);
                           const GridChoice* entered = doses ? valueToEnter(*doses) : nullptr;
                           return entered ? gridText(entered->value) : std::string();
                       }});
    columns.push_back(
        {"предупреждений", [](const RunRecord& record) { return std::to_string(record.warnings.size()); }});
    columns.push_back({"версия", [](const RunRecord&) { return std::string(kProgramVersion); }});
    return columns;
}

const std::vector<JournalColumn>& theColumns()
{
    static const std::vector<JournalColumn> columns = journalColumns();
    return columns;
}

}  // namespace

std::string journalHeader()
{
    std::string header = kByteOrderMark;
    const std::vector<JournalColumn>& columns = theColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) header += kSeparator;
        header += columns[i].name;
    }
    return header + kJournalLineEnd;
}

std::string journalLine(const RunRecord& record)
{
    std::string line;
    const std::vector<JournalColumn>& columns = theColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) line += kSeparator;
        line += columns[i].field(record);
    }
    return line + kJournalLineEnd;
}

JournalHeaderKind journalHeaderKind(std::string_view start)
{
    const std::string current = journalHeader();
    if (start.starts_with(current)) return JournalHeaderKind::current;
    for (const std::string_view header : kJournalHeaders) {
        if (header != current && start.starts_with(header)) return JournalHeaderKind::earlier;
    }
    return JournalHeaderKind::foreign;
}
