/*
 * Lets the store choose between a further delivery for the same order and a new order made from
 * it; it sends nothing itself and reports the choice as its modal result. Execute packs the agency
 * id, the reservation flag and the drop time into the creation data, and the constructor unpacks
 * them by position. Showing the popup fills the agency's contact line and runs the first
 * reservation check. For a reservation a timer repeats that check, and the press on the addition
 * button makes it once more.
 */
#include "UFrmCreateAdditionDeliveries.h"

#include "UDeliveryAgencies.h"
#include "UDeliveryPopups.h"
#include "UDueTimers.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStringUtils.h"
#include "USystemTimes.h"

#include <QShowEvent>

namespace {

// Design sizes at 96 DPI.
constexpr int kChooserWidth = 440;
constexpr int kChooserSide = 24;
constexpr int kChooserTitleHeight = 64;
// The step from one section to the next. LayOut draws each panel 12 shorter, 160 high, and the
// rest is the gap below it.
constexpr int kChooserSectionHeight = 172;
constexpr int kChooserSectionTitleTop = 20;
constexpr int kChooserLineHeight = 24;
constexpr int kChooserDescHeight = 44;
constexpr int kChooserButtonHeight = 44;
constexpr int kChooserBottomHeight = 88;
// The button may lag behind the rule by about this long, which is why the press checks again.
constexpr int kReservationCheckMs = 1000;

} // namespace

// Times are counted in days, so the lead in seconds is divided by the seconds of a day. The
// comparison is strict: were the lead one hour and the drop wished at 14:00, 12:59:59 would still
// be allowed and 13:00:00 not. ADropWishAt has no effect without a reservation.
bool AdditionDeliveryAllowed(bool AIsReservation, TDateTime ADropWishAt, TDateTime ANow)
{
    if (!AIsReservation)
        return true;
    return ANow + kAdditionReservationLeadSeconds / kSecsPerDay < ADropWishAt;
}

// Gives the contact line for the agency, or an empty text when there is no agency to call, it is
// not in the list, or it has no phone number. LayOut relies on the empty text to hide the line.
QString AdditionAgencyContactText(const QString &ADeliveryAgencyId)
{
    if (ADeliveryAgencyId.isEmpty() || ADeliveryAgencyId == QLatin1String("self"))
        return {};
    const TDeliveryAgency *agency = DeliveryAgencies().GetDeliveryAgency(ADeliveryAgencyId);
    if (agency == nullptr || agency->GetDeliveryAgencyPhone().isEmpty())
        return {};
    const QString phone = StringUtil().AsSeparatedPhoneNumber(agency->GetDeliveryAgencyPhone());
    // One agency has a text of its own; the others share a general one. The separated phone number
    // is filled into either.
    const QString key =
        ADeliveryAgencyId == QLatin1String("marvento")
            ? QStringLiteral("text.Commons.MarventoContactCenter")
            : QStringLiteral("text.Orders.CurrentOrders.DescCustomerCenterOnlyNumber");
    return FormatLocaleTexts(LocaleText(key), {phone});
}

