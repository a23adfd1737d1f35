#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer/earlier_run.h"
#include "platform/run_clock.h"
#include "record/journal_reading.h"

// The last run of a hose, read back from the journal: a visit months later,
// or a check run after an adjustment, starts from what that run left.

// The hose a run is for, as kolonka.txt names it; a field not given is empty.
struct Hose {
    std::string station;
    std::string dispenser;
    std::string nozzle;
};

// Searches a journal given a chunk at a time for the last line of the hose:
// its station, dispenser and nozzle equal the run's when folded as
// kolonka.txt's keys are (foldedText; a field not given equals a field not
// given). Passed over: a journal whose first line is not this version's
// header, lines of another width, lines dated after `now`, and lines whose
// advice (совет) is empty, a run that could give no value. The memory it
// takes is that of one line and the line kept.
struct HoseSearch {
    Hose given;  // as kolonka.txt gives it
    Hose hose;   // folded
    LocalTime now;
    std::size_t width = 0;
    std::size_t stationColumn = 0;
    std::size_t dispenserColumn = 0;
    std::size_t nozzleColumn = 0;
    std::size_t dateColumn = 0;
    std::size_t timeColumn = 0;
    std::size_t adviceColumn = 0;
    std::size_t hoseFields = 0;  // the fields up to the last of the hose's
    bool firstLine = true;
    bool headerIsCurrent = false;
    std::optional<LocalTime> foundTime;
    std::string foundLine;                 // the line kept, as the journal holds it
    std::vector<std::string_view> bounds;  // of the line at hand, kept for its room
    JournalLineSplitter splitter;
};
// The search works in place: it keeps its own address for its lines.
void startHoseSearch(HoseSearch& search, const Hose& hose, const LocalTime& now);
void searchJournalChunk(HoseSearch& search, std::string_view chunk);
std::optional<EarlierRun> endHoseSearch(HoseSearch& search);

// The journal's date and time as the journal writes them ("17.12.2026",
// "10:30"); none where they are not.
inline constexpr std::size_t kJournalDateLength = 10;
inline constexpr std::size_t kJournalTimeLength = 5;
std::optional<LocalTime> journalTime(std::string_view date, std::string_view time);
