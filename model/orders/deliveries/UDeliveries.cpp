/*
 * Turns a delivery's JSON into a record and answers what stage it and its fellow deliveries have
 * reached and what they cost. A read goes through JsonChild, which hands out the targets for the
 * child lists, and ends in FinishJsonRead, which settles those lists, the latest message and the
 * extra charges. The stage questions rest on the declared order of TDeliveriesStatus, so inserting
 * or moving a status there changes the ranges here. TDeliveryList works its counts and sums out
 * from its deliveries on each call.
 */
#include "UDeliveries.h"

#include "UConvertUtils.h"
#include "UFendixModel.JsonStream.h"
#include "UOrderAmounts.h"
#include "UReplyValues.h"
#include "USystemTimes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using json = nlohmann::ordered_json;
using Status = TDeliveriesStatus;

// Whether AStatus lies from ALow to AHigh in the declared order.
bool InRange(Status AStatus, Status ALow, Status AHigh)
{
    return AStatus >= ALow && AStatus <= AHigh;
}

// The three ended statuses are named one by one, so this test does not depend on their place in
// the enum.
bool IsEnded(Status AStatus)
{
    return AStatus == Status::dsCanceled || AStatus == Status::dsRejected
           || AStatus == Status::dsFailed;
}

// No addition type marks a main delivery; any other value marks one added to it.
bool IsMain(const TDelivery &ADelivery)
{
    return ADelivery.GetAdditionType() == TDeliveriesAdditionType::datNone;
}

} // namespace

// One element of a delivery's "extraCharges" as its text gave it: both members kept as text (a
// number's literal, an object's JSON), turned into a TExtraCharge once the array was read.
class TDeliveryChargeText final : public TFendixModelBase
{
public:
    enum : int { kType, kCharge };

    TDeliveryChargeText() : TFendixModelBase(ModelClass()) {}

    [[nodiscard]] static const TModelClass &ModelClass()
    {
        static const TModelClass modelClass(QStringLiteral("UDeliveries.TDeliveryChargeText"),
                                            {
                                                {kType, "type", TFieldType::ftString},
                                                {kCharge, "charge", TFieldType::ftString},
                                            });
        return modelClass;
    }

    // Missing and null read as "" and 0; an amount must be a whole number that fits an int
    // (EConvertError).
    [[nodiscard]] TExtraCharge Charge() const
    {
        TExtraCharge charge;
        if (FieldAt(kType)->Value.isValid())
            charge.ChargeType = GetString(kType);
        if (FieldAt(kCharge)->Value.isValid()) {
            // Plain digits (the most of them) are read where they lie; anything else as text.
            const std::string_view digits = FieldAt(kCharge)->Value.ShortAscii();
            // IsPlainInt leaves charge.Charge untouched when it fails, and the text path then
            // decides: 1500 can be read here, while 2147483647 has ten digits and goes through
            // TextToInt.
            if (!IsPlainInt(digits, charge.Charge))
                charge.Charge = ReplyValues::TextToInt(GetString(kCharge));
        }
        return charge;
    }

private:
    // Whether AText is an optional '-' and one to nine digits (an int whatever they are, read as
    // QString::toInt reads it), then in AValue.
    static bool IsPlainInt(std::string_view AText, int &AValue)
    {
        const std::size_t start = AText.starts_with('-') ? 1 : 0;
        // An empty text and a lone "-" hold no digit. Nine digits reach 999999999 at most, below
        // the int limit of 2147483647, so the sum in the loop cannot overflow.
        if (AText.size() <= start || AText.size() - start > 9)
            return false;
        int value = 0;
        for (std::size_t i = start; i < AText.size(); ++i) {
            if (AText[i] < '0' || AText[i] > '9')
                return false;
            // For "-305" value runs 3, 30, 305, and the sign is put on at the end.
            value = value * 10 + (AText[i] - '0');
        }
        AValue = start == 0 ? value : -value;
        return true;
    }
};

