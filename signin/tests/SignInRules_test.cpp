/*
 * Checks the decisions behind signing in, signing up and recovering an account by calling the rule
 * functions directly, with no window opened. Most tests are tables: a row holds the input and the
 * expected hint, and a loop or a parameterised test compares it with the returned result. The
 * field checks take a text lookup as an argument, and the tests pass one that returns the key's
 * last part in brackets, so expectations name keys and don't change with the wording. The last
 * test works differently: it reads the sign-in sources from disk, collects the locale keys in them
 * and looks each one up in the Korean and the English table.
 */
#include "TestCaseNames.h"
#include "TestPaths.h"
#include "UConvertUtils.h"
#include "ULocales.h"
#include "USignInFlows.h"
#include "USignInRules.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace SignInRules;

// The lookup gives each key back in brackets: a hint is checked by the keys it is made of.
QString Bracketed(const QString &AKey)
{
    // Only the part after the last dot survives: "text.Users.Accounts.IdHint" becomes "[IdHint]".
    // Two keys that differ only in their prefix therefore look the same to these tests.
    return u'[' + AKey.section(u'.', -1) + u']';
}

const TSignInText kBracketed = Bracketed;

// Chooses the check that a row of the sign-up table runs. A new value needs its own case in the
// test's switch, or the row would compare a default-constructed result.
enum class TSignUpBox { sbLoginId, sbPassword, sbConfirm, sbCellNumber };

