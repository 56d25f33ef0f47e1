/*
 * Keeps the user's record, tokens, store links and consents, and runs the server operations that
 * sign in, renew, change and end a session. UserOperation builds each request, the method adds the
 * variables, and the reply handler updates the record. Signing in by password takes two steps,
 * first the tokens and then the store links, and FLoggedIn turns true only after the second.
 * Changes of the sign-in state or current store end in PublishLogInfo, which hands a copy to the
 * logging side, so that other threads need not touch the user. CurrentUser creates the
 * process-wide instance and connects it to the request and log layers.
 */
#include "UUsers.h"

#include "UDataAccess.GqlOperations.h"
#include "UEncryptionUtils.h"
#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "URecordOperations.h"

#include <mutex>
#include <optional>

namespace {

// The error code that NoteRenewalFailure takes as proof that the refresh token is no longer known.
const QString kNotFoundResource = QStringLiteral("NOT_FOUND_RESOURCE");

// Fills in what the user's operations share; variables are added by the caller. An empty AToken is
// passed where no session is needed, such as sign-in or registration. Sign-in could not depend on
// the signed-in check, because that check asks for the very flag a sign-in sets.
TGqlOperation UserOperation(TGqlOperationKind AKind, const QString &AQueryId, const QString &ALabel,
                            const QString &AToken)
{
    TGqlOperation op;
    op.Kind = AKind;
    op.QueryId = AQueryId;
    op.Label = ALabel;
    op.Token = AToken;
    // No operation of the user waits for the sign-in state.
    op.RequiresSignIn = false;
    return op;
}

// What the log metadata shows of the user: a copy published on the GUI thread at every change
// of the sign-in state or the current store, read from any thread.
class TUserLogInfo final : public ILogUserInfoProvider
{
public:
    // Both values change under one lock. The readers below lock separately, though, so two calls
    // in a row may fall on either side of a Publish and describe different states.
    void Publish(std::optional<nlohmann::ordered_json> AUser, std::optional<qint64> AStoreId)
    {
        std::lock_guard lock(FLock);
        FUser = std::move(AUser);
        FStoreId = AStoreId;
    }
    // Returns a copy, so the caller holds nothing that a later Publish could change under it.
    [[nodiscard]] std::optional<nlohmann::ordered_json> UserJson() const override
    {
        std::lock_guard lock(FLock);
        return FUser;
    }
    [[nodiscard]] std::optional<qint64> CurrentStoreId() const override
    {
        std::lock_guard lock(FLock);
        return FStoreId;
    }

private:
    // Mutable because the const readers have to lock it too.
    mutable std::mutex FLock;
    std::optional<nlohmann::ordered_json> FUser;
    std::optional<qint64> FStoreId;
};

// Shared ownership, because CurrentUser also gives this object to the log layer. It is created on
// first use, whichever function asks first.
std::shared_ptr<TUserLogInfo> &LogInfo()
{
    static auto info = std::make_shared<TUserLogInfo>();
    return info;
}

} // namespace

// The store and both lists are created here and then emptied or refilled rather than replaced,
// which is why the methods below use them without a null check.
TUser::TUser()
    : TFendixModelBase(ModelClass()), FCurrentStore(std::make_unique<TStore>()),
      FStoreUserList(std::make_unique<TStoreUserList>()),
      FUserTermsAgreements(std::make_unique<TUserTermsAgreements>())
{
}

// Defined here because unique_ptr can delete its object only where that object's type is complete.
TUser::~TUser() = default;

