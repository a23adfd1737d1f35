#pragma once

#include <string_view>

#include "platform/data_file_lookup.h"

// What the console and the C library do differently on each system.

// Makes the C library use its Russian locale in the Windows-1251 code page,
// where the system has one. Called before anything else.
void selectRussianLocale();

// Writes a text of the program (UTF-8, of the characters that Windows-1251
// has) to standard output, in the character set that the console shows, and
// sends it out at once. A status line on the screen is wiped first.
void writeConsole(std::string_view utf8Text);

// Writes a folder's full path (see platform/data_file_lookup.h): on Windows
// in UTF-16 to a console window, as every text, and in Windows-1251 with '?'
// for what the code page lacks when the output is redirected; elsewhere the
// path's bytes as they are, a control character as '?'.
void writeConsolePath(const SystemPath& path);

// Whether standard output is an interactive console (a console window, a
// terminal) rather than a file or a pipe.
bool consoleIsInteractive();

// Milliseconds from some fixed moment, on a clock that only moves forward:
// for timing the progress line. (The C++ library's steady clock would bring
// the Windows thread library's clock functions into the .exe.)
long long steadyMilliseconds();

// Shows a short text on a line of its own below the last text, or rewrites
// the one shown before (the progress of a long sweep). Only for an
// interactive console: it leaves carriage returns and blanks behind.
void showStatusLine(std::string_view utf8Text);

// Shows a prompt on a line of its own and waits until the operator presses a
// key. On closed or exhausted input it returns at once.
void waitForKey();
