#pragma once

// The small pictures of the store's menu pages, drawn by the program (vector drawings rendered
// at 1x, 2x and 3x), made once on first use and kept for the program's life. GUI thread only.

class TFendixImageCollection;

// 0 to 3 the import's entry states (20 px): added (a plus on green), changed (a two-way arrow on
// blue), removed (a minus on red), unchanged (a check on grey); 4 a pencil (rename a group, 20
// px), 5 a bin (delete a group), 6 a plus (add, in the accent colour).
[[nodiscard]] TFendixImageCollection *StoreProductPictures();

namespace StoreProductPicture {
inline constexpr int kAdded = 0;
inline constexpr int kChanged = 1;
inline constexpr int kRemoved = 2;
inline constexpr int kUnchanged = 3;
inline constexpr int kRename = 4;
inline constexpr int kDelete = 5;
inline constexpr int kAdd = 6;
} // namespace StoreProductPicture
