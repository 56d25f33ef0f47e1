#pragma once

#include "UTypes.Devices.h"

#include <functional>
#include <optional>

class TDefaultAppSetting;

// The sounds of the notification windows (toast, popup message, status and alarm popups) go
// through one player: the program's sound handler unless another is installed (tests record
// what would be heard). GUI thread only.
using TEventSoundPlayer = std::function<void(TSoundEffectType)>;

void PlayEventSound(TSoundEffectType AType);
// Installs APlayer (an empty one restores the program's handler); returns the previous one.
TEventSoundPlayer InstallEventSoundPlayer(TEventSoundPlayer APlayer);

// What a delivery-status popup plays for the sound its event names: the event's own sound when
// the store's sound setting of that kind is on (the warning always), nothing when it is off;
// every other kind (cancellations among them) plays the status-info sound.
[[nodiscard]] std::optional<TSoundEffectType> StatusPopupSound(TSoundEffectType AType,
                                                               TDefaultAppSetting &ASettings);
// What a new alarm window plays: the alarm and deposit sounds always; the delay, operation and
// rider-message sounds by their settings; every other kind (none included) the alarm sound.
[[nodiscard]] std::optional<TSoundEffectType> AlarmSound(TSoundEffectType AType,
                                                         TDefaultAppSetting &ASettings);
