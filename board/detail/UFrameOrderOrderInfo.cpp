/*
 * Shows the details of one order: status or accept countdown, channel with its tags, waiting
 * number, phones, address, amounts, memos, order lines and the print and history buttons.
 * RefreshContents resets the section, keeps a plain pointer to the order and lets the Fill methods
 * set texts and visibility; LayOut then stacks whatever is not hidden, so the hidden flags are the
 * state that joins the two. Order lines are made and filled during the layout, as far as they fit.
 * The history is read in the background, and its reply decides which buttons appear and lays the
 * section out again. A one-second timer drives the countdown, and a single shared tool window
 * carries the cup-deposit note.
 */
#include "UFrameOrderOrderInfo.h"

#include "UAgencyLogoCollections.h"
#include "UAppSettings.Default.h"
#include "UAppSettings.h"
#include "UConvertUtils.h"
#include "UDeliveryPictures.h"
#include "UEnumWire.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameOrderDeliveryInfo.h"
#include "UFrameParts.h"
#include "UFrmOrderHistory.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderActionMessages.h"
#include "UOrderActionRules.h"
#include "UOrderAgencies.h"
#include "UOrderDetailPopups.h"
#include "UOrderDropAddress.h"
#include "UOrderHistories.h"
#include "UOrderInfoPresentations.h"
#include "UOrderProductOptions.h"
#include "UOrderProducts.h"
#include "UOrderReceiptPrints.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Design sizes at 96 DPI.
constexpr int kInfoSide = 24;
constexpr int kInfoTitleHeight = 56;
constexpr int kInfoAgencyHeight = 36;
constexpr int kInfoRowHeight = 28;
constexpr int kInfoLineHeight = 22;
constexpr int kInfoLogoSide = 24;
constexpr int kInfoTagHeight = 22;
constexpr int kInfoTagPadding = 8;
constexpr int kInfoIconSide = 16;
constexpr int kInfoButtonHeight = 36;
constexpr int kInfoFunctionHeight = 60;
constexpr int kInfoRowTopMargin = 8;
constexpr int kInfoOptionSide = 2;
constexpr int kInfoProductLine = 22;
constexpr int kInfoMapButtonWidth = 56;
constexpr int kInfoTaxFreeWidth = 220;
constexpr int kInfoTaxFreeHeight = 36;
// Where the section stands in the main window: under the title bar, right of the left menu.
constexpr int kInfoMainTop = 56;
constexpr int kInfoMainLeft = 176;
constexpr int kInfoTickMs = 1000;

QString L(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

// A tag: a rounded panel with its caption.
TFendixPanel *Tag(QWidget *AParent, const char *AStyle, const char *AName, const char *AKey,
                  const char *AText, TFendixLabel **ALabel = nullptr)
{
    auto *panel = FrameParts::Make<TFendixPanel>(AParent, AStyle, AName);
    auto *label = FrameParts::Label(panel, "labels-captions-medium-white",
                                    (QByteArray(AName) + "Caption").constData(), AKey, AText);
    label->SetAlignment(TAlignment::taCenter);
    label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The caption is first named after its panel, so panelHall gets panelHallCaption; three panels
    // then get label names of their own. Wrapping the literals in QByteArray makes == compare the
    // characters and not two pointers.
    label->setObjectName(
        AName == QByteArray("panelAdditionType")  ? QStringLiteral("lblAdditionType")
        : AName == QByteArray("panelProxyOrder")  ? QStringLiteral("lblProxyOrder")
        : AName == QByteArray("panelReservation") ? QStringLiteral("lblReservationAt")
                                                  : label->objectName());
    if (ALabel != nullptr)
        *ALabel = label;
    // Tags start hidden, and the Fill methods show the ones that suit the order. LayOut skips
    // hidden tags, so they take no room.
    panel->hide();
    return panel;
}

// Finds the caption through the widget tree, so callers needn't keep a pointer for it. This relies
// on the caption being a direct child of the tag and its only label; a second label there could be
// returned instead.
TFendixLabel *TagLabel(TFendixPanel *ATag)
{
    return ATag->findChild<TFendixLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

// AKey may be null for a caption that has no locale key or is set later. AText is read as UTF-8,
// which the Korean literals need. The button starts hidden, so whoever wants it must show it.
TFendixButton *Button(QWidget *AParent, const char *AStyle, const char *AName, const char *AKey,
                      const char *AText)
{
    auto *button = FrameParts::Make<TFendixButton>(AParent, AStyle, AName);
    if (AKey != nullptr)
        button->SetTextLocaleId(QLatin1String(AKey));
    button->SetText(QString::fromUtf8(AText));
    button->hide();
    return button;
}

// Does nothing when the style is already set, so refreshes can call it freely without restyling
// the label. The id is changed first, then the form applies it.
void SetLabelStyle(TFendixFormBase *AForm, TFendixLabel *ALabel, const QString &AStyle)
{
    if (ALabel->StyleId() == AStyle)
        return;
    ALabel->SetStyleId(AStyle);
    AForm->ApplyStyle(ALabel, {});
}

// One note window serves the whole program. The QPointer turns null by itself when the window is
// deleted, so callers see "no window" and not a dangling pointer.
QPointer<TFrameToolTipTaxFree> &TaxFreeWindow()
{
    static QPointer<TFrameToolTipTaxFree> window;
    return window;
}

} // namespace

// ---- Option rows

TFrameOrderOrderProductOptionItem::TFrameOrderOrderProductOptionItem(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    lblOptionName =
        FrameParts::Make<TFendixLabel>(this, "labels-captions-regular-grey", "lblOptionName");
    lblOptionName->SetEllipsis(true);
    lblOptionTotalPrice =
        FrameParts::Make<TFendixLabel>(this, "labels-captions-regular-grey", "lblOptionTotalPrice");
    lblOptionTotalPrice->SetAlignment(TAlignment::taRightJustify);
    resize(400, 18);
}

TFrameOrderOrderProductOptionItem *TFrameOrderOrderProductOptionItem::Attach(QWidget *AParent)
{
    auto *row = CreateForm<TFrameOrderOrderProductOptionItem>(AParent);
    row->show();
    return row;
}

void TFrameOrderOrderProductOptionItem::RefreshContents(const TOrderProductOption &AOption)
{
    lblOptionName->SetText(AOption.GetName() + QLatin1Char(' ')
                           + AmountText(QStringLiteral("formats.count"), {AOption.GetQuantity()}));
    lblOptionTotalPrice->SetText(OrderOptionPrice(AOption));
}

void TFrameOrderOrderProductOptionItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    // The price gets its full width first, and the name takes the rest less a gap of 8, cut with
    // an ellipsis. A long option name therefore can't push the price out of the row.
    const int price = FrameParts::TextWidth(lblOptionTotalPrice);
    lblOptionTotalPrice->setGeometry(width() - price, 0, price, height());
    lblOptionName->setGeometry(0, 0, qMax(0, width() - price - ScaledPixels(this, 8)), height());
}

// ---- Line rows

TFrameOrderOrderProductItem::TFrameOrderOrderProductItem(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelOrderProductPrice = Make<TFendixPanel>(this, "panels-empty", "panelOrderProductPrice");
    lblOrderProductName = Make<TFendixLabel>(panelOrderProductPrice, "labels-body2-medium-black",
                                             "lblOrderProductName");
    lblOrderProductName->SetEllipsis(true);
    lblTotalPrice =
        Make<TFendixLabel>(panelOrderProductPrice, "labels-body2-medium-black", "lblTotalPrice");
    lblTotalPrice->SetAlignment(TAlignment::taRightJustify);
    panelBasicMenuPrice = Make<TFendixPanel>(this, "panels-empty", "panelBasicMenuPrice");
    lblTitleBasicMenuPrice = FrameParts::Label(
        panelBasicMenuPrice, "labels-captions-regular-grey", "lblTitleBasicMenuPrice",
        "text.Orders.CreateOrders.OrderProductBasicPrice", "기본 가격");
    lblBasicMenuPrice = Make<TFendixLabel>(panelBasicMenuPrice, "labels-captions-regular-grey",
                                           "lblBasicMenuPrice");
    lblBasicMenuPrice->SetAlignment(TAlignment::taRightJustify);
    panelOptions = Make<TFendixPanel>(this, "panels-empty", "panelOptions");
    resize(400, kInfoProductLine);
}

