#pragma once

#include "UTypes.Devices.h"

#include <functional>

// The sounds of the notification windows (toast, popup message, status and alarm popups) go
// through one player: the program's sound handler unless another is installed (tests record
// what would be heard). GUI thread only.
using TEventSoundPlayer = std::function<void(TSoundEffectType)>;

void PlayEventSound(TSoundEffectType AType);
// Installs APlayer (an empty one restores the program's handler); returns the previous one.
TEventSoundPlayer InstallEventSoundPlayer(TEventSoundPlayer APlayer);
