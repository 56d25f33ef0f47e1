/*
 * Each reported call becomes a record in the caller's address list plus one asynchronous lookup,
 * and the popup draws that list again whenever a record is added, a lookup ends or the layout
 * changes. Execute makes or reuses the single popup, hands the call to RefreshContents, and only
 * then places and shows a list that was hidden. FLookups decides whether the two sheet buttons are
 * enabled. They end in CreateSheets, which sends a message for the sheets to be made, while the
 * close button ends in CloseAndDrop; both finish through HideList, which leaves the popup alive
 * for the next call. Wheel, drag, scroll bar and coasting all go through ScrollTo, which keeps the
 * position in range.
 */
#include "UFrmShowCidCallOrders.h"

#include "UDeliveryPictures.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameParts.h"
#include "UFrameShowCidCallOrderItem.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "USheetRules.h"
#include "UStoreCustomerAddresses.h"
#include "UStringUtils.h"
#include "UTimeTextHelpers.h"
#include "UTypes.Messages.h"
#include "UTypes.Model.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// Design sizes at 96 DPI.
constexpr int kCallsWidth = 420;
// The height aimed for. PlaceOver takes less over a low main window.
constexpr int kCallsHeight = 560;
constexpr int kCallsSide = 24;
constexpr int kCallsTitleTop = 28;
constexpr int kCallsTitleHeight = 28;
constexpr int kCallsDescHeight = 20;
constexpr int kCallsListTop = 100;
constexpr int kCallsItemTop = 16;
constexpr int kCallsItemSide = 24;
constexpr int kCallsItemGap = 8;
constexpr int kCallsCloseSide = 32;
constexpr int kCallsScrollWidth = 8;
// The 56 high buttons are centred in this strip, which leaves 16 above and below them.
constexpr int kCallsButtonsHeight = 88;
constexpr int kCallsButtonHeight = 56;
constexpr int kCallsButtonGap = 8;
constexpr int kCallsButtonSide = 16;
// Kept between the list and the main window's edges where the window is lower than the list.
constexpr int kCallsWindowMargin = 16;
// The wheel's delta per pixel scrolled.
constexpr int kWheelDivisor = 6;

// The pointer turns null by itself when the popup is destroyed with its main window, so the next
// Execute makes a new one instead of using a freed form.
QPointer<TFrmShowCidCallOrders> &CallsInstance()
{
    static QPointer<TFrmShowCidCallOrders> instance;
    return instance;
}

// The calls as a log may hold them: how many, and each number (the log's scrubber masks it).
nlohmann::ordered_json CallsForLog(const TStoreCustomerAddresses &AAddresses)
{
    // Made as an array from the start, so that no calls are logged as an empty array and not as
    // null.
    nlohmann::ordered_json phones = nlohmann::ordered_json::array();
    for (const TStoreCustomerAddress *address : AAddresses)
        phones.push_back(
            StringUtil().AsSeparatedPhoneNumber(DigitsOf(address->GetPhone())).toStdString());
    return {{"calls", AAddresses.Count()}, {"phones", std::move(phones)}};
}

} // namespace

