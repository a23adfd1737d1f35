#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

// A test fixture with a fresh, empty folder of its own, removed afterwards.
// Portable, so the same tests run on Linux and on Windows.
class ScratchFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("fuelsweep_test_" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) folder_ = candidate;
        }
        ASSERT_FALSE(folder_.empty()) << "no fresh folder under " << std::filesystem::temp_directory_path();
    }
    void TearDown() override
    {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    std::string pathOf(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};
