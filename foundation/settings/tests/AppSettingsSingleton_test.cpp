#include "UAppSettings.h"

#include "support/SettingsTestUtils.h"

namespace {

// Alone in its process: the program's data folder is fixed on its first use, which happens here,
// inside the temporary HOME.
TEST_F(SettingsFileTest, TheSingletonLoadsConvertsAndSavesTheFileInTheProgramDataFolder)
{
    WriteFile(SettingsPath(), R"({"sounds": {"volume": 204}, "general": {"searchDistance": 2}})");
    TDefaultAppSetting &settings = AppSettings().Default();
    EXPECT_EQ(&settings, &AppSettings().Default());
    EXPECT_EQ(settings.SettingPath(), SettingsPath());
    EXPECT_EQ(settings.SoundEffectVolume(), 192);

    const QByteArray saved = ReadFile(SettingsPath());
    ASSERT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
    const auto document = nlohmann::ordered_json::parse(saved.mid(3).toStdString());
    EXPECT_EQ(document["general"], nlohmann::ordered_json::object());
    EXPECT_EQ(document["sounds"]["soundEffectVolume"], 192);
    EXPECT_FALSE(document["sounds"].contains("volume"));
}

} // namespace