// One row of the sign-up table, filled by position, so a row that needs a late member must also
// fill those before it. A {} in the place of Level gives the enum's zero value, not the default
// written below; the rows expecting a format hint for a cell number rely on that value checking
// the format too.
struct TSignUpRuleCase
{
    // Appears in gtest's output through PrintTo and, by way of CaseName, in the name of the test.
    const char *Name;
    TSignUpBox Box;
    const char *Text;
    // The ID was found taken; the password the confirmation must equal; the number's level and
    // whether it was verified.
    bool Taken = false;
    const char *Password = "";
    // Read by the cell number rows only; a row that stops before this member gets the format
    // check.
    TCellNumberLevel Level = TCellNumberLevel::cnlFormat;
    bool Verified = false;
    const char *Hint = nullptr; // nullptr: valid
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of
// TSignUpRuleCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const TSignUpRuleCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class SignUpFieldRules : public ::testing::TestWithParam<TSignUpRuleCase>
{
};

// Runs the one check that the row's Box names and compares both the verdict and the hint. Where a
// text breaks several rules, the expected hint pins which rule is asked first.
TEST_P(SignUpFieldRules, ShowTheHintOfTheFirstBrokenRule)
{
    const TSignUpRuleCase &c = GetParam();
    // The table holds Korean text, so the bytes are decoded as UTF-8; a Latin-1 conversion would
    // turn one letter into several characters.
    const QString text = QString::fromUtf8(c.Text);
    TFieldCheck check;
    switch (c.Box) {
    case TSignUpBox::sbLoginId:
        check = CheckSignUpLoginId(text, c.Taken, kBracketed);
        break;
    case TSignUpBox::sbPassword:
        // The title key is passed in because the length hints begin with it, as in "[Password] -
        // [PasswordHintShort]". The confirmation passes its own title to the same kind of hint.
        check = CheckPassword(text, QStringLiteral("text.Users.Accounts.Password"), kBracketed);
        break;
    case TSignUpBox::sbConfirm:
        // Equality alone is not enough: "pass" confirmed by "pass" is still refused for its
        // length. The comparison minds case, so "PASS1234!" does not confirm "pass1234!".
        check = CheckPasswordConfirmation(text, QString::fromUtf8(c.Password),
                                          QStringLiteral("text.Users.Accounts.ConfirmPassword"),
                                          kBracketed);
        break;
    case TSignUpBox::sbCellNumber:
        // The level sets how much is asked of the number. cnlFormat looks at its shape,
        // cnlVerified also wants the verified flag, and cnlNone accepts even an empty box.
        check = CheckCellNumber(text, c.Level, c.Verified, kBracketed);
        break;
    }
    // A null Hint demands both a valid result and no hint text. QString compares null and empty as
    // equal, so either form passes.
    EXPECT_EQ(check.Valid, c.Hint == nullptr);
    EXPECT_EQ(check.Hint, c.Hint ? QString::fromUtf8(c.Hint) : QString());
}

// The rows sit on the limits. An ID passes with five characters ("abcd1") and fails with four
// ("abc1"); a password fails with 7 characters and with 9 + 9 + 3 = 21. "password1" has an allowed
// length of 9, so its refusal comes from the password rule itself. The taken ID "abc" is also too
// short, yet the hint says it exists: that question comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, SignUpFieldRules,
    ::testing::Values(
        TSignUpRuleCase{"four letters and a digit", TSignUpBox::sbLoginId, "abcd1"},
        TSignUpRuleCase{"capitals count as letters", TSignUpBox::sbLoginId, "Shop2024"},
        TSignUpRuleCase{"letters only",
                        TSignUpBox::sbLoginId,
                        "abcde",
                        false,
                        "",
                        {},
                        false,
                        "[Id] - [IdHint]"},
        TSignUpRuleCase{
            "digits only", TSignUpBox::sbLoginId, "12345", false, "", {}, false, "[Id] - [IdHint]"},
        TSignUpRuleCase{"four characters",
                        TSignUpBox::sbLoginId,
                        "abc1",
                        false,
                        "",
                        {},
                        false,
                        "[Id] - [IdHint]"},
        TSignUpRuleCase{"an underscore",
                        TSignUpBox::sbLoginId,
                        "abc_12",
                        false,
                        "",
                        {},
                        false,
                        "[Id] - [IdHint]"},
        TSignUpRuleCase{"a Korean letter",
                        TSignUpBox::sbLoginId,
                        "가게abc1",
                        false,
                        "",
                        {},
                        false,
                        "[Id] - [IdHint]"},
        TSignUpRuleCase{"taken wins over the shape",
                        TSignUpBox::sbLoginId,
                        "abc",
                        true,
                        "",
                        {},
                        false,
                        "[Id] - [AlreadyExistsId]"},
        TSignUpRuleCase{"a good password", TSignUpBox::sbPassword, "pass1234!"},
        TSignUpRuleCase{"seven characters",
                        TSignUpBox::sbPassword,
                        "pa1234!",
                        false,
                        "",
                        {},
                        false,
                        "[Password] - [PasswordHintShort]"},
        TSignUpRuleCase{"twenty-one characters",
                        TSignUpBox::sbPassword,
                        "pass1234!pass1234!pas",
                        false,
                        "",
                        {},
                        false,
                        "[Password] - [ErrorOverLength]"},
        TSignUpRuleCase{"the rule refuses it: its own hint without the title",
                        TSignUpBox::sbPassword,
                        "password1",
                        false,
                        "",
                        {},
                        false,
                        "[ErrorInvalidPassword]"},
        TSignUpRuleCase{"the confirmation equals", TSignUpBox::sbConfirm, "pass1234!", false,
                        "pass1234!"},
        TSignUpRuleCase{"the confirmation differs in case",
                        TSignUpBox::sbConfirm,
                        "PASS1234!",
                        false,
                        "pass1234!",
                        {},
                        false,
                        "[DifferentPassword]"},
        TSignUpRuleCase{"a short confirmation",
                        TSignUpBox::sbConfirm,
                        "pass",
                        false,
                        "pass",
                        {},
                        false,
                        "[ConfirmPassword] - [PasswordHintShort]"},
        TSignUpRuleCase{"a mobile number", TSignUpBox::sbCellNumber, "010-1234-5678"},
        TSignUpRuleCase{
            "no number", TSignUpBox::sbCellNumber, "", false, "", {}, false, "[EmptyMobileNumber]"},
        TSignUpRuleCase{"a mobile shape not beginning with 01",
                        TSignUpBox::sbCellNumber,
                        "070-1234-5678",
                        false,
                        "",
                        {},
                        false,
                        "[InvalidMobileNumber]"},
        TSignUpRuleCase{"not separated like a mobile number",
                        TSignUpBox::sbCellNumber,
                        "0101234",
                        false,
                        "",
                        {},
                        false,
                        "[InvalidMobileNumber]"},
        TSignUpRuleCase{"a started verification that failed", TSignUpBox::sbCellNumber,
                        "010-1234-5678", false, "", TCellNumberLevel::cnlVerified, false,
                        "[AuthenticationFailed]"},
        TSignUpRuleCase{"a verified number", TSignUpBox::sbCellNumber, "010-1234-5678", false, "",
                        TCellNumberLevel::cnlVerified, true},
        TSignUpRuleCase{"the sign-up's own check takes any number", TSignUpBox::sbCellNumber, "",
                        false, "", TCellNumberLevel::cnlNone, false}),
    [](const ::testing::TestParamInfo<TSignUpRuleCase> &AInfo) {
        // gtest takes only letters, digits and underscores in a parameterised test's name and
        // wants each name unique. The row names hold spaces and a colon, so they go through
        // CaseName together with the row's index.
        return CaseName(AInfo.param.Name, AInfo.index);
    });

