/*
 * Shows the share of a sweep already done on the console's status line, at limited intervals. The
 * callback reads its start time from variables shared by the file, which sweepProgressForConsole
 * resets, so a new call restarts the timing.
 */
#include "sweep_progress.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "cp1251_text.h"
#include "platform/console.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kCounting = cp1251(u8"подсчёт: ");
constexpr auto kShownAfter = std::chrono::seconds(1);
constexpr auto kShownEvery = std::chrono::milliseconds(250);

Clock::time_point sweepStarted;
Clock::time_point lastShown;

void showSweepProgress(double shareDone)
{
    const Clock::time_point now = Clock::now();
    if (now - sweepStarted < kShownAfter || now - lastShown < kShownEvery) return;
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
    // Without an interactive console the caller gets a null callback and the times stay untouched.
    if (!consoleIsInteractive()) return nullptr;
    sweepStarted = Clock::now();
    lastShown = Clock::time_point{};
    return showSweepProgress;
}
