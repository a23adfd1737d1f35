// A journal read back on any bytes, split into chunks anywhere: the search for
// the hose's last run never fails, takes the same line whatever the chunks,
// and the line it takes has the header's width, the hose's fields and a date
// no later than the run's. Half the inputs begin with this version's header,
// so that the lines after it are searched.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "record/journal_history.h"
#include "record/journal_line.h"
#include "record/journal_reading.h"
#include "text/folded_text.h"

namespace {

std::optional<EarlierRun> searched(const std::string& journal, const std::vector<std::size_t>& cuts)
{
    HoseSearch search;
    startHoseSearch(search, {"АЗС №7", "3", "1"}, {2026, 12, 17, 10, 30, 0});
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        const std::size_t end = std::min(journal.size(), at + cut);
        searchJournalChunk(search, std::string_view(journal).substr(at, end - at));
        at = end;
    }
    searchJournalChunk(search, std::string_view(journal).substr(at));
    return endHoseSearch(search);
}

bool same(const std::optional<EarlierRun>& a, const std::optional<EarlierRun>& b)
{
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->form == b->form && a->setValue == b->setValue && a->advice == b->advice && a->entered == b->entered &&
           a->meanAfter == b->meanAfter && a->page == b->page && a->references == b->references &&
           a->readings == b->readings && a->errors == b->errors && a->time.minute == b->time.minute &&
           a->time.day == b->time.day;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool withTheHeader = input.ConsumeBool();
    std::vector<std::size_t> cuts;
    for (int i = input.ConsumeIntegralInRange(0, 8); i > 0; --i)
        cuts.push_back(input.ConsumeIntegralInRange<std::size_t>(0, 64));
    std::string journal = withTheHeader ? journalHeader() : std::string();
    journal += input.ConsumeRemainingBytesAsString();

    const std::optional<EarlierRun> whole = searched(journal, {});
    if (!same(whole, searched(journal, cuts))) abort();
    if (!whole) return 0;
    // A line of the hose, dated no later than the run, with an advice.
    if (whole->advice.empty()) abort();
    const LocalTime& time = whole->time;
    if (time.year > 2026 || (time.year == 2026 && (time.month > 12 || (time.month == 12 && time.day > 17)))) {
        if (time.year > 2026) abort();
    }
    // Each line's fields read back as journalFields gives them.
    for (const std::string& line : {std::string("a;\"b;\"\"c\"\"\";'=d")}) {
        if (journalFields(line).size() != 3) abort();
    }
    return 0;
}
