#pragma once

// The reorder question: which kind of reorder (one of seven, chosen in a list that drops under
// the choice box) and, for the kinds that are somebody's mistake or "other", a reason of at most
// 40 characters. It only fills the opener's record; the opener sends the reorder. Made, run and
// freed by each Execute. GUI thread only.

#include "UOrderPopupForms.h"
#include "UTypes.Orders.h"

#include <QString>

#include <array>
#include <functional>

class TFendixDropDownItemBox;
class TFendixMemoEdit;
class TOrder;
struct TReorderParams;

// The reorder kinds in the order the list shows them.
inline constexpr std::array<TOrdersReorderType, 7> kReorderTypes = {
    TOrdersReorderType::ortOverload,
    TOrdersReorderType::ortMissoutProduct,
    TOrdersReorderType::ortClaimProduct,
    TOrdersReorderType::ortMistakeStore,
    TOrdersReorderType::ortMistakeCustomer,
    TOrdersReorderType::ortMistakeDelivery,
    TOrdersReorderType::ortEtc};
inline constexpr int kReorderReasonMaxLength = 40;

// The caption of a kind (its locale text); empty for none.
[[nodiscard]] QString ReorderTypeCaption(TOrdersReorderType AType);
// The kind whose caption AText is; none when no caption matches.
[[nodiscard]] TOrdersReorderType ReorderTypeOfCaption(const QString &AText);
// The kinds that need a reason typed.
[[nodiscard]] bool ReorderReasonRequired(TOrdersReorderType AType);
// The counter under the reason: "n/40".
[[nodiscard]] QString ReorderReasonCountText(const QString &AReason);

// The list of the seven kinds, as radio buttons under a line of description. It floats over the
// popup under the choice box while open.
class TFrameSelectReorderType final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameSelectReorderType(QWidget *AParent);
    // Made in AParent, hidden.
    [[nodiscard]] static TFrameSelectReorderType *Attach(QWidget *AParent);

    // The first checked kind in list order, none when no button is checked. Writing checks the
    // button of the kind (none unchecks every button).
    [[nodiscard]] TOrdersReorderType SelectedType() const;
    void SetSelectedType(TOrdersReorderType AType);
    [[nodiscard]] TFendixButton *Button(TOrdersReorderType AType) const;
    // The list's height at 96 DPI.
    [[nodiscard]] static int DesignHeight();

signals:
    // A click on a kind's button.
    void ReoderTypeSelected(TOrdersReorderType AType);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    TFendixPanel *panelMinute;
    TFendixLabel *lblSelectMinuteTitle;
    std::array<TFendixButton *, kReorderTypes.size()> FButtons{};
};

class TFrmCreateReorder final : public TOrderQuestionPopup
{
    Q_OBJECT
public:
    // AParams: the opener's record (none: the popup writes nothing and stays open on create).
    TFrmCreateReorder(const TCreateArgs &AArgs, TReorderParams *AParams);

    // Asks over the main window for the kind and reason of a reorder and writes them into
    // AParams (ParentOrderInstance stays the opener's to set); mrOk when written.
    static TModalResult Execute(TFendixFormAnalytic *ACaller, TReorderParams &AParams);

    // The reorder of AOrder as both detail pages ask it: the popup, then, on OK and while
    // AStillAllowed (none: always) answers true, UmCreateReorder to the main window with a copy
    // of AOrder as it was when asked as the parent (it lives while the message is handled). True
    // when sent.
    static bool AskAndSendReorder(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                  const std::function<bool()> &AStillAllowed = {});

    [[nodiscard]] TFendixDropDownItemBox *TypeBox() const { return dropReorderType; }
    [[nodiscard]] TFrameSelectReorderType *TypeList() const { return FFrameReorderType; }
    [[nodiscard]] TFendixMemoEdit *ReasonMemo() const { return memoReorderReason; }
    [[nodiscard]] TFendixLabel *CountLabel() const { return lblCount; }
    [[nodiscard]] TFendixLabel *ErrorLabel() const { return lblError; }
    // The kind the choice box shows.
    [[nodiscard]] TOrdersReorderType SelectedType() const;

protected:
    void Confirm() override;
    [[nodiscard]] bool HasOrder() const override { return true; }
    void UpdateActions() override;
    void LayOutMiddle() override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void OpenTypeListFirst();
    void ShowTypeList(bool AShow);
    void TypeChosen(TOrdersReorderType AType);
    void TypeTextChanged();
    void ReasonChanged();

    TReorderParams *FParams = nullptr;
    TFendixDropDownItemBox *dropReorderType;
    TFendixMemoEdit *memoReorderReason;
    TFendixLabel *lblCount;
    TFendixPanel *panelError;
    TFendixLabel *lblError;
    TFrameSelectReorderType *FFrameReorderType;
};
