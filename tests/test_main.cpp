// Test entry: starts the collector and the modules of the layer under test, then runs GoogleTest.
#include <gtest/gtest.h>
#include OSTRAVEL_STARTUP_HEADER

int main(int argc, char** argv) {
    OSTRAVEL_STARTUP();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
