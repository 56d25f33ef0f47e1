/*
 * Makes, fills and places the groups of controls an order editor is composed of. A group is built
 * once, its texts and visibility then follow the order or the quote, and its layout places the
 * parts by what is hidden at that moment. A change of text or visibility therefore needs a new
 * layout pass before it looks right. Sizes are design values, scaled anew on each pass. The phone
 * and memo helpers keep no state of their own: the filling flag and the list of memos belong to
 * the caller.
 */
#include "UOrderEditorParts.h"

#include "UAppSettings.h"
#include "UDeliveries.h"
#include "UDeliveryPictures.h"
#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControls.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UFrameDeliveryCharges.h"
#include "UFrameParts.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UPredefinedOrderMemos.h"
#include "USheetRules.h"
#include "UStringUtils.h"
#include "USystemTimes.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kPartsInner = 12;
constexpr int kPickupPanelHeight = 48;
constexpr int kCannotHeight = 44;
constexpr int kColumnsBarWidth = 8;

} // namespace

// ---- The phone, detail address and memo boxes

TFendixEdit *MakePhoneEdit(QWidget *AParent)
{
    auto *phone = FrameParts::Edit(AParent, "edtCustomerPhone");
    phone->SetTitleLocaleId(QStringLiteral("text.Orders.CreateOrders.PhoneNumber"));
    phone->SetTitleLabel(QStringLiteral("전화번호"));
    phone->SetShowHintLabel(false);
    phone->SetNumbersOnly(true);
    phone->SetMaxLength(14);
    phone->SetKeyboardType(TKeyboardType::ktNumeric);
    phone->SetImageCollection(SheetPictures());
    phone->InnerButton()->SetImageIndex(SheetPicture::kClear);
    // The box is its own context and is captured by its own callbacks, so none of them needs
    // anything that could go before the box does.
    QObject::connect(phone, &TFendixEdit::EditChildButtonClick, phone,
                     [phone] { phone->SetText({}); });
    // The text is changed in place before it is pasted, so a number copied with separators arrives
    // as digits.
    phone->OnBeforePaste = [](QObject *, QString &AText, bool &) { AText = DigitsOf(AText); };
    // Validating also writes the title, whatever the verdict. That is why editing and clearing the
    // box have to put the plain title back themselves.
    phone->OnValidate = [phone](QObject *, const QString &AText, bool &AValid) {
        const TPhoneCheck check = CheckSheetPhone(AText);
        AValid = check.Valid;
        phone->SetTitleLabel(check.TitleText);
    };
    return phone;
}

void ShowPhoneClearButton(TFendixEdit *APhone)
{
    // The button depends on the enabled state too, so this has to run after the box is enabled or
    // disabled as well as after a change of its text.
    APhone->SetShowButton(!APhone->Text().isEmpty() && APhone->isEnabled());
}

void PhoneEdited(TFendixEdit *APhone)
{
    ShowPhoneClearButton(APhone);
    // A title left by the last validation speaks of the old text, so the first edit takes it away.
    APhone->SetTitleLabel(LocaleText(QStringLiteral("text.Orders.CreateOrders.PhoneNumber")));
}

void SeparatePhoneNumber(TFendixEdit *APhone, bool &AFilling)
{
    // The flag is up while the text is replaced, so the caller's change handler can tell this
    // rewrite from typing. It ends as false whatever it was before: inside a longer filling the
    // caller has to raise it again.
    AFilling = true;
    // Reduced to digits first, so a number that already has separators is not separated twice.
    APhone->SetText(StringUtil().AsSeparatedPhoneNumber(DigitsOf(APhone->Text())));
    AFilling = false;
}

bool ValidatePhone(TFendixEdit *APhone, bool &AFilling)
{
    // The verdict is taken on the text as it was entered; the number is then separated whether it
    // is valid or not.
    const bool valid = APhone->Validate();
    SeparatePhoneNumber(APhone, AFilling);
    return valid;
}

void ClearPhone(TFendixEdit *APhone)
{
    APhone->SetText({});
    // Forced after the text is emptied, so that an empty box does not stand there as a wrong
    // entry.
    APhone->ForceValidState();
    APhone->SetTitleLabel(LocaleText(QStringLiteral("text.Orders.CreateOrders.PhoneNumber")));
}

