// The settings page's tabs and popups in both shipped style sets with the Korean texts, at the
// smallest and a large page size, saved in the build folder as settingspage_shot_<name>_<set>.png
// to be looked at (run under Xvfb with QT_QPA_PLATFORM=xcb for the real window system's fonts).

#include "support/SettingsTestSupport.h"

#include "UFendixButtons.h"
#include "UFrmSelectMonitor.h"
#include "UFrmSetApplicationScale.h"

#include <gtest/gtest.h>

namespace {

using GeneralSettings::TSettingsTab;

// The page's room in the main window at its smallest and at a large size (design pixels).
const QSize kSmallPage(744, 424);
const QSize kLargePage(1166, 844);

class SettingsShots : public ::testing::TestWithParam<const char *>, public SettingsPageFixture
{
protected:
    SettingsShots() : SettingsPageFixture(QString::fromLatin1(GetParam())) {}
    [[nodiscard]] QString Set() const { return QString::fromLatin1(GetParam()); }
    // The page on ATab at both sizes.
    void ShootTab(TSettingsTab ATab, const QString &AName)
    {
        for (const auto &[size, suffix] : {std::pair{kSmallPage, QStringLiteral("small")},
                                           {kLargePage, QStringLiteral("large")}}) {
            Main.resize(size);
            Open(ATab);
            Kit.Clock.Step(50, 20);
            ShootWindow(QStringLiteral("settingspage"), AName + u'_' + suffix, Set(), &Main);
        }
    }
    // APopup as it shows, once its fade is over.
    template <class T> void ShootPopup(const QString &AName, T *APopup)
    {
        Kit.Clock.Step(50, 10);
        ShootWindow(QStringLiteral("settingspage"), AName, Set(), APopup);
    }
};

TEST_P(SettingsShots, GeneralTabAndItsPopups)
{
    ShootTab(TSettingsTab::stGeneral, QStringLiteral("general"));
    Kit.Screens.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1080), 96},
                                    TScreenInfo{QRect(1920, 0, 1280, 1024), 96},
                                    TScreenInfo{QRect(3200, 0, 1280, 1024), 96}};
    WhenShown<TFrmSelectMonitor>([this](TFrmSelectMonitor *APopup) {
        ShootPopup(QStringLiteral("select_monitor"), APopup);
        if (!APopup->NumberWindows().empty() && APopup->NumberWindows().front())
            ShootWindow(QStringLiteral("settingspage"), QStringLiteral("monitor_number"), Set(),
                        APopup->NumberWindows().front().data());
        ClickOn(APopup->CancelButton());
    });
    ClickOn(Control<TFendixButton>("btnSelectMonitor"));
    WhenShown<TFrmSetApplicationScale>([this](TFrmSetApplicationScale *APopup) {
        ClickOn(APopup->Items()[3]);
        ShootPopup(QStringLiteral("program_size"), APopup);
        ClickOn(APopup->CancelButton());
    });
    ClickOn(Control<TFendixButton>("btnProgramSize"));
}

INSTANTIATE_TEST_SUITE_P(Sets, SettingsShots, StyleSets(), StyleSetName);

} // namespace
