#include "TestPaths.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Test entry point for tests that need an event loop but no display.
int main(int argc, char **argv)
{
    const QTemporaryDir home;
    UseOwnTestHome(home);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