TFendixEdit *MakeDetailAddressEdit(QWidget *AParent)
{
    auto *detail = FrameParts::Edit(AParent, "edtDetailAddress");
    detail->SetTitleLocaleId(QStringLiteral("text.Orders.CreateOrders.DetailAddress"));
    detail->SetTitleLabel(QStringLiteral("상세주소"));
    detail->SetShowHintLabel(false);
    detail->SetMaxLength(100);
    detail->SetImeMode(TImeMode::imOpen);
    detail->SetKeyboardType(TKeyboardType::ktAddress);
    return detail;
}

TFendixMemoEdit *MakeStoreMemoEdit(QWidget *AParent, const char *ATitleLocaleId)
{
    auto *memo = FrameParts::Make<TFendixMemoEdit>(AParent, "edits-memo", "memoStoreOrderMemo");
    // With nullptr the memo gets no locale id here and only the fixed title below.
    if (ATitleLocaleId != nullptr)
        memo->SetTitleLocaleId(QString::fromLatin1(ATitleLocaleId));
    memo->SetTitleLabel(QStringLiteral("상점 요청사항"));
    memo->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    memo->SetShowHintLabel(false);
    memo->SetMaxLength(kMaxMemoLength);
    memo->SetImeMode(TImeMode::imOpen);
    memo->SetShowButton(true);
    memo->SetButtonBehavior(TEditButtonBehavior::ebbDropDown);
    memo->DropDownPanel()->SetDropDownCount(5);
    memo->SetImageCollection(FoldPictures());
    memo->InnerButton()->SetImageIndex(0);
    return memo;
}

const TPredefinedOrderMemo *ChosenStoreMemo(TFendixMemoEdit *AMemo, int AIndex,
                                            const TPredefinedOrderMemoList &AMemos)
{
    // The chosen row is not itself an index into AMemos: the item's data holds that index. Row 2
    // with the data 0 gives the first memo. AMemos must therefore be the list the rows were filled
    // from, and a row that stands for no memo needs a number outside the list, such as -1. A row
    // out of range ends as nullptr the same way.
    const TDropDownCollectionItem *item =
        AIndex >= 0 && AIndex < AMemo->Items().Count() ? AMemo->Items().Items(AIndex) : nullptr;
    const int index = item != nullptr ? item->Data().toInt() : -1;
    return index >= 0 && index < AMemos.Count() ? AMemos.GetItem(index) : nullptr;
}

TFendixCheckBox *MakePackingCheckBox(QWidget *AParent)
{
    return FrameParts::CheckBox(AParent, "chkIsPacking", "text.Orders.CreateOrders.PackingOrder",
                                "포장 주문");
}

// ---- The page's grid, the reorder badge and the delivery heading

TOrderEditorGrid TOrderEditorGrid::Of(const QWidget *APage)
{
    using namespace OrderEditorDesign;
    const auto px = [APage](int ADesign) { return ScaledPixels(APage, ADesign); };
    TOrderEditorGrid grid;
    grid.Margin = px(kMargin);
    grid.Gap = px(kGap);
    // What is left after both margins and the space between the columns is halved. With a page of
    // 820, margins of 20 and a column space of 20, each column gets (820 - 40 - 20) / 2 = 380 and
    // the right one starts at 420. An odd pixel stays unused at the right, and a page narrower
    // than its margins gives 0 instead of a negative width.
    grid.ColumnWidth = qMax(0, (APage->width() - 2 * grid.Margin - px(kColumnGap)) / 2);
    grid.Left = grid.Margin;
    grid.Right = grid.Margin + grid.ColumnWidth + px(kColumnGap);
    return grid;
}

void TReorderBadge::Build(QWidget *AParent)
{
    panelReorder =
        FrameParts::Make<TFendixPanel>(AParent, "panels-reservation-indicator", "panelReorder");
    lblReorderType =
        FrameParts::Label(panelReorder, "labels-captions-medium-white", "lblReorderType");
    lblReorderType->SetAlignment(TAlignment::taCenter);
}

void TReorderBadge::Show(const QString &AText) const
{
    lblReorderType->SetText(AText);
    // An empty text hides the badge, so showing one has the same effect as Clear.
    panelReorder->setVisible(!AText.isEmpty());
}

