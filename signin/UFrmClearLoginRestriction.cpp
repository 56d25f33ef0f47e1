/*
 * Starts an identity verification for a login ID as soon as the popup is first shown, and shows
 * which number it went to. The base class keeps the confirm button, the busy flag and the
 * deadline, while this class supplies the request and the number. The request goes by login ID
 * alone, so the number is known only after the answer and is read from the shared verification
 * handler.
 */
#include "UFrmClearLoginRestriction.h"

#include "UAuthVerifications.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "UStringUtils.h"

#include <QShowEvent>

namespace {

constexpr int kClearWidth = 360;
constexpr int kClearHeight = 352;
constexpr int kClearInset = 24;

} // namespace

TFrmClearLoginRestriction::TFrmClearLoginRestriction(const TCreateArgs &AArgs)
    : TIdentityVerificationPopup(AArgs, kClearWidth, kClearHeight)
{
    FLoginId = Data().value(0).toString();
    const int width = kClearWidth - 2 * kClearInset;
    lblTitle01 = MakeTextLabel(Panel(), QStringLiteral("labels-subtitle1"),
                               QStringLiteral("text.Users.Accounts.TitleClearLoginRestriction01"),
                               QRect(kClearInset, 26, width, 28), TAlignment::taCenter);
    lblDesc01 = MakeWrappedLabel(Panel(), QStringLiteral("labels-captions-regular-grey"),
                                 QStringLiteral("text.Users.Accounts.DescClearLoginRestriction01"),
                                 QRect(kClearInset, 58, width, 40), TAlignment::taCenter);
    lblTitle02 = MakeTextLabel(Panel(), QStringLiteral("labels-body2-medium-black"),
                               QStringLiteral("text.Users.Accounts.TitleClearLoginRestriction02"),
                               QRect(kClearInset, 110, width, 22), TAlignment::taCenter);
    // Made empty: the sentence needs the number, which SendRequest fills in after a successful
    // answer.
    lblDesc02 = MakeWrappedLabel(Panel(), QStringLiteral("labels-body2-medium-primary"), {},
                                 QRect(kClearInset, 136, width, 40), TAlignment::taCenter);
    lblDesc03 = MakeWrappedLabel(Panel(), QStringLiteral("labels-captions-regular-grey"),
                                 QStringLiteral("text.Users.Accounts.DescClearLoginRestriction03"),
                                 QRect(kClearInset, 180, width, 40), TAlignment::taCenter);
    lblError = MakeWrappedLabel(Panel(), QStringLiteral("labels-captions-regular-red"), {},
                                QRect(kClearInset, 224, width, 36), TAlignment::taCenter);
    MakeButtons(QStringLiteral("text.Commons.Close"));
    // The labels lie over the panel, so they are made drag handles as well; the red line is left
    // out.
    for (QWidget *text : {static_cast<QWidget *>(lblTitle01), static_cast<QWidget *>(lblDesc01),
                          static_cast<QWidget *>(lblTitle02), static_cast<QWidget *>(lblDesc02),
                          static_cast<QWidget *>(lblDesc03)})
        EnableDragBy(text);
}

bool TFrmClearLoginRestriction::Execute(QWidget *AOwner, const QString &ALoginId)
{
    return TFendixPopupForm::Execute<TFrmClearLoginRestriction>(AOwner, nullptr, {ALoginId});
}

void TFrmClearLoginRestriction::showEvent(QShowEvent *AEvent)
{
    TIdentityVerificationPopup::showEvent(AEvent);
    // A window can be shown more than once; without the flag each show would start another
    // verification.
    if (FShownOnce)
        return;
    FShownOnce = true;
    lblError->SetText(QString());
    SetProcessing(false);
    SendRequest();
}

QString TFrmClearLoginRestriction::VerifiedPhone() const
{
    // Read from the handler at each call, so no copy here can fall behind after a repeated
    // request.
    return AuthVerificationHandler()->phoneNum();
}

void TFrmClearLoginRestriction::SendRequest()
{
    // Busy from before the call until its answer, so confirm does nothing meanwhile; the old
    // number and error go too, as they belong to the previous request.
    SetProcessing(true);
    lblDesc02->SetText(QString());
    lblError->SetText(QString());
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TAuthVerificationHandler *handler = AuthVerificationHandler();
    handler->RequestIdentityVerificationByLoginId(
        FLoginId,
        [this, alive, handler](TObject *) {
            if (!alive.IsAlive())
                return;
            // The busy state ends before RequestStarted turns confirm to checking this request.
            SetProcessing(false);
            RequestStarted();
            // Only the masked number goes into the label; the full one stays in the handler for
            // VerifiedPhone.
            lblDesc02->SetText(SignInRules::FillIn(
                LocaleText(QStringLiteral("text.Users.Accounts.DescClearLoginRestriction02")),
                {StringUtil().AsMaskedCellNumberWithoutLast(handler->phoneNum())}));
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive())
                return;
            SetProcessing(false);
            // INVALID_INPUT gets a text of its own; other errors take FailureState, which offers a
            // new request.
            if (AErrors.HasCode(QStringLiteral("INVALID_INPUT")))
                ShowError(LocaleText(QStringLiteral("text.Users.Accounts.ErrorInvalidInput")));
            else
                FailureState();
        });
}