TFrameOrderOrderProductItem *TFrameOrderOrderProductItem::Attach(QWidget *AParent)
{
    auto *row = CreateForm<TFrameOrderOrderProductItem>(AParent);
    row->show();
    return row;
}

// Fills the line and reuses the option rows it already has. The base price and the option list
// appear together or not at all: without options the line's total says enough, and LayOut ends
// after the first row.
void TFrameOrderOrderProductItem::RefreshContents(const TOrderProduct &AProduct)
{
    lblOrderProductName->SetText(OrderLineName(AProduct));
    lblTotalPrice->SetText(OrderLineTotal(AProduct));
    const TOrderProductOptionList &options = AProduct.OrderProductOptions();
    const bool hasOptions = options.Count() > 0;
    panelBasicMenuPrice->setVisible(hasOptions);
    panelOptions->setVisible(hasOptions);
    lblBasicMenuPrice->SetText(hasOptions ? CurrencyText(AProduct.GetUnitPrice()) : QString());
    // Kept apart from the size of FOptionRows, which doesn't shrink. After a line with three
    // options, one with a single option leaves three rows in the vector, one shown and two hidden,
    // and LayOut must count just the one.
    FShownOptions = options.Count();
    for (int i = 0; i < options.Count(); ++i) {
        // i grows by one from 0, so a missing row is the next one to append, and one push is
        // enough to make FOptionRows[i] valid.
        if (i >= static_cast<int>(FOptionRows.size()))
            FOptionRows.push_back(TFrameOrderOrderProductOptionItem::Attach(panelOptions));
        FOptionRows[i]->RefreshContents(*options[i]);
        FOptionRows[i]->show();
    }
    // Surplus rows of a longer line shown before are hidden, not freed.
    for (std::size_t i = options.Count(); i < FOptionRows.size(); ++i)
        FOptionRows[i]->hide();
    LayOut();
}

void TFrameOrderOrderProductItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// Stacks the name row, the base price and the options, and takes the height from the sum. With two
// options at 96 DPI that is 22 + 4 + 18 + 2 * (8 + 18) = 96; without options it is 22.
void TFrameOrderOrderProductItem::LayOut()
{
    const int w = width();
    const int line = ScaledPixels(this, kInfoProductLine);
    int y = 0;
    panelOrderProductPrice->setGeometry(0, y, w, line);
    const int price = FrameParts::TextWidth(lblTotalPrice);
    lblTotalPrice->setGeometry(w - price, 0, price, line);
    lblOrderProductName->setGeometry(0, 0, qMax(0, w - price - ScaledPixels(this, 8)), line);
    y += line;
    if (!panelBasicMenuPrice->isHidden()) {
        const int sub = ScaledPixels(this, 18);
        y += ScaledPixels(this, 4);
        panelBasicMenuPrice->setGeometry(0, y, w, sub);
        const int basic = FrameParts::TextWidth(lblBasicMenuPrice);
        lblTitleBasicMenuPrice->setGeometry(ScaledPixels(this, kInfoOptionSide), 0,
                                            qMax(0, w - basic), sub);
        lblBasicMenuPrice->setGeometry(w - basic - ScaledPixels(this, kInfoOptionSide), 0, basic,
                                       sub);
        y += sub;
        int optionsHeight = 0;
        const int margin = ScaledPixels(this, kInfoOptionSide);
        for (int i = 0; i < FShownOptions; ++i) {
            optionsHeight += ScaledPixels(this, kInfoRowTopMargin);
            FOptionRows[i]->setGeometry(margin, optionsHeight, qMax(0, w - 2 * margin), sub);
            optionsHeight += sub;
        }
        panelOptions->setGeometry(0, y, w, optionsHeight);
        y += optionsHeight;
    }
    // The height doesn't depend on the width. When the resize below leads back here through
    // resizeEvent, the second pass finds the same y and stops.
    FContentHeight = y;
    if (height() != y)
        resize(w, y);
}

// ---- The cup-deposit note

TFrameToolTipTaxFree::TFrameToolTipTaxFree() : TFendixFormBase(nullptr)
{
    // The note must not take the focus or activate itself, or opening it would pull the user out
    // of the main window. It is a frameless tool window without a parent.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("TFrameToolTipTaxFree"));
    panelMain = FrameParts::Make<TFendixPanel>(this, "panels-tooltip", "panelMain");
    lblToolTip =
        FrameParts::Label(panelMain, "labels-captions-regular-black", "lblToolTip",
                          "text.Orders.ToolTipTaxFree", "다회용기 보증금이 포함된 금액입니다");
    lblToolTip->SetAlignment(TAlignment::taCenter);
    lblToolTip->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    resize(kInfoTaxFreeWidth, kInfoTaxFreeHeight);
    panelMain->setGeometry(0, 0, kInfoTaxFreeWidth, kInfoTaxFreeHeight);
    lblToolTip->setGeometry(0, 0, kInfoTaxFreeWidth, kInfoTaxFreeHeight);
}

// Null until SetPosition has made the window for the first time, and again after the window is
// deleted.
TFrameToolTipTaxFree *TFrameToolTipTaxFree::Instance()
{
    return TaxFreeWindow().data();
}

// ATop is where the note's bottom edge goes and ALeft is its horizontal centre, both in
// AParentForm's coordinates, or on the screen when the form is null. For a note of 220 by 36, ATop
// 200 and ALeft 300 give top 164 and left 190, to which the form's screen position is added.
void TFrameToolTipTaxFree::SetPosition(QWidget *AParentForm, int ATop, int ALeft)
{
    if (TaxFreeWindow().isNull()) {
        auto *window = CreateForm<TFrameToolTipTaxFree>();
        // The window has no parent that would delete it, so the end of the application does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
        TaxFreeWindow() = window;
    }
    TFrameToolTipTaxFree *window = TaxFreeWindow();
    const QPoint origin =
        AParentForm != nullptr ? AParentForm->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    const QSize size = window->panelMain->size();
    const int addTop = ATop - size.height();
    const int addLeft = ALeft - static_cast<int>(std::lround(size.width() / 2.0));
    window->setGeometry(origin.x() + addLeft, origin.y() + addTop, size.width(), size.height());
    window->show();
}

void TFrameToolTipTaxFree::Hide()
{
    // Before the first note, or after the window was deleted at exit, there is nothing to hide,
    // and callers needn't check.
    if (!TaxFreeWindow().isNull())
        TaxFreeWindow()->hide();
}

void InstallTaxFreeToolTipWindow()
{
    // The callback gives other views the same note without knowing this window. Hiding ignores the
    // icon, and a null icon counts as hiding.
    InstallTaxFreeToolTip([](QWidget *AIcon, bool AShow) {
        if (!AShow || AIcon == nullptr) {
            TFrameToolTipTaxFree::Hide();
            return;
        }
        QWidget *form = AIcon->window();
        // The icon's top centre is mapped into its window, which matches what SetPosition expects:
        // the x is the centre of the note, and the y less 8 scaled pixels is its bottom edge.
        const QPoint top = AIcon->mapTo(form, QPoint(AIcon->width() / 2, 0));
        TFrameToolTipTaxFree::SetPosition(form, top.y() - ScaledPixels(AIcon, 8), top.x());
    });
}

// ---- The section