void TReorderBadge::Clear() const
{
    panelReorder->hide();
    lblReorderType->SetText({});
}

void TReorderBadge::LayOut(int ARight, int ATop, int AHeight) const
{
    // The badge is as wide as its present text and grows to the left from ARight. A text of 40 at
    // 96 DPI makes it 56 wide, so with ARight at 400 it starts at 344. After another text it has
    // to be laid out again.
    const int width = FrameParts::TextWidth(lblReorderType) + ScaledPixels(panelReorder, 16);
    panelReorder->setGeometry(ARight - width, ATop, width, AHeight);
    lblReorderType->setGeometry(0, 0, width, AHeight);
}

void TEditorButtons::Build(QWidget *AParent)
{
    btnPrimary =
        FrameParts::Make<TFendixButton>(AParent, "buttons-depressed-large-primary", "btnPrimary");
    btnSecondary =
        FrameParts::Make<TFendixButton>(AParent, "buttons-outlined-large-primary", "btnSecondary");
}

void TEditorButtons::Connect(QObject *AContext,
                             const std::function<void(bool APrimary)> &APress) const
{
    // Each connection holds its own copy of APress, so the caller's function may be a temporary.
    // The connections end with AContext.
    QObject::connect(btnPrimary, &TFendixControl::Clicked, AContext, [APress] { APress(true); });
    QObject::connect(btnSecondary, &TFendixControl::Clicked, AContext, [APress] { APress(false); });
}

int TEditorButtons::LayOut(const QWidget *APage, const TOrderEditorGrid &AGrid, int ATop) const
{
    using namespace OrderEditorDesign;
    const int width = ScaledPixels(APage, kButtonWidth);
    const int height = ScaledPixels(APage, kButtonHeight);
    // Counted from the page's right edge: with a page of 800, a margin of 20, buttons of 120 and a
    // gap of 10, the secondary starts at 530 and the primary at 660. The result tells the caller
    // where the free room to the left of the buttons ends.
    const int secondaryLeft = APage->width() - AGrid.Margin - 2 * width - AGrid.Gap;
    btnPrimary->setGeometry(APage->width() - AGrid.Margin - width, ATop, width, height);
    btnSecondary->setGeometry(secondaryLeft, ATop, width, height);
    return secondaryLeft;
}

void TDeliveryHeading::Build(QWidget *AParent)
{
    lblDeliveryTitle = FrameParts::Label(AParent, "labels-body1-medium-black", "lblDeliveryTitle",
                                         "text.Orders.Commons.TitleDeliveryInfo", "배달 정보");
    FrameAgencyInfo = TFrameDeliveryAgencyInfo::Attach(AParent);
    // Takes no room in the layout until it is shown.
    FrameAgencyInfo->hide();
}

int TDeliveryHeading::LayOut(int ALeft, int ATop, int AWidth, int AGap) const
{
    using namespace OrderEditorDesign;
    const auto px = [this](int ADesign) { return ScaledPixels(lblDeliveryTitle, ADesign); };
    int y = ATop;
    // isHidden asks only whether the control itself was hidden. isVisible would also be false
    // while the page around it is not shown yet, and a layout made then would leave the part out.
    if (!lblDeliveryTitle->isHidden()) {
        lblDeliveryTitle->setGeometry(ALeft, y, AWidth, px(kTitleHeight));
        y += px(kTitleHeight) + AGap;
    }
    if (!FrameAgencyInfo->isHidden()) {
        FrameAgencyInfo->setGeometry(ALeft, y, AWidth, px(kAgencyHeight));
        y += px(kAgencyHeight) + AGap;
    }
    // Each shown part has added its gap, so the next control can stand at this y; with both hidden
    // it is ATop unchanged.
    return y;
}

// ---- The address box

