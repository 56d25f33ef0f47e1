/*
 * Shows why a delivery was cancelled and which ways out fit the order, and ends with a modal
 * result that tells the choice. RefreshOrderPopup updates the held copies and calls
 * RefreshSolutions, which writes the reason, picks the boxes, fills their texts and lays out the
 * list. Three boxes just set a result; cancelling and changing to self delivery run from here,
 * with FOptionRunning blocking the buttons and closing until their callback. A deposit reason is
 * read asynchronously and laid out again when the answer comes. LayOut fits the height to the
 * contents and leaves the excess to scrolling.
 */
#include "UFrmResolveDelivery.h"

#include "UAppSettings.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStores.h"
#include "UDeliveryPictures.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameParts.h"
#include "UFrmCancelOrder.h"
#include "UFrmChangeToSelfDelivery.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrderActionMessages.h"
#include "UOrderActionRules.h"
#include "UOrders.h"
#include "UPopupListScrolls.h"
#include "UResolveDeliveryPresentations.h"
#include "UStores.h"
#include "UUsers.h"

#include <QCloseEvent>

#include <cmath>

namespace {

// Design sizes at 96 DPI.
constexpr int kResolveWidth = 400;
constexpr int kResolveSide = 16;
constexpr int kResolveTitleHeight = 64;
// 18 above a line of 28 leaves 18 below it in the title's 64.
constexpr int kResolveTitleTop = 18;
constexpr int kResolveTitleLine = 28;
constexpr int kResolveBottomHeight = 80;
// 12 above the button's 56 leaves 12 below it in the bottom panel's 80.
constexpr int kResolveCloseTop = 12;
constexpr int kResolveCloseHeight = 56;
constexpr int kResolveFrameGap = 8;
constexpr int kResolveScrollWidth = 6;
// The most the guide takes of the main window's height (the list scrolls beyond), and its
// height without a main window.
constexpr int kResolveScreenMargin = 24;
constexpr int kResolveMaxHeight = 720;

constexpr int kOptionPadding = 16;
constexpr int kOptionTitleLine = 22;
constexpr int kOptionDescLine = 20;
constexpr int kOptionButtonGap = 12;
constexpr int kOptionButtonWidth = 124;
constexpr int kOptionButtonHeight = 36;

constexpr int kReasonTitleLine = 26;
constexpr int kReasonDescLine = 20;
constexpr int kReasonRefreshSide = 24;
constexpr int kReasonBottom = 8;

// The lines ALabel's text takes at AWidth pixels (at least one).
int LinesFor(const TFendixLabel *ALabel, int AWidth)
{
    // An empty label still counts as one line, and a width of zero or less must not reach the
    // division.
    if (ALabel->Text().isEmpty() || AWidth <= 0)
        return 1;
    // The text's width on one line divided by AWidth, rounded up: 500 pixels in 336 give 1.49 and
    // so two lines. The cast matters, as whole-number division would drop the fraction before ceil
    // sees it.
    return qMax(1, static_cast<int>(
                       std::ceil(static_cast<double>(FrameParts::TextWidth(ALabel)) / AWidth)));
}

// The table's names of the ways out in the guide's design order, with their boxes' names.
struct TOptionName
{
    // Compared in RefreshSolutions with the names that ResolveOptionsShown returns.
    const char *TableName;
    // Becomes the box's object name, by which Frame finds it and ShownFrames reports it.
    const char *FrameName;
};
constexpr TOptionName kOptionNames[] = {
    {kResolveByModifyOrder, "TFrameResolveDeliveryByModifyOrder"},
    {kResolveByRequestDelivery, "TFrameResolveDeliveryByRequestDelivery"},
    {kResolveByChangeToSelfDelivery, "TFrameResolveDeliveryByChangeToSelfDelivery"},
    {kResolveByCancelOrder, "TFrameResolveDeliveryByCancelOrder"},
    {kResolveByHideOrder, "TFrameResolveDeliveryToHideOrder"},
};
// These five are indexes into both kOptionNames and FOptions. The constructor appends the boxes in
// the same order, so a new way out needs its entry, its index and its option() call at matching
// places.
constexpr int kModifyOption = 0;
constexpr int kRequestOption = 1;
constexpr int kSelfOption = 2;
constexpr int kCancelOption = 3;
constexpr int kHideOption = 4;

} // namespace

