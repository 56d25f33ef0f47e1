/*
 * Builds a small form of painted test controls, shows it once for the default and once for the
 * dark style set, and shoots the window to an image for a person to look at. The form's
 * constructor nests its controls, panel, then card, then buttons, so a child's coordinates count
 * from its parent's corner. The test loads the styles and sets the style name on the host before
 * the form is created, because the controls take their style ids while they are constructed. One
 * pixel of one button is compared with the expected colour as an automatic check.
 */
#include "support/KitTestSupport.h"

#include "UFendixFormBases.h"
#include "UFendixPaint.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A control that paints its back, border and centred text by state, like a kit button.
class TDemoButton final : public TTestPaintedControl
{
public:
    TDemoButton(QWidget *AParent, const QString &AStyleId, const QString &AText)
        : TTestPaintedControl(AParent)
    {
        SetStyleId(AStyleId);
        SetText(AText);
    }

protected:
    void DrawControl(QPainter &APainter) override
    {
        // The base paints first, so the text drawn below lands on top of the back and border.
        TTestPaintedControl::DrawControl(APainter);
        APainter.setFont(font());
        // The text colour is looked up by the current state, so a disabled button can show another
        // colour than an enabled one.
        APainter.setPen(ColorsText().Color(ColorStatus()));
        APainter.drawText(rect(), Qt::AlignCenter, Text());
    }
};

// Paints text alone, without calling the base's painting, and uses the normal text colour whatever
// the state.
class TDemoLabel final : public TFendixControl
{
public:
    TDemoLabel(QWidget *AParent, const QString &AStyleId, const QString &AText)
        : TFendixControl(AParent)
    {
        SetStyleId(AStyleId);
        SetText(AText);
    }
    TStyleClass StyleClass() const override { return TStyleClass::scLabel; }

protected:
    void DrawControl(QPainter &APainter) override
    {
        APainter.setFont(font());
        APainter.setPen(ColorsText().Normal());
        APainter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, Text());
    }
};

class TDemoForm final : public TFendixFormBase
{
public:
    TDemoForm()
    {
        resize(480, 300);
        setAutoFillBackground(true);
        // The panel covers the whole 480 by 300 form and has no text, so the style's back colour
        // fills the window.
        auto *panel = new TDemoButton(this, QStringLiteral("panels-background"), QString());
        panel->setGeometry(0, 0, 480, 300);
        (new TDemoLabel(panel, QStringLiteral("labels-h1"), QStringLiteral("주문 접수 Orders")))
            ->setGeometry(24, 16, 420, 40);
        (new TDemoLabel(panel, QStringLiteral("labels-body2-medium-grey"),
                        QStringLiteral("배달 대행을 선택하세요")))
            ->setGeometry(24, 56, 420, 24);
        auto *card = new TDemoButton(panel, QStringLiteral("panels-outlined"), QString());
        card->setGeometry(24, 92, 432, 104);
        card->SetBorderRoundRadius(24);
        (new TDemoButton(card, QStringLiteral("buttons-outlined-medium-primary"),
                         QStringLiteral("거절")))
            ->setGeometry(16, 24, 120, 52);
        (new TDemoButton(card, QStringLiteral("buttons-depressed-large-primary"),
                         QStringLiteral("접수하기")))
            ->setGeometry(152, 24, 264, 52);
        auto *disabled = new TDemoButton(panel, QStringLiteral("buttons-depressed-medium-primary"),
                                         QStringLiteral("사용 불가"));
        disabled->setGeometry(24, 216, 200, 48);
        disabled->setEnabled(false);
        (new TDemoButton(panel, QStringLiteral("buttons-noborder-widget-red"),
                         QStringLiteral("취소")))
            ->setGeometry(240, 216, 216, 48);
    }
};

} // namespace

// Renders a small styled form to uikit_shot_demo_<set>.png in the build folder, for a look by eye
// (run under Xvfb with QT_QPA_PLATFORM=xcb for the real window system).
TEST(DemoForm, RendersStyledControlsInBothSets)
{
    TScopedTestHost scope;
    AddShippedStyles(scope.Host);
    TDesignSizeScreens screens;
    for (const char *set : {"default", "dark"}) {
        scope.Host.FStyleName = QString::fromLatin1(set);
        std::unique_ptr<TDemoForm> form(TFendixFormBase::CreateForm<TDemoForm>());
        form->show();
        const QImage image = ShootWindow(QStringLiteral("uikit"), QStringLiteral("demo"),
                                         scope.Host.FStyleName, form.get());
        // The primary button's middle carries the style's primary back colour.
        const QColor primary =
            std::string(set) == "default" ? QColor(0x48, 0x5E, 0xFB) : QColor(0x6B, 0x7C, 0xFF);
        // Adds the card's corner (24, 92), the button's corner in the card (152, 24) and an offset
        // of (20, 6) that stays clear of the centred text, which gives (196, 122). The image is in
        // device pixels, so a ratio of 2 reads (392, 244).
        const QPoint mid = QPoint(24 + 152 + 20, 92 + 24 + 6) * image.devicePixelRatio();
        EXPECT_EQ(image.pixelColor(mid), primary) << set;
        // Cleared while the form still exists, because the unique_ptr destroys it at the end of
        // this pass and the next pass creates another.
        TFendixFormBase::SetMainForm(nullptr);
    }
}
