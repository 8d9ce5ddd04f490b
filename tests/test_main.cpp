// Test entry: runs GoogleTest with every case in a folder of its own, and starts the collector and the
// modules of the layer under test in the folder of the first case that runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include OSTRAVEL_STARTUP_HEADER

namespace {

// The folder of the case of that full name ("Suite.Name").
std::string FolderName(std::string name) {
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// Each case works in a folder of its own below the executable's working folder, named after the case
// ("Suite.Name", with the '/' of a parameterised name as '_') and made empty when the case's suite or
// the case itself starts. The folder stays the working folder until the next case's is entered, so
// whatever a case writes (its log lines among it, and what its suite's set-up writes for it) stays
// there after the run, and no two cases, run side by side or one after the other, see each other's files.
class CaseFolders : public ::testing::EmptyTestEventListener {
public:
    explicit CaseFolders(std::filesystem::path root) : _root(std::move(root)) {}

    // The layer's modules start in the first case's folder, so the log files they open are its own.
    // When no case runs, nothing starts and nothing is written.
    void OnTestProgramStart(const ::testing::UnitTest& unit) override {
        for (int i = 0; i < unit.total_test_suite_count(); ++i)
            if (const ::testing::TestInfo* first = FirstToRun(*unit.GetTestSuite(i))) {
                Enter(*first);
                OSTRAVEL_STARTUP();
                return;
            }
    }
    // A repeated run (--gtest_repeat) empties every folder again, the one it starts in too.
    void OnTestIterationStart(const ::testing::UnitTest&, int iteration) override {
        if (iteration > 0) _entered.clear();
    }
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override {
        if (const ::testing::TestInfo* first = FirstToRun(suite)) Enter(*first);
    }
    void OnTestStart(const ::testing::TestInfo& test) override { Enter(test); }

private:
    static const ::testing::TestInfo* FirstToRun(const ::testing::TestSuite& suite) {
        for (int i = 0; i < suite.total_test_count(); ++i)
            if (suite.GetTestInfo(i)->should_run()) return suite.GetTestInfo(i);
        return nullptr;
    }
    // Makes the case's folder empty and works in it; nothing when it is the folder in use already.
    void Enter(const ::testing::TestInfo& test) {
        const std::filesystem::path dir = _root / FolderName(std::string(test.test_suite_name()) + "." + test.name());
        if (dir == _entered) return;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        _entered = dir;
    }

    const std::filesystem::path _root;
    std::filesystem::path _entered;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const std::filesystem::path root = std::filesystem::current_path();
    if (GTEST_FLAG_GET(internal_run_death_test).empty()) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new CaseFolders(root));
    } else {
        // The statement of a death test runs in a process of its own, started in the executable's
        // folder for the one case it names and given no test events: it works in that case's
        // folder as the case left it.
        std::filesystem::current_path(root / FolderName(GTEST_FLAG_GET(filter)));
        OSTRAVEL_STARTUP();
    }
    return RUN_ALL_TESTS();
}
