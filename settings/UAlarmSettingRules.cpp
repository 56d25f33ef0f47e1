/*
 * Works out volume steps, bar positions, the table of event sounds and the verdicts on deposit
 * amounts, all without a window. The volume functions share kVolumeSteps, whose last step is 63
 * instead of 64, which is why the top needs care. For amounts, AmountOfText turns typed text into
 * a number, CheckAmount judges its range and step, and AmountOnLeaving checks the step alone.
 * Nothing is remembered between calls except the constant sound table.
 */
#include "UAlarmSettingRules.h"

#include "UAppSettings.h"
#include "ULocaleFormats.h"
#include "ULocales.h"

#include <algorithm>
#include <cmath>

namespace AlarmSettings {

int LitSegments(int AVolume)
{
    // Starts at 1 because silent lights nothing, the same answer as for a value off the steps: 192
    // gives 3, 100 gives 0.
    for (int i = 1; i < static_cast<int>(kVolumeSteps.size()); ++i)
        if (kVolumeSteps[static_cast<std::size_t>(i)] == AVolume)
            return i;
    return 0;
}

int VolumeDown(int AVolume)
{
    // Full volume needs its own case: 255 - 64 is 191, which is off the steps and would light no
    // segment.
    if (AVolume >= kMaxVolume)
        return kVolumeSteps[3];
    return std::max(0, AVolume - 64);
}

int VolumeUp(int AVolume)
{
    // A negative volume counts as 0 and so goes to 64; 192 + 64 is 256 and is cut to 255.
    return std::min(kMaxVolume, std::max(0, AVolume) + 64);
}

int VolumeAtDistance(int ADistancePx, int ASegmentPx)
{
    // At least 1, so that the limits below still rise from step to step when the width comes in as
    // 0 or less.
    const int w = std::max(1, ASegmentPx);
    const int h = w / 2;
    for (int i = 0; i < kVolumeSegments; ++i)
        if (ADistancePx < i * w + h)
            return kVolumeSteps[static_cast<std::size_t>(i)];
    return kMaxVolume;
}

int SegmentPx(double AScale)
{
    // lround takes halves away from zero: scale 1 gives 39.5 and so 40, scale 1.5 gives 59.25 and
    // so 59.
    return static_cast<int>(std::lround(kSegmentTenthsPx * AScale / 10.0));
}

const std::array<TSoundToggle, kSoundToggleCount> &SoundToggles()
{
    using S = TDefaultAppSetting;
    using T = TSoundEffectType;
    // Built on the first call and kept for the whole run, so references to its rows stay valid.
    // Reader and writer in a row must belong to the same setting. The array's size is fixed: a row
    // too many does not compile, but a missing one would leave an entry of null pointers.
    static const std::array<TSoundToggle, kSoundToggleCount> toggles{{
        {"toggleOrderCreated", "text.Settings.settingsAlarm.titleEnableOrderCreated",
         "주문 접수 알림", T::sftOrderCreated, &S::EnableSoundOrderCreated,
         &S::SetEnableSoundOrderCreated},
        {"toggleDeliveryAllocated", "text.Settings.settingsAlarm.titleEnableDeliveryAllocated",
         "배차 완료 알림", T::sftDeliveryAllocated, &S::EnableSoundDeliveryAllocated,
         &S::SetEnableSoundDeliveryAllocated},
        {"toggleDeliveryAllocationCanceled",
         "text.Settings.settingsAlarm.titleEnableDeliveryAllocationCanceled", "배차 취소 알림",
         T::sftDeliveryAllocationCanceled, &S::EnableSoundDeliveryAllocationCanceled,
         &S::SetEnableSoundDeliveryAllocationCanceled},
        {"toggleDeliveryPickupImminent",
         "text.Settings.settingsAlarm.titleEnableDeliveryPickupImminent", "라이더 픽업 5분 전 알림",
         T::sftDeliveryPickupImminent, &S::EnableSoundDeliveryPickupImminent,
         &S::SetEnableSoundDeliveryPickupImminent},
        {"toggleReservationOrderStartAllocate",
         "text.Settings.settingsAlarm.titleEnableReservationOrderStartAllocate",
         "예약 주문 배차 가능 알림", T::sftReservationOrderStartAllocate,
         &S::EnableSoundReservationOrderStartAllocate,
         &S::SetEnableSoundReservationOrderStartAllocate},
        {"toggleReservationOrderReservedTimeChanged",
         "text.Settings.settingsAlarm.titleEnableReservationOrderReservedTimeChanged",
         "예약 주문 시간 변경 알림", T::sftReservationOrderReservedTimeChanged,
         &S::EnableSoundReservationOrderReservedTimeChanged,
         &S::SetEnableSoundReservationOrderReservedTimeChanged},
        {"toggleDeliveryDelayChanged",
         "text.Settings.settingsAlarm.titleEnableDeliveryDelayTimeApplied", "지연 시간 변경 알림",
         T::sftDeliveryDelayTimeApplied, &S::EnableSoundDeliveryDelayTimeChanged,
         &S::SetEnableSoundDeliveryDelayTimeChanged},
        {"toggleDeliveryOperationStatusChanged",
         "text.Settings.settingsAlarm.titleEnableDeliveryOperationStatusChanged",
         "배달 수행 불가 알림", T::sftDeliveryOperationStopped,
         &S::EnableSoundDeliveryOperationStatusChanged,
         &S::SetEnableSoundDeliveryOperationStatusChanged},
        {"toggleDeliveryPickupFinished", "text.Settings.settingsAlarm.titleEnableDeliveryPickuped",
         "픽업 완료 알림", T::sftDeliveryPickupFinished, &S::EnableSoundDeliveryPickupFinished,
         &S::SetEnableSoundDeliveryPickupFinished},
        {"toggleDeliveryDropFinished",
         "text.Settings.settingsAlarm.titleEnableDeliveryDropFinished", "배달 완료 알림",
         T::sftDeliveryDropFinished, &S::EnableSoundDeliveryDropFinished,
         &S::SetEnableSoundDeliveryDropFinished},
        {"toggleOrderPaymentUpdate", "text.Settings.settingsAlarm.titleEnableOrderPaymentUpdate",
         "고객 결제정보 변경 알림", T::sftOrderPaymentUpdate, &S::EnableSoundOrderPaymentUpdate,
         &S::SetEnableSoundOrderPaymentUpdate},
        {"toggleRiderMessage", "text.Settings.settingsAlarm.titleEnableRiderMessage",
         "라이더 메시지 수신 알림", T::sftReceiveRiderMessage, &S::EnableSoundRiderMessage,
         &S::SetEnableSoundRiderMessage},
    }};
    return toggles;
}

TAmountCheck CheckAmount(std::int64_t AAmount)
{
    // The order decides which error shows when two apply: 205,000 is reported as too large, not as
    // off the step.
    if (AAmount > kAmountMax)
        return {false, QStringLiteral("text.Settings.settingsAlarm.ErrorDesc01")};
    // Comes before the minimum, so 15,000 is reported as off the step.
    if (AAmount % kAmountStep != 0)
        return {false, QStringLiteral("text.Settings.settingsAlarm.ErrorDesc02")};
    if (AAmount >= kAmountMin)
        return {true, QString()};
    // What is left is a multiple of the step below the minimum: 0, 10,000 or a negative one.
    return {false, QStringLiteral("text.Settings.settingsAlarm.ErrorDesc03")};
}

std::int64_t AmountOfText(const QString &AText)
{
    // Far above the largest amount taken: more digits change no verdict.
    constexpr std::int64_t kCeiling = 1'000'000'000'000LL;
    std::int64_t value = 0;
    for (const QChar c : AText) {
        // Skips anything but ASCII digits, so "30,000" gives 30000 and a minus sign is lost.
        if (c < u'0' || c > u'9')
            continue;
        // Capped at each digit, so the product never passes ten times the ceiling and cannot
        // overflow, however long the text.
        value = std::min(kCeiling, value * 10 + (c.unicode() - u'0'));
    }
    return value;
}

std::int64_t AmountOnLeaving(const QString &AText)
{
    const std::int64_t value = AmountOfText(AText);
    // Looks at the step only: 25,000 becomes 0, while 10,000 and 300,000 stay and are left for
    // CheckAmount to refuse.
    return value % kAmountStep == 0 ? value : 0;
}

QString AdditionalAmountLine(int AAmount)
{
    if (AAmount == 0)
        return LocaleText(
            QStringLiteral("text.Settings.settingsAlarm.DescAdditionalAlarmAmount02"));
    return AmountText(QStringLiteral("text.Settings.settingsAlarm.DescAdditionalAlarmAmount03"),
                      {AAmount});
}

} // namespace AlarmSettings
