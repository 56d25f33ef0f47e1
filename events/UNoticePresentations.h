#pragma once

// What the notice windows decide, without widgets: the badge and icon of a notice by its type
// and publisher, how a row of the notice list looks, the banner's roll, and the notice body as
// the detail page may show it. Any thread (no locale or window is touched).

#include "UTypes.Accounts.h"

#include <QColor>
#include <QString>

// The publishers whose notices are a hub's own (their badge says so; the event opens them at once).
[[nodiscard]] bool IsHubPublisher(TNoticePublisherType AType);

// The locale key of a banner line's type badge: "text.Notices.Commons.NoticeType." followed by
// the type's wire text (nothing after it for ntNone).
[[nodiscard]] QString BannerBadgeKey(TNoticesType AType);
// The locale key of the detail page's type badge: the type's, or "...NoticeType.HUB" for a hub's
// notice.
[[nodiscard]] QString DetailBadgeKey(TNoticesType AType, TNoticePublisherType APublisher);

// The icon of the list's type column.
enum class TNoticeIcon : int { niNone, niGeneral, niUpdate, niError, niHub };
[[nodiscard]] TNoticeIcon NoticeTypeIcon(TNoticesType AType, TNoticePublisherType APublisher);

// One row of the notice list as it is drawn. On the light style set: a banner notice's row
// #FFFDE7 and the others white, titles #111111 and #999999 once read, dates #999999 and the
// "new" mark #FF5252; the dark set has its own shades of the same.
struct TNoticeRowLook
{
    QColor Back;
    bool BannerIcon = false; // the banner's icon before the title
    bool NewMark = false;    // "new" at the right end of the title
    QColor TitleColor;
    QColor DateColor;
    QColor NewMarkColor;
};
// ANoticeId above ALastNoticeId is new (the user has not loaded it before).
[[nodiscard]] TNoticeRowLook NoticeRowLook(bool AIsBanner, int ANoticeId, int ALastNoticeId,
                                           bool ARead, bool ADarkSet = false);

// The banner's roll: over kBannerRollMs the shown line leaves upwards and the next one comes in
// from below, easing in and out. The progress (0..1) after AElapsedMs.
inline constexpr int kBannerRollMs = 320;
[[nodiscard]] double BannerRollProgress(double AElapsedMs);
// The tops of both lines after AElapsedMs for lines AHeight high, each rounded to the nearest
// whole pixel (a half to the even one); the roll is over once Incoming is 0.
struct TBannerRollTops
{
    int Leaving = 0;
    int Incoming = 0;
};
[[nodiscard]] TBannerRollTops BannerRollTops(double AElapsedMs, int AHeight);

// A notice's HTML body as the detail page shows it: the server's HTML reduced to inert text and
// formatting. Scripts, styles, frames, objects, forms and embedded documents are dropped with
// their content; pictures become their alternative text; an event attribute, a "style" that
// loads anything and a link to anything but an http, https or mailto address are dropped. At
// most kMaxNoticeHtmlChars of the body are read and tags nest at most kMaxNoticeHtmlDepth deep
// (deeper tags are dropped, their text kept).
inline constexpr qsizetype kMaxNoticeHtmlChars = 512 * 1024;
inline constexpr int kMaxNoticeHtmlDepth = 64;
[[nodiscard]] QString SafeNoticeHtml(const QString &AHtml);