TFrameOrderOrderInfo::TFrameOrderOrderInfo(QWidget *AParent, QWidget *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm),
      FOrderHistoryList(std::make_unique<TOrderHistoryList>()), FBusy(this, [this](bool ABusy) {
          // Busy state and a running print lock the print button independently, so it opens again
          // when neither holds; PrintReceipt makes the same test from its side. The buttons are
          // made in the constructor's body, so this callback must not run before that.
          btnOrderHistory->setEnabled(!ABusy);
          btnPrintReceipt->setEnabled(!ABusy && !FPrinting);
      })
{
    using FrameParts::Label;
    using FrameParts::Make;
    panelTitle = Make<TFendixPanel>(this, "panels-empty", "panelTitle");
    lblTitleOrder = Label(panelTitle, "labels-body1-medium-black", "lblTitleOrder",
                          "text.Orders.Commons.TitleOrderInfo", "주문 정보");
    lblStatus = Make<TFendixLabel>(panelTitle, "labels-captions-regular-darkgreen", "lblStatus");
    imgStatus = Make<TFendixImage>(panelTitle, "", "imgStatus");
    imgStatus->SetImageCollection(GraphStepPictures());
    imgStatus->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblTimeDesc = Make<TFendixLabel>(panelTitle, "labels-captions-regular-grey", "lblTimeDesc");
    lblTimeDesc->SetAlignment(TAlignment::taRightJustify);
    lblTimeLeft = Make<TFendixLabel>(panelTitle, "labels-captions-medium-red", "lblTimeLeft");
    lblTimeLeft->SetAlignment(TAlignment::taRightJustify);
    panelPrepared = Tag(panelTitle, "panels-rounded-faded-green", "panelPrepared",
                        "text.Orders.CurrentOrders.Prepared", "준비완료", &lblPrepared);
    lblPrepared->setObjectName(QStringLiteral("lblPrepared"));
    // Tag gives a white caption. This one stands on a faded green panel, so it gets a green style
    // instead.
    SetLabelStyle(this, lblPrepared, QStringLiteral("labels-captions-regular-green"));

    panelOrderAgency = Make<TFendixPanel>(this, "panels-empty", "panelOrderAgency");
    imgOrderAgencyLogo = Make<TFendixImage>(panelOrderAgency, "", "imgOrderAgencyLogo");
    imgOrderAgencyLogo->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblOrderAgencyName =
        Make<TFendixLabel>(panelOrderAgency, "labels-captions-regular-black", "lblOrderAgencyName");
    lblOrderAgencyName->SetEllipsis(true);
    panelReservation = Tag(panelOrderAgency, "panels-reservation-indicator", "panelReservation",
                           nullptr, "", &lblReservationAt);
    panelPacking = Tag(panelOrderAgency, "panels-packing-indicator", "panelPacking",
                       "text.Orders.Commons.Packing", "포장");
    panelHall = Tag(panelOrderAgency, "panels-hall-indicator", "panelHall",
                    "text.Orders.Commons.Hall", "매장");
    panelAdditionType = Tag(panelOrderAgency, "panels-addtional-delivery", "panelAdditionType",
                            nullptr, "", &lblAdditionType);
    panelProxyOrder = Tag(panelOrderAgency, "panels-delivery-delayed-red", "panelProxyOrder",
                          nullptr, "대리 주문", &lblProxyOrder);
    panelAutoCompleted = Tag(panelOrderAgency, "panels-auto-completed", "panelAutoCompleted",
                             "text.Orders.Commons.autoCompleted", "자동 완료");

    panelDailyOrderId = Make<TFendixPanel>(this, "panels-empty", "panelDailyOrderId");
    lblDailyOrderId =
        Make<TFendixLabel>(panelDailyOrderId, "labels-body2-medium-primary", "lblDailyOrderId");
    panelCustomerPhone = Make<TFendixPanel>(this, "panels-empty", "panelCustomerPhone");
    lblOrdererPhone =
        Make<TFendixLabel>(panelCustomerPhone, "labels-body2-medium-black", "lblOrdererPhone");
    lblReceiverPhone =
        Make<TFendixLabel>(panelCustomerPhone, "labels-captions-regular-grey", "lblReceiverPhone");

    panelDropAddress = Make<TFendixPanel>(this, "panels-empty", "panelDropAddress");
    panelMainAddress = Make<TFendixPanel>(panelDropAddress, "panels-empty", "panelMainAddress");
    lblMainAddress =
        Make<TFendixLabel>(panelMainAddress, "labels-body2-medium-black", "lblMainAddress");
    panelMainAddressType =
        Tag(panelMainAddress, "panels-outlined-grey", "panelMainAddressType", nullptr, "", nullptr);
    panelSubAddress = Make<TFendixPanel>(panelDropAddress, "panels-empty", "panelSubAddress");
    lblSubAddress =
        Make<TFendixLabel>(panelSubAddress, "labels-captions-regular-grey", "lblSubAddress");
    panelSubAddressType =
        Tag(panelSubAddress, "panels-outlined-grey", "panelSubAddressType", nullptr, "", nullptr);
    // The same change as for the prepared tag: the address tags are outlined, and their caption is
    // switched from Tag's white to dark grey.
    for (TFendixPanel *tag : {panelMainAddressType, panelSubAddressType})
        SetLabelStyle(this, TagLabel(tag), QStringLiteral("labels-captions-medium-dark-grey"));
    panelMapButton = Make<TFendixPanel>(panelDropAddress, "panels-empty", "panelMapButton");
    btnShowMap =
        Button(panelMapButton, "buttons-outlined-small-normal", "btnShowMap", nullptr, "지도");
    // Button leaves it hidden, but here the surrounding panel is the one that is switched. The
    // button stays shown inside it, so FillAddress and LayOut look at panelMapButton alone.
    btnShowMap->show();
    panelMapButton->hide();

    panelPayPrices = Make<TFendixPanel>(this, "panels-empty", "panelPayPrices");
    panelTotalPayPrices = Make<TFendixPanel>(panelPayPrices, "panels-empty", "panelTotalPayPrices");
    panelActualPayPrices =
        Make<TFendixPanel>(panelTotalPayPrices, "panels-empty", "panelActualPayPrices");
    lblActualPayPrice = Make<TFendixLabel>(panelActualPayPrices, "labels-h2", "lblActualPayPrice");
    imgPaymentType = Make<TFendixImage>(panelActualPayPrices, "", "imgPaymentType");
    imgPaymentType->SetImageCollection(DeliveryPaymentPictures());
    imgPaymentType->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblPaymentType =
        Make<TFendixLabel>(panelActualPayPrices, "labels-captions-medium-black", "lblPaymentType");
    lblDeliveryTip =
        Make<TFendixLabel>(panelActualPayPrices, "labels-captions-regular-grey", "lblDeliveryTip");
    imgTaxFree = Make<TFendixImage>(panelActualPayPrices, "", "imgTaxFree");
    panelDeliveryTipNTaxFree =
        Make<TFendixPanel>(panelTotalPayPrices, "panels-empty", "panelDeliveryTipNTaxFree");
    lblDeliveryTipNTaxFree = Make<TFendixLabel>(
        panelDeliveryTipNTaxFree, "labels-captions-regular-grey", "lblDeliveryTipNTaxFree");
    imgDeliveryTipNTaxFree =
        Make<TFendixImage>(panelDeliveryTipNTaxFree, "", "imgDeliveryTipNTaxFree");
    // The deposit mark exists twice because the amount can stand beside the price or on a row of
    // its own. Both icons open the same note and share FShowTaxFreeInfo, and the clicked icon is
    // passed along to place it.
    for (TFendixImage *icon : {imgTaxFree, imgDeliveryTipNTaxFree}) {
        icon->SetImageCollection(DeliveryMarkPictures());
        icon->SetImageIndex(1);
        icon->SetImageDrawingType(TImageDrawingType::idtFitAspect);
        icon->setCursor(Qt::PointingHandCursor);
        connect(icon, &TFendixImage::Clicked, this, [this, icon] { ToggleTaxFreeInfo(icon); });
    }
    lblDeferredPrice =
        Make<TFendixLabel>(panelTotalPayPrices, "labels-captions-medium-red", "lblDeferredPrice");

    panelCustomerMemo = Make<TFendixPanel>(this, "panels-empty", "panelCustomerMemo");
    panelMemos = Make<TFendixPanel>(panelCustomerMemo, "panels-empty", "panelMemos");
    lblDefaultMemo =
        Make<TFendixLabel>(panelMemos, "labels-captions-regular-black", "lblDefaultMemo");
    lblStoreOrderMemo =
        Make<TFendixLabel>(panelMemos, "labels-captions-regular-black", "lblStoreOrderMemo");
    lblIsUntact = Label(panelMemos, "labels-captions-medium-primary", "lblIsUntact",
                        "text.Orders.Commons.untact", "비대면");
    btnMemo = Button(panelCustomerMemo, "buttons-outlined-small-normal", "btnMemo",
                     "text.Orders.Commons.ShowMore", "더보기");

    panelOrderProducts = Make<TFendixPanel>(this, "panels-empty", "panelOrderProducts");
    panelOrderProductList =
        Make<TFendixPanel>(panelOrderProducts, "panels-empty", "panelOrderProductList");
    btnShowOrderProducts = Button(panelOrderProducts, "buttons-outlined-small-normal",
                                  "btnShowOrderProducts", nullptr, "");

    panelAdditionalFunction = Make<TFendixPanel>(this, "panels-empty", "panelAdditionalFunction");
    btnPrintReceipt = Button(panelAdditionalFunction, "buttons-outlined-medium-black",
                             "btnPrintReceipt", "text.Orders.Commons.PrintReceipt", "영수증 출력");
    btnOrderHistory = Button(panelAdditionalFunction, "buttons-outlined-medium-black",
                             "btnOrderHistory", "text.Orders.Commons.OrderHistory", "변경 이력");

    // The click handlers read FOrder when pressed and not when connected, so they act on the order
    // shown at that moment. Reset can have cleared it, which is why the ones that dereference it
    // check first.
    connect(btnShowMap, &TFendixButton::Clicked, this, [this] {
        if (FOrder != nullptr)
            OpenOrderMap(OwnerCaller(), *FOrder);
    });
    connect(btnMemo, &TFendixButton::Clicked, this,
            [this] { TFrmShowMemo::Execute(OwnerCaller(), FOrder); });
    connect(btnShowOrderProducts, &TFendixButton::Clicked, this, [this] {
        if (FOrder != nullptr)
            TFrmShowOrderProducts::Execute(OwnerCaller(), *FOrder);
    });
    // The history window is given the list that ReadHistories filled, so nothing is read on the
    // click itself. A press while the section is busy is ignored.
    connect(btnOrderHistory, &TFendixButton::Clicked, this, [this] {
        if (!FBusy.IsBusy() && FOrder != nullptr)
            TFrmOrderHistory::Execute(OwnerCaller(), *FOrderHistoryList,
                                      FOrder->GetOrderAgencyId());
    });
    connect(btnPrintReceipt, &TFendixButton::Clicked, this, [this] { PrintReceipt(); });

    tmrSecond.setInterval(kInfoTickMs);
    connect(&tmrSecond, &QTimer::timeout, this, [this] { TickSecond(); });
    resize(464, 640);
    // Must stay last: Reset touches the widgets made above and runs LayOut.
    Reset();
}