TFrmCreateAdditionDeliveries::TFrmCreateAdditionDeliveries(const TCreateArgs &AArgs)
    : TOrderPopupForm(AArgs)
{
    // The positions must match the list built in Execute. With fewer than three values the fields
    // keep their defaults.
    if (AArgs.Data.size() >= 3) {
        FDeliveryAgencyId = AArgs.Data.at(0).toString();
        FIsReservation = AArgs.Data.at(1).toBool();
        FDropWishAt = AArgs.Data.at(2).toDouble();
    }
    using FrameParts::Label;
    using FrameParts::Make;
    // The height is 64 + 2 * 172 + 88 = 496. The widget is still hidden, so Qt holds the resize
    // event back until it is shown, and LayOut then finds its controls made.
    resize(kChooserWidth, kChooserTitleHeight + 2 * kChooserSectionHeight + kChooserBottomHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelTitle = Make<TFendixPanel>(panelMain, "panels-background", "panelTitle");
    lblTitle = Label(panelTitle, "labels-subtitle1", "lblTitle", nullptr, "추가 배달");
    lblTitle->SetAlignment(TAlignment::taCenter);
    // The title label lies over the panel and takes the mouse there, so both are made handles for
    // dragging.
    EnableDragBy(panelTitle);
    EnableDragBy(lblTitle);

    // Builds one section and stores its panel and labels in the members passed by reference. The
    // buttons are made by the code below, since their styles differ.
    const auto section = [](QWidget *AParent, const char *APanel, const char *ATitleName,
                            const char *ATitle, const char *ADescName, const char *ADesc,
                            TFendixPanel *&APanelOut, TFendixLabel *&ATitleOut,
                            TFendixLabel *&ADescOut) {
        APanelOut = Make<TFendixPanel>(AParent, "panels-outlined", APanel);
        ATitleOut = Label(APanelOut, "labels-body1-medium-black", ATitleName, nullptr, ATitle);
        ADescOut = Label(APanelOut, "labels-captions-regular-grey", ADescName, nullptr, ADesc);
        ADescOut->SetMultiLine(true);
        ADescOut->SetVerticalAlignment(TVerticalAlignment::tlTop);
    };
    section(panelMain, "panelAddtionDelivery", "lblTitleAddtionDelivery",
            "추가로 배달이 필요하신가요?", "lblDescAdditionDelivery",
            "부피 초과, 상품 누락, 상품 문제 등의 이유로 주문 정보 변경 없이 배달만 추가합니다.",
            panelAddtionDelivery, lblTitleAddtionDelivery, lblDescAdditionDelivery);
    // Must follow the section call, which sets panelAddtionDelivery, the parent of this button.
    btnAdditionDelivery = Make<TFendixButton>(
        panelAddtionDelivery, "buttons-depressed-large-primary", "btnAdditionDelivery");
    btnAdditionDelivery->SetText(QStringLiteral("추가 배달"));
    section(panelMain, "panelReorder", "lblTitleReorder",
            "같은 주문 정보로 주문서 작성이 필요하신가요?", "lblDescReorder",
            "주문 정보 변경이 필요한 경우, 진행중인 주문의 정보를 복사해 새 주문서 작성을 "
            "도와줍니다.",
            panelReorder, lblTitleReorder, lblDescReorder);
    btnReorder = Make<TFendixButton>(panelReorder, "buttons-outlined-large-primary", "btnReorder");
    btnReorder->SetText(QStringLiteral("다시 주문"));

    panelBottom = Make<TFendixPanel>(panelMain, "panels-background", "panelBottom");
    // This text is a filler; showEvent replaces it with the agency's contact or with nothing.
    lblDeliveryAgencyContract =
        Label(panelBottom, "labels-captions-regular-grey", "lblDeliveryAgencyContract", nullptr,
              "대행사 고객센터: 000-000-0000");
    lblDeliveryAgencyContract->SetAlignment(TAlignment::taCenter);
    btnClose = Make<TFendixButton>(panelBottom, "buttons-outlined-large-primary", "btnClose");
    btnClose->SetText(QStringLiteral("닫기"));

    tmrReservation = new TDueTimer([this] { CheckReservation(); }, this);
    connect(btnAdditionDelivery, &TFendixButton::Clicked, this, [this] {
        // The rule holds at the press too: the second may have passed since the last check.
        CheckReservation();
        // CheckReservation has just set this state. When the time has run out the press closes
        // nothing and leaves the button disabled.
        if (btnAdditionDelivery->isEnabled())
            SetModalResult(ModalResults::mrAdditionDelivery);
    });
    // A new order is not bound by the reservation rule, so this button needs no check.
    connect(btnReorder, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrReorderInstead); });
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
}

TFrmCreateAdditionDeliveries::~TFrmCreateAdditionDeliveries() = default;

