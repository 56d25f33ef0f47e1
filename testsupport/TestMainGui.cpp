#include "TestPaths.h"
#include "UExceptionGuards.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Test entry point for widget tests; CTest runs them with QT_QPA_PLATFORM=offscreen. Test
// discovery runs the executable without the test environment, so offscreen is the default here
// too (a screenshot run under Xvfb sets QT_QPA_PLATFORM=xcb itself). The application object is
// guarded as the program's is; without a handler an escaping exception ends the run as before.
int main(int argc, char **argv)
{
    const QTemporaryDir home;
    UseOwnTestHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TGuardedApplication<QApplication> app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