// The records one "extraCharges" array is read into, element by element; an element that is no
// object is a charge with nothing in it. The records stay for the delivery's next read.
class TDeliveryChargeTexts final : public TJsonListTarget
{
public:
    // A fresh read of the key (TJsonChild::ChildList).
    TJsonListTarget &ChildJsonTarget()
    {
        FCount = 0;
        return *this;
    }
    // Hands out the next record, a used one cleared or a new one. After an array of three and then
    // one of two, the third record still holds its old text but lies beyond FCount. The records
    // are held by pointer, so a reference given out stays valid when the vector grows.
    TFendixModelBase &NewElement() override
    {
        if (FCount == FRecords.size())
            FRecords.push_back(std::make_unique<TDeliveryChargeText>());
        else
            FRecords[FCount]->Clear();
        return *FRecords[FCount++];
    }
    void Commit() override {}
    [[nodiscard]] QString FailureText() const override
    {
        return QStringLiteral("extraCharges could not be read");
    }
    // Takes back the element NewElement gave last, so one must have been given: FCount is unsigned
    // and would wrap below 0. The record stays for reuse.
    void LeaveOutLast() override { --FCount; }
    [[nodiscard]] bool ReadsAnyElement() const override { return true; }

    // The charges of the array read last; throws EConvertError for an amount that is no int.
    [[nodiscard]] TExtraCharges Charges() const
    {
        // Built apart and returned whole, so an amount that throws leaves no half-filled list with
        // the caller.
        TExtraCharges charges;
        charges.reserve(static_cast<qsizetype>(FCount));
        for (std::size_t i = 0; i < FCount; ++i)
            charges.append(FRecords[i]->Charge());
        return charges;
    }

private:
    std::vector<std::unique_ptr<TDeliveryChargeText>> FRecords;
    std::size_t FCount = 0;
};

// Names the one kind of payment used, or pytComplex when the amounts fit no single kind. 5000 in
// cash alone gives pytCash, 5000 in cash with 3000 by card gives pytComplex, three zeros give
// pytNone. A single negative amount fits no plain kind either and ends as pytComplex.
TPaymentType PaymentTypeOf(std::int64_t ACash, std::int64_t ACard, std::int64_t APrepaid)
{
    if (ACash > 0 && ACard == 0 && APrepaid == 0)
        return TPaymentType::pytCash;
    if (ACash == 0 && ACard > 0 && APrepaid == 0)
        return TPaymentType::pytCard;
    if (ACash == 0 && ACard == 0 && APrepaid > 0)
        return TPaymentType::pytPrePaid;
    if (ACash != 0 || ACard != 0 || APrepaid != 0)
        return TPaymentType::pytComplex;
    return TPaymentType::pytNone;
}

TDelivery::TDelivery() : TFendixModelBase(ModelClass())
{
    // Fresh fields and lists are cleared already: only the defaults are left of Clear.
    AssignDefaults();
}

// Defined here, below TDeliveryChargeTexts, because deleting what FChargeTexts holds needs that
// class in full.
TDelivery::~TDelivery() = default;

void TDelivery::AssignDefaults()
{
    AssignDefault(kCreatedAt, VarFromDateTime(SystemNow()));
}

