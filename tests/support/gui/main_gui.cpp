#include <QGuiApplication>
#include <gtest/gtest.h>

// For tests that draw text (reports, windows): fonts need a GUI application; tests run on the offscreen platform.
// Linked as an object, so it takes the place of the plain main of talvora_testsupport.
int main(int argc, char** argv) {
    // Test discovery runs the program outside ctest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
