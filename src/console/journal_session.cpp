/*
 * Spreads the journal work over two calls that share a JournalSession: opening takes the lock and
 * looks for the hose's earlier run, closing appends the new line and lets go of the lock. The lock
 * stays held in between, so an opened session must reach closeJournalSession. The journal file
 * itself is opened and closed separately in each call. Failures while opening are kept silent, and
 * a lock that was not taken is reported only at the close.
 */
#include "console/journal_session.h"

#include <chrono>
#include <string_view>

#include "console/dialogue.h"
#include "console/file_names.h"
#include "console/file_problems.h"
#include "record/journal_history.h"
#include "record/journal_line.h"

namespace {

constexpr auto kJournalNotWritten = programText(u8"внимание: строка журнала zhurnal.csv не записана: ");
constexpr auto kJournalNotOurs = programText(
    u8"внимание: строка журнала не записана: zhurnal.csv начинается не так, как журнал этой программы, и программа "
    u8"его не меняет. Переименуйте его, и следующий запуск начнёт новый журнал\n");
constexpr auto kJournalBusy =
    programText(u8"внимание: zhurnal.csv занят другим запуском, строка журнала не записана\n");
constexpr auto kWarning = programText(u8"внимание: ");
constexpr auto kNotAnOrdinaryFile = programText(u8" — не обычный файл, строка журнала не записана\n");
constexpr auto kRenamedTo = programText(u8"журнал прежнего вида переименован в ");
constexpr auto kNewJournalBegun = programText(u8", начат новый zhurnal.csv\n");
constexpr auto kLineNotOnTheDisk =
    programText(u8"внимание: строка журнала zhurnal.csv добавлена, но не сохранена на диске: ");

// The journals of earlier headers, kept beside the new one.
const NameSeries kEarlierJournals{"zhurnal", ".csv", false};

// The name only helps whyNotWritten to find and word the cause. The opening words speak of
// zhurnal.csv even when the lock file is the one that failed.
void sayNotWritten(unsigned long error, const char* name)
{
    say(kJournalNotWritten);
    writeConsole(whyNotWritten(error, name) + "\n");
}

void sayNotAnOrdinaryFile(const char* name)
{
    say(kWarning);
    writeConsole(name);
    say(kNotAnOrdinaryFile);
}

// The journal's first line and how it ends, from its start.
struct JournalStart {
    std::string firstChunk;
    JournalEnd end;
    unsigned long error = 0;
};

// Only the first chunk is kept: the callback copies it and returns false to stop there. An empty
// journal, or one whose end could not be read, returns with firstChunk empty.
JournalStart startOf(const RecordFile& journal)
{
    JournalStart start;
    start.end = lookAtJournalEnd(journal);
    start.error = start.end.error;
    if (start.error != 0 || start.end.empty) return start;
    start.error = readJournalChunks(journal, [&start](std::string_view chunk) {
        start.firstChunk = chunk;
        return false;
    });
    return start;
}

// Writes the bytes, then flushes them to the disk; says what went wrong.
void appendTheLine(const RecordFile& journal, const std::string& bytes)
{
    const JournalAppend added = appendToJournal(journal, bytes);
    if (added.error != 0) return sayNotWritten(added.error, kJournalFileName);
    // The flush is tried only after a good append, so a failure here means the line was added but
    // may not survive on the disk, and it gets a text of its own.
    if (const unsigned long error = flushJournal(journal); error != 0) {
        say(kLineNotOnTheDisk);
        writeConsole(systemReason(error) + "\n");
    }
}

}  // namespace

