#pragma once

#include <string>

#include "platform/run_clock.h"

// The date and time of a run as a Russian reader writes them: "17.12.2026",
// "09:05".
std::string dateText(const LocalTime& time);
std::string timeText(const LocalTime& time);
