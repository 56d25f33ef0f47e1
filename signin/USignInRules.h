#pragma once

// The decisions of the sign-up, recovery, password and store screens that need no window: the
// rule each box checks with the hint it shows when broken, when sign-up may be sent, how a
// store's owner and a countdown are shown, and which message explains a refused store
// transfer. Each takes the locale lookup as a function, so a table of cases checks it.

#include "UTypes.Base.h"
#include "UTypes.Model.h"

#include <QString>
#include <QStringList>

#include <functional>

// The locale text of a key.
using TSignInText = std::function<QString(const QString &AKey)>;

// What a box shows after its check: valid, or invalid with the hint under it.
struct TFieldCheck
{
    bool Valid = true;
    QString Hint;

    [[nodiscard]] static TFieldCheck Ok() { return {}; }
    [[nodiscard]] static TFieldCheck Broken(QString AHint) { return {false, std::move(AHint)}; }
};

namespace SignInRules {

// The hint made of a box's title and the broken rule: "<title> - <rule>".
[[nodiscard]] QString TitledHint(const TSignInText &AText, const QString &ATitleKey,
                                 const QString &ARuleKey);

// A new login ID: at least 5 characters, only the letters a-z and A-Z and the digits 0-9, at
// least one of each.
[[nodiscard]] bool IsWellFormedLoginId(const QString &ALoginId);
// The sign-up's ID box: taken (the server said so), then the shape.
[[nodiscard]] TFieldCheck CheckSignUpLoginId(const QString &ALoginId, bool ATaken,
                                             const TSignInText &AText);

// A password being chosen (sign-up, a new password after verification): 8 to 20 characters
// and the password rule. ATitleKey names the box in the hint.
[[nodiscard]] TFieldCheck CheckPassword(const QString &APassword, const QString &ATitleKey,
                                        const TSignInText &AText);
// Its confirmation: 8 to 20 characters and equal to APassword (case-sensitive).
[[nodiscard]] TFieldCheck CheckPasswordConfirmation(const QString &AConfirmation,
                                                    const QString &APassword,
                                                    const QString &ATitleKey,
                                                    const TSignInText &AText);

// How far the sign-up's mobile number box is checked.
enum class TCellNumberLevel {
    cnlFormat,   // being typed: not empty, a mobile number beginning with "01"
    cnlVerified, // a verification was started: it must have succeeded
    cnlNone      // the sign-up action checks the boxes: no rule of this box applies
};
// The number as shown (separated); AVerified: it passed identity verification.
[[nodiscard]] TFieldCheck CheckCellNumber(const QString &ANumber, TCellNumberLevel ALevel,
                                          bool AVerified, const TSignInText &AText);
// A person's mobile number as shown (separated): not empty, and shaped like a mobile number
// beginning with "01".
[[nodiscard]] TFieldCheck CheckMobileNumber(const QString &ANumber, const TSignInText &AText);

// What the sign-up page needs before its button works.
struct TSignUpState
{
    bool CheckedDuplicated = false;
    bool IsExistLoginId = false;
    bool IsAuthSuccess = false;
    QString LoginId;
    QString Password;
    QString ConfirmPassword;
    QString CellNumber;
    bool AgreeTerms = false;
    bool AgreePrivacyPolicy = false;
    bool Updating = false;
};
[[nodiscard]] bool CanSignUp(const TSignUpState &AState);

// The current password of a password change: 8 to 20 characters and, when the sign-in holds
// a digest (AStoredHash), its digest equal to it. A session restored from a token holds none:
// the server then decides alone.
[[nodiscard]] TFieldCheck CheckCurrentPassword(const QString &APassword, const QString &AStoredHash,
                                               const TSignInText &AText);
// The new password of a password change: no blank, 8 to 20 characters, the password rule.
[[nodiscard]] TFieldCheck CheckChangedPassword(const QString &APassword, const TSignInText &AText);
// Its confirmation: no blank, 8 to 20 characters, equal to the new password.
[[nodiscard]] TFieldCheck CheckChangedConfirmation(const QString &AConfirmation,
                                                   const QString &APassword,
                                                   const TSignInText &AText);

// The forgotten-ID search: the name (fewer than 30 characters, not empty) and the mobile
// number as shown (separated).
[[nodiscard]] TFieldCheck CheckForgotName(const QString &AName, const TSignInText &AText);
// The login ID whose password was forgotten: at least 5 characters.
[[nodiscard]] TFieldCheck CheckForgotPasswordLoginId(const QString &ALoginId,
                                                     const TSignInText &AText);

// The store search: a business number "123-45-67890" whose first three digits lie in
// 101..999, and a store telephone number "02-123-4567" (both as shown, separated).
[[nodiscard]] TFieldCheck CheckBusinessNumber(const QString &ANumber, const TSignInText &AText);
[[nodiscard]] TFieldCheck CheckStorePhone(const QString &APhone, const TSignInText &AText);

// A found login ID's last use: "<LastLoginAt> yyyy-MM-dd hh:mm:ss", or the never-used text when
// ALastLoginAt is 0.
[[nodiscard]] QString LastLoginText(TDateTime ALastLoginAt, const TSignInText &AText);

// An owner's name as the confirmation shows it: the first character, then one "*" for each
// further character.
[[nodiscard]] QString MaskOwnerName(const QString &AName);

// AFormat with each "%s" replaced by the next of AValues (a locale text's arguments).
[[nodiscard]] QString FillIn(QString AFormat, const QStringList &AValues);

// A countdown "mm:ss" of whole minutes and seconds (both truncated); 0 below 0.
[[nodiscard]] QString CountdownText(double ARemainingSeconds);

// The message that explains a refused store transfer.
enum class TTransferError {
    teStoreAlreadyMapped, // mapped to another company, or every mapping paused; and any other
    teBrandDistributor,   // the store's distributor is a brand's
    teInvalidAddress      // the store's address cannot be used
};
[[nodiscard]] TTransferError ChooseTransferError(const TGqlErrors &AErrors);

} // namespace SignInRules