JournalSession openJournalSession(const DispenserDescription& dispenser, const LocalTime& now)
{
    JournalSession session;
    session.lock = takeJournalLock(kJournalLockName, std::chrono::seconds(kJournalLockWaitSeconds));
    // The result of the attempt stays in session.lock, where closeJournalSession finds it and
    // words it.
    if (session.lock.taking != LockTaking::taken) return session;
    const Hose hose{recordText(dispenser, DispenserKey::station), recordText(dispenser, DispenserKey::dispenser),
                    recordText(dispenser, DispenserKey::nozzle)};
    // A station alone does not name a hose, so no search is made; a dispenser or a nozzle is
    // enough.
    if (hose.dispenser.empty() && hose.nozzle.empty()) return session;
    // Only a journal that is there: reading it back creates nothing.
    if (readRegularFileStart(kJournalFileName, 0).opening != FileOpening::opened) return session;
    JournalOpening journal = openJournal(kJournalFileName);
    if (journal.opening != FileOpening::opened) return session;
    HoseSearch search;
    startHoseSearch(search, hose, now);
    const unsigned long error = readJournalChunks(journal.file, [&search](std::string_view chunk) {
        searchJournalChunk(search, chunk);
        return true;
    });
    std::optional<EarlierRun> found = endHoseSearch(search);
    // After a read error the find is dropped: later lines may hold a newer run that was not
    // reached.
    if (error == 0) session.history = std::move(found);
    closeRecordFile(journal.file);
    return session;
}

void closeJournalSession(JournalSession& session, const std::optional<std::string>& line)
{
    // Comes before the lock's state is judged, so a run without a line says nothing of a lock it
    // failed to get.
    if (!line) return releaseJournalLock(session.lock);
    switch (session.lock.taking) {
    case LockTaking::taken:
        break;
    case LockTaking::timedOut:
        say(kJournalBusy);
        return releaseJournalLock(session.lock);
    case LockTaking::notRegular:
        sayNotAnOrdinaryFile(kJournalLockName);
        return releaseJournalLock(session.lock);
    case LockTaking::failed:
        sayNotWritten(session.lock.error, kJournalLockName);
        return releaseJournalLock(session.lock);
    }

    JournalOpening journal = openJournal(kJournalFileName);
    if (journal.opening == FileOpening::notRegular) {
        sayNotAnOrdinaryFile(kJournalFileName);
        return releaseJournalLock(session.lock);
    }
    if (journal.opening != FileOpening::opened) {
        sayNotWritten(journal.error, kJournalFileName);
        return releaseJournalLock(session.lock);
    }
    const JournalStart start = startOf(journal.file);
    std::string renamedTo;
    std::string bytes;
    // On an error bytes stays empty, as it does for a foreign journal. The end of the function
    // then skips the append but still closes the file and releases the lock.
    if (start.error != 0) {
        sayNotWritten(start.error, kJournalFileName);
    } else if (start.end.empty) {
        bytes = journalHeader() + *line;
    } else {
        switch (journalHeaderKind(start.firstChunk)) {
        case JournalHeaderKind::current:
            // A last line saved without its line end gets one: never glued.
            bytes = (start.end.endsWithLineEnd ? "" : "\r\n") + *line;
            break;
        case JournalHeaderKind::earlier: {
            // Kept byte for byte under a name of its own; a new one begins.
            closeRecordFile(journal.file);
            const NameTaking renamed = renameJournalAside(kJournalFileName, kEarlierJournals);
            if (renamed.name.empty()) {
                sayNotWritten(renamed.error, kJournalFileName);
                return releaseJournalLock(session.lock);
            }
            renamedTo = renamed.name;
            // Reuses the same variable, so the append and the close below act on the new file.
            journal = openJournal(kJournalFileName);
            if (journal.opening != FileOpening::opened) {
                writeConsole(std::string(kRenamedTo.view()) + renamedTo + std::string(kNewJournalBegun.view()));
                sayNotWritten(journal.error, kJournalFileName);
                return releaseJournalLock(session.lock);
            }
            bytes = journalHeader() + *line;
            break;
        }
        case JournalHeaderKind::foreign:
            say(kJournalNotOurs);
            break;
        }
    }
    // Told before the append, so the operator learns the new name even if adding the line then
    // fails.
    if (!renamedTo.empty()) {
        writeConsole(std::string(kRenamedTo.view()) + renamedTo + std::string(kNewJournalBegun.view()));
    }
    if (!bytes.empty()) appendTheLine(journal.file, bytes);
    closeRecordFile(journal.file);
    // Released last, after the flush and the close, so that the next holder finds the line in
    // place.
    releaseJournalLock(session.lock);
}
