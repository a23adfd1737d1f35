#pragma once

// A working folder of the harness's own, under the system's temporary folder,
// so that in.txt and out.txt of the harnesses never land in the caller's.

#include <stdlib.h>

#include <filesystem>
#include <string>

inline const std::string& fuzzFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuelsweep_fuzz_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        return pattern;
    }();
    return folder;
}
