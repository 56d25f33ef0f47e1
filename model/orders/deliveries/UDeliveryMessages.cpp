/*
 * Keeps the messages of a delivery as records over a fixed field table and exchanges them with the
 * server through GraphQL operations. Sending fills the record it is called on, while reading fills
 * a whole list. Both build an operation, set its variables by JSON path and hand it, with a reply
 * reader, to RunGqlOperationAsync. Each record and each list passes its own FReplies to that
 * reader. LastMessage and SetRiderMessageList sort the list in place, so they change the order its
 * callers see.
 */
#include "UDeliveryMessages.h"

#include "UJsonUtils.h"

TDeliveryMessage::TDeliveryMessage() : TFendixModelBase(ModelClass()) {}

const TModelClass &TDeliveryMessage::ModelClass()
{
    // Built on the first call and shared by every record afterwards. Each row ties an enum
    // constant, which the accessors use as the field's index, to its JSON key and type, so a new
    // field needs both.
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryMessages.TDeliveryMessage"),
        {
            {kDeliveryMessageId, "deliveryMessageId", TFieldType::ftDouble,
             TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kDeliveryId, "deliveryId", TFieldType::ftDouble,
             TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kRiderId, "riderId", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kSender, "sender", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kMessage, "message", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kRiderName, "riderName", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
        });
    return modelClass;
}

TDeliveryMessageSender TDeliveryMessage::GetSender() const
{
    // The field holds text, so the enum is derived from it on each call and not kept.
    return ServerEnum<TDeliveryMessageSender>(FieldAt(kSender), "TDeliveryMessage.sender");
}

void TDeliveryMessage::Clear()
{
    TFendixModelBase::Clear();
    // The mark is no model field, so the base class cannot reset it; without this line a cleared
    // record would still count as an information line.
    FIsInfo = false;
}

void TDeliveryMessage::Renew()
{
    Clear();
    // Clear leaves the reply sequence as it is; only Renew starts a new one.
    FReplies = TReplySequence();
}

void TDeliveryMessage::SendDeliveryMessageAsync(int AStoreId, double ADeliveryId,
                                                const QString &AMessage,
                                                TOnQueryCompletedRef AOnCompleted,
                                                TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("sendDeliveryMessage.gql"),
        QStringLiteral("TDeliveryMessage.SendDeliveryMessageAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.deliveryId"), ADeliveryId);
    SetJsonPathValue(op.Variables, QStringLiteral("data.message"), AMessage);
    RunGqlOperationAsync(
        this, op,
        OutcomeReply(
            op, TOutcomeRule::Flag(QStringLiteral("RIDER_MESSAGE_SEND_FAILED"), "deliveryMessage"),
            RecordReader(*this, FReplies)),
        std::move(AOnCompleted), std::move(AOnError));
}

TDeliveryMessage *TDeliveryMessageList::LastMessage()
{
    // Descending, so the newest comes to index 0: times 9, 12, 10 become 12, 10, 9 and the message
    // of 12 is returned. The new order outlasts the call.
    Sort(QStringLiteral("createdAt"), false);
    return GetItem(0);
}

void TDeliveryMessageList::SetRiderMessageList(const TDeliveryMessageList &AList)
{
    for (TDeliveryMessage *message : AList) {
        // Nothing empties this list first, so entries it already holds stay and are sorted
        // together with the added ones.
        if (message->GetSender() == TDeliveryMessageSender::dmsRider)
            Add(message);
    }
    Sort(QStringLiteral("createdAt"), true);
}

void TDeliveryMessageList::ReadDeliveryMessagesAsync(int AStoreId, double ADeliveryId,
                                                     TOnQueryCompletedRef AOnCompleted,
                                                     TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokQuery, QStringLiteral("deliveryMessages.gql"),
                           QStringLiteral("TDeliveryMessageList.ReadDeliveryMessagesAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.deliveryId"), ADeliveryId);
    RunGqlOperationAsync(this, op, TGqlReadResult(ListReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}
