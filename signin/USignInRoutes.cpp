#include "USignInRoutes.h"

#include "ULoggers.h"

namespace {

void NotLinked(const QString &ARoute, const QString &AWhat)
{
    LoggerHandler().Warn(QStringLiteral("SIGNIN_ROUTE_NOT_LINKED"),
                         QStringLiteral("%1 is not linked in this build: %2").arg(ARoute, AWhat));
}

TSignInRoutes DefaultRoutes()
{
    TSignInRoutes routes;
    routes.Toast = [](QWidget *, TSignInToastKind AKind, const QString &AText) {
        NotLinked(QStringLiteral("the toast window"),
                  (AKind == TSignInToastKind::stkWarning ? QStringLiteral("warning ")
                                                         : QStringLiteral("information "))
                      + AText);
    };
    routes.RunFirstStart = [](TFirstStartType AType) {
        NotLinked(QStringLiteral("the first-start wizard"),
                  QStringLiteral("type %1").arg(static_cast<int>(AType)));
        return false;
    };
    routes.ClearLoginRestriction = [](QWidget *, const QString &) {
        NotLinked(QStringLiteral("the clear-login-restriction popup"), QStringLiteral("declined"));
        return false;
    };
    routes.ChangeInvalidPassword = [](QWidget *) {
        NotLinked(QStringLiteral("the change-invalid-password popup"),
                  QStringLiteral("kept the current password"));
        return false;
    };
    return routes;
}

TSignInRoutes &Routes()
{
    static TSignInRoutes routes = DefaultRoutes();
    return routes;
}

} // namespace

TSignInRoutes &SignInRoutes()
{
    return Routes();
}

void ResetSignInRoutes()
{
    Routes() = DefaultRoutes();
}

void ShowSignInToast(QWidget *AOwner, TSignInToastKind AKind, const QString &AText)
{
    if (Routes().Toast)
        Routes().Toast(AOwner, AKind, AText);
}
