/*
 * Turns the record of a run into one line of a semicolon-separated journal, and tells which column
 * stands where. A list of columns, each a name with a function from the record to its text, is
 * built on first use and kept; the header, the lines and the lookups by name read it, so their
 * order and width agree. Number columns are filtered down to plain decimals, free texts are quoted
 * where needed, and the line is then joined as it is. The finished header also serves to tell a
 * journal of the current layout from an earlier or a foreign one.
 */
#include "record/journal_line.h"

#include <functional>
#include <string_view>
#include <vector>

#include "answer/dose_table_text.h"
#include "answer/earlier_run.h"
#include "doses/controller_grid.h"
#include "doses/dose_errors.h"
#include "number_text/number_text.h"
#include "record/program_version.h"

namespace {

// Part of the header's text, so a first line is compared with these three bytes in place.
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
    return error ? dToDoseErrorStrWithComma(*error) : std::string();
}

}  // namespace

// The result can be joined into a line as it is. The text =1;2 first becomes '=1;2 and then, for
// its semicolon, is put in double quotes as a whole.
std::string csvTextField(std::string_view utf8)
{
    std::string text(utf8);
    // A spreadsheet would take a text with such a start for a formula. The apostrophe goes in
    // before the quoting, so it stands inside the quotes; plainField in the journal's search takes
    // it off again.
    if (!text.empty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' || text.front() == '@')) {
        text.insert(0, 1, '\'');
    }
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside a quoted field is doubled, or it would end the field early.
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

namespace {

// A field of the line from the record of the run.
using JournalField = std::function<std::string(const RunRecord&)>;

// The field must return text ready to be written: journalLine adds separators but escapes nothing.
struct JournalColumn {
    std::string name;
    JournalField field;
};

// Points into the record, so it holds only as long as the record does; null for a run without a
// dose table.
const DoseTable* dosesOf(const RunRecord& record)
{
    return record.answer.doseTable ? &*record.answer.doseTable : nullptr;
}

// Whether A, B and the value to enter are controller values: in the percent
// form without a value set they are changes on top, which the changes'
// columns hold.
bool controllerValuesOf(const RunRecord& record)
{
    const Controller& controller = record.dispenser.settings.controller;
    return controller.setValue || formRow(controller.form).needsSetValue;
}

// The most characters a number of the journal takes.
constexpr std::size_t kLongestJournalNumber = 20;

// A number as the journal writes it: a plain decimal with a comma, finite,
// without an exponent, at most kLongestJournalNumber characters ("-2,15",
// "1000,00"); anything else ("1e+30", "inf", a value of 300 digits) leaves
// the field empty rather than put into Excel what is no number.
std::string journalNumber(const std::string& text)
{
    if (text.empty() || text.size() > kLongestJournalNumber) return {};
    std::size_t at = text.front() == '-' ? 1 : 0;
    bool digits = false;
    bool comma = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            // One comma at most, and only after a digit: ",5" is refused here, "5," by the last
            // check, and a lone "-" because no digit was seen.
            digits = true;
        } else if (c == ',' && !comma && digits) {
            comma = true;
        } else {
            return {};
        }
    }
    return digits && text.back() != ',' ? text : std::string();
}

// A column whose field is a number.
JournalField numberOf(JournalField field)
{
    // The wrapped function is moved into the new one, which outlives this call in the list of
    // columns.
    return [field = std::move(field)](const RunRecord& record) { return journalNumber(field(record)); };
}

// A field of the dose table, empty without one.
JournalField ofTheTable(std::function<std::string(const DoseTable&)> field)
{
    return [field = std::move(field)](const RunRecord& record) {
        const DoseTable* doses = dosesOf(record);
        return doses ? field(*doses) : std::string();
    };
}

// A's or B's value, its largest error and the change it gives.
JournalField gridValueOf(std::optional<GridChoice> DoseTable::*choice)
{
    // A pointer to member lets one function serve both A and B; the table itself is looked up anew
    // for each record.
    return [choice](const RunRecord& record) {
        const DoseTable* doses = dosesOf(record);
        // The order matters: the table is tested for null before the choice in it is reached.
        if (!doses || !(doses->*choice) || !controllerValuesOf(record)) return std::string();
        return gridText((doses->*choice)->value);
    };
}

JournalField largestAfter(std::optional<GridChoice> DoseTable::*choice)
{
    return ofTheTable([choice](const DoseTable& doses) {
        return doses.*choice ? (doses.*choice)->column.largest.text : std::string();
    });
}

// Unlike gridValueOf, this does not ask controllerValuesOf, so the change is written even where
// the value's own column stays empty.
JournalField changeOf(std::optional<GridChoice> DoseTable::*choice)
{
    return ofTheTable(
        [choice](const DoseTable& doses) { return doses.*choice ? (doses.*choice)->change.text : std::string(); });
}

