#pragma once

#include "sweep/correction_sweep.h"

// The progress of a long sweep on an interactive console: after the sweep has
// run for a second, a status line "подсчёт: 37 %" that is rewritten a few
// times a second. Returns the hook for runCorrectionSweep, or none when
// standard output is not an interactive console, so that a file or a pipe
// gets the same bytes whatever the sweep's length. Call it right before the
// sweep: the second counts from then.
SweepProgress sweepProgressForConsole();
