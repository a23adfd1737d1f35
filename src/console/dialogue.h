#pragma once

#include <cstddef>

#include "platform/console.h"
#include "sweep/correction_sweep.h"
#include "text/program_text.h"
#include "text/warning.h"

// The dialogue of a run: the banner, the three questions and their checks,
// and the texts around the reading of in.txt.

template <std::size_t N>
void say(const ProgramText<N>& text)
{
    writeConsole(text.view());
}

void sayBanner();

// The three questions, each read by the console's reading rules: a failed
// read leaves its preset, and every later read then fails too. A range
// whose start is not below its end, or a step not above 0, is refused with
// its text (and, when an answer was not read whole, what was taken); the
// caller then waits for a key. An accepted sweep that may not be the one
// typed comes with its warning, already on the console.
struct SweepQuestions {
    bool accepted = false;
    SweepParameters parameters;
    Warnings warnings;
};
SweepQuestions askTheSweep();

// The texts of the reading of in.txt.
inline constexpr auto kReadingStarted = programText(u8"начала чтение входного файла...");
inline constexpr auto kDataFileMissing =
    programText(u8"\nНЕ НАЙДЕН ФАЙЛ ДАННЫХ О ЗАПРАВКАХ in.txt! Аварийно завершаюсь.");
inline constexpr auto kReadingFinished = programText(u8"\nчтение входного файла закончила");
