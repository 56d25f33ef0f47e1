#pragma once

#include "UFendixFormBases.h"
#include "UHelpdeskPresentations.h"

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TQrCodeBox;

// A QR code to read with a phone: the online manual, or another page of the contact centre. Its
// texts and height follow its kind; btnLink (the manual only) opens the page in the PC's
// browser, btnClose ends it with mrOk. Data: 0 the kind (TQRFormType), 1 the page's address.
// GUI thread only.
class TFrmQRCode final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmQRCode(const TCreateArgs &AArgs);

    static TModalResult Execute(QWidget *AParentForm, TQRFormType AType, const QString &AAddress);

    [[nodiscard]] TQRFormType FormType() const { return FQRFormType; }
    [[nodiscard]] TQrCodeBox *Code() const { return imgQR; }
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixButton *LinkButton() const { return btnLink; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }

private:
    TQRFormType FQRFormType;
    QString FAddress;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc01;
    TFendixLabel *lblDesc02;
    TQrCodeBox *imgQR;
    TFendixButton *btnLink;
    TFendixButton *btnClose;
};
