// The program's log: typed, time-stamped lines written to "log.app.txt" (every line) and
// "log.app.error.txt" (error lines) in the working directory and to the console. Lines of the same
// function and type in a row show the function only once. Depends on stringhelper.h and the
// run-time layer (lists, texts, clock).
#pragma once
#include <cstdint>
#include <string>

#include "framework/platform/list.h"
#include "framework/platform/object.h"
#include "framework/platform/string.h"

template <class C> class TTypeBuilder;

// Type bits of a log line; several may be combined.
constexpr int32_t LOG_ERROR = 1;
constexpr int32_t LOG_WARNING = 2;
constexpr int32_t LOG_INFO = 4;
constexpr int32_t LOG_DEBUG = 8;
constexpr int32_t LOG_DEV = 16;
constexpr int32_t LOG_LOADING = 64;
constexpr int32_t LOG_GAME = 128;
constexpr int32_t LOG_AI = 256;
constexpr int32_t LOG_XML = 512;
constexpr int32_t LOG_NETWORK = 1024;
constexpr int32_t LOG_SAVELOAD = 2048;
constexpr int32_t LOG_ALL = 4095;

// One log file: every added line is kept in memory and, with immediate writing, appended to the
// file at once (opened and closed per line, so the log survives a crash).
class TLogFile : public Object {
public:
    TList* Strings = nullptr;      // every line added, in order
    String title;                  // header line, written just before the first line
    String filename;               // relative to the working directory
    int32_t headerWritten = 0;
    int32_t immediateWrite = 1;

    // Every log file created.
    static TList* logs;

    // A new log file; the file is created empty (an existing one is emptied).
    static TLogFile* Create(const String& title, const String& filename, int32_t immediateWrite = 1);
    // Stores the line (with "[HH:MM:SS] " in front when addDateString) and, with immediate
    // writing, appends it; throws "Cannot create logfile: " + filename when the file is missing
    // and cannot be created. Returns 1.
    int32_t AddLog(const String& text, int32_t addDateString = 0);
    // Rewrites every log file from its title and its non-empty stored lines.
    static void DumpLogs();
    static void Describe(TTypeBuilder<TLogFile>& t);

private:
    void WriteAll();
};

// The logging entry point; its state is class-level.
class TLogger {
public:
    static constexpr int32_t MODE_LENGTH = 8;  // width of the type column
    static int32_t logMode;                    // type bits written to the files
    static int32_t printMode;                  // type bits written to the console
    static String lastLoggedFunction;
    static int32_t lastLoggedMode;
    static String lastPrintFunction;
    static int32_t lastPrintMode;

    static void setLogMode(int32_t mask);
    static void setPrintMode(int32_t mask);
    // Sets the bits when enable is non-zero, clears them otherwise.
    static void changeLogMode(int32_t bits, int32_t enable);
    static void changePrintMode(int32_t bits, int32_t enable);

    // Writes "[HH:MM:SS] " + type column + " | " + FUNCTION + ": " + message to the files (and
    // the error file for LOG_ERROR) and to the console (umlauts removed), each when its mask
    // shares a bit with typeBits (with requireAll: holds all of them). Safe to call from any thread.
    static void Log(const String& functionName, const String& message, int32_t typeBits, int32_t requireAll = 0);

    // The type column: the type texts of the bits, cut or padded to MODE_LENGTH, then " | ".
    static String TypeText(int32_t typeBits);

    // Where console lines go (null: standard output, flushed after each line).
    using ConsoleWriter = void (*)(const String& line);
    static void SetConsoleWriter(ConsoleWriter writer);
    // The local time formatted by a strftime pattern (null: the real clock).
    using TimeSource = std::string (*)(const char* pattern);
    static void SetTimeSource(TimeSource source);
    static std::string CurrentTime(const char* pattern);
};

// The application log ("log.app.txt") and the error log ("log.app.error.txt").
extern TLogFile* AppLog;
extern TLogFile* AppErrorLog;

// Creates the log list and both log files (emptying them), resets masks and last-line values.
void LoggerStartup();
