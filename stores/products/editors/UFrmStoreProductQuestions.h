#pragma once

// The two questions of the menu editors: before unsaved changes of a product or an option are
// dropped ("확인" drops them, "취소" keeps them), and before a product or an option is deleted
// ("삭제" deletes it). Made, run and freed by each Execute. GUI thread only.

#include "UOrderPopupForms.h"

class TFrmConfirmDiscardChanges final : public TOrderQuestionPopup
{
    Q_OBJECT
public:
    // Data: [the subject ("메뉴", "옵션"); none keeps the design texts].
    explicit TFrmConfirmDiscardChanges(const TCreateArgs &AArgs);

    // True when the changes may be dropped.
    static bool Execute(TFendixFormAnalytic *ACaller, const QString &ASubject);

protected:
    void Confirm() override;
    [[nodiscard]] bool HasOrder() const override { return true; }

private:
    TFendixLabel *lblDesc;
};

class TFrmDeleteStoreProduct final : public TOrderQuestionPopup
{
    Q_OBJECT
public:
    // Data: [the name of what is deleted].
    explicit TFrmDeleteStoreProduct(const TCreateArgs &AArgs);

    // True when "삭제" was pressed.
    static bool Execute(TFendixFormAnalytic *ACaller, const QString &AName);

protected:
    void Confirm() override;
    [[nodiscard]] bool HasOrder() const override { return true; }
};
