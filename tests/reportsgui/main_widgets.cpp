#include <QApplication>
#include <gtest/gtest.h>

// The windows' tests need a widgets application (offscreen platform); defined here, it replaces the plain main
// of talvora_testsupport.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
