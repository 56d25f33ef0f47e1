/*
 * Shows the order's number with an icon beside it, and a small window of the order's other
 * identifiers that the icon opens and closes. RefreshOrders keeps the order's pointer, sets the
 * text and lays the row out; later clicks read that pointer, so the order must outlive its showing
 * or be replaced by a null refresh. A click on the number copies it, and one on the icon hands the
 * order and a horizontal position to the identifiers window. That window is a single shared one,
 * which takes its own copies of the identifiers, while the frame's flag remembers whether it
 * opened it.
 */
#include "UFrameTitleBarOrderInfo.h"

#include "UDeliveryPictures.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderActionMessages.h"
#include "UOrderInfoPresentations.h"
#include "UOrders.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QPointer>

#include <cmath>

namespace {

// Design sizes at 96 DPI.
constexpr int kTitleIconSide = 16;
constexpr int kTitleIconTop = 16;
constexpr int kTitleIconGap = 4;
constexpr int kTitleLabelHeight = 48;
// Where the title bar's content begins in the main window: the left menu and the back button.
constexpr int kTitleTitleLeft = 168;
constexpr int kTitleTitleOrderLeft = 88;
constexpr int kTitleTooltipSide = 16;
constexpr int kTitleTooltipTop = 40;
constexpr int kTitleTooltipOneLine = 28;
constexpr int kTitleTooltipTwoLines = 56;
constexpr int kTitleTooltipLabelHeight = 18;

void CopyToClipboard(const QString &AText, const char *AToastKey)
{
    QApplication::clipboard()->setText(AText);
    ShowOrderToast(QLatin1String(AToastKey), TToastType::totInfo);
}

// Holds the one identifiers window. The QPointer turns null by itself when the window is deleted,
// so a call during shutdown finds no window rather than a dangling pointer.
QPointer<TFrameTooltipOrderIdentifiers> &TooltipWindow()
{
    static QPointer<TFrameTooltipOrderIdentifiers> window;
    return window;
}

} // namespace

// ---- The order number

TFrameTitleBarOrderInfo::TFrameTitleBarOrderInfo(QWidget *AParent, QWidget *AOwnerWindow)
    : TFendixContentFrame(AParent), FOwnerWindow(AOwnerWindow)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-empty", "panelMain");
    lblOrderInfo = Make<TFendixLabel>(panelMain, "labels-h2", "lblOrderInfo");
    lblOrderInfo->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblOrderInfo->setCursor(Qt::PointingHandCursor);
    imgOrderInfo = Make<TFendixImage>(panelMain, "", "imgOrderInfo");
    imgOrderInfo->SetImageCollection(NoticePictures());
    imgOrderInfo->SetImageIndex(1);
    imgOrderInfo->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgOrderInfo->setCursor(Qt::PointingHandCursor);
    // Stays hidden until a refresh finds an order with other identifiers to show.
    imgOrderInfo->hide();
    connect(lblOrderInfo, &TFendixLabel::Clicked, this, [this] { CopyOrderId(); });
    connect(imgOrderInfo, &TFendixImage::Clicked, this, [this] { ToggleToolTip(); });
    // A press on the empty title moves the main window.
    EnableDragBy(panelMain);
    resize(400, kTitleLabelHeight + 8);
}

TFrameTitleBarOrderInfo *TFrameTitleBarOrderInfo::Attach(QWidget *AParent, QWidget *AOwnerWindow)
{
    auto *frame = CreateForm<TFrameTitleBarOrderInfo>(AParent, AOwnerWindow);
    if (AParent != nullptr) {
        frame->setGeometry(AParent->rect());
        // No layout manages the frame, so it watches its parent and takes over the parent's new
        // size in eventFilter.
        AParent->installEventFilter(frame);
    }
    frame->show();
    return frame;
}

bool TFrameTitleBarOrderInfo::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == parent() && AEvent->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The parent's resize is only observed here; the base class decides whether the event goes on.
    return TFendixContentFrame::eventFilter(AWatched, AEvent);
}

void TFrameTitleBarOrderInfo::RefreshOrders(const TOrder *AOrder)
{
    // Emptied first, so a null order leaves no number and no icon behind; both click handlers then
    // do nothing.
    lblOrderInfo->SetText({});
    imgOrderInfo->hide();
    FOrder = AOrder;
    if (AOrder != nullptr) {
        lblOrderInfo->SetText(FormatLocaleTexts(LocaleText(QStringLiteral("formats.order-id")),
                                                {PlainNumber(AOrder->GetOrderId())}));
        imgOrderInfo->setVisible(HasOtherIdentifiers(*AOrder));
        show();
    }
    // Comes after the text and the icon's visibility are set, because the label's width and the
    // icon's place follow from the measured text.
    LayOut();
}