void TOrderAddressBox::Build(QWidget *AParent)
{
    using FrameParts::Make;
    panelAddress = Make<TFendixPanel>(AParent, "panels-outlined", "panelAddress");
    lblFindAddressTitle =
        FrameParts::Label(panelAddress, "labels-captions-regular-grey", "lblFindAddressTitle",
                          "text.Orders.CreateOrders.findAddress", "주소검색");
    lblMainAddress = FrameParts::Label(panelAddress, "labels-body2-medium-black", "lblMainAddress");
    lblMainAddress->SetMultiLine(true);
    lblMainAddress->SetEllipsis(true);
    panelMainAddressType =
        Make<TFendixPanel>(panelAddress, "panels-rounded-text-grey", "panelMainAddressType");
    lblSubAddress =
        FrameParts::Label(panelAddress, "labels-captions-regular-grey", "lblSubAddress");
    lblSubAddress->SetEllipsis(true);
    panelSubAddressType =
        Make<TFendixPanel>(panelAddress, "panels-rounded-text-grey", "panelSubAddressType");
    btnShowMap = Make<TFendixButton>(panelAddress, "buttons-noborder", "btnShowMap");
    btnShowMap->SetImageCollection(SheetPictures());
    btnShowMap->SetImageIndex(SheetPicture::kMap);
    // Faint like the box's texts while the box cannot be used (a packing order, a busy editor).
    btnShowMap->SetImageIndexDisabled(SheetPicture::kMapDisabled);
}

void TOrderAddressBox::Connect(QObject *AContext, const std::function<void()> &AOpenSearch,
                               const std::function<void()> &AShowMap) const
{
    QObject::connect(panelAddress, &TFendixControl::Clicked, AContext, AOpenSearch);
    // The labels and badges lie over the panel and have click signals of their own, so each is
    // connected to the search as well. The map button is left out because its press has another
    // meaning.
    for (TFendixLabel *label : {lblFindAddressTitle, lblMainAddress, lblSubAddress})
        QObject::connect(label, &TFendixLabel::Clicked, AContext, AOpenSearch);
    for (TFendixPanel *badge : {panelMainAddressType, panelSubAddressType})
        QObject::connect(badge, &TFendixControl::Clicked, AContext, AOpenSearch);
    QObject::connect(btnShowMap, &TFendixControl::Clicked, AContext, AShowMap);
}

void TOrderAddressBox::LayOut(int ALeft, int ATop, int AWidth) const
{
    const auto px = [this](int ADesign) { return ScaledPixels(panelAddress, ADesign); };
    panelAddress->setGeometry(ALeft, ATop, AWidth, px(kDesignHeight));
    const int inner = px(kPartsInner);
    const int map = px(32);
    btnShowMap->setGeometry(AWidth - inner - map, (px(kDesignHeight) - map) / 2, map, map);
    // A hidden map button gives its room to the texts. In a box 300 wide at 96 DPI the texts end
    // at 300 - 12 - 40 = 248 beside the button and at 288 without it, so the visibility must be
    // settled before this runs.
    const int textRight = AWidth - inner - (btnShowMap->isHidden() ? 0 : map + px(8));
    lblFindAddressTitle->setGeometry(inner, px(6), qMax(0, textRight - inner), px(18));
    int x = inner;
    if (!panelMainAddressType->isHidden()) {
        // The badge is measured by its text and pushes the address to the right. A text of 30
        // gives a badge of 42, and the address starts at 12 + 42 + 6 = 60; without a badge it
        // starts at 12.
        const int badge =
            FrameParts::TextWidth(panelMainAddressType, panelMainAddressType->Text()) + px(12);
        panelMainAddressType->setGeometry(x, px(26), badge, px(kBadgeHeight));
        x += badge + px(6);
    }
    lblMainAddress->setGeometry(x, px(24), qMax(0, textRight - x), px(40));
    // The lower line at the box's foot, its badge as high as the upper one's and clear of the
    // border (a badge on the border is cut by the box's rounded corner).
    const int subTop = px(kDesignHeight - kBadgeHeight - kBadgeFoot);
    // Back to the left edge: the lower line is indented by its own badge only, not by the upper
    // one.
    x = inner;
    if (!panelSubAddressType->isHidden()) {
        const int badge =
            FrameParts::TextWidth(panelSubAddressType, panelSubAddressType->Text()) + px(12);
        panelSubAddressType->setGeometry(x, subTop, badge, px(kBadgeHeight));
        x += badge + px(6);
    }
    lblSubAddress->setGeometry(x, subTop, qMax(0, textRight - x), px(kBadgeHeight));
}

