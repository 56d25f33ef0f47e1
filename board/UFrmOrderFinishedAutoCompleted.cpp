#include "UFrmOrderFinishedAutoCompleted.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"

#include <QCloseEvent>
#include <QFontMetrics>

#include <array>

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kWidth = 401;
constexpr int kHeight = 264;
constexpr int kSide = 16;
constexpr int kTitleTop = 40;
constexpr int kTitleHeight = 28;
constexpr int kLineHeight = 20;
constexpr int kFirstLineTop = kTitleTop + kTitleHeight + 12;
constexpr int kSecondLineTop = kFirstLineTop + kLineHeight + 2;
constexpr int kBoxTop = kSecondLineTop + kLineHeight + 16;
constexpr int kBoxHeight = 24;
constexpr int kButtonHeight = 56;
constexpr int kButtonsBottom = 16;
constexpr int kButtonGap = 9;

TFendixLabel *NewLine(QWidget *AParent, const char *AName, const char *AStyle, const char *AKey)
{
    auto *label = new TFendixLabel(AParent);
    label->setObjectName(QLatin1String(AName));
    label->SetStyleId(QLatin1String(AStyle));
    label->SetTextLocaleId(QLatin1String(AKey));
    label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    return label;
}

TFendixButton *NewButton(QWidget *AParent, const char *AName, const char *AStyle, const char *AKey,
                         int ALeft, int AWidth)
{
    auto *button = new TFendixButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->SetStyleId(QLatin1String(AStyle));
    button->SetTextLocaleId(QLatin1String(AKey));
    button->setGeometry(ALeft, kHeight - kButtonsBottom - kButtonHeight, AWidth, kButtonHeight);
    return button;
}

} // namespace

TFrmOrderFinishedAutoCompleted::TFrmOrderFinishedAutoCompleted(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs)
{
    setObjectName(QStringLiteral("FrmOrderFinishedAutoCompleted"));
    setWindowTitle(QStringLiteral("주문 자동 완료 안내"));
    resize(kWidth, kHeight);
    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panels-background"));
    panelMain->setGeometry(0, 0, kWidth, kHeight);

    lblTitle = NewLine(panelMain, "lblTitle", "labels-subtitle1",
                       "text.Orders.Commons.orderFinishedTitle");
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblTitle->setGeometry(kSide, kTitleTop, kWidth - 2 * kSide, kTitleHeight);

    panelSubTitles = new TFendixPanel(panelMain);
    panelSubTitles->setObjectName(QStringLiteral("panelSubTitles"));
    panelSubTitles->SetStyleId(QStringLiteral("panels-background"));
    panelSubTitles->setGeometry(kSide, kFirstLineTop, kWidth - 2 * kSide, kLineHeight);
    lblSubTitle01 = NewLine(panelSubTitles, "lblSubTitle01", "labels-captions-regular-black",
                            "text.Orders.Commons.orderFinishedSubTitle01");
    lblSubTitle02 = NewLine(panelSubTitles, "lblSubTitle02", "labels-captions-medium-red",
                            "text.Orders.Commons.orderFinishedSubTitle02");
    lblSubTitle03 = NewLine(panelSubTitles, "lblSubTitle03", "labels-captions-regular-black",
                            "text.Orders.Commons.orderFinishedSubTitle03");
    lblSubTitle04 = NewLine(panelMain, "lblSubTitle04", "labels-captions-regular-black",
                            "text.Orders.Commons.orderFinishedSubTitle04");
    lblSubTitle04->SetAlignment(TAlignment::taCenter);
    lblSubTitle04->SetMultiLine(true);
    lblSubTitle04->setGeometry(kSide, kSecondLineTop, kWidth - 2 * kSide, kLineHeight);

    chkDoNotShowAgain = new TFendixCheckBox(panelMain);
    chkDoNotShowAgain->setObjectName(QStringLiteral("chkDoNotShowAgain"));
    chkDoNotShowAgain->SetStyleId(QStringLiteral("checkboxes-medium"));
    chkDoNotShowAgain->SetTextLocaleId(QStringLiteral("text.Commons.DoNotShowAgain"));
    chkDoNotShowAgain->setGeometry(kSide, kBoxTop, kWidth - 2 * kSide, kBoxHeight);
    chkDoNotShowAgain->SetChecked(false);

    const int buttonWidth = (kWidth - 2 * kSide - kButtonGap) / 2;
    btnClose = NewButton(panelMain, "btnClose", "buttons-outlined-large-primary",
                         "text.Commons.Close", kSide, buttonWidth);
    btnConfirm = NewButton(panelMain, "btnConfirm", "buttons-depressed-large-primary",
                           "text.Commons.Confirm", kWidth - kSide - buttonWidth, buttonWidth);
    btnConfirm->setEnabled(false);
    connect(chkDoNotShowAgain, &TFendixCheckControl::Changed, this,
            [this] { btnConfirm->setEnabled(chkDoNotShowAgain->Checked()); });
    connect(btnClose, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrCancel); });
    connect(btnConfirm, &TFendixControl::Clicked, this, [this] {
        if (chkDoNotShowAgain->Checked())
            End(ModalResults::mrOk);
    });

    for (QWidget *w : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(w);
}

bool TFrmOrderFinishedAutoCompleted::Execute(QWidget *AParent)
{
    return TFendixPopupForm::Execute<TFrmOrderFinishedAutoCompleted>(AParent, nullptr);
}

void TFrmOrderFinishedAutoCompleted::CentreFirstLine()
{
    // Once the form is made, scaled and styled: the texts, fonts and the panel's width are
    // final.
    int total = 0;
    std::array<TFendixLabel *, 3> parts{lblSubTitle01, lblSubTitle02, lblSubTitle03};
    std::array<int, 3> widths{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        widths[i] = QFontMetrics(parts[i]->font()).horizontalAdvance(parts[i]->Text() + u' ') + 2;
        total += widths[i];
    }
    int left = qMax(0, (panelSubTitles->width() - total) / 2);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i]->setGeometry(left, 0, widths[i], panelSubTitles->height());
        left += widths[i];
    }
}

void TFrmOrderFinishedAutoCompleted::showEvent(QShowEvent *AEvent)
{
    CentreFirstLine();
    TFendixPopupForm::showEvent(AEvent);
}

void TFrmOrderFinishedAutoCompleted::End(TModalResult AResult)
{
    FButtonUsed = true;
    SetModalResult(AResult);
}

void TFrmOrderFinishedAutoCompleted::closeEvent(QCloseEvent *AEvent)
{
    // Only the two buttons end it: Esc, a press on the dimmed area or a close from outside
    // are refused.
    if (!FButtonUsed) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}