// Clears the flag together with hiding the window. Hiding the window alone would leave the flag
// set, and the next click on the icon would only close what is already closed.
void TFrameTitleBarOrderInfo::HideToolTip()
{
    FShowOrderDetailInfo = false;
    TFrameTooltipOrderIdentifiers::HideContents();
}

void TFrameTitleBarOrderInfo::CopyOrderId()
{
    // Copies the bare number, without the wording the label puts around it.
    if (FOrder != nullptr)
        CopyToClipboard(PlainNumber(FOrder->GetOrderId()), "text.Commons.orderIdToClipboard");
}

void TFrameTitleBarOrderInfo::ToggleToolTip()
{
    if (FOrder == nullptr)
        return;
    if (FShowOrderDetailInfo) {
        HideToolTip();
        return;
    }
    FShowOrderDetailInfo = true;
    // The icon's centre, counted from the main window's left edge: at scale 1 an icon at x 100 and
    // 16 wide gives 168 + 88 + 100 + 8 = 364. The first two terms stand for what lies before the
    // title bar, so they must change with the main window's layout.
    const int left = ScaledPixels(this, kTitleTitleLeft) + ScaledPixels(this, kTitleTitleOrderLeft)
                     + imgOrderInfo->x()
                     + static_cast<int>(std::lround(imgOrderInfo->width() / 2.0));
    QWidget *mainForm = FOwnerWindow != nullptr ? FOwnerWindow->window() : window();
    TFrameTooltipOrderIdentifiers::RefreshContents(mainForm, FOrder, left);
}

// The icon is left out because its press comes before its click: closing on the press would clear
// the flag, and the click would open the tooltip again.
bool TFrameTitleBarOrderInfo::event(QEvent *AEvent)
{
    // A press anywhere but on the icon (whose click toggles it) closes the tooltip.
    if (static_cast<int>(AEvent->type()) == UmCloseDropDowns && isVisible() && FShowOrderDetailInfo
        && static_cast<TCloseDropDownsEvent *>(AEvent)->Pressed != imgOrderInfo)
        HideToolTip();
    return TFendixContentFrame::event(AEvent);
}

void TFrameTitleBarOrderInfo::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

// The width the title bar reserves for the number, so it must add up the same parts as LayOut. At
// scale 1 a text 90 wide with the icon needs the gap + 90 + 4 + 16. It asks isHidden, not
// isVisible, so the answer holds even while a parent is hidden.
int TFrameTitleBarOrderInfo::NeededWidth() const
{
    const int number = ScaledPixels(this, kTitleBarGap) + FrameParts::TextWidth(lblOrderInfo);
    if (imgOrderInfo->isHidden())
        return number;
    return number + ScaledPixels(this, kTitleIconGap) + ScaledPixels(this, kTitleIconSide);
}

void TFrameTitleBarOrderInfo::LayOut()
{
    panelMain->setGeometry(rect());
    // The number keeps the bar's gap from the back button before it.
    const int left = ScaledPixels(this, kTitleBarGap);
    const int labelWidth = FrameParts::TextWidth(lblOrderInfo);
    lblOrderInfo->setGeometry(left, 0, labelWidth, height());
    const int side = ScaledPixels(this, kTitleIconSide);
    // Placed even while hidden, so it stands right once shown. At scale 1 its top of 16 and side
    // of 16 centre it in a bar 48 high.
    imgOrderInfo->setGeometry(left + labelWidth + ScaledPixels(this, kTitleIconGap),
                              ScaledPixels(this, kTitleIconTop), side, side);
}

// ---- The identifiers window

TFrameTooltipOrderIdentifiers::TFrameTooltipOrderIdentifiers() : TFendixFormBase(nullptr)
{
    using FrameParts::Make;
    // A frameless tool window that takes neither focus nor activation, so the main window stays
    // active while it is open.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("TFrameTooltipOrderIdentifiers"));
    panelMain = Make<TFendixPanel>(this, "panels-tooltip", "panelMain");
    lblOrderAgencyOrderId =
        Make<TFendixLabel>(panelMain, "labels-captions-regular-black", "lblOrderAgencyOrderId");
    lblDeliveryId = Make<TFendixLabel>(panelMain, "labels-captions-regular-black", "lblDeliveryId");
    for (TFendixLabel *label : {lblOrderAgencyOrderId, lblDeliveryId}) {
        label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        label->setCursor(Qt::PointingHandCursor);
    }
    // The handlers read the members at the time of the click, so connecting once serves each order
    // filled in later. They copy the bare identifier, not the label's text.
    connect(lblOrderAgencyOrderId, &TFendixLabel::Clicked, this, [this] {
        CopyToClipboard(FAgencyOrderId, "text.Commons.orderAgencyOrderIdToClipboard");
    });
    connect(lblDeliveryId, &TFendixLabel::Clicked, this,
            [this] { CopyToClipboard(FDeliveryId, "text.Commons.deliveryIdToClipboard"); });
}

