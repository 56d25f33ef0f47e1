/*
 * Asks staff what to do about a lost relay link and lets the popup go only with a known outcome.
 * Execute packs the failure reason and phone number into the popup's data, and the constructor
 * reads them back to choose the texts. Each way out, the two buttons and EndWithSession, first
 * sets its own flag and then the modal result. closeEvent checks those three flags, so any new way
 * out needs a flag of its own or its close is refused.
 */
#include "UFrmShowHalvoDisconnected.h"

#include "UAgencyLogoCollections.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFrmPopupMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderAgencies.h"
#include "UStringUtils.h"

#include <QCloseEvent>

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kWidth = 520;
constexpr int kHeight = 479;
constexpr int kSide = 24;
constexpr int kLogoTop = 32;
constexpr int kLogoSide = 180;
// Each top builds on the one above: the title starts at 32 + 180 + 16 = 228 and the first
// description line at 228 + 36 + 12 = 276. A change to the logo size moves everything down to the
// third line, but not the buttons, which are placed from the bottom edge.
constexpr int kTitleTop = kLogoTop + kLogoSide + 16;
constexpr int kTitleHeight = 36;
constexpr int kDescTop = kTitleTop + kTitleHeight + 12;
constexpr int kDescHeight = 22;
constexpr int kDescGap = 4;
constexpr int kButtonHeight = 56;
constexpr int kButtonGap = 8;

} // namespace

TFrmShowHalvoDisconnected::TFrmShowHalvoDisconnected(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs),
      FFailReason(static_cast<THalvoConnectionResult>(AArgs.Data.value(0).toInt())),
      FCallCenterNumber(AArgs.Data.value(1).toString())
{
    setObjectName(QStringLiteral("FrmShowHalvoDisconnected"));
    setWindowTitle(QStringLiteral("할보 주문 연동"));
    panelMain = AddPopupPanel(this, kWidth, kHeight);
    constexpr int inner = kWidth - 2 * kSide;
    imgLogo = new TFendixImage(panelMain);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    // The platform's logo is small: drawn no larger than its largest picture, it stays sharp.
    imgLogo->SetEnlarges(false);
    imgLogo->SetImageCollection(OrderAgencyLogoCollection());
    const TOrderAgency *agency = OrderAgencies().GetOrderAgency(QStringLiteral("halvo_delivery"));
    // The catalogue may lack the platform or hold it without a picture (a negative index); both
    // cases take the built-in file.
    if (agency != nullptr && agency->ImageIndex() >= 0)
        imgLogo->SetImageIndex(agency->ImageIndex());
    else // before the catalogue was read: the platform's own picture
        imgLogo->SetImageFile(QStringLiteral(":/images/logo_order_halvo_delivery_3x.png"));
    imgLogo->setGeometry((kWidth - kLogoSide) / 2, kLogoTop, kLogoSide, kLogoSide);
    // Only this one reason picks the wording about installing. Every other value, bcrNone
    // included, gets the wording about running the app, and the first description line is the same
    // for both.
    const bool notInstalled = FFailReason == THalvoConnectionResult::bcrAppNotInstalled;
    lblTitle = AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-h1"),
                             notInstalled ? QStringLiteral("text.Stores.StoreAgencies.HalvoDll."
                                                           "titleDidYouInstallHalvoApp")
                                          : QStringLiteral("text.Stores.StoreAgencies.HalvoDll."
                                                           "titleDidYouRunHalvoApp"),
                             QRect(kSide, kTitleTop, inner, kTitleHeight), TAlignment::taCenter,
                             false, this);
    // Rows are 26 apart (22 high plus a gap of 4): indexes 0, 1 and 2 start at 276, 302 and 328,
    // so the last ends at 350, above the buttons at 399.
    const auto descRect = [](int AIndex) {
        return QRect(kSide, kDescTop + AIndex * (kDescHeight + kDescGap), inner, kDescHeight);
    };
    lblDesc01 =
        AddPopupLabel(panelMain, "lblDesc01", QStringLiteral("labels-body1-regular-black"),
                      QStringLiteral("text.Stores.StoreAgencies.HalvoDll.descDidYouRunHalvoApp01"),
                      descRect(0), TAlignment::taCenter, false, this);
    lblDesc02 = AddPopupLabel(
        panelMain, "lblDesc02", QStringLiteral("labels-body1-regular-black"),
        notInstalled
            ? QStringLiteral("text.Stores.StoreAgencies.HalvoDll.descDidYouInstallHalvoApp02")
            : QStringLiteral("text.Stores.StoreAgencies.HalvoDll.descDidYouRunHalvoApp02"),
        descRect(1), TAlignment::taCenter, false, this);
    // The third line is a format: set as text once the popup is made.
    lblDesc03 = AddPopupLabel(panelMain, "lblDesc03", QStringLiteral("labels-body1-regular-grey"),
                              QString(), descRect(2), TAlignment::taCenter, false, this);
    // The phone number is put into its separated form first and then filled into the translated
    // format, which a plain text key could not do.
    lblDesc03->SetText(FormatLocaleTexts(
        LocaleText(QStringLiteral("text.Stores.StoreAgencies.HalvoDll.descDidYouRunHalvoApp03")),
        {StringUtil().AsSeparatedPhoneNumber(FCallCenterNumber)}));
    const int buttonTop = kHeight - kSide - kButtonHeight;
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panelMain, QRect(kSide, buttonTop, inner, kButtonHeight), kButtonGap, "btnStop",
        QStringLiteral("text.Stores.StoreAgencies.HalvoDll.StopIntegration"), "btnConfirm",
        QStringLiteral("text.Commons.Reconnect"));
    // The pair names its buttons by role: the second one turns the link off, the main one
    // reconnects.
    btnStop = buttons.Second;
    btnConfirm = buttons.Main;
    connect(btnConfirm, &TFendixControl::Clicked, this, [this] {
        // Set before the modal result, because closeEvent looks at the flag and not at the result.
        FTryReconnect = true;
        SetModalResult(ModalResults::mrOk);
    });
    connect(btnStop, &TFendixControl::Clicked, this, [this] {
        FStopIntegration = true;
        SetModalResult(ModalResults::mrStopIntegration);
    });
}

TModalResult TFrmShowHalvoDisconnected::Execute(QWidget *AParentForm,
                                                THalvoConnectionResult AFailReason,
                                                const QString &ACallCenterNumber)
{
    // The order must match what the constructor reads: the reason as an int at 0, the number at 1.
    return ExecuteWith<TFrmShowHalvoDisconnected>(
        AParentForm, nullptr, {static_cast<int>(AFailReason), ACallCenterNumber});
}

void TFrmShowHalvoDisconnected::EndWithSession()
{
    // Neither answer flag is set here, so the close passes without counting as a choice by staff.
    FSessionEnded = true;
    SetModalResult(ModalResults::mrCancel);
}

void TFrmShowHalvoDisconnected::closeEvent(QCloseEvent *AEvent)
{
    // Only an answer, or the end of its session, closes it: the link stays off until staff
    // choose.
    if (!FTryReconnect && !FStopIntegration && !FSessionEnded) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}
