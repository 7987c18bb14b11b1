// Test main: a QApplication on the offscreen platform, so widget and drawing
// tests run headless, then GoogleTest.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A runtime folder of this test program's own: the program's local
    // service listens there, and the companions a test starts (which tell
    // "the program" to refresh) must reach this process, never another test
    // program running beside it.
    QTemporaryDir runtime;
    if (runtime.isValid())
        setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
