#pragma once

class QWidget;

// The kit's own scale factor on top of Qt's device-independent pixels. Every widget carries
// one: 1 at design size, multiplied by M/D on each ChangeScale. Qt never pre-scales a layout
// for the monitor's DPI, so this factor is the only scaling the kit applies.
//
// GUI thread only.

// Implemented by kit widgets that keep values derived from their scale (cached shapes, scaled
// radii). Called after the widget's own geometry and factor changed, before its children.
class IFendixScaleAware
{
public:
    virtual ~IFendixScaleAware() = default;
    virtual void ScaleChanged(int AM, int AD) = 0;
};

[[nodiscard]] double ScaleFactorOf(const QWidget *AWidget);
void SetScaleFactorOf(QWidget *AWidget, double AFactor);

// The container's own factor when it is not exactly 1, otherwise the factor of its first
// child widget when it has one, otherwise 1.
[[nodiscard]] double EffectiveScaleFactor(const QWidget *AContainer);

// A design-size length in pixels at the container's effective scale, rounded.
[[nodiscard]] int ScaledPixels(const QWidget *AContainer, int AValue);

// Rescales AWidget (and its subtree) so that its factor becomes AParentFactor: back from its
// own factor first, then to the parent's, each step as ChangeScale(Round(ADenominator x f),
// ADenominator). Nothing when AParentFactor is 1 or already the widget's own.
void AdoptScaleFactor(QWidget *AWidget, double AParentFactor, int ADenominator);

// Rescales AWidget and its subtree by AM / AD: geometry, size limits, explicitly set fonts,
// layout margins and spacing, and the scale factor. Child windows are left alone. Then each
// shown widget of the subtree, parents first, gets a resize event of its new size, so what it
// places itself when resized is placed once, at the new scale. A zero or negative denominator
// does nothing.
void ChangeScale(QWidget *AWidget, int AM, int AD);
