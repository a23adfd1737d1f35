// Windows only: the version record and the application manifest of the built
// executable, read back through the Windows API: the record as Explorer's
// file properties read it, the manifest as Windows reads it to start the
// program.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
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

// The executable's resources, loaded as data: nothing of it runs, so the
// 32-bit .exe can be read too.
struct FreeModule {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using LoadedModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeModule>;

LoadedModule programAsData()
{
    return LoadedModule(
        LoadLibraryExA(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

struct ManifestResource {
    ULONG_PTR id;  // 0 for a resource with a name in place of an id
    WORD language;
};

BOOL CALLBACK addManifestLanguage(HMODULE, LPCSTR, LPCSTR name, WORD language, LONG_PTR found)
{
    const ULONG_PTR id = IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0;
    reinterpret_cast<std::vector<ManifestResource>*>(found)->push_back({id, language});
    return TRUE;
}

BOOL CALLBACK addManifestName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR found)
{
    EnumResourceLanguagesA(module, type, name, addManifestLanguage, found);
    return TRUE;
}

// Every manifest resource: each name in each language.
std::vector<ManifestResource> manifestResources(HMODULE module)
{
    std::vector<ManifestResource> found;
    EnumResourceNamesA(module, RT_MANIFEST, addManifestName, reinterpret_cast<LONG_PTR>(&found));
    return found;
}

std::string describe(const std::vector<ManifestResource>& manifests)
{
    std::ostringstream text;
    for (const ManifestResource& manifest : manifests)
        text << " [id " << manifest.id << ", language 0x" << std::hex << manifest.language << std::dec << "]";
    return text.str();
}

// Windows reads one manifest at the start, the one with this id; a second
// one (a toolchain's default manifest, say) would be a doubt about which.
TEST(Manifest, OneWithTheStartId)
{
    LoadedModule module = programAsData();
    ASSERT_NE(module, nullptr) << "cannot load " << programPath() << ": error " << GetLastError();
    const std::vector<ManifestResource> manifests = manifestResources(module.get());
    ASSERT_EQ(manifests.size(), 1u) << "manifest resources in " << programPath() << ":" << describe(manifests);
    EXPECT_EQ(manifests[0].id, 1u);
}

// The activation context that the system builds from the manifest at the
// program's start. Made here from the file, as CreateProcess makes it.
struct ReleaseContext {
    void operator()(HANDLE context) const { ReleaseActCtx(context); }
};
using ActivationContext = std::unique_ptr<void, ReleaseContext>;

ActivationContext startContext(const std::string& path)
{
    ACTCTXA request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    HANDLE context = CreateActCtxA(&request);
    return ActivationContext(context == INVALID_HANDLE_VALUE ? nullptr : context);
}

// Whether the bytes hold the id anywhere.
bool holdsId(const std::vector<unsigned char>& bytes, const GUID& id)
{
    for (size_t offset = 0; offset + sizeof id <= bytes.size(); ++offset)
        if (std::memcmp(bytes.data() + offset, &id, sizeof id) == 0) return true;
    return false;
}

// As the invoking user, so that Windows shows no elevation prompt and does
// not redirect out.txt into the user's VirtualStore; and known to run on
// Windows 7, 8, 8.1 and 10/11, so that each gives it its own behaviour
// rather than Vista's.
TEST(Manifest, AsInvokerOnWindows7To11)
{
    const std::string path = programPath();
    ActivationContext context = startContext(path);
    ASSERT_NE(context, nullptr) << "no manifest that the system can read in " << path << ": error " << GetLastError();

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
    SIZE_T size = 0;
    ASSERT_TRUE(QueryActCtxW(0, context.get(), nullptr, RunlevelInformationInActivationContext, &runLevel,
                             sizeof runLevel, &size));
    EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel.UiAccess, 0u);

    // The list's elements grew a field in later Windows versions: the
    // systems' ids are looked for as bytes, whatever the element's size.
    std::vector<unsigned char> compatibility(4096);
    ASSERT_TRUE(QueryActCtxW(0, context.get(), nullptr, CompatibilityInformationInActivationContext,
                             compatibility.data(), compatibility.size(), &size));
    compatibility.resize(size);
    DWORD elementCount = 0;
    ASSERT_GE(size, sizeof elementCount);
    std::memcpy(&elementCount, compatibility.data(), sizeof elementCount);
    EXPECT_EQ(elementCount, 4u);
    const struct {
        const char* system;
        GUID id;
    } supportedSystems[] = {
        {"Windows 7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
        {"Windows 8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
        {"Windows 8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
        {"Windows 10 and 11", {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
    };
    for (const auto& supported : supportedSystems)
        EXPECT_TRUE(holdsId(compatibility, supported.id))
            << supported.system << " is not among the supported systems of " << path;
}

}  // namespace
