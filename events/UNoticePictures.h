#pragma once

// The pictures of the notice windows, drawn by the program itself at 1x, 2x and 3x: the notice
// type icons of the list and the banner, the bell of the title bar (plain and with news), the
// new-message mark of the rider messages, the row arrow, and the large pictures of the empty,
// failed and waiting states. Original drawings. GUI thread only; the collection is made on
// first use and lives for the program.

#include "UNoticePresentations.h"

#include <QImage>
#include <QList>

class TFendixImageCollection;

namespace NoticePictures {

// Design sizes.
constexpr int kTypeIconPx = 24;
constexpr int kSmallIconPx = 16;
constexpr int kBellPx = 24;
constexpr int kLargeWidthPx = 224;
constexpr int kLargeHeightPx = 160;

// Items of the collection.
[[nodiscard]] int TypeIcon(TNoticeIcon AIcon); // -1 for niNone
constexpr int kBannerMark = 4;
constexpr int kBell = 5;
constexpr int kBellWithNews = 6;
constexpr int kNewMessage = 7;
constexpr int kRowArrow = 8;
constexpr int kErrorMark = 9;
// The large pictures (kLargeWidthPx x kLargeHeightPx).
constexpr int kNothingYet = 10;    // an empty tray: no notices, no history
constexpr int kReadFailed = 11;    // a cloud with a cross: a list could not be read
constexpr int kNoMessages = 12;    // two speech bubbles: no rider messages
constexpr int kWaitingOrders = 13; // a bag beside a clock: the board waits for orders

[[nodiscard]] TFendixImageCollection *Collection();

} // namespace NoticePictures
