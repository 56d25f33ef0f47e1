#pragma once

// "해결하기", the resolve guide for an order whose agency delivery ended without a rider: why it
// ended (with the drop address, the orderer's number, or the deposit read again with a refresh
// button), the ways out the table of solutions offers for the order's type and the delivery's
// status and cancel type (modify the order, request the delivery again, deliver it with the
// store's own rider, cancel the order, drop it from the store's list), and whom to call.
//
// Works on its own copies of the order and the delivery. Results: 500 request again, 502 the
// order was cancelled here, 503 drop the order from the list, 506 modify the order (the opener
// does these); mrOk after the switch to the store's own rider; mrDeliveryActionRejected when
// the agency refused that switch; 401 when the order may no longer be cancelled; mrCancel from
// "닫기", the dimming or Esc. It cannot be closed while an option's server work runs or the
// deposit is read. GUI thread only.

#include "UOrderPopupForms.h"
#include "UResolveSolutionHelpers.h"

#include <QList>

#include <memory>

class QScrollBar;
class TDelivery;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFendixScrollBar;
class TOrder;
class TPopupListScroll;

// One box of the guide: a title, lines of description and, for a way out, its button.
class TFrameResolveDeliveryOption final : public QWidget
{
    Q_OBJECT
public:
    // AButtonName and AButtonKey null: a box without a button.
    TFrameResolveDeliveryOption(QWidget *AParent, const char *AName, const char *AStyle,
                                const char *ATitleKey, const char *AButtonName,
                                const char *AButtonKey);
    TFendixLabel *AddDescription(const char *AName, const char *AStyle);
    // Places the contents for the width; the box's height.
    int LayOutFor(int AWidth);

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    QList<TFendixLabel *> Descriptions;
    TFendixButton *Button = nullptr;
};

class TFrmResolveDelivery final : public TOrderPopupForm
{
    Q_OBJECT
public:
    TFrmResolveDelivery(const TCreateArgs &AArgs, const TOrder *AOrder, const TDelivery *ADelivery);
    ~TFrmResolveDelivery() override;

    // Opens the guide over the main window for copies of AOrder and ADelivery; its modal result.
    static TModalResult Execute(const TOrder &AOrder, const TDelivery &ADelivery);

    // New records from the main window: the order (when it is the one held) and its delivery
    // are copied in and the guide is shown anew.
    void RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects) override;

    // The boxes shown now, top to bottom, by their names (tests).
    [[nodiscard]] QStringList ShownFrames() const;
    [[nodiscard]] TFrameResolveDeliveryOption *Frame(const QString &AName) const;
    [[nodiscard]] TFendixLabel *ReasonTitle() const { return lblReason; }
    [[nodiscard]] TFendixLabel *ReasonDescription() const { return lblDesc; }
    [[nodiscard]] TFendixButton *RefreshButton() const { return btnRefresh; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }

protected:
    void UpdateActions() override;
    void closeEvent(QCloseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void RefreshSolutions();
    void RefreshReason();
    void ReloadDeposit();
    void RefreshOptionTexts();
    void RefreshContacts();
    // Enables or disables the option buttons and "닫기" together; off while an option's server
    // work runs (the guide cannot be closed then).
    void SetEnable(bool AValue);
    void CancelOrder();
    void ChangeToSelfDelivery();
    void LayOut();
    [[nodiscard]] int ReasonHeight(int AWidth);

    std::shared_ptr<TOrder> FOrder;
    std::shared_ptr<TDelivery> FDelivery;
    TResolveSolutions FSolutions;
    bool FOptionRunning = false;
    bool FStarted = false;
    int FContentHeight = 0;

    TFendixPanel *panelMain;
    TFendixPanel *panelTitle;
    TFendixLabel *lblTitle;
    TFendixPanel *bevelTitle;
    TFendixPanel *panelList;
    TFendixScrollBar *sbVert;
    TPopupListScroll *FScroll;
    // The reason's box (the title frame).
    QWidget *FReason;
    TFendixLabel *lblReason;
    TFendixPanel *panelContents;
    TFendixLabel *lblDesc;
    TFendixButton *btnRefresh;
    // The ways out in their design order, then the customer-service box.
    QList<TFrameResolveDeliveryOption *> FOptions;
    // The ways out shown, in the order the table gives them.
    QList<TFrameResolveDeliveryOption *> FShown;
    TFrameResolveDeliveryOption *FCallCs;
    TFendixPanel *panelBottom;
    TFendixButton *btnClose;
};
