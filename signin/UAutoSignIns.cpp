#include "UAutoSignIns.h"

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
        if (AUser.RefreshTokenExpired()) {
            AStore.Remove(ALoginId);
            return TResult::rRefused;
        }
        return TResult::rFailed;
    }
    // The server hands out a new refresh token with each renewal; the old one is spent.
    AStore.Save(ALoginId, AUser.GetRefreshToken());
    if (!AUser.LoginFromAccessToken(AUser.GetAccessToken(), QString(), TGqlErrors()))
        return TResult::rFailed;
    AUser.SetLoginId(ALoginId);

    // The agreements decide whether the login window is needed.
    QEventLoop loop;
    bool done = false;
    AUser.userTermsAgreements().ReadUserTermsAgreements(
        [&](TObject *) {
            done = true;
            loop.quit();
        },
        [&](TObject *, int, const TGqlErrors &, const QString &) {
            done = true;
            loop.quit();
        });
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

TLoginType DecideLoginType(TUser &AUser)
{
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
