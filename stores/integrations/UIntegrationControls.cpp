/*
 * Turns locale keys, style ids and design rectangles into ready controls, so that a form only
 * states what differs. Each maker creates the control under its parent, sets the object name and
 * places it. Texts go through TextOf, which settles between the locale's text and the caller's
 * design text. Restyle changes a control that already exists, and ShowToast needs no form from its
 * caller because it uses the main form.
 */
#include "UIntegrationControls.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixFormBases.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixStyleApply.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStringUtils.h"

namespace Integrations {

QString TextOf(const QString &AKey, const QString &ADesign)
{
    // An empty key is never looked up, so a control made without one starts with its design text.
    const QString text = AKey.isEmpty() ? QString() : LocaleText(AKey);
    // An empty locale text counts as missing.
    return text.isEmpty() ? ADesign : text;
}

QString FormatOf(const QString &AKey, const QStringList &AArgs)
{
    return FormatLocaleTexts(LocaleText(AKey), AArgs);
}

TFendixLabel *MakeLabel(QWidget *AParent, const char *AName, const QString &AStyleId,
                        const QString &AKey, const QRect &AGeometry, TAlignment AAlignment,
                        const QString &ADesign)
{
    auto *label = MakeControl<TFendixLabel>(AParent, AStyleId, AGeometry);
    label->setObjectName(QString::fromLatin1(AName));
    // The key is stored besides the text; the text itself is resolved once here, with ADesign as
    // the fallback that the key alone does not carry.
    label->SetTextLocaleId(AKey);
    label->SetText(TextOf(AKey, ADesign));
    label->SetAlignment(AAlignment);
    label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    return label;
}

TFendixButton *MakeButton(QWidget *AParent, const char *AName, const QString &AStyleId,
                          const QString &AKey, const QRect &AGeometry, const QString &ADesign)
{
    auto *button = MakeControl<TFendixButton>(AParent, AStyleId, AGeometry);
    button->setObjectName(QString::fromLatin1(AName));
    button->SetTextLocaleId(AKey);
    button->SetText(TextOf(AKey, ADesign));
    return button;
}

TFendixEdit *MakeBox(QWidget *AParent, const char *AName, const QString &ATitleKey,
                     const QRect &AGeometry, int AMaxLength, bool ADigits)
{
    TFendixEdit *box = FrameParts::Edit(AParent, AName);
    box->setGeometry(AGeometry);
    if (!ATitleKey.isEmpty()) {
        box->SetTitleLocaleId(ATitleKey);
        box->SetTitleLabel(TextOf(ATitleKey));
        box->SetShowTitleLabel(true);
    } else {
        box->SetShowTitleLabel(false);
    }
    box->SetShowHintLabel(false);
    // Zero or less leaves the edit's own limit in place.
    if (AMaxLength > 0)
        box->SetMaxLength(AMaxLength);
    if (ADigits) {
        box->SetNumbersOnly(true);
        box->SetKeyboardType(TKeyboardType::ktNumeric);
        // Pasted text is filtered separately from typing: "123-45-67890" goes in as "1234567890".
        // The handler captures nothing, so it can outlive this call.
        box->OnBeforePaste = [](QObject *, QString &AText, bool &AHandled) {
            AText = StringUtil().RemoveNonNumeric(AText);
            AHandled = true;
        };
    }
    return box;
}

void Restyle(QWidget *AControl, const QString &AStyleId)
{
    // Labels are graphic controls, not kit controls: each keeps its own style id.
    if (auto *control = dynamic_cast<TFendixControl *>(AControl))
        control->SetStyleId(AStyleId);
    else if (auto *label = dynamic_cast<TFendixLabel *>(AControl))
        label->SetStyleId(AStyleId);
    else
        return;
    // Reached only after a branch above has set the new id; any other widget has returned
    // untouched.
    ApplyStyle(AControl, {});
}

TFendixImage *MakeImage(QWidget *AParent, const char *AName, const QRect &AGeometry)
{
    auto *image = new TFendixImage(AParent);
    image->setObjectName(QString::fromLatin1(AName));
    image->setGeometry(AGeometry);
    return image;
}

void ShowToast(const QString &AText, bool AWarning)
{
    TFrmToastMessage::ShowToast(TFendixFormBase::MainForm(), AText,
                                AWarning ? TToastType::totWarning : TToastType::totInfo);
}

} // namespace Integrations
