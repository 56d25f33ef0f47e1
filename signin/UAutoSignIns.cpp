/*
 * Resumes a session from a stored refresh token and keeps the stored copy in step with the server.
 * SignIn loads the token, renews it, stores the replacement, signs the user in and waits for the
 * agreements, which DecideLoginType then reads to choose the next window. Remember and Forget
 * write and drop the entry, and KeepRenewedSessions follows later renewals. The entry is found by
 * login ID throughout.
 */
#include "UAutoSignIns.h"

#include "UAppSettings.Default.h"
#include "UCredentialStores.h"
#include "ULoggers.h"
#include "UUsers.h"

#include <QEventLoop>

namespace AutoSignIn {

TResult SignIn(TUser &AUser, ICredentialStore &AStore, const QString &ALoginId)
{
    if (ALoginId.isEmpty())
        return TResult::rNoCredential;
    const std::optional<QString> token = AStore.Load(ALoginId);
    if (!token || token->isEmpty())
        return TResult::rNoCredential;
    AUser.SetRefreshToken(*token);
    QString content;
    if (!AUser.GenerateAccessToken(content)) {
        // Only an expired token is removed. After another failure it stays stored, so a later
        // start can try it again.
        if (AUser.RefreshTokenExpired()) {
            AStore.Remove(ALoginId);
            return TResult::rRefused;
        }
        return TResult::rFailed;
    }
    // The server hands out a new refresh token with each renewal; the old one is spent.
    AStore.Save(ALoginId, AUser.GetRefreshToken());
    // The renewed token is stored before this step, so a failure here does not leave the next
    // start with the spent one.
    if (!AUser.LoginFromAccessToken(AUser.GetAccessToken(), QString(), TGqlErrors()))
        return TResult::rFailed;
    AUser.SetLoginId(ALoginId);

    // The agreements decide whether the login window is needed.
    QEventLoop loop;
    bool done = false;
    // Both replies end the wait, and a failed read still counts as signed in: the session itself
    // stands.
    AUser.userTermsAgreements().ReadUserTermsAgreements(
        [&](TObject *) {
            done = true;
            loop.quit();
        },
        [&](TObject *, int, const TGqlErrors &, const QString &) {
            done = true;
            loop.quit();
        });
    // A callback may run before the loop starts, and a quit() sent then would be lost and exec()
    // would never return. The flag covers that case.
    if (!done)
        loop.exec();
    return TResult::rSignedIn;
}

bool Remember(const TUser &AUser, ICredentialStore &AStore)
{
    if (AUser.GetLoginId().isEmpty() || AUser.GetRefreshToken().isEmpty())
        return false;
    return AStore.Save(AUser.GetLoginId(), AUser.GetRefreshToken());
}

void Forget(ICredentialStore &AStore, const QString &ALoginId)
{
    if (!ALoginId.isEmpty())
        AStore.Remove(ALoginId);
}

void KeepRenewedSessions(TUser &AUser, ICredentialStore &AStore, TDefaultAppSetting &ASettings)
{
    // The conditions are tested at each renewal, not once here, so switching auto-login off takes
    // effect at once. The Load test keeps a late renewal from bringing back an entry that Forget
    // removed.
    AUser.SetOnNewRefreshToken([&AStore, &ASettings](const TUser &ARenewed) {
        const QString loginId = ARenewed.GetLoginId();
        if (loginId.isEmpty() || !ASettings.AutoLogin() || ASettings.UserId() != loginId
            || !AStore.Load(loginId))
            return;
        if (!AStore.Save(loginId, ARenewed.GetRefreshToken()))
            LoggerHandler().Warn(QStringLiteral("AUTO_LOGIN_NOT_REMEMBERED"),
                                 QStringLiteral("the renewed session could not be kept for the "
                                                "automatic sign-in; the next start opens the "
                                                "login window"));
    });
}

TLoginType DecideLoginType(TUser &AUser)
{
    // The order matters: a user without stores gets ltNormal even when a password change is due,
    // and a due change comes before missing agreements.
    if (AUser.StoreUserList().Count() == 0)
        return TLoginType::ltNormal;
    if (AUser.GetIsPasswordChangeRequired())
        return TLoginType::ltNeedChangePassword;
    if (AUser.userTermsAgreements().GetIsAgreed(TTermsAndPolicyType::tptTerms)
        && AUser.userTermsAgreements().GetIsAgreed(TTermsAndPolicyType::tptPrivacyPolicy))
        return TLoginType::ltAutoLogin;
    return TLoginType::ltLoggedInButNeedAgreeTerms;
}

} // namespace AutoSignIn
