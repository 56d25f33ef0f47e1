#pragma once

#include "UTypes.Devices.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

class TDefaultAppSetting;

// Where sounds are played. The program plays through QtMultimedia; tests give an output that
// records what would be heard, so no sound card is needed. GUI thread.
class ISoundOutput
{
public:
    virtual ~ISoundOutput() = default;
    // Plays the WAV resource at AResourcePath (":/sounds/...") at AVolume (0 to 1), the effect's
    // own volume, replacing a sound still playing. The system's volume is never touched.
    virtual void Play(const QString &AResourcePath, double AVolume) = 0;
};

// QtMultimedia output: one QSoundEffect per sound, created on its first use.
class TQtSoundOutput final : public ISoundOutput
{
public:
    TQtSoundOutput();
    ~TQtSoundOutput() override;
    void Play(const QString &AResourcePath, double AVolume) override;
    // A sound asked for is still being read (its sample loads on a thread of the sound module).
    [[nodiscard]] bool IsLoading() const;

private:
    struct TEffects;
    std::unique_ptr<TEffects> FEffects;
};

// One named sound set: sound ids to resource names.
class TSoundEffectItem final
{
public:
    TSoundEffectItem(QString AName, nlohmann::ordered_json AJson);
    [[nodiscard]] const QString &Name() const { return FName; }
    // The resource name of the id; empty when missing or not a text.
    [[nodiscard]] QString GetResName(const QString &APath) const;

private:
    QString FName;
    nlohmann::ordered_json FJson;
};

// Every sound of the program goes through this player: a type or id is looked up in the
// "default" set of the sound-name table and its WAV resource played at the volume setting
// ("sounds.soundEffectVolume", 0 to 255). Whether a sound is wanted is the callers' decision.
// GUI thread.
class TSoundEffectHandler final
{
public:
    // ANamesJson: the sound-name table's text (the program reads it from its resources).
    TSoundEffectHandler(TDefaultAppSetting &ASettings, std::unique_ptr<ISoundOutput> AOutput,
                        const QString &ANamesJson);

    void Play(TSoundEffectType ASoundType);
    void Play(const QString &ASoundId);

    // The id of a type; empty for sftNone and values outside the list.
    [[nodiscard]] static QString SoundId(TSoundEffectType ASoundType);
    [[nodiscard]] const std::vector<TSoundEffectItem> &Items() const { return FList; }
    // The resource path of a resource name.
    [[nodiscard]] static QString ResourcePath(const QString &AResName);

    // The sound-name table's size limit (it is a resource of the program, read once).
    static constexpr qsizetype kMaxNamesJsonChars = 64 * 1024;

private:
    TDefaultAppSetting &FSettings;
    std::unique_ptr<ISoundOutput> FOutput;
    std::vector<TSoundEffectItem> FList;
};

// The program's player (QtMultimedia, the program's settings and resources), made on first use
// and freed as the application object ends: its sound objects are Qt objects and must not
// outlive it. GUI thread.
[[nodiscard]] TSoundEffectHandler &SoundEffectHandler();