const TModelClass &TUser::ModelClass()
{
    // The refresh token is marked fdJsonIgnore, yet FromJson watches for a new one arriving in a
    // reply, so the flag must not be read as barring the field from being received. The access
    // token has no such flag, which matters for what PublishLogInfo hands on.
    static const TModelClass modelClass(
        QStringLiteral("UUsers.TUser"),
        {
            {kUserId, "userId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kLoginId, "loginId", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kPassword, "password", TFieldType::ftString,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kName, "name", TFieldType::ftString},
            {kEmail, "email", TFieldType::ftString},
            {kPhone, "phone", TFieldType::ftString},
            {kRole, "role", TFieldType::ftString},
            {kAccessToken, "accessToken", TFieldType::ftString},
            {kRefreshToken, "refreshToken", TFieldType::ftString, TFieldFlag::fdJsonIgnore},
            {kIsPasswordChangeRequired, "isPasswordChangeRequired", TFieldType::ftBoolean,
             TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

TStore *TUser::GetCurrentStore() const
{
    // The store object exists even when no store is chosen; an ID of 0 marks that state and is
    // turned into nullptr here.
    return FCurrentStore->GetStoreId() != 0 ? FCurrentStore.get() : nullptr;
}

// Copies the store, so the caller's record may go away afterwards. A store outside the user's
// links is ignored: with links to 3 and 5, passing 7 leaves the current store as it was, while
// nullptr clears it.
void TUser::SetCurrentStore(const TStore *AStore)
{
    if (!AStore)
        FCurrentStore->Clear();
    else if (FStoreUserList->Exists(AStore->GetStoreId()))
        FCurrentStore->FromModel(*AStore, TAssignOp::aoCopy);
    PublishLogInfo();
}

// The link is looked up by ID at each call rather than remembered, so it follows a reload of the
// links. Callers must expect nullptr, as when no store is chosen.
TStoreUser *TUser::GetCurrentStoreUser() const
{
    const TStore *store = GetCurrentStore();
    return store ? FStoreUserList->GetStoreUser(store->GetStoreId()) : nullptr;
}

void TUser::Clear()
{
    TFendixModelBase::Clear();
    FLoggedIn = false;
    FRefreshTokenExpired = false;
    FCurrentStore->Clear();
    FStoreUserList->ClearList();
    FUserTermsAgreements->ClearList();
    // Last, so that the published copy shows the emptied state: no user and no store.
    PublishLogInfo();
}

bool TUser::FromJson(const json &AJson)
{
    // Must be taken before the base class overwrites the field, or there would be nothing to
    // compare the new token with.
    const QString refreshTokenBefore = GetRefreshToken();
    const bool result = TFendixModelBase::FromJson(AJson);
    // Only a reply that carries the agreements replaces them: a token renewal (which a store
    // switch or any expired request may bring) says nothing of them, and a user who agreed to
    // advertising must not look as if they never had.
    bool agreements = true;
    if (AJson.is_object()) {
        const auto it = AJson.find("userTermsAgreements");
        if (it != AJson.end() && it->is_array()) {
            FUserTermsAgreements->ClearList();
            agreements = ReadChildList(AJson, "userTermsAgreements", *FUserTermsAgreements);
        }
    }
    // A server that rotates refresh tokens refuses the one this replaced from now on.
    const QString refreshToken = GetRefreshToken();
    // Runs after the consents are read, so the handler sees the updated user. A reply that changes
    // the token from A to B calls it; one that repeats A or leaves the token empty does not.
    if (FOnNewRefreshToken && !refreshToken.isEmpty() && refreshToken != refreshTokenBefore)
        FOnNewRefreshToken(*this);
    return result && agreements;
}

// Content moved in from another record can bring a new refresh token just as a reply can, so the
// same comparison is made here; without it the handler would miss that token.
void TUser::TakeContent(TFendixModelBase &ARead)
{
    const QString refreshTokenBefore = GetRefreshToken();
    TFendixModelBase::TakeContent(ARead);
    const QString refreshToken = GetRefreshToken();
    if (FOnNewRefreshToken && !refreshToken.isEmpty() && refreshToken != refreshTokenBefore)
        FOnNewRefreshToken(*this);
}

// Copies the columns and, from another TUser, the consents; the sign-in flags, current store and
// store links are not handled here. An exception while copying the consents becomes false, and by
// then the columns have already been processed, so false does not mean that nothing changed.
bool TUser::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    const bool result = TFendixModelBase::FromModel(AModel, AAssignOp);
    if (const auto *source = dynamic_cast<const TUser *>(&AModel)) {
        try {
            return FUserTermsAgreements->FromModel(*source->FUserTermsAgreements, AAssignOp)
                   && result;
        } catch (const std::exception &) {
            return false;
        }
    }
    return result;
}

TFendixModelBase::json TUser::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    // The consents are a list of their own, not a column, so they have to be added to the base
    // class's result.
    if (result.is_object())
        result["userTermsAgreements"] = FUserTermsAgreements->ToJson();
    return result;
}

TFendixModelBase::json TUser::ToFullJson() const
{
    json result = ToJson();
    if (!result.is_object())
        return result;
    // Erasing first makes the assignment append the key, so with keys in insertion order userId
    // comes last and appears once, whether or not ToJson had written it.
    result.erase("userId");
    result["userId"] = GetUserId();
    return result;
}

void TUser::PublishLogInfo() const
{
    // The user's own secrets are hidden by value wherever a log entry would carry them.
    TLogSecrets::AddKnownSecrets({GetAccessToken(), GetRefreshToken(), GetPassword()});
    // Built after the secrets are registered, and the order matters: the JSON may contain the
    // access token, and other threads can log it as soon as it is published.
    std::optional<json> user;
    // While signed out no user is published, but the store ID below does not depend on the sign-in
    // state.
    if (FLoggedIn)
        user = ToFullJson();
    std::optional<qint64> storeId;
    if (const TStore *store = GetCurrentStore())
        storeId = store->GetStoreId();
    LogInfo()->Publish(std::move(user), storeId);
}

// Ends the session locally without a request. The login ID, refresh token, store links and current
// store stay; Clear is the method that empties those.
void TUser::SignedOut()
{
    SetAccessToken(QString());
    FLoggedIn = false;
    FRefreshTokenExpired = false;
    PublishLogInfo();
}

// Sets the flag and never resets it; that is left to the sign-in, sign-out and password paths. A
// timeout during renewal therefore does not force the user to sign in again.
void TUser::NoteRenewalFailure(const TGqlErrors &AErrors)
{
    // Only the server's word that the refresh token is unknown ends the session for good; a
    // network failure or a server error leaves the flag as it was.
    if (AErrors.HasCode(kNotFoundResource))
        FRefreshTokenExpired = true;
}

// Checks the token twice. A reply without a non-empty accessToken string is refused before it
// touches the record, and after the read the record must really hold that token. For a reply that
// is not an object, end() stands in for a failed search, so one test covers both cases.
bool TUser::ReadRenewal(const json &AResult)
{
    const auto token = AResult.is_object() ? AResult.find("accessToken") : AResult.end();
    if (token == AResult.end() || !token->is_string()
        || token->get_ref<const std::string &>().empty())
        return false;
    const QString newToken = QString::fromStdString(token->get<std::string>());
    const bool renewed = ReadRecordWhole(*this, AResult) && GetAccessToken() == newToken;
    // Published even when the read failed, so that tokens which did get into the record are
    // registered as log secrets.
    PublishLogInfo();
    return renewed;
}

// The second half of LogIn, run inside its reply handler. If the store links cannot be read it
// returns false with FLoggedIn untouched, although the record already holds the new tokens.
bool TUser::CompleteSignIn(const json &AResult, const QString &ALoginId, const QString &APassword,
                           TGqlErrors &AErrors, QString &AContent)
{
    if (!ReadRecordWhole(*this, AResult))
        return false;
    // The links are read with the token just received; their errors and reply replace the
    // sign-in's when the read fails.
    if (!FStoreUserList->ReadStoreUsers(GetAccessToken(), AContent, AErrors))
        return false;
    // The typed login ID and password are stored before PublishLogInfo because that call registers
    // the password as a log secret.
    SetLoginId(ALoginId);
    SetPassword(APassword);
    FLoggedIn = true;
    FRefreshTokenExpired = false;
    PublishLogInfo();
    return true;
}

// The error list stays local, so the caller learns the outcome from the return value and AContent.
bool TUser::LogIn(const QString &ALoginId, const QString &APassword, QString &AContent)
{
    TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("loginUser.gql"),
                      QStringLiteral("TUser.LogIn"), {});
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("loginId"), ALoginId);
    SetJsonPathValue(op.Variables, QStringLiteral("password"), APassword);
    TGqlErrors errors;
    return RunGqlOperation(
        op,
        [this, ALoginId, APassword](const json &AResult, TGqlErrors &AErrors,
                                    QString &AReplyContent) {
            return CompleteSignIn(AResult, ALoginId, APassword, AErrors, AReplyContent);
        },
        AContent, errors);
}

// Signs in as LogIn does, but as two chained requests. Success is reported only from the second
// one's completion.
void TUser::LogInAsync(const QString &ALoginId, const QString &APassword,
                       TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("loginUser.gql"),
                      QStringLiteral("TUser.LogInAsync"), {});
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("loginId"), ALoginId);
    SetJsonPathValue(op.Variables, QStringLiteral("password"), APassword);
    // The reply's tokens first; then the store links, read with the token just received without
    // waiting for them: only once they are in does the user count as signed in.
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult, TGqlErrors &, QString &) {
            return ReadRecordWhole(*this, AResult);
        },
        [this, ALoginId, APassword, onCompleted = std::move(AOnCompleted),
         onError = AOnError](TObject *) {
            // AOnError was copied into this handler rather than moved, because either request may
            // fail: this one reports through the copy, the login request through the original.
            FStoreUserList->ReadStoreUsersAsync(
                GetAccessToken(),
                [this, ALoginId, APassword, onCompleted](TObject *) {
                    // The state is complete before onCompleted runs, so the caller's handler
                    // already finds the user signed in.
                    SetLoginId(ALoginId);
                    SetPassword(APassword);
                    FLoggedIn = true;
                    FRefreshTokenExpired = false;
                    PublishLogInfo();
                    if (onCompleted)
                        onCompleted(this);
                },
                [this, onError](TObject *, int ACode, const TGqlErrors &AErrors,
                                const QString &AContent) {
                    if (onError)
                        onError(this, ACode, AErrors, AContent);
                });
        },
        AOnError);
}

