#pragma once

// The integrations tab's pictures, drawn at 1x, 2x and 3x: the relay page's check marks (a grey
// circle still to check, a green circle with a tick, a red circle with a cross). One collection
// for the program's life. GUI thread only.

class TFendixImageCollection;

namespace Integrations {

inline constexpr int kCheckPendingImage = 0;
inline constexpr int kCheckGoodImage = 1;
inline constexpr int kCheckBadImage = 2;

} // namespace Integrations

[[nodiscard]] TFendixImageCollection &IntegrationImages();
