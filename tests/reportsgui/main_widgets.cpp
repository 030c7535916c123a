#include <QApplication>
#include <gtest/gtest.h>

// The windows' tests need a widgets application (offscreen platform); defined here, it replaces the plain main
// of talvora_testsupport.
int main(int argc, char** argv) {
    // Test discovery runs the program outside ctest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
