/*
 * Judges the texts of the sign-in boxes and builds the related display texts, without touching a
 * window. A check takes the text and a locale lookup and returns Ok, or Broken with the hint to
 * show. The first broken rule ends a check, so the order of the tests decides which hint the user
 * sees. Larger checks are built from smaller ones: a changed password passes the blank test, then
 * the length test, then the character rule.
 */
#include "USignInRules.h"

#include "UConvertUtils.h"
#include "UEncryptionUtils.h"
#include "UStringUtils.h"

#include <cmath>

namespace SignInRules {

namespace {

constexpr int kPasswordMinLength = 8;
constexpr int kPasswordMaxLength = 20;
constexpr int kLoginIdMinLength = 5;
constexpr int kNameMaxLength = 30;

const QString kAccounts = QStringLiteral("text.Users.Accounts.");

QString Key(const char *AName)
{
    return kAccounts + QLatin1String(AName);
}

// The length rules shared by every password box: at least 8, at most 20 characters.
TFieldCheck CheckPasswordLength(const QString &APassword, const QString &ATitleKey,
                                const TSignInText &AText)
{
    // size() counts UTF-16 units, so a character stored as a surrogate pair counts as two.
    if (APassword.size() < kPasswordMinLength)
        return TFieldCheck::Broken(TitledHint(AText, ATitleKey, Key("PasswordHintShort")));
    if (APassword.size() > kPasswordMaxLength)
        return TFieldCheck::Broken(TitledHint(AText, ATitleKey, Key("ErrorOverLength")));
    return TFieldCheck::Ok();
}

TFieldCheck CheckNoBlank(const QString &APassword, const TSignInText &AText)
{
    // Looks for the plain space U+0020 only, not for other white space.
    if (APassword.contains(QLatin1Char(' ')))
        return TFieldCheck::Broken(AText(Key("PasswordHintIncludeSpace")));
    return TFieldCheck::Ok();
}

} // namespace

QString TitledHint(const TSignInText &AText, const QString &ATitleKey, const QString &ARuleKey)
{
    return AText(ATitleKey) + QStringLiteral(" - ") + AText(ARuleKey);
}

// Needs at least one letter and one digit and allows nothing else: "abcd1" passes, while "abcde"
// (no digit), "ab12" (too short) and "abc_1" fail. The ranges are compared directly, so accented
// letters and full-width digits are refused as well.
bool IsWellFormedLoginId(const QString &ALoginId)
{
    if (ALoginId.size() < kLoginIdMinLength)
        return false;
    bool letter = false;
    bool digit = false;
    for (const QChar c : ALoginId) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digit = true;
        else if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
            letter = true;
        else
            return false;
    }
    return letter && digit;
}

TFieldCheck CheckSignUpLoginId(const QString &ALoginId, bool ATaken, const TSignInText &AText)
{
    // A taken ID is reported first, even when its form is broken too.
    if (ATaken)
        return TFieldCheck::Broken(TitledHint(AText, Key("Id"), Key("AlreadyExistsId")));
    if (!IsWellFormedLoginId(ALoginId))
        return TFieldCheck::Broken(TitledHint(AText, Key("Id"), Key("IdHint")));
    return TFieldCheck::Ok();
}

TFieldCheck CheckPassword(const QString &APassword, const QString &ATitleKey,
                          const TSignInText &AText)
{
    // Length goes first, so a short password gets the length hint even when its characters are
    // also wrong.
    if (TFieldCheck length = CheckPasswordLength(APassword, ATitleKey, AText); !length.Valid)
        return length;
    if (!StringUtil().IsValidPassword(APassword))
        return TFieldCheck::Broken(AText(Key("ErrorInvalidPassword")));
    return TFieldCheck::Ok();
}

TFieldCheck CheckPasswordConfirmation(const QString &AConfirmation, const QString &APassword,
                                      const QString &ATitleKey, const TSignInText &AText)
{
    // The confirmation's own length is judged before the comparison: with the password "abcd1234",
    // a confirmation "abcd" is called too short, not different.
    if (TFieldCheck length = CheckPasswordLength(AConfirmation, ATitleKey, AText); !length.Valid)
        return length;
    if (AConfirmation != APassword)
        return TFieldCheck::Broken(AText(Key("DifferentPassword")));
    return TFieldCheck::Ok();
}

