#pragma once

// What the current-order and the completed-order detail pages share: the two columns (the
// order info on the left; on the right the delivery or hall and packing section and a row of
// option buttons, scrolled by the wheel, over a foot the page keeps for itself), the skeleton
// while the order is read, and the read. Each show reads the order whole under the skeleton;
// only the reply of the last read is taken: a reply that comes after the page was left, or
// after another read began, is dropped. A read that failed leaves the page saying so, with a
// retry that reads the same order again. A page says what it shows of the order (ShowOrder),
// what stands at the right column's foot (LayOutFoot) and adds its own option buttons.
// GUI thread only.

#include "UFendixFormBases.h"
#include "UWaitCursors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class TFendixButton;
class TFendixPanel;
class TFrameOrderDeliveriesInfo;
class TFrameOrderDeliveryInfo;
class TFrameOrderNonDeliveryInfo;
class TFrameOrderOrderInfo;
class TFrameShowError;
class TFrameSkeletonOrderDetail;
class TOrder;

class TOrderDetailPage : public TFendixContentFrame
{
    Q_OBJECT
public:
    ~TOrderDetailPage() override;

    // Empties the page: no section and no option button shown.
    virtual void ClearContents();

    // The order shown: its id from the start of a read on, its content once read.
    [[nodiscard]] const TOrder &Order() const { return *FOrder; }
    [[nodiscard]] double OrderId() const;
    // The content is shown (a read finished for the order asked last).
    [[nodiscard]] bool ContentShown() const;
    [[nodiscard]] bool SkeletonShown() const;
    // The last read failed: the page says so and offers its retry.
    [[nodiscard]] bool ReadFailedShown() const;
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    // Reads begun and replies taken, since the page was made.
    [[nodiscard]] int ReadsStarted() const { return FReadsStarted; }
    [[nodiscard]] int RepliesShown() const { return FRepliesShown; }

    [[nodiscard]] TFrameSkeletonOrderDetail *Skeleton() const { return FFrameSkeleton; }
    [[nodiscard]] TFrameShowError *ReadFailedFrame() const { return FFrameReadFailed; }
    [[nodiscard]] TFrameOrderOrderInfo *OrderInfo() const { return FFrameOrderInfo; }
    [[nodiscard]] TFrameOrderDeliveryInfo *DeliveryInfo() const { return FFrameDeliveryInfo; }
    [[nodiscard]] TFrameOrderDeliveriesInfo *DeliveriesInfo() const { return FFrameDeliveriesInfo; }
    [[nodiscard]] TFrameOrderNonDeliveryInfo *NonDeliveryInfo() const
    {
        return FFrameNonDeliveryInfo;
    }
    [[nodiscard]] TFendixPanel *OrderInfoArea() const { return panelLeft; }

protected:
    // Creates a page of kind TPage in AParent, filling it, shown.
    template <class TPage>
    [[nodiscard]] static TPage *AttachPage(QWidget *AParent, std::uintptr_t AOwnerHandle)
    {
        auto *page = CreateForm<TPage>(AParent, AOwnerHandle);
        if (AParent)
            page->setGeometry(AParent->rect());
        page->show();
        return page;
    }
    // AOptionRowName names the row of option buttons under the right column's sections.
    TOrderDetailPage(QWidget *AParent, std::uintptr_t AOwnerHandle, const char *AOptionRowName);
    // The end of a page's constructor, once it made its own parts: the skeleton over them, the
    // design size, the page emptied.
    void FinishPage();

    // Reads order AOrderId under the skeleton and shows it; AShown runs once it is shown.
    void ReadOrder(double AOrderId, bool AReadOnly, std::function<void()> AShown = {});
    // The order read: shows it in the sections (the skeleton is gone, the content shown).
    virtual void ShowOrder() = 0;
    // The reply is taken, before it shows.
    virtual void OrderTaken() {}
    // Lays out what stands at the foot of the right column (AWidth wide, AHeight high, sections
    // ASide from its sides); returns the height the scrolled sections leave to it.
    virtual int LayOutFoot(int AWidth, int AHeight, int ASide) = 0;
    void LayOut();

    // An option button of the row (laid out in the order added, the shown ones sharing the
    // width): its text from the locale key AKey, else ADesignText, else none. Hidden.
    TFendixButton *AddOptionButton(const char *AName, const char *AKey, const char *ADesignText);
    void SetOptionRowVisible(bool AVisible);
    [[nodiscard]] bool HasOrder() const { return FHasOrder; }
    // The order shown, for the sections to show and the actions to work on.
    [[nodiscard]] TOrder *ShownOrder() const { return FOrder.get(); }

    void resizeEvent(QResizeEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;

    // The right column: the page's foot stands in it, beside the scrolled sections.
    TFendixPanel *panelRight;

private:
    // The reply of FReading: only the read under way can answer (AbandonRead).
    void OrderRead(const std::function<void()> &AShown);
    // The read failed: the page says so; ARetry reads the same order again.
    void OrderNotRead(std::function<void()> ARetry);
    // Forgets the read under way: its reply will be dropped.
    void AbandonRead();

    std::uintptr_t FOwnerHandle;
    std::unique_ptr<TOrder> FOrder;
    // The order being read; it becomes FOrder when its reply is taken.
    std::unique_ptr<TOrder> FReading;
    bool FReadOnly = false;
    bool FHasOrder = false;
    TWaitCursor FWaitCursor;
    int FReadsStarted = 0;
    int FRepliesShown = 0;

    TFendixPanel *panelOrderDetailMain;
    TFrameSkeletonOrderDetail *FFrameSkeleton = nullptr;
    // Over the page while the last read failed; its retry reads the same order again.
    TFrameShowError *FFrameReadFailed = nullptr;
    QWidget *panelContent;
    TFendixPanel *panelLeft;
    QScrollArea *sbRight;
    QWidget *panelRightColumn;
    TFrameOrderOrderInfo *FFrameOrderInfo;
    TFrameOrderDeliveryInfo *FFrameDeliveryInfo;
    TFrameOrderDeliveriesInfo *FFrameDeliveriesInfo;
    TFrameOrderNonDeliveryInfo *FFrameNonDeliveryInfo;
    TFendixPanel *panelOptions;
    std::vector<TFendixButton *> FOptionButtons;
};