void TOrderAddressBox::Show(const TOrder &AOrder) const
{
    // Which address is the main one depends on the setting, read anew on each call.
    const TSheetAddressLabels labels =
        SheetAddressLabels(AOrder, AppSettings().Default().MainAddressType());
    lblMainAddress->SetText(labels.Main);
    lblSubAddress->SetText(labels.Sub);
    // Texts and visibility are both set each time, so nothing of the order shown before remains.
    panelMainAddressType->SetText(labels.MainBadge);
    panelMainAddressType->setVisible(!labels.MainBadge.isEmpty());
    panelSubAddressType->SetText(labels.SubBadge);
    panelSubAddressType->setVisible(!labels.SubBadge.isEmpty());
    btnShowMap->setVisible(labels.MapVisible);
}

void TOrderAddressBox::Clear() const
{
    lblMainAddress->SetText({});
    lblSubAddress->SetText({});
    // The badges keep their old texts while hidden; Show sets the text before it makes a badge
    // visible again.
    panelMainAddressType->hide();
    panelSubAddressType->hide();
    btnShowMap->hide();
}

// ---- The quote area

void TQuoteArea::Build(QWidget *AParent)
{
    using FrameParts::Make;
    // Nothing is hidden while building; Reset is what brings the area to its empty state.
    panelCharge = Make<TFendixPanel>(AParent, "panel-noborder", "panelCharge");
    FrameDeliveryCharge = TFrameDeliveryChargeMain::Attach(panelCharge);
    panelPickupMinimumAtMain =
        Make<TFendixPanel>(panelCharge, "panels-rounded-light-grey", "panelPickupMinimumAtMain");
    lblDescPickupMinimumAt = FrameParts::Label(
        panelPickupMinimumAtMain, "labels-captions-regular-grey", "lblDescPickupMinimumAt",
        "text.Orders.Commons.RiderPickupMinimumAt", "픽업 예정");
    lblPickupMinimumAt = FrameParts::Label(panelPickupMinimumAtMain, "labels-body2-medium-primary",
                                           "lblPickupMinimumAt");
    // Made without a text, because its wording comes with each quote.
    lblDescPrepareProduct = FrameParts::Label(
        panelPickupMinimumAtMain, "labels-captions-regular-grey", "lblDescPrepareProduct");
    lblDescPrepareProduct->SetEllipsis(true);
    panelCannotDelivery =
        Make<TFendixPanel>(panelCharge, "panels-empty-red", "panelCannotDelivery");
    lblCannotDelivery = FrameParts::Label(panelCannotDelivery, "labels-captions-medium-red",
                                          "lblCannotDelivery", nullptr, "배달할 수 없습니다.");
    lblCannotDelivery->SetMultiLine(true);
    lblCannotDelivery->SetVerticalAlignment(TVerticalAlignment::tlCenter);
}

void TQuoteArea::Reset() const
{
    // The surrounding panel is not hidden, but with all its parts hidden the layout gives it no
    // height.
    FrameDeliveryCharge->hide();
    panelPickupMinimumAtMain->hide();
    lblPickupMinimumAt->SetText({});
    lblDescPrepareProduct->SetText({});
    panelCannotDelivery->hide();
    // A refusal may have put its own text here, so the general one is restored.
    lblCannotDelivery->SetText(QStringLiteral("배달할 수 없습니다."));
}

void TQuoteArea::ShowQuote(const TDelivery &ADelivery, bool AIsReservation) const
{
    FrameDeliveryCharge->show();
    FrameDeliveryCharge->RefreshContents(&ADelivery, false);
    // The wording is worked out against the time of this call, so it stays as it is until a quote
    // is shown again.
    const TQuotePickupText pickup =
        QuotePickupText(AIsReservation, ADelivery.GetPickupExpectedAt(), SystemNow());
    lblDescPrepareProduct->SetText(pickup.Description);
    lblPickupMinimumAt->SetText(pickup.Time);
    panelPickupMinimumAtMain->show();
    panelCannotDelivery->hide();
    panelCharge->show();
}

