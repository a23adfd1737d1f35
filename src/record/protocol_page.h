#pragma once

#include <string>

#include "record/run_record.h"

// protokol.html, the record of an adjustment to print: the dispenser as
// kolonka.txt describes it (a line to fill in by hand for each field it does
// not give), the date and time of the run, the program and its version, the
// table of the console with the lines under it, every warning of the run,
// the plot of the doses' errors (dose_plot.h), and lines to fill in by hand
// after the adjustment: the value entered, five check doses, the seals, the
// signature. UTF-8; one A4 page in print for a run with up to five warnings,
// in black and white; no script, nothing fetched. Every text from in.txt or
// kolonka.txt is escaped (html_text.h).
std::string protocolPage(const RunRecord& record);

// The title of the page, and the line under it.
inline constexpr char kProtocolTitle[] = "Протокол настройки ТРК: расчёт поправки";
inline constexpr char kNotACertificate[] = "не является свидетельством о поверке";
// A field to fill in by hand.
inline constexpr char kToFillIn[] = "________";
