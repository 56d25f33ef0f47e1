#pragma once

// The signed-in user's links to stores, each with the linked store.

#include "UFendixModel.Bases.h"
#include "UStores.h"

#include <memory>
#include <vector>

class TStoreUser : public TFendixModelBase
{
public:
    enum : int { kUserId, kStoreId, kStatus, kCreatedAt, kUpdatedAt, kFieldCount };

    TStoreUser();
    ~TStoreUser() override;
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetUserId() const { return GetInt(kUserId); }
    void SetUserId(int AValue) { SetInt(kUserId, AValue); }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] TStoreUsersStatus GetStatus() const
    {
        return GetEnum<TStoreUsersStatus>(kStatus);
    }
    void SetStatus(TStoreUsersStatus AValue) { SetEnum(kStatus, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }

    // The linked store (owned; never null).
    [[nodiscard]] TStore *Store() const { return FStore.get(); }

    // A cleared link reads as created.
    void Clear() override;
    // Needs a non-null "store" object.
    bool FromJson(const json &AJson) override;
    [[nodiscard]] json ToJson() const override;

private:
    std::unique_ptr<TStore> FStore = std::make_unique<TStore>();
};

class TStoreUserList : public TFendixModelList<TStoreUser>
{
public:
    TStoreUserList() = default;
    ~TStoreUserList() override;

    using TFendixModelList<TStoreUser>::Exists;
    [[nodiscard]] bool Exists(int AStoreId) const;
    [[nodiscard]] TStoreUser *GetStoreUser(int AStoreId) const;
    [[nodiscard]] TStore *GetStore(int AStoreId) const;

    // Synchronous read with the signed-in user's token, then SortByStatus. False when the
    // request failed, the server denied it ("AUTHORIZATION_DENY", list unchanged) or the reply
    // could not be read. GUI thread.
    bool ReadStoreUsers(QString &AContent, TGqlErrors &AErrors);
    // The same with a given token (the sign-in reads the links with the token it just got).
    bool ReadStoreUsers(const QString &AToken, QString &AContent, TGqlErrors &AErrors);
    // The same reads without waiting: ReadStoreUsers's variables, order and refusals, answered on
    // the GUI thread. The first reads only while a user is signed in; the second with a given
    // token, whoever is signed in (the sign-in reads the links with the token it just got).
    void ReadStoreUsersAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void ReadStoreUsersAsync(const QString &AToken, TOnQueryCompletedRef AOnCompleted,
                             TOnQueryErrorRef AOnError);
    // Takes the links ARead read (a read kept apart until its answer was known to be wanted);
    // ARead gets the links this list had.
    void TakeLinksOf(TStoreUserList &ARead);

    // Visible order: approved, created, rejected links, then the links to ended stores newest
    // change first. Links without a known status stop being visible (the list keeps them).
    void SortByStatus();

    void ClearList() override;

private:
    // Reads a reply of storeUsers (refused when the server denied it), then SortByStatus.
    bool ReadReply(const json &AResult, const TGqlErrors &AErrors);

    std::vector<std::unique_ptr<TStoreUser>> FHidden; // owned, not visible
};