TFrameOrderOrderInfo::~TFrameOrderOrderInfo()
{
    // The note is a separate window and would stay on screen after the section is gone. It is
    // shared, so it is hidden just when this section opened it.
    if (FShowTaxFreeInfo)
        TFrameToolTipTaxFree::Hide();
}

TFrameOrderOrderInfo *TFrameOrderOrderInfo::Attach(QWidget *AParent, QWidget *AOwnerForm)
{
    auto *frame = CreateForm<TFrameOrderOrderInfo>(AParent, AOwnerForm);
    frame->show();
    return frame;
}

// Brings the section to the state that the Fill methods start from: texts empty, optional parts
// hidden, no order. Because of this the Fill methods mostly show things and can return early
// without undoing what an earlier order left. Rows in FFrameList are kept for reuse.
void TFrameOrderOrderInfo::Reset()
{
    tmrSecond.stop();
    // The flag is read here before it is cleared below; the other way round, the note would stay
    // open.
    if (FShowTaxFreeInfo)
        TFrameToolTipTaxFree::Hide();
    FOrder = nullptr;
    // A print under way keeps its flag until the printer is done with it: the order read again
    // meanwhile must not let a second press print the receipt twice.
    FShowTaxFreeInfo = false;
    FElapsedMilliSeconds = 0;
    for (TFendixLabel *label :
         {lblStatus, lblTimeDesc, lblTimeLeft, lblOrderAgencyName, lblDailyOrderId, lblOrdererPhone,
          lblReceiverPhone, lblMainAddress, lblSubAddress, lblActualPayPrice, lblDeliveryTip,
          lblPaymentType, lblDeliveryTipNTaxFree, lblDeferredPrice, lblDefaultMemo,
          lblStoreOrderMemo})
        label->SetText({});
    // LayOut reads these hidden flags to decide which parts take room, so a part that a Fill
    // method shows on a condition has to be hidden here or set by that method on each run.
    // lblTimeDesc is left out: the title row places it in every state, and it is just emptied.
    for (QWidget *widget : std::initializer_list<QWidget *>{imgStatus,
                                                            lblStatus,
                                                            lblTimeLeft,
                                                            panelPrepared,
                                                            panelReservation,
                                                            panelPacking,
                                                            panelHall,
                                                            panelAdditionType,
                                                            panelProxyOrder,
                                                            panelAutoCompleted,
                                                            panelDailyOrderId,
                                                            panelDropAddress,
                                                            panelSubAddress,
                                                            panelMapButton,
                                                            imgTaxFree,
                                                            imgPaymentType,
                                                            panelDeliveryTipNTaxFree,
                                                            lblDeferredPrice,
                                                            panelCustomerMemo,
                                                            lblIsUntact,
                                                            btnMemo,
                                                            panelOrderProducts,
                                                            btnShowOrderProducts,
                                                            panelAdditionalFunction,
                                                            btnPrintReceipt,
                                                            btnOrderHistory})
        widget->hide();
    imgOrderAgencyLogo->SetImageIndex(-1);
    for (TFrameOrderOrderProductItem *row : FFrameList)
        row->hide();
    FShownRows = 0;
    FLines.clear();
    // Going back to 0 makes ProductRow fill the kept rows again. Otherwise they would show the
    // previous order's lines.
    FFilledRows = 0;
    // Runs after the product panel is hidden and FLines is empty, so the layout asks for no
    // product row while FOrder is null.
    LayOut();
}

void TFrameOrderOrderInfo::HideContents()
{
    hide();
    Reset();
}

// The order of the steps matters. Reset comes first and clears FOrder, so the pointer is set after
// it; the Fill methods then read FOrder, and LayOut runs once they have set texts and visibility.
// ReadHistories is last, as it changes the bottom buttons and lays out again. A null order leaves
// the section empty.
void TFrameOrderOrderInfo::RefreshContents(TOrder *AOrder, bool AReadOnly)
{
    Reset();
    FOrder = AOrder;
    if (AOrder == nullptr)
        return;
    FillTitle();
    FillOrderAgency();
    const QString waiting = WaitingNumberText(*AOrder);
    lblDailyOrderId->SetText(waiting);
    panelDailyOrderId->setVisible(!waiting.isEmpty());
    FillPhones();
    FillAddress();
    FillAmounts();
    FillMemos();
    FillProducts();
    LayOut();
    ReadHistories(AReadOnly);
}

// Picks what stands at the right of the title row. A finished or canceled order gets its status
// with an icon. An order waiting to be accepted gets the countdown and returns early; any other
// gets its date, also beside a status.
void TFrameOrderOrderInfo::FillTitle()
{
    const TOrder &order = *FOrder;
    panelPrepared->setVisible(order.OrderPreparedNotificationHistories().Count() > 0);
    if (order.GetStatus() == TOrdersStatus::osFinished
        || order.GetStatus() == TOrdersStatus::osCanceled) {
        const bool finished = order.GetStatus() == TOrdersStatus::osFinished;
        imgStatus->SetImageIndex(finished ? 0 : 1);
        lblStatus->SetText(finished ? L("text.Orders.Commons.CompletedOrder")
                                    : L("text.Orders.Commons.CanceledOrder"));
        SetLabelStyle(this, lblStatus,
                      finished ? QStringLiteral("labels-captions-regular-darkgreen")
                               : QStringLiteral("labels-captions-regular-red"));
        imgStatus->show();
        lblStatus->show();
    }
    if (order.IsNeedAccept()) {
        const TRejectCountdown countdown = RejectCountdown(order, SystemNow());
        // Despite its name the field holds the milliseconds left until the deadline, not those
        // passed.
        FElapsedMilliSeconds = countdown.RemainingMs;
        SetLabelStyle(this, lblTimeDesc, QStringLiteral("labels-captions-regular-grey"));
        // Past the deadline the text says so and the timer stays off, so no tick follows and this
        // path doesn't mark the order or read it again.
        if (countdown.Expired) {
            lblTimeDesc->SetText(L("text.Orders.Commons.AutoRejected"));
            lblTimeLeft->SetText({});
        } else {
            lblTimeDesc->SetText(L("text.Orders.Commons.rejectUntil"));
            lblTimeLeft->SetText(countdown.TimeLeftText);
            lblTimeLeft->show();
            // The first tick falls on the next whole second before the deadline.
            tmrSecond.start(countdown.FirstIntervalMs);
        }
        return;
    }
    // The same time is shown for both kinds of order; just the locale pattern around it differs.
    const char *pattern = order.GetIsReservation() ? "text.Orders.Commons.orderProceedAt"
                                                   : "text.Orders.Commons.CreatedAt";
    lblTimeDesc->SetText(TConvertUtil::DateTimeToStr(order.GetOrderProceedAt(), L(pattern),
                                                     QLatin1Char('-'), QLatin1Char(':')));
    SetLabelStyle(this, lblTimeDesc, QStringLiteral("labels-captions-regular-grey"));
}

