/*
 * Fills the shared one-button notice with the texts for an expired sign-in and a logout button,
 * and runs it modally.
 */
#include "UFrmLogOutUserByRefreshTokenExpired.h"

TFrmLogOutUserByRefreshTokenExpired::TFrmLogOutUserByRefreshTokenExpired(const TCreateArgs &AArgs)
    : TOneButtonNotice(AArgs, QStringLiteral("text.Commons.TitleRefreshTokenExpired"),
                       {QStringLiteral("text.Commons.TitleRefreshTokenExpired01"),
                        QStringLiteral("text.Commons.TitleRefreshTokenExpired02")},
                       "btnLogout", QStringLiteral("text.Commons.Logout"))
{
    setObjectName(QStringLiteral("FrmLogOutUserByRefreshTokenExpired"));
    setWindowTitle(QStringLiteral("로그아웃"));
}

TModalResult TFrmLogOutUserByRefreshTokenExpired::ExecuteWith(QWidget *AParentForm)
{
    // The caller must tell mrOk from mrAbort: the latter means a popup was already open, not that
    // logout was pressed.
    return TFendixPopupForm::ExecuteOnce<TFrmLogOutUserByRefreshTokenExpired>(AParentForm, nullptr);
}
