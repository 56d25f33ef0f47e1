#pragma once

// Verification codes sent by text message: sending a code (and its expiry), checking a typed
// code, and a temporary token obtained with a code. One process-wide handler, reached through
// MobileVerificationHandler(). GUI thread only. No operation sends an access token and none
// logs: codes and tokens never reach a log.

#include "UTypes.Model.h"

#include <QString>

class TMobileVerificationHandler : public TObject
{
public:
    TMobileVerificationHandler() = default;

    [[nodiscard]] QString LoginId() const { return FLoginId; }
    [[nodiscard]] QString TemporaryToken() const { return FTemporaryToken; }
    // Expiry of the code sent (local time); 0 when the reply gave none.
    [[nodiscard]] TDateTime ExpiredAt() const { return FExpiredAt; }
    // The number the code went to (password-change variant), with separators.
    [[nodiscard]] QString Phone() const { return FPhone; }
    // True when no token was received or it is more than 5 minutes old (server clock).
    [[nodiscard]] bool IsTokenExpired() const;

    void Clear();

    // Sends a code to the phone. Error "FAILED" when the server did not send it.
    void SendVerificationCode(const QString &AMobileNumber, TOnQueryCompletedRef AOnCompleted,
                              TOnQueryErrorRef AOnError);
    // Sends a code to the phone registered for the login ID and keeps that number in Phone.
    void SendVerificationCodeToPhoneForChangepassword(const QString &ALoginId,
                                                      TOnQueryCompletedRef AOnCompleted,
                                                      TOnQueryErrorRef AOnError);
    // Checks a typed code; error "FAILED" when it does not match.
    void DoVerificate(const QString &AMobileNumber, const QString &AVerificationCode,
                      TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // Exchanges the typed code (passed as AIdentityVerificationId) for a temporary token.
    void GenerateTemporaryToken(const QString &ALoginId, const QString &AMobileNumber,
                                const QString &AIdentityVerificationId,
                                TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

private:
    void SendCode(const QString &AQueryId, nlohmann::ordered_json AVariables,
                  const QString &ALoginId, TOnQueryCompletedRef AOnCompleted,
                  TOnQueryErrorRef AOnError);

    QString FLoginId;
    QString FTemporaryToken;
    TDateTime FPublishedAt = 0;
    TDateTime FExpiredAt = 0;
    QString FPhone;
};

[[nodiscard]] TMobileVerificationHandler *MobileVerificationHandler();
