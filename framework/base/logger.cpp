/*
 * Writes typed log lines to the console and to in-memory log files that, with immediate writing,
 * also append each line to their file. Log takes a process-wide lock, tests the line's type bits
 * against the file mask and the print mask, and builds a time-and-type prefix. It then hands the
 * line to AppLog (and to AppErrorLog for error lines) and to the console writer. Each output
 * remembers its own last function and type so that a repeated function name is blanked. AppLog and
 * AppErrorLog stay null until LoggerStartup runs, and Log skips null logs.
 */
#include "framework/base/logger.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include "framework/base/stringhelper.h"
#include "framework/platform/clock.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/reflection.h"
#include "framework/platform/startup.h"

// Filled by Create; LoggerStartup replaces it with a fresh list before it creates both application
// logs.
TList* TLogFile::logs = nullptr;
TLogFile* AppLog = nullptr;
TLogFile* AppErrorLog = nullptr;

int32_t TLogger::logMode = LOG_ALL;
int32_t TLogger::printMode = LOG_ALL;
String TLogger::lastLoggedFunction;
int32_t TLogger::lastLoggedMode = 0;
String TLogger::lastPrintFunction;
int32_t TLogger::lastPrintMode = 0;

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Returns an empty handle when fopen fails; the file closes when the handle leaves scope, so every
// AddLog opens and closes it anew.
FileHandle Open(const String& path, const char* mode) { return FileHandle(std::fopen(path.ToUTF8().c_str(), mode)); }

// Any successful stat counts, whatever kind of entry the path names.
bool FileExists(const String& path) {
    struct stat info{};
    return ::stat(path.ToUTF8().c_str(), &info) == 0;
}

// One byte per character (the low eight bits), then CR LF.
void WriteLine(std::FILE* f, const String& text) {
    std::string bytes = text.ToBytes();
    bytes += "\r\n";
    std::fwrite(bytes.data(), 1, bytes.size(), f);
}

// Flushes after every line so console output is not held back in the buffer.
void WriteToStandardOutput(const String& line) {
    std::string text = line.ToUTF8();
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::atomic<TLogger::ConsoleWriter> g_consoleWriter{nullptr};
std::atomic<TLogger::TimeSource> g_timeSource{nullptr};
// Log runs on the main thread and the resource loading thread; one line at a time.
std::mutex g_logLock;

// Example: mask LOG_ERROR (1) with typeBits LOG_ERROR | LOG_GAME (129) passes without requireAll
// (1 & 129 != 0) but fails with it (1 != 129).
bool Passes(int32_t mask, int32_t typeBits, int32_t requireAll) {
    return requireAll ? (mask & typeBits) == typeBits : (mask & typeBits) != 0;
}

// The function name, or spaces of its length when it repeats the previous line's function and type.
String ShownFunction(const String& functionName, int32_t typeBits, String& lastFunction, int32_t& lastMode) {
    // Example: two LOG_GAME lines in a row from Update show "Update" and then six spaces; a
    // LOG_ERROR line from Update in between breaks the run. The last values are updated even when
    // the name repeats.
    bool repeated = typeBits == lastMode && functionName == lastFunction;
    lastMode = typeBits;
    lastFunction = functionName;
    return repeated ? String(std::u16string(size_t(functionName.Length()), u' ')) : functionName;
}

}  // namespace

TLogFile* TLogFile::Create(const String& title, const String& filename, int32_t immediateWrite) {
    auto* log = new TLogFile();
    log->Strings = new TList();
    log->title = title;
    log->filename = filename;
    log->immediateWrite = immediateWrite;
    // The returned handle is a temporary, so the file is closed again at once.
    Open(filename, "wb");  // creates or empties it; a failure shows at the first line
    if (!logs) logs = new TList();
    logs->AddLast(log);
    return log;
}

int32_t TLogFile::AddLog(const String& text, int32_t addDateString) {
    String line = addDateString ? String("[") + String(TLogger::CurrentTime("%H:%M:%S")) + "] " + text : text;
    Strings->AddLast(line.AsObject());
    if (!immediateWrite) return 1;
    // Recreates the file when it has vanished since Create; if that open also fails, this throws.
    if (!FileExists(filename) && !Open(filename, "wb")) Throw(String("Cannot create logfile: ") + filename);
    // r+b keeps the contents and allows writing, with the position at the start; a failed open
    // leaves the line stored only in memory.
    FileHandle file = Open(filename, "r+b");
    if (!file) return 1;
    // Until the header is written, writing starts at position 0 of the file Create emptied; after
    // that each line is appended at the end.
    if (!headerWritten) {
        WriteLine(file.get(), title);
        headerWritten = 1;
    } else {
        std::fseek(file.get(), 0, SEEK_END);
    }
    WriteLine(file.get(), line);
    return 1;
}

// Truncates and rewrites the whole file from memory, so stored lines whose immediate write did not
// happen are written too; empty stored lines are skipped.
void TLogFile::WriteAll() {
    FileHandle file = Open(filename, "wb");
    if (!file) return;
    WriteLine(file.get(), title);
    headerWritten = 1;
    for (Object* o : *Strings) {
        String line = String::FromObject(o);
        if (!line.IsEmpty()) WriteLine(file.get(), line);
    }
}

