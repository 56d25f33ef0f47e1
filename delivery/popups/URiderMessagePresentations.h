#pragma once

// What the rider chat shows, apart from its widgets: the conversation with its day and
// rider-change separators, the texts of the separators, whether the input is locked, the input's
// limit and counter, and the three ready-made messages. Plain functions over plain entries,
// tested by tables. Days are whole dates (year, month and day) of local time.

#include "UFendixEditInputs.h"
#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QString>
#include <QStringList>

#include <vector>

class TDelivery;

enum class TRiderChatEntryKind { rckMessage, rckDay, rckRiderChange };

// One line of the chat: a message, or a separator the chat puts between them (never sent).
struct TRiderChatEntry
{
    TRiderChatEntryKind Kind = TRiderChatEntryKind::rckMessage;
    TDeliveryMessageSender Sender = TDeliveryMessageSender::dmsNone;
    QString RiderName;
    // The message, or the separator's caption.
    QString Text;
    TDateTime CreatedAt = 0;

    [[nodiscard]] bool IsInfo() const { return Kind != TRiderChatEntryKind::rckMessage; }
};

using TRiderChat = std::vector<TRiderChatEntry>;

// The input takes this many characters (GraphemeCount).
inline constexpr int kRiderMessageMaxLength = 250;

// The day separator's caption: "today" for ANow's date, else the day as
// "formats.datetime-month-day".
[[nodiscard]] QString RiderChatDayText(TDateTime ADay, TDateTime ANow);

// The conversation of AMessages (any order) as the chat shows it, oldest first: before the first
// entry of each date a day separator at that date's midnight; before a rider's message whose
// rider is not the one of the rider's message before it, a rider-change separator 1 ms earlier.
[[nodiscard]] TRiderChat BuildRiderChat(std::vector<TRiderChatEntry> AMessages, TDateTime ANow);

// Adds AMessage at the end of AChat (a message sent now or arriving live) with the separators it
// needs: the day's when AChat is empty or its last entry lies on another date, the rider change
// when a rider's message has another rider than the newest rider's message. Returns how many
// entries were added (the message and its separators).
int AppendRiderChatMessage(TRiderChat &AChat, const TRiderChatEntry &AMessage, TDateTime ANow);

// AMessage is in AChat already: a message of the same sender with the same text at the same
// millisecond. The read of the conversation and a live event may both bring one message.
[[nodiscard]] bool RiderChatHasMessage(const TRiderChat &AChat, const TRiderChatEntry &AMessage);

// The input's lock for a delivery in AStatus: the placeholder's locale key, empty while the
// store may write. A delivery dropped before 07:00 of ANow's day is closed; one dropped later
// today stays open. ADropFinishedAt: the last DROP_FINISHED time (0: none).
[[nodiscard]] QString RiderChatLockKey(TDeliveriesStatus AStatus, TDateTime ADropFinishedAt,
                                       TDateTime ANow);

// The input as typed, cut to its first kRiderMessageMaxLength characters when longer (whole
// graphemes: an emoji is never split); its counter "n/250" turns red with its warning at the
// limit.
using TRiderMessageInput = TGraphemeLimit;
[[nodiscard]] TRiderMessageInput CheckRiderMessageInput(const QString &AText);

// The three ready-made messages: the server's first three when it has more than two, else the
// local file's when it holds exactly three, else none (the labels keep their design texts).
[[nodiscard]] QStringList PredefinedRiderMessageTexts(const QStringList &AServer,
                                                      const QStringList &ALocal);

// The last DROP_FINISHED time of ADelivery's statuses (0: none).
[[nodiscard]] TDateTime LastDropFinishedAt(const TDelivery &ADelivery);