// Signs in with a token the caller already has. No user record is read, so the login ID, password
// and refresh token keep their values. The token is set before the links are read and stays set if
// that read fails, while FLoggedIn keeps its value.
bool TUser::LoginFromAccessToken(const QString &AAccessToken, QString AContent, TGqlErrors AErrors)
{
    SetAccessToken(AAccessToken);
    if (!FStoreUserList->ReadStoreUsers(AAccessToken, AContent, AErrors))
        return false;
    FLoggedIn = true;
    FRefreshTokenExpired = false;
    PublishLogInfo();
    return true;
}

// Tests the access token held now by reading the store links with it: if they arrive, the session
// counts as signed in and the links are up to date as well.
void TUser::ResumeSessionAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = UserOperation(TGqlOperationKind::gokQuery, QStringLiteral("storeUsers.gql"),
                                     QStringLiteral("TUser.ResumeSessionAsync"), GetAccessToken());
    op.Variables = json::object();
    op.Variables["orderOption"] = json::array({"status", "createdAt"});
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult, TGqlErrors &AErrors, QString &) {
            // Checked before the list is touched, so a refused token leaves the present links in
            // place.
            if (AErrors.HasCode(QStringLiteral("AUTHORIZATION_DENY")))
                return false;
            const bool read = FStoreUserList->FromReplyJson(AResult);
            // Sorted before the result is judged, so the list is in status order after a failed
            // read too.
            FStoreUserList->SortByStatus();
            if (!read)
                return false;
            FLoggedIn = true;
            FRefreshTokenExpired = false;
            PublishLogInfo();
            return true;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// The local session ends only when the server's reply is handled. If the request fails the user
// stays signed in here; ForceLogout ends the session without the server.
bool TUser::LogOut(QString &AContent)
{
    const TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("logoutUser.gql"),
                      QStringLiteral("TUser.LogOut"), GetAccessToken());
    TGqlErrors errors;
    return RunGqlOperation(
        op,
        [this](const json &, TGqlErrors &, QString &) {
            SignedOut();
            return true;
        },
        AContent, errors);
}

