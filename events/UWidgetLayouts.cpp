/*
 * Computes the widget's positions and display choices as plain values, touching no window and
 * keeping no state of its own. InitialMessageSides gives the first sides for the messages;
 * PlaceWidgetMessages then reads and updates them, so the caller must pass the same struct to each
 * placement. The remaining functions turn a message type, a delivery condition or an order list
 * into what the widget shows or sends.
 */
#include "UWidgetLayouts.h"

#include "UDeliveryConditions.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UTypes.Messages.h"

#include <algorithm>

QSize WidgetLayout::FormSize(TWidgetType AType)
{
    return AType == TWidgetType::wtNormal ? QSize(kNormalWidth, kNormalHeight)
                                          : QSize(kDetailWidth, kDetailHeight);
}

TWidgetMessageSides InitialMessageSides(int ASavedLeft, int ASavedTop, int AWidgetWidth,
                                        int AScreenWidth)
{
    TWidgetMessageSides sides;
    // Strictly more than one step of 52 pixels: a saved top of 53 puts messages above, 52 puts
    // them below.
    sides.Top = ASavedTop > WidgetLayout::kColumnStep;
    // The screen is taken to start at x 0. For a widget 128 wide on a screen of 1920, a saved left
    // of 1517 gives 1919 and stays right; 1518 gives 1920 and goes left.
    sides.Right = ASavedLeft + AWidgetWidth + WidgetLayout::kSideRoom < AScreenWidth;
    return sides;
}

std::vector<QPoint> PlaceWidgetMessages(TWidgetType AType, const QRect &AWidget,
                                        const QRect &AWorkArea, int ACount,
                                        TWidgetMessageSides &ASides)
{
    using namespace WidgetLayout;
    std::vector<QPoint> places;
    // Returns before the sides are touched, so the remembered side outlasts a time without
    // messages.
    if (ACount <= 0)
        return places;
    // Edges as the window system counts them: right and bottom just past the last pixel.
    const int widgetRight = AWidget.x() + AWidget.width();
    const int widgetBottom = AWidget.y() + AWidget.height();
    const int areaRight = AWorkArea.x() + AWorkArea.width();
    const int areaBottom = AWorkArea.y() + AWorkArea.height();
    if (AType == TWidgetType::wtDetail) {
        // A column at the widget's left edge, above or below it.
        const int aboveTop = AWidget.y() - ACount * kColumnStep;
        // Only the side in use is tested, which keeps messages from jumping back as soon as the
        // other side has room. Two messages need 104 pixels: with the area's top at 0, a widget at
        // y 100 gives -4 and the column moves below.
        if (ASides.Top)
            ASides.Top = aboveTop >= AWorkArea.y();
        else
            ASides.Top = !(widgetBottom + ACount * kMessageHeight + 8 <= areaBottom);
        // For two messages and a widget at y 300, 128 high: above, they start at 196 and 248;
        // below, at 432 and 484.
        const int columnTop = ASides.Top ? aboveTop : widgetBottom + kMessageGap;
        for (int i = 0; i < ACount; ++i)
            places.emplace_back(AWidget.x(), columnTop + i * kColumnStep);
        return places;
    }
    // Beside the normal widget, from its top down, on its right or its left.
    if (ASides.Right)
        ASides.Right = widgetRight + kSideRoom <= areaRight;
    else
        ASides.Right = !(AWidget.x() - kSideRoom >= AWorkArea.x());
    // Messages stack downwards here, so the side depends on width alone, not on ACount. On the
    // left, 274 pixels hold the 270 of the message and the gap of 4.
    const int left = ASides.Right ? widgetRight + kMessageGap : AWidget.x() - kSideRoom;
    for (int i = 0; i < ACount; ++i)
        places.emplace_back(left, AWidget.y() + i * kColumnStep);
    return places;
}

QPoint PullOntoWorkArea(const QRect &AWidget, const QRect &AWorkArea)
{
    QPoint place = AWidget.topLeft();
    // Summed because QRect::right() is one pixel less than this edge.
    const int areaRight = AWorkArea.x() + AWorkArea.width();
    const int areaBottom = AWorkArea.y() + AWorkArea.height();
    if (place.y() + AWidget.height() > areaBottom)
        place.setY(areaBottom - AWidget.height());
    // At most one horizontal correction applies: in an area from 0 to 1920, a widget 270 wide at x
    // 1800 would end at 2070 and moves to 1650.
    if (place.x() < AWorkArea.x())
        place.setX(AWorkArea.x());
    else if (place.x() + AWidget.width() > areaRight)
        place.setX(areaRight - AWidget.width());
    return place;
}

