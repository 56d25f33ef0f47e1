/*
 * Builds and extends the list of lines a rider chat shows, and answers the questions around its
 * input: whether it is locked, how long it may be, which ready-made texts it offers.
 * BuildRiderChat sorts and walks a whole conversation, AppendRiderChatMessage adds one message to
 * a list already built, and both take their separators from the same helpers. Nothing is kept
 * between calls; the present time comes in as ANow.
 */
#include "URiderMessagePresentations.h"

#include "UConvertUtils.h"
#include "UDeliveries.h"
#include "UFendixEditInputs.h"
#include "ULocales.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

// TDateTime counts in days, so a millisecond is 1/86,400,000 of one.
constexpr double kOneMsInDays = 1.0 / (kSecsPerDay * 1000.0);

QDate DateOf(TDateTime AValue)
{
    return DateTimeToQDateTime(AValue).date();
}

TDateTime MidnightOf(TDateTime AValue)
{
    return QDateTimeToDateTime(QDateTime(DateOf(AValue), QTime(0, 0)));
}

TRiderChatEntry DaySeparator(TDateTime AAt, TDateTime ANow)
{
    TRiderChatEntry entry;
    entry.Kind = TRiderChatEntryKind::rckDay;
    entry.CreatedAt = MidnightOf(AAt);
    entry.Text = RiderChatDayText(entry.CreatedAt, ANow);
    return entry;
}

TRiderChatEntry RiderChangeSeparator(TDateTime AMessageAt)
{
    TRiderChatEntry entry;
    entry.Kind = TRiderChatEntryKind::rckRiderChange;
    // For a message at exactly midnight this falls on the date before, a case BuildRiderChat has
    // to handle.
    entry.CreatedAt = AMessageAt - kOneMsInDays;
    entry.Text = LocaleText(QStringLiteral("text.Messages.MessageRiderChange"));
    return entry;
}

bool IsRiderMessage(const TRiderChatEntry &AEntry)
{
    return AEntry.Kind == TRiderChatEntryKind::rckMessage
           && AEntry.Sender == TDeliveryMessageSender::dmsRider;
}

} // namespace

QString RiderChatDayText(TDateTime ADay, TDateTime ANow)
{
    if (DateOf(ADay) == DateOf(ANow))
        return LocaleText(QStringLiteral("text.Commons.Today"));
    return TConvertUtil::DateTimeToStr(ADay,
                                       LocaleText(QStringLiteral("formats.datetime-month-day")),
                                       QLatin1Char('-'), QLatin1Char(':'));
}

TRiderChat BuildRiderChat(std::vector<TRiderChatEntry> AMessages, TDateTime ANow)
{
    // The stable sort keeps messages with equal times in the order they came in.
    std::stable_sort(AMessages.begin(), AMessages.end(),
                     [](const TRiderChatEntry &A, const TRiderChatEntry &B) {
                         return A.CreatedAt < B.CreatedAt;
                     });
    TRiderChat chat;
    // Room for one separator per four messages and two more (8 messages reserve 12); the list may
    // still grow past it.
    chat.reserve(AMessages.size() + AMessages.size() / 4 + 2);
    // Points into AMessages, which stays unchanged after the sort, and not into chat, whose
    // storage may move as it grows.
    const TRiderChatEntry *lastRider = nullptr;
    bool first = true;
    QDate day;
    for (const TRiderChatEntry &message : AMessages) {
        const bool riderChange = IsRiderMessage(message) && lastRider != nullptr
                                 && lastRider->RiderName != message.RiderName;
        // The separator's time decides its day, so that it never stands before its day's
        // separator.
        const TDateTime firstAt =
            riderChange ? RiderChangeSeparator(message.CreatedAt).CreatedAt : message.CreatedAt;
        if (first || DateOf(firstAt) != day) {
            chat.push_back(DaySeparator(firstAt, ANow));
            day = DateOf(firstAt);
            first = false;
        }
        if (riderChange)
            chat.push_back(RiderChangeSeparator(message.CreatedAt));
        // True only when the rider change fell on the day before its message. A message at 00:00
        // on 2 May has its separator at 23:59:59.999 on 1 May, so the lines run: 1 May (unless
        // already shown), rider change, 2 May, message.
        if (DateOf(message.CreatedAt) != day) {
            chat.push_back(DaySeparator(message.CreatedAt, ANow));
            day = DateOf(message.CreatedAt);
        }
        chat.push_back(message);
        if (IsRiderMessage(message))
            lastRider = &message;
    }
    return chat;
}