void TUser::LogOutAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    const TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("logoutUser.gql"),
                      QStringLiteral("TUser.LogOutAsync"), GetAccessToken());
    RunGqlOperationAsync(
        this, op, [this](const json &) { SignedOut(); }, std::move(AOnCompleted),
        std::move(AOnError));
}

// Sends no request, so it also works offline. An exception on the way is turned into false.
bool TUser::ForceLogout()
{
    try {
        SignedOut();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Sends the login ID, password and consents held by this object, so the form must have stored them
// here first. The reply is not read and no session begins: signing in is a separate call.
void TUser::RegisterUserAsync(const QString &AIdentityVerificationId,
                              TOnQueryCompletedRef AOnSignInCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("registerUser.gql"),
                      QStringLiteral("TUser.RegisterUserAsync"), {});
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("data.loginId"), GetLoginId());
    // The form holds the typed password; only its digest leaves the program.
    SetJsonPathValue(op.Variables, QStringLiteral("data.password"),
                     EncryptionUtil().GetSha256Hash(GetPassword(), TTextEncoding::teAnsi));
    SetJsonPathValue(op.Variables, QStringLiteral("data.identityVerificationId"),
                     AIdentityVerificationId);
    // The consents go out as an array under data, beside the other values, each written by
    // TUserTermsAgreement::ToJson with its channel if it has one.
    SetJsonPathArray(op.Variables, QStringLiteral("data.userTermsAgreements"),
                     FUserTermsAgreements->ToJson());
    RunGqlOperationAsync(
        this, op, [](const json &) {}, std::move(AOnSignInCompleted), std::move(AOnError));
}