TModalResult TFrmCreateAdditionDeliveries::Execute(const QString &ADeliveryAgencyId,
                                                   bool AIsReservation, TDateTime ADropWishAt)
{
    return ExecuteWith<TFrmCreateAdditionDeliveries>(
        ParentForm(), nullptr, {ADeliveryAgencyId, AIsReservation, ADropWishAt});
}

bool TFrmCreateAdditionDeliveries::ReservationTimerActive() const
{
    return tmrReservation->IsActive();
}

void TFrmCreateAdditionDeliveries::showEvent(QShowEvent *AEvent)
{
    TOrderPopupForm::showEvent(AEvent);
    const QString contact = AdditionAgencyContactText(FDeliveryAgencyId);
    // Has to come before LayOut, which places the close button by whether this text is empty.
    lblDeliveryAgencyContract->SetText(contact);
    CheckReservation();
    LayOut();
}

void TFrmCreateAdditionDeliveries::CheckReservation()
{
    // Time only takes a reservation from allowed to refused, so once it is refused the timer can
    // stop for good. An order without a reservation never starts it.
    const bool allowed = AdditionDeliveryAllowed(FIsReservation, FDropWishAt, SystemNow());
    btnAdditionDelivery->setEnabled(allowed);
    // Only a reservation that may still get a rider is watched: the moment it may no longer
    // comes while the popup is open.
    if (allowed && FIsReservation)
        tmrReservation->Start(kReservationCheckMs);
    else
        tmrReservation->Stop();
}

void TFrmCreateAdditionDeliveries::resizeEvent(QResizeEvent *AEvent)
{
    TOrderPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmCreateAdditionDeliveries::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kChooserSide);
    // The floor of 0 keeps a very narrow window from giving negative widths. At 96 DPI the design
    // width leaves 440 - 48 = 392.
    const int inner = qMax(0, w - 2 * side);
    panelMain->setGeometry(rect());
    panelTitle->setGeometry(0, 0, w, px(kChooserTitleHeight));
    lblTitle->setGeometry(side, px(20), inner, px(kChooserLineHeight + 4));
    // At 96 DPI the sections start at 64 and 236, and y ends at 408, the top of the bottom panel.
    int y = px(kChooserTitleHeight);
    for (TFendixPanel *panel : {panelAddtionDelivery, panelReorder}) {
        panel->setGeometry(side, y, inner, px(kChooserSectionHeight - 12));
        y += px(kChooserSectionHeight);
    }
    const int innerSection = qMax(0, inner - 2 * px(16));
    // Positions are relative to the section's own panel. At 96 DPI the title takes 16 to 40, the
    // description 40 to 84, and the button, measured up from the bottom edge, starts at 160 - 16 -
    // 44 = 100.
    const auto laySection = [&](TFendixLabel *ATitle, TFendixLabel *ADesc, TFendixButton *AButton) {
        ATitle->setGeometry(px(16), px(kChooserSectionTitleTop - 4), innerSection,
                            px(kChooserLineHeight));
        ADesc->setGeometry(px(16), px(kChooserSectionTitleTop - 4) + px(kChooserLineHeight),
                           innerSection, px(kChooserDescHeight));
        AButton->setGeometry(px(16),
                             px(kChooserSectionHeight - 12) - px(16) - px(kChooserButtonHeight),
                             innerSection, px(kChooserButtonHeight));
    };
    laySection(lblTitleAddtionDelivery, lblDescAdditionDelivery, btnAdditionDelivery);
    laySection(lblTitleReorder, lblDescReorder, btnReorder);
    // Takes whatever height is left: 496 - 408 = 88 at the design size, never less than 0.
    panelBottom->setGeometry(0, y, w, qMax(0, height() - y));
    const bool contact = !lblDeliveryAgencyContract->Text().isEmpty();
    lblDeliveryAgencyContract->setVisible(contact);
    lblDeliveryAgencyContract->setGeometry(side, 0, inner, px(20));
    // With a contact line, which takes the top 20, the button starts at 24; without one it moves
    // up to 12.
    btnClose->setGeometry(side, contact ? px(24) : px(12), inner, px(kChooserButtonHeight));
}