// Works out the time left from the clock on each tick instead of subtracting a second, so late or
// lost ticks don't add up to an error.
void TFrameOrderOrderInfo::TickSecond()
{
    if (FOrder == nullptr) {
        tmrSecond.stop();
        return;
    }
    try {
        FElapsedMilliSeconds = RemainingMs(SystemNow());
        // Starting the timer with FirstIntervalMs made that the interval for later ticks as well.
        // From the first tick on it goes back to a full second.
        tmrSecond.setInterval(kInfoTickMs);
        if (FElapsedMilliSeconds <= 0) {
            // Stopped before the order is marked and read again, so that a further tick can't do
            // both a second time. Nothing in this method uses the order after the read has been
            // asked for.
            tmrSecond.stop();
            MarkAutoRejected(*FOrder);
            RefreshOrderDetailWith(FOrder->GetOrderId(), QStringLiteral("order_statuses.gql"));
            return;
        }
        lblTimeLeft->SetText(RemainingTimeText(FElapsedMilliSeconds));
        // Just the title row is placed again: the countdown changes nothing below it, and a full
        // layout each second would measure every part of the section for nothing.
        LayOutTitle();
    } catch (const std::exception &error) {
        // Only the order's id goes to the log: the order holds the customer's phone and address.
        const double orderId = FOrder->GetOrderId();
        LoggerHandler().Info(
            QStringLiteral("TIMER_ERROR"),
            QStringLiteral("FrameName : UFrameOrderOrderInfo, OrderId : %1, E.Message : %2")
                .arg(PlainNumber(orderId), QString::fromUtf8(error.what())),
            nlohmann::ordered_json{{"frameName", "UFrameOrderOrderInfo"}, {"orderId", orderId}});
        tmrSecond.stop();
        FOrder = nullptr;
    }
}

// Needs an order: FOrder is dereferenced without a check, which TickSecond makes before calling.
std::int64_t TFrameOrderOrderInfo::RemainingMs(TDateTime ANow) const
{
    return AcceptRemainingMs(*FOrder, ANow);
}

void TFrameOrderOrderInfo::FillOrderAgency()
{
    const TOrder &order = *FOrder;
    const QString key = OrderChannelKey(order);
    const TOrderAgency *agency = OrderAgencies().GetOrderAgency(key);
    imgOrderAgencyLogo->SetImageCollection(OrderAgencyLogoCollection());
    // A channel that isn't in the agency list still gets a row: no logo (index -1) and its raw key
    // in place of a name.
    imgOrderAgencyLogo->SetImageIndex(agency != nullptr ? agency->ImageIndex() : -1);
    lblOrderAgencyName->SetText(agency != nullptr ? agency->AgencyName() : key);
    const bool proxy = IsProxyOrderChannel(key);
    SetLabelStyle(this, lblOrderAgencyName,
                  proxy ? QStringLiteral("labels-captions-regular-red")
                        : QStringLiteral("labels-captions-regular-black"));
    panelProxyOrder->setVisible(proxy);
    panelHall->setVisible(order.GetServeType() == TOrdersServeType::ostHall);
    panelPacking->setVisible(order.GetServeType() == TOrdersServeType::ostPacking);
    if (order.GetIsReservation()) {
        lblReservationAt->SetText(TConvertUtil::DateTimeToStr(
            order.GetDropWishAt(), L("text.Orders.Commons.ReservationAt"), QLatin1Char('-'),
            QLatin1Char(':')));
        panelReservation->show();
    }
    const TReorderRelation &reorder = order.ReorderRelation();
    // A parent order id above 0 marks an order that belongs to an earlier one. Its kind is found
    // by adding the enum's wire name to the locale key prefix, so a new kind needs a locale text
    // under exactly that name.
    if (reorder.GetParentOrderId() > 0) {
        const QString type = LocaleText(QStringLiteral("text.Orders.Commons.reorderTypes.")
                                        + EnumToWire(reorder.GetReorderType()));
        lblAdditionType->SetText(FormatLocaleTexts(L("text.Orders.Commons.reorderType"), {type}));
        panelAdditionType->show();
    }
    panelAutoCompleted->setVisible(order.OrderTimelines().IsAutoCompleted());
}

void TFrameOrderOrderInfo::FillPhones()
{
    const TPhoneRow phones = PhoneRow(*FOrder);
    lblOrdererPhone->SetText(phones.Orderer);
    lblReceiverPhone->SetText(phones.Receiver);
}

// Fills the address block for delivery orders; for the others it stays hidden from Reset and takes
// no room. The settings choose whether the road or the jibun address is the main one, and the
// second line gets the other kind's tag.
void TFrameOrderOrderInfo::FillAddress()
{
    const TOrder &order = *FOrder;
    if (order.GetServeType() != TOrdersServeType::ostDelivery)
        return;
    panelDropAddress->show();
    TDefaultAppSetting &settings = AppSettings().Default();
    const bool road = settings.MainAddressType() == TAddressType::atRoad;
    const QString roadText = L("text.Settings.SettingsGeneral.RoadAddress");
    const QString jibunText = L("text.Settings.SettingsGeneral.JibunAddress");
    TagLabel(panelMainAddressType)->SetText(road ? roadText : jibunText);
    TagLabel(panelSubAddressType)->SetText(road ? jibunText : roadText);
    const QString main = MainAddressText(order);
    // Without a main address the line carries an explanation, so its kind tag is hidden. The map
    // button and the second line are still hidden from Reset, and the return leaves them so.
    if (main.isEmpty()) {
        panelMainAddressType->hide();
        lblMainAddress->SetText(NoAddressText(order));
        return;
    }
    panelMainAddressType->show();
    lblMainAddress->SetText(main);
    const TOrdersStatus status = order.GetStatus();
    const bool mapStatus = status == TOrdersStatus::osCreated || status == TOrdersStatus::osAccepted
                           || status == TOrdersStatus::osPrepared
                           || status == TOrdersStatus::osCanceled
                           || status == TOrdersStatus::osFinished;
    // A latitude of exactly 0 is taken as "no position", so the map isn't offered for it, whatever
    // the order's status.
    panelMapButton->setVisible(mapStatus && order.GetDropLocation().Latitude != 0);
    const QString sub = order.GetShortDropAddressSub(settings.SubAddressType()).trimmed();
    if (!sub.isEmpty()) {
        lblSubAddress->SetText(sub);
        panelSubAddress->show();
        panelSubAddressType->show();
        return;
    }
    // With a single address, its kind may differ from the one the settings ask for, so the tag
    // follows the text itself. If the settings say road but the text is recognised as jibun, the
    // tag changes to jibun. A text of neither kind keeps the tag set above.
    switch (TAddressUtil::GetAddressType(main)) {
    case TAddressType::atRoad:
        TagLabel(panelMainAddressType)->SetText(roadText);
        break;
    case TAddressType::atJibun:
        TagLabel(panelMainAddressType)->SetText(jibunText);
        break;
    case TAddressType::atNone:
        break;
    }
}