TFrmShowCidCallOrders::TFrmShowCidCallOrders(const TCreateArgs &AArgs,
                                             TStoreCustomerAddresses *AAddresses)
    : TFendixPopupForm(AArgs), FAddresses(AAddresses)
{
    using FrameParts::Make;
    // A hidden widget gets its resize event only when it is shown, so LayOut does not run here
    // while the child pointers are still unset.
    resize(kCallsWidth, kCallsHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle");
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblDesc = FrameParts::Label(panelMain, "labels-captions-regular-grey", "lblDesc",
                                "text.Orders.CreateOrders.DescCidCallOrder",
                                "나중에 하기를 눌러도 주문서는 저장됩니다.");
    lblDesc->SetAlignment(TAlignment::taCenter);
    btnClose = Make<TFendixButton>(panelMain, "buttons-noborder", "btnClose");
    btnClose->SetImageCollection(NoticePictures());
    btnClose->SetImageIndex(2);
    btnClose->SetImageAlignment(TImageAlignment::iaCenter);
    sbItems = Make<TFendixPanel>(panelMain, "panels-background", "sbItems");
    sbVert = MakeScrollBar(panelMain);
    bvlTop = Make<TFendixBevel>(panelMain, "bevels-grey", "bvlTop");
    bvlBottom = Make<TFendixBevel>(panelMain, "bevels-grey", "bvlBottom");
    // Both lines stay hidden until DrawList finds more calls than the box can show.
    bvlTop->hide();
    bvlBottom->hide();
    panelButtons = Make<TFendixPanel>(panelMain, "panels-background", "panelButtons");
    btnDoLater = Make<TFendixButton>(panelButtons, "buttons-outlined-large-primary", "btnDoLater");
    btnDoLater->SetTextLocaleId(QStringLiteral("text.Orders.CreateOrders.DoLater"));
    btnDoLater->SetText(QStringLiteral("나중에 하기"));
    btnWriteOrderNow =
        Make<TFendixButton>(panelButtons, "buttons-depressed-large-primary", "btnWriteOrderNow");
    btnWriteOrderNow->SetTextLocaleId(QStringLiteral("text.Orders.CreateOrders.CreateCidOrderNow"));
    btnWriteOrderNow->SetText(QStringLiteral("주문서 바로 작성"));

    connect(btnWriteOrderNow, &TFendixButton::Clicked, this, [this] { CreateSheets(true); });
    connect(btnDoLater, &TFendixButton::Clicked, this, [this] { CreateSheets(false); });
    connect(btnClose, &TFendixButton::Clicked, this, [this] { CloseAndDrop(); });
    // ScrollTo stores the new position before it moves the bar, so the bar's answering signal
    // finds equal values and goes no further. Only a move made on the bar itself scrolls from
    // here.
    connect(sbVert, &QScrollBar::valueChanged, this, [this](int AValue) {
        if (AValue != FScrollPosition)
            ScrollTo(AValue);
    });
    // No call frames exist yet. DrawList watches each frame as it makes it.
    WatchInput(sbItems);
    // The calls' box is not among the drag handles, since a drag there scrolls the list.
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle),
                            static_cast<QWidget *>(lblDesc), static_cast<QWidget *>(panelButtons)})
        EnableDragBy(handle);
    UpdateActions();
}

TFrmShowCidCallOrders::~TFrmShowCidCallOrders()
{
    // The driver must not be left with a pointer to a destroyed client when the popup ends while
    // the list is coasting.
    TAnimationDriver::Instance().Leave(this);
}

bool TFrmShowCidCallOrders::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                    const QString &APhone, TStoreCustomerAddresses &AAddresses)
{
    QPointer<TFrmShowCidCallOrders> &instance = CallsInstance();
    if (instance.isNull()) {
        // The dimming window and the list are children of the main window: they end with it.
        auto *back = new TPopupBackForm(AParentForm, 153, QColor(0, 0, 0));
        TCreateArgs args;
        args.Owner = back;
        args.Caller = ACaller;
        args.BackForm = back;
        auto *popup = new TFrmShowCidCallOrders(args, &AAddresses);
        popup->InitializeForm();
        back->SetPopupForm(popup);
        instance = popup;
    }
    TFrmShowCidCallOrders *popup = instance.data();
    // This comes before the visibility test, so a call that arrives while the list is open still
    // gets its record and lookup. The open list is then left where it stands, even if the user has
    // dragged it.
    popup->RefreshContents(APhone, AAddresses);
    if (popup->isVisible())
        return true;
    if (TPopupBackForm *back = popup->BackForm(); back != nullptr && AParentForm != nullptr) {
        back->setGeometry(QRect(AParentForm->mapToGlobal(QPoint(0, 0)), AParentForm->size()));
        // The main window cannot be used behind the list; a press on the dimming does nothing
        // (the list runs no modal loop for it to end). Disabled, it would disable the list too.
        back->show();
    }
    if (QWidget *over = AParentForm != nullptr ? AParentForm : MainForm()) {
        // Kept between calls, the list takes the main window's scale again (another monitor).
        const double own = ScaleFactorOf(popup);
        const double target = EffectiveScaleFactor(over);
        // Equal scales differ at most by rounding and are skipped. A real change, such as 1.0 to
        // 1.5, must be applied before PlaceOver, which computes its pixels from the popup's own
        // scale.
        if (own > 0 && target > 0 && qAbs(own - target) > 1e-6)
            popup->RearrangeScale(own, target);
        popup->FPlacedOver = over;
        popup->PlaceOver(QRect(over->mapToGlobal(QPoint(0, 0)), over->size()));
    }
    popup->show();
    popup->raise();
    popup->activateWindow();
    return true;
}

TFrmShowCidCallOrders *TFrmShowCidCallOrders::CidCallOrdersForm()
{
    TFrmShowCidCallOrders *popup = CallsInstance().data();
    return popup != nullptr && popup->isVisible() ? popup : nullptr;
}

