#include "UPreDeliveryPossible.h"

#include "UJsonUtils.h"
#include "UReplyValues.h"

TPreDeliveryPossible::TPreDeliveryPossible() : TFendixModelBase(ModelClass()) {}

const TModelClass &TPreDeliveryPossible::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UPreDeliveryPossible.TPreDeliveryPossible"),
        {
            {kDeliveryAgencyId, "deliveryAgencyId", TFieldType::ftString},
            {kIsPossible, "isPossible", TFieldType::ftBoolean},
            {kReason, "reason", TFieldType::ftString},
            {kDeliveryDistance, "deliveryDistance", TFieldType::ftInteger},
            {kTotalDeliveryPrice, "totalDeliveryPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kDeliveryPrice, "deliveryPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kTotalExtraCharge, "totalExtraCharge", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kDelayTime, "delayTime", TFieldType::ftInteger},
            {kPickupMinimumAt, "pickupMinimumAt", TFieldType::ftDateTime},
            {kPickupExpectedAt, "pickupExpectedAt", TFieldType::ftDateTime},
            {kVATPrice, "VATPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kDropExpectedAt, "dropExpectedAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

void TPreDeliveryPossible::Clear()
{
    TFendixModelBase::Clear();
    FExtraCharges.ClearList();
    FIsError = false;
}

void TPreDeliveryPossible::Renew()
{
    Clear();
    FReplies = TReplySequence();
}

void TPreDeliveryPossible::SwapContent(TPreDeliveryPossible &AOther)
{
    SwapFields(AOther);
    FExtraCharges.SwapRecords(AOther.FExtraCharges);
    std::swap(FIsError, AOther.FIsError);
    // What this record's requests sent so far bring is older than the state it now holds.
    FReplies.AdmitOutside(0);
}

TJsonChild TPreDeliveryPossible::JsonChild(std::string_view AKey)
{
    return AKey == "extraCharges" ? TJsonChild::ChildList(0, FExtraCharges) : TJsonChild();
}

bool TPreDeliveryPossible::FinishJsonRead(TJsonReadOutcome &AOutcome)
{
    // The charges were read into their list as they came. Missing, null or no array: the quote
    // has none. An array with a charge that cannot be read fails the quote's read as a whole,
    // without charges.
    const bool result = AOutcome.HeaderRead;
    if (!AOutcome.IsPresent(0) || !AOutcome.IsArray(0)) {
        FExtraCharges.ClearList();
    } else if (AOutcome.IsFailed(0)) {
        FExtraCharges.ClearList();
        throw EInvalidOperation(TDeliveryExtraCharges::ReadFailureText());
    }
    return result;
}

bool TPreDeliveryPossible::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    bool result = TFendixModelBase::FromModel(AModel, AAssignOp);
    const auto *other = dynamic_cast<const TPreDeliveryPossible *>(&AModel);
    if (other == nullptr)
        return result;
    if (result) {
        try {
            result = FExtraCharges.FromModel(other->FExtraCharges, AAssignOp);
        } catch (const std::exception &) {
            result = false;
        }
    }
    FIsError = other->FIsError;
    return result;
}

nlohmann::ordered_json TPreDeliveryPossible::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    if (result.is_object())
        result["extraCharges"] = FExtraCharges.ToJson();
    return result;
}

void TPreDeliveryPossible::ReadPreDeliveryPossibleAsync(int AStoreId, double AOrderId,
                                                        TOnQueryCompletedRef AOnCompleted,
                                                        TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokQuery, QStringLiteral("preDeliveryPossible.gql"),
                           QStringLiteral("UPreDeliveryPossible.ReadPreDeliveryPossibleAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.orderId"), AOrderId);
    // Every failure (sign-in gate, transport, not possible, an unreadable reply) marks the quote,
    // and a quote read clears the mark, unless a later request was answered first: an older
    // answer changes neither the values nor the mark.
    const std::uint64_t ticket = FReplies.Issue();
    auto onError = [this, ticket, onError = std::move(AOnError)](TObject *ASender, int AStatus,
                                                                 const TGqlErrors &AErrors,
                                                                 const QString &AContent) {
        if (!FReplies.Superseded(ticket))
            FIsError = true;
        if (onError)
            onError(ASender, AStatus, AErrors, AContent);
    };
    RunGqlOperationAsync(
        this, op,
        [this, ticket](const json &AResult, TGqlErrors &, QString &) {
            const json *isPossible = ReplyValues::Member(AResult, "isPossible");
            if (isPossible == nullptr)
                throw EConvertError(QStringLiteral("the reply holds no isPossible"));
            const std::int64_t version = ReplyVersion(AResult);
            if (ReplyValues::Text(*isPossible).toLower() != QLatin1String("true")) {
                (void)FReplies.Admit(ticket, version);
                return false;
            }
            // Admitted once read: a quote whose read is refused changes nothing.
            if (FReplies.Admits(ticket, version)) {
                ReadReplyInto(*this, AResult, false);
                (void)FReplies.Admit(ticket, version);
                FIsError = false;
            }
            return true;
        },
        std::move(AOnCompleted), std::move(onError));
}
