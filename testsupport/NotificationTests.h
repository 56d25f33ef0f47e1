#pragma once

// The notification windows' part of the window test kit (WindowTests.h): a recording sound sink
// and an answerer of popup messages. Header only, for the tests that link the notification
// windows (events/).

#include "WindowTests.h"

#include "UEventSounds.h"
#include "UFendixLabels.h"
#include "UFrmPopupMessage.h"

#include <vector>

// Records every sound played through the notification windows' player for the object's
// lifetime, instead of playing it; the previous player comes back afterwards. GUI thread only.
class TRecordedSounds
{
public:
    TRecordedSounds()
        : FPrevious(
            InstallEventSoundPlayer([this](TSoundEffectType AType) { Played.push_back(AType); }))
    {
    }
    ~TRecordedSounds() { InstallEventSoundPlayer(FPrevious); }
    TRecordedSounds(const TRecordedSounds &) = delete;
    TRecordedSounds &operator=(const TRecordedSounds &) = delete;

    std::vector<TSoundEffectType> Played;

private:
    TEventSoundPlayer FPrevious;
};

struct TPopupSeen
{
    QString Title;
    QString Desc;
    TPopupMsgType Type = TPopupMsgType::pmtInfo;
};

// Answers every popup message that shows while the object lives with mrOk, and records it.
class TPopupAnswerer
{
public:
    TPopupAnswerer()
        : FWatch([this] {
              if (auto *popup = VisibleTopLevel<TFrmPopupMessage>()) {
                  Seen.push_back(
                      {popup->Title()->Text(), popup->Description()->Text(), popup->PopupType()});
                  popup->SetModalResult(ModalResults::mrOk);
              }
          })
    {
    }
    std::vector<TPopupSeen> Seen;

private:
    TWindowWatch FWatch;
};