QPoint RestoredWidgetPlace(const QPoint &ASaved, const QSize &AForm,
                           const std::vector<QRect> &AWorkAreas, const QRect &APrimary)
{
    // The monitor of the saved corner, else the one of the form's middle, else the primary.
    QRect area = APrimary;
    // Leaves AArea unchanged when no area holds the point, so the primary stays chosen if both
    // tries fail.
    const auto holding = [&AWorkAreas](const QPoint &APoint, QRect &AArea) {
        for (const QRect &candidate : AWorkAreas)
            if (candidate.contains(APoint)) {
                AArea = candidate;
                return true;
            }
        return false;
    };
    if (!holding(ASaved, area))
        holding(QRect(ASaved, AForm).center(), area);
    if (area.isEmpty())
        return ASaved;
    // The bottom and right edges first: a form larger than the area keeps its top-left corner
    // (its logo and first counts) on it.
    QPoint place = ASaved;
    // The outer max decides when the two limits cross; std::clamp must not be given a lower limit
    // above the upper one.
    place.setX(std::max(area.left(), std::min(place.x(), area.x() + area.width() - AForm.width())));
    place.setY(
        std::max(area.top(), std::min(place.y(), area.y() + area.height() - AForm.height())));
    return place;
}

TMessageId WidgetMessageAction(TWidgetMessageType AType)
{
    using T = TWidgetMessageType;
    switch (AType) {
    case T::wmtNewOrder:
    case T::wmtOrderCancelBeforeOneMin:
    case T::wmtDeliveryAgencyDisable:
    case T::wmtDeliveryAgencyEnable:
    case T::wmtClearExtracharge:
    case T::wmtExecuteExtracharge:
    case T::wmtChangeExtracharge:
    case T::wmtDelayExecute:
        return UmShowCurrentOrderMenu::Id;
    case T::wmtOrderCancel:
    case T::wmtDeliveryCancel:
    case T::wmtDeliveryFail:
    case T::wmtDeliveryReject:
        return UmShowCurrentOrderDetail::Id;
    case T::wmtDisconnectHalvo:
        return UmShowManageStores::Id;
    // Listed though it sends nothing, and there is no default label, so compilers that check enum
    // switches can point out a new type.
    case T::wmtDelayClear:
        break;
    }
    return 0;
}

bool IsGreenWidgetMessage(TWidgetMessageType AType)
{
    return AType == TWidgetMessageType::wmtNewOrder
           || AType == TWidgetMessageType::wmtDeliveryAgencyEnable
           || AType == TWidgetMessageType::wmtClearExtracharge;
}

QString WidgetMessageKey(TWidgetMessageType AType)
{
    return QStringLiteral("text.widget.") + WidgetMessageName(AType);
}

TWidgetConditionBadges ConditionBadges(const TDeliveryCondition &ACondition)
{
    TWidgetConditionBadges badges;
    // A stop hides the other badges: delay and extra charge keep their defaults, and the error
    // code only picks the text.
    if (!ACondition.GetIsDeliveryPossible()) {
        badges.StopKey = ACondition.error().ErrorCode == QStringLiteral("MAINTENANCE_TIME")
                             ? QStringLiteral("text.Commons.MaintenanceTime")
                             : QStringLiteral("text.Commons.StopDelivery");
        return badges;
    }
    // A negative delay counts as none.
    badges.DelayMinutes = std::max(0, ACondition.GetDelayTime());
    badges.ExtraCharge = ACondition.extraCharges().Count() > 0;
    return badges;
}

TWidgetOrderCounts CountWidgetOrders(const TOrderList &AOrders)
{
    TWidgetOrderCounts counts;
    for (const TOrder *order : AOrders) {
        // The order of the tests decides the group when several hold. An order matching none is
        // left out, so the counters may add up to less than the list, whose pointers must not be
        // null.
        if (order->IsWaitingReceiptStatus())
            ++counts.WaitingReceipt;
        else if (order->IsReceipted())
            ++counts.Receipted;
        else if (order->IsAllocatedStatus())
            ++counts.Allocated;
        else if (order->IsPickupStatus())
            ++counts.PickedUp;
    }
    return counts;
}
