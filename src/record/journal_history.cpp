#include "record/journal_history.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

#include "reading/dispenser_file.h"
#include "record/journal_line.h"
#include "text/folded_text.h"

namespace {

// The date and the time with the ';' after each.
constexpr std::size_t kDateAndTimeLength = kJournalDateLength + 1 + kJournalTimeLength + 1;

std::size_t columnOf(std::string_view name)
{
    const std::optional<std::size_t> column = journalColumn(name);
    return column ? *column : 0;
}

// The first `count` fields of a line without quotes, found without copying:
// the common line, and most of a long journal's. False for a line with fewer
// fields.
bool firstFields(std::string_view line, std::size_t count, std::vector<std::string_view>& fields)
{
    fields.clear();
    while (fields.size() < count) {
        const auto* separator = static_cast<const char*>(std::memchr(line.data(), ';', line.size()));
        if (separator == nullptr) {
            fields.push_back(line);
            return fields.size() == count;
        }
        const auto length = static_cast<std::size_t>(separator - line.data());
        fields.push_back(line.substr(0, length));
        line.remove_prefix(length + 1);
    }
    return true;
}

// Whether a field, folded, is `folded`: most fields of other hoses differ
// already in bytes that folding leaves as they are.
bool sameFolded(std::string_view field, const std::string& given, const std::string& folded)
{
    if (field == given || field == folded) return true;
    const bool foldingChangesNothing = std::all_of(field.begin(), field.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && !(c >= 'A' && c <= 'Z') && c != ' ' && c != '\t';
    });
    return !foldingChangesNothing && foldedText(field) == folded;
}

// A field as journalFields gives it: the formula prefix of a text undone.
std::string_view plainField(std::string_view field)
{
    if (field.size() >= 2 && field[0] == '\'' &&
        (field[1] == '=' || field[1] == '+' || field[1] == '-' || field[1] == '@')) {
        field.remove_prefix(1);
    }
    return field;
}

bool later(const LocalTime& a, const LocalTime& b)
{
    const int first[] = {a.year, a.month, a.day, a.hour, a.minute};
    const int second[] = {b.year, b.month, b.day, b.hour, b.minute};
    for (std::size_t i = 0; i < std::size(first); ++i) {
        if (first[i] != second[i]) return first[i] > second[i];
    }
    return false;
}

bool ofTheHose(const HoseSearch& search, std::string_view station, std::string_view dispenser, std::string_view nozzle)
{
    return sameFolded(nozzle, search.given.nozzle, search.hose.nozzle) &&
           sameFolded(dispenser, search.given.dispenser, search.hose.dispenser) &&
           sameFolded(station, search.given.station, search.hose.station);
}

void keep(HoseSearch& search, std::string_view line, const LocalTime& time)
{
    search.foundTime = time;
    search.foundLine.assign(line);
}

// A line without quotes, as the program writes nearly every one: its fields
// found where they stand, no more of them than it takes. This version's
// lines (the header says the journal is of this version) start with the
// date and the time, of the lengths journalTime takes, then the hose's
// fields, and the advice comes after them: a line that does not start so is
// no run's, and another hose's line is passed over after its third field.
void takePlainLine(HoseSearch& search, std::string_view line)
{
    if (line.size() <= kDateAndTimeLength || line[kJournalDateLength] != ';' || line[kDateAndTimeLength - 1] != ';') {
        return;
    }
    const std::string_view rest = line.substr(kDateAndTimeLength);  // from the column after the time
    std::vector<std::string_view>& fields = search.bounds;
    if (!firstFields(rest, search.hoseFields - 2, fields)) return;
    if (!ofTheHose(search, plainField(fields[search.stationColumn - 2]), plainField(fields[search.dispenserColumn - 2]),
                   plainField(fields[search.nozzleColumn - 2]))) {
        return;
    }
    const std::optional<LocalTime> time =
        journalTime(line.substr(0, kJournalDateLength), line.substr(kJournalDateLength + 1, kJournalTimeLength));
    if (!time || later(*time, search.now)) return;
    if (static_cast<std::size_t>(std::count(line.begin(), line.end(), ';')) + 1 != search.width) return;
    // On from the last of the hose's fields to the advice.
    const std::string_view last = fields[search.hoseFields - 3];
    const auto afterHose = static_cast<std::size_t>(last.data() + last.size() - rest.data()) + 1;
    firstFields(rest.substr(afterHose), search.adviceColumn - search.hoseFields + 1, fields);
    if (fields[search.adviceColumn - search.hoseFields].empty()) return;
    keep(search, line, *time);
}

