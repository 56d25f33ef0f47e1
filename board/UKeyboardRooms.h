#pragma once

// How the main window's content makes room for the on-screen keyboard: a plain decision on
// screen rectangles (device-independent pixels).

#include <QRect>

struct TKeyboardRoom
{
    // The content shrinks (the keyboard would cover the control).
    bool Shrinks = false;
    // The content's new height, and how far it scrolls once the keyboard is in.
    int ContainerHeight = 0;
    int ScrollSize = 0;
};

// What is kept between the control's bottom and the keyboard's top once the content scrolled.
inline constexpr int kKeyboardClearancePx = 80;

// AControl gets the keyboard AKeyboard; the content starts at AContainerTop on the screen and is
// AFullHeight high without the keyboard. Only a control the keyboard covers makes it shrink to
// the keyboard's top and scroll the control's bottom kKeyboardClearancePx above it.
[[nodiscard]] TKeyboardRoom KeyboardRoom(const QRect &AControl, const QRect &AKeyboard,
                                         int AContainerTop, int AFullHeight);