void TFrameOrderOrderInfo::FillAmounts()
{
    const TAmountRow amounts = AmountRow(*FOrder);
    lblActualPayPrice->SetText(amounts.ActualPay);
    panelDeliveryTipNTaxFree->setVisible(amounts.TipAndDepositVisible);
    lblDeliveryTipNTaxFree->SetText(amounts.TipAndDeposit);
    lblDeliveryTip->SetText(amounts.DeliveryTip);
    imgTaxFree->setVisible(amounts.TaxFreeIconVisible);
    // A negative index means there is no picture for the payment. The icon is then hidden, and
    // LayOut moves the payment text into its place.
    imgPaymentType->setVisible(amounts.PaymentImage >= 0);
    imgPaymentType->SetImageIndex(amounts.PaymentImage);
    lblPaymentType->SetText(amounts.PaymentText);
    lblDeferredPrice->SetText(amounts.DeferredPrice);
    // An empty text hides the label, because LayOut gives a shown one a full row even with nothing
    // in it.
    lblDeferredPrice->setVisible(!amounts.DeferredPrice.isEmpty());
}

// Chooses between two layouts. Two memos take one label each; a single memo, whichever it is, goes
// into lblDefaultMemo and may use two lines. If there is no memo and the order isn't contactless,
// the block stays hidden.
void TFrameOrderOrderInfo::FillMemos()
{
    const TOrder &order = *FOrder;
    const QString orderer = order.GetOrdererOrderMemo().trimmed();
    const QString store = order.GetStoreOrderMemo().trimmed();
    if (orderer.isEmpty() && store.isEmpty() && !order.GetIsUntact())
        return;
    panelCustomerMemo->show();
    lblIsUntact->setVisible(order.GetIsUntact());
    // Reset empties this label but doesn't hide it. LayOut takes its hidden flag as the sign for
    // one memo or two, so it has to be hidden here before the choice.
    lblStoreOrderMemo->hide();
    // An earlier layout may have switched the label to several lines for a long memo; each order
    // starts again from one line.
    lblDefaultMemo->SetMultiLine(false);
    lblDefaultMemo->SetEllipsis(true);
    FMemoLines = 1;
    const auto ordererText = [&] {
        return FormatLocaleTexts(L("text.Orders.CurrentOrders.MemoOrdererOrderMemo"), {orderer});
    };
    const auto storeText = [&] {
        return FormatLocaleTexts(L("text.Orders.CurrentOrders.MemoStoreOrderMemo"), {store});
    };
    if (!orderer.isEmpty() && !store.isEmpty()) {
        lblDefaultMemo->SetText(ordererText());
        lblStoreOrderMemo->SetText(storeText());
        lblStoreOrderMemo->SetEllipsis(true);
        lblStoreOrderMemo->show();
        FMemoLines = 2;
        return;
    }
    // When neither branch applies the order is just contactless: the memo text stays empty, and
    // LayOut places the contactless label at the top of the block.
    if (!orderer.isEmpty())
        lblDefaultMemo->SetText(ordererText());
    else if (!store.isEmpty())
        lblDefaultMemo->SetText(storeText());
}

// FLines becomes the display order: indexes into the order's product list, without the delivery
// tip, sorted by product id. If the list holds id 12, a tip and id 10, FLines is first {0, 2} and
// after sorting {2, 0}. The order's own list is not changed.
void TFrameOrderOrderInfo::FillProducts()
{
    const TOrderProductList &products = FOrder->OrderProducts();
    if (products.Count() == 0)
        return;
    panelOrderProducts->show();
    for (int i = 0; i < products.Count(); ++i)
        if (products[i]->GetProductType() != TOrderProductsType::optDeliveryTip)
            FLines.push_back(i);
    // A stable sort keeps lines with equal ids in the order in which the list holds them.
    std::stable_sort(FLines.begin(), FLines.end(), [&products](int A, int B) {
        return products[A]->GetOrderProductId() < products[B]->GetOrderProductId();
    });
    // The rows are filled as the layout places them.
    btnShowOrderProducts->SetText(AmountText(QStringLiteral("text.Orders.Commons.ShowAllMenu"),
                                             {static_cast<std::int64_t>(FLines.size())}));
}

// Gives the row for display position AIndex, making and filling it on first use. LayOut asks for
// positions from 0 upwards without gaps, and both the single push and the fill counter depend on
// that.
TFrameOrderOrderProductItem *TFrameOrderOrderInfo::ProductRow(int AIndex)
{
    if (AIndex >= static_cast<int>(FFrameList.size()))
        FFrameList.push_back(TFrameOrderOrderProductItem::Attach(panelOrderProductList));
    TFrameOrderOrderProductItem *row = FFrameList[static_cast<std::size_t>(AIndex)];
    const TOrderProductList &products = FOrder->OrderProducts();
    const int line = FLines[static_cast<std::size_t>(AIndex)];
    // Positions below FFilledRows already hold this order's data, so a resize places them again
    // without refilling. The second test covers a product list that has become shorter since
    // FLines was built; such a row keeps its contents.
    if (AIndex >= FFilledRows && line < products.Count()) {
        row->RefreshContents(*products[line]);
        FFilledRows = AIndex + 1;
    }
    row->show();
    return row;
}

// Hides both buttons, then reads the order's history in the background. Whether printing is
// offered is settled before the read, from AReadOnly and the printer setting, while the button
// itself appears with the reply.
void TFrameOrderOrderInfo::ReadHistories(bool AReadOnly)
{
    const bool print = !AReadOnly && AppSettings().Default().UsePrinter();
    ShowAdditionalButtons(false, false);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const double orderId = FOrder->GetOrderId();
    // A reply for an order no longer shown (another refresh came first) is dropped.
    const auto current = [this, alive, orderId] {
        // The token is asked first, because && stops there: once the section is deleted, FOrder
        // must not even be read. The order id then tells apart two orders shown one after the
        // other.
        return alive.IsAlive() && FOrder != nullptr && FOrder->GetOrderId() == orderId;
    };
    FOrderHistoryList->ReadOrderHistoriesAsync(
        CurrentUser()->CurrentStoreId(), orderId,
        [this, current, print](TObject *) {
            if (current())
                ShowAdditionalButtons(print, FOrderHistoryList->Count() > 0);
        },
        [this, current, print](TObject *, int, const TGqlErrors &, const QString &) {
            // A failed read costs just the history button; printing doesn't depend on the history
            // and is still offered.
            if (current())
                ShowAdditionalButtons(print, false);
        });
}

// The button strip is shown if at least one of its buttons is. It takes its height from the room
// of the order lines, so the section must be laid out again.
void TFrameOrderOrderInfo::ShowAdditionalButtons(bool APrint, bool AHistory)
{
    btnPrintReceipt->setVisible(APrint);
    btnOrderHistory->setVisible(AHistory);
    panelAdditionalFunction->setVisible(APrint || AHistory);
    LayOut();
}

// Prints in the background, one receipt at a time. FPrinting is set before the work starts and
// cleared by the callback, so presses in between are dropped.
void TFrameOrderOrderInfo::PrintReceipt()
{
    if (FOrder == nullptr || FPrinting || FBusy.IsBusy())
        return;
    FPrinting = true;
    btnPrintReceipt->setEnabled(false);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    PrintOrderReceiptsInBackground(*FOrder, false, true, [this, alive] {
        // The section may be deleted while the printer works, so the token is checked before any
        // member is touched.
        if (!alive.IsAlive())
            return;
        FPrinting = false;
        // The print is over, but another action may still hold the section busy; in that case the
        // button stays disabled until FBusy reports the end.
        btnPrintReceipt->setEnabled(!FBusy.IsBusy());
    });
}

// Opens the note over the clicked icon, or closes it when it is open. The flag is turned before
// anything else, so the early return leaves it right for the next click.
void TFrameOrderOrderInfo::ToggleTaxFreeInfo(TFendixImage *AIcon)
{
    const bool wasShown = FShowTaxFreeInfo;
    FShowTaxFreeInfo = !FShowTaxFreeInfo;
    if (wasShown) {
        TFrameToolTipTaxFree::Hide();
        return;
    }
    QWidget *form = window();
    const QWidget *line = panelDeliveryTipNTaxFree->isHidden()
                              ? static_cast<QWidget *>(panelActualPayPrices)
                              : static_cast<QWidget *>(panelDeliveryTipNTaxFree);
    // Adds up the offsets from the main window down to the icon. At 96 DPI, with the amounts at
    // 148, the deposit row at 32 and the icon at 3 within it, the note's bottom edge is at 56 +
    // 148 + 32 + 3 - 8 = 231. The two constants must match where the main window really places
    // this section.
    const int top = ScaledPixels(this, kInfoMainTop) + panelPayPrices->y() + line->y() + AIcon->y()
                    - ScaledPixels(this, 8);
    const int left = ScaledPixels(this, kInfoMainLeft) + panelPayPrices->x()
                     + panelTotalPayPrices->x() + AIcon->x()
                     + static_cast<int>(std::lround(AIcon->width() / 2.0));
    TFrameToolTipTaxFree::SetPosition(form, top, left);
}

