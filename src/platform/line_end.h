#pragma once

// The line end of out.txt: what a text-mode file writes on each system.
#ifdef _WIN32
inline constexpr char kTableLineEnd[] = "\r\n";
#else
inline constexpr char kTableLineEnd[] = "\n";
#endif
