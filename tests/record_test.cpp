// The record of a run: the protocol page's escaping and contents, the plot's
// range and coordinates, the journal's fields and line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "answer/dose_table_text.h"
#include "answer/sweep_answer.h"
#include "record/dose_plot.h"
#include "record/html_text.h"
#include "record/journal_line.h"
#include "record/protocol_page.h"
#include "record/run_record.h"
#include "refuel_tables.h"
#include "transcript_check.h"

namespace {

const RefuelTable& kHonest = tables::kHonest;

DispenserDescription pulsesDispenser()
{
    return readDispenserText(
        "контроллер: импульсов на литр\nустановлено: 1000,00\nазс: АЗС №7\nтрк: 3\n"
        "мерник: М2р-10, №4512\nисполнитель: Иванов И. И.\n");
}

RunRecord recordOf(const RefuelTable& table, const DispenserDescription& dispenser)
{
    SweepOutcome outcome;
    outcome.rowsWritten = 41;
    outcome.firstCorrection = -1;
    outcome.lastCorrection = 3;
    RunRecord record;
    record.table = table;
    record.typed = tables::typedAsShortest(table);
    record.answer = sweepAnswer(outcome, table, record.typed, 3, dispenser.settings);
    record.dispenser = dispenser;
    record.time = {2026, 12, 17, 9, 5, 0};
    return record;
}

TEST(HtmlText, EscapesWhatHtmlGivesAMeaning)
{
    struct EscapeCase {
        const char* text;
        const char* html;
    };
    const EscapeCase cases[] = {
        {"АЗС №7", "АЗС №7"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
        {"O'Neil & Co", "O&#39;Neil &amp; Co"},
        {"&amp;", "&amp;amp;"},
        // Control characters may not stand in a page.
        {"a\x01"
         "b\x7F",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {"tab\tand\nline", "tab\tand\nline"},
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(htmlText(c.text), c.html) << c.text;
}

TEST(CsvTextField, QuotesAndKeepsFormulasText)
{
    struct FieldCase {
        const char* text;
        const char* field;
    };
    const FieldCase cases[] = {
        {"АЗС №7", "АЗС №7"},
        {"", ""},
        {"Лесная; 5", "\"Лесная; 5\""},
        {"АЗС \"Север\"", "\"АЗС \"\"Север\"\"\""},
        {"две\r\nстроки", "\"две\r\nстроки\""},
        // What Excel would take for a formula is made text.
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+7 900 000-00-00", "'+7 900 000-00-00"},
        {"-5", "'-5"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=1;2", "\"'=1;2\""},
        {"a=b", "a=b"},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(csvTextField(c.text), c.field) << c.text;
}

TEST(Journal, WritesTheRunsValuesAsExcelReadsThem)
{
    EXPECT_TRANSCRIPT(journalHeader(), std::string(kJournalHeaders[0]));
    RunRecord record = recordOf(kHonest, pulsesDispenser());
    record.warnings = {{WarningSubject::inTxtLine, "\nвнимание: первое"},
                       {WarningSubject::kolonkaTxt, "\nвнимание: второе"}};
    // The count, not the list: warnings about kolonka.txt past the ten shown
    // are only counted.
    record.warningCount = 31;
    EXPECT_TRANSCRIPT(
        journalLine(record),
        "17.12.2026;09:05;АЗС №7;3;;;М2р-10, №4512;Иванов И. И.;импульсов на литр;1000,00;5,11;10,25;20,52;51,30;"
        "102,60;5,00;10,00;20,01;50,01;100,00;-2,15;-2,44;-2,49;-2,51;-2,53;974,92;0,36;976,57;0,20;976,57;31;"
        "1.0.0.0;0,25;0,01;0,01;нет;ввести;2,57;2,40;2,40;-2,43;-0,08;расчёт;;;;;;;;;;;\r\n");

    // No B, no kolonka.txt, a dose not compared: those fields empty; in the
    // percent form without a value set A and the value to enter are changes,
    // in the changes' columns.
    RefuelTable sample = tables::kSample;
    sample[2].raw = 0.0f;
    const std::string line = journalLine(recordOf(sample, DispenserDescription{}));
    EXPECT_TRANSCRIPT(
        line,
        "17.12.2026;09:05;;;;;;;процент;;412,50;389,20;455,75;398,10;420,35;408,94;385,84;0,00;394,67;416,72;"
        "-0,86;-0,86;;-0,86;-0,86;;0,00;;;;0;1.0.0.0;0,25;0,01;0,01;нет;ввести;0,87;;0,87;-0,86;0,00;расчёт;;;;;;;;;;;"
        "\r\n");
}

TEST(ProtocolPage, HoldsTheRunAndEscapesEveryTextFromItsFiles)
{
    DispenserDescription dispenser = readDispenserText(
        "контроллер: процент\nустановлено: 1,20\nазс: <script>alert(\"АЗС\")</script>\n"
        "топливо: АИ-95 & ДТ\n");
    RunRecord record = recordOf(kHonest, dispenser);
    record.warnings = {
        {WarningSubject::inTxtLine, "\nвнимание: строка 1 файла in.txt «<b>5,11</b>» прочитана как 5,11"}};
    const std::string page = protocolPage(record);
    for (const char* expected :
         {"<meta charset=\"utf-8\">", "Протокол настройки ТРК: расчёт поправки", "не является свидетельством о поверке",
          "&lt;script&gt;alert(&quot;АЗС&quot;)&lt;/script&gt;", "АИ-95 &amp; ДТ", "«&lt;b&gt;5,11&lt;/b&gt;»",
          "17.12.2026 09:05", "fuelsweep 1.0.0.0", "1,20 %", "А: 3,80 %", "Б: 3,63 %",
          "ввести в контроллер: 3,63 % вместо 1,20 % (Б)", "<td>-2,15</td>", "<td>+0,20</td>", "<svg"}) {
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
    }
    // The fields kolonka.txt does not give are lines to fill in: ТРК,
    // рукав, мерник, исполнитель, and the by-hand section's own.
    EXPECT_NE(page.find("ТРК: <b>________</b>"), std::string::npos);
    EXPECT_NE(page.find("исполнитель: <b>________</b>"), std::string::npos);
    // Nothing that runs or is fetched.
    for (const char* absent : {"<script", "src=", "href=", "@import", "url("}) {
        EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    }
}

TEST(ProtocolPage, ListsEachWarningWithItsOwnLines)
{
    // As the console shows them: the line end before each, one of two lines,
    // one that ends with its own line end.
    RunRecord record;
    record.warnings = {{WarningSubject::inTxtLine, "\nвнимание: one"},
                       {WarningSubject::refuelling, "\nвнимание: two\nIf lines"},
                       {WarningSubject::answers, "\nвнимание: three\n"}};
    const std::string page = protocolPage(record);
    EXPECT_NE(page.find("<li><bdi>внимание: one</bdi></li>\n<li><bdi>внимание: two\nIf lines</bdi></li>\n"
                        "<li><bdi>внимание: three</bdi></li>\n"),
              std::string::npos);
}

}  // namespace

namespace {

// The cells of one kind ("th", "td") of a page's dose table row by row: the
// texts between <kind> and </kind>.
std::vector<std::string> cellsOf(const std::string& html, const std::string& kind)
{
    std::vector<std::string> cells;
    const std::string open = "<" + kind + ">";
    const std::string close = "</" + kind + ">";
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at)) {
        at += open.size();
        const std::size_t end = html.find(close, at);
        cells.push_back(html.substr(at, end - at));
    }
    return cells;
}

// The words of a console line of the table, split at runs of two blanks or
// more (a header's own words are one blank apart).
std::vector<std::string> columnsOfLine(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t at = line.find_first_not_of(' ');
    while (at != std::string::npos) {
        const std::size_t end = line.find("  ", at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
    }
    return words;
}

// The page prints the console's words: its headers are the console's header
// line, whatever that line says.
TEST(RecordFollowsTheConsole, ThePagesHeadersAreTheConsoles)
{
    const RunRecord record = recordOf(kHonest, pulsesDispenser());
    ASSERT_TRUE(record.answer.doseTable && record.answer.doseTable->b) << "a table with all three columns of errors";
    const std::string console = doseTableText(*record.answer.doseTable);
    const std::size_t headerStart = console.find('\n') + 1;
    const std::string headerLine = console.substr(headerStart, console.find('\n', headerStart) - headerStart);
    const std::string page = protocolPage(record);
    const std::string table = page.substr(page.find("<table class=\"doses\">"));
    const std::vector<std::string> headers = cellsOf(table.substr(0, table.find("</tr>")), "th");
    EXPECT_EQ(headers, columnsOfLine(headerLine));
    // The labels of the last rows too.
    for (const double limit : record.answer.doseTable->limits) {
        EXPECT_NE(console.find(withinLabel(limit)), std::string::npos);
        EXPECT_NE(page.find(">" + withinLabel(limit) + "<"), std::string::npos);
    }
}

// Every form of the controllers' table: its values on the console, on the
// page and in the journal, in its own words; a form added as a row is
// checked here with the others.
TEST(RecordFollowsTheConsole, EveryControllerFormReachesTheConsoleThePageAndTheJournal)
{
    for (const ControllerFormRow& row : kControllerForms) {
        SCOPED_TRACE(std::string(row.word));
        DispenserDescription dispenser;
        Controller& controller = dispenser.settings.controller;
        controller.form = row.form;
        controller.step = row.defaultStep;
        // A value set of 1 gives readings in every form.
        controller.setValue = 1.0;
        controller.setValueText = "1";
        const RunRecord record = recordOf(kHonest, dispenser);
        ASSERT_TRUE(record.answer.doseTable && record.answer.doseTable->a);
        const DoseTable& doses = *record.answer.doseTable;
        const std::string value = controllerValueText(controller, valueToEnter(doses)->value);
        EXPECT_TRUE(value.starts_with(row.before) && value.ends_with(row.unit)) << value;
        EXPECT_NE(doseTableText(doses).find(value), std::string::npos);
        const std::string page = protocolPage(record);
        EXPECT_NE(page.find(value), std::string::npos);
        EXPECT_NE(page.find("<b>" + std::string(row.word) + "</b>"), std::string::npos);
        EXPECT_NE(page.find(">" + setValueAsShown(controller) + "<"), std::string::npos) << "the value set";
        EXPECT_NE(journalLine(record).find(";" + std::string(row.word) + ";1;"), std::string::npos);
        // kolonka.txt takes the form by its word.
        EXPECT_EQ(
            readDispenserText("контроллер: " + std::string(row.word) + "\nустановлено: 1\n").settings.controller.form,
            row.form);
    }
}

TEST(JournalLine, TellsItsOwnEarlierHeadersFromAnotherProgramsFile)
{
    EXPECT_EQ(journalHeader(), kJournalHeaders[0]);
    EXPECT_EQ(journalHeaderKind(journalHeader() + "17.12.2026;…\r\n"), JournalHeaderKind::current);
    for (std::size_t i = 1; i < std::size(kJournalHeaders); ++i) {
        EXPECT_EQ(journalHeaderKind(std::string(kJournalHeaders[i])), JournalHeaderKind::earlier) << i;
    }
    for (const std::string& foreign : {std::string(), std::string("\xEF\xBB\xBF") + "дата;время\r\n",
                                       std::string("a;b\r\n"), journalHeader().substr(3)}) {
        EXPECT_EQ(journalHeaderKind(foreign), JournalHeaderKind::foreign) << foreign;
    }
}

}  // namespace
