#pragma once

#include <string>
#include <string_view>
#include <vector>

// A warning of the run, made once as an item: what it is about, and its text
// as the console shows it (UTF-8, beginning with the line end that closes
// the line before; a warning of two lines holds one more line end inside).
// The console writes the texts one after another; the record lists each
// item on its own.
enum class WarningSubject {
    answers,     // the answers to the questions, as taken
    inTxtLine,   // a line of in.txt not plainly its number
    inTxtFile,   // in.txt as a whole: too few lines, text after the tenth
    refuelling,  // a refuelling's values: a lone 0, one standing apart, doses alike
    kolonkaTxt,  // kolonka.txt: the file or one of its lines
    answer,      // the answer rests on an in.txt with warnings
};

struct Warning {
    WarningSubject subject = WarningSubject::answers;
    std::string text;
};
using Warnings = std::vector<Warning>;

// The warnings as the console shows them, one after another.
inline std::string consoleText(const Warnings& warnings)
{
    std::string text;
    for (const Warning& warning : warnings) text += warning.text;
    return text;
}

// A warning's own lines, without the line end that precedes it on the console.
inline std::string_view linesOf(const Warning& warning)
{
    std::string_view text = warning.text;
    if (text.starts_with('\n')) text.remove_prefix(1);
    if (text.ends_with('\n')) text.remove_suffix(1);
    return text;
}

// The warnings of `more` after those of `warnings`.
inline void append(Warnings& warnings, const Warnings& more)
{
    warnings.insert(warnings.end(), more.begin(), more.end());
}