const char* adviceWord(Advice advice)
{
    switch (advice) {
    case Advice::nothing:
        return kAdviceNothing;
    case Advice::enter:
        return kAdviceEnter;
    case Advice::none:
        break;
    }
    // The empty word for Advice::none is a mark too: the search for a hose's last run passes over
    // a line whose advice is empty.
    return "";
}

const char* kindWord(RunKind kind)
{
    switch (kind) {
    case RunKind::checkRun:
        return "проверочный пролив";
    case RunKind::repeatPour:
        return "повторный пролив";
    case RunKind::adjustment:
        break;
    }
    return "расчёт";
}

// The journal's columns in their order, each with the field it writes: the
// header and every line are made from this one list.
std::vector<JournalColumn> journalColumns()
{
    // Date and time must stay the first two columns: takePlainLine finds them by their fixed
    // lengths and takes 2 off the numbers of the hose's columns. Those in turn must stand before
    // the advice, since it counts onward from them. A column added, renamed or moved changes the
    // header, and the search then passes over journals that begin with the former one.
    std::vector<JournalColumn> columns = {
        {kJournalDateColumn, [](const RunRecord& record) { return dateText(record.time); }},
        {kJournalTimeColumn, [](const RunRecord& record) { return timeText(record.time); }},
    };
    for (const DispenserKeyRow& row : kDispenserKeys) {
        if (row.kind != KeyKind::recordText) continue;
        // Captured by value below, since the function runs long after this loop has ended.
        const DispenserKey key = row.key;
        columns.push_back({std::string(row.label),
                           [key](const RunRecord& record) { return csvTextField(recordText(record.dispenser, key)); }});
    }
    columns.push_back({kJournalFormColumn, [](const RunRecord& record) {
                           return std::string(controllerFormName(record.dispenser.settings.controller.form));
                       }});
    columns.push_back({kJournalSetValueColumn, numberOf([](const RunRecord& record) {
                           const Controller& controller = record.dispenser.settings.controller;
                           if (!controller.setValue) return std::string();
                           // As typed; typed with an exponent, as the answer shows it.
                           const std::string typed = journalNumber(typedNumber(controller.setValueText));
                           // A typed "2.15" is kept as "2,15"; a typed "1e3" fails journalNumber
                           // for its letter and falls through to the text shown.
                           if (!typed.empty()) return typed;
                           std::string shown = setValueAsShown(controller);
                           // Cuts the unit off the end by its length in bytes, because numberOf
                           // would empty a field that still carried it. This relies on the shown
                           // text ending with the form's unit.
                           shown.resize(shown.size() - formRow(controller.form).unit.size());
                           return shown;
                       })});
    // The doses are grouped by quantity: first the references of them all, then the readings, then
    // the errors. Each function captures its own index by value.
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        columns.push_back({journalDoseColumn(kJournalReferenceColumn, i), numberOf([i](const RunRecord& record) {
                               return valueAsTypedText(record.typed[i].reference, record.table[i].reference);
                           })});
    }
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        columns.push_back({journalDoseColumn(kJournalReadingColumn, i), numberOf([i](const RunRecord& record) {
                               return valueAsTypedText(record.typed[i].raw, record.table[i].raw);
                           })});
    }
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        columns.push_back({journalDoseColumn(kJournalErrorColumn, i), numberOf([i](const RunRecord& record) {
                               if (const DoseTable* doses = dosesOf(record)) {
                                   return doses->now.errors[i] ? doses->now.errors[i]->text : std::string();
                               }
                               // A run that got no dose table still leaves its errors, worked out
                               // here from its own readings; a dose without an error leaves the
                               // field empty.
                               return errorNumber(doseError(record.table[i], 0.0));
                           })});
    }
    columns.push_back({kJournalAColumn, numberOf(gridValueOf(&DoseTable::a))});
    columns.push_back({"наибольшая после А, %", numberOf(largestAfter(&DoseTable::a))});
    columns.push_back({kJournalBColumn, numberOf(gridValueOf(&DoseTable::b))});
    columns.push_back({"наибольшая после Б, %", numberOf(largestAfter(&DoseTable::b))});
    columns.push_back({kJournalEnteredColumn, numberOf([](const RunRecord& record) {
                           const DoseTable* doses = dosesOf(record);
                           // Null where there is no value to enter, which leaves the field empty.
                           const GridChoice* entered = doses ? valueToEnter(*doses) : nullptr;
                           return entered && controllerValuesOf(record) ? gridText(entered->value) : std::string();
                       })});
    columns.push_back({"предупреждений", [](const RunRecord& record) { return std::to_string(record.warningCount); }});
    columns.push_back({"версия", [](const RunRecord&) { return std::string(kProgramVersion); }});
    // What the next visit starts from.
    columns.push_back({"предел, %", numberOf([](const RunRecord& record) {
                           const std::optional<double>& limit = record.dispenser.settings.limit;
                           // Without a limit in the settings, the tighter limit is written, so the
                           // line states a limit either way.
                           return limitText(limit ? *limit : kTighterLimitPercent);
                       })});
    columns.push_back({"шаг", numberOf([](const RunRecord& record) {
                           return dToSettingStrWithComma(record.dispenser.settings.controller.step);
                       })});
    columns.push_back({"дискретность, л", numberOf([](const RunRecord& record) {
                           return dToSettingStrWithComma(record.dispenser.settings.displayStep);
                       })});
    columns.push_back({"в пределах сейчас", ofTheTable([](const DoseTable& doses) {
                           // Three outcomes: without a defined dose the field is empty, which
                           // keeps "nothing to judge" apart from a "нет".
                           return std::string(doses.anyDefined ? (doses.withinNow ? "да" : "нет") : "");
                       })});
    columns.push_back({kJournalAdviceColumn,
                       ofTheTable([](const DoseTable& doses) { return std::string(adviceWord(doses.advice)); })});
    columns.push_back({"изменение А, %", numberOf(changeOf(&DoseTable::a))});
    columns.push_back({"изменение Б, %", numberOf(changeOf(&DoseTable::b))});
    columns.push_back({kJournalEnteredChangeColumn, numberOf(ofTheTable([](const DoseTable& doses) {
                           // Advice to change nothing is a known change of zero, so it is written
                           // as a number and not left empty like a run without a value to enter.
                           if (doses.advice == Advice::nothing) return std::string("0,00");
                           const GridChoice* entered = valueToEnter(doses);
                           return entered ? entered->change.text : std::string();
                       }))});
    columns.push_back({"средняя сейчас, %", numberOf(ofTheTable([](const DoseTable& doses) {
                           // Without a defined dose there is nothing to take a mean of, so both
                           // mean columns stay empty.
                           return doses.anyDefined ? doses.meanNow.text : std::string();
                       }))});
    columns.push_back({kJournalMeanAfterColumn, numberOf(ofTheTable([](const DoseTable& doses) {
                           return doses.anyDefined ? doses.meanAfter.text : std::string();
                       }))});
    columns.push_back({"вид", [](const RunRecord& record) {
                           const DoseTable* doses = dosesOf(record);
                           // A run without a dose table is written with the same word as an
                           // adjustment.
                           return std::string(kindWord(doses ? doses->kind : RunKind::adjustment));
                       }});
    columns.push_back({kJournalPageColumn, [](const RunRecord& record) { return csvTextField(record.pageName); }});
    for (const DispenserKeyRow& row : kDispenserKeys) {
        // These texts close the line, apart from the recordText keys near its start; a key of
        // neither kind gets no column.
        if (row.kind != KeyKind::protocolText) continue;
        const DispenserKey key = row.key;
        columns.push_back({std::string(row.label),
                           [key](const RunRecord& record) { return csvTextField(recordText(record.dispenser, key)); }});
    }
    return columns;
}

