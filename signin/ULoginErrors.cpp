/*
 * Turns the first error of a refused login into a view for the login frame, trying the code's own
 * text before the fixed codes.
 */
#include "ULoginErrors.h"

TLoginErrorView DecideLoginError(const TGqlErrors &AErrors,
                                 const std::function<QString(const QString &)> &AText)
{
    using TAction = TLoginErrorView::TAction;
    TLoginErrorView view;
    // The view keeps leaNone, its default action.
    if (AErrors.Count() == 0)
        return view;
    const QString code = AErrors.Errors.first().Code;
    const QString prefix = QStringLiteral("errors.account.");
    // An empty code would name the whole "errors.account" block, which is no text.
    if (!code.isEmpty()) {
        // Comes before the fixed codes, so a text added for "LOGIN_BLOCK" would show a label
        // instead of the popup.
        if (const QString own = AText(prefix + code); !own.isEmpty()) {
            view.Action = TAction::leLabel;
            view.Line01 = own;
            return view;
        }
    }
    if (code == QLatin1String("REQUEST_FAIL")) {
        view.Action = TAction::leToast;
        view.ToastText = AText(prefix + QStringLiteral("networkError"));
    } else if (code == QLatin1String("LOGIN_FAIL_WARNING")) {
        view.Action = TAction::leTwoLines;
        // The keys end in LOGIN_FAIL_WARNING01 and LOGIN_FAIL_WARNING02; a text under the bare
        // code would have returned above.
        view.Line01 = AText(prefix + code + QStringLiteral("01"));
        view.Line02 = AText(prefix + code + QStringLiteral("02"));
    } else if (code == QLatin1String("LOGIN_BLOCK")) {
        view.Action = TAction::leClearRestriction;
    } else {
        view.Action = TAction::leToast;
        view.ToastText = AText(prefix + QStringLiteral("login-error"));
    }
    return view;
}
