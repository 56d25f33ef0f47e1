#pragma once

// What the alarm tab and its insufficient-deposit popup decide, without a window: the volume's
// five steps and where a click on the bar lands, the twelve event sounds with their settings,
// and which additional deposit amounts the popup takes.

#include "UTypes.Devices.h"

#include <QString>

#include <array>
#include <cstdint>

class TDefaultAppSetting;

namespace AlarmSettings {

// ---- Volume -----------------------------------------------------------------------------------

// The volume's steps, silent to full ("sounds.soundEffectVolume").
constexpr std::array<int, 5> kVolumeSteps{0, 64, 128, 192, 255};
constexpr int kMaxVolume = 255;
// The bar's segments, one for each step above silent.
constexpr int kVolumeSegments = 4;
// A segment's design width in tenths of a pixel (39.5 px).
constexpr int kSegmentTenthsPx = 395;

// How many segments a volume lights: 64 one, 128 two, 192 three, 255 four; 0 and any value off
// the steps none.
[[nodiscard]] int LitSegments(int AVolume);
// One step down: 255 to 192, anything else 64 less, never below 0.
[[nodiscard]] int VolumeDown(int AVolume);
// One step up: 64 more, 255 at most.
[[nodiscard]] int VolumeUp(int AVolume);
// The volume a click on the bar sets: ADistancePx from the bar's left edge, ASegmentPx the
// width of one segment at the page's scale. Half a segment from the edge is silent.
[[nodiscard]] int VolumeAtDistance(int ADistancePx, int ASegmentPx);
// A segment's width at AScale (39.5 design pixels, rounded).
[[nodiscard]] int SegmentPx(double AScale);

// ---- Event sounds -----------------------------------------------------------------------------

// One sound toggle of the tab: its control's name, caption, setting and the sound that a switch
// to on plays for staff to hear.
struct TSoundToggle
{
    const char *Name;
    const char *TitleKey;
    const char *TitleDesign;
    TSoundEffectType Sound;
    bool (TDefaultAppSetting::*Read)();
    void (TDefaultAppSetting::*Write)(bool);
};
constexpr int kSoundToggleCount = 12;
[[nodiscard]] const std::array<TSoundToggle, kSoundToggleCount> &SoundToggles();

// ---- The additional deposit alarm -------------------------------------------------------------

// The amount stays under this many digits in the popup's box.
constexpr int kAmountMaxDigits = 7;
constexpr std::int64_t kAmountStep = 10000;
constexpr std::int64_t kAmountMin = 20000;
constexpr std::int64_t kAmountMax = 200000;
// What the box shows when the additional alarm is switched back on.
constexpr std::int64_t kAmountSuggested = 30000;

// The popup's verdict on a typed amount: valid, or the locale key of the error it shows.
struct TAmountCheck
{
    bool Valid = false;
    QString ErrorKey;
};
// 20,000 to 200,000 in steps of 10,000 are taken; above 200,000, off the step, and 0 or 10,000
// (the first alarm's own threshold) each have their error.
[[nodiscard]] TAmountCheck CheckAmount(std::int64_t AAmount);
// The digits of AText as an amount (0 when there are none; saturated far above any valid one).
[[nodiscard]] std::int64_t AmountOfText(const QString &AText);
// What leaving the box keeps: the amount when it is a multiple of 10,000, else 0.
[[nodiscard]] std::int64_t AmountOnLeaving(const QString &AText);

// The tab's line of the deposit alarm: the amount's format, or the "no additional alarm" text
// at 0.
[[nodiscard]] QString AdditionalAmountLine(int AAmount);

} // namespace AlarmSettings
