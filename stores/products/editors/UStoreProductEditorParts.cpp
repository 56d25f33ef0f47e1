#include "UStoreProductEditorParts.h"

#include "UFendixEdits.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStoreProductEditorRules.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UUsers.h"

#include <QEvent>

namespace StoreProductEditorParts {

TFendixEdit *EditBox(QWidget *AParent, const char *AName, const char *ATitleKey,
                     const char *ADesignTitle)
{
    auto *edit = FrameParts::Make<TFendixEdit>(AParent, "edits", AName);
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
        ABox->SetMaxLength(kPriceMaxDigits);
        return true;
    }
    if (AEvent->type() == QEvent::FocusOut) {
        // The amount shown takes more characters than the digits typed.
        ABox->SetMaxLength(0);
        ABox->SetText(CurrencyText(PriceWhileTyping(ABox->Text())));
        return true;
    }
    return false;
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

} // namespace StoreProductEditorParts
