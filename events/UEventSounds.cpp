#include "UEventSounds.h"

#include "UAppSettings.Default.h"
#include "USoundEffects.h"

#include <utility>

namespace {

TEventSoundPlayer &InstalledPlayer()
{
    static TEventSoundPlayer player;
    return player;
}

std::optional<TSoundEffectType> IfOn(bool AOn, TSoundEffectType AType)
{
    if (AOn)
        return AType;
    return std::nullopt;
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

std::optional<TSoundEffectType> StatusPopupSound(TSoundEffectType AType,
                                                 TDefaultAppSetting &ASettings)
{
    using enum TSoundEffectType;
    switch (AType) {
    case sftStatusWarning:
        return AType;
    case sftOrderCreated:
        return IfOn(ASettings.EnableSoundOrderCreated(), AType);
    case sftDeliveryAllocated:
        return IfOn(ASettings.EnableSoundDeliveryAllocated(), AType);
    case sftDeliveryAllocationCanceled:
        return IfOn(ASettings.EnableSoundDeliveryAllocationCanceled(), AType);
    case sftDeliveryPickupImminent:
        return IfOn(ASettings.EnableSoundDeliveryPickupImminent(), AType);
    case sftReservationOrderStartAllocate:
        return IfOn(ASettings.EnableSoundReservationOrderStartAllocate(), AType);
    case sftReservationOrderReservedTimeChanged:
        return IfOn(ASettings.EnableSoundReservationOrderReservedTimeChanged(), AType);
    case sftDeliveryDelayTimeApplied:
    case sftDeliveryDelayTimeRemoved:
        return IfOn(ASettings.EnableSoundDeliveryDelayTimeChanged(), AType);
    case sftDeliveryOperationStopped:
    case sftDeliveryOperationResumed:
        return IfOn(ASettings.EnableSoundDeliveryOperationStatusChanged(), AType);
    case sftDeliveryPickupFinished:
        return IfOn(ASettings.EnableSoundDeliveryPickupFinished(), AType);
    case sftDeliveryDropFinished:
        return IfOn(ASettings.EnableSoundDeliveryDropFinished(), AType);
    case sftOrderPaymentUpdate:
        return IfOn(ASettings.EnableSoundOrderPaymentUpdate(), AType);
    default:
        return sftStatusInfo;
    }
}

std::optional<TSoundEffectType> AlarmSound(TSoundEffectType AType, TDefaultAppSetting &ASettings)
{
    using enum TSoundEffectType;
    switch (AType) {
    case sftAlarm:
    case sftNotEnoughStoreDeposit:
        return AType;
    case sftDeliveryDelayTimeApplied:
    case sftDeliveryDelayTimeRemoved:
        return IfOn(ASettings.EnableSoundDeliveryDelayTimeChanged(), AType);
    case sftDeliveryOperationStopped:
    case sftDeliveryOperationResumed:
        return IfOn(ASettings.EnableSoundDeliveryOperationStatusChanged(), AType);
    case sftReceiveRiderMessage:
        return IfOn(ASettings.EnableSoundRiderMessage(), AType);
    default:
        return sftAlarm;
    }
}