// Starts from a state that may sign up and breaks one condition at a time, so a failure names the
// condition that CanSignUp no longer minds.
TEST(SignUpButton, WaitsForEveryCondition)
{
    TSignUpState ready;
    // Says only that the duplicate check has answered; the answer itself is IsExistLoginId. That
    // flag and Updating are not set here, so this state is ready only because both start out
    // false.
    ready.CheckedDuplicated = true;
    ready.IsAuthSuccess = true;
    ready.LoginId = QStringLiteral("shop1");
    ready.Password = ready.ConfirmPassword = QStringLiteral("pass1234!");
    ready.CellNumber = QStringLiteral("010-1234-5678");
    ready.AgreeTerms = ready.AgreePrivacyPolicy = true;
    // The baseline has to pass first: if it were refused for some other reason, the refusals below
    // would prove nothing.
    EXPECT_TRUE(CanSignUp(ready));
    const std::vector<std::pair<const char *, std::function<void(TSignUpState &)>>> missing = {
        {"the duplicate check has not answered", [](auto &S) { S.CheckedDuplicated = false; }},
        {"the ID is taken", [](auto &S) { S.IsExistLoginId = true; }},
        {"the number is not verified", [](auto &S) { S.IsAuthSuccess = false; }},
        {"the passwords differ", [](auto &S) { S.ConfirmPassword = QStringLiteral("x"); }},
        {"the terms are not agreed", [](auto &S) { S.AgreeTerms = false; }},
        {"the privacy policy is not agreed", [](auto &S) { S.AgreePrivacyPolicy = false; }},
        {"a registration runs", [](auto &S) { S.Updating = true; }},
    };
    for (const auto &[name, change] : missing) {
        // A fresh copy for each entry keeps an earlier break from carrying over and hiding a
        // condition that is no longer checked.
        TSignUpState state = ready;
        change(state);
        EXPECT_FALSE(CanSignUp(state)) << name;
    }
}

TEST(PasswordChangeRules, ABlankComesBeforeTheLengthAndTheStoredDigestDecidesTheCurrentOne)
{
    // The current password is compared through this digest, never with a stored plain text. The
    // digest and the "pass1234!" in the rows below belong together: change one and the other must
    // follow.
    const QString digest = QStringLiteral(
        "fe6b8c6dc4602d8229a7b2b3f7c2f4da7ab9055e23b12ae00db0dd201351b6c2"); // pass1234!
    // Check is a call that runs in the loop below, not a finished result. Some rows capture the
    // digest by reference, so it must be declared before the table and outlive it.
    struct TCase
    {
        const char *Name;
        std::function<TFieldCheck()> Check;
        const char *Hint;
    };
    // "a b" is both too short and holds a blank, and expects the hint about the blank: that pins
    // the order of the two checks. "pass1234?" differs from the right password in its last
    // character only, so it passes every shape rule and is refused by the digest alone.
    const TCase cases[] = {
        {"current: the password signed in with",
         [&] { return CheckCurrentPassword(QStringLiteral("pass1234!"), digest, kBracketed); },
         nullptr},
        {"current: another good password",
         [&] { return CheckCurrentPassword(QStringLiteral("pass1234?"), digest, kBracketed); },
         "[DifferentPassword]"},
        {"current: nothing held, the server decides",
         [] { return CheckCurrentPassword(QStringLiteral("anything1"), {}, kBracketed); }, nullptr},
        {"current: too short",
         [&] { return CheckCurrentPassword(QStringLiteral("pass"), digest, kBracketed); },
         "[currentPassword] - [PasswordHintShort]"},
        {"new: a blank before the length",
         [] { return CheckChangedPassword(QStringLiteral("a b"), kBracketed); },
         "[PasswordHintIncludeSpace]"},
        {"new: twenty-one characters",
         [] { return CheckChangedPassword(QStringLiteral("abcdefghij1234567890!"), kBracketed); },
         "[newPassword] - [ErrorOverLength]"},
        {"new: the rule",
         [] { return CheckChangedPassword(QStringLiteral("password1"), kBracketed); },
         "[ErrorInvalidPassword]"},
        {"confirmation: equal",
         [] {
             return CheckChangedConfirmation(QStringLiteral("newpass99!"),
                                             QStringLiteral("newpass99!"), kBracketed);
         },
         nullptr},
        {"confirmation: different",
         [] {
             return CheckChangedConfirmation(QStringLiteral("newpass99?"),
                                             QStringLiteral("newpass99!"), kBracketed);
         },
         "[DifferentPassword]"},
    };
    for (const TCase &c : cases) {
        // Called once per row, so that the verdict and the hint come from the same result.
        const TFieldCheck check = c.Check();
        EXPECT_EQ(check.Valid, c.Hint == nullptr) << c.Name;
        EXPECT_EQ(check.Hint, c.Hint ? QString::fromUtf8(c.Hint) : QString()) << c.Name;
    }
}

