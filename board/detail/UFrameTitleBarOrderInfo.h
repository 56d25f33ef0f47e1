#pragma once

// The order number in the main window's title bar of the order detail pages: a click copies the
// number; the info icon opens one small window for the whole program with the order channel's own
// order number and the delivery number, each copied on a click. The order is not owned (the page
// keeps it alive while it is shown). GUI thread only.

#include "UFendixFormBases.h"

class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TOrder;

// The gap the detail pages' title bars keep between their parts, the back button before the
// order number among them, in design pixels.
inline constexpr int kTitleBarGap = 12;

class TFrameTitleBarOrderInfo final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameTitleBarOrderInfo(QWidget *AParent, QWidget *AOwnerWindow = nullptr);
    // Made on AParent and kept at its whole size.
    [[nodiscard]] static TFrameTitleBarOrderInfo *Attach(QWidget *AParent, QWidget *AOwnerWindow);

    // Empties the frame, then shows AOrder's number (nothing more for none).
    void RefreshOrders(const TOrder *AOrder);
    void HideToolTip();

    // The width the number and its info icon take, with the gap before the number, in pixels.
    [[nodiscard]] int NeededWidth() const;
    [[nodiscard]] bool ShowOrderDetailInfo() const { return FShowOrderDetailInfo; }
    [[nodiscard]] TFendixLabel *OrderInfoLabel() const { return lblOrderInfo; }
    [[nodiscard]] TFendixImage *OrderInfoIcon() const { return imgOrderInfo; }

protected:
    bool event(QEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void CopyOrderId();
    void ToggleToolTip();
    void LayOut();

    QWidget *FOwnerWindow;
    const TOrder *FOrder = nullptr;
    bool FShowOrderDetailInfo = false;

    TFendixPanel *panelMain;
    TFendixLabel *lblOrderInfo;
    TFendixImage *imgOrderInfo;
};

// The identifiers window under the title's info icon: made on first use, kept until the program
// ends, only moved, refilled and hidden.
class TFrameTooltipOrderIdentifiers final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameTooltipOrderIdentifiers();

    // Fills the window with AOrder's identifiers and shows it centred on ALeft (from
    // AParentForm's left), under the title bar.
    static void RefreshContents(QWidget *AParentForm, const TOrder *AOrder, int ALeft);
    static void HideContents();
    // The window, or nullptr before its first use.
    [[nodiscard]] static TFrameTooltipOrderIdentifiers *Instance();

    [[nodiscard]] TFendixLabel *AgencyOrderIdLabel() const { return lblOrderAgencyOrderId; }
    [[nodiscard]] TFendixLabel *DeliveryIdLabel() const { return lblDeliveryId; }

private:
    void Fill(const TOrder &AOrder, int ALeft);

    int FParentLeft = 0;
    int FParentTop = 0;
    int FAddLeft = 0;
    int FAddTop = 0;
    QString FAgencyOrderId;
    QString FDeliveryId;

    TFendixPanel *panelMain;
    TFendixLabel *lblOrderAgencyOrderId;
    TFendixLabel *lblDeliveryId;
};