const TModelClass &TDelivery::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDeliveries.TDelivery"),
        {
            {kDeliveryId, "deliveryId", TFieldType::ftDouble,
             TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kOrderId, "orderId", TFieldType::ftDouble, TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kDeliveryAgencyId, "deliveryAgencyId", TFieldType::ftString},
            {kDeliveryAgencyDeliveryId, "deliveryAgencyDeliveryId", TFieldType::ftString},
            {kDeliveryAgencyStoreId, "deliveryAgencyStoreId", TFieldType::ftString},
            {kStatus, "status", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kDeliveryType, "deliveryType", TFieldType::ftString},
            {kDeliveryDistance, "deliveryDistance", TFieldType::ftInteger},
            {kDelayTime, "delayTime", TFieldType::ftInteger},
            {kTotalDeliveryPrice, "totalDeliveryPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kDeliveryPrice, "deliveryPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kTotalExtraCharge, "totalExtraCharge", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kDriverPhone, "driverPhone", TFieldType::ftString},
            {kCancelReason, "cancelReason", TFieldType::ftString},
            {kPickupExpectedAt, "pickupExpectedAt", TFieldType::ftDateTime},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime},
            {kCancelType, "cancelType", TFieldType::ftString},
            {kHubPhone, "hubPhone", TFieldType::ftString},
            {kDriverName, "driverName", TFieldType::ftString},
            {kDropExpectedAt, "dropExpectedAt", TFieldType::ftDateTime},
            {kDropImageUrl, "dropImageUrl", TFieldType::ftString},
            {kParentDeliveryId, "parentDeliveryId", TFieldType::ftDouble, TFieldFlag::fdId},
            {kAdditionType, "additionType", TFieldType::ftString},
            {kVATPrice, "VATPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kAdditionReason, "additionReason", TFieldType::ftString},
            {kCreateType, "createType", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kTotalPayPrice, "totalPayPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kActualPayPrice, "actualPayPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kPrepaidPrice, "prepaidPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kPaymentCardPrice, "paymentCardPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kPaymentCashPrice, "paymentCashPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kTaxFreePayPrice, "taxFreePayPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
        });
    return modelClass;
}

TDeliveriesStatus TDelivery::GetStatus() const
{
    return ServerEnum<TDeliveriesStatus>(FieldAt(kStatus), "TDelivery.status");
}

TDeliveriesDeliveryType TDelivery::GetDeliveryType() const
{
    return ServerEnum<TDeliveriesDeliveryType>(FieldAt(kDeliveryType), "TDelivery.deliveryType");
}

TDeliveriesCancelType TDelivery::GetCancelType() const
{
    return ServerEnum<TDeliveriesCancelType>(FieldAt(kCancelType), "TDelivery.cancelType");
}

TDeliveriesAdditionType TDelivery::GetAdditionType() const
{
    return ServerEnum<TDeliveriesAdditionType>(FieldAt(kAdditionType), "TDelivery.additionType");
}

TDeliveriesCreateType TDelivery::GetCreateType() const
{
    return ServerEnum<TDeliveriesCreateType>(FieldAt(kCreateType), "TDelivery.createType");
}

// ---------------------------------------------------------------------------------------------
// Predicates and prices

bool TDelivery::IsBeforeAllocated() const
{
    // An ended delivery counts as not yet allocated, however far it had come: one cancelled after
    // its allocation gives true as well. CanDeleteDeliveryStatus depends on this.
    const Status status = GetStatus();
    return InRange(status, Status::dsCreated, Status::dsAllocationCanceled) || IsEnded(status);
}

bool TDelivery::IsBeforePickupFinished() const
{
    const Status status = GetStatus();
    return InRange(status, Status::dsCreated, Status::dsArrived) || IsEnded(status);
}

bool TDelivery::IsDeliveryCanceled() const
{
    return IsEnded(GetStatus());
}

bool TDelivery::IsEmpty() const
{
    return GetDeliveryId() == 0 && GetStatus() == Status::dsNone;
}

bool TDelivery::IsShowProgressTime() const
{
    return GetDeliveryType() == TDeliveriesDeliveryType::ddtAgency
           && InRange(GetStatus(), Status::dsCreated, Status::dsPickupFinished);
}

// Needs three things: an agency delivery, one of the two agency ids named here (compared exactly,
// case included), and an allocation found in the statuses for this delivery's id.
bool TDelivery::CanShowDeliveryMessage() const
{
    const QString agency = GetDeliveryAgencyId();
    return GetDeliveryType() == TDeliveriesDeliveryType::ddtAgency
           && (agency == QLatin1String("marvento") || agency == QLatin1String("qorvan"))
           && FDeliveryStatuses.GetLastDeliveryAllocated(GetDeliveryId()) != nullptr;
}

std::int64_t TDelivery::TotalDeliveryPriceWithVAT() const
{
    return AddAmounts(GetTotalDeliveryPrice(), GetVATPrice());
}

std::int64_t TDelivery::DefferedPrice() const
{
    return AddAmounts(GetPaymentCardPrice(), GetPaymentCashPrice());
}

