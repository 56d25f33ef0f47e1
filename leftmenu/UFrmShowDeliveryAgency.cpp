/*
 * Shows one delivery agency's details in a modal popup: name, badges, deposit or its read error,
 * extra charges and phone numbers. The constructor copies the store record and builds the
 * controls, then FillContents turns the copy into a view and shows the sections that view asks
 * for. LayOut stacks the visible sections from the top down and sizes the popup to what they need.
 * The extra-charge part is a frame of its own that folds, sets its own height and signals the
 * change, upon which the popup stacks everything again. The frame holds a pointer into the popup's
 * copy of the record, so that copy must stay in place while the popup is open.
 */
#include "UFrmShowDeliveryAgency.h"

#include "UAgencyLogoCollections.h"
#include "UDeliveryAgencyStores.h"
#include "UDeliveryConditions.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixScaling.h"
#include "UFrameDeliveryCharges.h"
#include "UFrameParts.h"

#include <algorithm>

namespace {

using FrameParts::Make;

// Design sizes at 96 DPI; the popup base scales the popup, the frame scales its own lines.
constexpr int kAgencyWidth = 420;
// Kept free on the left and right, so at 96 DPI the sections are 420 - 2 * 24 = 372 wide.
constexpr int kAgencySide = 24;
constexpr int kAgencyTitleHeight = 80;
constexpr int kAgencyLogo = 40;
constexpr int kAgencyBadgeHeight = 24;
constexpr int kAgencyNotPossibleHeight = 52;
// Must hold what LayOut puts inside: the three account lines start at 56 and take 20 each, ending
// at 116, which leaves 12 below them. Without the account the 48 high title row is followed by 20
// of space, giving 68.
constexpr int kAgencyDepositWithAccount = 128;
constexpr int kAgencyDepositAmountOnly = 68;
constexpr int kAgencyDepositErrorHeight = 88;
constexpr int kAgencyLineHeight = 20;
constexpr int kAgencyCallCenterLine = 24;
// The close button's strip: 16 above the button, the button's 56 and 16 below it. LayOut relies on
// this sum when it works out the popup's height.
constexpr int kAgencyButtonsHeight = 88;

constexpr int kConditionsSummaryHeight = 40;
constexpr int kConditionsMargin = 8;

// Makes a vertically centred label without a text id; callers with a translated text set the id
// afterwards. ADragged is the popup that can be moved by pressing on the label, or null for the
// badge labels, which take no part in dragging.
TFendixLabel *AgencyLabel(QWidget *AParent, const char *AStyle, const char *AName,
                          const char *ADesign, TFendixPopupForm *ADragged)
{
    TFendixLabel *label = FrameParts::Label(AParent, AStyle, AName, nullptr, ADesign);
    label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    if (ADragged != nullptr)
        ADragged->EnableDragBy(label);
    return label;
}

} // namespace

// ---- The extra-charge frame ------------------------------------------------------------------

TFrameDeliveryConditionsMain::TFrameDeliveryConditionsMain(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    setObjectName(QStringLiteral("FrameDeliveryConditionsMain"));
    panelSummary = Make<TFendixPanel>(this, "panels-background", "panelSummary");
    lblApplyingExtraCharge =
        FrameParts::Label(panelSummary, "labels-body2-medium-black", "lblApplyingExtraCharge",
                          "text.Commons.ApplyingExtraCharge", "할증 적용중");
    lblApplyingExtraCharge->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The fold button's arrow is its text: down while folded, up while open. It stands on the
    // popup's ground as the popup's close cross does, with that button's faces.
    btnFold = Make<TFendixButton>(panelSummary, "buttons-popup-close", "btnFold");
    panelContents = Make<TFendixPanel>(this, "panels-background", "panelContents");
    bevelTop = Make<TFendixBevel>(panelContents, "bevels-grey", "bevelTop");
    // The click reads FOpened at that moment, so the button toggles whatever state the last
    // RefreshContents left.
    connect(btnFold, &TFendixButton::Clicked, this, [this] { SetOpened(!FOpened); });
    panelContents->hide();
}