void TFrmShowCidCallOrders::RefreshContents(const QString &APhone,
                                            TStoreCustomerAddresses &AAddresses)
{
    // Taken anew with each call, so a kept popup works on the list it was last given.
    FAddresses = &AAddresses;
    auto *record = new TStoreCustomerAddress();
    record->SetPhone(APhone);
    FAddresses->AddItem(record);
    const int calls = FAddresses->Count();
    // One call has a fixed title. From two calls on, the count is put into the text, so a third
    // call gives 3.
    lblTitle->SetText(
        calls <= 1 ? LocaleText(QStringLiteral("text.Orders.CreateOrders.TitleCidCallOrder01"))
                   : FormatLocaleText(
                       LocaleText(QStringLiteral("text.Orders.CreateOrders.TitleCidCallOrder02")),
                       {calls}));
    // The record can be freed with the list before the server answers. The token can be asked
    // about that without touching the record.
    const TLifetimeToken recordAlive = record->LifetimeToken();
    // Registered before UpdateActions and before the request starts, so the buttons are already
    // disabled while the answer is awaited.
    FLookups.push_back({record, recordAlive});
    UpdateActions();
    // Draws the new call at once, before its address is known. LookupEnded draws it again with the
    // result.
    DrawList();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The popup and the record can end independently of each other, so each has its own token. The
    // success path touches only the popup; the error path also writes to the record and therefore
    // tests both.
    record->ReadStoreCustomerAddressAsync(
        CurrentUser()->CurrentStoreId(), APhone,
        [this, alive, record](TObject *) {
            if (alive.IsAlive())
                LookupEnded(record);
        },
        [this, alive, record, recordAlive](TObject *, int, const TGqlErrors &AErrors,
                                           const QString &) {
            if (recordAlive.IsAlive()) {
                // An unknown caller is an ordinary answer and is kept apart from a failed lookup:
                // not found sets the outcome to true and false, any other error to false and true.
                const bool notFound = AErrors.HasCode(QStringLiteral("NOT_FOUND_RESOURCE"));
                record->SetLookupOutcome(notFound, !notFound);
            }
            if (alive.IsAlive())
                LookupEnded(record);
        });
}

bool TFrmShowCidCallOrders::Loading() const
{
    return std::any_of(FLookups.begin(), FLookups.end(),
                       [](const TRunningLookup &ALookup) { return ALookup.Alive.IsAlive(); });
}

void TFrmShowCidCallOrders::LookupEnded(const TStoreCustomerAddress *ACall)
{
    // ACall may already be freed, so it is only compared as an address and never read. The same
    // pass removes entries whose records were dropped with the list.
    std::erase_if(FLookups, [ACall](const TRunningLookup &ALookup) {
        return ALookup.Call == ACall || !ALookup.Alive.IsAlive();
    });
    DrawList();
    UpdateActions();
}

void TFrmShowCidCallOrders::UpdateActions()
{
    // The close button is not held back, so the calls can be dropped while a lookup is still
    // running.
    btnWriteOrderNow->setEnabled(!Loading());
    btnDoLater->setEnabled(!Loading());
}

void TFrmShowCidCallOrders::CreateSheets(bool AWriteNow)
{
    // Checked again here, so that sheets are never made from a call whose address is still being
    // fetched.
    if (Loading() || FAddresses == nullptr)
        return;
    // Ids and masked numbers only: the callers' addresses never reach a log.
    LoggerHandler().Info(AWriteNow ? QStringLiteral("CID_CREATE_ORDER_NOW")
                                   : QStringLiteral("CID_CREATE_ORDER_LATER"),
                         AWriteNow
                             ? QStringLiteral("The user decided to create a CID order now.")
                             : QStringLiteral("The user decided to create a CID order later."),
                         nlohmann::ordered_json{{"addressInfos", CallsForLog(*FAddresses)}});
    // Taken before the message is sent, because its handling may destroy this popup. HideList then
    // runs only on a form that still exists.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    UmCreateCidOrders create;
    create.WriteNow = AWriteNow;
    WindowMessages::Send(create);
    if (alive.IsAlive())
        HideList();
}

void TFrmShowCidCallOrders::CloseAndDrop()
{
    // Freed records no longer count as loading, even though their entries stay in FLookups until
    // the next LookupEnded removes them.
    if (FAddresses != nullptr)
        FAddresses->ClearList();
    HideList();
}

void TFrmShowCidCallOrders::HideList()
{
    // The frames are kept for reuse. Hiding each one makes ShownItems empty and keeps the frames
    // of dropped calls out of sight.
    for (TFrameShowCidCallOrderItem *item : FFrameList)
        item->hide();
    // Stops a running coast and leaves the driver, so a hidden list gets no more ticks.
    FInertia.Stop();
    TAnimationDriver::Instance().Leave(this);
    hide();
    if (TPopupBackForm *back = BackForm())
        back->hide();
}