TFieldCheck CheckMobileNumber(const QString &ANumber, const TSignInText &AText)
{
    if (ANumber.isEmpty())
        return TFieldCheck::Broken(AText(Key("EmptyMobileNumber")));
    // The prefix is tested on the text as given, so a number written with a country code, such as
    // "+8210...", is refused here.
    if (!StringUtil().IsValidCellNumber(ANumber) || !ANumber.startsWith(QLatin1String("01")))
        return TFieldCheck::Broken(AText(Key("InvalidMobileNumber")));
    return TFieldCheck::Ok();
}

TFieldCheck CheckCellNumber(const QString &ANumber, TCellNumberLevel ALevel, bool AVerified,
                            const TSignInText &AText)
{
    switch (ALevel) {
    case TCellNumberLevel::cnlFormat:
        return CheckMobileNumber(ANumber, AText);
    // This level looks at the flag alone and never at ANumber, so AVerified must belong to the
    // number now in the box.
    case TCellNumberLevel::cnlVerified:
        return AVerified ? TFieldCheck::Ok()
                         : TFieldCheck::Broken(AText(Key("AuthenticationFailed")));
    case TCellNumberLevel::cnlNone:
        break;
    }
    return TFieldCheck::Ok();
}

// The login ID must have been looked up and found free, which takes both CheckedDuplicated and a
// false IsExistLoginId. The texts are tested only for being filled and for the two passwords being
// equal; their length and form are left to the checks above.
bool CanSignUp(const TSignUpState &AState)
{
    return AState.CheckedDuplicated && !AState.IsExistLoginId && AState.IsAuthSuccess
           && !AState.LoginId.isEmpty() && !AState.Password.isEmpty()
           && !AState.ConfirmPassword.isEmpty() && AState.Password == AState.ConfirmPassword
           && !AState.CellNumber.isEmpty() && AState.AgreeTerms && AState.AgreePrivacyPolicy
           && !AState.Updating;
}

TFieldCheck CheckCurrentPassword(const QString &APassword, const QString &AStoredHash,
                                 const TSignInText &AText)
{
    if (TFieldCheck length = CheckPasswordLength(APassword, Key("currentPassword"), AText);
        !length.Valid)
        return length;
    // Without a stored digest there is nothing to compare with, and the length alone decides. The
    // digests are compared as plain strings, so the text encoding and the letter case of the hash
    // must match those AStoredHash was made with.
    if (!AStoredHash.isEmpty()
        && EncryptionUtil().GetSha256Hash(APassword, TTextEncoding::teAnsi) != AStoredHash)
        return TFieldCheck::Broken(AText(Key("DifferentPassword")));
    return TFieldCheck::Ok();
}

TFieldCheck CheckChangedPassword(const QString &APassword, const TSignInText &AText)
{
    // Blanks go before length here: "ab c" gets the blank hint although it is also too short.
    if (TFieldCheck blank = CheckNoBlank(APassword, AText); !blank.Valid)
        return blank;
    return CheckPassword(APassword, Key("newPassword"), AText);
}

TFieldCheck CheckChangedConfirmation(const QString &AConfirmation, const QString &APassword,
                                     const TSignInText &AText)
{
    if (TFieldCheck blank = CheckNoBlank(AConfirmation, AText); !blank.Valid)
        return blank;
    return CheckPasswordConfirmation(AConfirmation, APassword, Key("confirmNewPassword"), AText);
}

TFieldCheck CheckForgotName(const QString &AName, const TSignInText &AText)
{
    if (AName.size() >= kNameMaxLength)
        return TFieldCheck::Broken(AText(Key("TooLongName")));
    if (AName.isEmpty())
        return TFieldCheck::Broken(AText(Key("EmptyLoginId")));
    return TFieldCheck::Ok();
}

TFieldCheck CheckForgotPasswordLoginId(const QString &ALoginId, const TSignInText &AText)
{
    if (ALoginId.isEmpty())
        return TFieldCheck::Broken(AText(Key("EmptyLoginId")));
    // Only the length is asked, so "abcde" passes here although IsWellFormedLoginId refuses it for
    // lack of a digit.
    if (ALoginId.size() < kLoginIdMinLength)
        return TFieldCheck::Broken(AText(Key("InvalidLoginId")));
    return TFieldCheck::Ok();
}

