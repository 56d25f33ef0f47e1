#pragma once

// What the floating widget decides without a window: where its messages stand beside it (and
// when they change sides at a screen edge), where a dragged widget is pulled back onto its
// monitor, which action and colour a message type has, what the delivery condition shows, and
// how the board's orders fall into the widget's four counters. The widget (UFrmWidget) only
// shows these decisions.

#include "UTypes.Windows.h"
#include "UWindowMessages.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class TDeliveryCondition;
class TOrderList;

namespace WidgetLayout {

// Screen pixels; the widget and its messages are not scaled.
inline constexpr int kNormalWidth = 128;
inline constexpr int kNormalHeight = 100;
inline constexpr int kDetailWidth = 270;
inline constexpr int kDetailHeight = 128;
inline constexpr int kMessageWidth = 270;
inline constexpr int kMessageHeight = 48;
// A message and the gap to the next one.
inline constexpr int kMessageGap = 4;
inline constexpr int kColumnStep = kMessageHeight + kMessageGap;
// The room a message needs beside the widget: its width and the gap.
inline constexpr int kSideRoom = kMessageWidth + kMessageGap;
// At most this many messages stand beside the widget; a newer one pushes the oldest out.
inline constexpr int kMaxMessages = 2;
// A message closes by itself after this long without being placed again.
inline constexpr int kMessageCloseMs = 60000;

[[nodiscard]] QSize FormSize(TWidgetType AType);

} // namespace WidgetLayout

// On which sides of the widget its messages stand. Kept between placements: a side changes only
// when the messages no longer fit on it.
struct TWidgetMessageSides
{
    bool Top = true;
    bool Right = true;
};

// The sides for a widget saved at (ASavedLeft, ASavedTop): below when the saved top leaves no room
// for a message above it, on the left when the saved place leaves no room on the right of a
// screen AScreenWidth wide.
[[nodiscard]] TWidgetMessageSides InitialMessageSides(int ASavedLeft, int ASavedTop,
                                                      int AWidgetWidth, int AScreenWidth);

// The top-left corners of ACount messages, the oldest first, for a widget of the form AType
// standing at AWidget inside AWorkArea. ASides changes when the messages no longer fit on the
// side they stood on.
[[nodiscard]] std::vector<QPoint> PlaceWidgetMessages(TWidgetType AType, const QRect &AWidget,
                                                      const QRect &AWorkArea, int ACount,
                                                      TWidgetMessageSides &ASides);

// AWidget moved back onto AWorkArea after a drag or a change of the monitors: its bottom edge,
// then its left or right edge. The top edge is left where it is.
[[nodiscard]] QPoint PullOntoWorkArea(const QRect &AWidget, const QRect &AWorkArea);

// Where a widget of the size AForm shows when its saved top-left is ASaved: the saved place is
// the one corner kept, whichever form was shown when it was saved, so the form shown now stands
// whole on its monitor's work area, every edge pulled back in. That work area is the one of
// AWorkAreas that holds the saved corner, else the one that holds the form's middle, else
// APrimary.
[[nodiscard]] QPoint RestoredWidgetPlace(const QPoint &ASaved, const QSize &AForm,
                                         const std::vector<QRect> &AWorkAreas,
                                         const QRect &APrimary);

// The main-window message a click on a message of type AType sends; 0: the type adds no
// message.
[[nodiscard]] TMessageId WidgetMessageAction(TWidgetMessageType AType);
// Green for good news (a new order, an agency back, an extra charge lifted), red for the rest.
[[nodiscard]] bool IsGreenWidgetMessage(TWidgetMessageType AType);
// The locale key of a message's text.
[[nodiscard]] QString WidgetMessageKey(TWidgetMessageType AType);

// What the delivery condition shows on the widget.
struct TWidgetConditionBadges
{
    int DelayMinutes = 0;     // above 0: the delay badge shows
    bool ExtraCharge = false; // the extra-charge badge shows
    QString StopKey;          // not empty: delivery is stopped, with this locale key's text
};
[[nodiscard]] TWidgetConditionBadges ConditionBadges(const TDeliveryCondition &ACondition);

// The four counters of the detail form: each order counts in the first group it belongs to.
struct TWidgetOrderCounts
{
    int WaitingReceipt = 0;
    int Receipted = 0;
    int Allocated = 0;
    int PickedUp = 0;
};
[[nodiscard]] TWidgetOrderCounts CountWidgetOrders(const TOrderList &AOrders);