void TFrmShowCidCallOrders::closeEvent(QCloseEvent *AEvent)
{
    TFendixPopupForm::closeEvent(AEvent);
    // A close that does not come from the popup's buttons must take the dimming away too, or it
    // would stay over the main window. Unlike the close button, this keeps the calls.
    if (AEvent->isAccepted())
        HideList();
}

QList<TFrameShowCidCallOrderItem *> TFrmShowCidCallOrders::ShownItems() const
{
    QList<TFrameShowCidCallOrderItem *> shown;
    // Asks whether the frame itself was hidden, not whether it can be seen, so the answer does not
    // depend on the popup being shown.
    for (TFrameShowCidCallOrderItem *item : FFrameList)
        if (!item->isHidden())
            shown.append(item);
    return shown;
}

// ---- The list

void TFrmShowCidCallOrders::DrawList()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int count = FAddresses != nullptr ? FAddresses->Count() : 0;
    // The frames form a pool that grows and never shrinks: frame i shows call i, and frames beyond
    // the count are hidden.
    while (FFrameList.size() < count) {
        TFrameShowCidCallOrderItem *item = TFrameShowCidCallOrderItem::Attach(sbItems);
        WatchInput(item);
        FFrameList.append(item);
    }
    // At design size the box is 420 wide, so a frame gets 420 - 2 * 24 = 372. The lower bound
    // keeps the width from going negative in a very narrow box.
    const int itemWidth = qMax(0, sbItems->width() - 2 * px(kCallsItemSide));
    int y = px(kCallsItemTop);
    for (int i = 0; i < FFrameList.size(); ++i) {
        TFrameShowCidCallOrderItem *item = FFrameList[i];
        if (i >= count) {
            item->hide();
            continue;
        }
        item->RefreshContents(*FAddresses->GetItem(i), itemWidth);
        // Subtracting the scroll position keeps a scrolled list in place when a new call or an
        // answer redraws it.
        item->move(px(kCallsItemSide), y - FScrollPosition);
        item->show();
        y += item->height() + px(kCallsItemGap);
    }
    // Includes the gap after the last frame. Four frames of 100 give 16 + 4 * 108 = 448.
    FContentHeight = y;
    const bool scrollable = MaxScroll() > 0;
    sbVert->setVisible(scrollable);
    bvlTop->setVisible(scrollable);
    bvlBottom->setVisible(scrollable);
    // The bar gets the same 16 of bottom space that MaxScroll adds. With a content of 448 and a
    // box of 372 that is 464 against a page of 372, and the difference of 92 is MaxScroll.
    sbVert->SetMax(FContentHeight + px(kCallsItemTop));
    sbVert->SetPageSize(sbItems->height());
    // Fewer calls or a taller box can leave the old position beyond the new end.
    if (FScrollPosition > MaxScroll())
        ScrollTo(MaxScroll());
}

int TFrmShowCidCallOrders::MaxScroll() const
{
    return qMax(0, FContentHeight + ScaledPixels(this, kCallsItemTop) - sbItems->height());
}

void TFrmShowCidCallOrders::ScrollTo(int APosition)
{
    // From position 80 with a maximum of 92, a request for 120 ends at 92 and moves the frames up
    // by 12. Moving by the clamped difference saves a full redraw.
    const int position = qBound(0, APosition, MaxScroll());
    const int delta = position - FScrollPosition;
    FScrollPosition = position;
    for (TFrameShowCidCallOrderItem *item : FFrameList)
        item->move(item->x(), item->y() - delta);
    if (sbVert->Position() != position)
        sbVert->SetPosition(position);
}

void TFrmShowCidCallOrders::AnimationTick(quint32 AElapsedMs)
{
    // The content follows the drag.
    if (!FInertia.Advance(
            AElapsedMs, [this] { return MaxScroll() > 0; },
            [this](int AStep) {
                // A positive step moves the content down, which means towards a smaller scroll
                // position.
                ScrollTo(FScrollPosition - AStep);
                return true;
            }))
        TAnimationDriver::Instance().Leave(this);
}

