#pragma once

// The base of the order action popups (accept, reject, cancel, hide): a popup made with the
// order it works on, busy while its server call runs, and refusing to close then (the answer
// must still find it: a rejected order's sync message, a cancelled order's receipt). The main
// window hands it new records through RefreshOrderPopup (UmRefreshPopups). GUI thread only.

#include "UFendixFormBases.h"

#include <QList>
#include <QVariantList>

#include <functional>

class TDelivery;
class TObject;
class TOrder;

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

    // Takes AHeight and, once shown and come in, stands in the middle of the main window's
    // height; lays itself out through the resize, or ALayOut when the height stays.
    void FitHeight(int AHeight, const std::function<void()> &ALayOut);
    // Copies the records of AObjects (the order first, then its delivery) into AOrder and
    // ADelivery, each only when it is the one held (same id).
    static void RefillHeldRecords(const QList<TObject *> &AObjects, TOrder &AOrder,
                                  TDelivery *ADelivery);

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

// The shape of the small questions (reject, cancel, hide an order; cancel a delivery; drop a
// sheet's changes; no more reorders): a title, lines of description, an optional middle area, and
// a cancel button beside the confirm button at the bottom (only the confirm button, as wide as
// both, without a cancel key), and on request a close cross at the top right. The popup is as
// high as what it shows. Confirm runs the popup's operation; cancel closes it unless the popup
// gives it an operation of its own; the cross closes it.
class TOrderQuestionPopup : public TOrderPopupForm
{
    Q_OBJECT
public:
    TOrderQuestionPopup(const TCreateArgs &AArgs, const char *ATitleKey, const char *ACancelKey,
                        const char *AConfirmKey);

    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    // The close cross; null without one.
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }

protected:
    // A line of description under the title (and under the lines added before), in AStyle.
    TFendixLabel *AddDescription(const char *AName, const char *AKey,
                                 const char *AStyle = "labels-captions-regular-black");
    // The close cross (mrCancel while the popup is not busy).
    void AddCloseCross();
    // The cancel button's press while the popup has its order and is not busy: closes it.
    virtual void CancelPressed();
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
    TFendixButton *btnClose = nullptr;
};

class TFrameHandleDeliveryPossibleMain;

// The shape of the popups built around the delivery-possible box (accept an order, request a
// delivery): a title band (title, lines of description, close cross), the box, and a secondary
// button beside the primary one at the bottom. The popup is as high as the box needs and, once
// its slide-in ended, centred on the main window's height; a press on its ground or its texts
// moves it. The popups give the texts, connect the buttons and the box's busy signal, and make
// the box forget their records in their destructors (before the records go).
class TDeliveryPossiblePopup : public TOrderPopupForm
{
    Q_OBJECT
public:
    [[nodiscard]] TFrameHandleDeliveryPossibleMain *DeliveryPossibleBox() const
    {
        return FFrameDeliveryPossible;
    }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }

protected:
    // ASecondaryName and APrimaryName: the names of the two buttons.
    TDeliveryPossiblePopup(const TCreateArgs &AArgs, const char *ASecondaryName,
                           const char *APrimaryName);
    // Fits the popup to the box (the box asks, and the slide-in's end).
    void Rearrange();
    // An area between the title band and the box, ADesignHeight high at 96 DPI (0: none, the
    // default); the popup places its controls in LayOutUpper.
    void SetUpperHeight(int ADesignHeight);
    [[nodiscard]] TFendixPanel *UpperArea() const { return panelUpper; }
    virtual void LayOutUpper() {}
    void resizeEvent(QResizeEvent *AEvent) override;

    TFendixPanel *panelMain;
    TFendixPanel *panelTitle;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixButton *btnClose;
    TFendixPanel *panelButtons;
    TFendixButton *FSecondaryButton;
    TFendixButton *FPrimaryButton;
    TFrameHandleDeliveryPossibleMain *FFrameDeliveryPossible;

private:
    void LayOut();

    TFendixPanel *panelUpper;
    int FUpperHeight = 0;
};

// An owner window handle among a popup's data (the first value): true when one was given and it
// is not 0.
[[nodiscard]] bool HasOwnerHandle(const QVariantList &AData);
