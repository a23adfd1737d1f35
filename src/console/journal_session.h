#pragma once

#include <optional>
#include <string>

#include "answer/earlier_run.h"
#include "platform/record_files.h"
#include "reading/dispenser_file.h"

// Everything a run does with zhurnal.csv, under one lock that one run at a
// time holds (zhurnal.lock beside it, which a rename of the journal leaves
// in place): the hose's last run read back before the answer, then, after
// the page, the header check, the rename of a journal of an earlier header,
// the header of a new journal and the line, appended whole or not at all and
// flushed to the disk. A run that cannot take the lock within
// kJournalLockWait reads no history and writes no line, and says so.
struct JournalSession {
    JournalLock lock;
    std::optional<EarlierRun> history;
};

// Takes the lock and reads the hose's last run, where kolonka.txt names the
// hose (its dispenser or nozzle), as of `now`. Says nothing: what there is
// to say comes among the record's lines.
JournalSession openJournalSession(const DispenserDescription& dispenser, const LocalTime& now);

// Adds the run's line (`line`, with its CR LF) and releases the lock,
// telling on the console what became of it: a renamed earlier journal, a
// journal held by another program, one of another program's, a file that is
// not an ordinary one, a lock not taken. Without a line (the page was not
// written), only releases the lock.
void closeJournalSession(JournalSession& session, const std::optional<std::string>& line);

// How long a run waits for another run's hold of the journal.
inline constexpr int kJournalLockWaitSeconds = 5;
