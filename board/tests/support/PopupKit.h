#pragma once

// What the board's popup tests share: the kit with the shipped style sets and Korean texts, and
// a form to open popups over.

#include "support/KitTestSupport.h"

#include "UEventSounds.h"
#include "UFendixFormBases.h"
#include "UFendixPanels.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

// The kit with the shipped style sets and Korean texts, forms at their design size, the
// animation clock stepped by hand and no sound.
class TBoardPopupKit
{
public:
    explicit TBoardPopupKit(const QString &AStyleSet = QStringLiteral("default"))
    {
        AddShippedStyles(Scope.Host);
        AddShippedKoreanTexts(Scope.Host);
        Scope.Host.FStyleName = AStyleSet;
        FPrevPlayer =
            InstallEventSoundPlayer([this](TSoundEffectType AType) { Sounds.push_back(AType); });
    }
    ~TBoardPopupKit() { InstallEventSoundPlayer(FPrevPlayer); }

    [[nodiscard]] QString Text(const char *AKey) const
    {
        return Scope.Host.FLocale.value(QString::fromLatin1(AKey));
    }

    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TManualAnimationClock Clock;
    std::vector<TSoundEffectType> Sounds;

private:
    TEventSoundPlayer FPrevPlayer;
};

// A plain form that popups open over (their dimming covers it).
class TPopupParent final : public TFendixFormAnalytic
{
public:
    TPopupParent()
    {
        resize(640, 400);
        auto *back = new TFendixPanel(this);
        back->SetStyleId(QStringLiteral("panels-background"));
        back->setGeometry(rect());
    }
};

// Saves AImage as "board_shot_<AName>_<ASet>.png" in the build folder, to be looked at.
inline void SaveBoardShot(const QString &AName, const QString &ASet, const QImage &AImage)
{
    const QString outDir = qEnvironmentVariable("DALVENOR_BINARY_DIR", QDir::tempPath());
    const QString path =
        QDir(outDir).filePath(QStringLiteral("board_shot_%1_%2.png").arg(AName, ASet));
    EXPECT_FALSE(AImage.isNull());
    EXPECT_TRUE(AImage.save(path)) << path.toStdString();
}
