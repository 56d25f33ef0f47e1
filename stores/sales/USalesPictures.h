#pragma once

// The drawn pictures of the sales pages: the pagination's arrows and dots. GUI thread only.

class TFendixImageCollection;
class TFendixPagination;

namespace SalesPictures {

inline constexpr int kPrevious = 0;
inline constexpr int kNext = 1;
inline constexpr int kDots = 2;

[[nodiscard]] TFendixImageCollection *Collection();
// The pages' pagination look: its styles, arrows and dots.
void DressPagination(TFendixPagination *APagination);

} // namespace SalesPictures