void takeLine(HoseSearch& search, std::string_view line, bool quoted)
{
    if (search.firstLine) {
        search.firstLine = false;
        search.headerIsCurrent = std::string(line) + "\r\n" == journalHeader();
        return;
    }
    if (!search.headerIsCurrent) return;
    if (!quoted) {
        takePlainLine(search, line);
        return;
    }
    const std::vector<std::string> fields = journalFields(line);
    if (fields.size() != search.width) return;
    if (!ofTheHose(search, fields[search.stationColumn], fields[search.dispenserColumn], fields[search.nozzleColumn])) {
        return;
    }
    const std::optional<LocalTime> time = journalTime(fields[search.dateColumn], fields[search.timeColumn]);
    if (!time || later(*time, search.now) || fields[search.adviceColumn].empty()) return;
    keep(search, line, *time);
}

int numberOf(std::string_view digits, bool& good)
{
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    good = good && error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
    return value;
}

}  // namespace

std::optional<LocalTime> journalTime(std::string_view date, std::string_view time)
{
    if (date.size() != kJournalDateLength || date[2] != '.' || date[5] != '.' || time.size() != kJournalTimeLength ||
        time[2] != ':') {
        return std::nullopt;
    }
    bool good = true;
    LocalTime when;
    when.day = numberOf(date.substr(0, 2), good);
    when.month = numberOf(date.substr(3, 2), good);
    when.year = numberOf(date.substr(6, 4), good);
    when.hour = numberOf(time.substr(0, 2), good);
    when.minute = numberOf(time.substr(3, 2), good);
    if (!good || when.month < 1 || when.month > 12 || when.day < 1 || when.day > 31 || when.hour > 23 ||
        when.minute > 59) {
        return std::nullopt;
    }
    return when;
}

void startHoseSearch(HoseSearch& search, const Hose& hose, const LocalTime& now)
{
    search.given = hose;
    search.hose = {foldedText(hose.station), foldedText(hose.dispenser), foldedText(hose.nozzle)};
    search.now = now;
    search.width = journalColumnNames().size();
    search.stationColumn = columnOf(keyRow(DispenserKey::station).label);
    search.dispenserColumn = columnOf(keyRow(DispenserKey::dispenser).label);
    search.nozzleColumn = columnOf(keyRow(DispenserKey::nozzle).label);
    search.dateColumn = columnOf(kJournalDateColumn);
    search.timeColumn = columnOf(kJournalTimeColumn);
    search.adviceColumn = columnOf(kJournalAdviceColumn);
    search.hoseFields = std::max({search.stationColumn, search.dispenserColumn, search.nozzleColumn}) + 1;
    search.splitter.takeLine = [&search](std::string_view line, bool quoted) { takeLine(search, line, quoted); };
}

void searchJournalChunk(HoseSearch& search, std::string_view chunk) { splitJournalChunk(search.splitter, chunk); }

std::optional<EarlierRun> endHoseSearch(HoseSearch& search)
{
    endJournal(search.splitter);
    if (!search.foundTime) return std::nullopt;
    const std::vector<std::string> fields = journalFields(search.foundLine);
    auto field = [&fields](std::string_view name) {
        const std::optional<std::size_t> column = journalColumn(name);
        return column && *column < fields.size() ? fields[*column] : std::string();
    };
    EarlierRun run;
    run.time = *search.foundTime;
    run.form = field(kJournalFormColumn);
    run.setValue = field(kJournalSetValueColumn);
    run.advice = field(kJournalAdviceColumn);
    run.entered = field(kJournalEnteredColumn);
    run.a = field(kJournalAColumn);
    run.b = field(kJournalBColumn);
    run.enteredChange = field(kJournalEnteredChangeColumn);
    run.meanAfter = field(kJournalMeanAfterColumn);
    run.page = field(kJournalPageColumn);
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        run.references[i] = field(journalDoseColumn(kJournalReferenceColumn, i));
        run.readings[i] = field(journalDoseColumn(kJournalReadingColumn, i));
        run.errors[i] = field(journalDoseColumn(kJournalErrorColumn, i));
    }
    return run;
}
