// Windows only: the version record of the built executable, read back through
// the Windows API as Explorer's file properties read it.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef FUELSWEEP_PROGRAM_PATH
#error "FUELSWEEP_PROGRAM_PATH must name the built program"
#endif

namespace {

// The executable to read: FUELSWEEP_PROGRAM from the environment (the 32-bit
// .exe, which Wine here cannot run but this test can read), else this build's.
std::string programPath()
{
    const char* fromEnvironment = std::getenv("FUELSWEEP_PROGRAM");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : FUELSWEEP_PROGRAM_PATH;
}

std::vector<char> versionRecord()
{
    const std::string path = programPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<char> record(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, record.data())) return {};
    return record;
}

// A string of the record's Russian, Windows-1251 string table.
std::wstring stringValue(std::vector<char>& record, const std::wstring& name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = L"\\StringFileInfo\\041904E3\\" + name;
    if (!VerQueryValueW(record.data(), key.c_str(), &value, &length) || length == 0) return L"<missing>";
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(VersionRecord, VersionIsOneZeroZeroZero)
{
    std::vector<char> record = versionRecord();
    ASSERT_FALSE(record.empty()) << "no version record in " << programPath();
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000000u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(stringValue(record, L"FileVersion"), L"1.0.0.0");
    EXPECT_EQ(stringValue(record, L"ProductVersion"), L"1.0.0.0");
}

TEST(VersionRecord, LanguageIsRussianInWindows1251)
{
    std::vector<char> record = versionRecord();
    ASSERT_FALSE(record.empty());
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    ASSERT_TRUE(
        VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length));
    ASSERT_EQ(length, sizeof(Translation)) << "exactly one language";
    EXPECT_EQ(translations[0].language, 0x0419);
    EXPECT_EQ(translations[0].codePage, 1251);
    // The names, the Russian description included, read back intact.
    EXPECT_EQ(stringValue(record, L"CompanyName"), L"Quenbrik Lab.");
    EXPECT_EQ(stringValue(record, L"ProductName"), L"fuelsweep");
    EXPECT_EQ(stringValue(record, L"FileDescription"), L"Перебор поправки для заправок");
    EXPECT_EQ(stringValue(record, L"OriginalFilename"), L"fuelsweep.exe");
}

}  // namespace
