#pragma once

// The kit's own tests on the window test kit (WindowTests.h): its golden pictures and a plain
// painted control.

#include "TestCaseNames.h"
#include "WindowTests.h"

#include "UAnimationDriver.h"
#include "UFendixControls.h"
#include "UFendixKitHost.h"
#include "UFendixScreens.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

// Saves AImage as uikit_shot_<name>_<set>.png in the build folder to be looked at and, for the
// default set, compares it with tests/golden/<name>.png with a tolerance for font rasterising
// (DALVENOR_UPDATE_GOLDEN=1 rewrites the golden image).
void CheckControlShot(const QString &AName, const QString &ASet, const QImage &AImage);

// A plain styled control that paints its back and border colours by state, like the kit's
// controls do.
class TTestPaintedControl : public TFendixAnimationControl
{
    Q_OBJECT
public:
    using TFendixAnimationControl::TFendixAnimationControl;

protected:
    void DrawControl(QPainter &APainter) override;
};
