#pragma once

// The one user the program is signed in as: the user's record, the access and refresh tokens
// every server operation sends, the links to stores, the terms agreements and the store the
// program works for. Reached through CurrentUser(). GUI thread only.

#include "UFendixModel.Bases.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UUserTermsAgreements.h"

#include <functional>
#include <memory>

class TUser : public TFendixModelBase
{
public:
    enum : int {
        kUserId,
        kLoginId,
        kPassword,
        kName,
        kEmail,
        kPhone,
        kRole,
        kAccessToken,
        kRefreshToken,
        kIsPasswordChangeRequired,
        kCreatedAt,
        kFieldCount
    };

    TUser();
    ~TUser() override;
    [[nodiscard]] static const TModelClass &ModelClass();

    // Fields. The password is the SHA-256 digest of the typed password (lower-case hex), except
    // during sign-up, where the form stores the typed password until RegisterUserAsync.
    [[nodiscard]] int GetUserId() const { return GetInt(kUserId); }
    void SetUserId(int AValue) { SetInt(kUserId, AValue); }
    [[nodiscard]] QString GetLoginId() const { return GetString(kLoginId); }
    void SetLoginId(const QString &AValue) { SetString(kLoginId, AValue); }
    [[nodiscard]] QString GetPassword() const { return GetString(kPassword); }
    void SetPassword(const QString &AValue) { SetString(kPassword, AValue); }
    [[nodiscard]] QString GetName() const { return GetString(kName); }
    void SetName(const QString &AValue) { SetString(kName, AValue); }
    [[nodiscard]] QString GetEmail() const { return GetString(kEmail); }
    void SetEmail(const QString &AValue) { SetString(kEmail, AValue); }
    [[nodiscard]] QString GetPhone() const { return GetString(kPhone); }
    void SetPhone(const QString &AValue) { SetString(kPhone, AValue); }
    [[nodiscard]] QString GetRole() const { return GetString(kRole); }
    void SetRole(const QString &AValue) { SetString(kRole, AValue); }
    [[nodiscard]] QString GetAccessToken() const { return GetString(kAccessToken); }
    void SetAccessToken(const QString &AValue) { SetString(kAccessToken, AValue); }
    [[nodiscard]] QString GetRefreshToken() const { return GetString(kRefreshToken); }
    void SetRefreshToken(const QString &AValue) { SetString(kRefreshToken, AValue); }
    [[nodiscard]] bool GetIsPasswordChangeRequired() const
    {
        return GetBool(kIsPasswordChangeRequired);
    }
    void SetIsPasswordChangeRequired(bool AValue) { SetBool(kIsPasswordChangeRequired, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }

    // State.
    [[nodiscard]] bool LoggedIn() const { return FLoggedIn; }
    // The last renewal was answered "refresh token not found": the session cannot be renewed.
    [[nodiscard]] bool RefreshTokenExpired() const { return FRefreshTokenExpired; }
    [[nodiscard]] TStoreUserList &StoreUserList() { return *FStoreUserList; }
    [[nodiscard]] TUserTermsAgreements &userTermsAgreements() { return *FUserTermsAgreements; }
    // The store the program works for; nullptr when none is set. The object itself stays the
    // same while a store is set (it is overwritten by copy, never replaced).
    [[nodiscard]] TStore *GetCurrentStore() const;
    [[nodiscard]] TStore *CurrentStore() const { return GetCurrentStore(); }
    // The current store's id; 0 when none is set.
    [[nodiscard]] int CurrentStoreId() const { return FCurrentStore->GetStoreId(); }
    // Copies AStore in when the user has a link to it (else nothing changes); nullptr clears.
    void SetCurrentStore(const TStore *AStore);
    // The link to the current store; nullptr without one.
    [[nodiscard]] TStoreUser *GetCurrentStoreUser() const;
    [[nodiscard]] TStoreUser *CurrentStoreUser() const { return GetCurrentStoreUser(); }

    // Runs whenever a reply read into the user (a sign-in, a renewal, any other) brought a
    // refresh token it did not hold before, once the reply has been read. GUI thread.
    using TOnNewRefreshToken = std::function<void(const TUser &AUser)>;
    void SetOnNewRefreshToken(TOnNewRefreshToken AHandler)
    {
        FOnNewRefreshToken = std::move(AHandler);
    }

    // Record operations.
    void Clear() override;
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    // A whole read, accepted (ReadRecordWhole): a refresh token it brings is announced as a read
    // in place announces it.
    void TakeContent(TFendixModelBase &ARead) override;
    [[nodiscard]] json ToJson() const override;
    // ToJson with "userId" (a number) last.
    [[nodiscard]] json ToFullJson() const;

    // Sign-in with the login ID and the password digest, then the store links (synchronous).
    bool LogIn(const QString &ALoginId, const QString &APassword, QString &AContent);
    // The same without waiting for either read: the user counts as signed in once the store
    // links are read too; a failure of either answers AOnError (the tokens of an accepted
    // sign-in stay).
    void LogInAsync(const QString &ALoginId, const QString &APassword,
                    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // Signs in with a token obtained elsewhere: reads the store links with it.
    bool LoginFromAccessToken(const QString &AAccessToken, QString AContent, TGqlErrors AErrors);
    // Signs in again with the access token the user holds, for a session that was restored
    // from a token and so holds no password digest to sign in with: reads the store links;
    // completion leaves the user logged in.
    void ResumeSessionAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    bool LogOut(QString &AContent);
    void LogOutAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // Signs out locally without asking the server.
    bool ForceLogout();
    void RegisterUserAsync(const QString &AIdentityVerificationId,
                           TOnQueryCompletedRef AOnSignInCompleted, TOnQueryErrorRef AOnError);
    void CreateStoreUserAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                              TOnQueryErrorRef AOnError);
    void UpdateAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void UpdateUserAgreementsAsync(const TUserTermsAgreements &AAgreements,
                                   TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void ChangePasswordAsync(const QString &ALoginId, const QString &APassword,
                             const QString &AToken, TOnQueryCompletedRef AOnCompleted,
                             TOnQueryErrorRef AOnError);
    void SkipChangePasswordAsync(const QString &ALoginId, TOnQueryCompletedRef AOnCompleted,
                                 TOnQueryErrorRef AOnError);
    // Renews the access token with the refresh token (synchronous). True only when the reply
    // carried a new access token and it was read.
    bool GenerateAccessToken(QString &AContent);
    void GenerateAccessTokenAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // Completion when the login ID is free; error "CONFLICT" when it is taken.
    void IsDuplicatedLoginIdAsync(const QString &ALoginId, TOnQueryCompletedRef AOnCompleted,
                                  TOnQueryErrorRef AOnError);

private:
    // The steps of a sign-in after the server accepted it: the reply, then the store links.
    bool CompleteSignIn(const json &AResult, const QString &ALoginId, const QString &APassword,
                        TGqlErrors &AErrors, QString &AContent);
    void SignedOut();
    // Hands the log metadata a copy of what it shows of the user (any thread reads it).
    void PublishLogInfo() const;
    // A failed renewal answered "not found" means the refresh token is gone.
    void NoteRenewalFailure(const TGqlErrors &AErrors);
    // Reads a renewal reply; true when it brought a new access token.
    bool ReadRenewal(const json &AResult);

    bool FLoggedIn = false;
    bool FRefreshTokenExpired = false;
    TOnNewRefreshToken FOnNewRefreshToken;
    std::unique_ptr<TStore> FCurrentStore;
    std::unique_ptr<TStoreUserList> FStoreUserList;
    std::unique_ptr<TUserTermsAgreements> FUserTermsAgreements;
};

// The signed-in user; created on first use and never null afterwards. GUI thread.
[[nodiscard]] TUser *CurrentUser();
