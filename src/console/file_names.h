#pragma once

// The files of the working folder, named once.
inline constexpr char kDataFileName[] = "in.txt";
inline constexpr char kTableFileName[] = "out.txt";
inline constexpr char kDispenserFileName[] = "kolonka.txt";
inline constexpr char kProtocolFileName[] = "protokol.html";
inline constexpr char kJournalFileName[] = "zhurnal.csv";
// The lock that one run at a time holds for the journal.
inline constexpr char kJournalLockName[] = "zhurnal.lock";
