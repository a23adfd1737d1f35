// The plain implementation of the whole-program comparison, as a developer
// would first write it: the program's questions answered from standard
// input, in.txt read with a file stream, the same extended-precision
// arithmetic, each number text from snprintf's 19 significant digits, and
// each row written to a std::ofstream and flushed. Writes the same out.txt as
// the program for the same answers.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::string numberText(float value)
{
    const double widened = value;
    const char* sign = std::signbit(widened) ? "-" : "";
    char text[128];
    if (std::fabs(widened) >= 1e15) {
        std::snprintf(text, sizeof text, "%s%.0f,0000", sign, std::fabs(widened));
        return text;
    }
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.18e", std::fabs(widened));
    const int pointPosition = widened == 0 ? 0 : std::atoi(std::strchr(digits, 'e') + 1) + 1;
    const std::string significant = std::string(1, digits[0]) + std::string(digits + 2, 18);
    std::string result = sign;
    if (pointPosition > 0) {
        result.append(significant, 0, static_cast<std::size_t>(pointPosition));
        result += ',';
        result.append(significant, static_cast<std::size_t>(pointPosition), 4);
    } else {
        result += "0,";
        result.append(static_cast<std::size_t>(-pointPosition), '0');
        result.append(significant, 0, 4);
    }
    return result;
}

}  // namespace

int main()
{
    std::int16_t start = 0;
    std::int16_t end = 0;
    float step = 1.0f;
    std::cin >> start >> end >> step;
    if (!(start < end) || !(step > 0)) return 1;

    float references[5] = {};
    float raws[5] = {};
    std::ifstream in("in.txt");
    std::string line;
    for (int i = 0; i < 10 && std::getline(in, line); ++i) {
        for (char& c : line) {
            if (c == ',') c = '.';
        }
        (i < 5 ? references[i] : raws[i - 5]) = static_cast<float>(std::atof(line.c_str()));
    }

    std::ofstream out("out.txt");
    for (float correction = start; end >= correction;) {
        float deviationSum = 0.0f;
        for (int i = 0; i < 5; ++i) {
            const long double raw = raws[i];
            deviationSum = static_cast<float>(references[i] - (raw + raw * correction / 100) + deviationSum);
        }
        const float mean = static_cast<float>(static_cast<long double>(deviationSum) / 5);
        out << numberText(correction) << '\t' << numberText(mean) << '\n';
        out.flush();
        const float next = correction + step;
        if (next == correction) break;
        correction = next;
    }
    return 0;
}
