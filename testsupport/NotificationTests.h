#pragma once

// The notification windows' part of the window test kit (WindowTests.h): a recording sound sink
// and an answerer of popup messages. Header only, for the tests that link the notification
// windows (events/).

#include "WindowTests.h"

#include "UEventSounds.h"
#include "UFendixFormBases.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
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

// A main window for the notification windows to stand on (the status popup docks to its bottom
// edge, the alarms to its top-right corner, popups and toasts to its middle): a plain form of
// 1100 x 640 with the kit's background, the main form for its lifetime. GUI thread only.
class TKitMainForm final : public TFendixFormBase
{
public:
    TKitMainForm()
    {
        resize(1100, 640);
        Back = new TFendixPanel(this);
        Back->SetStyleId(QStringLiteral("panels-background"));
        Back->setGeometry(rect());
        SetMainForm(this);
    }
    ~TKitMainForm() override { SetMainForm(nullptr); }
    TKitMainForm(const TKitMainForm &) = delete;
    TKitMainForm &operator=(const TKitMainForm &) = delete;

    TFendixPanel *Back;
};