// Gives null when the owner form is null or of another class, as qobject_cast does.
TFendixFormAnalytic *TFrameOrderOrderInfo::OwnerCaller() const
{
    return qobject_cast<TFendixFormAnalytic *>(FOwnerForm);
}

bool TFrameOrderOrderInfo::event(QEvent *AEvent)
{
    // A press anywhere but on the icons (whose click toggles it) closes the note.
    if (static_cast<int>(AEvent->type()) == UmCloseDropDowns && isVisible() && FShowTaxFreeInfo) {
        const QWidget *pressed = static_cast<TCloseDropDownsEvent *>(AEvent)->Pressed;
        // A press on an icon is left to its click handler. If the note were closed here as well,
        // the click that follows would find the flag off and open it again at once.
        if (pressed != imgTaxFree && pressed != imgDeliveryTipNTaxFree) {
            FShowTaxFreeInfo = false;
            TFrameToolTipTaxFree::Hide();
        }
    }
    return TFendixFormBase::event(AEvent);
}

void TFrameOrderOrderInfo::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// Estimates how many lines a text needs by dividing its width by the room and rounding up: 450 in
// 200 gives (450 + 199) / 200 = 3. An empty text or no room counts as one line. Word breaks are
// not looked at.
int TFrameOrderOrderInfo::LinesOf(const TFendixLabel *ALabel, int AWidth) const
{
    if (AWidth <= 0)
        return 1;
    const int width = FrameParts::TextWidth(ALabel);
    return qMax(1, (width + AWidth - 1) / AWidth);
}

// Places the title row by itself and returns its height, so that TickSecond can call it alone and
// LayOut can stack the rest below.
int TFrameOrderOrderInfo::LayOutTitle()
{
    // Caption left, status or time right. Each label takes its text's width now: the countdown
    // lays the row out again with each tick, its text narrowing and widening with the digits.
    const int w = width();
    const int side = ScaledPixels(this, kInfoSide);
    const int line = ScaledPixels(this, kInfoLineHeight);
    const int tag = ScaledPixels(this, kInfoTagHeight);
    const int gap = ScaledPixels(this, 8);
    const int icon = ScaledPixels(this, kInfoIconSide);
    const int title = ScaledPixels(this, kInfoTitleHeight);
    panelTitle->setGeometry(0, 0, w, title);
    const int titleWidth = FrameParts::TextWidth(lblTitleOrder);
    const int titleTop = (title - line) / 2;
    lblTitleOrder->setGeometry(side, titleTop, titleWidth, line);
    // From here the row is filled from the right edge towards the left, with "right" as the moving
    // border. At a width of 464 it starts at 440; a countdown 40 wide stands at 400, and after its
    // gap of 4 the description ends at 396.
    int right = w - side;
    if (!lblTimeLeft->isHidden()) {
        const int width = FrameParts::TextWidth(lblTimeLeft);
        right -= width;
        lblTimeLeft->setGeometry(right, titleTop, width, line);
        right -= ScaledPixels(this, 4);
    }
    const int descWidth = FrameParts::TextWidth(lblTimeDesc);
    right -= descWidth;
    lblTimeDesc->setGeometry(right, titleTop, descWidth, line);
    if (!lblStatus->isHidden()) {
        const int width = FrameParts::TextWidth(lblStatus);
        right -= width + gap;
        lblStatus->setGeometry(right, titleTop, width, line);
        right -= icon + ScaledPixels(this, 4);
        imgStatus->setGeometry(right, titleTop + (line - icon) / 2, icon, icon);
    }
    // The prepared tag follows the title on the left, outside the chain from the right. Its width
    // is its text plus 8 design pixels on either side.
    if (!panelPrepared->isHidden()) {
        const int width =
            FrameParts::TextWidth(lblPrepared) + 2 * ScaledPixels(this, kInfoTagPadding);
        panelPrepared->setGeometry(side + titleWidth + gap, (title - tag) / 2, width, tag);
        lblPrepared->setGeometry(0, 0, width, tag);
    }
    return title;
}

