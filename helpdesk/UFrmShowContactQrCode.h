#pragma once

#include "UFendixFormBases.h"

#include <memory>

class TContactChatLink;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TQrCodeBox;

// The contact centre's one-to-one chat as a QR code to read with a phone. The chat's address is
// the one the server issues for the signed-in user of the store (read when the popup opens; the
// code shows once it has come): the program neither signs it nor puts names or phones in it.
// btnConnect opens it in the PC's browser; btnClose ends the popup with mrOk. Without an address
// (the read failed) the box stays white, the notation says so and btnConnect stays off. Data:
// 0 the store id. GUI thread only.
class TFrmShowContactQrCode final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmShowContactQrCode(const TCreateArgs &AArgs);
    ~TFrmShowContactQrCode() override;

    static TModalResult Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller, int AStoreId);

    [[nodiscard]] QString ChatLink() const { return FChatLink; }
    [[nodiscard]] bool IsReading() const { return FReading; }
    [[nodiscard]] TQrCodeBox *Code() const { return pbQrCode; }
    [[nodiscard]] TFendixLabel *Notation() const { return lblNotation; }
    [[nodiscard]] TFendixButton *ConnectButton() const { return btnConnect; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void LinkRead(const QString &ALink);

    int FStoreId = 0;
    bool FStarted = false;
    bool FReading = false;
    QString FChatLink;
    std::unique_ptr<TContactChatLink> FLink;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc01;
    TFendixLabel *lblDesc02;
    TQrCodeBox *pbQrCode;
    TFendixLabel *lblNotation;
    TFendixButton *btnConnect;
    TFendixButton *btnClose;
};
