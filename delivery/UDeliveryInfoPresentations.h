#pragma once

// What the delivery information blocks show for one delivery of an order, worked out without
// any widget: the status line, the rider line, the price panel, the charge breakdown, the steps
// of the agency and self-delivery graphs with their layout, the cancel reason, the agency box
// and the compact line. The frames (UFrameOrderDeliveryInfo and its parts) only copy these
// values into their controls, so every rule here is tested on plain records. GUI thread only:
// the agency catalogues and the locale tables are read.

#include "UTypes.Base.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

enum class TPaymentType : int;

// How the order windows show a payment kind: its picture in DeliveryPaymentPictures() (-1:
// none) and its name.
[[nodiscard]] int PaymentIconIndex(TPaymentType AType);
[[nodiscard]] QString PaymentText(TPaymentType AType);

class TDelivery;
class TOrder;

// ---- Status line (the block's title band)

struct TDeliveryStatusLine
{
    QString Text;
    bool Alert = false;         // the delivery ended without arriving: shown in the alert colour
    bool PickupVisible = false; // the expected pickup time beside the text
    QString PickupText;
};

[[nodiscard]] TDeliveryStatusLine
BuildDeliveryStatusLine(const TOrder &AOrder, const TDelivery &ADelivery, TDateTime ANow);

// AValue as "formats.shortTime", after "formats.day" and a blank when its calendar date is not
// ANow's (whole dates compare, so a time a month or a year away always carries its day).
[[nodiscard]] QString DayPrefixedTime(TDateTime AValue, TDateTime ANow);

// ---- Rider line

struct TRiderLine
{
    bool Visible = false;
    bool NameVisible = false;
    QString Name;
    bool PhoneVisible = false;
    QString Phone; // separated by "-"
};

[[nodiscard]] TRiderLine BuildRiderLine(const TDelivery &ADelivery);

// ---- Price panel

struct TDeliveryPriceInfo
{
    bool Visible = false;
    QString PriceText; // what the delivery collects, as currency
    bool RiderPayVisible = false;
    QString RiderPayText;
    bool TaxFreeIconVisible = false;
    bool SubLineVisible = false;
    QString SubLineText;
    int PaymentIconIndex = -1; // into DeliveryPaymentPictures(); -1: none
    QString PaymentText;
    int HeightPx = 78; // at 96 DPI: 102 with the sub line
};

[[nodiscard]] TDeliveryPriceInfo BuildPriceInfo(const TOrder &AOrder, const TDelivery &ADelivery);

// ---- Charge breakdown

struct TChargeLine
{
    QString TypeText;
    QString ChargeText;
};

struct TChargeSummary
{
    QString Title;
    QString Amount;
};

[[nodiscard]] TChargeSummary BuildChargeSummary(const TDelivery &ADelivery);
// The open breakdown's lines: the basic charge, one line for each extra charge of a type of its
// own, and one line for the sum of the other types when it is above 0.
[[nodiscard]] QList<TChargeLine> BuildChargeLines(const TDelivery &ADelivery);

// ---- Progress graphs

enum class TGraphStepState : int {
    gssEmpty,      // not reached
    gssStopped,    // the delivery stopped here
    gssDone,       // reached
    gssDoneStopped // reached, and the delivery stopped after it
};

struct TGraphStep
{
    TGraphStepState State = TGraphStepState::gssEmpty;
    TDateTime Time = 0;
};

inline constexpr int kAgencyGraphSteps = 4; // accepted, allocated, picked up, delivered
inline constexpr int kSelfGraphSteps = 3;   // accepted, departed, arrived

[[nodiscard]] std::array<TGraphStep, kAgencyGraphSteps>
AgencyGraphSteps(const TDelivery &ADelivery);
[[nodiscard]] std::array<TGraphStep, kSelfGraphSteps> SelfGraphSteps(const TDelivery &ADelivery);

struct TGraphStepView
{
    int IconIndex = -1; // into GraphStepPictures(): 0 done, 1 stopped; -1: none
    QString TimeText;   // "HH:mm"
};

// How a step shows: the self graph shows no time on a stopped step.
[[nodiscard]] TGraphStepView GraphStepView(const TGraphStep &AStep, bool ASelf);
// The last step in a done state (the progress line ends under its icon); -1: none.
template <std::size_t N> [[nodiscard]] int ProgressEndStep(const std::array<TGraphStep, N> &ASteps)
{
    int last = -1;
    for (std::size_t i = 0; i < N; ++i)
        if (ASteps[i].State == TGraphStepState::gssDone
            || ASteps[i].State == TGraphStepState::gssDoneStopped)
            last = static_cast<int>(i);
    return last;
}

// Where a graph's parts sit at a width of AWidth pixels (the design width is 416), rounded.
struct TGraphLayout
{
    QList<int> IconLeft;
    QList<int> CaptionLeft; // the time labels take their caption's left
    int LineLeft = 0;
    int LineWidth = 0;
};

inline constexpr int kGraphDesignWidth = 416;
inline constexpr int kGraphIconPx = 16;
inline constexpr int kGraphCaptionPx = 56;

[[nodiscard]] TGraphLayout GraphLayout(int AWidth, int AStepCount);
// The progress line's width: from the line's left to the centre of the icon of AEndStep (none
// below 0: one pixel). AIconPx is the icon's width at the current scale.
[[nodiscard]] int ProgressLineWidth(const TGraphLayout &ALayout, int AEndStep, int AIconPx);

// ---- Cancel box

struct TCancelInfo
{
    bool Visible = false;
    QString ReasonText;
    bool ContractVisible = false;
    QString ContractText;
};

[[nodiscard]] TCancelInfo BuildCancelInfo(const TOrder &AOrder, const TDelivery &ADelivery);
// Whom the store calls to cancel an order an order platform handed over for delivery
// ("yogiyo_delivery", "halvo_delivery"): the platform and its phone; empty for any other order.
[[nodiscard]] QString CancelContractText(const TOrder &AOrder);

// ---- Agency box and compact line

struct TAgencyBoxView
{
    int LogoIndex = -1; // into DeliveryAgencyLogoCollection()
    QString Name;
    bool DelayVisible = false;
    QString DelayText;
    bool ProgressVisible = false;
    TDateTime ProgressSince = 0; // what the elapsed minutes count from
};

// AOrder may be null (a quote shows no progress time).
[[nodiscard]] TAgencyBoxView BuildAgencyBox(const TDelivery &ADelivery, const TOrder *AOrder);
// The elapsed minutes from ASince to ANow ("12분"; above 999 minutes the long-time text).
[[nodiscard]] QString ProgressMinutesText(TDateTime ASince, TDateTime ANow);

struct TCompactLineView
{
    int LogoIndex = -1;
    QString Name;
    QString PriceText;
    bool AdditionVisible = false;
    QString AdditionText;
    bool DelayVisible = false;
    QString DelayText;
    int DelayLeftMarginPx = 0; // 18 when the delay badge stands alone
};

[[nodiscard]] TCompactLineView BuildCompactLine(const TDelivery &ADelivery);
