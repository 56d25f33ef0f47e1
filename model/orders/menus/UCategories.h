#pragma once

// The food categories of the store's menu items: a server-held table, the same for every store,
// loaded once into the process-wide list. GUI thread only; no read blocks it (the request runs
// on the GraphQL module's worker and the reply is read back on the GUI thread).

#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"
#include "UTypes.Orders.h"

#include <QList>

#include <functional>

class TCategory : public TFendixModelBase
{
public:
    enum : int { kCategoryId, kCode, kIsUsed, kCreatedAt, kUpdatedAt, kFieldCount };

    TCategory();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetCategoryId() const { return GetInt(kCategoryId); }
    // A text outside the twelve wire strings (case counts), or none, reads as ccEtc.
    [[nodiscard]] TCategoryCode GetCode() const;
    // The code is one of the twelve wire strings itself, not a text read as ccEtc.
    [[nodiscard]] bool HasKnownCode() const;
    [[nodiscard]] bool GetIsUsed() const { return GetBool(kIsUsed); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
};

class TCategoryList : public TFendixModelList<TCategory>
{
public:
    // The outcome of Initialize and Read: true when the list was filled; else AErrors tells why.
    using TOnReadDone = std::function<void(bool ASucceeded, const TGqlErrors &AErrors)>;

    // True once a read filled the list; only Initialize sets it back to false.
    [[nodiscard]] bool Initialized() const { return FInitialized; }

    // Empties the list, then reads the categories in use; AOnDone gets the outcome, which
    // Initialized() keeps. A failure leaves the list empty.
    void Initialize(TOnReadDone AOnDone);
    // Reads the categories (those of ACategoryIds when given; with AIsUsedOnly, those in use)
    // with the filters under "where". No sign-in check: the current user's token is sent.
    void Read(const QList<int> &ACategoryIds, bool AIsUsedOnly, TOnReadDone AOnDone);
    // The same read with the filters under "conditions", in the frame of the record operations.
    void ReadAsync(const QList<int> &ACategoryIds, bool AIsUsedOnly,
                   TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // The first visible category with that id; nullptr when none.
    [[nodiscard]] TCategory *GetCategory(int ACategoryId) const;

private:
    [[nodiscard]] TGqlOperation ReadOperation(const QString &AGroup, const QString &ALabel,
                                              const QList<int> &ACategoryIds,
                                              bool AIsUsedOnly) const;
    [[nodiscard]] TGqlReadResult Reader();

    bool FInitialized = false;
    TReplySequence FReplies;
};

// The process-wide list, made on first use (GUI thread).
[[nodiscard]] TCategoryList &Categories();
