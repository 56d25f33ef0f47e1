#include "UNotificationWindows.h"

#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UNotificationPresentations.h"

#include <QPainterPath>
#include <QRegion>

void SetUpNotificationWindow(QWidget *AWindow)
{
    AWindow->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                            | Qt::WindowDoesNotAcceptFocus);
    AWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    AWindow->setFocusPolicy(Qt::NoFocus);
}

void SetRoundedMask(QWidget *AWindow, double ARadius)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(AWindow->rect()), ARadius, ARadius);
    AWindow->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

TFrmWaitingCount::TFrmWaitingCount() : TFendixFormBase(nullptr)
{
    SetUpNotificationWindow(this);
    resize(kWidth, kHeight);
    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panel-toast-red-rounded"));
    panelMain->setGeometry(0, 0, kWidth, kHeight);
    lblCnt = new TFendixLabel(panelMain);
    lblCnt->setObjectName(QStringLiteral("lblCnt"));
    lblCnt->SetStyleId(QStringLiteral("labels-body2-medium-white"));
    lblCnt->SetAlignment(TAlignment::taCenter);
    lblCnt->setGeometry(0, 0, kWidth, kHeight);
    setWindowOpacity(kAlpha / 255.0);
}

void TFrmWaitingCount::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    panelMain->setGeometry(rect());
    lblCnt->setGeometry(panelMain->rect());
    // Fully rounded ends.
    SetRoundedMask(this, height() / 2.0);
}

void TFrmWaitingCount::SetCount(int ACnt)
{
    lblCnt->SetText(WaitingCountText(ACnt));
}

void TFrmWaitingCount::ShowAt(int ARight, int ATop)
{
    setWindowOpacity(kAlpha / 255.0);
    move(ARight - width(), ATop);
    if (!isVisible())
        show();
}
