#pragma once

// The strip of action buttons at the bottom of an order's detail: a primary and a secondary
// button, the notice that the delivery can no longer be cancelled, and above them the red strip
// of an order whose acceptance time has run out. What it shows is
// UCurrentOrderActionPresentations'; this frame only copies it into its controls and runs the
// pressed action.
//
// Two hosts show it: the current-order detail page and the detail popup of one delivery of a
// multi-delivery order. The host is reached through ICurrentOrderActionsHost: it opens the
// popups (as their caller), re-reads the order after an operation or closes with a result its
// opener acts on (the delivery popup, where most buttons do nothing else). The detail page hands
// the bar its busy state (ShareBusyState); in the popup the bar keeps its own.
//
// The bar never owns the order or the delivery it shows (the host keeps both alive until the
// next RefreshContents). Every operation works on its own copy of the order, holds the order's
// action mark while it runs, keeps the bar busy (the buttons are disabled) and ends by asking
// the host or the main window to read the order again; an answer that arrives after the bar is
// gone changes nothing on it. GUI thread only.

#include "UComponentTypes.h"
#include "UCurrentOrderActionPresentations.h"
#include "UFendixBusyStates.h"
#include "UFendixFormBases.h"

#include <memory>
#include <utility>

class TDelivery;
class TFendixButton;
class TFendixFormAnalytic;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TOrder;
class TOrderActionMark;

// What the bar needs of the window it lies in.
class ICurrentOrderActionsHost
{
public:
    virtual ~ICurrentOrderActionsHost() = default;
    [[nodiscard]] virtual TCurrentOrderActionsHostKind ActionsHostKind() const = 0;
    // The page or popup the action popups are opened from.
    [[nodiscard]] virtual TFendixFormAnalytic *ActionsCaller() = 0;
    // Shows the order again after an action and refills the host with AReadOnly. AOrder is the
    // action's copy of the order, as the server's answer left it: the detail page reads that
    // order again (its RefreshOrders without delivery id or rider message); the delivery popup
    // shows its delivery from AOrder.
    virtual void RefreshActionsHost(const TOrder &AOrder, bool AReadOnly) = 0;
    // The delivery popup closes with AResult (500 request, 504 change, 505 resolve, 507 cancel);
    // the detail page is never asked.
    virtual void CloseActionsHost(TModalResult AResult) = 0;
};

class TFrameCurrentOrderActions final : public TFendixFormBase
{
    Q_OBJECT
public:
    // Design sizes (96 DPI).
    static constexpr int kButtonStripHeightPx = 72;
    static constexpr int kDescStripHeightPx = 36;

    TFrameCurrentOrderActions(QWidget *AParent, ICurrentOrderActionsHost *AHost);
    ~TFrameCurrentOrderActions() override;
    // Creates the bar in AParent, keeps it along AParent's bottom edge at its full width, and
    // shows it. AHost (not owned) outlives the bar.
    [[nodiscard]] static TFrameCurrentOrderActions *Attach(QWidget *AParent,
                                                           ICurrentOrderActionsHost *AHost);

    // Rebuilds the bar for AOrder and ADelivery (none: the order without one delivery); both
    // stay the host's. Read-only, or without an order, the bar shows nothing and takes no height.
    void RefreshContents(const TOrder *AOrder, const TDelivery *ADelivery, bool AShowModifyButton,
                         bool AReadOnly);

    // Busy: every action but the popup's change button is disabled. The detail page's busy state
    // once shared, else the bar's own.
    [[nodiscard]] bool DataUpdating() const { return FBusy.IsBusy(); }
    void SetDataUpdating(bool AValue) { FBusy.SetBusy(AValue); }
    void ShareBusyState(std::shared_ptr<TFendixBusyState> AState)
    {
        FBusy.Share(std::move(AState));
    }

    // Presses the button of AAction as the store would (nothing unless that button is shown and
    // enabled).
    void RunAction(TCurrentOrderAction AAction);

    [[nodiscard]] const TCurrentOrderActionsView &View() const { return FView; }
    [[nodiscard]] bool IsReadOnly() const { return FReadOnly; }
    // The bar's height at 96 DPI: the visible strips.
    [[nodiscard]] int DesignHeight() const { return FDesignHeight; }
    [[nodiscard]] TFendixButton *PrimaryButton() const { return btnPrimary; }
    [[nodiscard]] TFendixButton *SecondaryButton() const { return btnSecondary; }
    [[nodiscard]] TFendixPanel *AlertPanel() const { return panelAlert; }
    [[nodiscard]] TFendixPanel *DescStrip() const { return panelActionDesc; }
    [[nodiscard]] TFendixLabel *DescLabel() const { return lblActionDesc; }

signals:
    // The bar took a new height (the host lays out what lies above it).
    void HeightChanged(int AHeight);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void ClearContents();
    void ApplyButton(TFendixButton *AButton, const TCurrentOrderActionButton &AChoice);
    void UpdateEnabled();
    void LayoutControls();
    void FollowParent();
    [[nodiscard]] bool IsDetailPage() const;
    [[nodiscard]] bool IsEnabledAction(TCurrentOrderAction AAction) const;

    // The operations, each on its own copy of the order holding the order's action mark, run
    // by the order actions' one dispatch (RunOrderAction) with the bar as the site.
    void RunOrderOperation(TCurrentOrderAction AAction, std::shared_ptr<TOrderActionMark> AMark);
    void ModifyOrder();

    ICurrentOrderActionsHost *FHost;
    bool FReadOnly = false;
    const TOrder *FOrder = nullptr;
    const TDelivery *FDelivery = nullptr;
    TFendixBusyLink FBusy;
    TCurrentOrderActionsView FView;
    int FDesignHeight = 0;

    TFendixPanel *panelActionsMain;
    TFendixPanel *panelActionDesc;
    TFendixImage *imgError;
    TFendixLabel *lblActionDesc;
    TFendixPanel *panelActionButtons;
    TFendixButton *btnPrimary;
    TFendixButton *btnSecondary;
    TFendixPanel *panelAlert;
    TFendixImage *imgAlert;
    TFendixLabel *lblAlert;
};
