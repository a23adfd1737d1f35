#pragma once

#include <string_view>

// The part of the console that each system does its own way; console.cpp
// builds the status line on top of it.

// Writes a Windows-1251 text to standard output as it is, in the character
// set that the console shows, and sends it out at once.
void writeToConsole(std::string_view cp1251Text);
