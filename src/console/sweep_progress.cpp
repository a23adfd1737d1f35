/*
 * Hands the sweep a callback that shows its share done as a percentage on the console's status
 * line. The start and the last showing are kept in two file variables, so one sweep at a time can
 * use it.
 */
#include "console/sweep_progress.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "text/program_text.h"

namespace {

constexpr auto kCounting = programText(u8"подсчёт: ");
constexpr long long kShownAfterMilliseconds = 1000;
constexpr long long kShownEveryMilliseconds = 250;

long long sweepStarted = 0;
long long lastShown = 0;

void showSweepProgress(double shareDone)
{
    const long long now = steadyMilliseconds();
    // With the start at 0 ms, nothing shows before 1000; after a showing at 1100 the next waits
    // until 1350.
    if (now - sweepStarted < kShownAfterMilliseconds || now - lastShown < kShownEveryMilliseconds) return;
    lastShown = now;
    // Whole percents, rounded down: 100 % only once the sweep is over.
    const int percent = static_cast<int>(std::clamp(shareDone * 100, 0.0, 99.0));
    std::string text(kCounting.view());
    text += std::to_string(percent);
    text += " %";
    showStatusLine(text);
}

}  // namespace

SweepProgress sweepProgressForConsole()
{
    if (!consoleIsInteractive()) return nullptr;
    sweepStarted = steadyMilliseconds();
    lastShown = sweepStarted - kShownEveryMilliseconds;
    return showSweepProgress;
}