std::int64_t TDelivery::BasicDistanceCharge() const
{
    // With a delivery price of 3000, a DISTANCE charge of 500 and a charge of 1000 of another type
    // the result is 3500; several DISTANCE charges are all added.
    std::int64_t sum = GetDeliveryPrice();
    for (const TExtraCharge &charge : FExtraCharges) {
        if (charge.ChargeType == QLatin1String("DISTANCE"))
            AddAmount(sum, charge.Charge);
    }
    return sum;
}

TPaymentType TDelivery::PaymentType() const
{
    return PaymentTypeOf(GetPaymentCashPrice(), GetPaymentCardPrice(), GetPrepaidPrice());
}

// ---------------------------------------------------------------------------------------------
// JSON

void TDelivery::Clear()
{
    TFendixModelBase::Clear();
    FExtraCharges.clear();
    // Must follow the base Clear, which would otherwise wipe the creation time set here.
    AssignDefaults();
    FDeliveryStatuses.ClearList();
    FDeliveryMessages.ClearList();
    FLastMessage.Clear();
}

// Goes further than Clear: the reply sequence is replaced by a new one too, whereas Clear alone
// leaves FReplies as it is.
void TDelivery::Renew()
{
    FLastMessage.Renew();
    Clear();
    FReplies = TReplySequence();
}

void TDelivery::EndChildren()
{
    FDeliveryStatuses.RetireAll();
    FDeliveryMessages.RetireAll();
    FLastMessage.Retire();
}

void TDelivery::TakeCopiedState()
{
    // The stamp back in Unix ms (exactly what came); a date beyond any the server stamps is none.
    constexpr TDateTime kLatestStampDay = 1e6;
    const TField *stamp = FieldAt(kUpdatedAt);
    const TDateTime updatedAt = GetUpdatedAt();
    // Null, zero, negative and far-off stamps are not passed on; a stamp of 2000000 days, for one,
    // fails the upper bound.
    if (stamp != nullptr && !stamp->IsNull() && updatedAt > 0 && updatedAt < kLatestStampDay)
        (void)FReplies.AdmitOutside(TConvertUtil::DateTimeToUnix(updatedAt));
}

// Keeps FLastMessage a copy of the newest message, so it must run again after a change to the
// list. The sort reorders FDeliveryMessages itself, which later readers of the list will see. With
// no messages FLastMessage stays cleared.
void TDelivery::RefreshLastMessage()
{
    FLastMessage.Clear();
    if (FDeliveryMessages.IsEmpty())
        return;
    FDeliveryMessages.Sort(QStringLiteral("createdAt"), false);
    FLastMessage.FromModel(*FDeliveryMessages.First(), TAssignOp::aoCopy);
}

// The slot numbers 0, 1 and 2 given out here are the ones FinishJsonRead asks about, so both
// change together. Other keys get an empty TJsonChild.
TJsonChild TDelivery::JsonChild(std::string_view AKey)
{
    if (AKey == "deliveryStatuses")
        return TJsonChild::ChildList(0, FDeliveryStatuses);
    if (AKey == "deliveryMessages")
        return TJsonChild::ChildList(1, FDeliveryMessages);
    if (AKey == "extraCharges") {
        // Made at the first "extraCharges" key and kept for later reads, so a delivery that never
        // gets the key does without it.
        if (!FChargeTexts)
            FChargeTexts = std::make_unique<TDeliveryChargeTexts>();
        return TJsonChild::ChildList(2, *FChargeTexts);
    }
    return {};
}

