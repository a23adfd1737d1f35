// The hose's last run read back from zhurnal.csv: which line is taken, on
// journals written by hand here (not by journalLine), whole and cut into
// chunks anywhere.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "record/journal_history.h"
#include "record/journal_line.h"

namespace {

const LocalTime kNow{2026, 12, 17, 10, 30, 0};
const Hose kHose{"АЗС №7", "3", "1"};

// A line of this version's width: the named fields as given (already quoted
// where a test quotes them), the others "0,00". By default a run of the
// hose on 17.12.2026 at 09:00 that advised a value to enter.
std::string lineWith(const std::map<std::string, std::string>& given)
{
    std::map<std::string, std::string> fields = {
        {"дата", "17.12.2026"}, {"время", "09:00"},  {"АЗС", "АЗС №7"},    {"ТРК", "3"},
        {"рукав", "1"},         {"совет", "ввести"}, {"ввести", "992,60"},
    };
    for (const auto& [name, value] : given) fields[name] = value;
    std::string line;
    for (const std::string& name : journalColumnNames()) {
        if (!line.empty()) line += ';';
        const auto field = fields.find(name);
        line += field != fields.end() ? field->second : "0,00";
    }
    return line;
}

std::string journalOf(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n")
{
    std::string journal = journalHeader();
    for (const std::string& line : lines) journal += line + lineEnd;
    return journal;
}

// The value to enter of the line taken ("ввести", each test's mark of its
// lines); none when no line is taken.
std::optional<std::string> takenFrom(const std::string& journal, const Hose& hose = kHose,
                                     const std::vector<std::size_t>& cuts = {})
{
    HoseSearch search;
    startHoseSearch(search, hose, kNow);
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        searchJournalChunk(search, std::string_view(journal).substr(at, cut - at));
        at = cut;
    }
    searchJournalChunk(search, std::string_view(journal).substr(at));
    const std::optional<EarlierRun> run = endHoseSearch(search);
    if (!run) return std::nullopt;
    return run->entered;
}

struct SearchCase {
    const char* name;
    std::string journal;
    std::optional<std::string> taken;
    Hose hose = kHose;
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class HoseSearchTakes : public testing::TestWithParam<SearchCase> {};

TEST_P(HoseSearchTakes, TheLastLineOfTheHoseThatCanBeARun)
{
    const SearchCase& c = GetParam();
    EXPECT_EQ(takenFrom(c.journal, c.hose), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, HoseSearchTakes,
    testing::Values(
        SearchCase{"TheLastOfTwo", journalOf({lineWith({{"ввести", "1"}}), lineWith({{"ввести", "2"}})}), "2"},
        SearchCase{
            "NotAnotherHosesAfterIt",
            journalOf({lineWith({{"ввести", "1"}}), lineWith({{"рукав", "2"}, {"ввести", "2"}}),
                       lineWith({{"ТРК", "4"}, {"ввести", "3"}}), lineWith({{"АЗС", "АЗС №8"}, {"ввести", "4"}})}),
            "1"},
        // Compared as kolonka.txt's keys are: case, blanks at the ends and
        // inner runs of blanks aside.
        SearchCase{"FoldedAsKolonkaTxtsKeys", journalOf({lineWith({{"АЗС", " азс   №7 "}, {"ввести", "1"}})}), "1"},
        SearchCase{"AFieldNotGivenEqualsOneNotGiven",
                   journalOf({lineWith({{"рукав", ""}, {"ввести", "1"}}), lineWith({{"ввести", "2"}})}), "1",
                   Hose{"АЗС №7", "3", ""}},
        SearchCase{"NoLineOfTheHose", journalOf({lineWith({{"ТРК", "4"}})}), std::nullopt},
        SearchCase{"OnlyTheHeader", journalHeader(), std::nullopt}, SearchCase{"AnEmptyJournal", "", std::nullopt},
        // Passed over: another width, a later date, no advice, a date not
        // as the journal writes it.
        SearchCase{"ALineOfAnotherWidth", journalOf({lineWith({{"ввести", "1"}}), lineWith({{"ввести", "2"}}) + ";"}),
                   "1"},
        SearchCase{"ALineShorterByAField",
                   journalOf({lineWith({{"ввести", "1"}}),
                              [] {
                                  std::string line = lineWith({{"ввести", "2"}});
                                  return line.substr(0, line.rfind(';'));
                              }()}),
                   "1"},
        SearchCase{"ALineDatedAfterTheRun",
                   journalOf({lineWith({{"ввести", "1"}}), lineWith({{"время", "10:31"}, {"ввести", "2"}}),
                              lineWith({{"дата", "18.12.2026"}, {"ввести", "3"}})}),
                   "1"},
        SearchCase{"ALineAtTheRunsOwnMinute",
                   journalOf({lineWith({{"ввести", "1"}}), lineWith({{"время", "10:30"}, {"ввести", "2"}})}), "2"},
        SearchCase{"ARunThatGaveNoAdvice",
                   journalOf({lineWith({{"ввести", "1"}}), lineWith({{"совет", ""}, {"ввести", "2"}})}), "1"},
        SearchCase{"AnAdviceOfNothing", journalOf({lineWith({{"совет", "ничего"}, {"ввести", ""}})}), ""},
        SearchCase{"ADateNotAsWritten",
                   journalOf({lineWith({{"ввести", "1"}}), lineWith({{"дата", "1.12.2026"}, {"ввести", "2"}}),
                              lineWith({{"время", "9:00"}, {"ввести", "3"}}),
                              lineWith({{"дата", "32.12.2026"}, {"ввести", "4"}})}),
                   "1"},
        // Excel's and the journal's quoting: a ';', a '"' and a line end
        // inside a field; the formula prefix undone.
        SearchCase{"AQuotedStationWithASemicolon", journalOf({lineWith({{"АЗС", "\"АЗС; 7\""}, {"ввести", "1"}})}), "1",
                   Hose{"АЗС; 7", "3", "1"}},
        SearchCase{"AQuotedStationWithALineEnd",
                   journalOf({lineWith({{"АЗС", "\"АЗС\r\n№7\""}, {"ввести", "1"}}), lineWith({{"ввести", "2"}})}),
                   "2"},
        SearchCase{
            "AQuotedLineEndIsNoLineOfItsOwn",
            journalOf({lineWith({{"мерник", "\"М2р\r\n" + lineWith({{"ввести", "9"}}) + "\""}, {"ввести", "1"}})}),
            "1"},
        SearchCase{"QuotesInsideAField", journalOf({lineWith({{"АЗС", "\"АЗС \"\"Лесная\"\"\""}, {"ввести", "1"}})}),
                   "1", Hose{"АЗС \"Лесная\"", "3", "1"}},
        SearchCase{"TheFormulaPrefixUndone", journalOf({lineWith({{"ТРК", "'=3"}, {"ввести", "1"}})}), "1",
                   Hose{"АЗС №7", "=3", "1"}},
        SearchCase{"TheFormulaPrefixInAQuotedLine",
                   journalOf({lineWith({{"ТРК", "'-3"}, {"мерник", "\"a;b\""}, {"ввести", "1"}})}), "1",
                   Hose{"АЗС №7", "-3", "1"}},
        // Line ends as Notepad and other programs leave them.
        SearchCase{"LineFeedsAlone", journalOf({lineWith({{"ввести", "1"}}), lineWith({{"ввести", "2"}})}, "\n"), "2"},
        SearchCase{"NoLineEndAfterTheLast", journalOf({lineWith({{"ввести", "1"}})}) + lineWith({{"ввести", "2"}}),
                   "2"},
        // Another program's journal, or an earlier version's: nothing of it.
        SearchCase{"AnotherHeader", "дата;время;АЗС\r\n" + lineWith({{"ввести", "1"}}) + "\r\n", std::nullopt},
        SearchCase{"AHeaderWithoutItsMark", journalHeader().substr(3) + lineWith({{"ввести", "1"}}) + "\r\n",
                   std::nullopt}));

// However the reads cut the journal, the same line: at every byte of a
// journal with quoted fields, line ends inside them and both kinds of line
// end, and in two cuts at once.
TEST(HoseSearch, TakesTheSameLineWhereverTheChunksEnd)
{
    const std::string journal =
        journalOf({lineWith({{"ввести", "1"}}), lineWith({{"АЗС", "\"АЗС\n№7;\"\"x\"\"\""}, {"ввести", "2"}}),
                   lineWith({{"мерник", "\"a\r\nb\""}, {"ввести", "3"}}),
                   lineWith({{"рукав", "2"}, {"ввести", "4"}})}) +
        lineWith({{"совет", ""}, {"ввести", "5"}}) + "\n";
    ASSERT_EQ(takenFrom(journal), "3");
    for (std::size_t cut = 0; cut <= journal.size(); ++cut) {
        ASSERT_EQ(takenFrom(journal, kHose, {cut}), "3") << "cut at " << cut;
    }
    for (std::size_t cut = 0; cut + 7 <= journal.size(); cut += 5) {
        ASSERT_EQ(takenFrom(journal, kHose, {cut, cut + 7}), "3") << "cuts at " << cut;
    }
}

// A line longer than the splitter keeps is passed over whole, and the
// lines after it are read.
TEST(HoseSearch, PassesOverALineLongerThanItKeeps)
{
    const std::string huge = lineWith({{"мерник", std::string(kLongestJournalLine, 'x')}, {"ввести", "2"}});
    const std::string journal = journalOf({lineWith({{"ввести", "1"}}), huge, lineWith({{"ТРК", "4"}})});
    EXPECT_EQ(takenFrom(journal), "1");
    EXPECT_EQ(takenFrom(journal + lineWith({{"ввести", "3"}}) + "\r\n"), "3");
}

TEST(JournalTime, ReadsTheJournalsDateAndTimeOnly)
{
    const std::optional<LocalTime> time = journalTime("17.12.2026", "09:05");
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(time->year, 2026);
    EXPECT_EQ(time->month, 12);
    EXPECT_EQ(time->day, 17);
    EXPECT_EQ(time->hour, 9);
    EXPECT_EQ(time->minute, 5);
    for (const auto& [date, clock] : std::vector<std::pair<std::string, std::string>>{{"17.12.26", "09:05"},
                                                                                      {"17/12/2026", "09:05"},
                                                                                      {"17.13.2026", "09:05"},
                                                                                      {"00.12.2026", "09:05"},
                                                                                      {"17.12.2026", "24:00"},
                                                                                      {"17.12.2026", "09:60"},
                                                                                      {"17.12.2026", "9:05"},
                                                                                      {"1a.12.2026", "09:05"},
                                                                                      {"17.12.2026", "09:05:00"},
                                                                                      {"", ""}}) {
        EXPECT_FALSE(journalTime(date, clock).has_value()) << date << ' ' << clock;
    }
}

}  // namespace
