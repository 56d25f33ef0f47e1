/*
 * Shows one order's delivery map in a popup, with the drop address lines below the map and a close
 * button. Execute hands the order, the page address and a ready-made view to the constructor,
 * which copies the order and builds the widgets. Every show event fills the labels through
 * OrderMapAddressLines and lays them out; the first one also opens the page. LayOut works from the
 * top down and derives the popup's own height from what the address lines need, so a change of
 * text or width has to end in a call to it.
 */
#include "UFrmShowMap.h"

#include "UAppSettings.Default.h"
#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "ULocales.h"
#include "UOrderDropAddress.h"
#include "UOrderMapPages.h"
#include "UOrders.h"

#include <utility>

namespace {

// Design sizes at 96 DPI: the popup's width, the map page's area, the address lines (22 a line)
// with their tags, and the close button at the bottom.
constexpr int kMapPopupWidth = 640;
constexpr int kMapSide = 24;
constexpr int kMapTitleHeight = 64;
constexpr int kMapPageHeight = 380;
constexpr int kMapAddressGap = 16;
constexpr int kMapLineHeight = 22;
constexpr int kMapLineGap = 4;
constexpr int kMapTagPadding = 8;
constexpr int kMapTagGap = 6;
constexpr int kMapCloseHeight = 56;
constexpr int kMapCloseBottom = 16;

// A tag: a rounded outlined panel with its caption.
TFendixPanel *AddressTag(QWidget *AParent, const char *AName)
{
    auto *panel = FrameParts::Make<TFendixPanel>(AParent, "panels-outlined-grey", AName);
    // The caption has to stay the tag's only direct label child: TagCaption finds it by type, not
    // by name.
    auto *caption = FrameParts::Label(panel, "labels-captions-medium-dark-grey",
                                      (QByteArray(AName) + "Caption").constData());
    caption->SetAlignment(TAlignment::taCenter);
    caption->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    return panel;
}

// Looks at direct children only and takes the first label; the result is null for a panel not
// built by AddressTag, and the callers use it unchecked.
TFendixLabel *TagCaption(TFendixPanel *ATag)
{
    return ATag->findChild<TFendixLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

TOrderMapAddressLines OrderMapAddressLines(const TOrder &AOrder)
{
    TDefaultAppSetting &settings = AppSettings().Default();
    const bool road = settings.MainAddressType() == TAddressType::atRoad;
    const QString roadText =
        LocaleText(QStringLiteral("text.Settings.SettingsGeneral.RoadAddress"));
    const QString jibunText =
        LocaleText(QStringLiteral("text.Settings.SettingsGeneral.JibunAddress"));
    TOrderMapAddressLines lines;
    // The outer trim removes the joining blank when either part is empty, so "Main St 1" without a
    // detail stays "Main St 1" and an order without any address gives an empty line.
    lines.Main = (AOrder.GetShortDropAddressMain(settings.MainAddressType()).trimmed()
                  + QLatin1Char(' ') + AOrder.GetDropAddressDetail())
                     .trimmed();
    lines.MainTag = road ? roadText : jibunText;
    lines.Sub = AOrder.GetShortDropAddressSub(settings.SubAddressType()).trimmed();
    lines.SubTag = road ? jibunText : roadText;
    // With one line left, the setting no longer tells which kind of address it is: a user who
    // prefers road addresses may see a lot address here. The tag then follows the text itself, and
    // only an unrecognised text keeps the tag of the setting.
    if (lines.Sub.isEmpty()) {
        switch (TAddressUtil::GetAddressType(lines.Main)) {
        case TAddressType::atRoad:
            lines.MainTag = roadText;
            break;
        case TAddressType::atJibun:
            lines.MainTag = jibunText;
            break;
        case TAddressType::atNone:
            break;
        }
    }
    return lines;
}

TFrmShowMap::TFrmShowMap(const TCreateArgs &AArgs, const TOrder &AOrder, const QUrl &APage,
                         std::unique_ptr<IOrderMapView> AView)
    : TFendixPopupForm(AArgs), FOrder(std::make_unique<TOrder>()), FPage(APage),
      FView(std::move(AView))
{
    // A copy: the page may read its order anew (freeing the one given) while the popup is open.
    FOrder->FromModel(AOrder, TAssignOp::aoCopy);
    using FrameParts::Make;
    // The height of 600 is provisional: LayOut replaces it with the sum of the rows.
    resize(kMapPopupWidth, 600);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle", nullptr, "배달 지도");
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelWeb = Make<TFendixPanel>(panelMain, "panels-outlined-grey", "panelWeb");
    panelMainAddress = Make<TFendixPanel>(panelMain, "panels-empty", "panelMainAddress");
    lblMainAddress =
        Make<TFendixLabel>(panelMainAddress, "labels-body2-medium-black", "lblMainAddress");
    panelMainAddressType = AddressTag(panelMainAddress, "panelMainAddressType");
    panelSubAddress = Make<TFendixPanel>(panelMain, "panels-empty", "panelSubAddress");
    lblSubAddress =
        Make<TFendixLabel>(panelSubAddress, "labels-captions-regular-grey", "lblSubAddress");
    panelSubAddressType = AddressTag(panelSubAddress, "panelSubAddressType");
    btnClose = Make<TFendixButton>(panelMain, "buttons-outlined-large-primary", "btnClose");
    btnClose->SetTextLocaleId(QStringLiteral("text.Commons.Close"));
    // Qt parenting places the view's widget inside panelWeb, but FView still owns the view, which
    // is why the destructor releases it before the child widgets go. Without a view the outlined
    // panel stays empty.
    if (FView) {
        FView->Widget()->setParent(panelWeb);
        FView->Widget()->setObjectName(QStringLiteral("web"));
    }
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
}

TFrmShowMap::~TFrmShowMap()
{
    // The view (and its page) before the widgets it stands on.
    FView.reset();
}

TModalResult TFrmShowMap::Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                  const QUrl &APage, std::unique_ptr<IOrderMapView> AView)
{
    const TOrder *order = &AOrder;
    // The maker holds the order by pointer and the view by reference, so it has to run before
    // Execute returns. It also moves the view out, so a second run would get none.
    return ExecuteMade(MainForm(), ACaller, {},
                       [order, APage, &AView](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmShowMap(AArgs, *order, APage, std::move(AView));
                       });
}

void TFrmShowMap::showEvent(QShowEvent *AEvent)
{
    // Filled before the base handler runs, so that the base sees the popup at its final height.
    Fill();
    TFendixPopupForm::showEvent(AEvent);
    if (!FOpened && FView) {
        // Set before Open, so that a later show event refills the texts but does not load the page
        // again.
        FOpened = true;
        FView->Open(FPage);
    }
}

void TFrmShowMap::resizeEvent(QResizeEvent *AEvent)
{
    // LayOut may resize the popup and so come back here; the second round finds the height already
    // right and stops.
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmShowMap::Fill()
{
    const TOrderMapAddressLines lines = OrderMapAddressLines(*FOrder);
    lblMainAddress->SetText(lines.Main);
    TagCaption(panelMainAddressType)->SetText(lines.MainTag);
    lblSubAddress->SetText(lines.Sub);
    TagCaption(panelSubAddressType)->SetText(lines.SubTag);
    // Decided before LayOut, which leaves out the row of a hidden sub address.
    panelSubAddress->setVisible(!lines.Sub.isEmpty());
    LayOut();
}

// The tag is measured first and the text gets what is left. At 96 DPI the row is 640 - 2 * 24 =
// 592 wide; a caption of 30 makes a tag of 46, the text starts at 52 and has 540. A wider text
// makes the row 44 high instead of 22, and the caller moves everything below by the returned
// height.
int TFrmShowMap::PlaceLine(TFendixPanel *APanel, TFendixLabel *ALabel, TFendixPanel *ATag, int ATop)
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int inner = width() - 2 * px(kMapSide);
    const int line = px(kMapLineHeight);
    TFendixLabel *caption = TagCaption(ATag);
    const int tagWidth = FrameParts::TextWidth(caption) + 2 * px(kMapTagPadding);
    ATag->setGeometry(0, 0, tagWidth, line);
    caption->setGeometry(0, 0, tagWidth, line);
    const int left = tagWidth + px(kMapTagGap);
    const int room = qMax(1, inner - left);
    // One line, or two with an ellipsis when the text is wider than the room beside the tag.
    const int lines = FrameParts::TextWidth(ALabel) > room ? 2 : 1;
    ALabel->SetMultiLine(lines > 1);
    ALabel->SetEllipsis(true);
    ALabel->setGeometry(left, 0, room, line * lines);
    APanel->setGeometry(px(kMapSide), ATop, inner, line * lines);
    return line * lines;
}

// At 96 DPI with two single-line addresses: the page starts at 64, the main address at 460, the
// sub address at 486, the button at 524, and the popup becomes 596 high. Without the sub address
// it is 26 lower.
void TFrmShowMap::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kMapSide);
    const int inner = w - 2 * side;
    lblTitle->setGeometry(side, 0, inner, px(kMapTitleHeight));
    int y = px(kMapTitleHeight);
    panelWeb->setGeometry(side, y, inner, px(kMapPageHeight));
    if (FView) {
        // Inside the panel's outline.
        FView->Widget()->setGeometry(1, 1, qMax(0, inner - 2), qMax(0, px(kMapPageHeight) - 2));
    }
    y += px(kMapPageHeight) + px(kMapAddressGap);
    y += PlaceLine(panelMainAddress, lblMainAddress, panelMainAddressType, y);
    // isHidden reads the panel's own flag; isVisible would be false for as long as the popup
    // itself is not shown, and the row would be left out of the first layout.
    if (!panelSubAddress->isHidden())
        y += px(kMapLineGap)
             + PlaceLine(panelSubAddress, lblSubAddress, panelSubAddressType, y + px(kMapLineGap));
    y += px(kMapAddressGap);
    btnClose->setGeometry(side, y, inner, px(kMapCloseHeight));
    const int height = y + px(kMapCloseHeight) + px(kMapCloseBottom);
    panelMain->setGeometry(0, 0, w, height);
    // The comparison ends the recursion through resizeEvent.
    if (this->height() != height) {
        resize(w, height);
        // Centred on the main window's height once shown: before that the popup base centres it
        // over the main window, and a move here would keep it from doing so (the popup then
        // stood at the screen's left edge).
        if (QWidget *main = MainForm();
            main != nullptr && main != this && isVisible() && !IsTransitionRunning())
            move(x(), main->mapToGlobal(QPoint(0, 0)).y() + (main->height() - height) / 2);
    }
}
