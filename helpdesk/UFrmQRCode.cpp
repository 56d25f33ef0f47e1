/*
 * Builds a popup that shows an address as a QR code, with a title, two lines of text and a close
 * button. The kind of form selects the texts, the height and whether a second button offers to
 * open the same address in the browser. The upper parts are stacked downwards from the title,
 * while the buttons are placed upwards from the bottom edge, so the popup height decides the space
 * between them.
 */
#include "UFrmQRCode.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UQrCodes.h"
#include "UWebAddresses.h"

namespace {

// Design pixels.
constexpr int kQrWidth = 360;
constexpr int kQrSide = 24;
constexpr int kQrTitleTop = 24;
constexpr int kQrTitleHeight = 32;
constexpr int kQrLineHeight = 22;
constexpr int kQrCodeSide = 170;
constexpr int kQrButtonHeight = 48;
constexpr int kQrGap = 12;

} // namespace

// Entry 0 is the kind as an integer and entry 1 the address. Missing entries read as 0 and as
// empty text.
TFrmQRCode::TFrmQRCode(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs), FQRFormType(static_cast<TQRFormType>(AArgs.Data.value(0).toInt())),
      FAddress(AArgs.Data.value(1).toString())
{
    setObjectName(QStringLiteral("FrmQRCode"));
    setWindowTitle(QStringLiteral("QR 코드"));
    const TQrFormPresentation shown = QrFormPresentation(FQRFormType);
    const int height = shown.PopupHeight;
    panelMain = AddPopupPanel(this, kQrWidth, height);
    const int inner = kQrWidth - 2 * kQrSide;
    lblTitle = AddPopupLabel(
        panelMain, "lblTitle", QStringLiteral("labels-subtitle1"), QLatin1String(shown.TitleKey),
        QRect(kQrSide, kQrTitleTop, inner, kQrTitleHeight), TAlignment::taCenter, false, this);
    // Running top edge: the text lines start at 24 + 32 + 12 = 68 and at 90, the code at 124, and
    // it ends at 294.
    int top = kQrTitleTop + kQrTitleHeight + kQrGap;
    lblDesc01 =
        AddPopupLabel(panelMain, "lblDesc01", QStringLiteral("labels-captions-regular-black"),
                      QLatin1String(shown.FirstLineKey), QRect(kQrSide, top, inner, kQrLineHeight),
                      TAlignment::taCenter);
    top += kQrLineHeight;
    lblDesc02 =
        AddPopupLabel(panelMain, "lblDesc02", QStringLiteral("labels-captions-regular-black"),
                      QLatin1String(shown.SecondLineKey), QRect(kQrSide, top, inner, kQrLineHeight),
                      TAlignment::taCenter);
    top += kQrLineHeight + kQrGap;
    imgQR = new TQrCodeBox(panelMain);
    imgQR->setObjectName(QStringLiteral("imgQR"));
    // Centred across the popup: (360 - 170) / 2 = 95 on either side.
    imgQR->setGeometry((kQrWidth - kQrCodeSide) / 2, top, kQrCodeSide, kQrCodeSide);
    imgQR->SetText(FAddress);

    // Counted from the bottom: the close button starts 72 above the edge, the link button 126
    // above it. To keep the buttons clear of the code, which ends at 294, the popup needs a height
    // of at least 420 with the link and 366 without.
    const int closeTop = height - kQrSide - kQrButtonHeight;
    btnClose = AddPopupButton(
        panelMain, "btnClose", QStringLiteral("buttons-outlined-large-primary"),
        QStringLiteral("text.Commons.Close"), QRect(kQrSide, closeTop, inner, kQrButtonHeight));
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    btnLink = AddPopupButton(
        panelMain, "btnLink", QStringLiteral("buttons-depressed-large-primary"),
        QStringLiteral("text.Commons.CustomerService.Link"),
        QRect(kQrSide, closeTop - kQrGap / 2 - kQrButtonHeight, inner, kQrButtonHeight));
    // The button is built for each kind and only hidden where it is not wanted, so btnLink is a
    // valid pointer in both cases.
    btnLink->setVisible(shown.ShowsLink);
    connect(btnLink, &TFendixControl::Clicked, this, [this] { OpenWebAddress(FAddress); });
}

TModalResult TFrmQRCode::Execute(QWidget *AParentForm, TQRFormType AType, const QString &AAddress)
{
    // The kind travels as an integer in the data list, and the constructor casts it back, so both
    // places have to keep the same order and type.
    return TFendixPopupForm::ExecuteWith<TFrmQRCode>(AParentForm, nullptr,
                                                     {static_cast<int>(AType), AAddress});
}
