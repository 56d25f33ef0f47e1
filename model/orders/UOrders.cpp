/*
 * Holds one order's fields, child lists and child records, and moves them between JSON, copies and
 * reused objects. A JSON read asks JsonChild where a key belongs, and FinishJsonRead then settles
 * the children, takes over the captured local values and derives the current delivery and the
 * proceed time. A finished read reaches a live order through TakeRead or TakeContent, which swap
 * content instead of copying it. The current delivery is either a pointer into the delivery list
 * or a separate copy, so code that changes the list must first keep or drop that pointer. For
 * reuse, EndChildren retires the children and Renew afterwards restores a fresh state.
 */
#include "UOrders.h"

#include "UConvertUtils.h"
#include "UGuiThreadCalls.h"
#include "UReplyValues.h"
#include "USystemTimes.h"

#include <atomic>
#include <cmath>
#include <type_traits>

namespace {

using json = nlohmann::ordered_json;
using ReplyValues::NonNullMember;
using ReplyValues::Text;

// Empties a child list or clears a child record.
template <typename TChild> void EmptyChild(TChild &AChild)
{
    // Child records derive from the model base and have Clear, while child lists offer ClearList.
    // The choice must be made at compile time, because the branch not taken would not compile for
    // the other kind.
    if constexpr (std::is_base_of_v<TFendixModelBase, TChild>)
        AChild.Clear();
    else
        AChild.ClearList();
}

// The children in the order a read applies them.
enum TChildSlot : int {
    // The values double as bit positions in FReadChildren, and FinishJsonRead walks from the first
    // name to the last. A new child must therefore go between these two ends, or both the loop and
    // its bound must change.
    csDeliveries,
    csOrderProducts,
    csOrderStatuses,
    csPayments,
    csOrderPreparedNotificationHistories,
    csOrderTimelines,
    csPreDeliveryPossible,
    csOrderDropAddress,
    csReorderRelation
};

// One child after an order's object was read (the child was read in place when its key came).
template <typename TChild>
void SettleChild(const TJsonReadOutcome &AOutcome, int ASlot, TChild &AChild, bool &AResult)
{
    if (!AOutcome.KeepsChild(ASlot, AResult))
        EmptyChild(AChild);
}

// A throwing child copy becomes a plain false, so FromModel can still bring its current delivery,
// local values and proceed time in line with what was copied.
template <typename TChild>
bool CopyChild(TChild &AChild, const TChild &ASource, TAssignOp AAssignOp)
{
    try {
        return AChild.FromModel(ASource, AAssignOp);
    } catch (const std::exception &) {
        return false;
    }
}

// ADateTime with its seconds set to 0, milliseconds kept. A time beyond some hundred million
// years either way (a server's value at the end of the 64-bit milliseconds) stays as it is: its
// milliseconds would not fit 64 bits.
TDateTime WithSecondsZeroed(TDateTime ADateTime)
{
    const double dayMs = ADateTime * kMSecsPerDay;
    // The negated comparison also catches NaN, for which each ordering test is false; llround on
    // such a value would have no usable result.
    if (!(std::abs(dayMs) < kTimeMsLimit))
        return ADateTime;
    auto ms = static_cast<std::int64_t>(std::llround(dayMs));
    // The second modulo keeps the remainder between 0 and 59999 for times before day 0 too. For
    // 125250 ms it is 5250, so 5000 is taken off and 120250 remains. For -1 ms it is 59999, so
    // 59000 is taken off and -59001 remains, which is still 999 ms into its minute.
    const std::int64_t msOfMinute = ((ms % 60000) + 60000) % 60000;
    ms -= (msOfMinute / 1000) * 1000;
    return static_cast<double>(ms) / kMSecsPerDay;
}

// The counter is created on first use and is atomic, so orders may end on different threads.
// Relaxed order is enough because the number guards no other data.
std::atomic<std::uint64_t> &EndedOrders()
{
    static std::atomic<std::uint64_t> count{0};
    return count;
}

} // namespace

TOrder::TOrder() : TFendixModelBase(ModelClass())
{
    // Fresh fields, children and local values are cleared already.
    AssignDefaults();
}