TFieldCheck CheckBusinessNumber(const QString &ANumber, const TSignInText &AText)
{
    const QString digits = StringUtil().RemoveNonNumeric(ANumber);
    // The first three digits must be 101 or more: a number starting with 100 fails, one starting
    // with 101 goes on to count as valid if IsValidBizNumber agrees. With three digits or fewer
    // this test stands aside and leaves the verdict to IsValidBizNumber.
    const bool validRegion =
        digits.size() <= 3 || (digits.left(3).toInt() >= 101 && digits.left(3).toInt() <= 999);
    if (!StringUtil().IsValidBizNumber(ANumber) || !validRegion)
        return TFieldCheck::Broken(
            AText(QStringLiteral("text.Users.StoreUsers.InvalidBusinessNumber")));
    return TFieldCheck::Ok();
}

TFieldCheck CheckStorePhone(const QString &APhone, const TSignInText &AText)
{
    if (!StringUtil().IsValidPhoneNumber(APhone))
        return TFieldCheck::Broken(
            AText(QStringLiteral("text.Users.StoreUsers.InvalidStorePhoneNumber")));
    return TFieldCheck::Ok();
}

QString LastLoginText(TDateTime ALastLoginAt, const TSignInText &AText)
{
    // Zero stands for no earlier login; formatting it would show a date that never was.
    if (ALastLoginAt == 0)
        return AText(Key("EmptyLastLoginAt"));
    return AText(Key("LastLoginAt")) + u' '
           + FormatDateTimeWith(QStringLiteral("yyyy-MM-dd hh:mm:ss"), ALastLoginAt, u'-', u':');
}

QString MaskOwnerName(const QString &AName)
{
    if (AName.isEmpty())
        return {};
    // The first character whole, also when it is a surrogate pair.
    const qsizetype first = AName.at(0).isHighSurrogate() && AName.size() > 1 ? 2 : 1;
    // Counted in code points, so a surrogate pair gets one star, not two: "Anna" becomes "A***".
    const qsizetype rest = QStringView(AName).mid(first).toUcs4().size();
    return AName.left(first) + QString(rest, QLatin1Char('*'));
}

// Fills the "%s" marks from left to right: "%s of %s" with "3" and "10" becomes "3 of %s", the
// search goes on from index 1, and the result is "3 of 10". Surplus values are dropped and surplus
// marks stay as they are.
QString FillIn(QString AFormat, const QStringList &AValues)
{
    qsizetype from = 0;
    for (const QString &value : AValues) {
        const qsizetype at = AFormat.indexOf(QStringLiteral("%s"), from);
        if (at < 0)
            break;
        AFormat.replace(at, 2, value);
        // A value that holds "%s" itself is never filled in again.
        from = at + value.size();
    }
    return AFormat;
}

QString CountdownText(double ARemainingSeconds)
{
    // Rounds down, and a negative or NaN input gives 0: 125.9 shows as "02:05". Minutes are not
    // carried into hours, so 3600 shows as "60:00".
    const long long seconds =
        ARemainingSeconds > 0 ? static_cast<long long>(std::floor(ARemainingSeconds)) : 0;
    return QString::asprintf("%.2lld:%.2lld", seconds / 60, seconds % 60);
}

TTransferError ChooseTransferError(const TGqlErrors &AErrors)
{
    // The first match wins, so when a reply carries several codes a mapping code hides a
    // distributor or address code.
    if (AErrors.HasCode(QStringLiteral("STORE_MAPPED_OTHER_COMPANY"))
        || AErrors.HasCode(QStringLiteral("STORE_MAPPING_ALL_PAUSED")))
        return TTransferError::teStoreAlreadyMapped;
    if (AErrors.HasCode(QStringLiteral("NOT_ALLOW_BRAND_DISTRIBUTOR")))
        return TTransferError::teBrandDistributor;
    if (AErrors.HasCode(QStringLiteral("INVALID_ADDRESS")))
        return TTransferError::teInvalidAddress;
    // Errors with none of the codes above are shown as an already mapped store too.
    return TTransferError::teStoreAlreadyMapped;
}

} // namespace SignInRules
