#pragma once

// A working folder of the harness's own, under the system's temporary folder,
// so that in.txt and out.txt of the harnesses never land in the caller's. It
// goes when the harness ends normally; one that failed leaves it to look at.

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
    static const bool removedAtExit = [] {
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}
