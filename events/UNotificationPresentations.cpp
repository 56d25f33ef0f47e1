/*
 * Works out what the status popups and the alarm stack display: texts from statuses, addresses,
 * counts and minutes, and the pixel geometry of the alarm column. The functions keep no state of
 * their own. In AlarmLayout the design sizes pass through Scaled, and VisibleCount tries counts
 * against ColumnHeight. Its result is the AVisible that ColumnHeight and CounterPosition expect.
 */
#include "UNotificationPresentations.h"

#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderDropAddress.h"

#include <algorithm>
#include <cmath>

TDeliveryStatusMessageType StatusMessageTypeOf(TDeliveriesStatus AStatus)
{
    // These cases match those of LitProgressSteps, so a status that gets the progress line also
    // has a step count. Change both switches together.
    switch (AStatus) {
    case TDeliveriesStatus::dsAllocationCanceled:
    case TDeliveriesStatus::dsAllocated:
    case TDeliveriesStatus::dsPickupFinished:
    case TDeliveriesStatus::dsDropFinished:
        return TDeliveryStatusMessageType::dsmDeliveryStatus;
    default:
        return TDeliveryStatusMessageType::dsmMessage;
    }
}

QString StatusAddressLine(TAddressType AMainAddressType, const QString &ARoad,
                          const QString &AJibun, const QString &ABuildingName,
                          const QString &ADetail)
{
    const bool road = AMainAddressType == TAddressType::atRoad;
    const QString &first = road ? ARoad : AJibun;
    const QString &second = road ? AJibun : ARoad;
    QString line = TAddressUtil::GetShortAddress(first.isEmpty() ? second : first);
    const QString building = ABuildingName.trimmed();
    if (!building.isEmpty() && !line.trimmed().contains(building))
        line += QLatin1Char(' ') + ABuildingName;
    if (!ADetail.isEmpty())
        line += QLatin1Char(' ') + ADetail;
    return line.trimmed();
}

std::optional<int> LitProgressSteps(TDeliveriesStatus AStatus)
{
    switch (AStatus) {
    case TDeliveriesStatus::dsAllocationCanceled:
        return 1;
    case TDeliveriesStatus::dsAllocated:
        return 2;
    case TDeliveriesStatus::dsPickupFinished:
        return 3;
    case TDeliveriesStatus::dsDropFinished:
        return 4;
    default:
        return std::nullopt;
    }
}

QString WaitingCountText(int ACount)
{
    if (ACount < 100)
        return FormatLocaleTexts(LocaleText(QStringLiteral("formats.AlarmCnt")),
                                 {QString::number(ACount)});
    return LocaleText(QStringLiteral("text.Commons.AlarmOverCnt"));
}

QString AlarmTimeText(int AMinutes)
{
    if (AMinutes <= 0)
        return LocaleText(QStringLiteral("text.Commons.JustBefore"));
    if (AMinutes < 60)
        return FormatLocaleTexts(LocaleText(QStringLiteral("formats.minute-before")),
                                 {QString::number(AMinutes)});
    // Whole-number division drops the remainder: 119 minutes reads as 1 hour, 120 as 2.
    return FormatLocaleTexts(LocaleText(QStringLiteral("formats.hour-before")),
                             {QString::number(AMinutes / 60)});
}

QString RiderMessagePrefix(const QString &ARiderName)
{
    if (ARiderName.isEmpty())
        return {};
    // Five characters still fit whole; a six-character name such as "abcdef" becomes "[abcd...] ".
    if (ARiderName.size() < 6)
        return QStringLiteral("[%1] ").arg(ARiderName);
    return QStringLiteral("[%1...] ").arg(ARiderName.left(4));
}

namespace AlarmLayout {

int Scaled(int ADesignPx, double AScale)
{
    // For example, 22 px at scale 1.25 is 27.5 and gives 28, while at 1.75 it is 38.5 and gives
    // 38.
    return static_cast<int>(std::nearbyint(ADesignPx * AScale));
}

QPoint Position(int AIndex, int AMainWidth, double AScale, int AColumnTop)
{
    // The step is rounded before it is multiplied, so the rows stay evenly spaced: at scale 1.1 a
    // step is 84 and row 2 stands 168 below row 0, where rounding the product would give 167.
    return {AMainWidth - Scaled(kColumnFromRight, AScale),
            AColumnTop + Scaled(kTop, AScale) + AIndex * Scaled(kStep, AScale)};
}

QPoint CounterPosition(int AMainWidth, double AScale, int ACounterWidth, int AColumnTop,
                       int AVisible)
{
    // Indexes count from 0, so AVisible is the slot just after the last shown alarm.
    const QPoint column = Position(AVisible, AMainWidth, AScale, AColumnTop);
    return {column.x() + Scaled(kWidth, AScale) - ACounterWidth, column.y()};
}

int ColumnHeight(int ACount, int AVisible, double AScale)
{
    if (ACount <= 0 || AVisible <= 0)
        return 0;
    const int shown = std::min(ACount, AVisible);
    int height = Scaled(kTop, AScale) + shown * Scaled(kStep, AScale);
    // The counter brings its own gap: at scale 1, eight alarms with five shown take 12 + 380 + 22
    // + 4 = 418.
    if (ACount > shown)
        height += Scaled(kCounterHeight, AScale) + Scaled(kStep - kHeight, AScale);
    return height;
}

int VisibleCount(int ACount, int ARoomPx, double AScale)
{
    if (ACount <= 0)
        return 0;
    int shown = std::min(ACount, kVisible);
    // With eight alarms and 350 px at scale 1, five need 418 and four need 342, so four show. The
    // loop stops at one even if that does not fit.
    while (shown > 1 && ColumnHeight(ACount, shown, AScale) > ARoomPx)
        --shown;
    return shown;
}

double Ease(double ADeltaMs)
{
    // t runs from -1 to 0, which makes the curve fast at first and slow at the end: halfway, t is
    // -0.5 and the result about 0.87. The clamp keeps the root's argument from going negative.
    const double t = std::clamp(ADeltaMs / kSlideMs, 0.0, 1.0) - 1.0;
    return std::sqrt(1.0 - t * t);
}

} // namespace AlarmLayout
