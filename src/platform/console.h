#pragma once

#include <string_view>

// What the console and the C library do differently on each system.

// Makes the C library use its Russian locale in the Windows-1251 code page,
// where the system has one. Called before anything else.
void selectRussianLocale();

// Writes a Windows-1251 text to standard output, in the character set that
// the console shows, and sends it out at once.
void writeConsole(std::string_view cp1251Text);

// Shows a prompt and waits until the operator presses a key. On closed or
// exhausted input it returns at once.
void waitForKey();
