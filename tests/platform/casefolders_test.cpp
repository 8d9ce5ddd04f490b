// Every case of a test executable works in a folder of its own, named after it and empty when it
// starts: two cases that write the same file there and leave it behind never see each other's,
// whether they run one after the other or side by side.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class CaseFolder : public ::testing::TestWithParam<int> {};

TEST_P(CaseFolder, IsEmptyAtTheStartAndKeepsWhatTheCaseLeavesBehind) {
    namespace fs = std::filesystem;
    const fs::path here = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    EXPECT_EQ(here.filename().string(), name);
    for (const auto& entry : fs::directory_iterator(here)) ADD_FAILURE() << "left by another case: " << entry.path();

    std::ofstream(here / "left_behind.txt") << "case " << GetParam() << "\n";
    EXPECT_TRUE(fs::exists(here / "left_behind.txt"));
}

INSTANTIATE_TEST_SUITE_P(TwoCases, CaseFolder, ::testing::Values(1, 2));

}  // namespace
