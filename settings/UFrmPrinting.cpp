/*
 * Shows a small notice with a spinner and two lines of text over a dimmed form while a test print
 * runs. Execute builds the dimming layer and the popup, shows both and returns at once without a
 * modal loop, so the caller must end the notice with CloseForm. One static pointer ties Execute,
 * CloseForm and Current together and keeps a single popup current at a time.
 */
#include "UFrmPrinting.h"

#include "UFendixActivityIndicators.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"

#include <QCloseEvent>
#include <QPointer>

namespace {

// Design sizes.
constexpr int kPrintingWidth = 300;
constexpr int kPrintingHeight = 176;
constexpr int kPrintingSide = 16;
constexpr int kPrintingPictureTop = 32;
constexpr int kPrintingPicture = 40;
constexpr int kPrintingTitleTop = 88;
constexpr int kPrintingTitleHeight = 28;
constexpr int kPrintingDescTop = 120;
constexpr int kPrintingDescHeight = 22;
// The dimming layer: black at 153 of 255.
constexpr quint8 kPrintingDimming = 153;

QPointer<TFrmPrinting> &PrintingPopup()
{
    // QPointer turns null by itself when the popup is destroyed, so a deletion outside CloseForm
    // leaves no dangling pointer here.
    static QPointer<TFrmPrinting> shown;
    return shown;
}

} // namespace

TFrmPrinting::TFrmPrinting(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    setObjectName(QStringLiteral("FrmPrinting"));
    setWindowTitle(QStringLiteral("테스트 출력 중"));
    panelMain = AddPopupPanel(this, kPrintingWidth, kPrintingHeight);
    imgLoading = new TFendixActivityIndicator(panelMain);
    imgLoading->setObjectName(QStringLiteral("imgLoading"));
    imgLoading->SetStyleId(QStringLiteral("bevels-activity"));
    // Centred across the panel: (300 - 40) / 2 puts the left edge at 130.
    imgLoading->setGeometry((kPrintingWidth - kPrintingPicture) / 2, kPrintingPictureTop,
                            kPrintingPicture, kPrintingPicture);
    lblTitle = AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-subtitle1"),
                             QStringLiteral("text.Settings.SettingsReceipts.WaitPlease"),
                             QRect(kPrintingSide, kPrintingTitleTop,
                                   kPrintingWidth - 2 * kPrintingSide, kPrintingTitleHeight));
    lblTitle->SetText(QStringLiteral("조금만 기다려주세요."));
    lblDesc = AddPopupLabel(panelMain, "lblDesc", QStringLiteral("labels-captions-regular-grey"),
                            QStringLiteral("text.Settings.SettingsReceipts.TestPrinting"),
                            QRect(kPrintingSide, kPrintingDescTop,
                                  kPrintingWidth - 2 * kPrintingSide, kPrintingDescHeight));
    lblDesc->SetText(QStringLiteral("테스트 출력 중입니다."));
}

void TFrmPrinting::Execute(QWidget *AParentForm)
{
    if (PrintingPopup())
        return;
    auto *back = new TPopupBackForm(AParentForm, kPrintingDimming, QColor(0, 0, 0));
    TCreateArgs args;
    args.Owner = back;
    args.BackForm = back;
    args.AlphaBlend = kPrintingDimming;
    auto *popup = new TFrmPrinting(args);
    popup->InitializeForm();
    PrintingPopup() = popup;
    // The layer goes with the popup.
    connect(popup, &QObject::destroyed, back, &QObject::deleteLater);
    // With no parent form the layer stays hidden and the popup is not positioned here.
    if (AParentForm != nullptr) {
        const QRect over(AParentForm->mapToGlobal(QPoint(0, 0)), AParentForm->size());
        back->setGeometry(over);
        back->show();
        // Over a 1000 by 600 form at the screen origin the centre is (499, 299), so a 300 by 176
        // popup lands at (349, 211).
        popup->move(over.center() - QPoint(popup->width() / 2, popup->height() / 2));
    }
    popup->show();
    popup->raise();
}

void TFrmPrinting::CloseForm()
{
    TFrmPrinting *popup = PrintingPopup();
    if (popup == nullptr)
        return;
    // Cleared before the deferred deletion, so an Execute that follows at once opens a new popup
    // instead of returning early.
    PrintingPopup() = nullptr;
    popup->FClosing = true;
    popup->hide();
    // The layer is deleted only after the popup is destroyed, so it is hidden now to lift the
    // dimming immediately.
    if (QWidget *back = popup->BackForm())
        back->hide();
    popup->deleteLater();
}

TFrmPrinting *TFrmPrinting::Current()
{
    return PrintingPopup();
}

void TFrmPrinting::closeEvent(QCloseEvent *AEvent)
{
    // Only the end of the print closes it.
    if (!FClosing) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

void TFrmPrinting::keyPressEvent(QKeyEvent *AEvent)
{
    // Esc would end a modal run; this popup waits for its print.
    AEvent->accept();
}
