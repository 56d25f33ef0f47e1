#pragma once

#include "UAppSettings.Default.h"
#include "ULogMetaDataHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A test's own settings file in a folder of its own; device log lines list its printers.
class DeviceSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FSettings =
            std::make_unique<TDefaultAppSetting>(FDir.filePath(QStringLiteral("appSettings.json")));
        LogMetaDataHelper().UseSettings(FSettings.get());
    }
    void TearDown() override { LogMetaDataHelper().UseSettings(nullptr); }

    QTemporaryDir FDir;
    std::unique_ptr<TDefaultAppSetting> FSettings;
};
