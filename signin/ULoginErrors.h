#pragma once

// How a refused login is shown on the login frame: decided from the server's errors alone, so
// the table can be checked without a window.

#include "UTypes.Model.h"

#include <QString>

#include <functional>

struct TLoginErrorView
{
    enum class TAction {
        leaNone,           // nothing to show (no error came)
        leLabel,           // Line01 under the login button
        leTwoLines,        // Line01 and Line02; the panel below moves down to make room
        leToast,           // a warning toast with ToastText
        leClearRestriction // the login is blocked: the clear-restriction popup
    };
    TAction Action = TAction::leaNone;
    QString Line01;
    QString Line02;
    QString ToastText;
};

// AText gives the locale text of a key (empty when the table has none). The first error's code
// decides: a text of its own under "errors.account." wins; else "REQUEST_FAIL" is a network
// toast, "LOGIN_FAIL_WARNING" two lines, "LOGIN_BLOCK" the clear-restriction popup, any other
// code the general login-error toast.
[[nodiscard]] TLoginErrorView
DecideLoginError(const TGqlErrors &AErrors, const std::function<QString(const QString &)> &AText);