TFrameDeliveryCharges *TFrameDeliveryConditionsMain::Line(int AIndex) const
{
    // Checked against the count in use, not the list's size: the list also keeps hidden lines from
    // an earlier, longer fill, and these must not be handed out.
    return AIndex >= 0 && AIndex < FFrameCount ? FFrameList[static_cast<std::size_t>(AIndex)]
                                               : nullptr;
}

void TFrameDeliveryConditionsMain::SetOpened(bool AValue)
{
    FOpened = AValue;
    // Runs before the signal, because the popup's LayOut reads this frame's new height when it
    // receives it.
    RefreshContents(FDeliveryCondition, FOpened);
    emit FrameFoldChanged(FOpened);
}

void TFrameDeliveryConditionsMain::RefreshContents(const TDeliveryCondition *ACondition,
                                                   bool AOpened)
{
    // The pointer is kept, not the condition's contents: SetOpened reads through it again at a
    // later fold click, so the condition must live as long as the frame can be clicked.
    FDeliveryCondition = ACondition;
    FOpened = AOpened;
    // With no condition, or one that does not allow delivery, the lines, arrow and height stay as
    // they were; the owner decides whether the frame is shown.
    if (ACondition == nullptr || !ACondition->GetIsDeliveryPossible())
        return;
    btnFold->SetText(AOpened ? QStringLiteral("▲") : QStringLiteral("▼"));
    // Lines are reused between fills. If one fill needs three and the next two, the first two get
    // new texts and the third stays hidden in the list. Hiding them first is what removes such
    // leftovers.
    for (TFrameDeliveryCharges *line : FFrameList)
        line->hide();
    FFrameCount = 0;
    if (AOpened) {
        for (const TExtraChargeText &text : ExtraChargeLines(*ACondition)) {
            // The count has reached the list's end, so no unused line is left and another is made;
            // the list grows to the longest fill seen and does not shrink.
            if (FFrameCount == static_cast<int>(FFrameList.size()))
                FFrameList.push_back(TFrameDeliveryCharges::Attach(panelContents));
            TFrameDeliveryCharges *line = FFrameList[static_cast<std::size_t>(FFrameCount++)];
            line->RefreshContents(text.TitleText, text.ChargeText);
            line->show();
        }
    }
    panelContents->setVisible(AOpened);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // One pixel for the bevel, a margin above and below the lines, and the lines themselves. Three
    // lines at 96 DPI need 17 plus three line heights, below the 40 of the summary row.
    const int contents = AOpened ? 1 + 2 * px(kConditionsMargin)
                                       + FFrameCount * px(TFrameDeliveryCharges::kDesignHeight)
                                 : 0;
    resize(width(), px(kConditionsSummaryHeight) + contents);
    // Called directly as well as from resizeEvent: Qt sends no resize event when the size stays
    // the same, and holds it back while the widget is hidden, yet the lines may have changed.
    LayOut();
}

void TFrameDeliveryConditionsMain::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameDeliveryConditionsMain::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int summary = px(kConditionsSummaryHeight);
    panelSummary->setGeometry(0, 0, width(), summary);
    // The fold button is a square as high as the summary row, at its right end; the label gets the
    // remaining width.
    lblApplyingExtraCharge->setGeometry(0, 0, width() - summary, summary);
    btnFold->setGeometry(width() - summary, 0, summary, summary);
    panelContents->setGeometry(0, summary, width(), std::max(0, height() - summary));
    bevelTop->setGeometry(0, 0, width(), 1);
    // Starts below the bevel and the upper margin, the same amounts RefreshContents counts into
    // the height. Change both together, or the last line is cut off or the lower margin grows.
    int top = 1 + px(kConditionsMargin);
    const int line = px(TFrameDeliveryCharges::kDesignHeight);
    for (int i = 0; i < FFrameCount; ++i) {
        FFrameList[static_cast<std::size_t>(i)]->setGeometry(0, top, width(), line);
        top += line;
    }
}

// ---- The popup -------------------------------------------------------------------------------

