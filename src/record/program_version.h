#pragma once

#include <string_view>

// The program's name and version, as the record of a run names them. The
// version is the project's, which the build passes in.
inline constexpr std::string_view kProgramName = "fuelsweep";
#ifdef FUELSWEEP_VERSION
inline constexpr std::string_view kProgramVersion = FUELSWEEP_VERSION;
#else
#error "the build names the program's version in FUELSWEEP_VERSION"
#endif
