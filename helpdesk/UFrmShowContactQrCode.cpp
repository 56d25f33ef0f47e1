/*
 * Lays the chat popup out in design pixels, asks the server for the chat's address when the popup
 * is first shown, and turns the answer into a QR code and an enabled button. The constructor
 * builds the widgets with the PC button off; showEvent starts the one read through FLink. Success
 * and failure both end in LinkRead, where an empty address stands for failure. LinkRead is the one
 * place that fills FChatLink, and the button's click handler reads it from there.
 */
#include "UFrmShowContactQrCode.h"

#include "UContactChatLinks.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "ULoggers.h"
#include "UQrCodes.h"
#include "UWebAddresses.h"

namespace {

// Design pixels.
constexpr int kChatWidth = 380;
// The stacked rows end at 352 (24+32+12, 22, 22+12, 200+6, 22) and the buttons start at 398, so 46
// pixels are spare. A taller row eats into that gap, as the two groups are placed independently.
constexpr int kChatHeight = 470;
constexpr int kChatSide = 24;
constexpr int kChatTitleHeight = 32;
constexpr int kChatLineHeight = 22;
constexpr int kChatCodeSide = 200;
constexpr int kChatButtonHeight = 48;
constexpr int kChatGap = 12;

} // namespace

TFrmShowContactQrCode::TFrmShowContactQrCode(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs), FStoreId(AArgs.Data.value(0).toInt()),
      FLink(std::make_unique<TContactChatLink>())
{
    setObjectName(QStringLiteral("FrmShowContactQrCode"));
    setWindowTitle(QStringLiteral("채팅 상담"));
    panelMain = AddPopupPanel(this, kChatWidth, kChatHeight);
    const int inner = kChatWidth - 2 * kChatSide;
    int top = kChatSide;
    lblTitle = AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-subtitle1"), {},
                             QRect(kChatSide, top, inner, kChatTitleHeight), TAlignment::taCenter,
                             false, this);
    lblTitle->SetText(QStringLiteral("1:1 채팅 상담"));
    top += kChatTitleHeight + kChatGap;
    lblDesc01 =
        AddPopupLabel(panelMain, "lblDesc01", QStringLiteral("labels-captions-regular-black"), {},
                      QRect(kChatSide, top, inner, kChatLineHeight), TAlignment::taCenter);
    lblDesc01->SetText(QStringLiteral("휴대폰 카메라로 QR 코드를 찍으면"));
    top += kChatLineHeight;
    lblDesc02 =
        AddPopupLabel(panelMain, "lblDesc02", QStringLiteral("labels-captions-regular-black"), {},
                      QRect(kChatSide, top, inner, kChatLineHeight), TAlignment::taCenter);
    lblDesc02->SetText(QStringLiteral("상담원과 채팅할 수 있어요."));
    top += kChatLineHeight + kChatGap;
    pbQrCode = new TQrCodeBox(panelMain);
    pbQrCode->setObjectName(QStringLiteral("pbQrCode"));
    pbQrCode->setGeometry((kChatWidth - kChatCodeSide) / 2, top, kChatCodeSide, kChatCodeSide);
    top += kChatCodeSide + kChatGap / 2;
    lblNotation =
        AddPopupLabel(panelMain, "lblNotation", QStringLiteral("labels-captions-regular-grey"), {},
                      QRect(kChatSide, top, inner, kChatLineHeight), TAlignment::taCenter);
    lblNotation->SetText(QStringLiteral("채팅 주소를 받고 있어요…"));

    const int buttonTop = kChatHeight - kChatSide - kChatButtonHeight;
    // With an inner width of 332 each button gets 160. The right one takes what is left over, so
    // an odd width would still end flush with the side margin.
    const int half = (inner - kChatGap) / 2;
    btnClose =
        AddPopupButton(panelMain, "btnClose", QStringLiteral("buttons-outlined-large-primary"), {},
                       QRect(kChatSide, buttonTop, half, kChatButtonHeight));
    btnClose->SetText(QStringLiteral("닫기"));
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    btnConnect = AddPopupButton(
        panelMain, "btnConnect", QStringLiteral("buttons-depressed-large-primary"), {},
        QRect(kChatSide + half + kChatGap, buttonTop, inner - half - kChatGap, kChatButtonHeight));
    btnConnect->SetText(QStringLiteral("PC에서 열기"));
    // No address is known yet; LinkRead decides later whether the button comes on.
    btnConnect->setEnabled(false);
    connect(btnConnect, &TFendixControl::Clicked, this, [this] {
        if (!FChatLink.isEmpty())
            OpenWebAddress(FChatLink);
    });
}

// Defined here, where TContactChatLink is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
TFrmShowContactQrCode::~TFrmShowContactQrCode() = default;

TModalResult TFrmShowContactQrCode::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                            int AStoreId)
{
    return TFendixPopupForm::ExecuteWith<TFrmShowContactQrCode>(AParentForm, ACaller, {AStoreId});
}

// Qt can send more than one show event to a window, so FStarted lets only the first one start a
// read.
void TFrmShowContactQrCode::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    if (FStarted)
        return;
    // Both flags are set before the call, so an answer given during the call itself would not have
    // its FReading = false overwritten.
    FStarted = true;
    FReading = true;
    // The record is the popup's: an answer after the popup has gone is dropped with it.
    FLink->ReadContactChatLinkAsync(
        FStoreId, [this](TObject *) { LinkRead(FLink->GetUrl()); },
        [this](TObject *, int, const TGqlErrors &, const QString &AMessage) {
            // The server's message goes to the log only; the user gets LinkRead's fixed notation.
            LoggerHandler().Warn(QStringLiteral("CONTACT_CHAT_LINK_FAILED"), AMessage);
            LinkRead({});
        });
}

void TFrmShowContactQrCode::LinkRead(const QString &ALink)
{
    FReading = false;
    FChatLink = ALink;
    // The box must encode first, because the next line asks it whether a code came out.
    pbQrCode->SetText(ALink);
    // An address too long for a QR code gives a null code, and then the button stays off although
    // FChatLink is set.
    btnConnect->setEnabled(!ALink.isEmpty() && !pbQrCode->Code().isNull());
    lblNotation->SetText(
        ALink.isEmpty() ? QStringLiteral("채팅 주소를 받지 못했어요. 잠시 후 다시 열어 주세요.")
                        : QStringLiteral("이 QR 코드는 이 가게의 상담에만 쓰여요."));
}
