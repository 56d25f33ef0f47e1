#pragma once

// The small pictures of the create-orders page and its popups, drawn by the program (vector
// drawings rendered at 1x, 2x and 3x), made once on first use and kept for the program's life.
// GUI thread only.

class TFendixImageCollection;

// 0 a tab's close cross (16 px), 1 the add sign of the new-sheet button (24 px), 2 previous (a
// chevron pointing left, 20 px), 3 next (pointing right), 4 up (a small chevron, 16 px), 5 down,
// 6 a telephone receiver (24 px, the call list's calls), 7 and 8 previous and next faint (no page
// that way), 9 a filled star (20 px, a bookmarked address) and 10 an empty one.
[[nodiscard]] TFendixImageCollection *EntryPictures();

namespace EntryPicture {
inline constexpr int kTabClose = 0;
inline constexpr int kAdd = 1;
inline constexpr int kPrevious = 2;
inline constexpr int kNext = 3;
inline constexpr int kUp = 4;
inline constexpr int kDown = 5;
inline constexpr int kPhone = 6;
inline constexpr int kPreviousDisabled = 7;
inline constexpr int kNextDisabled = 8;
inline constexpr int kStar = 9;
inline constexpr int kStarEmpty = 10;
} // namespace EntryPicture

// The order editors' pictures (the new-order sheet and the modify-order page): 0 the phone's
// clear button (16 px), 1 the address's map pin (20 px), 2 minus and 3 plus of the cup counter
// (16 px), 4 the map pin faint (the address box cannot be used).
[[nodiscard]] TFendixImageCollection *SheetPictures();

namespace SheetPicture {
inline constexpr int kClear = 0;
inline constexpr int kMap = 1;
inline constexpr int kMinus = 2;
inline constexpr int kPlus = 3;
inline constexpr int kMapDisabled = 4;
} // namespace SheetPicture
