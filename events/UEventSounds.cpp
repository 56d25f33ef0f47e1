/*
 * Decides which sound an event makes and plays it through a replaceable player. StatusPopupSound
 * and AlarmSound keep a sound, swap it for their general one, or return nothing when its switch in
 * kSoundSwitches is off. PlayEventSound reads no settings, so a switch takes effect only when the
 * caller plays the result of one of those two.
 */
#include "UEventSounds.h"

#include "UAppSettings.Default.h"
#include "USoundEffects.h"

#include <utility>

namespace {

// Empty until a player is installed, which stands for SoundEffectHandler. The reference lets
// InstallEventSoundPlayer replace the shared one in place.
TEventSoundPlayer &InstalledPlayer()
{
    static TEventSoundPlayer player;
    return player;
}

// The switch of each sound staff can turn off on the alarm settings tab (the delay and the
// operation switches serve two sounds each).
struct TSoundSwitch
{
    TSoundEffectType Sound;
    bool (TDefaultAppSetting::*On)();
};

// A row works only for a sound that StatusPopupSound or AlarmSound also lists in its cases; the
// others are swapped before this table is read.
constexpr TSoundSwitch kSoundSwitches[] = {
    {TSoundEffectType::sftOrderCreated, &TDefaultAppSetting::EnableSoundOrderCreated},
    {TSoundEffectType::sftDeliveryAllocated, &TDefaultAppSetting::EnableSoundDeliveryAllocated},
    {TSoundEffectType::sftDeliveryAllocationCanceled,
     &TDefaultAppSetting::EnableSoundDeliveryAllocationCanceled},
    {TSoundEffectType::sftDeliveryPickupImminent,
     &TDefaultAppSetting::EnableSoundDeliveryPickupImminent},
    {TSoundEffectType::sftReservationOrderStartAllocate,
     &TDefaultAppSetting::EnableSoundReservationOrderStartAllocate},
    {TSoundEffectType::sftReservationOrderReservedTimeChanged,
     &TDefaultAppSetting::EnableSoundReservationOrderReservedTimeChanged},
    {TSoundEffectType::sftDeliveryDelayTimeApplied,
     &TDefaultAppSetting::EnableSoundDeliveryDelayTimeChanged},
    {TSoundEffectType::sftDeliveryDelayTimeRemoved,
     &TDefaultAppSetting::EnableSoundDeliveryDelayTimeChanged},
    {TSoundEffectType::sftDeliveryOperationStopped,
     &TDefaultAppSetting::EnableSoundDeliveryOperationStatusChanged},
    {TSoundEffectType::sftDeliveryOperationResumed,
     &TDefaultAppSetting::EnableSoundDeliveryOperationStatusChanged},
    {TSoundEffectType::sftDeliveryPickupFinished,
     &TDefaultAppSetting::EnableSoundDeliveryPickupFinished},
    {TSoundEffectType::sftDeliveryDropFinished,
     &TDefaultAppSetting::EnableSoundDeliveryDropFinished},
    {TSoundEffectType::sftOrderPaymentUpdate, &TDefaultAppSetting::EnableSoundOrderPaymentUpdate},
    {TSoundEffectType::sftReceiveRiderMessage, &TDefaultAppSetting::EnableSoundRiderMessage},
};

// The event's own sound while its switch is on, nothing while it is off; a sound without a switch
// plays always.
std::optional<TSoundEffectType> IfSwitchedOn(TSoundEffectType AType, TDefaultAppSetting &ASettings)
{
    // The switches are read at each call, so a change counts from the next sound. The scan goes on
    // past a row that is on: a sound with two rows would need both on.
    for (const TSoundSwitch &item : kSoundSwitches)
        if (item.Sound == AType && !(ASettings.*item.On)())
            return std::nullopt;
    return AType;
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
    // The former player goes back to the caller, who can reinstall it later; installing an empty
    // one brings SoundEffectHandler back.
    return std::exchange(InstalledPlayer(), std::move(APlayer));
}

std::optional<TSoundEffectType> StatusPopupSound(TSoundEffectType AType,
                                                 TDefaultAppSetting &ASettings)
{
    using enum TSoundEffectType;
    switch (AType) {
    case sftStatusWarning:
    case sftOrderCreated:
    case sftDeliveryAllocated:
    case sftDeliveryAllocationCanceled:
    case sftDeliveryPickupImminent:
    case sftReservationOrderStartAllocate:
    case sftReservationOrderReservedTimeChanged:
    case sftDeliveryDelayTimeApplied:
    case sftDeliveryDelayTimeRemoved:
    case sftDeliveryOperationStopped:
    case sftDeliveryOperationResumed:
    case sftDeliveryPickupFinished:
    case sftDeliveryDropFinished:
    case sftOrderPaymentUpdate:
        return IfSwitchedOn(AType, ASettings);
    default:
        // Sounds not listed, sftNone and sftReceiveRiderMessage among them, become the info sound
        // whatever their switch says.
        return sftStatusInfo;
    }
}

std::optional<TSoundEffectType> AlarmSound(TSoundEffectType AType, TDefaultAppSetting &ASettings)
{
    using enum TSoundEffectType;
    switch (AType) {
    case sftAlarm:
    case sftNotEnoughStoreDeposit:
    case sftDeliveryDelayTimeApplied:
    case sftDeliveryDelayTimeRemoved:
    case sftDeliveryOperationStopped:
    case sftDeliveryOperationResumed:
    case sftReceiveRiderMessage:
        return IfSwitchedOn(AType, ASettings);
    default:
        // With the order-created switch off, sftOrderCreated is silent in a popup but comes out
        // here as sftAlarm, as its switch is not asked.
        return sftAlarm;
    }
}
