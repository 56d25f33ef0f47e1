#include "UAmountEdits.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFrameParts.h"
#include "USheetPrices.h"
#include "USheetRules.h"

TFendixEdit *MakeAmountEdit(QWidget *AParent, const char *AName, const char *AKey,
                            const char *ADesignTitle)
{
    auto *edit = FrameParts::Make<TFendixEdit>(AParent, "edits", AName);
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

std::int64_t AmountIn(const TFendixEdit *AEdit)
{
    const QString digits = DigitsOf(AEdit->Text());
    return digits.isEmpty() ? 0 : digits.left(kMaxAmountDigits).toLongLong();
}

void ShowAmountForTyping(TFendixEdit *AEdit)
{
    const std::int64_t value = AmountIn(AEdit);
    AEdit->SetText(value == 0 ? QString() : QString::number(value));
    AEdit->SetSelStart(static_cast<int>(AEdit->Text().size()));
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