const std::vector<JournalColumn>& theColumns()
{
    // Built once, at the first call; the reference stays valid until the program ends.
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
        // Names are written without quoting, so a column's name must hold no semicolon, quote or
        // line break. A comma, as in ", %", does no harm.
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
        // An empty field still gets its separator, so a line has as many fields as the header has
        // names.
        line += columns[i].field(record);
    }
    return line + kJournalLineEnd;
}

// The names come without the byte order mark, in the header's order; the search takes their count
// as the width a line must have.
std::vector<std::string> journalColumnNames()
{
    std::vector<std::string> names;
    for (const JournalColumn& column : theColumns()) names.push_back(column.name);
    return names;
}

std::optional<std::size_t> journalColumn(std::string_view name)
{
    const std::vector<JournalColumn>& columns = theColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // An exact match of bytes, case and unit included; were a name there twice, the first
        // column would win.
        if (columns[i].name == name) return i;
    }
    return std::nullopt;
}

// Doses count from 0 in the code and from 1 in the names: dose 0 gives the column's name followed
// by " 1". Writing and reading back both build their names here, so they match.
std::string journalDoseColumn(std::string_view column, std::size_t dose)
{
    std::string name(column);
    name += ' ';
    name += std::to_string(dose + 1);
    // The errors' columns are in percent.
    if (column == kJournalErrorColumn) name += ", %";
    return name;
}

// The start given must hold the whole first line: a piece cut off within it, or an empty text,
// equals no header and is foreign.
JournalHeaderKind journalHeaderKind(std::string_view start)
{
    // The first line, without its line end; a journal saved without it is
    // read as if it had it.
    std::string_view first = start.substr(0, start.find('\n'));
    if (first.ends_with('\r')) first.remove_suffix(1);
    // Takes off two characters unseen, so it may be given only headers that end with a carriage
    // return and a line feed.
    auto withoutLineEnd = [](std::string_view header) { return header.substr(0, header.size() - 2); };
    const std::string current = journalHeader();
    // The current header is tried first, so it counts as current whatever the list of headers
    // holds.
    if (first == withoutLineEnd(current)) return JournalHeaderKind::current;
    for (const std::string_view header : kJournalHeaders) {
        if (first == withoutLineEnd(header)) return JournalHeaderKind::earlier;
    }
    return JournalHeaderKind::foreign;
}
