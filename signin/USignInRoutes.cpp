/*
 * Holds the one set of replaceable routes that SignInRoutes hands out by reference and
 * ShowSignInToast calls through. Until a route is replaced, its default logs the request.
 */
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
    return routes;
}

TSignInRoutes &Routes()
{
    // Built on first use, so the routes can be linked during start-up whatever the order of static
    // initialisation.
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
    // Assigns into the same object, so references taken earlier stay valid.
    Routes() = DefaultRoutes();
}

void ShowSignInToast(QWidget *AOwner, TSignInToastKind AKind, const QString &AText)
{
    // Calling an empty std::function would throw; one stored through the reference is skipped.
    if (Routes().Toast)
        Routes().Toast(AOwner, AKind, AText);
}
