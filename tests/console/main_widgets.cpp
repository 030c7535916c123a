#include <QApplication>
#include <gtest/gtest.h>

// The console's tests need the widgets' application object (offscreen, as ctest sets it).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
