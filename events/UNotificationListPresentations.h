#pragma once

// What the notifications window's two history lists decide, without widgets: where each row of
// a pooled list stands and which rows are on screen, how a history entry or a rider's message
// reads, and what a click on an entry opens. Any thread, except where a function reads the
// locale table (GUI thread, or after the tables are loaded).

#include "UTypes.Accounts.h"
#include "UTypes.Base.h"
#include "UTypes.Messages.h"
#include "UTypes.Orders.h"

#include <QString>

#include <vector>

class THistoryBase;
class TOrderList;

// The rows of a list that keeps frames only for the rows on screen: row i stands from Top(i) to
// Bottom(i) in content coordinates, AGap above each row (0 for none).
class TVirtualRows final
{
public:
    void Layout(int ACount, int ARowHeight, int AGap = 0);
    [[nodiscard]] int Count() const { return static_cast<int>(FTops.size()); }
    [[nodiscard]] int Top(int AIndex) const { return FTops[static_cast<std::size_t>(AIndex)]; }
    [[nodiscard]] int Bottom(int AIndex) const
    {
        return FBottoms[static_cast<std::size_t>(AIndex)];
    }
    // The last row's bottom (0 without rows).
    [[nodiscard]] int ContentHeight() const;
    // The frames a box ABoxHeight high needs: the rows whose top is at most the box's height
    // plus one row.
    [[nodiscard]] int PoolSize(int ABoxHeight) const;
    // The first row whose bottom lies below APosition (0 when none does).
    [[nodiscard]] int FirstRow(int APosition) const;
    // The position after a wheel turn of ADelta (a notch is 120): one pixel per 6, kept between
    // 0 and AMax - ABoxHeight.
    [[nodiscard]] static int WheelPosition(int APosition, int ADelta, int AMax, int ABoxHeight);

private:
    int FRowHeight = 0;
    std::vector<int> FTops;
    std::vector<int> FBottoms;
};

// An entry's time: "HH:mm" on the day of ANow, else "MM월 dd일 HH:mm".
[[nodiscard]] QString HistoryTimeText(TDateTime ACreatedAt, TDateTime ANow);
// An address is masked once the entry is older than four hours.
[[nodiscard]] bool IsHistoryAddressMasked(TDateTime ACreatedAt, TDateTime ANow);
// The style of a status entry's title by its colour (TColor 0x00BBGGRR); empty keeps the style.
[[nodiscard]] QString HistoryTitleStyle(int ATitleColor);
// The steps of the four-step progress shown in black (1 to 4) for the statuses that show it;
// 0: the entry's text is shown instead.
[[nodiscard]] int HistoryProgressSteps(TDeliveriesStatus AStatus);
// The address line of a status entry: the preferred short address (the other when it is
// empty), the building name unless it is in it already, the detail, and the other address's
// part before "(" in parentheses; all masked when AMasked.
[[nodiscard]] QString HistoryAddressText(const QString &ARoad, const QString &AJibun,
                                         const QString &ABuildingName, const QString &ADetail,
                                         TAddressType AMainType, bool AMasked);

// What a click on a history entry does.
enum class THistoryClickAction {
    hcaNone,
    hcaReadOrder,    // read the order, then open it by its state (OrderOpenOf)
    hcaSendAndClose, // send Message and close the window
    hcaSwitchTab,    // switch the window's tab to Tab
    hcaSendAndStay,  // send Message, the window stays open
};
struct THistoryClick
{
    THistoryClickAction Action = THistoryClickAction::hcaNone;
    TMessageId Message = 0;
    double OrderId = 0;
    int Tab = 0;
};
[[nodiscard]] THistoryClick HistoryClickOf(const THistoryBase &AHistory);

// How an order read for a status entry opens.
enum class THistoryOrderOpen { hooCompletedDetail, hooTooOld, hooCurrentDetail };
[[nodiscard]] THistoryOrderOpen HistoryOrderOpenOf(TOrdersStatus AStatus, bool AInvalidStatus);

// One row of the rider-message list for every delivery of AOrders (the last message of each),
// newest message first; a delivery without messages has no row. AUnread: the deliveries whose
// messages have not been read.
[[nodiscard]] std::vector<TDeliveryMessageInfo>
BuildDeliveryMessageRows(const TOrderList &AOrders, const std::vector<double> &AUnread,
                         TAddressType AMainType);
// The state label of a rider-message row: its locale key (empty: none) and whether it is red.
struct TRiderStateLook
{
    QString Key;
    bool Red = false;
};
[[nodiscard]] TRiderStateLook RiderStateLook(TDeliveriesStatus AStatus);
// The address of a rider-message row.
[[nodiscard]] QString RiderMessageAddress(const TDeliveryMessageInfo &AInfo,
                                          TAddressType AMainType);
// The time of a message: "formats.shortTime" on the day of ANow, else "yyyy-MM-dd HH:mm".
[[nodiscard]] QString RiderMessageTimeText(TDateTime ASentAt, TDateTime ANow);
