/*
 * Asks a question in a popup and reduces the answer to a bool. Each static Execute passes one
 * string through ExecuteWith, the constructor reads it from AArgs.Data to word the texts, and
 * Confirm sets mrOk. Execute returns false for every other modal result, so a caller goes on only
 * after a confirm.
 */
#include "UFrmStoreProductQuestions.h"

#include "UFendixLabels.h"
#include "ULocaleFormats.h"
#include "ULocales.h"

TFrmConfirmDiscardChanges::TFrmConfirmDiscardChanges(const TCreateArgs &AArgs)
    : TOrderQuestionPopup(AArgs, nullptr, "text.Commons.Cancel", "text.Commons.Confirm")
{
    setWindowTitle(QStringLiteral("작성중 메뉴 취소 팝업"));
    lblDesc = AddDescription("lblDesc", nullptr);
    // A missing entry and an empty string both lead to the fixed texts, so no title is built
    // around a blank subject.
    const QString subject = AArgs.Data.isEmpty() ? QString() : AArgs.Data.first().toString();
    if (subject.isEmpty()) {
        TitleLabel()->SetText(QStringLiteral("작성하던 메뉴를 지울까요?"));
        lblDesc->SetText(QStringLiteral("작성하던 메뉴를 지우고 계속합니다."));
    } else {
        TitleLabel()->SetText(FormatLocaleTexts(
            LocaleText(QStringLiteral("text.Stores.StoreProducts.Commons.TitleConfirmDiscard")),
            {subject}));
        lblDesc->SetText(FormatLocaleTexts(
            LocaleText(QStringLiteral("text.Stores.StoreProducts.Commons.DescConfirmDiscard")),
            {subject}));
    }
}

bool TFrmConfirmDiscardChanges::Execute(TFendixFormAnalytic *ACaller, const QString &ASubject)
{
    return ExecuteWith<TFrmConfirmDiscardChanges>(ParentForm(), ACaller, {ASubject})
           == ModalResults::mrOk;
}

void TFrmConfirmDiscardChanges::Confirm()
{
    SetModalResult(ModalResults::mrOk);
}

TFrmDeleteStoreProduct::TFrmDeleteStoreProduct(const TCreateArgs &AArgs)
    : TOrderQuestionPopup(AArgs, nullptr, "text.Commons.Cancel", "text.Commons.Delete")
{
    setWindowTitle(QStringLiteral("메뉴 삭제 팝업"));
    // first() may not be called on an empty list, hence the test. The name "Cola" gives 'Cola' in
    // single quotes with the locale text joined straight on; no space is added here.
    if (!AArgs.Data.isEmpty())
        TitleLabel()->SetText(
            QStringLiteral("'%1'").arg(AArgs.Data.first().toString())
            + LocaleText(QStringLiteral("text.Stores.StoreProducts.Products.TitleDeleteMenu")));
}

bool TFrmDeleteStoreProduct::Execute(TFendixFormAnalytic *ACaller, const QString &AName)
{
    return ExecuteWith<TFrmDeleteStoreProduct>(ParentForm(), ACaller, {AName})
           == ModalResults::mrOk;
}

void TFrmDeleteStoreProduct::Confirm()
{
    SetModalResult(ModalResults::mrOk);
}