TFrmShowDeliveryAgency::TFrmShowDeliveryAgency(const TCreateArgs &AArgs,
                                               TDeliveryAgencyStore *AStore, bool AIsRoadShop)
    : TFendixPopupForm(AArgs), FIsRoadShop(AIsRoadShop)
{
    // The popup works on its own copy and does not read AStore after construction. A null store is
    // allowed and leaves the optional sections hidden.
    if (AStore != nullptr) {
        FDeliveryAgencyStore = std::make_unique<TDeliveryAgencyStore>();
        FDeliveryAgencyStore->FromModel(*AStore, TAssignOp::aoCopy);
        // Not part of the record's copy: read for this popup just before it opens.
        FDeliveryAgencyStore->DeliveryAgencyCallCenterHubPhone().FromModel(
            AStore->DeliveryAgencyCallCenterHubPhone(), TAssignOp::aoCopy);
    }
    setObjectName(QStringLiteral("FrmShowDeliveryAgency"));
    setWindowTitle(QStringLiteral("배달대행사 상세정보 팝업"));
    // The height of 400 lasts only until LayOut, which computes it from the visible sections.
    panelMain = AddPopupPanel(this, kAgencyWidth, 400);
    imgDeliveryAgencyLogo = new TFendixImage(panelMain);
    imgDeliveryAgencyLogo->setObjectName(QStringLiteral("imgDeliveryAgencyLogo"));
    imgDeliveryAgencyLogo->SetImageCollection(DeliveryAgencyLogoCollection());
    imgDeliveryAgencyLogo->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblDeliveryAgencyName =
        AgencyLabel(panelMain, "labels-h2", "lblDeliveryAgencyName", "대행사명", this);
    panelDelayedMinutes =
        Make<TFendixPanel>(panelMain, "panels-widget-badge-orange", "panelDelayedMinutes");
    lblDelayedMinutes = AgencyLabel(panelDelayedMinutes, "labels-widget-badge-orange",
                                    "lblDelayedMinutes", "지연 10분", nullptr);
    lblDelayedMinutes->SetAlignment(TAlignment::taCenter);
    panelStopDelivery =
        Make<TFendixPanel>(panelMain, "panels-widget-badge-red", "panelStopDelivery");
    lblStopDelivery = AgencyLabel(panelStopDelivery, "labels-widget-badge-red", "lblStopDelivery",
                                  "배달 중단", nullptr);
    lblStopDelivery->SetTextLocaleId(QStringLiteral("text.Commons.StopDelivery"));
    lblStopDelivery->SetAlignment(TAlignment::taCenter);
    bevelTop = Make<TFendixBevel>(panelMain, "bevels-grey", "bevelTop");

    panelDeliveryPossible =
        Make<TFendixPanel>(panelMain, "panels-rounded-light-grey", "panelDeliveryPossible");
    lblDeliveryDisable =
        AgencyLabel(panelDeliveryPossible, "labels-captions-medium-red", "lblDeliveryDisable",
                    "대행사 허브가 영업중이 아니라서 배달할 수 없습니다.", this);
    panelDepositInfo = Make<TFendixPanel>(panelMain, "panels-background", "panelDepositInfo");
    lblDepositTitle = AgencyLabel(panelDepositInfo, "labels-body1-regular-black", "lblDepositTitle",
                                  "예치금", this);
    lblDepositTitle->SetTextLocaleId(QStringLiteral("text.Commons.Deposit"));
    lblDepositAmount =
        AgencyLabel(panelDepositInfo, "labels-h2", "lblDepositAmount", "300,000 원", this);
    lblDepositAmount->SetAlignment(TAlignment::taRightJustify);
    lblDepositDesc01 =
        AgencyLabel(panelDepositInfo, "labels-captions-regular-grey", "lblDepositDesc01",
                    "충전 계좌를 통해 예치금을 충전할 수 있습니다.", this);
    lblDepositDesc01->SetTextLocaleId(QStringLiteral("text.Commons.DescChargeDeposit"));
    lblDepositDesc02 = AgencyLabel(panelDepositInfo, "labels-captions-medium-black",
                                   "lblDepositDesc02", "충전 계좌 : 국민 000-0000-0000", this);
    lblDepositDesc03 =
        AgencyLabel(panelDepositInfo, "labels-captions-regular-grey", "lblDepositDesc03",
                    "입금 한도 : 1회 최대 10,000,000원, 1일 최대 10,000,000원", this);
    lblDepositDesc03->SetTextLocaleId(QStringLiteral("text.Commons.DepositLimit"));
    panelDepositError =
        Make<TFendixPanel>(panelMain, "panels-rounded-light-grey", "panelDepositError");
    lblErrorTitle = AgencyLabel(panelDepositError, "labels-body2-medium-red", "lblErrorTitle",
                                "예치금 불러오기 실패", this);
    lblErrorTitle->SetTextLocaleId(QStringLiteral("text.Commons.LoadFailedDeposit"));
    lblErrorDesc01 = AgencyLabel(panelDepositError, "labels-captions-regular-grey",
                                 "lblErrorDesc01", "일시적인 오류로 배달대행사 정보를", this);
    lblErrorDesc01->SetTextLocaleId(
        QStringLiteral("text.Commons.DeliveryAgencyReadFailTemporaryError01"));
    lblErrorDesc02 = AgencyLabel(panelDepositError, "labels-captions-regular-grey",
                                 "lblErrorDesc02", "조회하지 못했습니다.", this);
    lblErrorDesc02->SetTextLocaleId(
        QStringLiteral("text.Commons.DeliveryAgencyReadFailTemporaryError02"));
    bevelExtraCharge = Make<TFendixBevel>(panelMain, "bevels-grey", "bevelExtraCharge");
    FFrameConditions = new TFrameDeliveryConditionsMain(panelMain);
    // Made while the popup is built: the popup's creation scales it with the popup, once.
    FFrameConditions->InitializeForm();
    // Folding changes the height of the conditions frame, so the phone lines, the close button and
    // the popup's bottom edge must move. The flag is ignored because LayOut reads the frame's
    // height itself.
    connect(FFrameConditions, &TFrameDeliveryConditionsMain::FrameFoldChanged, this,
            [this](bool) { LayOut(); });
    panelCallCenter = Make<TFendixPanel>(panelMain, "panels-background", "panelCallCenter");
    lblDeliveryAgencyCustomerCenter =
        AgencyLabel(panelCallCenter, "labels-captions-regular-grey",
                    "lblDeliveryAgencyCustomerCenter", "배달대행사 고객센터: 00-000-0000", this);
    lblDeliveryAgencyHubPhone =
        AgencyLabel(panelCallCenter, "labels-captions-regular-grey", "lblDeliveryAgencyHubPhone",
                    "배달 관리자 대표번호: 00-000-0000", this);
    btnClose =
        AddPopupButton(panelMain, "btnClose", QStringLiteral("buttons-depressed-large-primary"),
                       QStringLiteral("text.Commons.Close"), QRect(0, 0, 10, 10));
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    // Comes last because it hides, fills and places the controls made above.
    FillContents();
}