TFrameTooltipOrderIdentifiers *TFrameTooltipOrderIdentifiers::Instance()
{
    return TooltipWindow().data();
}

void TFrameTooltipOrderIdentifiers::RefreshContents(QWidget *AParentForm, const TOrder *AOrder,
                                                    int ALeft)
{
    // Without an order the window is neither made nor changed.
    if (AOrder == nullptr)
        return;
    if (TooltipWindow().isNull()) {
        auto *window = CreateForm<TFrameTooltipOrderIdentifiers>();
        // Freed with the application, like the program's other single windows.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
        TooltipWindow() = window;
    }
    TFrameTooltipOrderIdentifiers *window = TooltipWindow();
    if (AParentForm != nullptr) {
        // A top-level window is placed in screen coordinates, so the form's origin is read again
        // on each call, as the form may have moved. Without a form the stored origin stays in use.
        const QPoint origin = AParentForm->mapToGlobal(QPoint(0, 0));
        window->FParentLeft = origin.x();
        window->FParentTop = origin.y();
    }
    window->Fill(*AOrder, ALeft);
}

void TFrameTooltipOrderIdentifiers::HideContents()
{
    // Does not create the window just to hide it.
    if (!TooltipWindow().isNull())
        TooltipWindow()->hide();
}

void TFrameTooltipOrderIdentifiers::Fill(const TOrder &AOrder, int ALeft)
{
    const TOrderIdentifiers ids = OrderIdentifiers(AOrder);
    FAgencyOrderId = ids.AgencyOrderId;
    FDeliveryId = ids.DeliveryId;
    lblOrderAgencyOrderId->SetText(ids.AgencyText);
    lblOrderAgencyOrderId->setVisible(ids.AgencyVisible);
    lblDeliveryId->SetText(ids.DeliveryText);
    lblDeliveryId->setVisible(ids.DeliveryVisible);

    const int agencyWidth = FrameParts::TextWidth(lblOrderAgencyOrderId);
    const int deliveryWidth = FrameParts::TextWidth(lblDeliveryId);
    const bool agencyWider =
        ids.AgencyVisible
        && ids.AgencyText.size() > (ids.DeliveryVisible ? ids.DeliveryText.size() : 0);
    const int side = ScaledPixels(this, kTitleTooltipSide);
    // Half of the side allowance falls on each side of the text: at scale 1 a text 120 wide makes
    // a window of 136, with the label 120 wide starting at 8.
    const int width = side + (agencyWider ? agencyWidth : deliveryWidth);
    const bool both = ids.AgencyVisible && ids.DeliveryVisible;
    // At scale 1 two rows fill 56: labels 18 high at 8 and 30 end at 26 and 48, leaving 8 below. A
    // single row fills 28: its label at 5 ends at 23, leaving 5.
    const int height = ScaledPixels(this, both ? kTitleTooltipTwoLines : kTitleTooltipOneLine);
    const int labelHeight = ScaledPixels(this, kTitleTooltipLabelHeight);
    const int inner = qMax(0, width - side);
    if (both) {
        lblOrderAgencyOrderId->setGeometry(side / 2, ScaledPixels(this, 8), inner, labelHeight);
        lblDeliveryId->setGeometry(side / 2, ScaledPixels(this, 30), inner, labelHeight);
    } else {
        TFendixLabel *shown = ids.AgencyVisible ? lblOrderAgencyOrderId : lblDeliveryId;
        shown->setGeometry(side / 2, ScaledPixels(this, 5), inner, labelHeight);
    }
    panelMain->setGeometry(0, 0, width, height);

    // Centres the window on ALeft: with ALeft 364 and a width of 136 it begins at 364 - 68 = 296
    // from the form's left edge, and a form at screen x 100 puts it at 396.
    FAddLeft = ALeft - static_cast<int>(std::lround(width / 2.0));
    FAddTop = ScaledPixels(this, kTitleTooltipTop);
    setGeometry(FParentLeft + FAddLeft, FParentTop + FAddTop, width, height);
    // Shown last, so the window appears already filled, sized and in place.
    show();
}
