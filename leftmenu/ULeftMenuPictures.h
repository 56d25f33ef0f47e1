#pragma once

// The left menu's pictures, drawn by the program itself at 1x, 2x and 3x: the five tab icons in
// their plain and selected colours, the agency card's refresh icon and its page arrows. GUI
// thread only; the collection is made on first use and lives for the program.

#include <QImage>
#include <QList>
#include <QString>

class TFendixImageCollection;

namespace LeftMenuPictures {

// Design size of a tab icon and of the small icons.
constexpr int kTabIconPx = 24;
constexpr int kSmallIconPx = 16;

// Items of the collection.
[[nodiscard]] int TabIcon(int ATabIndex);
[[nodiscard]] int TabIconSelected(int ATabIndex);
constexpr int kRefresh = 10;
// Previous and next page, each enabled and disabled.
constexpr int kPrevEnabled = 11;
constexpr int kPrevDisabled = 12;
constexpr int kNextEnabled = 13;
constexpr int kNextDisabled = 14;

[[nodiscard]] TFendixImageCollection *Collection();

// Design size of the store-programme banner.
constexpr int kBannerWidthPx = 176;
constexpr int kBannerHeightPx = 64;
// The store-programme banner with its two lines of text, at 1x, 2x and 3x.
[[nodiscard]] QList<QImage> StoreProgramBanner(const QString &ATitle, const QString &ASubtitle);

} // namespace LeftMenuPictures