void TQuoteArea::ShowRefusal(const QString &ARefusal) const
{
    // The quote and the refusal exclude each other: either call hides the other's parts and shows
    // the panel around them. The caller has to lay the area out afterwards, as its height changes.
    FrameDeliveryCharge->hide();
    panelPickupMinimumAtMain->hide();
    lblCannotDelivery->SetText(ARefusal);
    panelCannotDelivery->show();
    panelCharge->show();
}

int TQuoteArea::LayOut(int ALeft, int ATop, int AWidth, int AGap) const
{
    const auto px = [this](int ADesign) { return ScaledPixels(panelCharge, ADesign); };
    // As high as its visible parts, the cannot-deliver note at its top.
    int area = 0;
    const int inner = px(kPartsInner);
    if (!panelCannotDelivery->isHidden()) {
        panelCannotDelivery->setGeometry(0, area, AWidth, px(kCannotHeight));
        lblCannotDelivery->setGeometry(inner, 0, qMax(0, AWidth - 2 * inner), px(kCannotHeight));
        area += px(kCannotHeight) + AGap;
    }
    if (!FrameDeliveryCharge->isHidden()) {
        // Asked for on each pass, since the breakdown can fold and unfold between two of them.
        const int charge = px(FrameDeliveryCharge->DesignHeight());
        FrameDeliveryCharge->setGeometry(0, area, AWidth, charge);
        area += charge + AGap;
    }
    if (!panelPickupMinimumAtMain->isHidden()) {
        const int panel = px(kPickupPanelHeight);
        panelPickupMinimumAtMain->setGeometry(0, area, AWidth, panel);
        const int half = panel / 2;
        const int descWidth = FrameParts::TextWidth(lblDescPickupMinimumAt);
        lblDescPickupMinimumAt->setGeometry(inner, px(4), descWidth, half - px(2));
        // The time takes the rest of the line beside its caption. With a width of 300 and a
        // caption of 60 at 96 DPI it starts at 12 + 60 + 8 = 80 and is 300 - 36 - 60 = 204 wide. A
        // caption too long for the panel leaves it 0, never a negative width.
        lblPickupMinimumAt->setGeometry(inner + descWidth + px(8), px(4),
                                        qMax(0, AWidth - 3 * inner - descWidth), half - px(2));
        lblDescPrepareProduct->setGeometry(inner, half, qMax(0, AWidth - 2 * inner), half - px(4));
        area += panel + AGap;
    }
    // The panel ends with its last part, while the returned y keeps the gap after it. With only
    // the note shown and a gap of 8, area is 52: the panel is 44 high and the next control stands
    // at ATop + 52. With nothing shown the height is 0 and ATop comes back, so no empty gap is
    // left.
    panelCharge->setGeometry(ALeft, ATop, AWidth, qMax(0, area - (area > 0 ? AGap : 0)));
    return ATop + area;
}

// ---- The scrolling columns

void TScrollingColumns::Build(QWidget *AParent, QWidget *APage)
{
    // Kept only to scale the bar's width on later layouts, so the page has to outlive this
    // object's use.
    FPage = APage;
    sbColumns = new TFendixScrollBox(AParent);
    sbColumns->setObjectName(QStringLiteral("sbColumns"));
    panelColumns = new QWidget;
    panelColumns->setObjectName(QStringLiteral("panelColumns"));
    SetScrollContent(sbColumns, panelColumns);
    // The bar is made beside the scroll box, not inside it, so it does not move with the content;
    // pairing ties the two together.
    sbVert = MakeScrollBar(AParent);
    PairScrollBar(sbColumns, sbVert);
}

void TScrollingColumns::LayOut(int AWidth, int ARoom, int AContent, int AMargin) const
{
    // On a page lower than its buttons the room comes out negative; the box then gets no height.
    const int room = qMax(0, ARoom);
    sbColumns->setGeometry(0, 0, AWidth, room);
    // The content is never lower than the box, so it fills the box when there is room to spare.
    // With a room of 400, a content of 300 is stretched to 400 and has nothing to scroll, while
    // one of 520 keeps its height and scrolls by 120.
    panelColumns->resize(AWidth, qMax(AContent, room));
    // Placed last, because it goes by the box and the content as they were just sized.
    PlaceScrollBar(sbVert, sbColumns, AMargin, ScaledPixels(FPage, kColumnsBarWidth));
}
