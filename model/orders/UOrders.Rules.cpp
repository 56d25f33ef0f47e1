// The time rules and board predicates of an order.

#include "UOrders.h"

#include "USystemTimes.h"

#include <cmath>

namespace {

using OS = TOrdersStatus;
using DS = TDeliveriesStatus;
using OT = TOrdersOrderType;

bool IsIn(DS AStatus, std::initializer_list<DS> AStatuses)
{
    for (DS status : AStatuses) {
        if (status == AStatus)
            return true;
    }
    return false;
}

// Orders taken by the store itself or through an order channel.
bool IsKindA(OT AType)
{
    return AType == OT::ootForOrder || AType == OT::ootAcceptedOrder || AType == OT::ootStoreOrder;
}

// Orders that came only for their delivery.
bool IsKindB(OT AType)
{
    return AType == OT::ootForDelivery || AType == OT::ootAdminForDelivery;
}

// The order side of IsAllocated and IsPickupFinished.
bool IsAgencyDeliveryOrder(const TOrder &AOrder, bool AOpen)
{
    // The two kinds are held to different statuses: a kind A order must have been accepted or
    // prepared, while for kind B being open is enough, so one that is still osCreated passes too.
    // AOpen has no effect on kind A.
    const OS status = AOrder.GetStatus();
    const OT type = AOrder.GetOrderType();
    return AOrder.GetServeType() == TOrdersServeType::ostDelivery
           && ((IsKindA(type) && (status == OS::osAccepted || status == OS::osPrepared))
               || (IsKindB(type) && AOpen));
}

// Times compare at the millisecond: a boundary given in whole minutes or seconds is met exactly,
// whatever the rounding of the day fractions. A time beyond some hundred million years either
// way (a server's value at the end of the 64-bit milliseconds) is held there, so that the
// difference of two never overflows.
std::int64_t DayMs(TDateTime ADateTime)
{
    const double ms = ADateTime * kMSecsPerDay;
    // Written as a negated comparison so that NaN ends here as well: it fails every comparison and
    // is held at the lower limit instead of reaching llround.
    if (!(ms > -kTimeMsLimit))
        return -static_cast<std::int64_t>(kTimeMsLimit);
    if (ms > kTimeMsLimit)
        return static_cast<std::int64_t>(kTimeMsLimit);
    // Rounds to the nearest millisecond: half a day, 0.5, gives 43200000, and a product that comes
    // out as 43199999.9999 gives the same.
    return std::llround(ms);
}

// Every character up to the space counts as blank, so tabs and line breaks do too; a wider blank
// such as U+3000 counts as text. An empty text gives true.
bool TrimmedEmpty(const QString &AText)
{
    for (const QChar c : AText) {
        if (c > QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace

bool TOrder::IsOpen() const
{
    const OS status = GetStatus();
    return status == OS::osCreated || status == OS::osAccepted || status == OS::osPrepared;
}

bool TOrder::IsSingleDelivery() const
{
    return FDeliveries.isOnlyOneDelivery();
}

double TOrder::ElapsedMinutes() const
{
    // Keeps the fraction: 90 seconds are 1.5 minutes. The result is negative while
    // GetOrderProceedAt() lies ahead of the system clock.
    return static_cast<double>(DayMs(SystemNow()) - DayMs(GetOrderProceedAt())) / 60000.0;
}

TDateTime TOrder::AcceptDeadline() const
{
    // Turns minutes into the day fraction that TDateTime counts in: 10 minutes are 600000 /
    // 86400000, about 0.0069 of a day.
    return GetOrderProceedAt() + ChannelTimes().RejectTimeMinutes * 60000.0 / kMSecsPerDay;
}

bool TOrder::IsSelfChannel() const
{
    // A wire text such as this one is held as short ASCII and compared where it lies (the board
    // asks it of every order at each grouping); a value of another kind reads as its text.
    const TField *field = FieldAt(kOrderAgencyId);
    if (field != nullptr && field->Value.IsString())
        return field->Value.ShortAscii() == "self";
    // Also reached when the field is null, so both ways must keep comparing with the same text.
    return GetOrderAgencyId() == QLatin1String("self");
}

bool TOrder::IsNeedAccept() const
{
    return GetOrderType() == OT::ootForOrder && !IsSelfChannel() && GetStatus() == OS::osCreated
           && FDeliveries.ActiveCount() == 0 && CurrentView().IsEmpty()
           && ChannelTimes().RejectTimeMinutes > ElapsedMinutes();
}

bool TOrder::IsAcceptExpired() const
{
    // Rejected and canceled orders count as expired too once the time has passed, but an accepted
    // one does not, however old it is.
    const OS status = GetStatus();
    return GetOrderType() == OT::ootForOrder && !IsSelfChannel()
           && (status == OS::osCreated || status == OS::osRejected || status == OS::osCanceled)
           && FDeliveries.ActiveCount() == 0 && CurrentView().IsEmpty()
           && ChannelTimes().RejectTimeMinutes < ElapsedMinutes();
}

// True from the moment ReservationDisplayAt() is reached. A reservation without a wish time (0) is
// never proceeding, so IsReservationStatus() keeps holding it while it is created or accepted, and
// IsShowProgressTime() and IsReceipted() stay false for it.
bool TOrder::IsReservationProceedingOrder() const
{
    return IsOpen() && GetIsReservation() && GetDropWishAt() > 0
           && DayMs(SystemNow()) >= DayMs(ReservationDisplayAt());
}

bool TOrder::IsFutureReservationOrder() const
{
    // Has the opposite time condition to IsReservationProceedingOrder(), and further asks that the
    // current delivery has not gone beyond the early statuses listed here.
    return IsOpen() && GetIsReservation() && FDeliveries.ActiveCount() <= 1
           && IsIn(CurrentView().GetStatus(),
                   {DS::dsCreated, DS::dsAssigned, DS::dsAccepted, DS::dsAllocationCanceled})
           && GetDropWishAt() > 0 && DayMs(ReservationDisplayAt()) > DayMs(SystemNow());
}

bool TOrder::IsReservationStatus() const
{
    const OS status = GetStatus();
    return (status == OS::osCreated || status == OS::osAccepted) && GetIsReservation()
           && !IsReservationProceedingOrder();
}

bool TOrder::IsShowProgressTime() const
{
    return IsOpen() && !(GetIsReservation() && !IsReservationProceedingOrder());
}

bool TOrder::IsInvalidStatusOrder() const
{
    const OS status = GetStatus();
    const bool unfinished = status == OS::osCreated || status == OS::osAccepted
                            || status == OS::osPrepared || status == OS::osRejected
                            || status == OS::osFailed;
    // More than 24 hours in milliseconds; an order exactly that old does not count yet. Age runs
    // from the creation time, not from GetOrderProceedAt().
    return unfinished && DayMs(SystemNow()) - DayMs(GetCreatedAt()) > std::int64_t{86400000};
}

bool TOrder::IsCanRequestDelivery() const
{
    const OS status = GetStatus();
    return IsKindA(GetOrderType()) && (status == OS::osAccepted || status == OS::osPrepared)
           && GetServeType() == TOrdersServeType::ostDelivery && IsSingleDelivery()
           && CurrentView().IsEmpty();
}

bool TOrder::IsDeliveryRequestFailed() const
{
    const OS status = GetStatus();
    const TDeliveriesDeliveryType type = CurrentView().GetDeliveryType();
    // A self delivery is left out by its type. The type ddtNone is let in beside ddtAgency, so a
    // delivery without a type can count as failed.
    return IsKindA(GetOrderType()) && (status == OS::osAccepted || status == OS::osPrepared)
           && IsSingleDelivery()
           && (type == TDeliveriesDeliveryType::ddtNone
               || type == TDeliveriesDeliveryType::ddtAgency)
           && IsIn(CurrentView().GetStatus(), {DS::dsAssigned, DS::dsRejected, DS::dsFailed});
}

bool TOrder::IsDeliveryCanceled() const
{
    const OS status = GetStatus();
    return IsKindA(GetOrderType()) && (status == OS::osAccepted || status == OS::osPrepared)
           && IsSingleDelivery() && CurrentView().GetStatus() == DS::dsCanceled;
}

bool TOrder::IsAllocated() const
{
    // Shares its order side with IsPickupFinished(); only the delivery statuses differ and do not
    // overlap, so one order cannot be both at the same moment.
    return IsAgencyDeliveryOrder(*this, IsOpen()) && IsSingleDelivery()
           && CurrentView().GetDeliveryType() == TDeliveriesDeliveryType::ddtAgency
           && IsIn(CurrentView().GetStatus(),
                   {DS::dsAllocated, DS::dsAllocationChanged, DS::dsCookRequested, DS::dsArrived});
}

bool TOrder::IsPickupFinished() const
{
    return IsAgencyDeliveryOrder(*this, IsOpen()) && IsSingleDelivery()
           && CurrentView().GetDeliveryType() == TDeliveriesDeliveryType::ddtAgency
           && CurrentView().GetStatus() == DS::dsPickupFinished;
}

bool TOrder::IsSelfDeliveryCreated() const
{
    // A self delivery counts as allocated from dsAccepted on, whereas an agency delivery with that
    // status is still only receipted.
    return IsOpen() && GetServeType() == TOrdersServeType::ostDelivery && IsSingleDelivery()
           && CurrentView().GetDeliveryType() == TDeliveriesDeliveryType::ddtSelf
           && IsIn(CurrentView().GetStatus(), {DS::dsAccepted, DS::dsAllocated});
}

bool TOrder::IsSelfDeliveryDeparted() const
{
    return IsOpen() && GetServeType() == TOrdersServeType::ostDelivery && IsSingleDelivery()
           && CurrentView().GetDeliveryType() == TDeliveriesDeliveryType::ddtSelf
           && CurrentView().GetStatus() == DS::dsPickupFinished;
}

bool TOrder::IsDeliveriesInAllocation() const
{
    // Where IsSingleDelivery() is false, the deliveries are judged together by MinimunStatus() and
    // not by CurrentView().
    return IsOpen() && !IsSingleDelivery()
           && IsIn(FDeliveries.MinimunStatus(),
                   {DS::dsAllocated, DS::dsAllocationChanged, DS::dsCookRequested, DS::dsArrived});
}

bool TOrder::IsDeliveriesInPickupFinished() const
{
    return IsOpen() && !IsSingleDelivery() && FDeliveries.MinimunStatus() == DS::dsPickupFinished;
}

bool TOrder::IsHallOrder() const
{
    // Asks for no acceptance, so an order still in osCreated passes. A hall order from a channel
    // can thus satisfy IsNeedAccept() and, through this, IsPickupStatus() at once; a caller that
    // wants one group per order must choose which to ask first. The same goes for
    // IsPackingOrder().
    return IsOpen() && GetServeType() == TOrdersServeType::ostHall
           && FDeliveries.ActiveCount() == 0;
}

bool TOrder::IsPackingOrder() const
{
    return IsOpen() && GetServeType() == TOrdersServeType::ostPacking
           && FDeliveries.ActiveCount() == 0;
}

bool TOrder::IsReceipted() const
{
    // A reservation whose time has not come is shut out first, before either delivery case below
    // could take it in.
    if (GetIsReservation() && !IsReservationProceedingOrder())
        return false;
    const OS status = GetStatus();
    const OT type = GetOrderType();
    if (IsSingleDelivery() && CurrentView().GetDeliveryType() == TDeliveriesDeliveryType::ddtAgency
        && IsIn(CurrentView().GetStatus(), {DS::dsAccepted, DS::dsAllocationCanceled})
        && ((IsKindA(type) && (status == OS::osAccepted || status == OS::osPrepared))
            || (IsKindB(type) && IsOpen())))
        return true;
    return IsOpen() && !IsSingleDelivery()
           && IsIn(FDeliveries.MinimunStatus(),
                   {DS::dsCreated, DS::dsAssigned, DS::dsAccepted, DS::dsAllocationCanceled});
}

bool TOrder::IsWaitingReceiptStatus() const
{
    // Any one of these reasons is enough. The return below covers orders with several deliveries:
    // still open, although the deliveries are in a finished status.
    if (FIsPreOrder || IsNeedAccept() || IsCanRequestDelivery() || IsDeliveryRequestFailed()
        || IsDeliveryCanceled())
        return true;
    return !IsSingleDelivery() && IsKindA(GetOrderType()) && IsOpen()
           && FDeliveries.IsDeliveriesFinishedStatus();
}

bool TOrder::IsAllocatedStatus() const
{
    return IsAllocated() || IsSelfDeliveryCreated() || IsDeliveriesInAllocation();
}

bool TOrder::IsPickupStatus() const
{
    return IsPickupFinished() || IsSelfDeliveryDeparted() || IsHallOrder() || IsPackingOrder()
           || IsDeliveriesInPickupFinished();
}

bool TOrder::CanPrepareForNotification() const
{
    // One notification already in the history rules out another, whatever the deliveries look
    // like.
    if (!FOrderPreparedNotificationHistories.IsEmpty())
        return false;
    if (IsSingleDelivery())
        return CurrentView().GetDeliveryType() == TDeliveriesDeliveryType::ddtAgency
               && CurrentView().IsBeforePickupFinished();
    return (CurrentView().IsBeforePickupFinished() && !CurrentView().IsDeliveryCanceled())
           || FDeliveries.HasAnyBeforePickupFinishedDeliveries();
}

TDateTime TOrder::orderClosedAt()
{
    // Sorts the order's own status list in place, which is why this method is not const. The walk
    // then starts at the end, and the first closing status met gives the time; 0 means that the
    // list holds none.
    FOrderStatuses.Sort(QStringLiteral("changedAt"), true);
    for (int i = FOrderStatuses.Count() - 1; i >= 0; --i) {
        const TOrderStatus *entry = FOrderStatuses.GetItem(i);
        const OS status = entry->GetStatus();
        if (status == OS::osRejected || status == OS::osCanceled || status == OS::osFinished
            || status == OS::osFailed)
            return entry->GetChangedAt();
    }
    return 0;
}

TPaymentType TOrder::PaymentType() const
{
    return PaymentTypeOf(GetPaymentCashPrice(), GetPaymentCardPrice(), GetPrepaidPrice());
}

QString TOrder::GetRefinedDropAddress(TAddressType AType) const
{
    const QString road = GetDropRoadAddress();
    const QString jibun = GetDropJibunAddress();
    // The address of the other kind stands in when the wanted one is empty. A type that is neither
    // road nor jibun gives an empty text.
    if (AType == TAddressType::atRoad)
        return !road.isEmpty() ? road : jibun;
    if (AType == TAddressType::atJibun)
        return !jibun.isEmpty() ? jibun : road;
    return {};
}

QString TOrder::StructuredRoadAddress(bool AWithBuildingName) const
{
    const TOrderDropAddress &address = FOrderDropAddress;
    QString text;
    if (!address.GetRoadName().isEmpty() && !address.GetMainBuildingNumber().isEmpty())
        text = address.GetRoadName() + QLatin1Char(' ') + address.GetMainBuildingNumber();
    if (!address.GetSubBuildingNumber().isEmpty())
        text += QLatin1Char('-') + address.GetSubBuildingNumber();
    // A building name is only ever added to an address, never shown alone. Road "A-ro" with
    // numbers 12 and 3 and building "B" gives "A-ro 12-3 B", or "A-ro 12-3" without the name.
    if (!text.isEmpty() && AWithBuildingName && !address.GetBuildingName().isEmpty())
        text += QLatin1Char(' ') + address.GetBuildingName();
    return text;
}

QString TOrder::StructuredJibunAddress(bool AWithBuildingName) const
{
    const TOrderDropAddress &address = FOrderDropAddress;
    // The parts follow in fixed order, each left out when empty: "C-dong" with land numbers 45 and
    // 6 gives "C-dong 45-6".
    QString text = address.GetEupMyeonDong();
    if (!address.GetRi().isEmpty())
        text += QLatin1Char(' ') + address.GetRi();
    if (!address.GetMainLandNumber().isEmpty())
        text += QLatin1Char(' ') + address.GetMainLandNumber();
    if (!address.GetSubLandNumber().isEmpty())
        text += QLatin1Char('-') + address.GetSubLandNumber();
    if (!text.isEmpty() && AWithBuildingName && !address.GetBuildingName().isEmpty())
        text += QLatin1Char(' ') + address.GetBuildingName();
    return text;
}

// Picks the first of four candidates that is not blank. For atRoad these are the structured road
// address, the shortened road text, the structured jibun address and the shortened jibun text; any
// other type but atNone takes the jibun pair first. The result can therefore be of the other kind
// than asked for.
QString TOrder::ShortDropAddress(TAddressType AType, bool AWithBuildingName) const
{
    if (AType == TAddressType::atNone)
        return {};
    const QString road[] = {StructuredRoadAddress(AWithBuildingName),
                            TAddressUtil::GetShortAddress(GetDropRoadAddress())};
    const QString jibun[] = {StructuredJibunAddress(AWithBuildingName),
                             TAddressUtil::GetShortAddress(GetDropJibunAddress())};
    const bool roadFirst = AType == TAddressType::atRoad;
    for (const QString *candidates : {roadFirst ? road : jibun, roadFirst ? jibun : road}) {
        // The loop sees plain pointers, which carry no length, so the 2 must match the size of
        // both arrays above.
        for (int i = 0; i < 2; ++i) {
            if (!TrimmedEmpty(candidates[i]))
                return candidates[i];
        }
    }
    return {};
}

QString TOrder::GetShortDropAddressMain(TAddressType AType) const
{
    return ShortDropAddress(AType, true);
}

QString TOrder::GetShortDropAddressSub(TAddressType AType) const
{
    // Both kinds come out equal when, for instance, only a road address is known and the jibun
    // choice falls back to it. A second line would then repeat the first, so it stays empty. The
    // comparison includes the building name, while the text returned leaves it out.
    if (ShortDropAddress(TAddressType::atRoad, true)
        == ShortDropAddress(TAddressType::atJibun, true))
        return {};
    return ShortDropAddress(AType, false);
}