// EndChildren adds to the same counter, so an order that was retired and is later destroyed adds
// to it twice: the count is of ends, not of distinct objects.
TOrder::~TOrder()
{
    EndedOrders().fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t TOrder::EndedCount()
{
    return EndedOrders().load(std::memory_order_relaxed);
}

const TModelClass &TOrder::ModelClass()
{
    // Built once, on the first call, and shared by the orders from then on. Each entry ties a
    // field key to its JSON name, type and flags. The last one, orderProceedAt, is kept out of
    // JSON because UpdateOrderProceedAt derives it locally.
    static const TModelClass modelClass(
        QStringLiteral("UOrders.TOrder"),
        {
            {kOrderId, "orderId", TFieldType::ftDouble,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kOrderAgencyId, "orderAgencyId", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kOrderAgencyOrderId, "orderAgencyOrderId", TFieldType::ftString},
            {kOrderAgencyDailyOrderId, "orderAgencyDailyOrderId", TFieldType::ftString},
            {kStatus, "status", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kActualPayPrice, "actualPayPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kPrepaidPrice, "prepaidPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kTotalPayPrice, "totalPayPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kPrepaidMethod, "prepaidMethod", TFieldType::ftString},
            {kPaymentCashPrice, "paymentCashPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kPaymentCardPrice, "paymentCardPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kTaxFreePayPrice, "taxFreePayPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kOrderAgencyStoreId, "orderAgencyStoreId", TFieldType::ftString,
             TFieldFlag::fdNotNull},
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kOrdererName, "ordererName", TFieldType::ftString},
            {kOrdererPhone, "ordererPhone", TFieldType::ftString},
            {kReceiverName, "receiverName", TFieldType::ftString},
            {kReceiverPhone, "receiverPhone", TFieldType::ftString},
            {kStoreOrderMemo, "storeOrderMemo", TFieldType::ftString},
            {kOrdererOrderMemo, "ordererOrderMemo", TFieldType::ftString},
            {kPickupLocation, "pickupLocation", TFieldType::ftCoordinate},
            {kPickupJibunAddress, "pickupJibunAddress", TFieldType::ftString},
            {kPickupAddressDetail, "pickupAddressDetail", TFieldType::ftString},
            {kDropLocation, "dropLocation", TFieldType::ftCoordinate},
            {kDropJibunAddress, "dropJibunAddress", TFieldType::ftString},
            {kDropRoadAddress, "dropRoadAddress", TFieldType::ftString},
            {kDropAddressDetail, "dropAddressDetail", TFieldType::ftString},
            {kCancelReason, "cancelReason", TFieldType::ftString},
            {kCancelType, "cancelType", TFieldType::ftString},
            {kOrderType, "orderType", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kServeType, "serveType", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kOrderChannel, "orderChannel", TFieldType::ftString},
            {kPickupWishAt, "pickupWishAt", TFieldType::ftDateTime},
            {kDropWishAt, "dropWishAt", TFieldType::ftDateTime},
            {kStoreDropExpectedAt, "storeDropExpectedAt", TFieldType::ftDateTime},
            {kIsReservation, "isReservation", TFieldType::ftBoolean, TFieldFlag::fdNotNull},
            {kIsUntact, "isUntact", TFieldType::ftBoolean, TFieldFlag::fdNotNull},
            {kIsMasked, "isMasked", TFieldType::ftBoolean, TFieldFlag::fdNotNull},
            {kOrderAgencyOrderCreatedAt, "orderAgencyOrderCreatedAt", TFieldType::ftDateTime},
            {kManageOrderAgencyId, "manageOrderAgencyId", TFieldType::ftString,
             TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime},
            {kOrderProceedAt, "orderProceedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

// Status, prepaid method, order type and serve type are stored as the server's text and turned
// into an enum at each call. The text passed along names the field concerned.
TOrdersStatus TOrder::GetStatus() const
{
    return ServerEnum<TOrdersStatus>(FieldAt(kStatus), "TOrder.status");
}

TOrdersPrepaidMethod TOrder::GetPrepaidMethod() const
{
    return ServerEnum<TOrdersPrepaidMethod>(FieldAt(kPrepaidMethod), "TOrder.prepaidMethod");
}

TOrdersOrderType TOrder::GetOrderType() const
{
    return ServerEnum<TOrdersOrderType>(FieldAt(kOrderType), "TOrder.orderType");
}

TOrdersServeType TOrder::GetServeType() const
{
    return ServerEnum<TOrdersServeType>(FieldAt(kServeType), "TOrder.serveType");
}

// Setting a snapshot does not recompute the stored orderProceedAt; that happens at the next read
// or copy. The snapshot is shared and const, so several orders can hold the same one.
void TOrder::SetChannelTimes(std::shared_ptr<const TOrderChannelTimesSnapshot> ASnapshot)
{
    FChannelTimes = std::move(ASnapshot);
}

// A snapshot set on the order wins on any thread. Without one, the answer depends on the calling
// thread, so an order handled off the GUI thread needs SetChannelTimes first if its channel's real
// times matter.
TOrderChannelTimes TOrder::ChannelTimes() const
{
    if (FChannelTimes)
        return FChannelTimes->Find(GetOrderAgencyId());
    // The catalogue belongs to the GUI thread: elsewhere only the defaults are safe.
    if (TGuiCallGate::IsGuiThread())
        return LiveOrderChannelTimes(GetOrderAgencyId());
    return {};
}

// ---------------------------------------------------------------------------------------------
// Reading, copying and writing

void TOrder::ClearLocalValues()
{
    // FCacheFileName is not among the values reset here: Clear leaves it as it is, and only Renew
    // empties it.
    FIsPreOrder = false;
    FIsProcessing = false;
    FIsCidOrder = false;
    FCidRoadAddress.clear();
    FCidJibunAddress.clear();
    FCidAddressDetail.clear();
    FAddressSearchType = TAddressSearchType::astNone;
}

void TOrder::Clear()
{
    // The copy is emptied but not freed, since callers may hold the reference that CurrentCopy
    // gave them. The pointer after it is dropped before the delivery list is cleared, because it
    // points at one of that list's records.
    if (FCurrentCopy)
        FCurrentCopy->Clear();
    FCurrentSource = nullptr;
    FOrderDropAddress.Clear();
    FReorderRelation.Clear();
    FDeliveries.ClearList();
    FOrderStatuses.ClearList();
    FPayments.ClearList();
    FOrderProducts.ClearList();
    FOrderPreparedNotificationHistories.ClearList();
    FOrderTimelines.ClearList();
    FPreDeliveryPossible.Clear();
    TFendixModelBase::Clear();
    ClearLocalValues();
    // Must come last, as clearing the fields would wipe the defaults again.
    AssignDefaults();
}

void TOrder::AssignDefaults()
{
    // An order starts with the present time as its creation time until a read or a copy brings
    // another.
    AssignDefault(kCreatedAt, VarFromDateTime(SystemNow()));
    AssignDefault(kServeType, EnumToWire(TOrdersServeType::ostDelivery));
    AssignDefault(kIsMasked, false);
}

TJsonChild TOrder::JsonChild(std::string_view AKey)
{
    if (AKey == "deliveries") {
        // The list is about to be read in place, which can change or replace the record
        // FCurrentSource points at. Its values are copied out first.
        KeepCurrentDelivery();
        return TJsonChild::ChildList(csDeliveries, FDeliveries);
    }
    if (AKey == "orderProducts")
        return TJsonChild::ChildList(csOrderProducts, FOrderProducts);
    if (AKey == "orderStatuses")
        return TJsonChild::ChildList(csOrderStatuses, FOrderStatuses);
    if (AKey == "payments")
        return TJsonChild::ChildList(csPayments, FPayments);
    if (AKey == "orderPreparedNotificationHistories")
        return TJsonChild::ChildList(csOrderPreparedNotificationHistories,
                                     FOrderPreparedNotificationHistories);
    if (AKey == "orderTimelines")
        return TJsonChild::ChildList(csOrderTimelines, FOrderTimelines);
    if (AKey == "preDeliveryPossible")
        return TJsonChild::ChildRecord(csPreDeliveryPossible, FPreDeliveryPossible);
    if (AKey == "orderDropAddress")
        return TJsonChild::ChildRecord(csOrderDropAddress, FOrderDropAddress);
    if (AKey == "reorderRelation")
        return TJsonChild::ChildRecord(csReorderRelation, FReorderRelation);
    // These keys belong to plain members and not to model fields or children. The reader sets them
    // aside, and FinishJsonRead applies them from AOutcome.Captured.
    if (AKey == "cacheFileName" || AKey == "isCidOrder" || AKey == "cidRoadAddress"
        || AKey == "cidJibunAddress" || AKey == "cidAddressDetail" || AKey == "addressSearchType")
        return TJsonChild::Captured();
    // An empty result says that the key names none of the order's children.
    return {};
}

bool TOrder::FinishJsonRead(TJsonReadOutcome &AOutcome)
{
    // The mask records which children this read replaced, for ExchangeContent to use later. A
    // whole read sets the nine bits 0 to 8, giving 511. A merge that brought only deliveries and
    // payments sets bits 0 and 3, giving 9.
    FReadChildren = 0;
    for (int slot = csDeliveries; slot <= csReorderRelation; ++slot) {
        if (!AOutcome.Merge || AOutcome.IsPresent(slot))
            FReadChildren |= 1U << slot;
    }
    bool result = AOutcome.HeaderRead;
    SettleChild(AOutcome, csDeliveries, FDeliveries, result);
    // Needs the deliveries settled first: a list just emptied must leave no current delivery
    // behind.
    UpdateCurrentDelivery();
    SettleChild(AOutcome, csOrderProducts, FOrderProducts, result);
    SettleChild(AOutcome, csOrderStatuses, FOrderStatuses, result);
    SettleChild(AOutcome, csPayments, FPayments, result);
    SettleChild(AOutcome, csOrderPreparedNotificationHistories, FOrderPreparedNotificationHistories,
                result);
    SettleChild(AOutcome, csOrderTimelines, FOrderTimelines, result);
    SettleChild(AOutcome, csPreDeliveryPossible, FPreDeliveryPossible, result);
    SettleChild(AOutcome, csOrderDropAddress, FOrderDropAddress, result);
    SettleChild(AOutcome, csReorderRelation, FReorderRelation, result);

    const json &captured = AOutcome.Captured;
    // A missing or null member leaves the present value alone, so a name copied by BeginWholeRead
    // survives a reply that does not mention it.
    if (const json *value = NonNullMember(captured, "cacheFileName"))
        FCacheFileName = Text(*value);
    if (const json *value = NonNullMember(captured, "isCidOrder")) {
        // Only the text "true", in any letter case, switches the flag on. The address parts are
        // looked at only in that case, which matches ToJson, where they are written only for such
        // an order.
        FIsCidOrder = Text(*value).toLower() == QLatin1String("true");
        if (FIsCidOrder) {
            if (const json *road = NonNullMember(captured, "cidRoadAddress"))
                FCidRoadAddress = Text(*road);
            if (const json *jibun = NonNullMember(captured, "cidJibunAddress"))
                FCidJibunAddress = Text(*jibun);
            if (const json *detail = NonNullMember(captured, "cidAddressDetail"))
                FCidAddressDetail = Text(*detail);
        }
    }
    if (const json *value = NonNullMember(captured, "addressSearchType")) {
        const QString text = Text(*value);
        // Text that matches no enum value ends as astNone. The loop relies on the enum's values
        // running from 0 without gaps.
        FAddressSearchType = TAddressSearchType::astNone;
        for (int i = 0; i < EnumCount<TAddressSearchType>(); ++i) {
            if (text == EnumToWire(static_cast<TAddressSearchType>(i))) {
                FAddressSearchType = static_cast<TAddressSearchType>(i);
                break;
            }
        }
    }
    FIsPreOrder = false;
    FIsProcessing = false;
    // The proceed time depends on the reservation flag, the wished drop time and the creation
    // time, so it can only be computed once the fields have been read.
    UpdateOrderProceedAt();
    return result;
}

// Brings a retired order back to the state of a new one. EndChildren must have run before, because
// the child lists are not touched here.
void TOrder::Renew()
{
    // The children are retired already (EndChildren) and the fields released.
    FCurrentCopy.reset();
    FCurrentSource = nullptr;
    // When a read follows, the child records keep their values for it too (each is cleared
    // whole when its key does not come).
    for (TFendixModelBase *child : {static_cast<TFendixModelBase *>(&FPreDeliveryPossible),
                                    static_cast<TFendixModelBase *>(&FOrderDropAddress),
                                    static_cast<TFendixModelBase *>(&FReorderRelation)}) {
        if (IsRenewingForRead())
            child->RenewForRead();
        else
            child->Renew();
    }
    TFendixModelBase::Clear();
    ClearLocalValues();
    AssignDefaults();
    // Clear leaves these members alone, but they belong to the former use of the object. A kept
    // channel snapshot, token or reply sequence would carry over to the next order placed in it.
    FCacheFileName.clear();
    FChannelTimes.reset();
    FCapturedAccessToken.clear();
    FHasCapturedAccessToken = false;
    FReplies = TReplySequence();
}

void TOrder::EndChildren()
{
    // Dropped before the deliveries are retired, since it points at one of them. The separate copy
    // is only retired here; Renew frees it.
    FCurrentSource = nullptr;
    FDeliveries.RetireAll();
    FOrderStatuses.RetireAll();
    FPayments.RetireAll();
    FOrderProducts.RetireAll();
    FOrderPreparedNotificationHistories.RetireAll();
    FOrderTimelines.RetireAll();
    FPreDeliveryPossible.Retire();
    FOrderDropAddress.Retire();
    FReorderRelation.Retire();
    if (FCurrentCopy)
        FCurrentCopy->Retire();
    EndedOrders().fetch_add(1, std::memory_order_relaxed);
}

// Takes a finished read into this order by swapping, if FReplies admits its version. On false the
// content of both orders stays as it was. On true ARead is left with this order's former content,
// so the caller must not go on using it as the new one.
bool TOrder::TakeRead(TOrder &ARead)
{
    // The read's "updatedAt" back in Unix ms (exactly what came); a date beyond any the server
    // stamps is no stamp.
    const TField *stamp = ARead.FieldAt(kUpdatedAt);
    // The limit is in days, about 2700 years after day 0. A null, non-positive or later stamp
    // gives version 0.
    constexpr TDateTime kLatestStampDay = 1e6;
    const TDateTime updatedAt = ARead.GetUpdatedAt();
    const std::int64_t version =
        stamp != nullptr && !stamp->IsNull() && updatedAt > 0 && updatedAt < kLatestStampDay
            ? TConvertUtil::DateTimeToUnix(updatedAt)
            : 0;
    // FReplies is asked last, so a read whose fields do not fit the class never reaches the reply
    // sequence.
    if (!FieldsMatchClass() || !ARead.FieldsMatchClass() || !FReplies.AdmitOutside(version))
        return false;
    ExchangeContent(ARead);
    return true;
}

// Takes the content without the version check of TakeRead. If ARead is no TOrder, or the fields of
// either side do not match the class, the base class does the transfer instead of the swap.
void TOrder::TakeContent(TFendixModelBase &ARead)
{
    auto *read = dynamic_cast<TOrder *>(&ARead);
    if (read == nullptr || !FieldsMatchClass() || !read->FieldsMatchClass()) {
        TFendixModelBase::TakeContent(ARead);
        return;
    }
    ExchangeContent(*read);
    // The records this order let go, and the spares the read did not use.
    read->HandSparesTo(*this, true);
}

// Both orders must have fields matching the class, which the two callers check before they come
// here. The channel snapshot, the reply sequence and the captured token are not swapped: they stay
// with their own object.
void TOrder::ExchangeContent(TOrder &ARead)
{
    const auto replaced = [&ARead](TChildSlot ASlot) {
        // With a mask of 9, slot 3 gives (9 >> 3) & 1 = 1, so the payments are swapped; slot 1
        // gives 0, so the order lines stay.
        return ((ARead.FReadChildren >> ASlot) & 1U) != 0;
    };
    // A child the read did not replace is the same in both (the read began as this order's
    // copy): this order keeps its own objects, which others may hold.
    SwapFields(ARead);
    if (replaced(csDeliveries))
        FDeliveries.SwapRecords(ARead.FDeliveries);
    if (replaced(csOrderStatuses))
        FOrderStatuses.SwapRecords(ARead.FOrderStatuses);
    if (replaced(csPayments))
        FPayments.SwapRecords(ARead.FPayments);
    if (replaced(csOrderProducts))
        FOrderProducts.SwapRecords(ARead.FOrderProducts);
    if (replaced(csOrderPreparedNotificationHistories))
        FOrderPreparedNotificationHistories.SwapRecords(ARead.FOrderPreparedNotificationHistories);
    if (replaced(csOrderTimelines))
        FOrderTimelines.SwapRecords(ARead.FOrderTimelines);
    if (replaced(csPreDeliveryPossible))
        FPreDeliveryPossible.SwapContent(ARead.FPreDeliveryPossible);
    if (replaced(csOrderDropAddress))
        FOrderDropAddress.SwapFields(ARead.FOrderDropAddress);
    if (replaced(csReorderRelation))
        FReorderRelation.SwapContent(ARead.FReorderRelation);
    std::swap(FCacheFileName, ARead.FCacheFileName);
    std::swap(FIsCidOrder, ARead.FIsCidOrder);
    std::swap(FCidRoadAddress, ARead.FCidRoadAddress);
    std::swap(FCidJibunAddress, ARead.FCidJibunAddress);
    std::swap(FCidAddressDetail, ARead.FCidAddressDetail);
    std::swap(FAddressSearchType, ARead.FAddressSearchType);
    std::swap(FIsPreOrder, ARead.FIsPreOrder);
    std::swap(FIsProcessing, ARead.FIsProcessing);
    // The deliveries came sorted by the read; the copy callers may hold stays the same object.
    ARead.FCurrentSource = nullptr;
    // The pointer of this order may refer to a delivery that the swap has just given to ARead, so
    // the choice is made anew even though no sorting is needed.
    ChooseCurrentDelivery();
}

// The last argument asks for a merge: a child whose key does not come is not marked as replaced in
// FinishJsonRead.
bool TOrder::MergeFromJson(const json &AJson)
{
    return ReadRecordJson(*this, AJson, true);
}

bool TOrder::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    bool result = TFendixModelBase::FromModel(AModel, AAssignOp);
    const auto *other = dynamic_cast<const TOrder *>(&AModel);
    // A model that is no TOrder has no children or local values to offer, so only the base copy
    // counts.
    if (other == nullptr)
        return result;
    // The current delivery is saved before the list it may point into is overwritten.
    KeepCurrentDelivery();
    // Each step runs only while the result is true, so the first failing child stops the copying
    // and the later ones keep their old content. The steps after the children run in either case.
    result = result && CopyChild(FDeliveries, other->FDeliveries, AAssignOp);
    result = result && CopyChild(FOrderProducts, other->FOrderProducts, AAssignOp);
    result = result && CopyChild(FOrderStatuses, other->FOrderStatuses, AAssignOp);
    result = result && CopyChild(FPayments, other->FPayments, AAssignOp);
    result = result
             && CopyChild(FOrderPreparedNotificationHistories,
                          other->FOrderPreparedNotificationHistories, AAssignOp);
    result = result && CopyChild(FOrderTimelines, other->FOrderTimelines, AAssignOp);
    result = result && CopyChild(FPreDeliveryPossible, other->FPreDeliveryPossible, AAssignOp);
    result = result && CopyChild(FOrderDropAddress, other->FOrderDropAddress, AAssignOp);
    result = result && CopyChild(FReorderRelation, other->FReorderRelation, AAssignOp);
    UpdateCurrentDelivery();
    CopyLocalValues(*other);
    UpdateOrderProceedAt();
    return result;
}

void TOrder::CopyLocalValues(const TOrder &AOrder)
{
    FCacheFileName = AOrder.FCacheFileName;
    FIsPreOrder = AOrder.FIsPreOrder;
    FIsProcessing = AOrder.FIsProcessing;
    FIsCidOrder = AOrder.FIsCidOrder;
    FCidRoadAddress = AOrder.FCidRoadAddress;
    FCidJibunAddress = AOrder.FCidJibunAddress;
    FCidAddressDetail = AOrder.FCidAddressDetail;
    FAddressSearchType = AOrder.FAddressSearchType;
}

// Prepares this object to receive a read meant for AOrder. Fields and local values are copied, so
// that what the reply leaves out stays as it was. The children are not copied, because a read that
// is no merge marks each of them as replaced. AOrder is changed too: it gives up its spare records
// for the read to reuse.
void TOrder::BeginWholeRead(TFendixModelBase &AOrder)
{
    auto *order = dynamic_cast<TOrder *>(&AOrder);
    if (order == nullptr) {
        TFendixModelBase::BeginWholeRead(AOrder);
        return;
    }
    // The proceed time follows at the read's end (FinishJsonRead).
    TFendixModelBase::FromModel(AOrder, TAssignOp::aoCopy);
    CopyLocalValues(*order);
    order->HandSparesTo(*this, false);
}

void TOrder::HandSparesTo(TOrder &AOrder, bool AEndsRecords)
{
    const auto handOver = [AEndsRecords](auto &AFrom, auto &ATo) {
        // Retiring comes before taking the spares, so that the records still in the lists are
        // handed over too. BeginWholeRead passes false because the live order still needs its
        // records.
        if (AEndsRecords)
            AFrom.RetireAll();
        ATo.ReturnSpares(AFrom.TakeSpares());
    };
    handOver(FDeliveries, AOrder.FDeliveries);
    handOver(FOrderStatuses, AOrder.FOrderStatuses);
    handOver(FPayments, AOrder.FPayments);
    handOver(FOrderProducts, AOrder.FOrderProducts);
    handOver(FOrderPreparedNotificationHistories, AOrder.FOrderPreparedNotificationHistories);
    handOver(FOrderTimelines, AOrder.FOrderTimelines);
}

nlohmann::ordered_json TOrder::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    // Members can only be added to an object, so any other base result is returned unchanged.
    if (!result.is_object())
        return result;
    result["orderProducts"] = FOrderProducts.ToJson();
    result["deliveries"] = FDeliveries.ToJson();
    result["orderStatuses"] = FOrderStatuses.ToJson();
    result["payments"] = FPayments.ToJson();
    result["orderPreparedNotificationHistories"] = FOrderPreparedNotificationHistories.ToJson();
    result["orderTimelines"] = FOrderTimelines.ToJson();
    result["preDeliveryPossible"] = FPreDeliveryPossible.ToJson();
    result["reorderRelation"] = FReorderRelation.ToJson();
    if (!FCacheFileName.isEmpty())
        result["cacheFileName"] = FCacheFileName.toStdString();
    if (FIsCidOrder) {
        result["isCidOrder"] = true;
        result["cidRoadAddress"] = FCidRoadAddress.toStdString();
        result["cidJibunAddress"] = FCidJibunAddress.toStdString();
        result["cidAddressDetail"] = FCidAddressDetail.toStdString();
    }
    // Written even for astNone, in the same wire text that FinishJsonRead compares against.
    result["addressSearchType"] = std::string(EnumToWireView(FAddressSearchType));
    result["orderDropAddress"] = FOrderDropAddress.ToJson();
    return result;
}

void TOrder::AcceptChanges()
{
    // Accepting or discarding changes can alter the delivery list, so the current delivery is
    // copied out of it first. From then on it is served from the copy and keeps the values it had
    // before the call.
    KeepCurrentDelivery();
    TFendixModelBase::AcceptChanges();
    FDeliveries.AcceptChanges();
    FPayments.AcceptChanges();
    FOrderStatuses.AcceptChanges();
    FOrderProducts.AcceptChanges();
    FOrderPreparedNotificationHistories.AcceptChanges();
    FOrderTimelines.AcceptChanges();
    FPreDeliveryPossible.AcceptChanges();
    FReorderRelation.AcceptChanges();
}

void TOrder::DiscardChanges()
{
    KeepCurrentDelivery();
    TFendixModelBase::DiscardChanges();
    FDeliveries.DiscardChanges();
    FPayments.DiscardChanges();
    FOrderStatuses.DiscardChanges();
    FOrderProducts.DiscardChanges();
    FOrderPreparedNotificationHistories.DiscardChanges();
    FOrderTimelines.DiscardChanges();
    FPreDeliveryPossible.DiscardChanges();
    FReorderRelation.DiscardChanges();
}

// The order of the list decides which delivery is current, since ChooseCurrentDelivery takes the
// first match. Sorting must therefore come before choosing.
void TOrder::UpdateCurrentDelivery()
{
    if (!FDeliveries.IsEmpty())
        FDeliveries.Sort(QStringLiteral("createdAt"), false);
    ChooseCurrentDelivery();
}

// Picks the first delivery whose addition type is datNone; for a list of extra, none, none that is
// the second. Without a copy it only notes a pointer, which costs nothing. Once a copy exists,
// that same object is refilled, so references to it stay valid, and it is left empty if no
// delivery matches.
void TOrder::ChooseCurrentDelivery()
{
    const TDelivery *current = nullptr;
    for (const TDelivery *delivery : FDeliveries) {
        if (delivery->GetAdditionType() == TDeliveriesAdditionType::datNone) {
            current = delivery;
            break;
        }
    }
    if (!FCurrentCopy) {
        FCurrentSource = current;
        return;
    }
    FCurrentSource = nullptr;
    FCurrentCopy->Clear();
    if (current != nullptr) {
        FCurrentCopy->FromModel(*current, TAssignOp::aoCopy);
        FCurrentCopy->TakeCopiedState();
    }
}

// Reads without copying. The result may be a record inside the delivery list, so it must not be
// held across a change of that list.
const TDelivery &TOrder::CurrentView() const
{
    if (FCurrentCopy)
        return *FCurrentCopy;
    if (FCurrentSource != nullptr)
        return *FCurrentSource;
    // Never changed and never destroyed: the rules only read it, on any thread.
    static const TDelivery *const none = new TDelivery();
    return *none;
}

// Gives a delivery that may be changed and that outlives changes of the list. Writing to it does
// not alter the record in FDeliveries. Although const, the call switches the order from pointer to
// copy, so it is not a mere read when threads share the order.
TDelivery &TOrder::CurrentCopy() const
{
    KeepCurrentDelivery();
    if (!FCurrentCopy)
        FCurrentCopy = std::make_unique<TDelivery>();
    return *FCurrentCopy;
}

// Turns the pointer into a copy. The pointer and the copy are never both set:
// ChooseCurrentDelivery sets a pointer only while there is no copy. The new delivery is filled
// before it is stored, so an exception in FromModel leaves the order as it was.
void TOrder::KeepCurrentDelivery() const
{
    if (FCurrentSource == nullptr)
        return;
    auto copy = std::make_unique<TDelivery>();
    copy->FromModel(*FCurrentSource, TAssignOp::aoCopy);
    FCurrentCopy = std::move(copy);
    FCurrentSource = nullptr;
}

TDateTime TOrder::ReservationDisplayAt() const
{
    // Times count in days, so minutes are divided by 1440. With 30 minutes, a wished drop at
    // 18:30:45 gives 18:30:00 less 30/1440 of a day, which is 18:00:00.
    return WithSecondsZeroed(GetDropWishAt()) - ChannelTimes().ReservedDisplayMinutes / 1440.0;
}

void TOrder::UpdateOrderProceedAt()
{
    // A reservation proceeds from its display time, other orders from their creation time. The
    // result is stored in a field and does not follow later changes by itself; FromModel and
    // FinishJsonRead refresh it.
    const TDateTime proceedAt = GetIsReservation() ? ReservationDisplayAt() : GetCreatedAt();
    FieldAt(kOrderProceedAt)->AssignValue(TFieldValue(proceedAt));
}

// Tells whether a sheet holds nothing worth keeping. A memo of blanks counts as empty because it
// is trimmed, while the phone and the addresses are tested as they are. Other fields, such as the
// orderer's name, are not looked at, so an order holding only those counts as empty.
bool TOrder::IsEmpty() const
{
    // A memo or a reservation is written by the store as much as a phone is: a sheet holding
    // only one of them is not thrown away as empty.
    return GetOrdererPhone().isEmpty() && GetDropJibunAddress().isEmpty()
           && GetDropRoadAddress().isEmpty() && GetDropAddressDetail().isEmpty()
           && FOrderProducts.IsEmpty() && GetActualPayPrice() == 0 && GetTotalPayPrice() == 0
           && GetStoreOrderMemo().trimmed().isEmpty() && !GetIsReservation();
}
