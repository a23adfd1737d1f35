#pragma once

// The local date and time of a run, for its record.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local time now. The end-to-end tests, which compare a record with a
// stored one, fix it: FUELSWEEP_TEST_CLOCK in the environment, as
// "2026-12-17 10:30:00", stands in for the system's clock. No one else sets
// that variable; a value that does not read as such a time is ignored.
LocalTime localTimeNow();

// The name of that variable.
inline constexpr char kTestClockVariable[] = "FUELSWEEP_TEST_CLOCK";