void TFrmShowCidCallOrders::WatchInput(QWidget *AWidget)
{
    // Mouse and wheel events go first to the innermost widget under the pointer, so the children
    // need the filter as well. Only children that exist now are covered.
    AWidget->installEventFilter(this);
    for (QWidget *child : AWidget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TFrmShowCidCallOrders::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(AEvent);
        // An ordinary wheel notch of 120 scrolls 20 pixels; turning away from the user is positive
        // and goes towards the top.
        ScrollTo(FScrollPosition - wheel->angleDelta().y() / kWheelDivisor);
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        // A list that fits its box starts no drag. The press is not consumed, so the pressed
        // widget still gets it.
        if (mouse->button() == Qt::LeftButton && MaxScroll() > 0)
            FInertia.BeginDrag(mouse->globalPosition().toPoint().y());
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        // A move is consumed only once the inertia takes it as a drag. The driver is joined then,
        // because AnimationTick does the actual scrolling.
        if ((mouse->buttons() & Qt::LeftButton)
            && FInertia.FollowDrag(mouse->globalPosition().toPoint().y())) {
            if (!TAnimationDriver::Instance().IsJoined(this))
                TAnimationDriver::Instance().Join(this);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // The driver is not left here: ticks go on until the inertia reports that the coast has
        // ended.
        FInertia.EndDrag();
        break;
    default:
        break;
    }
    return TFendixPopupForm::eventFilter(AWatched, AEvent);
}

// ---- Layout

void TFrmShowCidCallOrders::PlaceOver(const QRect &AArea)
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // At the main window's smallest the list is taller than the window: it took the screen's
    // top edge and the window's bottom. What the window lacks comes off the calls' box, which
    // scrolls; the title, the description and the buttons keep their room.
    const int least = px(kCallsListTop) + px(kCallsButtonsHeight) + px(kCallsButtonHeight);
    const int room = AArea.height() - 2 * px(kCallsWindowMargin);
    // At design size a 500 high window leaves room for 468, so the calls' box gets 468 - 188 =
    // 280. A 250 high window leaves 218, and the least height of 244 wins, with 56 for the calls.
    resize(width(), qMax(least, qMin(px(kCallsHeight), room)));
    move(AArea.center() - QPoint(width() / 2, height() / 2));
}

void TFrmShowCidCallOrders::PlaceAfterRescale(const QRect &APrevGeometry)
{
    // The dimming window covers its parent again.
    TFendixPopupForm::PlaceAfterRescale(APrevGeometry);
    // The window it was shown over may be gone by now; the main window then takes its place.
    QWidget *over = FPlacedOver ? FPlacedOver.data() : MainForm();
    // A hidden list needs no place yet, as Execute places it before showing it.
    if (!isVisible() || over == nullptr)
        return;
    PlaceOver(QRect(over->mapToGlobal(QPoint(0, 0)), over->size()));
    StandAsShownAt(pos());
}

void TFrmShowCidCallOrders::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmShowCidCallOrders::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int h = height();
    const int side = px(kCallsSide);
    panelMain->setGeometry(rect());
    lblTitle->setGeometry(side, px(kCallsTitleTop), w - 2 * side, px(kCallsTitleHeight));
    lblDesc->setGeometry(side, px(kCallsTitleTop) + px(kCallsTitleHeight) + px(4), w - 2 * side,
                         px(kCallsDescHeight));
    btnClose->setGeometry(w - px(8) - px(kCallsCloseSide), px(8), px(kCallsCloseSide),
                          px(kCallsCloseSide));
    const int listTop = px(kCallsListTop);
    const int buttons = px(kCallsButtonsHeight);
    const int listHeight = qMax(0, h - listTop - buttons);
    sbItems->setGeometry(0, listTop, w, listHeight);
    sbVert->setGeometry(w - px(kCallsScrollWidth) - px(4), listTop, px(kCallsScrollWidth),
                        listHeight);
    bvlTop->setGeometry(0, listTop, w, 1);
    bvlBottom->setGeometry(0, listTop + listHeight - 1, w, 1);
    panelButtons->setGeometry(0, h - buttons, w, buttons);
    const int buttonSide = px(kCallsButtonSide);
    // At design size (420 - 32 - 8) / 2 = 190, so the buttons stand at 16 and 214 and end 16
    // before the right edge.
    const int half = (w - 2 * buttonSide - px(kCallsButtonGap)) / 2;
    const int top = (buttons - px(kCallsButtonHeight)) / 2;
    btnDoLater->setGeometry(buttonSide, top, half, px(kCallsButtonHeight));
    btnWriteOrderNow->setGeometry(buttonSide + half + px(kCallsButtonGap), top, half,
                                  px(kCallsButtonHeight));
    // Must come last: the frames' width and the scroll range are taken from the box geometry set
    // above.
    DrawList();
}
