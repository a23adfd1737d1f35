#pragma once

#include <string>
#include <vector>

#include "reading/dispenser_file.h"
#include "text/warning.h"

// The warnings about the lines of kolonka.txt, in line order: each a line of
// its own, "\nвнимание: kolonka.txt, строка N: ", what is wrong and what the
// program takes instead. None asks for in.txt to be mended.
Warnings dispenserWarnings(const std::vector<DispenserNotice>& notices);

// The most characters a warning about a line takes, its line end counted,
// with the longest line number, key and value that can fill it in.
constexpr std::size_t kLongestDispenserWarning = 400;