bool TDelivery::FinishJsonRead(TJsonReadOutcome &AOutcome)
{
    // A list whose key did not come is emptied (kept in a merge); one that came after a part that
    // failed, or could not be read, ends empty and fails the result.
    bool result = AOutcome.HeaderRead;
    const auto settle = [&](int ASlot, auto &AList) {
        if (!AOutcome.KeepsChild(ASlot, result))
            AList.ClearList();
    };
    settle(0, FDeliveryStatuses);
    settle(1, FDeliveryMessages);
    // Comes after the settling, as a message list emptied there must empty FLastMessage too. It
    // also comes before the charges, so a throw from them finds the latest message already in step
    // with its list.
    RefreshLastMessage();
    // The charges: a missing or null key leaves them as they were; a key without an array, or an
    // amount that is no int, fails the read (thrown) and leaves them too.
    if (AOutcome.IsPresent(2)) {
        if (!AOutcome.IsArray(2) || AOutcome.IsFailed(2))
            throw EConvertError(QStringLiteral("extraCharges is not an array"));
        // FChargeTexts is set by now, as JsonChild creates it when it hands out slot 2. Charges
        // finishes before the assignment, which is why a throw keeps the old charges.
        FExtraCharges = FChargeTexts->Charges();
    }
    return result;
}

bool TDelivery::MergeFromJson(const json &AJson)
{
    return ReadRecordJson(*this, AJson, true);
}

// Copies the fields, then the lists, then what hangs on them. The first step that returns false or
// throws stops the list copies after it, yet the latest message is worked out again and the
// charges are copied in either case. For a model of another type only the base copy is done.
bool TDelivery::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    bool result = TFendixModelBase::FromModel(AModel, AAssignOp);
    const auto *other = dynamic_cast<const TDelivery *>(&AModel);
    if (other == nullptr)
        return result;
    try {
        result = result && FDeliveryStatuses.FromModel(other->FDeliveryStatuses, AAssignOp);
        result = result && FDeliveryMessages.FromModel(other->FDeliveryMessages, AAssignOp);
    } catch (const std::exception &) {
        result = false;
    }
    RefreshLastMessage();
    FExtraCharges = other->FExtraCharges;
    return result;
}

json TDelivery::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    if (!result.is_object())
        return result;
    // Left out when empty, while the two lists below are written even then. One charge gives
    // [{"type":"DISTANCE","charge":500}].
    if (!FExtraCharges.isEmpty()) {
        json charges = json::array();
        for (const TExtraCharge &charge : FExtraCharges)
            charges.push_back(
                {{"type", charge.ChargeType.toStdString()}, {"charge", charge.Charge}});
        result["extraCharges"] = std::move(charges);
    }
    result["deliveryStatuses"] = FDeliveryStatuses.ToJson();
    result["deliveryMessages"] = FDeliveryMessages.ToJson();
    return result;
}

// ---------------------------------------------------------------------------------------------
// TDeliveryList

TDelivery *TDeliveryList::GetDelivery(double ADeliveryId) const
{
    for (TDelivery *delivery : *this) {
        if (delivery->GetDeliveryId() == ADeliveryId)
            return delivery;
    }
    return nullptr;
}

bool TDeliveryList::HasChildDelivery(double ADeliveryId) const
{
    return std::any_of(begin(), end(), [ADeliveryId](const TDelivery *ADelivery) {
        return ADelivery->GetParentDeliveryId() == ADeliveryId;
    });
}

// A delivery tied to another one counts whatever its status, an unlinked one only from dsAccepted
// to dsDropFinished. A cancelled delivery 10, its rejected child with parent 10 and a delivered
// one without links give 3. HasChildDelivery may scan the whole list for each element, so the cost
// can grow with the square of the length.
int TDeliveryList::ActiveCount() const
{
    int count = 0;
    for (const TDelivery *delivery : *this) {
        if (delivery->GetParentDeliveryId() != 0 || HasChildDelivery(delivery->GetDeliveryId())
            || InRange(delivery->GetStatus(), Status::dsAccepted, Status::dsDropFinished))
            ++count;
    }
    return count;
}

// The two types leave the waiting stage at different points: at dsAllocated a ddtSelf delivery
// still waits, while a ddtAgency one is counted by InProgressCount. A delivery of another type is
// in neither count.
int TDeliveryList::WaitingCount() const
{
    int count = 0;
    for (const TDelivery *delivery : *this) {
        const Status status = delivery->GetStatus();
        const TDeliveriesDeliveryType type = delivery->GetDeliveryType();
        if ((type == TDeliveriesDeliveryType::ddtSelf
             && InRange(status, Status::dsAccepted, Status::dsAllocated))
            || (type == TDeliveriesDeliveryType::ddtAgency
                && InRange(status, Status::dsAccepted, Status::dsAllocationCanceled)))
            ++count;
    }
    return count;
}

