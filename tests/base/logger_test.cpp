// The log: line format and type column, the header before the first file line, error lines in
// both files, repeated-function suppression, umlauts on the console and in the file bytes, the
// failure to create a log file, rewriting the logs, and lines from two threads at once.
#include "framework/base/logger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "framework/platform/thread.h"
#include "tests/collector_root_support.h"

namespace {

// The console writer can be called from two threads at once (LinesFromTwoThreadsDoNotInterleave),
// hence the lock.
std::vector<std::string> g_console;
std::mutex g_consoleLock;

void CaptureConsole(const String& line) {
    std::lock_guard<std::mutex> guard(g_consoleLock);
    g_console.push_back(line.ToUTF8());
}

// The format argument is ignored; the fixed time lets expected lines include "[12:34:56]".
std::string FixedTime(const char*) { return "12:34:56"; }

// Binary mode keeps "\r\n" byte for byte; a file that does not exist reads as "".
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test runs in a fresh directory with fresh application logs, a fixed clock and a captured
// console; the logger's globals are put back afterwards.
class Logger : public RootedFixture {
protected:
    void SetUp() override {
        _previousDir = std::filesystem::current_path();
        // mkdtemp rewrites the XXXXXX in the buffer in place, hence the writable data(), and
        // returns nullptr on failure.
        std::string pattern = (std::filesystem::temp_directory_path() / "ostravel-logger-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        // The log files are created under relative names, so they land in the temporary directory
        // that TearDown deletes.
        std::filesystem::current_path(_dir);
        _appLog = AppLog;
        _errorLog = AppErrorLog;
        // With third argument 1 the file exists and is empty right after Create, and each line is
        // written as it comes (see FilesStayEmptyUntilTheirFirstLineWhichFollowsTheHeader). With 0
        // the lines are only stored until DumpLogs.
        AppLog = TLogFile::Create("App Log v1.0", "log.app.txt", 1);
        AppErrorLog = TLogFile::Create("App Log v1.0", "log.app.error.txt", 1);
        // Clearing the repeat state makes the first line of each test show the function name in
        // full.
        TLogger::lastLoggedFunction = TLogger::lastPrintFunction = String();
        TLogger::lastLoggedMode = TLogger::lastPrintMode = 0;
        g_console.clear();
        TLogger::SetConsoleWriter(&CaptureConsole);
        TLogger::SetTimeSource(&FixedTime);
    }
    void TearDown() override {
        // Modes are restored because some tests narrow them. The directory is changed back before
        // remove_all deletes it.
        TLogger::SetConsoleWriter(nullptr);
        TLogger::SetTimeSource(nullptr);
        TLogger::setLogMode(LOG_ALL);
        TLogger::setPrintMode(LOG_ALL);
        AppLog = _appLog;
        AppErrorLog = _errorLog;
        std::filesystem::current_path(_previousDir);
        std::filesystem::remove_all(_dir);
    }

    std::filesystem::path _previousDir, _dir;
    TLogFile* _appLog = nullptr;
    TLogFile* _errorLog = nullptr;
};

TEST_F(Logger, LinesCarryTimeTypeColumnAndUpperCasedFunction) {
    struct Case {
        int32_t bits;
        const char* line;
    };
    const Case cases[] = {
        {LOG_INFO, "[12:34:56] INFO     | TAPP.RUN(): started"},
        {LOG_WARNING, "[12:34:56] WRN      | TAPP.RUN(): started"},
        {LOG_ERROR | LOG_WARNING | LOG_INFO, "[12:34:56] ERR      | TAPP.RUN(): started"},
        {LOG_WARNING | LOG_INFO, "[12:34:56] WRN      | TAPP.RUN(): started"},
        {LOG_DEBUG, "[12:34:56] DBG      | TAPP.RUN(): started"},
        {LOG_SAVELOAD | LOG_ERROR, "[12:34:56] SAVE ERR | TAPP.RUN(): started"},
        {LOG_SAVELOAD | LOG_DEBUG, "[12:34:56] SAVE DBG | TAPP.RUN(): started"},
        {LOG_DEBUG | LOG_WARNING, "[12:34:56] DBG WRN  | TAPP.RUN(): started"},
        {LOG_LOADING | LOG_INFO, "[12:34:56] LOAD INF | TAPP.RUN(): started"},
        {LOG_LOADING | LOG_GAME | LOG_AI, "[12:34:56] LOAD GAM | TAPP.RUN(): started"},
        {LOG_AI | LOG_XML, "[12:34:56] AI XML   | TAPP.RUN(): started"},
        {LOG_NETWORK | LOG_DEV, "[12:34:56] NET DEV  | TAPP.RUN(): started"},
    };
    for (const Case& c : cases) {
        g_console.clear();
        // Every row logs the same function, so clearing the repeat state keeps the name from being
        // replaced by spaces.
        TLogger::lastLoggedMode = TLogger::lastPrintMode = 0;
        TLogger::Log("TApp.Run()", "started", c.bits, 0);
        ASSERT_EQ(g_console.size(), 1u) << "bits " << c.bits;
        EXPECT_EQ(g_console[0], c.line) << "bits " << c.bits;
        // File lines end in "\r\n", console lines in nothing, so only the tail of the file is
        // compared.
        std::string file = ReadFile("log.app.txt");
        EXPECT_EQ(file.substr(file.size() - std::string(c.line).size() - 2), std::string(c.line) + "\r\n")
            << "bits " << c.bits;
    }
    // Type 0 gives an all-blank column with the separator.
    EXPECT_EQ(TLogger::TypeText(0).ToUTF8(), "         | ");
}

TEST_F(Logger, FilesStayEmptyUntilTheirFirstLineWhichFollowsTheHeader) {
    EXPECT_TRUE(std::filesystem::exists("log.app.txt"));
    EXPECT_TRUE(std::filesystem::exists("log.app.error.txt"));
    EXPECT_EQ(ReadFile("log.app.txt"), "");

    TLogger::Log("Main", "hello", LOG_DEBUG, 0);
    // The header line is written just before the first line of the file.
    EXPECT_EQ(ReadFile("log.app.txt"), "App Log v1.0\r\n[12:34:56] DBG      | MAIN: hello\r\n");
    EXPECT_EQ(ReadFile("log.app.error.txt"), "");

    TLogger::Log("Loader", "missing file", LOG_ERROR, 0);
    const char* error = "[12:34:56] ERR      | LOADER: missing file\r\n";
    // An error line goes to both files, and the error file gets its header only with that first
    // line.
    EXPECT_EQ(ReadFile("log.app.txt"), std::string("App Log v1.0\r\n[12:34:56] DBG      | MAIN: hello\r\n") + error);
    EXPECT_EQ(ReadFile("log.app.error.txt"), std::string("App Log v1.0\r\n") + error);
}

TEST_F(Logger, CreatingALogFileEmptiesAnExistingOne) {
    std::ofstream("old.txt") << "earlier run\n";
    TLogFile* log = TLogFile::Create("Title", "old.txt", 1);
    EXPECT_EQ(ReadFile("old.txt"), "");
    // The second argument 1 puts the time stamp before the text. Strings counts the added line but
    // not the header.
    log->AddLog("now", 1);
    EXPECT_EQ(ReadFile("old.txt"), "Title\r\n[12:34:56] now\r\n");
    EXPECT_EQ(log->Strings->Count(), 1);
}

TEST_F(Logger, RepeatedFunctionAndTypeShowSpacesInPlaceOfTheName) {
    TLogger::Log("Game.Update", "one", LOG_INFO, 0);
    TLogger::Log("Game.Update", "two", LOG_INFO, 0);
    TLogger::Log("Game.Update", "three", LOG_WARNING, 0);
    TLogger::Log("game.update", "four", LOG_WARNING, 0);
    const std::vector<std::string> expected = {
        "[12:34:56] INFO     | GAME.UPDATE: one",
        "[12:34:56] INFO     |            : two",
        "[12:34:56] WRN      | GAME.UPDATE: three",
        "[12:34:56] WRN      | GAME.UPDATE: four",
    };
    // A repeat of the same function with the same type shows spaces as long as the name, e.g. 11
    // for GAME.UPDATE. A new type shows the name again. "game.update" differs only in case and
    // still counts as a new name.
    EXPECT_EQ(g_console, expected);
    std::string file = "App Log v1.0\r\n";
    for (const std::string& line : expected) file += line + "\r\n";
    EXPECT_EQ(ReadFile("log.app.txt"), file);
}

TEST_F(Logger, FilesAndConsoleTrackTheirRepeatsSeparately) {
    // The console drops DEBUG. "b" reaches only the file, so the file's last line has type DBG and
    // "c" is written in full there. The console's last line was "a" with the same type, so "c"
    // shows spaces.
    TLogger::setPrintMode(LOG_ALL & ~LOG_DEBUG);
    TLogger::Log("Net.Poll", "a", LOG_INFO, 0);
    TLogger::Log("Net.Poll", "b", LOG_DEBUG, 0);  // files only
    TLogger::Log("Net.Poll", "c", LOG_INFO, 0);
    EXPECT_EQ(g_console, (std::vector<std::string>{"[12:34:56] INFO     | NET.POLL: a",
                                                   "[12:34:56] INFO     |         : c"}));
    EXPECT_EQ(ReadFile("log.app.txt"),
              "App Log v1.0\r\n"
              "[12:34:56] INFO     | NET.POLL: a\r\n"
              "[12:34:56] DBG      | NET.POLL: b\r\n"
              "[12:34:56] INFO     | NET.POLL: c\r\n");
}

TEST_F(Logger, MasksFilterByAnyOrByAllBits) {
    TLogger::setLogMode(LOG_INFO);
    TLogger::setPrintMode(0);
    // The last argument 1 requires every bit to be in the mask, 0 any bit. So "all required" is
    // dropped while logMode is INFO only.
    TLogger::Log("F", "all required", LOG_INFO | LOG_DEBUG, 1);
    TLogger::Log("F", "any bit", LOG_INFO | LOG_DEBUG, 0);
    TLogger::changeLogMode(LOG_DEBUG, 1);
    TLogger::Log("G", "now all", LOG_INFO | LOG_DEBUG, 1);
    // Passing 0 clears the given bits, leaving logMode at 0, so "H" is dropped.
    TLogger::changeLogMode(LOG_INFO | LOG_DEBUG, 0);
    TLogger::Log("H", "nothing", LOG_INFO, 0);
    EXPECT_TRUE(g_console.empty());
    EXPECT_EQ(ReadFile("log.app.txt"),
              "App Log v1.0\r\n"
              "[12:34:56] DBG INFO | F: any bit\r\n"
              "[12:34:56] DBG INFO | G: now all\r\n");
    EXPECT_EQ(TLogger::logMode, 0);
}

TEST_F(Logger, UmlautsStayLatin1InTheFileAndBecomeTwoLettersOnTheConsole) {
    TLogger::Log("Profil", "Größe: «ä»", LOG_INFO, 0);
    ASSERT_EQ(g_console.size(), 1u);
    // The console spells umlauts and ß with plain letters and turns the angle quotes into ".
    EXPECT_EQ(g_console[0], "[12:34:56] INFO     | PROFIL: Groesse: \"ae\"");
    // The file keeps one Latin-1 byte per character.
    EXPECT_EQ(ReadFile("log.app.txt"), "App Log v1.0\r\n[12:34:56] INFO     | PROFIL: Gr\xF6\xDF" "e: \xAB\xE4\xBB\r\n");
}

TEST_F(Logger, AFileThatCannotBeCreatedThrowsFromTheLoggingCall) {
    std::ofstream("plainfile") << "not a directory";
    for (const char* path : {"plainfile/log.txt", "no/such/dir/log.txt"}) {
        // Create does not fail for a path that cannot be opened; the error is thrown by the first
        // AddLog.
        TLogFile* log = TLogFile::Create("T", path, 1);
        try {
            log->AddLog("x", 0);
            ADD_FAILURE() << path << " did not throw";
        } catch (Object* e) {
            EXPECT_EQ(String::FromObject(e).ToUTF8(), std::string("Cannot create logfile: ") + path);
        }
    }

    AppLog = TLogFile::Create("App Log v1.0", "plainfile/log.app.txt", 1);
    try {
        // The exception passes through TLogger::Log to its caller.
        TLogger::Log("F", "lost", LOG_INFO, 0);
        ADD_FAILURE() << "logging did not throw";
    } catch (Object* e) {
        EXPECT_EQ(String::FromObject(e).ToUTF8(), "Cannot create logfile: plainfile/log.app.txt");
    }
    // The logger is usable again after the throw.
    AppLog = TLogFile::Create("App Log v1.0", "log.app.txt", 1);
    TLogger::Log("G", "kept", LOG_INFO, 0);
    EXPECT_EQ(ReadFile("log.app.txt"), "App Log v1.0\r\n[12:34:56] INFO     | G: kept\r\n");
}

TEST_F(Logger, DumpLogsRewritesEveryFileFromItsStoredLines) {
    TLogFile* later = TLogFile::Create("Dump Title", "dump.txt", 0);
    // The empty line is stored but does not appear in the dump. Only "two", added with 1, carries
    // the time stamp.
    later->AddLog("one", 0);
    later->AddLog("", 0);
    later->AddLog("two", 1);
    EXPECT_EQ(ReadFile("dump.txt"), "");
    // The file that cannot be written is expected not to make DumpLogs throw.
    TLogFile::Create("Unwritable", "no/such/dir/dump.txt", 0)->AddLog("lost", 0);

    TLogFile::DumpLogs();
    EXPECT_EQ(ReadFile("dump.txt"), "Dump Title\r\none\r\n[12:34:56] two\r\n");
    // DumpLogs writes the header and marks it as written.
    EXPECT_EQ(later->headerWritten, 1);
}

// The thread body takes and returns Object*; the name arrives as a String object.
Object* LogMany(Object* name) {
    for (int i = 0; i < 200; ++i) TLogger::Log(String::FromObject(name), String::FromInt(i), LOG_INFO, 0);
    return nullptr;
}

TEST_F(Logger, LinesFromTwoThreadsDoNotInterleave) {
    TThread* first = TThread::Create(&LogMany, String("First").AsObject());
    TThread* second = TThread::Create(&LogMany, String("Second").AsObject());
    first->Join();
    second->Join();

    std::istringstream file(ReadFile("log.app.txt"));
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_EQ(line, "App Log v1.0\r");
    int lines = 0;
    while (std::getline(file, line)) {
        ++lines;
        // getline splits at "\n", so each line keeps its "\r". A fixed prefix at the start and
        // "\r" at the end show that no line was split by another. The prefix stops at "| ", so
        // lines whose name became spaces pass too.
        EXPECT_EQ(line.rfind("[12:34:56] INFO     | ", 0), 0u) << line;
        EXPECT_EQ(line.back(), '\r') << line;
    }
    EXPECT_EQ(lines, 400);
    EXPECT_EQ(g_console.size(), 400u);
    // Strings holds every logged line, 2 × 200, and not the header.
    EXPECT_EQ(AppLog->Strings->Count(), 400);
}

}  // namespace
