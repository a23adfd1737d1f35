#pragma once

#include <string_view>

#include "platform/data_file_lookup.h"
#include "text/program_text.h"

// The part of the console that each system does its own way; console.cpp
// builds the status line on top of it.

// Writes a Windows-1251 text to standard output as it is, in the character
// set that the console shows, and sends it out at once. A write that a
// request to end breaks into goes on with what is left, unless the request
// gives it up (consoleWriteToBeGivenUp in platform/interruption.h). Returns
// whether all of the text went out; an output that is gone is no error of
// the run, so callers only need it to know what is on the screen.
bool writeToConsole(std::string_view cp1251Text);

// Writes a folder's full path as writeConsolePath says.
void writePathToConsole(const SystemPath& path);

// Shows a prompt on the line where the last text ended and waits until the
// operator presses a key; on closed or exhausted input it returns at once.
// The prompt and the key's line end are the system's own, or written here.
void waitForKeyPress();

// The prompt of the wait for a key, as a Russian Windows's command
// interpreter words it for "pause".
inline constexpr auto kPausePrompt = programText(u8"Для продолжения нажмите любую клавишу . . . ");
