/*
 * Supplies a one-button notice with its title, two lines of text and button caption, and runs it
 * through the popup base's ExecuteOnce. The modal result goes back to the caller, which decides
 * what follows.
 */
#include "UFrmBlockInternalServerError.h"

TFrmBlockInternalServerError::TFrmBlockInternalServerError(const TCreateArgs &AArgs)
    : TOneButtonNotice(AArgs, QStringLiteral("text.Commons.titleServiceUnavailable"),
                       {QStringLiteral("text.Commons.descServiceUnavailable01"),
                        QStringLiteral("text.Commons.descServiceUnavailable02")},
                       "btnCloseApplication", QStringLiteral("text.Commons.CloseApplication"))
{
    setObjectName(QStringLiteral("FrmBlockInternalServerError"));
    setWindowTitle(QStringLiteral("서비스 점검"));
}

TModalResult TFrmBlockInternalServerError::ExecuteWith(QWidget *AParentForm)
{
    return TFendixPopupForm::ExecuteOnce<TFrmBlockInternalServerError>(AParentForm, nullptr);
}
