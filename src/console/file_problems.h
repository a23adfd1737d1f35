#pragma once

#include <cstddef>
#include <string>

#include "platform/record_files.h"
#include "reading/dispenser_file.h"
#include "text/warning.h"

// What the console says about the files of the working folder when they
// cannot be read or written.

// Why the file `name` (out.txt, or a file of the run's record) could not be
// created or written, in the operator's terms where the cause is one they
// meet; any other cause in the system's own words and its error code.
std::string whyNotWritten(unsigned long error, const char* name);

// A cause the program has no words of its own for: the system's text and its
// error code, "… (код ошибки 5)".
std::string systemReason(unsigned long error);

// After the refusal for a missing in.txt: the folder the program looked in,
// and what it found there that explains it; `opening` is how the open of
// in.txt went (a FIFO or a device there is notRegular).
void explainMissingDataFile(FileOpening opening);

// kolonka.txt, and the warnings about it: about the file, when it is there
// but cannot be read or is no regular file (a missing one is no fault: it is
// optional), and about its lines.
struct DispenserReading {
    DispenserDescription description;
    Warnings warnings;             // as the console shows them (shownDispenserWarnings)
    std::size_t warningCount = 0;  // every warning, those not shown counted
};
DispenserReading readDispenser();