TEST(RecoveryAndStoreRules, RefuseWhatTheServerCouldNotUse)
{
    // Here Check holds the result itself: the rules have already run by the time the table is
    // built, and the loop only compares.
    struct TCase
    {
        const char *Name;
        TFieldCheck Check;
        const char *Hint;
    };
    // Pairs of rows enclose each limit. 29 Korean letters pass and 30 do not; 29 of them are 87
    // bytes in UTF-8, so the limit counts characters, not bytes. A business number is refused when
    // it begins with 100 and accepted with 101 or 999, and its dashes are required. A store number
    // may have three digits in the middle ("02-123-4567") but not two.
    const TCase cases[] = {
        {"a name of 29 characters", CheckForgotName(QString(29, u'가'), kBracketed), nullptr},
        {"a name of 30 characters, the box's maximum",
         CheckForgotName(QString(30, u'가'), kBracketed), "[TooLongName]"},
        {"no name", CheckForgotName({}, kBracketed), "[EmptyLoginId]"},
        {"a mobile number not beginning with 01",
         CheckMobileNumber(QStringLiteral("021-1234-5678"), kBracketed), "[InvalidMobileNumber]"},
        {"a four-character ID", CheckForgotPasswordLoginId(QStringLiteral("abcd"), kBracketed),
         "[InvalidLoginId]"},
        {"no ID", CheckForgotPasswordLoginId({}, kBracketed), "[EmptyLoginId]"},
        {"a five-character ID", CheckForgotPasswordLoginId(QStringLiteral("abcd1"), kBracketed),
         nullptr},
        {"business number 100", CheckBusinessNumber(QStringLiteral("100-12-34567"), kBracketed),
         "[InvalidBusinessNumber]"},
        {"business number 101", CheckBusinessNumber(QStringLiteral("101-12-34567"), kBracketed),
         nullptr},
        {"business number 999", CheckBusinessNumber(QStringLiteral("999-12-34567"), kBracketed),
         nullptr},
        {"business number unseparated",
         CheckBusinessNumber(QStringLiteral("1231234567"), kBracketed), "[InvalidBusinessNumber]"},
        {"a Seoul number", CheckStorePhone(QStringLiteral("02-123-4567"), kBracketed), nullptr},
        {"a store number too short", CheckStorePhone(QStringLiteral("02-12-4567"), kBracketed),
         "[InvalidStorePhoneNumber]"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(c.Check.Valid, c.Hint == nullptr) << c.Name;
        EXPECT_EQ(c.Check.Hint, c.Hint ? QString::fromUtf8(c.Hint) : QString()) << c.Name;
    }
}

TEST(SignInTexts, MasksCountdownsAndLastUse)
{
    // The first character stays and each one after it becomes a star, so the mask keeps the name's
    // length. A single character has nothing after it and is shown as it is.
    EXPECT_EQ(MaskOwnerName(QStringLiteral("김달베")), QStringLiteral("김**"));
    EXPECT_EQ(MaskOwnerName(QStringLiteral("김")), QStringLiteral("김"));
    EXPECT_EQ(MaskOwnerName({}), QString());
    // Whole minutes and seconds, truncated: 3:01 on the clock reads "03:00" a moment later.
    EXPECT_EQ(CountdownText(180.75), QStringLiteral("03:00"));
    // Rounding would give "01:00" here; the fraction is dropped instead, leaving 59 seconds.
    EXPECT_EQ(CountdownText(59.99), QStringLiteral("00:59"));
    // A countdown that has run past its end stays at zero and shows no minus sign.
    EXPECT_EQ(CountdownText(-3), QStringLiteral("00:00"));
    // Zero stands for no earlier login and has a text of its own; it is not formatted as a date.
    EXPECT_EQ(LastLoginText(0, kBracketed), QStringLiteral("[EmptyLastLoginAt]"));
    EXPECT_EQ(LastLoginText(EncodeDateTime(2024, 12, 12, 19, 40, 5, 0), kBracketed),
              QStringLiteral("[LastLoginAt] 2024-12-12 19:40:05"));
    // A filled-in value holding "%s" is never filled in again.
    EXPECT_EQ(FillIn(QStringLiteral("%s and %s"), {QStringLiteral("%s"), QStringLiteral("b")}),
              QStringLiteral("%s and b"));
}

// Pins which message a list of server error codes leads to, including lists with several codes,
// with an unknown code and with none.
TEST(TransferErrors, TheFirstKnownCodeChoosesTheMessage)
{
    // Builds an error list in the given order with only the codes filled in, since the choice is
    // expected to depend on nothing else.
    const auto choose = [](std::initializer_list<const char *> ACodes) {
        TGqlErrors errors;
        for (const char *code : ACodes)
            errors.AddError({}, QString::fromLatin1(code), {}, {});
        return ChooseTransferError(errors);
    };
    EXPECT_EQ(choose({"STORE_MAPPED_OTHER_COMPANY"}), TTransferError::teStoreAlreadyMapped);
    EXPECT_EQ(choose({"STORE_MAPPING_ALL_PAUSED"}), TTransferError::teStoreAlreadyMapped);
    EXPECT_EQ(choose({"NOT_ALLOW_BRAND_DISTRIBUTOR"}), TTransferError::teBrandDistributor);
    EXPECT_EQ(choose({"INVALID_ADDRESS"}), TTransferError::teInvalidAddress);
    // The order of the list does not decide: the address error stands first, but the store mapping
    // code wins. Compare the row above, where the address error is alone and is chosen.
    EXPECT_EQ(choose({"INVALID_ADDRESS", "STORE_MAPPING_ALL_PAUSED"}),
              TTransferError::teStoreAlreadyMapped);
    // An unlisted code and an empty list both fall back to the message for a store already mapped.
    EXPECT_EQ(choose({"NOT_FOUND_RESOURCE"}), TTransferError::teStoreAlreadyMapped);
    EXPECT_EQ(choose({}), TTransferError::teStoreAlreadyMapped);
}

// Walks single steps of the sign-in: a window and the result it closed with go into
// NextSignInStep, which returns the next window or the end. No window is opened, so each
// transition stands alone.
TEST(SignInRoad, EachWindowsResultLeadsToTheNextWindowOrTheEnd)
{
    // Unlike Bracketed, this keeps the whole key, so the message expected after an account is made
    // pins the full path "text.Users.Accounts.DoLogin".
    const auto text = [](const QString &AKey) { return u'[' + AKey + u']'; };
    using TKind = TSignInStep::TKind;
    const TSignInStep login = TSignInStep::Login(TLoginType::ltNormal);
    const TSignInStep wizard = TSignInStep::Wizard(TFirstStartType::fstFirstRun);
    // WizardType and Message count only where the next step is a wizard or a login; SignedIn is
    // compared in every row, so a row that leaves it out demands false.
    struct TCase
    {
        const char *Name;
        TSignInStep From;
        TModalResult Result;
        TKind Kind;
        TFirstStartType WizardType = TFirstStartType::fstFirstRun;
        const char *Message = "";
        bool SignedIn = false;
    };
    // The same result can mean different things by window, so each row names where it starts. Only
    // mrOk ends with SignedIn set; a closed window and a result that belongs to the other window
    // end the road without it.
    const TCase cases[] = {
        {"login: sign up", login, mrLoginSignUp, TKind::skWizard, TFirstStartType::fstSignIn},
        {"login: no store yet", login, mrLoginWithoutStoreUser, TKind::skWizard,
         TFirstStartType::fstCreateStoreOnly},
        {"login: signed in", login, ModalResults::mrOk, TKind::skDone, {}, "", true},
        {"login: closed", login, ModalResults::mrCancel, TKind::skDone},
        {"wizard: back to login", wizard, mrWizardBackToLogin, TKind::skLogin},
        {"wizard: account made",
         wizard,
         mrWizardAccountCreated,
         TKind::skLogin,
         {},
         "[text.Users.Accounts.DoLogin]"},
        {"wizard: store linked", wizard, ModalResults::mrOk, TKind::skDone, {}, "", true},
        {"wizard: closed", wizard, ModalResults::mrCancel, TKind::skDone},
        // 200 and 201 mean nothing to the login window, 300 nothing to the wizard.
        {"login: 200 is no success", login, mrWizardBackToLogin, TKind::skDone},
        {"wizard: 300 is no success", wizard, mrLoginSignUp, TKind::skDone},
    };
    for (const TCase &c : cases) {
        const TSignInStep next = NextSignInStep(c.From, c.Result, text);
        EXPECT_EQ(next.Kind, c.Kind) << c.Name;
        // Other steps carry no meaningful wizard type, and their rows leave it at a filler value,
        // so comparing it there would test nothing.
        if (c.Kind == TKind::skWizard) {
            EXPECT_EQ(next.WizardType, c.WizardType) << c.Name;
        }
        // Both ways back from the wizard lead to a normal login. They differ in the message: empty
        // after going back, the request to log in after an account is made.
        if (c.Kind == TKind::skLogin) {
            EXPECT_EQ(next.LoginType, TLoginType::ltNormal) << c.Name;
            EXPECT_EQ(next.Message, QString::fromUtf8(c.Message)) << c.Name;
        }
        EXPECT_EQ(next.SignedIn, c.SignedIn) << c.Name;
    }
}

// Every locale key the sign-in windows name has a text in both shipped tables: a typo shows
// here, not as an empty caption.
TEST(SignInTexts, EveryKeyTheWindowsNameHasAKoreanAndAnEnglishText)
{
    // The listing below is not recursive: it takes the .cpp files directly in this folder, so keys
    // named in headers or subfolders are not collected.
    const QDir sources(TestSourceDir() + QStringLiteral("/signin"));
    // Matches a complete quoted key with at least two parts after "text" or "errors":
    // "text.Users.Accounts.IdHint" is found, "text.Users" is not. A prefix ending in a dot, or a
    // key holding %1, does not match either, which is why keys put together at run time are added
    // by hand below.
    const QRegularExpression keyPattern(
        QStringLiteral("\"((?:text|errors)\\.[A-Za-z0-9_]+(?:\\.[A-Za-z0-9_]+)+)\""));
    QStringList keys;
    for (const QString &name : sources.entryList({QStringLiteral("*.cpp")}, QDir::Files)) {
        QFile file(sources.filePath(name));
        // An unreadable source stops the test, as its keys would otherwise go unchecked without
        // notice.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = keyPattern.globalMatch(text); it.hasNext();)
            keys.append(it.next().captured(1));
    }
    // Keys made at run time.
    for (int i = 1; i <= 4; ++i)
        keys.append(QStringLiteral("text.Users.StoreUsers.DescSubTitle01Line0%1").arg(i));
    // These names are joined to their prefix in code, out of the pattern's reach. A new name used
    // that way has to be added here to be checked.
    for (const char *name :
         {"AlreadyExistsId", "AuthenticationFailed", "DifferentPassword", "EmptyLastLoginAt",
          "EmptyLoginId", "EmptyMobileNumber", "ErrorInvalidPassword", "ErrorOverLength", "IdHint",
          "InvalidLoginId", "InvalidMobileNumber", "LastLoginAt", "PasswordHintIncludeSpace",
          "PasswordHintShort", "TooLongName"})
        keys.append(QStringLiteral("text.Users.Accounts.") + QLatin1String(name));
    // Sources repeat keys; removing the repeats first makes the count below one of distinct keys.
    keys.removeDuplicates();
    // Guards against a pass that checked nothing. With a wrong folder or a broken pattern only the
    // 4 + 15 = 19 keys added by hand would remain, and they could all be found.
    ASSERT_GT(keys.size(), 150);
    for (const char *locale : {"kokr", "enus"}) {
        const TLocaleItem *table = Locales().GetLocaleItem(QLatin1String(locale));
        // Stops before the loop uses the table's pointer, and names the locale that is absent.
        ASSERT_TRUE(table) << locale;
        for (const QString &key : keys)
            EXPECT_FALSE(table->GetLocaleValue(key).isEmpty())
                << locale << " " << key.toStdString();
    }
}

} // namespace
