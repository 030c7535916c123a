#include <QApplication>
#include <gtest/gtest.h>

// The console's tests need the widgets' application object (offscreen, as ctest sets it).
int main(int argc, char** argv) {
    // Test discovery runs the program without ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As in the program: a window hidden or a dialog closed does not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
