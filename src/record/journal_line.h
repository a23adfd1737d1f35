#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/run_record.h"

// zhurnal.csv, the journal of the folder: a line for every run that wrote its
// protocol, made for Excel in a Russian locale: UTF-8 with a byte-order mark,
// ';' between the fields, a decimal comma, CR LF. Its columns: date; time;
// the six texts of kolonka.txt; the controller's form and the value set;
// references 1 to 5; raw values 1 to 5; errors now 1 to 5; A and its largest
// error; B and its largest error (empty without B); the value to enter; the
// number of warnings; the program's version. Numbers are written as numbers,
// a field not known is empty.

// The start of a new journal: the byte-order mark and the line of the
// columns' names.
std::string journalHeader();

// The run's line, with its CR LF.
std::string journalLine(const RunRecord& record);

// Every header this program has written, the newest (journalHeader's) first:
// a journal that begins with an earlier one is this program's, of an earlier
// version, and not another program's.
inline constexpr std::string_view kJournalHeaders[] = {
    // With the page of each run and the fields of a protocol.
    "\xEF\xBB\xBF"
    "дата;время;АЗС;ТРК;рукав;топливо;мерник;исполнитель;контроллер;установлено;эталон 1;эталон 2;эталон 3;эталон 4;"
    "эталон 5;счётчик 1;счётчик 2;счётчик 3;счётчик 4;счётчик 5;сейчас 1, %;сейчас 2, %;сейчас 3, %;сейчас 4, %;"
    "сейчас 5, %;А;наибольшая после А, %;Б;наибольшая после Б, %;ввести;предупреждений;версия;предел, %;шаг;"
    "дискретность, л;в пределах сейчас;совет;изменение А, %;изменение Б, %;изменение ввести, %;средняя сейчас, %;"
    "средняя после, %;вид;протокол;владелец;тип ТРК;заводской номер;свидетельство мерника;температура топлива;"
    "температура воздуха;методика;пломбы сняты;пломбы установлены;проверил\r\n",
    // With what the next visit starts from.
    "\xEF\xBB\xBF"
    "дата;время;АЗС;ТРК;рукав;топливо;мерник;исполнитель;контроллер;установлено;эталон 1;эталон 2;эталон 3;эталон 4;"
    "эталон 5;счётчик 1;счётчик 2;счётчик 3;счётчик 4;счётчик 5;сейчас 1, %;сейчас 2, %;сейчас 3, %;сейчас 4, %;"
    "сейчас 5, %;А;наибольшая после А, %;Б;наибольшая после Б, %;ввести;предупреждений;версия;предел, %;шаг;"
    "дискретность, л;в пределах сейчас;совет;изменение А, %;изменение Б, %;изменение ввести, %;средняя сейчас, %;"
    "средняя после, %;вид\r\n",
    // The first.
    "\xEF\xBB\xBF"
    "дата;время;АЗС;ТРК;рукав;топливо;мерник;исполнитель;контроллер;установлено;эталон 1;эталон 2;эталон 3;эталон 4;"
    "эталон 5;счётчик 1;счётчик 2;счётчик 3;счётчик 4;счётчик 5;сейчас 1, %;сейчас 2, %;сейчас 3, %;сейчас 4, %;"
    "сейчас 5, %;А;наибольшая после А, %;Б;наибольшая после Б, %;ввести;предупреждений;версия\r\n",
};

// The names of the journal's columns in their order, and where a name
// stands; the names of the columns that a later run reads back.
std::vector<std::string> journalColumnNames();
std::optional<std::size_t> journalColumn(std::string_view name);
inline constexpr char kJournalDateColumn[] = "дата";
inline constexpr char kJournalTimeColumn[] = "время";
inline constexpr char kJournalFormColumn[] = "контроллер";
inline constexpr char kJournalSetValueColumn[] = "установлено";
inline constexpr char kJournalReferenceColumn[] = "эталон";
inline constexpr char kJournalReadingColumn[] = "счётчик";
inline constexpr char kJournalErrorColumn[] = "сейчас";
inline constexpr char kJournalAColumn[] = "А";
inline constexpr char kJournalBColumn[] = "Б";
inline constexpr char kJournalEnteredColumn[] = "ввести";
inline constexpr char kJournalAdviceColumn[] = "совет";
inline constexpr char kJournalEnteredChangeColumn[] = "изменение ввести, %";
inline constexpr char kJournalMeanAfterColumn[] = "средняя после, %";
inline constexpr char kJournalPageColumn[] = "протокол";
// "эталон 1", "счётчик 5", "сейчас 2, %": a dose's column, dose from 0.
std::string journalDoseColumn(std::string_view column, std::size_t dose);

// Whose journal begins with `start` (its first line, with or without its
// line end): this version's, an earlier version's, or another program's (or
// a file that is no journal).
enum class JournalHeaderKind { current, earlier, foreign };
JournalHeaderKind journalHeaderKind(std::string_view start);

// A text field as Excel takes it as text: one that starts with '=', '+', '-'
// or '@' (a formula to Excel) gets a leading '\''; one with ';', '"' or a
// line end is quoted, its '"' doubled.
std::string csvTextField(std::string_view utf8);

inline constexpr char kJournalLineEnd[] = "\r\n";