// AMessage must not be an element of AChat, because adding a separator may move the list's storage
// before AMessage is copied.
int AppendRiderChatMessage(TRiderChat &AChat, const TRiderChatEntry &AMessage, TDateTime ANow)
{
    const std::size_t before = AChat.size();
    if (AChat.empty() || DateOf(AChat.back().CreatedAt) != DateOf(AMessage.CreatedAt))
        AChat.push_back(DaySeparator(AMessage.CreatedAt, ANow));
    if (IsRiderMessage(AMessage)) {
        // Searching from the end passes over separators and the store's own messages. With no
        // rider's message yet there is no change to show.
        const auto newest = std::find_if(AChat.rbegin(), AChat.rend(), IsRiderMessage);
        if (newest != AChat.rend() && newest->RiderName != AMessage.RiderName)
            AChat.push_back(RiderChangeSeparator(AMessage.CreatedAt));
    }
    AChat.push_back(AMessage);
    return static_cast<int>(AChat.size() - before);
}

bool RiderChatHasMessage(const TRiderChat &AChat, const TRiderChatEntry &AMessage)
{
    // Times are floating-point days, so the same instant may differ in its last bits; whole
    // milliseconds compare reliably.
    const auto ms = [](TDateTime AValue) { return std::llround(AValue * kMSecsPerDay); };
    return std::any_of(AChat.begin(), AChat.end(), [&](const TRiderChatEntry &AEntry) {
        return AEntry.Kind == TRiderChatEntryKind::rckMessage && AEntry.Sender == AMessage.Sender
               && ms(AEntry.CreatedAt) == ms(AMessage.CreatedAt) && AEntry.Text == AMessage.Text;
    });
}

QString RiderChatLockKey(TDeliveriesStatus AStatus, TDateTime ADropFinishedAt, TDateTime ANow)
{
    switch (AStatus) {
    case TDeliveriesStatus::dsAllocationCanceled:
        return QStringLiteral("text.Messages.PlaceHolderAllocateCanceled");
    case TDeliveriesStatus::dsCanceled:
        return QStringLiteral("text.Messages.PlaceHolderDeliveryCanceled");
    case TDeliveriesStatus::dsDropFinished: {
        // Seven o'clock of ANow's own date, even when it is still earlier: a drop at 06:50 is
        // closed at 06:55. A drop at exactly 07:00 stays open, and a time of 0 lies before seven
        // and locks.
        const TDateTime sevenToday = QDateTimeToDateTime(QDateTime(DateOf(ANow), QTime(7, 0)));
        if (ADropFinishedAt < sevenToday)
            return QStringLiteral("text.Messages.PlaceHolderDropFinished");
        return {};
    }
    default:
        return {};
    }
}

TRiderMessageInput CheckRiderMessageInput(const QString &AText)
{
    return LimitGraphemes(AText, kRiderMessageMaxLength);
}

QStringList PredefinedRiderMessageTexts(const QStringList &AServer, const QStringList &ALocal)
{
    // The two lists are never mixed: two texts from the server count as none, and the local three
    // are taken whole.
    if (AServer.size() > 2)
        return AServer.mid(0, 3);
    if (ALocal.size() == 3)
        return ALocal;
    return {};
}

TDateTime LastDropFinishedAt(const TDelivery &ADelivery)
{
    const TDeliveryStatus *status =
        ADelivery.DeliveryStatuses().GetLastDeliveryDropFinished(ADelivery.GetDeliveryId());
    return status != nullptr ? status->GetChangedAt() : 0;
}
