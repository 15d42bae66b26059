// GoogleTest inside a QApplication, so widgets, timers and sockets work.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Logic tests draw nowhere; a test that wants a display sets its own platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
