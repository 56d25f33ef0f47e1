/*
 * Checks which sound resource is played, and how loud, for a sound type or a sound id. The fixture
 * builds players whose output appends to FPlayed, so a test plays something and then reads that
 * list. The name table is either the shipped resource or a text written in the test, which lets
 * broken tables be tried too. The last test drives the QtMultimedia output itself and waits until
 * its loading has ended.
 */
#include "UAppSettings.Default.h"
#include "UResourceUtils.h"
#include "USoundEffects.h"

#include "CapturingLogger.h"
#include "EventWaits.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records what would be heard: no sound card needed.
class TRecordingOutput final : public ISoundOutput
{
public:
    struct TPlayed
    {
        QString Path;
        double Volume;
    };
    // Keeps a reference, so the list must outlive the output. That way a test can still read it
    // after the output has moved into a player.
    explicit TRecordingOutput(std::vector<TPlayed> &APlayed) : FPlayed(APlayed) {}
    void Play(const QString &AResourcePath, double AVolume) override
    {
        FPlayed.push_back({AResourcePath, AVolume});
    }

private:
    std::vector<TPlayed> &FPlayed;
};

QString ShippedNames()
{
    return ResourceUtil().LoadStringResource(QStringLiteral("json_soundEffectNames"), true);
}

class SoundEffects : public testing::Test
{
protected:
    void SetUp() override
    {
        FSettings =
            std::make_unique<TDefaultAppSetting>(FDir.filePath(QStringLiteral("appSettings.json")));
    }
    std::unique_ptr<TSoundEffectHandler> Player(const QString &ANames)
    {
        return std::make_unique<TSoundEffectHandler>(
            *FSettings, std::make_unique<TRecordingOutput>(FPlayed), ANames);
    }

    // Declared before FSettings and so destroyed after it: the folder is still there while the
    // settings object goes.
    QTemporaryDir FDir;
    std::unique_ptr<TDefaultAppSetting> FSettings;
    std::vector<TRecordingOutput::TPlayed> FPlayed;
};

TEST_F(SoundEffects, EveryTypeHasAShippedSound)
{
    const auto player = Player(ShippedNames());
    // Goes by number from 1 up to sftReceiveRiderMessage, so a type added behind that one is not
    // covered until the bound moves.
    for (int i = 1; i <= static_cast<int>(TSoundEffectType::sftReceiveRiderMessage); ++i) {
        FPlayed.clear();
        player->Play(static_cast<TSoundEffectType>(i));
        // Must stop the test here, since FPlayed[0] is read next and would be out of bounds on an
        // empty list.
        ASSERT_EQ(FPlayed.size(), 1u) << i;
        EXPECT_TRUE(QFile::exists(FPlayed[0].Path)) << FPlayed[0].Path.toStdString();
    }
    EXPECT_EQ(TSoundEffectHandler::SoundId(TSoundEffectType::sftAlarm), QStringLiteral("alarm"));
    EXPECT_EQ(TSoundEffectHandler::SoundId(TSoundEffectType::sftReceiveRiderMessage),
              QStringLiteral("status-delivery-message-from-rider"));
}

TEST_F(SoundEffects, NoneAndUnknownValuesAreSilent)
{
    const auto player = Player(ShippedNames());
    player->Play(TSoundEffectType::sftNone);
    player->Play(static_cast<TSoundEffectType>(99));
    player->Play(QStringLiteral("no-such-sound"));
    EXPECT_TRUE(FPlayed.empty());
}

struct VolumeCase
{
    const char *Name;
    // The stored value is held within 0 to 255 and divided by 255: 51 gives 0.2, 1000 counts as
    // 255 and gives 1.0, -5 counts as 0.
    int Setting;
    double Expected;
};

class SoundVolumes : public SoundEffects, public testing::WithParamInterface<VolumeCase>
{
};

TEST_P(SoundVolumes, TheSettingIsTheEffectsOwnVolume)
{
    FSettings->SetSoundEffectVolume(GetParam().Setting);
    const auto player = Player(ShippedNames());
    player->Play(TSoundEffectType::sftPopup);
    ASSERT_EQ(FPlayed.size(), 1u);
    EXPECT_NEAR(FPlayed[0].Volume, GetParam().Expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundVolumes,
                         testing::Values(VolumeCase{"Muted", 0, 0.0}, VolumeCase{"Full", 255, 1.0},
                                         VolumeCase{"Half", 51, 0.2},
                                         VolumeCase{"AboveRange", 1000, 1.0},
                                         VolumeCase{"BelowRange", -5, 0.0}),
                         [](const testing::TestParamInfo<VolumeCase> &AInfo) {
                             // The name becomes the end of the test's name, so it must be unique
                             // and made of letters and digits.
                             return std::string(AInfo.param.Name);
                         });

TEST_F(SoundEffects, ABrokenTableIsLoggedAndLeavesThePlayerSilent)
{
    TScopedCapturingLogger logs;
    for (const char *table : {"", "not json", "[1,2]", "{\"default\": 5}"}) {
        FPlayed.clear();
        const auto player = Player(QString::fromLatin1(table));
        player->Play(TSoundEffectType::sftAlarm);
        EXPECT_TRUE(FPlayed.empty()) << table;
    }
    // The logger lives through the whole loop and its count adds up: four tables, three entries,
    // so one of them is silent without a log entry.
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("LOAD_SOUND_RESOURCE_FAILED")), 3);
    // Balanced brackets, 300 levels deep. Building the player is enough to log the fourth failure;
    // nothing is played.
    const auto nested = Player(QString(300, u'[') + QString(300, u']'));
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("LOAD_SOUND_RESOURCE_FAILED")), 4);
}

TEST_F(SoundEffects, OnlyTheDefaultSetIsUsed)
{
    // The other set maps alarm to a different sound, so a mix-up of sets would show in the path.
    // The 7 is not a text, which leaves popup silent and one played sound in all.
    const auto player = Player(QStringLiteral(
        R"({"other": {"alarm": "SOUND_DEFAULT_POPUP"}, "default": {"alarm": "SOUND_DEFAULT_ALARM", "popup": 7}})"));
    player->Play(TSoundEffectType::sftAlarm);
    player->Play(TSoundEffectType::sftPopup);
    ASSERT_EQ(FPlayed.size(), 1u);
    EXPECT_EQ(FPlayed[0].Path, QStringLiteral(":/sounds/SOUND_DEFAULT_ALARM.wav"));
}

// The QtMultimedia output on a machine without a sound card: playing must neither fail nor
// block, and two sounds in a row leave the second one playing.
TEST(QtSoundOutput, PlaysWithoutASoundCard)
{
    RegisterProgramResources();
    TQtSoundOutput output;
    output.Play(QStringLiteral(":/sounds/SOUND_DEFAULT_ALARM.wav"), 0.5);
    output.Play(QStringLiteral(":/sounds/SOUND_DEFAULT_POPUP.wav"), 1.0);
    output.Play(QStringLiteral(":/sounds/SOUND_DEFAULT_ALARM.wav"), 0.0);
    // The sound module reads the samples on a thread it starts for the first one; the test ends
    // once they are read, so that the thread does not start while the application object goes
    // (the module's clean-up at the process's exit could then wait for it without end).
    EXPECT_TRUE(ProcessEventsUntil([&output] { return !output.IsLoading(); }));
}

} // namespace
