#include "UFendixKitProgramHost.h"

#include "CapturingLogger.h"
#include "UFendixStyles.h"
#include "ULoggers.h"
#include "WindowTests.h"

#include <gtest/gtest.h>

TEST(ProgramKitHost, SwallowedExceptionGoesToTheLoggerHandler)
{
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    auto logger = std::make_shared<TCapturingLogger>();
    logger->Initialize(QStringLiteral("test"), QStringLiteral("kit"), TLogLevel::llTrace,
                       nlohmann::ordered_json::object());
    LoggerHandler().AddLogger(logger);
    IFendixKitHost *previous = InstallKitHost(&ProgramKitHost());

    const std::runtime_error error("tab rebuild failed");
    KitLogSwallowed(QStringLiteral("UIKIT_TAB_ERROR"), QStringLiteral("RebuildTabs"), &error);

    InstallKitHost(previous);
    LoggerHandler().RemoveLogger(QStringLiteral("test"), QStringLiteral("kit"));
    const std::vector<TCapturingLogger::TEntry> entries = logger->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, TLogLevel::llError);
    EXPECT_EQ(entries[0].Code, QStringLiteral("UIKIT_TAB_ERROR"));
    EXPECT_EQ(entries[0].Message, QStringLiteral("tab rebuild failed"));
    EXPECT_TRUE(entries[0].Data.contains(QStringLiteral("RebuildTabs")));
    // The program's common metadata comes first.
    EXPECT_TRUE(entries[0].Data.contains(QStringLiteral("clientVersion")));
}

TEST(ProgramKitHost, SettingsReadTheirDefaultsUntilReadersAreSet)
{
    TFendixKitProgramHost host;
    EXPECT_EQ(host.StyleName(), QStringLiteral("default"));
    EXPECT_DOUBLE_EQ(host.ScreenScale(), 1.0);
    EXPECT_EQ(host.MonitorIndex(), -1);
    EXPECT_FALSE(host.LowPerformanceMode());
    EXPECT_FALSE(host.UseVirtualKeyboard());
    EXPECT_FALSE(host.SendPatternData());
    host.SetSettingReaders({[] { return QStringLiteral("dark"); }, [] { return 0.0; },
                            [] { return 1; }, [] { return true; }, [] { return true; },
                            [] { return true; }});
    EXPECT_EQ(host.StyleName(), QStringLiteral("dark"));
    EXPECT_DOUBLE_EQ(host.ScreenScale(), 1.0); // a zero zoom is no zoom
    EXPECT_EQ(host.MonitorIndex(), 1);
    EXPECT_TRUE(host.LowPerformanceMode());
    EXPECT_TRUE(host.UseVirtualKeyboard());
    EXPECT_TRUE(host.SendPatternData());
    EXPECT_TRUE(host.Now().isValid());
    EXPECT_TRUE(host.LocaleText(QStringLiteral("no.such.key")).isEmpty());
}

// The style registry keeps the sets of the host it first loaded under: a window test without a
// host (the kit's silent one, no resources) must not leave the program's host without its sets,
// or every picture taken on it later comes out unstyled (black, no text).
TEST(ProgramKitHost, TheScopedProgramHostReadsItsOwnStyleSetsWhateverWasLoadedBefore)
{
    IFendixKitHost *previous = InstallKitHost(nullptr);
    FreeFendixStyles();
    ASSERT_TRUE(FendixStyles().SetNames().isEmpty());
    {
        const TScopedProgramKitHost host([] { return QStringLiteral("dark"); });
        EXPECT_EQ(FendixStyles().SetNames(),
                  (QStringList{QStringLiteral("dark"), QStringLiteral("default")}));
        EXPECT_NE(FendixStyles().GetStyleSet(KitHost().StyleName()), nullptr);
    }
    // Back on the earlier host, the registry is that host's again.
    EXPECT_TRUE(FendixStyles().SetNames().isEmpty());
    FreeFendixStyles();
    InstallKitHost(previous);
}
