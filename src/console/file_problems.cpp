/*
 * Turns failed opens, reads and writes of the working folder's files into console text. A write
 * error is sorted into a cause and worded with its remedy. For in.txt and kolonka.txt, the failed
 * open is followed by a second look at the folder, and what that finds picks the words. The in.txt
 * explanation goes straight to the console, while findings on kolonka.txt are returned as warnings
 * with a count. Causes without wording of their own end in the system's text and code.
 */
#include "console/file_problems.h"

#include <optional>
#include <utility>

#include "console/dialogue.h"
#include "console/file_names.h"
#include "platform/data_file_lookup.h"
#include "platform/table_file.h"
#include "reading/dispenser_warnings.h"

namespace {

// Why a file (out.txt, protokol.html, zhurnal.csv) could not be created or
// written, and what to do about it; the last three name the file.
constexpr auto kOpenInAnotherProgram =
    programText(u8"файл открыт в другой программе. Закройте его там (например, в Excel) и запустите программу снова");
constexpr auto kDiskFull = programText(u8"на диске не хватает места. Освободите место и запустите программу снова");
constexpr auto kNotWritable = programText(
    u8"в эту папку нельзя записывать (нет права на запись, или папка, диск либо сам файл только для чтения). "
    u8"Запустите программу из папки, в которую можно записывать");
constexpr auto kFolderNamed = programText(u8"в папке есть папка с именем ");
constexpr auto kRenameOrDeleteIt = programText(u8". Переименуйте или удалите её и запустите программу снова");
constexpr auto kTheFile = programText(u8"файл ");
constexpr auto kIsHiddenOrSystem = programText(
    u8" скрытый или системный. Снимите у него эти атрибуты в свойствах файла или удалите его и запустите программу "
    u8"снова");
constexpr auto kIsReadOnly = programText(
    u8" только для чтения. Снимите у него атрибут «Только чтение» в свойствах файла или удалите его и запустите "
    u8"программу снова");
// The bracket opened here is closed by systemReason, after the number.
constexpr auto kErrorCode = programText(u8" (код ошибки ");

// Where the program looked for in.txt, and why it may not have found it.
constexpr auto kLookedInFolder = programText(u8"\nпрограмма искала его в папке ");
constexpr auto kFolderPathUnknown =
    programText(u8"\nпрограмма искала его в рабочей папке, но путь к ней узнать не удалось: ");
constexpr auto kFolderNotViewable = programText(u8"\nпапку не удалось просмотреть: ");
constexpr auto kDataFileIsAFolder = programText(u8"\nin.txt в этой папке — папка, а не файл");
constexpr auto kDataFileNotRegular = programText(u8"\nin.txt в этой папке — не обычный файл (канал или устройство)");
static_assert(isWarningWithin(kWidestConsoleLine + 1, 0, kDataFileNotRegular),
              "in.txt that is no regular file: a line that a console of 80 columns shows whole");
constexpr auto kDataFileUnreadable = programText(u8"\nфайл in.txt есть, но прочитать его нельзя: ");
constexpr auto kDataFileWithTxtAdded = programText(
    u8"\nв этой папке есть файл in.txt.txt: Windows скрывает расширение и показывает его как in.txt. "
    u8"Переименуйте его в in.txt");
constexpr auto kStartedInsideZip = programText(
    u8"\nпрограмма запущена прямо из архива ZIP. Распакуйте архив в обычную папку, положите in.txt рядом с "
    u8"fuelsweep.exe и запустите программу оттуда");

// kolonka.txt that is there but cannot be read: the run goes on without it.
constexpr auto kDispenserFileUnreadable = programText(u8"\nвнимание: файл kolonka.txt есть, но прочитать его нельзя: ");
constexpr auto kDispenserFileIsAFolder = programText(u8"\nвнимание: kolonka.txt в этой папке — папка, а не файл");
constexpr auto kDispenserFileNotRegular = programText(u8"\nвнимание: kolonka.txt здесь — не обычный файл");
// Ends the folder, not-regular and unreadable texts. The hint about kolonka.txt.txt is shown
// without it.
constexpr auto kGoingOnWithout = programText(u8"; программа считает без него");
constexpr auto kDispenserFileWithTxtAdded = programText(
    u8"\nвнимание: в этой папке есть файл kolonka.txt.txt: Windows скрывает расширение и показывает его как "
    u8"kolonka.txt. Переименуйте его в kolonka.txt");
// Checks the fixed wording at build time. The system's reason, which readDispenser puts between
// the two parts of the unreadable text, is known only at run time and so lies outside this check.
static_assert(isLineOfItsOwn(kDispenserFileUnreadable, kGoingOnWithout) &&
                  isLineOfItsOwn(kDispenserFileIsAFolder, kGoingOnWithout) &&
                  isLineOfItsOwn(kDispenserFileWithTxtAdded),
              "the warnings about kolonka.txt are lines of their own");
static_assert(isWarningWithin(kWidestConsoleLine + 1, 0, kDispenserFileNotRegular, kGoingOnWithout),
              "kolonka.txt that is no regular file: a line that a console of 80 columns shows whole");

}  // namespace