// The link is created on the server only; FStoreUserList does not change until the links are read
// again, for instance by ResumeSessionAsync.
void TUser::CreateStoreUserAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                 TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("createStoreUser.gql"),
                      QStringLiteral("TUser.CreateStoreUserAsync"), GetAccessToken());
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("storeId"), AStoreId);
    RunGqlOperationAsync(
        this, op, [](const json &) {}, std::move(AOnCompleted), std::move(AOnError));
}

void TUser::UpdateAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("updateUser.gql"),
                      QStringLiteral("TUser.UpdateAsync"), GetAccessToken());
    op.Variables = json::object();
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

// AAgreements is turned into JSON before the request starts, so the caller's list need not outlive
// this call. The user's own list changes only from the reply.
void TUser::UpdateUserAgreementsAsync(const TUserTermsAgreements &AAgreements,
                                      TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("updateUserAgreements.gql"),
                      QStringLiteral("TUser.UpdateUserAgreementsAsync"), GetAccessToken());
    op.Variables = json::object();
    SetJsonPathArray(op.Variables, QStringLiteral("data"), AAgreements.ToJson());
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { FUserTermsAgreements->FromReplyJson(AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

// Takes the token as an argument instead of using this object's own. Success does not leave the
// user signed in: FLoggedIn becomes false, and a new sign-in has to follow.
void TUser::ChangePasswordAsync(const QString &ALoginId, const QString &APassword,
                                const QString &AToken, TOnQueryCompletedRef AOnCompleted,
                                TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("changePassword.gql"),
                      QStringLiteral("TUser.ChangePasswordAsync"), AToken);
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("loginId"), ALoginId);
    SetJsonPathValue(op.Variables, QStringLiteral("newPassword"), APassword);
    RunGqlOperationAsync(
        this, op,
        [this, ALoginId, APassword](const json &AResult, TGqlErrors &, QString &) {
            // A reply that cannot be read whole stops here, before the new login ID and password
            // are stored.
            if (!ReadRecordWhole(*this, AResult))
                return false;
            SetLoginId(ALoginId);
            SetPassword(APassword);
            FLoggedIn = false;
            FRefreshTokenExpired = false;
            PublishLogInfo();
            return true;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// Uses the token of CurrentUser() but writes the reply into this object, which may be a different
// TUser. As after a password change, the user then counts as signed out.
void TUser::SkipChangePasswordAsync(const QString &ALoginId, TOnQueryCompletedRef AOnCompleted,
                                    TOnQueryErrorRef AOnError)
{
    TGqlOperation op = UserOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("skipChangePassword.gql"),
        QStringLiteral("TUser.SkipChangePasswordAsync"), CurrentUser()->GetAccessToken());
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.loginId"), ALoginId);
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult) {
            ReadReplyInto(*this, AResult);
            FLoggedIn = false;
            FRefreshTokenExpired = false;
            PublishLogInfo();
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// Sends the refresh token as a variable and no access token. On failure the errors pass through
// NoteRenewalFailure, so afterwards the caller can tell an ended session from a passing fault by
// the expired flag.
bool TUser::GenerateAccessToken(QString &AContent)
{
    TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("generateAccessToken.gql"),
                      QStringLiteral("TUser.GenerateAccessToken"), {});
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("refreshToken"), GetRefreshToken());
    TGqlErrors errors;
    const bool renewed = RunGqlOperation(
        op, [this](const json &AResult, TGqlErrors &, QString &) { return ReadRenewal(AResult); },
        AContent, errors);
    if (!renewed)
        NoteRenewalFailure(errors);
    return renewed;
}

void TUser::GenerateAccessTokenAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        UserOperation(TGqlOperationKind::gokMutation, QStringLiteral("generateAccessToken.gql"),
                      QStringLiteral("TUser.GenerateAccessTokenAsync"), {});
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("refreshToken"), GetRefreshToken());
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult, TGqlErrors &AErrors, QString &) {
            if (ReadRenewal(AResult))
                return true;
            // Cleared first, so that the caller gets this single error. Its code differs from
            // kNotFoundResource, so NoteRenewalFailure does not take it for an expired refresh
            // token.
            AErrors.Clear();
            AErrors.AddError({}, QStringLiteral("TOKEN_REGENERATE_FAILED"),
                             QStringLiteral("The reply carried no access token."), {});
            return false;
        },
        std::move(AOnCompleted),
        [this, onError = std::move(AOnError)](TObject *ASender, int AStatus,
                                              const TGqlErrors &AErrors, const QString &AContent) {
            // Noted before the caller's handler runs, so that handler can already consult the
            // flag.
            NoteRenewalFailure(AErrors);
            if (onError)
                onError(ASender, AStatus, AErrors, AContent);
        });
}