// ---- A box

TFrameResolveDeliveryOption::TFrameResolveDeliveryOption(QWidget *AParent, const char *AName,
                                                         const char *AStyle, const char *ATitleKey,
                                                         const char *AButtonName,
                                                         const char *AButtonKey)
    : QWidget(AParent)
{
    using FrameParts::Make;
    setObjectName(QLatin1String(AName));
    panelMain = Make<TFendixPanel>(this, AStyle, "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-body2-medium-black", "lblTitle", ATitleKey);
    lblTitle->SetMultiLine(true);
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlTop);
    // A null AButtonName makes a box of text alone, as FCallCs is; LayOutFor then leaves out the
    // button's part.
    if (AButtonName != nullptr) {
        Button = Make<TFendixButton>(panelMain, "buttons-outlined-small-primary", AButtonName);
        Button->SetTextLocaleId(QLatin1String(AButtonKey));
    }
}

// The label starts without a text, which the caller sets. The order of the calls is the order on
// screen and also the index into Descriptions that RefreshOptionTexts and RefreshContacts use.
TFendixLabel *TFrameResolveDeliveryOption::AddDescription(const char *AName, const char *AStyle)
{
    TFendixLabel *label = FrameParts::Label(panelMain, AStyle, AName);
    label->SetMultiLine(true);
    label->SetVerticalAlignment(TVerticalAlignment::tlTop);
    Descriptions.append(label);
    return label;
}

// Stacks title, visible descriptions and button for a given width and returns the height that came
// out. The box's own geometry is left to LayOut, which needs the height first to place the box.
int TFrameResolveDeliveryOption::LayOutFor(int AWidth)
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int padding = px(kOptionPadding);
    const int inner = AWidth - 2 * padding;
    int y = padding;
    const int titleHeight = LinesFor(lblTitle, inner) * px(kOptionTitleLine);
    lblTitle->setGeometry(padding, y, inner, titleHeight);
    y += titleHeight;
    for (TFendixLabel *label : Descriptions) {
        // A hidden description takes no space. isHidden looks at the label's own state, so
        // measuring works before the box is on screen.
        if (label->isHidden())
            continue;
        const int height = LinesFor(label, inner) * px(kOptionDescLine);
        label->setGeometry(padding, y, inner, height);
        y += height;
    }
    if (Button != nullptr) {
        y += px(kOptionButtonGap);
        const int width = px(kOptionButtonWidth);
        // Right-aligned: in a box 368 wide the button starts at 368 - 16 - 124 = 228.
        Button->setGeometry(AWidth - padding - width, y, width, px(kOptionButtonHeight));
        y += px(kOptionButtonHeight);
    }
    // The lower padding closes the sum: a one-line title and a button without descriptions give 16
    // + 22 + 12 + 36 + 16 = 102.
    y += padding;
    panelMain->setGeometry(0, 0, AWidth, y);
    return y;
}

// ---- The guide

