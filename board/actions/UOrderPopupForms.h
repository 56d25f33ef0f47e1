#pragma once

// The base of the order action popups (accept, reject, cancel, hide): a popup made with the
// order it works on, busy while its server call runs, and refusing to close then (the answer
// must still find it: a rejected order's sync message, a cancelled order's receipt). The main
// window hands it new records through RefreshOrderPopup (UmRefreshPopups). GUI thread only.

#include "UFendixFormBases.h"

#include <QList>
#include <QVariantList>

class TObject;

class TOrderPopupForm : public TFendixPopupForm
{
    Q_OBJECT
public:
    using TFendixPopupForm::TFendixPopupForm;

    // New data from the main window: AObjects are records (the order first, then its current
    // delivery), which the popup copies; nothing in the base.
    virtual void RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects)
    {
        Q_UNUSED(AData);
        Q_UNUSED(AObjects);
    }

    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    // Stores the value and updates the popup's actions when it changed.
    void SetDataUpdating(bool AValue);

    // The main window (the popups' parent form), null without one.
    [[nodiscard]] static QWidget *ParentForm();

signals:
    void DataUpdatingChanged(bool AUpdating);

protected:
    // Enables the popup's actions for the current state.
    virtual void UpdateActions() {}
    void closeEvent(QCloseEvent *AEvent) override;

private:
    bool FDataUpdating = false;
};

class TFendixButton;
class TFendixLabel;
class TFendixPanel;

// The shape of the small order questions (reject, cancel, hide): a title, lines of description,
// an optional middle area, and a cancel button beside the confirm button at the bottom. The
// popup is as high as what it shows. Confirm runs the popup's operation; cancel closes it.
class TOrderQuestionPopup : public TOrderPopupForm
{
    Q_OBJECT
public:
    TOrderQuestionPopup(const TCreateArgs &AArgs, const char *ATitleKey, const char *ACancelKey,
                        const char *AConfirmKey);

    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }

protected:
    // A line of description under the title (and under the lines added before).
    TFendixLabel *AddDescription(const char *AName, const char *AKey);
    // The middle area's height at 96 DPI (its controls lie in MiddleArea()).
    void SetMiddleHeight(int ADesignHeight);
    [[nodiscard]] TFendixPanel *MiddleArea() const { return panelMiddle; }
    // The popup's operation; nothing while busy.
    virtual void Confirm() = 0;
    // Both buttons need an order and a popup that is not busy.
    [[nodiscard]] virtual bool HasOrder() const = 0;
    void UpdateActions() override;
    // Places the middle area's controls (its size is set).
    virtual void LayOutMiddle() {}
    void LayOut();
    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;

private:
    [[nodiscard]] int DesignHeight() const;

    QList<TFendixLabel *> FDescriptions;
    TFendixPanel *panelMiddle;
    int FMiddleHeight = 0;
    TFendixPanel *panelButtons;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
};

// An owner window handle among a popup's data (the first value): true when one was given and it
// is not 0.
[[nodiscard]] bool HasOwnerHandle(const QVariantList &AData);
