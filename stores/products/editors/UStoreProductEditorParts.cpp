/*
 * Builds and arranges the widgets the menu editors have in common and handles the small
 * interactions around them. TEditorColumn creates the panels once, and its LayOut recomputes every
 * position from the frame's current size, so it has to run again after a resize or after a box or
 * button is shown or hidden. The price box works in two halves: PriceBox sets up the input, and
 * PriceFocusChanged swaps the text between bare digits and the amount as focus moves.
 * EditFromTable keeps the table's mark on the record that the editor really holds.
 */
#include "UStoreProductEditorParts.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTableViews.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStoreProductEditorRules.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UUsers.h"

#include <QEvent>

namespace StoreProductEditorParts {

namespace {

// Design sizes of the column.
constexpr int kColumnSide = 24;
constexpr int kColumnTitleTop = 20;
constexpr int kColumnTitleHeight = 32;
constexpr int kColumnBoxHeight = 56;
constexpr int kColumnGap = 12;
constexpr int kColumnButtonHeight = 48;
constexpr int kColumnButtonGap = 8;
constexpr int kColumnBottom = 20;

} // namespace

TEditorColumn::TEditorColumn(QWidget *AFrame)
    : FFrame(AFrame),
      FMain(FrameParts::Make<TFendixPanel>(AFrame, "panels-background", "panelMain"))
{
    FBox = new TFendixScrollBox(FMain);
    FBox->setObjectName(QStringLiteral("sbFields"));
    FBox->setFrameShape(QFrame::NoFrame);
    FBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // LayOut sizes the fields panel itself, so the scroll box must not stretch it to the viewport.
    FBox->setWidgetResizable(false);
    // Made without a parent because setWidget below reparents the panel and takes ownership of it.
    FFields = FrameParts::Make<TFendixPanel>(nullptr, "panels-background", "panelFields");
    FBox->setWidget(FFields);
}

void TEditorColumn::LayOut(TFendixLabel *ATitle, std::initializer_list<QWidget *> ABoxes,
                           QWidget *AArea, int AAreaMinimum, TFendixButton *ADelete,
                           TFendixButton *AConfirm)
{
    const auto px = [this](int ADesign) { return ScaledPixels(FFrame, ADesign); };
    FMain->setGeometry(FFrame->rect());
    const int side = px(kColumnSide);
    const int inner = qMax(0, FFrame->width() - 2 * side);
    const int buttonHeight = px(kColumnButtonHeight);
    // The button row is placed from the bottom edge upwards; qMax keeps it at the top edge when
    // the frame is too short.
    const int buttonsTop = qMax(0, FFrame->height() - px(kColumnBottom) - buttonHeight);
    // isHidden tells whether the widget itself was hidden, whereas isVisible is also false while a
    // parent is not shown. The layout therefore comes out right before the frame appears.
    if (ADelete->isHidden()) {
        AConfirm->setGeometry(side, buttonsTop, inner, buttonHeight);
    } else {
        // Both buttons get the same width and confirm is placed from the right edge, so an odd
        // pixel widens the gap. With inner 301 and a gap of 8, half is 146 and the gap becomes 9.
        const int half = (inner - px(kColumnButtonGap)) / 2;
        ADelete->setGeometry(side, buttonsTop, half, buttonHeight);
        AConfirm->setGeometry(side + inner - half, buttonsTop, half, buttonHeight);
    }

    // The fields end a gap above the buttons; what they need beyond that scrolls.
    const int boxHeight = qMax(0, buttonsTop - px(kColumnGap));
    // In design pixels the title part takes 20 + 32 + 12 = 64 and each visible box 56 + 12 = 68,
    // so three boxes need 268. The box height is the frame's less 20 + 48 + 12 = 80, so a frame of
    // 300 leaves 220 and scrolls.
    int needed = px(kColumnTitleTop) + px(kColumnTitleHeight) + px(kColumnGap);
    for (const QWidget *box : ABoxes)
        if (!box->isHidden())
            needed += px(kColumnBoxHeight) + px(kColumnGap);
    if (AArea != nullptr)
        needed += px(AAreaMinimum);
    const bool scrolls = needed > boxHeight;
    // The bar's width is taken off the fields only when they scroll, which keeps their right side
    // clear of the bar.
    const int barWidth = scrolls ? FBox->verticalScrollBar()->sizeHint().width() : 0;
    FBox->setGeometry(0, 0, FFrame->width(), boxHeight);
    // The panel is never lower than the scroll box, so an area can fill spare room, and never
    // lower than needed, so nothing is cut off.
    FFields->setGeometry(0, 0, qMax(0, FFrame->width() - barWidth), qMax(boxHeight, needed));
    const int fieldsInner = qMax(0, FFields->width() - 2 * side);
    int top = px(kColumnTitleTop);
    ATitle->setGeometry(side, top, fieldsInner, px(kColumnTitleHeight));
    top += px(kColumnTitleHeight) + px(kColumnGap);
    for (QWidget *box : ABoxes) {
        if (box->isHidden())
            continue;
        box->setGeometry(side, top, fieldsInner, px(kColumnBoxHeight));
        top += px(kColumnBoxHeight) + px(kColumnGap);
    }
    // The height needed already counts AAreaMinimum below the last box, so what remains here is at
    // least that minimum.
    if (AArea != nullptr)
        AArea->setGeometry(side, top, fieldsInner, qMax(0, FFields->height() - top));
}

TFendixEdit *EditBox(QWidget *AParent, const char *AName, const char *ATitleKey,
                     const char *ADesignTitle)
{
    auto *edit = FrameParts::Edit(AParent, AName);
    edit->SetTitleLocaleId(QLatin1String(ATitleKey));
    edit->SetTitleLabel(QString::fromUtf8(ADesignTitle));
    edit->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    edit->SetShowHintLabel(false);
    edit->SetHintOnTitleLabel(true);
    return edit;
}

TFendixEdit *PriceBox(QWidget *AParent, const char *AName, const char *ATitleKey,
                      const char *ADesignTitle)
{
    TFendixEdit *edit = EditBox(AParent, AName, ATitleKey, ADesignTitle);
    edit->SetNumbersOnly(true);
    edit->SetTextAlignment(TAlignment::taRightJustify);
    edit->SetKeyboardType(TKeyboardType::ktNumeric);
    // Reduces a pasted amount to its digits before it goes in: "12,000원" becomes "12000".
    edit->OnBeforePaste = [](QObject *, QString &AText, bool &) {
        AText = StoreProductEditors::PriceDigits(AText);
    };
    return edit;
}

bool PriceFocusChanged(TFendixEdit *ABox, const QEvent *AEvent)
{
    using namespace StoreProductEditors;
    if (AEvent->type() == QEvent::FocusIn) {
        // Typing sees the bare digits, at most a price's worth of them.
        ABox->SetText(PriceForEditing(ABox->Text()));
        // Set after the text: "9,999,999원" has ten characters and fits the limit of seven only
        // once it is bare digits.
        ABox->SetMaxLength(kPriceMaxDigits);
        return true;
    }
    if (AEvent->type() == QEvent::FocusOut) {
        // The amount shown takes more characters than the digits typed.
        ABox->SetMaxLength(0);
        // Text without digits, or with more than seven, counts as 0 here, so the box leaves
        // editing with an amount in it and not blank.
        ABox->SetText(CurrencyText(PriceWhileTyping(ABox->Text())));
        return true;
    }
    return false;
}

void TEditorColumn::ShowEditType(bool ACreating, const QString &ANewTitleKey, const QString &AName,
                                 TFendixLabel *ATitle, TFendixButton *ADelete,
                                 TFendixButton *AConfirm)
{
    // LayOut reads this visibility to choose between one wide button and two halves, so it has to
    // run after this call.
    ADelete->setVisible(!ACreating);
    ATitle->SetText(ACreating ? LocaleText(ANewTitleKey) : AName);
    AConfirm->SetText(
        LocaleText(ACreating ? QStringLiteral("text.Stores.StoreProducts.Commons.CommitCreate")
                             : QStringLiteral("text.Stores.StoreProducts.Commons.CommitModify")));
}

QString TitledHint(const QString &ATitleKey, const QString &AHint)
{
    return LocaleText(ATitleKey) + QStringLiteral(" - ") + AHint;
}

int CurrentStoreId()
{
    const TStore *store = CurrentUser()->CurrentStore();
    return store != nullptr ? store->GetStoreId() : 0;
}

void Toast(const QString &AKey, TToastType AType)
{
    TFrmToastMessage::ShowToast(nullptr, LocaleText(AKey), AType);
}

int EditFromTable(TFendixTableView *ATable, const QList<int> &ARowIds, int AId, int AHeldId,
                  const std::function<bool(int AId)> &AOpen)
{
    // The press has marked the clicked row already; a refusal moves the mark back.
    const int held = AOpen && !AOpen(AId) ? AHeldId : AId;
    ATable->SetFocusedIndex(held > 0 ? static_cast<int>(ARowIds.indexOf(held)) : -1);
    return held;
}

} // namespace StoreProductEditorParts
