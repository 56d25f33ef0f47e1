/*
 * Builds the amount boxes and payment controls of the price windows and switches each box between
 * two looks: bare digits while it has the focus, currency text otherwise. The box's text is the
 * one place the amount is kept, and it is parsed back to won whenever it is needed. A window makes
 * its boxes, wires them once through ConnectSplitEdits, passes the filtered events to
 * FollowAmountFocus, and writes the amount out again for the box that function returns.
 */
#include "UAmountEdits.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLinkLabels.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "USheetPrices.h"
#include "USheetRules.h"

#include <QEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>

TFendixEdit *MakeAmountEdit(QWidget *AParent, const char *AName, const char *AKey,
                            const char *ADesignTitle)
{
    auto *edit = FrameParts::Edit(AParent, AName);
    // A null AKey means a box without a title; ADesignTitle is then not read.
    if (AKey != nullptr) {
        edit->SetTitleLocaleId(QLatin1String(AKey));
        edit->SetTitleLabel(QString::fromUtf8(ADesignTitle));
        edit->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    } else {
        edit->SetShowTitleLabel(false);
    }
    edit->SetShowHintLabel(false);
    edit->SetNumbersOnly(true);
    edit->SetMaxLength(kMaxAmountDigits);
    edit->SetTextAlignment(TAlignment::taRightJustify);
    edit->SetKeyboardType(TKeyboardType::ktNumeric);
    return edit;
}

namespace {

// Typing takes kMaxAmountDigits digits; an amount of more (an order of a platform) is shown whole
// for typing too, never cut to a smaller one.
void ShowDigitsForTyping(TFendixEdit *AEdit, std::int64_t AValue)
{
    const QString digits = AValue == 0 ? QString() : QString::number(AValue);
    // The limit is set before the text so that the text is not cut. A nine-digit amount raises it
    // to 9, and the next short amount brings it back to kMaxAmountDigits.
    AEdit->SetMaxLength(std::max(kMaxAmountDigits, static_cast<int>(digits.size())));
    AEdit->SetText(digits);
}

} // namespace

std::int64_t AmountIn(const TFendixEdit *AEdit)
{
    // Works for both looks of the box: "1,234,567원" and "1234567" give the same amount. Digits
    // beyond the 64-bit range give 0, as toLongLong does on overflow.
    const QString digits = DigitsOf(AEdit->Text());
    return digits.isEmpty() ? 0 : digits.toLongLong();
}

void ShowAmountForTyping(TFendixEdit *AEdit)
{
    // The amount is read from the old text before that text is replaced, so a currency text turns
    // into its digits.
    ShowDigitsForTyping(AEdit, AmountIn(AEdit));
    AEdit->SetSelStart(static_cast<int>(AEdit->Text().size()));
}

void ShowAmountIn(TFendixEdit *AEdit, std::int64_t AValue)
{
    // While the user types, separators and the currency sign must stay out of the box, so a
    // focused box gets digits even when the window sets the amount.
    if (AEdit->InnerEdit()->hasFocus()) {
        ShowDigitsForTyping(AEdit, AValue);
        return;
    }
    // Cut to the typing length, "1,234,567원" would read as 12,345 won.
    AEdit->SetMaxLength(0);
    AEdit->SetText(CurrencyText(AValue));
}

TFendixButton *MakePaymentButton(QWidget *AParent, const char *AName, const char *AKey,
                                 const char *ADesignText)
{
    auto *button = FrameParts::Make<TFendixButton>(AParent, "buttons-outlined-small-normal", AName);
    button->SetButtonType(TFendixButtonType::fbtCheck);
    button->SetTextLocaleId(QLatin1String(AKey));
    button->SetText(QString::fromUtf8(ADesignText));
    return button;
}

TFendixLinkLabel *MakeSplitPaymentLink(QWidget *AParent, TAlignment AAlignment)
{
    auto *link = FrameParts::Make<TFendixLinkLabel>(
        AParent, "labels-captions-medium-primary-underline", "linkSplitPayment");
    link->SetTextLocaleId(QStringLiteral("text.Orders.CreateOrders.complexPayments"));
    link->SetText(QStringLiteral("복합결제"));
    link->SetAlignment(AAlignment);
    link->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    return link;
}

void ConnectSplitEdits(QObject *AWatcher, const TSplitEdits &AEdits,
                       std::function<void()> AAmountChanged,
                       std::function<void(TComplexEditor)> ASplitChanged)
{
    // AWatcher is the context of the connections, so they end when it is destroyed. A second call
    // for the same boxes would run each handler twice per change.
    QObject::connect(AEdits.Amount, &TFendixEdit::Changed, AWatcher, std::move(AAmountChanged));
    const std::pair<TFendixEdit *, TComplexEditor> parts[] = {
        {AEdits.Prepaid, TComplexEditor::ceePrepaid},
        {AEdits.Card, TComplexEditor::ceeCard},
        {AEdits.Cash, TComplexEditor::ceeCash}};
    // Each box gets its own copy of ASplitChanged with its part bound to it, so the handler learns
    // which part was edited.
    for (const auto &part : parts)
        QObject::connect(part.first, &TFendixEdit::Changed, AWatcher,
                         [ASplitChanged, editor = part.second] { ASplitChanged(editor); });
    // All four boxes must exist here, since they are used without a null check.
    for (TFendixEdit *edit : {AEdits.Amount, AEdits.Prepaid, AEdits.Card, AEdits.Cash}) {
        edit->InnerEdit()->installEventFilter(AWatcher);
        // Rewrites the text before it is inserted: a pasted "1,000원" arrives as "1000".
        edit->OnBeforePaste = [](QObject *, QString &AText, bool &) { AText = DigitsOf(AText); };
    }
}

TFendixEdit *FollowAmountFocus(const TSplitEdits &AEdits, const QObject *AWatched,
                               const QEvent *AEvent, bool &ARewriting)
{
    const bool in = AEvent->type() == QEvent::FocusIn;
    if (!in && AEvent->type() != QEvent::FocusOut)
        return nullptr;
    for (TFendixEdit *edit : {AEdits.Amount, AEdits.Prepaid, AEdits.Card, AEdits.Cash})
        if (AWatched == edit->InnerEdit()) {
            // Losing the focus changes nothing here; the window knows the amount to write and does
            // it through ShowAmountIn.
            if (!in)
                return edit;
            // The rewrite can raise Changed although the amount stays the same. The flag keeps the
            // window from treating that as an edit, and goes back to its earlier value on leaving
            // the block.
            const QScopedValueRollback<bool> rewriting(ARewriting, true);
            ShowAmountForTyping(edit);
            return nullptr;
        }
    return nullptr;
}