TFrmShowDeliveryAgency::~TFrmShowDeliveryAgency() = default;

TModalResult TFrmShowDeliveryAgency::Execute(TDeliveryAgencyStore *AStore, bool AIsRoadShop)
{
    // The lambda carries just the pointer; the record is copied when the constructor runs. The
    // close button ends the run with mrOk.
    return ExecuteMade(MainForm(), nullptr, {},
                       [AStore, AIsRoadShop](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmShowDeliveryAgency(AArgs, AStore, AIsRoadShop);
                       });
}

void TFrmShowDeliveryAgency::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // The constructor's LayOut ran before the base scaled the finished popup, so the places and
    // text widths are worked out again with the scale that holds on showing.
    LayOut();
}

void TFrmShowDeliveryAgency::FillContents()
{
    // Everything optional starts hidden, so a section appears only if the view asks for it, and
    // LayOut gives no room to the rest.
    for (QWidget *section : std::initializer_list<QWidget *>{
             panelDelayedMinutes, panelStopDelivery, panelDepositInfo, panelDepositError,
             panelDeliveryPossible, FFrameConditions, bevelExtraCharge, lblDeliveryAgencyHubPhone})
        section->hide();
    // Without a store the popup is still sized: at 96 DPI it comes out 216 high, with the title,
    // one phone line and the close button.
    if (FDeliveryAgencyStore == nullptr) {
        LayOut();
        return;
    }
    // Kept as a member because LayOut needs ShowAccount again after each fold, long after this
    // method has ended.
    FView = BuildAgencyDetailView(*FDeliveryAgencyStore, FIsRoadShop);
    lblDeliveryAgencyName->SetText(FView.AgencyName);
    imgDeliveryAgencyLogo->SetImageIndex(FView.LogoIndex);
    panelDepositError->setVisible(FView.DepositError);
    panelDelayedMinutes->setVisible(FView.ShowDelay);
    lblDelayedMinutes->SetText(FView.DelayText);
    panelStopDelivery->setVisible(FView.ShowStop);
    // The red badge in the title and the box with the reason follow one flag, so they appear
    // together.
    panelDeliveryPossible->setVisible(FView.ShowStop);
    lblDeliveryDisable->SetText(FView.NotPossibleText);
    panelDepositInfo->setVisible(FView.ShowDeposit);
    lblDepositAmount->SetText(FView.DepositAmount);
    for (TFendixLabel *line : {lblDepositDesc01, lblDepositDesc02, lblDepositDesc03})
        line->setVisible(FView.ShowAccount);
    lblDepositDesc02->SetText(FView.AccountText);
    bevelExtraCharge->setVisible(FView.ShowConditions);
    FFrameConditions->setVisible(FView.ShowConditions);
    // Opens folded, and points at the condition inside the popup's own copy. This direct call
    // sends no fold signal, so the LayOut at the end is what takes in the frame's height.
    if (FView.ShowConditions)
        FFrameConditions->RefreshContents(&FDeliveryAgencyStore->DeliveryCondition(), false);
    lblDeliveryAgencyCustomerCenter->SetText(FView.CustomerCenterText);
    lblDeliveryAgencyHubPhone->setVisible(FView.ShowHubPhone);
    lblDeliveryAgencyHubPhone->SetText(FView.HubPhoneText);
    LayOut();
}

