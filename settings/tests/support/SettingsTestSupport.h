#pragma once

// What the settings page's tests share: the page on a kit main form in a temporary home, the
// settings file as it lies on disk, and the main window's messages recorded by a double.

#include "MainWindowDouble.h"
#include "NotificationTests.h"
#include "WindowTests.h"

#include "UFrameSettingsMain.h"
#include "UGeneralSettingRules.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace SettingsTests {

// The settings file as it lies on disk (an empty object when there is none).
[[nodiscard]] nlohmann::ordered_json SettingsFile();
// The value at a dotted path of ADocument (null when missing).
[[nodiscard]] nlohmann::ordered_json ValueAt(const nlohmann::ordered_json &ADocument,
                                             const char *APath);
// Every setting the page's tabs write, back to its default, saved.
void ResetSettings();

} // namespace SettingsTests

// The settings page on a main form of the kit, in both style sets when parameterised: shown, on
// the program's settings in a temporary home, the main window's messages recorded.
class SettingsPageFixture
{
protected:
    explicit SettingsPageFixture(const QString &ASet = QStringLiteral("default"));
    ~SettingsPageFixture();

    // Opens the page on ATab as the main window does.
    void Open(GeneralSettings::TSettingsTab ATab);
    template <class T> [[nodiscard]] T *TabOf(GeneralSettings::TSettingsTab ATab) const
    {
        return Page->TabAs<T>(ATab);
    }
    // The page's control of that name (on the active tab or its header).
    template <class T> [[nodiscard]] T *Control(const char *AName) const
    {
        T *found = Page->findChild<T *>(QLatin1String(AName));
        EXPECT_NE(found, nullptr) << AName;
        return found;
    }

    TWindowKit Kit;
    TKitMainForm Main;
    TMainWindowDouble Window;
    TRecordedSounds Sounds;
    TFrameSettingsMain *Page = nullptr;
};