int TDeliveryList::InProgressCount() const
{
    int count = 0;
    for (const TDelivery *delivery : *this) {
        const Status status = delivery->GetStatus();
        const TDeliveriesDeliveryType type = delivery->GetDeliveryType();
        if ((type == TDeliveriesDeliveryType::ddtSelf
             && InRange(status, Status::dsAllocationChanged, Status::dsPickupFinished))
            || (type == TDeliveriesDeliveryType::ddtAgency
                && InRange(status, Status::dsAllocated, Status::dsPickupFinished)))
            ++count;
    }
    return count;
}

int TDeliveryList::AfterAllocatedCount() const
{
    return static_cast<int>(std::count_if(begin(), end(), [](const TDelivery *ADelivery) {
        // Tests for "not ddtSelf", so a delivery that is neither self nor agency can count here,
        // unlike in the two counts above.
        return ADelivery->GetDeliveryType() != TDeliveriesDeliveryType::ddtSelf
               && InRange(ADelivery->GetStatus(), Status::dsAllocated, Status::dsDropFinished);
    }));
}

int TDeliveryList::CompletedCount() const
{
    return static_cast<int>(std::count_if(begin(), end(), [](const TDelivery *ADelivery) {
        return ADelivery->GetStatus() == Status::dsDropFinished;
    }));
}

int TDeliveryList::CanceledCount() const
{
    return static_cast<int>(std::count_if(begin(), end(), [](const TDelivery *ADelivery) {
        return ADelivery->GetStatus() == Status::dsCanceled;
    }));
}

int TDeliveryList::AdditionalCanceledCount() const
{
    return static_cast<int>(std::count_if(begin(), end(), [](const TDelivery *ADelivery) {
        return !IsMain(*ADelivery) && ADelivery->GetStatus() == Status::dsCanceled;
    }));
}

std::int64_t TDeliveryList::CompletedDeliveryPrice() const
{
    std::int64_t sum = 0;
    for (const TDelivery *delivery : *this) {
        if (delivery->GetStatus() == Status::dsDropFinished)
            AddAmount(sum, delivery->GetTotalDeliveryPrice());
    }
    return sum;
}

std::int64_t TDeliveryList::CurrentDeliveryPrice() const
{
    std::int64_t sum = 0;
    for (const TDelivery *delivery : *this) {
        const Status status = delivery->GetStatus();
        // A delivered one passes this test, so the sum also covers what CompletedDeliveryPrice
        // adds.
        if (status != Status::dsCreated && status != Status::dsAssigned && !IsEnded(status))
            AddAmount(sum, delivery->GetTotalDeliveryPrice());
    }
    return sum;
}

std::int64_t TDeliveryList::FinishedPayPrices() const
{
    std::int64_t sum = 0;
    for (const TDelivery *delivery : *this) {
        if (delivery->GetStatus() == Status::dsDropFinished)
            AddAmount(sum, delivery->GetActualPayPrice());
    }
    return sum;
}

std::int64_t TDeliveryList::TotalVatPrice() const
{
    std::int64_t sum = 0;
    // No status is tested: the VAT of cancelled and rejected deliveries is in the sum.
    for (const TDelivery *delivery : *this)
        AddAmount(sum, delivery->GetVATPrice());
    return sum;
}

bool TDeliveryList::HasAnyBeforePickupFinishedDeliveries() const
{
    // Ended deliveries do not count here, unlike in IsBeforePickupFinished, so a list of cancelled
    // ones gives false.
    return std::any_of(begin(), end(), [](const TDelivery *ADelivery) {
        return InRange(ADelivery->GetStatus(), Status::dsCreated, Status::dsArrived);
    });
}

