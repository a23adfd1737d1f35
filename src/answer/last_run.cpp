/*
 * Sets this run against the hose's last one from the journal and names the kind of run that
 * follows. compareWithLastRun puts the earlier advice into words, then tests the verdicts in a
 * fixed order and returns at the first that applies, having filled the fields which that verdict
 * uses. Values typed as text are compared as exact numbers, so a different spelling of the same
 * number still matches. kindOfRun needs just the finished comparison: its verdict and the earlier
 * advice.
 */
#include "answer/last_run.h"

#include "answer/exact_doses.h"

#include "text/folded_text.h"
#include "text/program_text.h"

namespace {

constexpr auto kNothingToChange = programText(u8"ничего не менять");
constexpr auto kEnter = programText(u8"ввести ");
constexpr auto kCorrection = programText(u8"поправку ");
constexpr auto kOnTopOfTheSet = programText(u8" % к нынешней");

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
long dayNumber(int year, int month, int day)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end, where it shifts no later month.
    const long y = month <= 2 ? year - 1 : year;
    // Division truncates towards zero, so a negative year is first moved down by 399 to land in
    // the right 400-year era.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 is the count at 1970-01-01: that date has era 4, year 369
    // and day 306 of it, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// What the earlier run advised, in its own form's words.
std::string adviceOf(const EarlierRun& earlier, const std::optional<ControllerForm>& form)
{
    // Any word other than the one for entering a value, an empty text included, reads as nothing
    // to change.
    if (earlier.advice != kAdviceEnter) return std::string(kNothingToChange.view());
    std::string text(kEnter.view());
    if (earlier.entered.empty()) {
        // The percent form without a value set: a change on top.
        const std::optional<ExactNumber> change = exactOfText(earlier.enteredChange);
        text += kCorrection.view();
        // The number is parsed just for its sign; the text itself goes out as the journal has it.
        text += (change && *change > 0 ? "+" : "") + earlier.enteredChange + std::string(kOnTopOfTheSet.view());
        return text;
    }
    // A form name that is not recognised has no row to take the wording and the unit from, so the
    // bare value is shown.
    if (!form) return text + earlier.entered;
    const ControllerFormRow& row = formRow(*form);
    return text + std::string(row.before) + earlier.entered + std::string(row.unit);
}

// False for an unrecognised form as well, which leaves that case to the otherForm test.
bool needsNoSetValue(const std::optional<ControllerForm>& form) { return form && !formRow(*form).needsSetValue; }

}  // namespace

long daysBetween(const LocalTime& from, const LocalTime& to)
{
    // Midnights are counted, not hours: 23:59 to 00:01 of the next day is 1. The result is
    // negative when `to` is the earlier date.
    return dayNumber(to.year, to.month, to.day) - dayNumber(from.year, from.month, from.day);
}

LastRunComparison compareWithLastRun(const RefuelTable& table, const TypedRefuelTable& typed,
                                     const DispenserSettings& settings, const std::string& setValueText,
                                     double tighterLimit, const EarlierRun& earlier, const LocalTime& now)
{
    const ExactDoses doses = exactDoses(table, typed);
    const std::optional<ExactNumber> set = exactSetValue(settings.controller);
    LastRunComparison comparison;
    comparison.earlier = earlier;
    const std::optional<ControllerForm> earlierForm = formNamed(foldedText(earlier.form));
    comparison.advice = adviceOf(earlier, earlierForm);

    const Controller& controller = settings.controller;
    // Tested before the forms are compared, so a percent run without a set value gets this verdict
    // even against a run in another form.
    const bool percentNowWithoutSet = !set && !formRow(controller.form).needsSetValue;
    const bool percentThenWithoutSet = needsNoSetValue(earlierForm) && earlier.setValue.empty();
    if (percentNowWithoutSet || percentThenWithoutSet) {
        comparison.verdict = LastRunComparison::Verdict::percentWithoutSetValue;
        return comparison;
    }
    if (!earlierForm || *earlierForm != controller.form) {
        comparison.verdict = LastRunComparison::Verdict::otherForm;
        return comparison;
    }

    // The value that run left in the controller: its value to enter, or the
    // value set then where it advised nothing; after an advice of nothing,
    // its A or B too, for a technician who centred the meter anyway.
    const bool advisedToEnter = earlier.advice == kAdviceEnter;
    const std::string& left = advisedToEnter ? earlier.entered : earlier.setValue;
    bool same = false;
    // The addresses tell which text is being looked at, so `left` is tried in either case. After
    // an advice of nothing with 1000 set and an A of 998, finding 998 set now counts as the same
    // value.
    for (const std::string* value : {&left, &earlier.a, &earlier.b}) {
        if (value != &left && advisedToEnter) break;
        const std::optional<ExactNumber> exact = exactOfText(*value);
        // A text that does not parse, or no value set now, matches nothing.
        same = same || (exact && set && *exact == *set);
    }
    const std::optional<ExactNumber> meanThen = exactOfText(earlier.meanAfter);
    // A change of 0 takes the readings as they were poured, under the value set now.
    const std::optional<ExactNumber> meanNow = exactMeanError(doses, ExactNumber(0));
    comparison.days = daysBetween(earlier.time, now);
    if (same && comparison.days <= 1) {
        comparison.verdict = LastRunComparison::Verdict::sameValueSoon;
        const ExactNumber tighter = exactOfTypedDouble(tighterLimit);
        for (std::size_t i = 0; i < kRefuelCount; ++i) {
            // The limit itself is still within: an error of exactly 0.3 % is not beyond a limit of
            // 0.3, which exactOfTypedDouble makes exactly 3/10.
            if (doses.compared[i] && abs(exactDoseError(doses, i, ExactNumber(0))) > tighter) {
                comparison.dosesBeyond.push_back(static_cast<int>(i) + 1);
            }
        }
        return comparison;
    }
    if (same && meanThen && meanNow) {
        comparison.verdict = LastRunComparison::Verdict::sameValueLater;
        const ExactNumber shift = *meanNow - *meanThen;
        comparison.shift = {roundedText(shift, 2), nearestDouble(shift)};
        // The days are at least 2 here, because the same value within one day has returned above,
        // so there is no division by 0. A shift of -0.34 over 60 days is -0.17 a month, taken from
        // the exact shift and not from its rounded text.
        const ExactNumber perMonth = shift * 30 / comparison.days;
        comparison.shiftPerMonth = {roundedText(perMonth, 2), nearestDouble(perMonth)};
        return comparison;
    }
    comparison.verdict = LastRunComparison::Verdict::differs;
    comparison.valueNow = setValueText;
    // The forms are equal by this point, so the present form's unit also fits the earlier value.
    comparison.valueThen = left + std::string(formRow(controller.form).unit);
    return comparison;
}

RunKind kindOfRun(const LastRunComparison& comparison)
{
    // A drift found after two days or more counts as an adjustment too, although the value is
    // unchanged.
    if (comparison.verdict != LastRunComparison::Verdict::sameValueSoon) return RunKind::adjustment;
    return comparison.earlier.advice == kAdviceEnter ? RunKind::checkRun : RunKind::repeatPour;
}