TFrmResolveDelivery::TFrmResolveDelivery(const TCreateArgs &AArgs, const TOrder *AOrder,
                                         const TDelivery *ADelivery)
    : TOrderPopupForm(AArgs)
{
    using FrameParts::Make;
    // Each record is copied if it is there; RefreshOrderPopup shows nothing until both are held.
    if (AOrder != nullptr)
        FOrder = OrderWorkingCopy(*AOrder);
    if (ADelivery != nullptr) {
        FDelivery = std::make_shared<TDelivery>();
        FDelivery->FromModel(*ADelivery, TAssignOp::aoCopy);
    }
    // Has to come before the first RefreshSolutions, which asks FSolutions for the ways out.
    FSolutions.LoadSolutions();

    // A starting height of title and bottom alone, 64 + 80 = 144; LayOut grows it once the list's
    // height is known.
    resize(kResolveWidth, kResolveTitleHeight + kResolveBottomHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelTitle = Make<TFendixPanel>(panelMain, "panels-background", "panelTitle");
    lblTitle = FrameParts::Label(panelTitle, "labels-subtitle1", "lblTitle",
                                 "text.Orders.CurrentOrders.NeedToBeResolved", "해결하기");
    lblTitle->SetAlignment(TAlignment::taCenter);
    bevelTitle = Make<TFendixPanel>(panelTitle, "panels-empty-grey", "bevelTitle");
    panelList = Make<TFendixPanel>(panelMain, "panels-background", "panelList");
    sbVert = MakeScrollBar(panelMain);
    FScroll = new TPopupListScroll(panelList, sbVert);

    FReason = new QWidget(panelList);
    FReason->setObjectName(QStringLiteral("TFrameResolveDeliveryTitleDescriptions"));
    lblReason = FrameParts::Label(FReason, "labels-subtitle-red", "lblTitle");
    lblReason->SetMultiLine(true);
    lblReason->SetVerticalAlignment(TVerticalAlignment::tlTop);
    panelContents = Make<TFendixPanel>(FReason, "panels-background", "panelContents");
    lblDesc = FrameParts::Label(panelContents, "labels-captions-regular-black", "lblDesc");
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlTop);
    btnRefresh = Make<TFendixButton>(panelContents, "buttons-noborder", "btnRefresh");
    btnRefresh->SetImageCollection(ResolvePictures());
    btnRefresh->SetImageIndex(0);
    btnRefresh->SetImageAlignment(TImageAlignment::iaCenter);
    // Comes into view when a deposit read has ended, since the deposit is the one reason that can
    // be read again.
    btnRefresh->hide();
    connect(btnRefresh, &TFendixButton::Clicked, this, [this] { ReloadDeposit(); });

    // Appends to FOptions, so the calls below must run in the order of the indexes: the connects
    // further down pick their box by index. A null title key is for a title that depends on the
    // cancel type and is written by RefreshOptionTexts.
    const auto option = [this](int AIndex, const char *ATitleKey, const char *AButtonName,
                               const char *AButtonKey) {
        auto *frame = new TFrameResolveDeliveryOption(panelList, kOptionNames[AIndex].FrameName,
                                                      "panels-outlined-grey", ATitleKey,
                                                      AButtonName, AButtonKey);
        FScroll->WatchWheel(frame);
        FOptions.append(frame);
        return frame;
    };
    option(kModifyOption, nullptr, "btnModifyOrder", "text.Orders.DeliveryPopups.ModifyOrder");
    option(kRequestOption, nullptr, "btnRequestDelivery",
           "text.Orders.CurrentOrders.RequestDelivery")
        ->AddDescription("lblDesc", "labels-captions-regular-grey");
    option(kSelfOption, "text.Orders.DeliveryPopups.TitleResolveBySelfDelivery",
           "btnChangeToSelfDelivery", "text.Orders.DeliveryPopups.ResolveChangeToSelf");
    option(kCancelOption, "text.Orders.DeliveryPopups.TitleResolveByCancelOrder", "btnCancelOrder",
           "text.Orders.DeliveryPopups.ResolveCancelOrder");
    TFrameResolveDeliveryOption *hide =
        option(kHideOption, "text.Orders.DeliveryPopups.TitleResolveByHideOrder", "btnHideOrder",
               "text.Orders.DeliveryPopups.ResolveHideOrder");
    hide->AddDescription("lblDesc01", "labels-captions-regular-grey")
        ->SetTextLocaleId(QStringLiteral("text.Orders.DeliveryPopups.DescResolveByHideOrder01"));
    hide->AddDescription("lblDesc02", "labels-captions-regular-grey")
        ->SetTextLocaleId(QStringLiteral("text.Orders.DeliveryPopups.DescResolveByHideOrder02"));
    // Kept out of FOptions on purpose: it has no button, while UpdateActions uses the button of
    // each box in that list, and its visibility comes from RefreshContacts instead of the solution
    // table.
    FCallCs = new TFrameResolveDeliveryOption(
        panelList, "TFrameResolveDeliveryByCallCs", "panels-rounded-light-grey",
        "text.Orders.DeliveryPopups.TitleResolveByCallCs", nullptr, nullptr);
    FCallCs->AddDescription("lblDesc01", "labels-captions-regular-black");
    FCallCs->AddDescription("lblDesc02", "labels-captions-regular-black");
    FScroll->WatchWheel(FCallCs);
    FScroll->WatchWheel(FReason);

    // This button and the next two do no work on the order here: they end the guide, and the
    // result says which way the store took.
    connect(FOptions[kModifyOption]->Button, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrModifyAndRequestDelivery); });
    connect(FOptions[kRequestOption]->Button, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrRequestDeliveryAgain); });
    connect(FOptions[kHideOption]->Button, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrHideOrder); });
    // This way out and cancelling run while the guide stays open; their callbacks decide whether
    // it closes.
    connect(FOptions[kSelfOption]->Button, &TFendixButton::Clicked, this,
            [this] { ChangeToSelfDelivery(); });
    connect(FOptions[kCancelOption]->Button, &TFendixButton::Clicked, this,
            [this] { CancelOrder(); });

    panelBottom = Make<TFendixPanel>(panelMain, "panels-background", "panelBottom");
    btnClose = Make<TFendixButton>(panelBottom, "buttons-outlined-large-primary", "btnClose");
    btnClose->SetTextLocaleId(QStringLiteral("text.Commons.Close"));
    btnClose->SetText(QStringLiteral("닫기"));
    // Tests at the click what UpdateActions uses to enable the button, so a click during a deposit
    // read or a running option has no effect.
    connect(btnClose, &TFendixButton::Clicked, this, [this] {
        if (!DataUpdating() && !FOptionRunning)
            SetModalResult(ModalResults::mrCancel);
    });
    // The label lies on top of the title panel, so both are made handles for dragging.
    for (QWidget *handle : {static_cast<QWidget *>(panelTitle), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
}

TFrmResolveDelivery::~TFrmResolveDelivery() = default;

TModalResult TFrmResolveDelivery::Execute(const TOrder &AOrder, const TDelivery &ADelivery)
{
    const TOrder *order = &AOrder;
    const TDelivery *delivery = &ADelivery;
    // The maker gets addresses, not copies; the constructor copies both records, after which the
    // guide no longer depends on them.
    return ExecuteMade(ParentForm(), nullptr, {},
                       [order, delivery](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmResolveDelivery(AArgs, order, delivery);
                       });
}

void TFrmResolveDelivery::showEvent(QShowEvent *AEvent)
{
    // The contents are filled before the base handles the event, so it meets the guide at the
    // height LayOut has given it. The flag limits this to the first show.
    if (!FStarted) {
        FStarted = true;
        RefreshOrderPopup({}, {});
    }
    TOrderPopupForm::showEvent(AEvent);
}

void TFrmResolveDelivery::RefreshOrderPopup(const QVariantList &, const QList<TObject *> &AObjects)
{
    // Expects the order first and its delivery second. With fewer objects, as at the first show,
    // or with another order's id, the held copies stay and are shown again.
    if (AObjects.size() >= 2 && FOrder) {
        const auto *order = dynamic_cast<const TOrder *>(AObjects.at(0));
        if (order != nullptr && order->GetOrderId() == FOrder->GetOrderId()) {
            FOrder->FromModel(*order, TAssignOp::aoCopy);
            // The delivery's id is not compared: whichever delivery comes with the matching order
            // replaces the held one.
            if (const auto *delivery = dynamic_cast<const TDelivery *>(AObjects.at(1))) {
                if (!FDelivery)
                    FDelivery = std::make_shared<TDelivery>();
                FDelivery->FromModel(*delivery, TAssignOp::aoCopy);
            }
        }
    }
    if (!FOrder || !FDelivery)
        return;
    // Must come before RefreshSolutions, which may start a deposit read that sets the flag again;
    // the other way round, the read would lose its busy state.
    SetDataUpdating(false);
    RefreshSolutions();
}

// Names run from top to bottom as LayOut places them: the reason, the boxes in FShown's order, the
// contacts.
QStringList TFrmResolveDelivery::ShownFrames() const
{
    QStringList shown;
    if (!FReason->isHidden())
        shown.append(FReason->objectName());
    for (const TFrameResolveDeliveryOption *frame : FShown)
        shown.append(frame->objectName());
    if (!FCallCs->isHidden())
        shown.append(FCallCs->objectName());
    return shown;
}

TFrameResolveDeliveryOption *TFrmResolveDelivery::Frame(const QString &AName) const
{
    for (TFrameResolveDeliveryOption *frame : FOptions)
        if (frame->objectName() == AName)
            return frame;
    // Null when neither a way out nor the contact box has this name. The reason's widget is not
    // among them, as it is of another type.
    return FCallCs->objectName() == AName ? FCallCs : nullptr;
}

// ---- Contents

void TFrmResolveDelivery::RefreshSolutions()
{
    RefreshReason();
    const QStringList shown =
        ResolveOptionsShown(*FOrder, FSolutions.CheckSolutions(*FOrder, *FDelivery));
    // The boxes follow the table's order: each shown box is placed after those before it.
    FShown.clear();
    // The outer loop runs over the names, so FShown takes their order instead of that of FOptions.
    // A name that kOptionNames lacks adds no box.
    for (const QString &name : shown)
        for (int i = 0; i < FOptions.size(); ++i)
            if (name == QLatin1String(kOptionNames[i].TableName))
                FShown.append(FOptions[i]);
    for (TFrameResolveDeliveryOption *frame : FOptions)
        frame->setVisible(FShown.contains(frame));
    RefreshOptionTexts();
    RefreshContacts();
    UpdateActions();
    // Last, because the height depends on which boxes are visible and on the texts they have by
    // now.
    LayOut();
}

void TFrmResolveDelivery::RefreshReason()
{
    btnRefresh->hide();
    lblReason->SetText(ResolveTitleText(*FDelivery));
    // Hidden when empty, so ReasonHeight keeps no line free for it.
    lblReason->setVisible(!lblReason->Text().isEmpty());
    switch (ResolveDescKind(FDelivery->GetCancelType())) {
    case TResolveDescKind::rdkDeposit:
        // The deposit is not at hand yet: ReloadDeposit writes a loading text now and the real one
        // when the answer comes.
        ReloadDeposit();
        return;
    case TResolveDescKind::rdkAddress: {
        TDefaultAppSetting &settings = AppSettings().Default();
        lblDesc->SetText(
            ResolveAddressText(*FOrder, settings.MainAddressType(), settings.SubAddressType()));
        return;
    }
    case TResolveDescKind::rdkOrdererContact:
        lblDesc->SetText(ResolveOrdererText(*FOrder));
        return;
    case TResolveDescKind::rdkNone:
        // An empty description counts as no lines in ReasonHeight, so the reason may shrink to its
        // title or to nothing.
        lblDesc->SetText(QString());
        return;
    }
}

void TFrmResolveDelivery::ReloadDeposit()
{
    // Also reached from the refresh button, so the reason is tested again here: the held delivery
    // may have been replaced since the button was shown.
    if (!FDelivery || ResolveDescKind(FDelivery->GetCancelType()) != TResolveDescKind::rdkDeposit)
        return;
    TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return;
    // Out of sight while the read runs, so it cannot be clicked for a second one.
    btnRefresh->hide();
    lblDesc->SetText(LocaleText(QStringLiteral("text.Orders.CurrentOrders.LoadingStoreDeposit")));
    LayOut();
    SetDataUpdating(true);
    // Kept by value, so a refresh that changes FDelivery during the read does not change which
    // agency's deposit is looked up afterwards.
    const QString agencyId = FDelivery->GetDeliveryAgencyId();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // One ending for both outcomes, told apart by ARead. The token comes first, as the guide may
    // have been closed while the read ran.
    const auto done = [this, alive, agencyId](bool ARead) {
        if (!alive.IsAlive())
            return;
        // The failure text is the default: it also stands after a good read if the current store
        // has no contract with the agency.
        QString text =
            LocaleText(QStringLiteral("text.Orders.CurrentOrders.LoadStoreDepositFailed"));
        if (ARead) {
            RefreshStoreDeposit();
            // The store is asked for again instead of capturing the pointer from before the wait,
            // which need not be the current store any more.
            const TStore *current = CurrentUser()->CurrentStore();
            const TDeliveryAgencyStore *contract =
                current != nullptr
                    ? current->DeliveryAgencyStores().GetDeliveryAgencyStore(agencyId)
                    : nullptr;
            const TDeliveryAgency *agency = DeliveryAgencies().GetDeliveryAgency(agencyId);
            // An agency missing from the list is shown by its id in place of its name.
            if (contract != nullptr)
                text = ResolveDepositText(agency != nullptr ? agency->AgencyName() : agencyId,
                                          contract->StoreDeposit());
        }
        lblDesc->SetText(text);
        // Shown before LayOut, because ReasonHeight reserves the button's 24 pixels when it is not
        // hidden.
        btnRefresh->show();
        SetDataUpdating(false);
        LayOut();
    };
    store->DeliveryAgencyStores().LoadStoreDepositAsync(
        store->GetStoreId(), agencyId, [done](TObject *) { done(true); },
        [done](TObject *, int, const TGqlErrors &, const QString &) { done(false); });
}

void TFrmResolveDelivery::RefreshOptionTexts()
{
    const TDeliveriesCancelType cancelType = FDelivery->GetCancelType();
    FOptions[kModifyOption]->lblTitle->SetText(LocaleText(ModifyOrderTitleKey(cancelType)));
    const TResolveRequestTexts request = RequestAgainTexts(cancelType);
    FOptions[kRequestOption]->lblTitle->SetText(LocaleText(request.TitleKey));
    // first() needs an entry: the constructor gives this box exactly one description.
    TFendixLabel *requestDesc = FOptions[kRequestOption]->Descriptions.first();
    // An empty key is not looked up; the label is emptied and hidden, and LayOutFor then gives it
    // no height.
    requestDesc->SetText(request.DescKey.isEmpty() ? QString() : LocaleText(request.DescKey));
    requestDesc->setVisible(!request.DescKey.isEmpty());
}

void TFrmResolveDelivery::RefreshContacts()
{
    const TResolveContactLines lines =
        ResolveContactLines(*FOrder, *FDelivery, CurrentUser()->CurrentStore(),
                            AppSettings().Default().ContactCenterPhone());
    // Indexes 0 and 1 follow the two AddDescription calls in the constructor: the order channel's
    // line above the agency's.
    TFendixLabel *channel = FCallCs->Descriptions.at(0);
    TFendixLabel *agency = FCallCs->Descriptions.at(1);
    channel->SetText(lines.OrderChannel);
    channel->setVisible(!lines.OrderChannel.isEmpty());
    agency->SetText(lines.Agency);
    agency->setVisible(!lines.Agency.isEmpty());
    // With neither line there is nobody to call, so the whole box goes, title included.
    FCallCs->setVisible(!lines.OrderChannel.isEmpty() || !lines.Agency.isEmpty());
}

// ---- The ways out that work here

void TFrmResolveDelivery::SetEnable(bool AValue)
{
    // The argument is the opposite of the flag: false means an option starts, true that it has
    // ended. Each start needs its matching end in every callback, or the guide could not be
    // closed.
    FOptionRunning = !AValue;
    UpdateActions();
}

void TFrmResolveDelivery::UpdateActions()
{
    // The order's status decides about the ways out but not about closing, so a guide whose boxes
    // are all off can still be left. DataUpdating counts for the close button alone.
    const bool open = FOrder && ResolveOptionsEnabled(FOrder->GetStatus());
    for (TFrameResolveDeliveryOption *frame : FOptions)
        frame->Button->setEnabled(open && !FOptionRunning);
    btnClose->setEnabled(!FOptionRunning && !DataUpdating());
}

void TFrmResolveDelivery::CancelOrder()
{
    // A second click while an option runs is dropped, so two actions do not overlap on one order.
    if (FOptionRunning || !FOrder)
        return;
    SetEnable(false);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TFrmCancelOrder::CancelOrder(
        FOrder.get(), FOrder->GetOrderId(),
        [this, alive] {
            if (!alive.IsAlive())
                return;
            // The flag goes down before the result is set, because closeEvent refuses to close
            // while it is up.
            SetEnable(true);
            SetModalResult(ModalResults::mrOrderCanceled);
        },
        [this, alive](const QString &, const TGqlErrors &AErrors) {
            if (!alive.IsAlive())
                return;
            SetEnable(true);
            // The store sees a toast in either case. ClosePopup then tells whether the guide ends
            // with mrOrderCancelRefused or stays open for another way out.
            const TOrderPopupFailure failure = CancelOrderFailure(AErrors);
            ShowOrderToastText(failure.ToastText, TToastType::totWarning);
            if (failure.ClosePopup)
                SetModalResult(ModalResults::mrOrderCancelRefused);
        });
}

void TFrmResolveDelivery::ChangeToSelfDelivery()
{
    if (FOptionRunning || !FOrder || !FDelivery)
        return;
    SetEnable(false);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The switch works on copies of its own: this guide's records stay as they are shown.
    std::shared_ptr<TOrder> order = OrderWorkingCopy(*FOrder);
    auto delivery = std::make_shared<TDelivery>();
    delivery->FromModel(*FDelivery, TAssignOp::aoCopy);
    // Ownership of both copies passes to the call, so they do not depend on how long the guide
    // lives.
    TFrmChangeToSelfDelivery::ChangeToSelfDelivery(
        std::move(order), std::move(delivery), nullptr,
        [this, alive](bool, TDeliveryChangeKind AKind) {
            if (!alive.IsAlive())
                return;
            SetEnable(true);
            // A kind other than these two sets no result: the guide stays open with its buttons on
            // again.
            if (AKind == TDeliveryChangeKind::dckDone)
                SetModalResult(ModalResults::mrOk);
            else if (AKind == TDeliveryChangeKind::dckRejected)
                SetModalResult(ModalResults::mrDeliveryActionRejected);
        });
}

void TFrmResolveDelivery::closeEvent(QCloseEvent *AEvent)
{
    // Catches a close that does not come through btnClose, such as one from the window system.
    // Closing now would take away the guide that the running option is to report to.
    if (FOptionRunning) {
        AEvent->ignore();
        return;
    }
    TOrderPopupForm::closeEvent(AEvent);
}

// ---- Layout

void TFrmResolveDelivery::resizeEvent(QResizeEvent *AEvent)
{
    TOrderPopupForm::resizeEvent(AEvent);
    // LayOut may itself resize the popup and so come back here; the second pass finds the height
    // right and ends the exchange.
    LayOut();
}

// Places the reason's parts for AWidth and returns the height they need, gap below included: one
// title line and one description line beside the button give 26 + 24 + 8 = 58.
int TFrmResolveDelivery::ReasonHeight(int AWidth)
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    int y = 0;
    if (!lblReason->isHidden()) {
        const int height = LinesFor(lblReason, AWidth) * px(kReasonTitleLine);
        lblReason->setGeometry(0, 0, AWidth, height);
        y += height;
    }
    // The description stays on one line beside the refresh button while it fits, else it
    // wraps in the width the button leaves.
    const int button = btnRefresh->isHidden() ? 0 : px(kReasonRefreshSide);
    const int textWidth = AWidth - button;
    const bool oneLine = FrameParts::TextWidth(lblDesc) <= textWidth;
    lblDesc->SetMultiLine(!oneLine);
    // Tests for empty text itself, since LinesFor would answer one line and leave a blank row.
    const int lines = lblDesc->Text().isEmpty() ? 0 : LinesFor(lblDesc, textWidth);
    const int descHeight = lines * px(kReasonDescLine);
    const int rowHeight = qMax(descHeight, button);
    panelContents->setGeometry(0, y, AWidth, rowHeight);
    panelContents->setVisible(rowHeight > 0);
    // On one line the label is just as wide as its text, so the button, placed at the label's
    // width, follows right behind the words.
    lblDesc->setGeometry(
        0, 0, oneLine ? qMin(textWidth, FrameParts::TextWidth(lblDesc)) : textWidth, descHeight);
    btnRefresh->setGeometry(lblDesc->width(), 0, button, button);
    y += rowHeight;
    // 0 tells LayOut to hide the reason, and then the gap goes too.
    return y > 0 ? y + px(kReasonBottom) : 0;
}