// True when no added delivery stands beside the main one. Rejected and failed additions are
// overlooked, but a cancelled one still gives false. An empty list gives true, as do two main
// deliveries.
bool TDeliveryList::isOnlyOneDelivery() const
{
    return std::none_of(begin(), end(), [](const TDelivery *ADelivery) {
        // The main delivery's status is never read: most orders have only that one.
        if (IsMain(*ADelivery))
            return false;
        const Status status = ADelivery->GetStatus();
        return status != Status::dsRejected && status != Status::dsFailed;
    });
}

bool TDeliveryList::IsBeforeAllocatedAllAdditionalDeliveries() const
{
    // True for an empty list and for one with main deliveries only.
    return std::all_of(begin(), end(), [](const TDelivery *ADelivery) {
        return IsMain(*ADelivery) || ADelivery->IsBeforeAllocated();
    });
}

bool TDeliveryList::IsDeliveriesFinishedStatus() const
{
    return std::all_of(begin(), end(), [](const TDelivery *ADelivery) {
        return InRange(ADelivery->GetStatus(), Status::dsDropFinished, Status::dsFailed);
    });
}

bool TDeliveryList::CanDeleteDeliveryStatus() const
{
    // One delivery not of type ddtSelf that is allocated or further on is enough for false; the
    // same delivery once cancelled no longer stands in the way.
    return std::none_of(begin(), end(), [](const TDelivery *ADelivery) {
        return ADelivery->GetDeliveryType() != TDeliveriesDeliveryType::ddtSelf
               && !ADelivery->IsBeforeAllocated();
    });
}

TDeliveriesStatus TDeliveryList::MinimunStatus() const
{
    // found marks that a live status was seen, so the starting dsNone is replaced by the first one
    // without being compared with it. dsPickupFinished, dsAccepted and dsCanceled give dsAccepted;
    // an empty list, or one of ended deliveries only, gives dsNone.
    bool found = false;
    Status minimum = Status::dsNone;
    for (const TDelivery *delivery : *this) {
        const Status status = delivery->GetStatus();
        if (IsEnded(status))
            continue;
        if (!found || status < minimum)
            minimum = status;
        found = true;
    }
    return minimum;
}

// Builds a list for display, grouped by stage and newest first within a stage. It sorts this list
// by createdAt on the way, so the call changes the order its other users see.
std::unique_ptr<TDeliveryList> TDeliveryList::GetListSortedByStatus()
{
    Sort(QStringLiteral("createdAt"), true);
    // Buckets in display order: ended, waiting, under way, picked up, delivered.
    std::array<std::vector<TDelivery *>, 5> buckets;
    bool mainShown = false;
    // Walked from the end because the sort puts the newest last; mainShown therefore speaks of
    // newer deliveries than the one in hand.
    for (int i = Count() - 1; i >= 0; --i) {
        TDelivery *delivery = GetItem(i);
        const Status status = delivery->GetStatus();
        if (!InRange(status, Status::dsAccepted, Status::dsFailed))
            continue;
        const bool main = IsMain(*delivery);
        // An ended main delivery is shown only if no newer main one was. A cancelled one followed
        // by an accepted one shows the accepted one alone; an accepted one followed by a cancelled
        // one shows both.
        if (main && IsEnded(status) && mainShown)
            continue;
        // Rejected and failed additions are hidden, while cancelled ones stay visible in bucket 0.
        if (!main && (status == Status::dsRejected || status == Status::dsFailed))
            continue;
        std::size_t bucket = 0;
        if (IsEnded(status))
            bucket = 0;
        else if (InRange(status, Status::dsAccepted, Status::dsAllocationCanceled))
            bucket = 1;
        else if (InRange(status, Status::dsAllocated, Status::dsArrived))
            bucket = 2;
        else if (status == Status::dsPickupFinished)
            bucket = 3;
        else
            bucket = 4;
        buckets[bucket].push_back(delivery);
        if (main)
            mainShown = true;
    }
    auto view = std::make_unique<TDeliveryList>();
    for (const auto &bucket : buckets) {
        // The new list is given the pointers of this list's own records; no TDelivery is created
        // here.
        for (TDelivery *delivery : bucket)
            view->Add(delivery);
    }
    return view;
}
