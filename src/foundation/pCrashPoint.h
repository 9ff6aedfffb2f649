// The crash tests' seam: one call before every file step of an operation that spans files.
//
// A file step is anything that changes what a later start finds on disk: a rename, a
// commit of a table file, a file or folder created or deleted. The durable file routines
// (pDurableFiles.h) and the table engine's commit hook call CrashPoint; nothing else does.
//
// CrashPoint counts the steps of the process. When the environment variable
// ACRELINE_CRASH_AT_STEP holds a number N, the Nth step kills the process with SIGKILL
// before it is taken, as a power cut would. ACRELINE_CRASH_TRACE=1 writes every step's
// number and kind to the standard error output. Without the variables it only counts.
// Both variables are for tests; a user never sets them.
#pragma once

void CrashPoint(const char* step);

// Steps counted since the start of the process or the last reset.
int CrashPointCount();
// Starts counting again from 0 and reads ACRELINE_CRASH_AT_STEP again at the next step (a
// test's child process calls it just before the operation it is to be killed in, so that
// step N is the operation's Nth step).
void ResetCrashPointCount();