void TLogFile::DumpLogs() {
    if (!logs) return;
    logs->ForEach<TLogFile>([](TLogFile* log) { log->WriteAll(); });
}

void TLogFile::Describe(TTypeBuilder<TLogFile>& t) {
    t.Field("Strings", &TLogFile::Strings).Field("title", &TLogFile::title).Field("filename", &TLogFile::filename);
    t.Field("headerWritten", &TLogFile::headerWritten).Field("immediateWrite", &TLogFile::immediateWrite);
}

void TLogger::setLogMode(int32_t mask) { logMode = mask; }

void TLogger::setPrintMode(int32_t mask) { printMode = mask; }

// Example: logMode 4095 with changeLogMode(LOG_DEBUG, 0) becomes 4087.
void TLogger::changeLogMode(int32_t bits, int32_t enable) { logMode = enable ? (logMode | bits) : (logMode & ~bits); }

void TLogger::changePrintMode(int32_t bits, int32_t enable) {
    printMode = enable ? (printMode | bits) : (printMode & ~bits);
}

String TLogger::TypeText(int32_t typeBits) {
    static const struct {
        int32_t bit;
        const char* text;
    } groups[] = {{LOG_LOADING, "LOAD "}, {LOG_GAME, "GAME "}, {LOG_AI, "AI "},    {LOG_XML, "XML "},
                  {LOG_NETWORK, "NET "},  {LOG_SAVELOAD, "SAVE "}, {LOG_DEV, "DEV "}, {LOG_DEBUG, "DBG "}};
    String text;
    for (const auto& group : groups)
        if (typeBits & group.bit) text += group.text;
    // Only one severity word is added, with error taking precedence over warning and warning over
    // info. Example: LOG_GAME | LOG_ERROR gives "GAME ERR " (nine characters), which is cut to
    // "GAME ERR" and followed by " | ".
    if (typeBits & LOG_ERROR) text += "ERR ";
    else if (typeBits & LOG_WARNING) text += "WRN ";
    else if (typeBits & LOG_INFO) text += "INFO ";
    return text.Left(MODE_LENGTH) + " | ";
}

void TLogger::Log(const String& functionName, const String& message, int32_t typeBits, int32_t requireAll) {
    // Held for the whole call, so the last-function state and the file appends of two threads
    // never interleave.
    std::lock_guard<std::mutex> guard(g_logLock);
    bool toFiles = Passes(logMode, typeBits, requireAll);
    bool toConsole = Passes(printMode, typeBits, requireAll);
    if (!toFiles && !toConsole) return;
    // The time is read once, so the file copy and the console copy carry the same stamp.
    String start = String("[") + String(CurrentTime("%H:%M:%S")) + "] " + TypeText(typeBits);

    if (toFiles) {
        // Files and console keep separate last-function state, because either one may skip a line
        // that the other shows.
        String shown = ShownFunction(functionName, typeBits, lastLoggedFunction, lastLoggedMode);
        String line = start + shown.ToUpper() + ": " + message;
        if (AppLog) AppLog->AddLog(line, 0);
        if ((typeBits & LOG_ERROR) && AppErrorLog) AppErrorLog->AddLog(line, 0);
    }
    if (toConsole) {
        String shown = ShownFunction(functionName, typeBits, lastPrintFunction, lastPrintMode);
        String line = start + shown.ToUpper() + ": " + StringHelper::RemoveUmlauts(message);
        // Loaded once per line; a writer set from another thread applies from the next line on.
        ConsoleWriter writer = g_consoleWriter.load();
        (writer ? writer : &WriteToStandardOutput)(line);
    }
}

void TLogger::SetConsoleWriter(ConsoleWriter writer) { g_consoleWriter.store(writer); }

void TLogger::SetTimeSource(TimeSource source) { g_timeSource.store(source); }

std::string TLogger::CurrentTime(const char* pattern) {
    TimeSource source = g_timeSource.load();
    // Without a source, FormatLocalTime formats the real clock.
    return source ? source(pattern) : FormatLocalTime(pattern);
}

void LoggerStartup() {
    static bool done = false;
    RunOnce(done, [] {
        RegisterType<TLogFile, Object>("TLogFile");
        // The list is in place before both Create calls, so both application logs register in it.
        TLogFile::logs = new TList();
        TLogger::logMode = LOG_ALL;
        TLogger::printMode = LOG_ALL;
        TLogger::lastLoggedFunction = String();
        TLogger::lastLoggedMode = 0;
        TLogger::lastPrintFunction = String();
        TLogger::lastPrintMode = 0;
        // Both files share one title and are emptied here, so each run starts with fresh logs.
        AppLog = TLogFile::Create("App Log v1.0", "log.app.txt", 1);
        AppErrorLog = TLogFile::Create("App Log v1.0", "log.app.error.txt", 1);
    });
}
