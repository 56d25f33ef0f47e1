#pragma once

class QWidget;

// A window of Qt's own widgets (the save dialog, an edit box's menu) in the colours of the style
// set the program's windows are drawn in, rather than the platform's, which are light in the dark
// set: its ground as the set's pages, its texts as their texts, its lists and boxes as the set's
// edit boxes, its selection as the set's main buttons. The right-click menus that Qt's widgets
// inside AWindow make for themselves take these colours too (SetStyleSetColoursOfOwnMenus).
// GUI thread only.
void SetStyleSetColours(QWidget *AWindow);
// The menus that Qt's widgets inside AOwner make for themselves (a box's or a list's or a scroll
// bar's right-click menu: windows of their own, which take no colours from AOwner) are given
// the style set's colours as they show, while AOwner lives. Once per owner. GUI thread only.
void SetStyleSetColoursOfOwnMenus(QWidget *AOwner);
