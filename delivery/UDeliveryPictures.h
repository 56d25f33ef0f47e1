#pragma once

// The small pictures of the delivery blocks and the order sheet, drawn by the program (vector
// drawings rendered at 1x, 2x and 3x), each list made once on first use and kept for the
// program's life: the controls only point at them. GUI thread only.

#include <QImage>
#include <QList>

#include <functional>

class QPainter;
class TFendixImageCollection;

// The graphs' step marks: 0 reached (a check on the primary colour), 1 stopped (an exclamation
// mark on red).
[[nodiscard]] TFendixImageCollection *GraphStepPictures();
// The payment kinds: 0 card, 1 cash, 2 prepaid, 3 mixed.
[[nodiscard]] TFendixImageCollection *DeliveryPaymentPictures();
// 0 the cancel mark, 1 the cup-deposit information mark.
[[nodiscard]] TFendixImageCollection *DeliveryMarkPictures();
// The notes of the popups and the delivery-possible box: 0 error (an exclamation mark on red),
// 1 information (an "i" in a primary ring), 2 close (a grey cross, 24 px), 3 warning (an
// exclamation mark on orange).
[[nodiscard]] TFendixImageCollection *NoticePictures();
// The breakdown's fold button: 0 folded (a chevron pointing down), 1 open (pointing up).
[[nodiscard]] TFendixImageCollection *FoldPictures();
// The delivery popups': 0 the refresh arrow of the resolve guide's deposit line (20 px).
[[nodiscard]] TFendixImageCollection *ResolvePictures();
// 0 the extra-charge picture: a rain cloud over a coin (96 x 72 px).
[[nodiscard]] TFendixImageCollection *ExtraChargePictures();
// The page turns of the paged lists: 0 previous (a chevron pointing left), 1 next (pointing
// right), 2 the gap between page numbers (three dots).
[[nodiscard]] TFendixImageCollection *PagingPictures();
