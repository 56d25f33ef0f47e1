/*
 * Builds a small modal notice about orders that were completed automatically, with a "do not show
 * again" box and two buttons. The constructor lays everything out at design size, except the three
 * labels of the first text line, which start with no width. They get their places in showEvent,
 * since their widths depend on the final texts and fonts. The check box governs the confirm
 * button, so the popup ends with mrOk only when the box is ticked, while the close button ends it
 * with mrCancel. Storing that choice is not done here.
 */
#include "UFrmOrderFinishedAutoCompleted.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"

#include <QFontMetrics>

#include <array>

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kFinishedWidth = 401;
constexpr int kFinishedHeight = 264;
constexpr int kFinishedSide = 16;
constexpr int kFinishedTitleTop = 40;
constexpr int kFinishedTitleHeight = 28;
constexpr int kFinishedLineHeight = 20;
// Each top is derived from the row above, so changing one height or gap moves the rows below it:
// 40 + 28 + 12 = 80 here, then 80 + 20 + 2 = 102 for the second line and 102 + 20 + 16 = 138 for
// the box.
constexpr int kFinishedFirstLineTop = kFinishedTitleTop + kFinishedTitleHeight + 12;
constexpr int kFinishedSecondLineTop = kFinishedFirstLineTop + kFinishedLineHeight + 2;
constexpr int kFinishedBoxTop = kFinishedSecondLineTop + kFinishedLineHeight + 16;
constexpr int kFinishedBoxHeight = 24;
constexpr int kFinishedButtonHeight = 56;
constexpr int kFinishedButtonsBottom = 16;
constexpr int kFinishedButtonGap = 9;

} // namespace

TFrmOrderFinishedAutoCompleted::TFrmOrderFinishedAutoCompleted(const TCreateArgs &AArgs)
    : TButtonOnlyPopup(AArgs)
{
    setObjectName(QStringLiteral("FrmOrderFinishedAutoCompleted"));
    setWindowTitle(QStringLiteral("주문 자동 완료 안내"));
    panelMain = AddPopupPanel(this, kFinishedWidth, kFinishedHeight);
    const int inner = kFinishedWidth - 2 * kFinishedSide;
    lblTitle = AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-subtitle1"),
                             QStringLiteral("text.Orders.Commons.orderFinishedTitle"),
                             QRect(kFinishedSide, kFinishedTitleTop, inner, kFinishedTitleHeight),
                             TAlignment::taCenter, false, this);

    // Holds the three parts of the first line, so their positions are relative to this panel and
    // the row can be centred in its width.
    panelSubTitles = new TFendixPanel(panelMain);
    panelSubTitles->setObjectName(QStringLiteral("panelSubTitles"));
    panelSubTitles->SetStyleId(QStringLiteral("panels-background"));
    panelSubTitles->setGeometry(kFinishedSide, kFinishedFirstLineTop, inner, kFinishedLineHeight);
    // Placed side by side once their texts are known (CentreFirstLine).
    const QRect part(0, 0, 0, kFinishedLineHeight);
    lblSubTitle01 = AddPopupLabel(panelSubTitles, "lblSubTitle01",
                                  QStringLiteral("labels-captions-regular-black"),
                                  QStringLiteral("text.Orders.Commons.orderFinishedSubTitle01"),
                                  part, TAlignment::taLeftJustify);
    lblSubTitle02 =
        AddPopupLabel(panelSubTitles, "lblSubTitle02", QStringLiteral("labels-captions-medium-red"),
                      QStringLiteral("text.Orders.Commons.orderFinishedSubTitle02"), part,
                      TAlignment::taLeftJustify);
    lblSubTitle03 = AddPopupLabel(panelSubTitles, "lblSubTitle03",
                                  QStringLiteral("labels-captions-regular-black"),
                                  QStringLiteral("text.Orders.Commons.orderFinishedSubTitle03"),
                                  part, TAlignment::taLeftJustify);
    // This line is a single label in one style, so its own alignment centres it across the full
    // inner width and CentreFirstLine leaves it alone.
    lblSubTitle04 =
        AddPopupLabel(panelMain, "lblSubTitle04", QStringLiteral("labels-captions-regular-black"),
                      QStringLiteral("text.Orders.Commons.orderFinishedSubTitle04"),
                      QRect(kFinishedSide, kFinishedSecondLineTop, inner, kFinishedLineHeight),
                      TAlignment::taCenter, true);

    chkDoNotShowAgain = new TFendixCheckBox(panelMain);
    chkDoNotShowAgain->setObjectName(QStringLiteral("chkDoNotShowAgain"));
    chkDoNotShowAgain->SetStyleId(QStringLiteral("checkboxes-medium"));
    chkDoNotShowAgain->SetTextLocaleId(QStringLiteral("text.Commons.DoNotShowAgain"));
    chkDoNotShowAgain->setGeometry(kFinishedSide, kFinishedBoxTop, inner, kFinishedBoxHeight);
    chkDoNotShowAgain->SetChecked(false);

    // Counted up from the bottom edge: 264 - 16 - 56 = 192, which leaves 30 below the check box,
    // whose row ends at 138 + 24 = 162.
    const int buttonsTop = kFinishedHeight - kFinishedButtonsBottom - kFinishedButtonHeight;
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panelMain, QRect(kFinishedSide, buttonsTop, inner, kFinishedButtonHeight),
        kFinishedButtonGap, "btnClose", QStringLiteral("text.Commons.Close"), "btnConfirm",
        QStringLiteral("text.Commons.Confirm"));
    btnClose = buttons.Second;
    btnConfirm = buttons.Main;
    // Set by hand to match the unticked box, because the handler connected below runs only on a
    // later change.
    btnConfirm->setEnabled(false);
    connect(chkDoNotShowAgain, &TFendixCheckControl::Changed, this,
            [this] { btnConfirm->setEnabled(chkDoNotShowAgain->Checked()); });
    connect(btnClose, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrCancel); });
    // The box is tested again on the click, so mrOk always means that it was ticked at that
    // moment.
    connect(btnConfirm, &TFendixControl::Clicked, this, [this] {
        if (chkDoNotShowAgain->Checked())
            End(ModalResults::mrOk);
    });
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
        // The added space is measured with the text to keep a word gap before the next label, and
        // the 2 extra pixels give the text a little slack.
        widths[i] = QFontMetrics(parts[i]->font()).horizontalAdvance(parts[i]->Text() + u' ') + 2;
        total += widths[i];
    }
    // With a panel 369 wide and widths of 100, 120 and 80, the total is 300, so left is 69 / 2 =
    // 34 and the labels start at 34, 134 and 254. A row wider than the panel starts at 0 and loses
    // its right end, not its beginning.
    int left = qMax(0, (panelSubTitles->width() - total) / 2);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i]->setGeometry(left, 0, widths[i], panelSubTitles->height());
        left += widths[i];
    }
}

void TFrmOrderFinishedAutoCompleted::showEvent(QShowEvent *AEvent)
{
    // Runs before the base handler and again on every show. Repeating it is harmless, as the
    // positions are worked out afresh from the current texts and fonts.
    CentreFirstLine();
    TFendixPopupForm::showEvent(AEvent);
}
