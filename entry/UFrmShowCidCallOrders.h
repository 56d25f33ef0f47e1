#pragma once

// The caller-ID call list: each call a telephone box reported, with the caller's last address as
// the store knows it (looked up on the server), over a dimmed main window. It is not modal: a
// call that comes while it is open is added to its list. "Write now" turns the calls into sheets
// and opens the first; "do later" turns them into sheets and leaves the page as it is; the close
// button drops the calls. Both actions wait while a lookup runs.
//
// One popup is made on first use and kept, hidden between calls, as long as its main window
// lives; the calls are the main window's list (never owned). Drag-scrolling coasts on the kit's
// animation driver. GUI thread only.

#include "UAnimationDriver.h"
#include "UDragInertia.h"
#include "UFendixFormBases.h"
#include "ULifetimes.h"

#include <QList>
#include <QPointer>

#include <vector>

class TFendixBevel;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFendixScrollBar;
class TFrameShowCidCallOrderItem;
class TStoreCustomerAddress;
class TStoreCustomerAddresses;

class TFrmShowCidCallOrders final : public TFendixPopupForm, public IAnimationClient
{
    Q_OBJECT
public:
    TFrmShowCidCallOrders(const TCreateArgs &AArgs, TStoreCustomerAddresses *AAddresses);
    ~TFrmShowCidCallOrders() override;

    // Adds the call of APhone to AAddresses and shows the list over AParentForm when it is not
    // shown yet (the popup and its dimming window made on first use). True.
    static bool Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller, const QString &APhone,
                        TStoreCustomerAddresses &AAddresses);
    // The list while it is shown, else null.
    [[nodiscard]] static TFrmShowCidCallOrders *CidCallOrdersForm();

    // Adds one call and starts its lookup.
    void RefreshContents(const QString &APhone, TStoreCustomerAddresses &AAddresses);
    // Hides the list and its dimming (the calls stay where they are).
    void HideList();

    // A call's lookup runs (a call dropped from the list meanwhile no longer counts).
    [[nodiscard]] bool Loading() const;
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixButton *WriteNowButton() const { return btnWriteOrderNow; }
    [[nodiscard]] TFendixButton *DoLaterButton() const { return btnDoLater; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbVert; }
    [[nodiscard]] TFendixPanel *ItemsBox() const { return sbItems; }
    // The calls' frames shown now, in order.
    [[nodiscard]] QList<TFrameShowCidCallOrderItem *> ShownItems() const;
    [[nodiscard]] int ScrollPosition() const { return FScrollPosition; }
    [[nodiscard]] const TDragInertia &Inertia() const { return FInertia; }

    void AnimationTick(quint32 AElapsedMs) override;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    // Shown, it is placed over the window it was shown over again: fitted to it at its new size.
    void PlaceAfterRescale(const QRect &APrevGeometry) override;

private:
    void LookupEnded(const TStoreCustomerAddress *ACall);
    void CreateSheets(bool AWriteNow);
    void CloseAndDrop();
    void DrawList();
    void ScrollTo(int APosition);
    [[nodiscard]] int MaxScroll() const;
    void WatchInput(QWidget *AWidget);
    void UpdateActions();
    void LayOut();
    // Centred on AArea (the main window's, in screen pixels), no taller than it leaves room for:
    // the list gives way, its title and buttons stay on the window.
    void PlaceOver(const QRect &AArea);

    TStoreCustomerAddresses *FAddresses;
    QPointer<QWidget> FPlacedOver; // the window it was last shown over
    QList<TFrameShowCidCallOrderItem *> FFrameList;
    // The calls whose lookup runs, each with its lifetime: a call freed with the list never
    // answers.
    struct TRunningLookup
    {
        const TStoreCustomerAddress *Call;
        TLifetimeToken Alive;
    };
    std::vector<TRunningLookup> FLookups;
    int FContentHeight = 0;
    int FScrollPosition = 0;
    TDragInertia FInertia;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixButton *btnClose;
    TFendixPanel *sbItems;
    TFendixScrollBar *sbVert;
    TFendixBevel *bvlTop;
    TFendixBevel *bvlBottom;
    TFendixPanel *panelButtons;
    TFendixButton *btnDoLater;
    TFendixButton *btnWriteOrderNow;
};
