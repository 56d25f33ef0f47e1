#include "UEventSounds.h"

#include "USoundEffects.h"

#include <utility>

namespace {
TEventSoundPlayer &InstalledPlayer()
{
    static TEventSoundPlayer player;
    return player;
}
} // namespace

void PlayEventSound(TSoundEffectType AType)
{
    if (const TEventSoundPlayer &player = InstalledPlayer())
        player(AType);
    else
        SoundEffectHandler().Play(AType);
}

TEventSoundPlayer InstallEventSoundPlayer(TEventSoundPlayer APlayer)
{
    return std::exchange(InstalledPlayer(), std::move(APlayer));
}