// Works in two passes. The first measures the list and, if the popup's height does not match,
// resizes it, which brings LayOut back through resizeEvent. The pass that finds the height right
// places the title, list, scroll bar and bottom panels.
void TFrmResolveDelivery::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kResolveSide);
    const int inner = w - 2 * side;

    // The list's boxes at their unscrolled places, to learn the list's height.
    FScroll->Reset();
    int y = px(kResolveFrameGap);
    const int reason = ReasonHeight(inner);
    FReason->setGeometry(side, y, inner, reason);
    FReason->setVisible(reason > 0);
    if (reason > 0)
        y += reason;
    QList<TFrameResolveDeliveryOption *> shown = FShown;
    // The contacts are not in FShown and are added to this local copy, so they come below the ways
    // out.
    if (!FCallCs->isHidden())
        shown.append(FCallCs);
    for (TFrameResolveDeliveryOption *frame : shown) {
        const int height = frame->LayOutFor(inner);
        frame->setGeometry(side, y, inner, height);
        y += height + px(kResolveFrameGap);
    }
    FContentHeight = y;

    int height = px(kResolveTitleHeight) + FContentHeight + px(kResolveBottomHeight);
    QWidget *main = ParentForm();
    // A main window 600 high allows 600 - 2 * 24 = 552 at 96 DPI.
    const int most =
        main != nullptr ? main->height() - 2 * px(kResolveScreenMargin) : px(kResolveMaxHeight);
    // The lower limit is title and bottom plus one pixel, 145, so the list keeps some height even
    // in a very low main window: 100 would give 52 and is raised to 145.
    height = qMin(height, qMax(most, px(kResolveTitleHeight + kResolveBottomHeight) + 1));
    if (height != this->height()) {
        resize(w, height); // lays out again
        // Centred again in the main window's height, with x kept: a height of 600 in a window of
        // 1000 starts 200 below its top. While a transition runs the position is left alone.
        if (main != nullptr && isVisible() && !IsTransitionRunning())
            move(x(), main->mapToGlobal(QPoint(0, 0)).y() + (main->height() - height) / 2);
        // The call nested in resize has already placed the panels for the new height.
        return;
    }
    panelMain->setGeometry(rect());
    panelTitle->setGeometry(0, 0, w, px(kResolveTitleHeight));
    lblTitle->setGeometry(side, px(kResolveTitleTop), inner, px(kResolveTitleLine));
    // At least one pixel, so the line does not vanish when scaling rounds it down to zero.
    bevelTitle->setGeometry(0, px(kResolveTitleHeight) - qMax(1, px(1)), w, qMax(1, px(1)));
    const int bottom = px(kResolveBottomHeight);
    panelList->setGeometry(0, px(kResolveTitleHeight), w,
                           qMax(0, height - px(kResolveTitleHeight) - bottom));
    sbVert->setGeometry(w - px(kResolveScrollWidth) - px(4), panelList->y(),
                        px(kResolveScrollWidth), panelList->height());
    // Follows the geometry of the list and its bar, as the scroll range depends on how much of the
    // contents fits into the panel.
    FScroll->SetContentHeight(FContentHeight);
    panelBottom->setGeometry(0, height - bottom, w, bottom);
    btnClose->setGeometry(side, px(kResolveCloseTop), inner, px(kResolveCloseHeight));
}