// Stacks the parts from the top with y, puts the buttons at the bottom and gives the order lines
// what is left between. It does more than place things: it decides whether the "more" buttons are
// needed, and makes, fills and hides product rows. Unlike the fixed parts, these results depend on
// the section's size, so it must run after each change of size or contents.
void TFrameOrderOrderInfo::LayOut()
{
    const int w = width();
    const int side = ScaledPixels(this, kInfoSide);
    const int inner = qMax(0, w - 2 * side);
    const int line = ScaledPixels(this, kInfoLineHeight);
    const int row = ScaledPixels(this, kInfoRowHeight);
    const int tag = ScaledPixels(this, kInfoTagHeight);
    const int gap = ScaledPixels(this, 8);
    const int icon = ScaledPixels(this, kInfoIconSide);
    const int title = LayOutTitle();
    int y = title;

    // Channel, with its tags on the right.
    const int agency = ScaledPixels(this, kInfoAgencyHeight);
    panelOrderAgency->setGeometry(0, y, w, agency);
    const int logo = ScaledPixels(this, kInfoLogoSide);
    imgOrderAgencyLogo->setGeometry(side, (agency - logo) / 2, logo, logo);
    int right = w - side;
    // The list runs from right to left on screen: the first tag that is shown stands at the right
    // edge and the next ones to its left. A hidden tag leaves no gap.
    for (TFendixPanel *panel : {panelAutoCompleted, panelProxyOrder, panelAdditionType,
                                panelReservation, panelPacking, panelHall}) {
        if (panel->isHidden())
            continue;
        TFendixLabel *caption = TagLabel(panel);
        const int width = FrameParts::TextWidth(caption) + 2 * ScaledPixels(this, kInfoTagPadding);
        right -= width;
        panel->setGeometry(right, (agency - tag) / 2, width, tag);
        caption->setGeometry(0, 0, width, tag);
        right -= ScaledPixels(this, 4);
    }
    const int nameLeft = side + logo + gap;
    // The channel name gets what the tags leave and is cut with an ellipsis, so more tags mean a
    // shorter name and not an overlap.
    lblOrderAgencyName->setGeometry(nameLeft, (agency - line) / 2, qMax(0, right - nameLeft), line);
    y += agency;

    if (!panelDailyOrderId->isHidden()) {
        panelDailyOrderId->setGeometry(0, y, w, row);
        lblDailyOrderId->setGeometry(side, 0, inner, row);
        y += row;
    }

    panelCustomerPhone->setGeometry(0, y, w, row);
    const int ordererWidth = FrameParts::TextWidth(lblOrdererPhone);
    lblOrdererPhone->setGeometry(side, 0, ordererWidth, row);
    lblReceiverPhone->setGeometry(side + ordererWidth + gap, 0, qMax(0, inner - ordererWidth - gap),
                                  row);
    y += row;

    if (!panelDropAddress->isHidden()) {
        // Both address lines stay clear of the map button, though it stands beside the first one
        // only; without the button they use the full width.
        const int mapWidth =
            panelMapButton->isHidden() ? 0 : ScaledPixels(this, kInfoMapButtonWidth) + gap;
        // Places one address line with its tag in front and returns the height used. With a room
        // of 300 at 96 DPI, a text 450 wide takes two lines, 44 pixels. One of 700 would need
        // three, but is held to two and cut with an ellipsis.
        const auto placeLine = [&](TFendixPanel *APanel, TFendixLabel *ALabel, TFendixPanel *ATag,
                                   int ATop) {
            int left = 0;
            if (!ATag->isHidden()) {
                TFendixLabel *caption = TagLabel(ATag);
                const int width =
                    FrameParts::TextWidth(caption) + 2 * ScaledPixels(this, kInfoTagPadding / 2);
                ATag->setGeometry(0, 0, width, tag);
                caption->setGeometry(0, 0, width, tag);
                left = width + ScaledPixels(this, 6);
            }
            const int room = qMax(0, inner - mapWidth - left);
            const int lines = qMin(2, LinesOf(ALabel, room));
            ALabel->SetMultiLine(lines > 1);
            ALabel->SetEllipsis(true);
            ALabel->setGeometry(left, 0, room, line * lines);
            APanel->setGeometry(side, ATop, inner - mapWidth, line * lines);
            return line * lines;
        };
        int h = placeLine(panelMainAddress, lblMainAddress, panelMainAddressType, 0);
        // The right side is worked out before h grows, so the second line's top comes from the
        // first line's height. With one line each at 96 DPI, the second starts at 22 + 2 = 24 and
        // h becomes 46.
        if (!panelSubAddress->isHidden())
            h += ScaledPixels(this, 2)
                 + placeLine(panelSubAddress, lblSubAddress, panelSubAddressType,
                             h + ScaledPixels(this, 2));
        if (!panelMapButton->isHidden()) {
            const int buttonWidth = ScaledPixels(this, kInfoMapButtonWidth);
            panelMapButton->setGeometry(w - side - buttonWidth, 0, buttonWidth, line);
            btnShowMap->setGeometry(0, 0, buttonWidth, line);
        }
        panelDropAddress->setGeometry(0, y, w, h + gap);
        y += h + gap;
    }

    // Amounts.
    {
        const int big = ScaledPixels(this, 32);
        int py = 0;
        panelActualPayPrices->setGeometry(0, 0, inner, big);
        const int actualWidth = FrameParts::TextWidth(lblActualPayPrice);
        lblActualPayPrice->setGeometry(0, 0, actualWidth, big);
        // The first row is built from the left, with x moving past each piece. A hidden payment
        // icon takes no room, so the payment text then follows the price directly.
        int x = actualWidth + gap;
        if (!imgPaymentType->isHidden()) {
            imgPaymentType->setGeometry(x, (big - icon) / 2, icon, icon);
            x += icon + ScaledPixels(this, 4);
        }
        const int paymentWidth = FrameParts::TextWidth(lblPaymentType);
        lblPaymentType->setGeometry(x, 0, paymentWidth, big);
        x += paymentWidth + gap;
        const int tipWidth = FrameParts::TextWidth(lblDeliveryTip);
        lblDeliveryTip->setGeometry(x, 0, tipWidth, big);
        x += tipWidth + ScaledPixels(this, 2);
        imgTaxFree->setGeometry(x, (big - icon) / 2, icon, icon);
        py += big;
        if (!panelDeliveryTipNTaxFree->isHidden()) {
            panelDeliveryTipNTaxFree->setGeometry(0, py, inner, line);
            const int width = FrameParts::TextWidth(lblDeliveryTipNTaxFree);
            lblDeliveryTipNTaxFree->setGeometry(0, 0, width, line);
            imgDeliveryTipNTaxFree->setGeometry(width + ScaledPixels(this, 2), (line - icon) / 2,
                                                icon, icon);
            py += line;
        }
        if (!lblDeferredPrice->isHidden()) {
            lblDeferredPrice->setGeometry(0, py, inner, line);
            py += line;
        }
        // The outer panels are sized last, when the optional rows have been counted. With the tip
        // row and the deferred price at 96 DPI, py is 32 + 22 + 22 = 76, and the block takes 84
        // with its gap.
        panelTotalPayPrices->setGeometry(side, 0, inner, py);
        panelPayPrices->setGeometry(0, y, w, py + gap);
        y += py + gap;
    }

    // Memos.
    if (!panelCustomerMemo->isHidden()) {
        const int buttonWidth = ScaledPixels(this, kInfoMapButtonWidth);
        int my = 0;
        // Room for the button is set aside even when it ends up hidden. Whether it is needed
        // depends on this width, so a width that depended on the button would go round in circles.
        const int memoRoom = qMax(0, inner - buttonWidth - gap);
        bool more = false;
        // Two memos get one line each, so the button is needed as soon as either is wider than a
        // line.
        if (!lblStoreOrderMemo->isHidden()) {
            lblDefaultMemo->setGeometry(0, 0, memoRoom, line);
            lblStoreOrderMemo->setGeometry(0, line, memoRoom, line);
            more =
                LinesOf(lblDefaultMemo, memoRoom) > 1 || LinesOf(lblStoreOrderMemo, memoRoom) > 1;
            my = 2 * line;
        } else if (!lblDefaultMemo->Text().isEmpty()) {
            // A single memo may use both lines, and the button appears from three on. With a
            // section 464 wide at 96 DPI the room is 416 - 56 - 8 = 352: a text of 700 counts as
            // two lines and needs no button, one of 800 counts as three and does.
            const int lines = LinesOf(lblDefaultMemo, memoRoom);
            lblDefaultMemo->SetMultiLine(lines > 1);
            lblDefaultMemo->setGeometry(0, 0, memoRoom, line * qMin(2, lines));
            more = lines > 2;
            my = line * qMin(2, lines);
        }
        if (!lblIsUntact->isHidden()) {
            lblIsUntact->setGeometry(0, my, memoRoom, line);
            my += line;
        }
        btnMemo->setVisible(more);
        btnMemo->setGeometry(inner - buttonWidth, 0, buttonWidth, line);
        panelMemos->setGeometry(0, 0, memoRoom, my);
        panelCustomerMemo->setGeometry(side, y, inner, my);
        y += my + gap;
    }

    // Buttons at the bottom, the lines take the room between.
    int bottom = height();
    if (!panelAdditionalFunction->isHidden()) {
        const int function = ScaledPixels(this, kInfoFunctionHeight);
        bottom -= function;
        panelAdditionalFunction->setGeometry(0, bottom, w, function);
        const int button = ScaledPixels(this, kInfoButtonHeight);
        const bool both = !btnPrintReceipt->isHidden() && !btnOrderHistory->isHidden();
        // Two buttons share the width: at 464 wide and 96 DPI each gets (416 - 8) / 2 = 204. A
        // single one takes the whole 416, and it starts at the left margin, since a hidden button
        // doesn't move x.
        const int width = both ? (inner - gap) / 2 : inner;
        int x = side;
        for (TFendixButton *btn : {btnPrintReceipt, btnOrderHistory}) {
            if (btn->isHidden())
                continue;
            btn->setGeometry(x, (function - button) / 2, width, button);
            x += width + gap;
        }
    }
    if (!panelOrderProducts->isHidden()) {
        const int room = qMax(0, bottom - y);
        panelOrderProducts->setGeometry(0, y, w, room);
        // Rows are made and filled only as far as the room shows them: an order of a hundred
        // lines costs the rows that fit, not a hundred.
        int ry = 0;
        int placed = 0;
        const int lines = static_cast<int>(FLines.size());
        // Stops once the rows reach the end of the room. The last one may hang over the edge,
        // where the list panel cuts it off. ProductRow fills a row before its height is read here,
        // because the height depends on the number of options.
        for (; placed < lines && ry < room; ++placed) {
            TFrameOrderOrderProductItem *item = ProductRow(placed);
            ry += ScaledPixels(this, kInfoRowTopMargin);
            item->setGeometry(0, ry, inner, item->ContentHeight());
            item->resize(inner, item->ContentHeight());
            ry += item->ContentHeight();
        }
        // Hides rows that the previous layout placed and this one didn't, for instance after the
        // section became shorter. FShownRows still holds the earlier count here and must be
        // replaced after the loop.
        for (int i = placed; i < FShownRows; ++i)
            FFrameList[static_cast<std::size_t>(i)]->hide();
        FShownRows = placed;
        const int button = ScaledPixels(this, 30);
        // The "show all" button is needed when lines are left over, or when the rows reach into
        // the strip at the bottom that the button would use. With a room of 200 and a button of
        // 30, six plain rows of 8 + 22 take 180, which is more than 170, so the button appears.
        const bool overflow = placed < lines || ry > room - button;
        btnShowOrderProducts->setVisible(overflow);
        // With the button shown the list is cut short to make way for it. In a room of 200 the
        // list ends at 200 - 30 - 8 = 162, and the button stands from 166 to 196, with half a gap
        // above and below.
        panelOrderProductList->setGeometry(side, 0, inner, overflow ? room - button - gap : room);
        btnShowOrderProducts->setGeometry(side, room - button - gap / 2, inner, button);
    }
}
