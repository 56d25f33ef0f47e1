#pragma once

// The pictures of the delivery popups, drawn by the program (vector drawings rendered at 1x, 2x
// and 3x), each list made once on first use and kept for the program's life. GUI thread only.

class TFendixImageCollection;

// 0 the refresh arrow of the resolve guide's deposit line (20 px).
[[nodiscard]] TFendixImageCollection *ResolvePictures();
// 0 the extra-charge picture: a rain cloud over a coin (96 x 72 px).
[[nodiscard]] TFendixImageCollection *ExtraChargePictures();
