#pragma once

// Identity verification before sign-up, a password reset or lifting a sign-in block: the
// server starts a verification for a phone or a login ID, the user completes it on the phone,
// and the program exchanges it for a temporary token that stands in for an access token in
// the password change. One process-wide handler, reached through AuthVerificationHandler().
// GUI thread only. None of its operations sends an access token.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"

class TAuthVerificationHandler : public TFendixModelBase
{
public:
    enum : int { kIsSuccess, kStatus, kFieldCount };

    TAuthVerificationHandler();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] bool isSuccess() const { return GetBool(kIsSuccess); }
    [[nodiscard]] TIdentityVerificationStauts status() const
    {
        return GetEnum<TIdentityVerificationStauts>(kStatus);
    }
    [[nodiscard]] QString loginId() const { return FLoginId; }
    [[nodiscard]] QString phoneNum() const { return FPhoneNum; }
    [[nodiscard]] QString identityVerificationId() const { return FIdentityVerificationId; }
    [[nodiscard]] QString TemporaryToken() const { return FTemporaryToken; }

    // Clears the two fields, phoneNum and identityVerificationId; the login ID and the token
    // stay.
    void Clear() override;

    // Starts a verification for the phone (sent as its digits alone).
    void RequestIdentityVerificationByPhoneAsync(const QString &APhone,
                                                 TOnQueryCompletedRef AOnCompleted,
                                                 TOnQueryErrorRef AOnError);
    // Starts a verification for the phone registered for the login ID (gives phoneNum).
    void RequestIdentityVerificationByLoginId(const QString &ALoginId,
                                              TOnQueryCompletedRef AOnCompleted,
                                              TOnQueryErrorRef AOnError);
    // Completes when the verification is done; else the error code is "NOT_YET" (still
    // running on the phone) or "FAILED".
    void CheckIdentityVerificationAsync(const QString &AIdentityVerificationId,
                                        TOnQueryCompletedRef AOnCompleted,
                                        TOnQueryErrorRef AOnError);
    // Exchanges a completed verification (or a code sent to the phone) for a temporary token.
    void GenerateTemporaryToken(const QString &ALoginId, const QString &AMobileNumber,
                                const QString &AIdentityVerificationId,
                                TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // True when no token was received or it is more than 5 minutes old (server clock).
    [[nodiscard]] bool IsTokenExpired() const;
    // Forgets the temporary token (used, or too old to use).
    void DropTemporaryToken();

private:
    QString FLoginId;
    QString FPhoneNum;
    QString FIdentityVerificationId;
    QString FTemporaryToken;
    TDateTime FPublishedAt = 0;
    // Counts the requests that write the state above: only the newest one's reply is kept, so
    // that a reply to an earlier request (a popup closed while it waited, another login ID)
    // never stands in for the verification under way.
    quint64 FRequests = 0;
};

[[nodiscard]] TAuthVerificationHandler *AuthVerificationHandler();

// Shared by both verification handlers: a temporary token published at APublishedAt (0: none)
// is expired once the server clock is more than 5 minutes past it.
[[nodiscard]] bool IsTemporaryTokenExpired(TDateTime APublishedAt);
