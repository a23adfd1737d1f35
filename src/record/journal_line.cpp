#include "record/journal_line.h"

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

void addEmptyFields(std::vector<std::string>& fields, int count)
{
    for (int i = 0; i < count; ++i) fields.emplace_back();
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

std::string journalHeader()
{
    std::vector<std::string> names = {"дата",    "время",  "АЗС",         "ТРК",        "рукав",
                                      "топливо", "мерник", "исполнитель", "контроллер", "установлено"};
    // Built up a piece at a time: GCC 12 warns wrongly (-Wrestrict) about a
    // literal added to a temporary string.
    for (const char* column : {"эталон ", "счётчик ", "сейчас "}) {
        for (int i = 1; i <= kRefuelCount; ++i) {
            std::string name = column;
            name += std::to_string(i);
            if (column == std::string_view("сейчас ")) name += ", %";
            names.push_back(name);
        }
    }
    for (const char* name :
         {"А", "наибольшая после А, %", "Б", "наибольшая после Б, %", "ввести", "предупреждений", "версия"}) {
        names.emplace_back(name);
    }
    std::string header = kByteOrderMark;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) header += kSeparator;
        header += names[i];
    }
    return header + kJournalLineEnd;
}

std::string journalLine(const RunRecord& record)
{
    std::vector<std::string> fields = {dateText(record.time), timeText(record.time)};
    for (const std::string& text : record.dispenser.record) fields.push_back(csvTextField(text));
    const Controller& controller = record.dispenser.settings.controller;
    fields.emplace_back(controllerFormName(controller.form));
    fields.push_back(controller.setValue ? typedNumber(controller.setValueText) : "");

    const std::optional<DoseTable>& doses = record.answer.doses;
    for (const RefuelPair& pair : record.table) fields.push_back(valueAsReadText(pair.reference));
    for (const RefuelPair& pair : record.table) fields.push_back(valueAsReadText(pair.raw));
    for (const RefuelPair& pair : record.table) fields.push_back(errorNumber(doseError(pair, 0.0)));
    for (const std::optional<GridChoice>* choice : {doses ? &doses->a : nullptr, doses ? &doses->b : nullptr}) {
        if (choice && *choice) {
            fields.push_back(gridText((*choice)->value));
            fields.push_back(dToLargestErrorStrWithComma((*choice)->column.largest, doses->limits));
        } else {
            addEmptyFields(fields, 2);
        }
    }
    const GridChoice* entered = doses ? valueToEnter(*doses) : nullptr;
    fields.push_back(entered ? gridText(entered->value) : "");
    fields.push_back(std::to_string(record.warnings.size()));
    fields.emplace_back(kProgramVersion);

    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += kSeparator;
        line += fields[i];
    }
    return line + kJournalLineEnd;
}