void TFrmShowDeliveryAgency::LayOut()
{
    // Design pixels here: the popup base scales the popup with its children once it is made.
    const double scale = ScaleFactorOf(this);
    const auto px = [scale](int ADesign) { return qRound(ADesign * scale); };
    const int width = px(kAgencyWidth);
    const int side = px(kAgencySide);
    const int inner = width - 2 * side;

    const int logo = px(kAgencyLogo);
    imgDeliveryAgencyLogo->setGeometry(side, (px(kAgencyTitleHeight) - logo) / 2, logo, logo);
    const int nameLeft = side + logo + px(12);
    // The name gets its text's width plus 4, at most what the logo leaves of the inner width. At
    // 96 DPI a text 100 wide gives a label of 104 from 76 to 180, and the first badge starts at
    // 188.
    const int nameWidth = std::min(
        inner - logo - px(12),
        QFontMetrics(lblDeliveryAgencyName->font()).horizontalAdvance(lblDeliveryAgencyName->Text())
            + px(4));
    lblDeliveryAgencyName->setGeometry(nameLeft, 0, nameWidth, px(kAgencyTitleHeight));
    int badgeLeft = nameLeft + nameWidth + px(8);
    const int badgeTop = (px(kAgencyTitleHeight) - px(kAgencyBadgeHeight)) / 2;
    for (auto [panel, label] : {std::pair{panelDelayedMinutes, lblDelayedMinutes},
                                std::pair{panelStopDelivery, lblStopDelivery}}) {
        // A hidden badge takes no room, so the stop badge moves into the delay badge's place.
        // isHidden tells a section's own state even before the popup is shown, when isVisible
        // would still be false for all of them.
        if (panel->isHidden())
            continue;
        const int badgeWidth =
            QFontMetrics(label->font()).horizontalAdvance(label->Text()) + px(16);
        panel->setGeometry(badgeLeft, badgeTop, badgeWidth, px(kAgencyBadgeHeight));
        label->setGeometry(0, 0, badgeWidth, px(kAgencyBadgeHeight));
        badgeLeft += badgeWidth + px(6);
    }
    bevelTop->setGeometry(0, px(kAgencyTitleHeight) - 1, width, 1);

    // The running bottom of the stack: each visible section is placed here and pushes it down by
    // its height and any gap.
    int top = px(kAgencyTitleHeight) + px(16);
    if (!panelDeliveryPossible->isHidden()) {
        panelDeliveryPossible->setGeometry(side, top, inner, px(kAgencyNotPossibleHeight));
        lblDeliveryDisable->setGeometry(px(12), 0, inner - px(24), px(kAgencyNotPossibleHeight));
        top += px(kAgencyNotPossibleHeight) + px(12);
    }
    if (!panelDepositInfo->isHidden()) {
        // Follows the same flag that shows the account lines. Those lines are given places even
        // while hidden, which draws nothing.
        const int height =
            px(FView.ShowAccount ? kAgencyDepositWithAccount : kAgencyDepositAmountOnly);
        panelDepositInfo->setGeometry(side, top, inner, height);
        lblDepositTitle->setGeometry(0, 0, inner / 2, px(48));
        lblDepositAmount->setGeometry(inner / 2, 0, inner - inner / 2, px(48));
        int line = px(56);
        for (TFendixLabel *desc : {lblDepositDesc01, lblDepositDesc02, lblDepositDesc03}) {
            desc->setGeometry(0, line, inner, px(kAgencyLineHeight));
            line += px(kAgencyLineHeight);
        }
        top += height;
    }
    if (!panelDepositError->isHidden()) {
        panelDepositError->setGeometry(side, top, inner, px(kAgencyDepositErrorHeight));
        lblErrorTitle->setGeometry(px(16), px(12), inner - px(32), px(24));
        lblErrorDesc01->setGeometry(px(16), px(40), inner - px(32), px(kAgencyLineHeight));
        lblErrorDesc02->setGeometry(px(16), px(40) + px(kAgencyLineHeight), inner - px(32),
                                    px(kAgencyLineHeight));
        top += px(kAgencyDepositErrorHeight) + px(12);
    }
    if (!bevelExtraCharge->isHidden()) {
        bevelExtraCharge->setGeometry(side, top, inner, 1);
        top += 1;
    }
    if (!FFrameConditions->isHidden()) {
        // The height is the one the frame set for itself in RefreshContents; a change of width
        // makes it place its parts again through its resizeEvent.
        FFrameConditions->setGeometry(side, top, inner, FFrameConditions->height());
        top += FFrameConditions->height();
    }
    // The hub phone is the second line, so hiding it shortens the panel without leaving a gap.
    const int lines = lblDeliveryAgencyHubPhone->isHidden() ? 1 : 2;
    panelCallCenter->setGeometry(side, top + px(8), inner, lines * px(kAgencyCallCenterLine));
    lblDeliveryAgencyCustomerCenter->setGeometry(0, 0, inner, px(kAgencyCallCenterLine));
    lblDeliveryAgencyHubPhone->setGeometry(0, px(kAgencyCallCenterLine), inner,
                                           px(kAgencyCallCenterLine));
    top += px(8) + lines * px(kAgencyCallCenterLine) + px(16);
    btnClose->setGeometry(side, top, inner, px(56));
    // top already includes the 16 above the button, so that part is taken off the strip again.
    // With no optional section at 96 DPI, top is 96 + 8 + 24 + 16 = 144 and the height 144 + 88 -
    // 16 = 216, leaving 16 under the button.
    const int height = top + px(kAgencyButtonsHeight) - px(16);
    panelMain->setGeometry(0, 0, width, height);
    resize(width, height);
}
