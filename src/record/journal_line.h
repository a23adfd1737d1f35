#pragma once

#include <string>
#include <string_view>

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

// A text field as Excel takes it as text: one that starts with '=', '+', '-'
// or '@' (a formula to Excel) gets a leading '\''; one with ';', '"' or a
// line end is quoted, its '"' doubled.
std::string csvTextField(std::string_view utf8);

inline constexpr char kJournalLineEnd[] = "\r\n";
