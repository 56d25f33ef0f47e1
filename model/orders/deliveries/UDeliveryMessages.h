#pragma once

// The messages between the store and a delivery's rider, and their operations (send one, read a
// delivery's messages). GUI thread only.

#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"
#include "UTypes.Orders.h"

#include <memory>

class TDeliveryMessage : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    enum : int {
        kDeliveryMessageId,
        kDeliveryId,
        kRiderId,
        kSender,
        kMessage,
        kRiderName,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TDeliveryMessage();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] double GetDeliveryMessageId() const { return GetDouble(kDeliveryMessageId); }
    void SetDeliveryMessageId(double AValue) { SetDouble(kDeliveryMessageId, AValue); }
    [[nodiscard]] double GetDeliveryId() const { return GetDouble(kDeliveryId); }
    void SetDeliveryId(double AValue) { SetDouble(kDeliveryId, AValue); }
    [[nodiscard]] QString GetRiderId() const { return GetString(kRiderId); }
    void SetRiderId(const QString &AValue) { SetString(kRiderId, AValue); }
    [[nodiscard]] TDeliveryMessageSender GetSender() const;
    void SetSender(TDeliveryMessageSender AValue) { SetEnum(kSender, AValue); }
    // The text (JSON key "message").
    [[nodiscard]] QString GetMsg() const { return GetString(kMessage); }
    void SetMsg(const QString &AValue) { SetString(kMessage, AValue); }
    [[nodiscard]] QString GetRiderName() const { return GetString(kRiderName); }
    void SetRiderName(const QString &AValue) { SetString(kRiderName, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }

    // An information line the rider-message window inserts among the messages (not a field).
    [[nodiscard]] bool IsInfo() const { return FIsInfo; }
    void SetIsInfo(bool AValue) { FIsInfo = AValue; }

    void Clear() override;
    void Renew() override;

    // Sends AMessage to the rider of ADeliveryId; the reply's message is read into this record.
    // A refusal: {"RIDER_MESSAGE_SEND_FAILED", reason}.
    void SendDeliveryMessageAsync(int AStoreId, double ADeliveryId, const QString &AMessage,
                                  TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

private:
    bool FIsInfo = false;
    TReplySequence FReplies;
};

class TDeliveryMessageList : public TFendixModelList<TDeliveryMessage>
{
public:
    // Sorts the list newest first and returns its first message; the list must not be empty
    // (EArgumentOutOfRangeException).
    [[nodiscard]] TDeliveryMessage *LastMessage();
    // Appends, as a view owning nothing, every rider's message of AList, then sorts this list
    // oldest first. For a fresh list that the caller frees before AList.
    void SetRiderMessageList(const TDeliveryMessageList &AList);

    // Reads the messages of ADeliveryId (replaces the content).
    void ReadDeliveryMessagesAsync(int AStoreId, double ADeliveryId,
                                   TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

private:
    TReplySequence FReplies;
};
