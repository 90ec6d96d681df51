/*
 * rm.conf and the opening of the library log.
 *
 * rm.conf holds one "KEY = value" setting a line: keys are case-insensitive,
 * "=", blanks and tabs separate key and value, values are decimal or "0x"
 * hexadecimal, a line whose first non-blank character is "/" is a comment.
 */
#ifndef MGMT_BASE_OPTIONS_H
#define MGMT_BASE_OPTIONS_H

#include <cstdint>
#include <cstdio>

#include "mavrik/options.h"

/* DBG_MODE bits (Options.DBG_MODE). */
inline constexpr uint32_t kDbgDumpNoConfigRegions = 0x10;
inline constexpr uint32_t kDbgDumpNoDumpTable = 0x20;
inline constexpr uint32_t kDbgDumpNoSliInterface = 0x40;
inline constexpr uint32_t kDbgObrenneIgnoreModeReset = 0x100;
inline constexpr uint32_t kDbgObrenneResetBeforeDownload = 0x800;
inline constexpr uint32_t kDbgRebuildBootRegions = 0x1000;

/* rm.conf while it is read, and its path. */
extern FILE* IniFp;
extern char IniFnFull[256];
/* Path of the library log. */
extern char LogFnFull[256];

/* The start-up defaults of the tuning words (the mode words are kept). */
void SetOptionsDefaults();
/* Opens rm.conf (path from ConfFilePath) into IniFp: 1 when opened, else 0
 * after printing "File Open Error". */
uint32_t OpenIniFile();
/* Reads IniFp into Options and closes it; the result of the close. */
int ProcessIniFile();
/* (Re)opens the library log at LogFilePath for appending and writes the
 * banner; LogFp stays null when it cannot be opened. */
void OpenLogFile();

/* Version of the library written in the log banner. */
inline constexpr int kVersionMajor = 11;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionRelease = 156;
inline constexpr int kVersionBuild = 0;

#endif
