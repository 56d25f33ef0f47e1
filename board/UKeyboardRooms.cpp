#include "UKeyboardRooms.h"

#include <algorithm>

TKeyboardRoom KeyboardRoom(const QRect &AControl, const QRect &AKeyboard, int AContainerTop,
                           int AFullHeight)
{
    if (!AControl.intersects(AKeyboard))
        return {};
    TKeyboardRoom room;
    room.Shrinks = true;
    room.ContainerHeight = std::clamp(AKeyboard.top() - AContainerTop, 0, AFullHeight);
    // QRect's bottom is its last row: the control ends one row below it.
    const int controlBottom = AControl.bottom() + 1;
    room.ScrollSize =
        std::max(0, controlBottom - room.ContainerHeight - AContainerTop + kKeyboardClearancePx);
    return room;
}