// Completion means the login ID is free. A taken one arrives through AOnError with the code
// CONFLICT, so callers must tell that code from a failed request.
void TUser::IsDuplicatedLoginIdAsync(const QString &ALoginId, TOnQueryCompletedRef AOnCompleted,
                                     TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        UserOperation(TGqlOperationKind::gokQuery, QStringLiteral("isDuplicatedLoginId.gql"),
                      QStringLiteral("TUser.IsDuplicatedLoginIdAsync"), {});
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.loginId"), ALoginId);
    RunGqlOperationAsync(
        this, op,
        [](const json &AResult, TGqlErrors &AErrors, QString &) {
            // Anything but true or false is no answer, and treating it as false would report the
            // login ID as free.
            if (!AResult.is_boolean())
                throw Exception(QStringLiteral("the duplicate check did not answer true or false"));
            if (!AResult.get<bool>())
                return true;
            AErrors.Clear();
            AErrors.AddError({}, QStringLiteral("CONFLICT"), QStringLiteral("duplicated user"), {});
            return false;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// The first call creates the user and installs both hooks; later calls return the same object,
// which the caller must not delete.
TUser *CurrentUser()
{
    static std::unique_ptr<TUser> user = [] {
        auto created = std::make_unique<TUser>();
        // The check calls CurrentUser() when it is asked, not now. Calling it during this
        // initialisation would enter the same static again before it is ready, so nothing in this
        // block or in TUser's constructor may do that.
        SetGqlSignedInCheck([] { return CurrentUser()->LoggedIn(); });
        SetLogUserInfoProvider(LogInfo());
        return created;
    }();
    return user.get();
}