// No line end or full stop is added, so callers can set the result inside a sentence or close the
// line themselves.
std::string systemReason(unsigned long error)
{
    return systemErrorText(error) + std::string(kErrorCode.view()) + std::to_string(error) + ")";
}

// The name is used twice: fileWriteProblem gets it along with the code to find the cause, and the
// folder, hidden and read-only texts quote it. The result carries no line end: sayNotWritten adds
// one, and tellSweepOutcome goes on with a full stop.
std::string whyNotWritten(unsigned long error, const char* name)
{
    switch (fileWriteProblem(error, name)) {
    case FileWriteProblem::openInAnotherProgram:
        return std::string(kOpenInAnotherProgram.view());
    case FileWriteProblem::diskFull:
        return std::string(kDiskFull.view());
    case FileWriteProblem::notWritable:
        return std::string(kNotWritable.view());
    case FileWriteProblem::folderInTheWay:
        return std::string(kFolderNamed.view()) + name + std::string(kRenameOrDeleteIt.view());
    case FileWriteProblem::hiddenOrSystem:
        return std::string(kTheFile.view()) + name + std::string(kIsHiddenOrSystem.view());
    case FileWriteProblem::readOnlyFile:
        return std::string(kTheFile.view()) + name + std::string(kIsReadOnly.view());
    case FileWriteProblem::other:
        break;
    }
    return systemReason(error);
}

// Prints the folder first, then each finding that applies. The tests are separate, so several may
// show, such as the in.txt.txt hint and the ZIP hint together.
void explainMissingDataFile(FileOpening opening)
{
    const WorkingFolder folder = workingFolder();
    if (folder.error == 0) {
        say(kLookedInFolder);
        writeConsolePath(folder.path);
    } else {
        say(kFolderPathUnknown);
        writeConsole(systemReason(folder.error));
    }
    const DataFileLookup look = lookAtUnopenedFile(kDataFileName);
    if (look.isFolder) say(kDataFileIsAFolder);
    // A folder is excluded here so that one entry is not called both a folder and a pipe or
    // device.
    if (opening == FileOpening::notRegular && !look.isFolder) say(kDataFileNotRegular);
    if (look.folderNotViewable) {
        say(kFolderNotViewable);
        writeConsole(systemReason(look.error));
    }
    if (look.unreadable) {
        say(kDataFileUnreadable);
        writeConsole(systemReason(look.error));
    }
    if (look.nameWithTxtAdded) say(kDataFileWithTxtAdded);
    if (look.startedInsideZip) say(kStartedInsideZip);
}

// Returns its warnings instead of printing them. With the file opened, they come from the
// description's notices; otherwise at most one warning about the file itself is made and the
// description stays default.
DispenserReading readDispenser()
{
    DispenserReading reading;
    DispenserFile file = readDispenserFile(kDispenserFileName);
    if (file.opening == FileOpening::opened) {
        reading.description = std::move(file.description);
        // Must follow the move: the notices are read from reading.description, since
        // file.description has been moved from by now.
        ShownWarnings warnings = shownDispenserWarnings(reading.description.notices);
        reading.warnings = std::move(warnings.shown);
        reading.warningCount = warnings.total;
        return reading;
    }
    const DataFileLookup look = lookAtUnopenedFile(kDispenserFileName);
    std::string text;
    // One text at most, by the first test that holds. A folder is asked about first, so it is
    // named as such even if the open reported notRegular.
    if (look.isFolder) {
        text += kDispenserFileIsAFolder.view();
        text += kGoingOnWithout.view();
    } else if (file.opening == FileOpening::notRegular) {
        text += kDispenserFileNotRegular.view();
        text += kGoingOnWithout.view();
    } else if (look.unreadable || look.folderNotViewable) {
        text += kDispenserFileUnreadable.view();
        text += systemReason(look.error);
        text += kGoingOnWithout.view();
    } else if (look.nameWithTxtAdded) {
        text += kDispenserFileWithTxtAdded.view();
    }
    // An empty text means that none of the tests held, as when kolonka.txt is simply absent. The
    // run then gets no warning and a count of 0.
    if (!text.empty()) reading.warnings.push_back({WarningSubject::kolonkaTxt, text});
    reading.warningCount = reading.warnings.size();
    return reading;
}
