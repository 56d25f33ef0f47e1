#include "support/KitTestSupport.h"

#include "TestCaseNames.h"
#include "UFendixEdits.h"
#include "UFendixFormBases.h"
#include "UFendixMemoEdits.h"
#include "UFendixScrollBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A form laid out at the design size.
class TDesignForm : public TFendixFormBase
{
public:
    explicit TDesignForm(QWidget *AParent = nullptr) : TFendixFormBase(AParent)
    {
        resize(kDesignWidth, kDesignHeight);
        Child = new TFendixControl(this);
        Child->setGeometry(100, 200, 300, 40);
    }
    TFendixControl *Child;
};

class TWidgetDesignForm : public TFendixWidgetForm
{
public:
    TWidgetDesignForm(double AScale, const QString &AStyle)
        : TFendixWidgetForm(nullptr, AScale, AStyle)
    {
        resize(200, 100);
    }
};

class FormScale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPrevScreens = InstallKitScreens(&Screens);
        TFendixFormBase::SetMainForm(nullptr);
    }
    void TearDown() override
    {
        TFendixFormBase::SetMainForm(nullptr);
        InstallKitScreens(FPrevScreens);
    }
    TScopedTestHost Scope;
    TTestScreens Screens;

private:
    IFendixScreens *FPrevScreens = nullptr;
};

struct TScreenCase
{
    const char *Name;
    QRect WorkArea; // device-independent pixels
    int Dpi;
    double ScreenScale;
    int ExpectedNumerator; // of ChangeScale(n, 1024)
};

class FirstFormScale : public FormScale, public ::testing::WithParamInterface<TScreenCase>
{
};

TEST_P(FirstFormScale, FillsTheWorkAreaFromTheDesignSize)
{
    Screens.FScreens = {TScreenInfo{GetParam().WorkArea, GetParam().Dpi}};
    Scope.Host.FScreenScale = GetParam().ScreenScale;
    std::unique_ptr<TDesignForm> form(TFendixFormBase::CreateForm<TDesignForm>());
    const double expected = GetParam().ExpectedNumerator / 1024.0;
    EXPECT_DOUBLE_EQ(ScaleFactorOf(form.get()), expected);
    EXPECT_DOUBLE_EQ(ScaleFactorOf(form->Child), expected);
    EXPECT_EQ(form->height(), qRound(728 * expected));
    EXPECT_EQ(form->Child->geometry(), QRect(qRound(100 * expected), qRound(200 * expected),
                                             qRound(300 * expected), qRound(40 * expected)));
    EXPECT_EQ(form->OriginalDPI(), GetParam().Dpi);
    EXPECT_EQ(TFendixFormBase::MainForm(), form.get());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FirstFormScale,
    ::testing::Values(
        // 1920 x 1080 landscape at 96 DPI.
        TScreenCase{"landscape_96dpi", QRect(0, 0, 1920, 1080), 96, 1.0, 1519},
        // The same monitor at 144 DPI: Qt reports 1280 x 720 device-independent pixels.
        TScreenCase{"landscape_144dpi", QRect(0, 0, 1280, 720), 144, 1.0, 1013},
        // A portrait work area scales to its width.
        TScreenCase{"portrait", QRect(0, 0, 1080, 1920), 96, 1.0, 1080},
        // The user's extra zoom multiplies.
        TScreenCase{"user_zoom", QRect(0, 0, 1920, 1080), 96, 1.25, 1899}),
    NamedCase<TScreenCase>);

TEST_F(FormScale, LaterFormsTakeTheMainFormsScale)
{
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 1536, 1092), 96}}; // 1092 / 728 = 1.5
    std::unique_ptr<TDesignForm> main(TFendixFormBase::CreateForm<TDesignForm>());
    ASSERT_DOUBLE_EQ(ScaleFactorOf(main.get()), 1.5);
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 800, 600), 192}}; // ignored for later forms
    std::unique_ptr<TDesignForm> second(TFendixFormBase::CreateForm<TDesignForm>());
    EXPECT_DOUBLE_EQ(ScaleFactorOf(second.get()), 1536 / 1024.0);
    EXPECT_EQ(second->width(), 1536);
    EXPECT_EQ(second->OriginalDPI(), 0);
    EXPECT_EQ(TFendixFormBase::MainForm(), main.get());
}

// A form that embeds another one in its constructor (a popup and its box): the enclosing form's
// scale reaches the embedded one once, whether it is made before or after the enclosing one
// was scaled.
TEST_F(FormScale, AnEmbeddedFormIsScaledOnceWithItsForm)
{
    class TOuterForm : public TDesignForm
    {
    public:
        TOuterForm()
        {
            Inner = CreateForm<TDesignForm>(this);
            Inner->setGeometry(0, 0, 200, 100);
        }
        TDesignForm *Inner;
    };
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 1536, 1092), 96}}; // 1092 / 728 = 1.5
    std::unique_ptr<TDesignForm> main(TFendixFormBase::CreateForm<TDesignForm>());
    ASSERT_DOUBLE_EQ(ScaleFactorOf(main.get()), 1.5);
    std::unique_ptr<TOuterForm> outer(TFendixFormBase::CreateForm<TOuterForm>());
    EXPECT_DOUBLE_EQ(ScaleFactorOf(outer.get()), 1.5);
    EXPECT_DOUBLE_EQ(ScaleFactorOf(outer->Inner), 1.5);
    EXPECT_DOUBLE_EQ(ScaleFactorOf(outer->Inner->Child), 1.5);
    EXPECT_EQ(outer->Inner->size(), QSize(300, 150));
    // Made inside a form already scaled, it takes the scale itself.
    auto *later = TFendixFormBase::CreateForm<TDesignForm>(outer.get());
    EXPECT_DOUBLE_EQ(ScaleFactorOf(later->Child), 1.5);
    EXPECT_EQ(later->Child->geometry(), QRect(150, 300, 450, 60));
}

TEST_F(FormScale, WidgetFormUsesItsOwnScaleAndStyleSet)
{
    Scope.Host.FResources.insert(QStringLiteral("style_dark"), QStringLiteral("{}"));
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 1536, 1092), 96}};
    std::unique_ptr<TDesignForm> main(TFendixFormBase::CreateForm<TDesignForm>());
    std::unique_ptr<TWidgetDesignForm> widget(
        TFendixFormBase::CreateForm<TWidgetDesignForm>(1.0, QStringLiteral("dark")));
    EXPECT_DOUBLE_EQ(ScaleFactorOf(widget.get()), 1.0);
    EXPECT_EQ(widget->size(), QSize(200, 100));
}

TEST_F(FormScale, RearrangeScaleByFactorsAndByWorkArea)
{
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 1024, 728), 96}};
    std::unique_ptr<TDesignForm> main(TFendixFormBase::CreateForm<TDesignForm>());
    ASSERT_DOUBLE_EQ(ScaleFactorOf(main.get()), 1.0);
    main->RearrangeScale(1.0, 1.5);
    EXPECT_DOUBLE_EQ(ScaleFactorOf(main.get()), 1.5);
    EXPECT_EQ(main->height(), 1092);
    // A new landscape work area of height 728 brings the main form back to 728 high.
    main->RearrangeScale(QRect(0, 0, 1, 1), 96, QRect(0, 0, 2000, 728), 96);
    EXPECT_EQ(main->height(), 728);
    // Display change: the main form's monitor is read again.
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1456), 96}};
    main->DisplayChanged();
    EXPECT_EQ(main->height(), 1456);
}

// A row that places its lines itself when resized: one line fills the row inside a margin,
// the other stands at a fixed design place.
class TSelfPlacingRow : public QWidget
{
public:
    explicit TSelfPlacingRow(QWidget *AParent) : QWidget(AParent)
    {
        Filling = new QWidget(this);
        Fixed = new QWidget(this);
    }
    QWidget *Filling;
    QWidget *Fixed;

protected:
    void resizeEvent(QResizeEvent *AEvent) override
    {
        QWidget::resizeEvent(AEvent);
        const int margin = ScaledPixels(this, 8);
        Filling->setGeometry(margin, margin, width() - 2 * margin, height() - 2 * margin);
        Fixed->setGeometry(ScaledPixels(this, 20), ScaledPixels(this, 30), ScaledPixels(this, 100),
                           ScaledPixels(this, 10));
    }
};

class TSelfPlacingForm : public TDesignForm
{
public:
    TSelfPlacingForm()
    {
        Row = new TSelfPlacingRow(this);
        Row->setGeometry(10, 20, 400, 60);
        Box = new TFendixScrollBox(this);
        Box->setGeometry(10, 100, 300, 200);
        auto *body = new QWidget();
        body->resize(300, 600);
        Box->setWidget(body);
    }
    TSelfPlacingRow *Row;
    TFendixScrollBox *Box;
};

// A shown form rescaled (a new scale setting, another monitor) ends as a form made at that
// scale: what a parent places when it is resized is placed once at the new scale, not placed
// and then scaled again.
TEST_F(FormScale, WhatAParentPlacesOnResizeIsScaledOnce)
{
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 1024, 728), 96}};
    std::unique_ptr<TSelfPlacingForm> form(TFendixFormBase::CreateForm<TSelfPlacingForm>());
    form->show();
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(ScaleFactorOf(form.get()), 1.0);
    const QRect viewAtDesign = form->Box->viewport()->geometry();
    const QSize frame = form->Box->size() - viewAtDesign.size();
    const struct
    {
        double From;
        double To;
        QRect Row;
        QRect Filling;
        QRect Fixed;
    } steps[] = {
        {1.0, 1.25, {13, 25, 500, 75}, {10, 10, 480, 55}, {25, 38, 125, 13}},
        {1.25, 1.0, {10, 20, 400, 60}, {8, 8, 384, 44}, {20, 30, 100, 10}},
        {1.0, 1.5, {15, 30, 600, 90}, {12, 12, 576, 66}, {30, 45, 150, 15}},
        {1.5, 1.0, {10, 20, 400, 60}, {8, 8, 384, 44}, {20, 30, 100, 10}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.To);
        form->RearrangeScale(step.From, step.To);
        QApplication::processEvents();
        EXPECT_EQ(form->Row->geometry(), step.Row);
        EXPECT_EQ(form->Row->Filling->geometry(), step.Filling);
        EXPECT_EQ(form->Row->Fixed->geometry(), step.Fixed);
        // The scroll box's view fills the box as it did at design size, so its body scrolls.
        const QRect view = form->Box->viewport()->geometry();
        EXPECT_EQ(view.size(), form->Box->size() - frame);
        EXPECT_LE(view.bottom(), form->Box->height());
        EXPECT_LE(view.right(), form->Box->width());
    }
    EXPECT_EQ(form->Box->viewport()->geometry(), viewAtDesign);
}

TEST_F(FormScale, ControlsAdoptTheScaleOfTheirNewParentOnce)
{
    QWidget scaled;
    SetScaleFactorOf(&scaled, 2.0);
    QWidget plain;
    auto *control = new TFendixControl(&plain);
    control->setGeometry(10, 10, 50, 20);
    control->setParent(&scaled);
    EXPECT_DOUBLE_EQ(control->ScaleFactor(), 2.0);
    EXPECT_EQ(control->geometry(), QRect(20, 20, 100, 40));
    // Moving between containers of other scales rescales from the current factor.
    QWidget other;
    SetScaleFactorOf(&other, 1.5);
    control->setParent(&other);
    EXPECT_DOUBLE_EQ(control->ScaleFactor(), 1.5);
    EXPECT_EQ(control->geometry(), QRect(15, 15, 75, 30));
}

TEST_F(FormScale, ControlBuiltInsideAScaledParentIsScaledWhenPolished)
{
    QWidget scaled;
    SetScaleFactorOf(&scaled, 2.0);
    auto *control = new TFendixControl(&scaled);
    control->setGeometry(0, 0, 30, 10); // design size, set after construction
    control->ensurePolished();
    EXPECT_DOUBLE_EQ(control->ScaleFactor(), 2.0);
    EXPECT_EQ(control->size(), QSize(60, 20));
}

// The text box inside an edit or a memo shows the box's font: scaling the box scales the text
// once, whatever order the box and its inner box are scaled in.
TEST_F(FormScale, TheTextInsideEditsIsScaledOnceWithTheirBox)
{
    QWidget form;
    auto *edit = new TFendixEdit(&form);
    auto *memo = new TFendixMemoEdit(&form);
    const struct
    {
        const char *Name;
        QWidget *Box;
        QWidget *Inner;
    } boxes[] = {{"edit", edit, edit->InnerEdit()}, {"memo", memo, memo->InnerMemo()}};
    for (const auto &box : boxes) {
        QFont font = box.Box->font();
        font.setPixelSize(14);
        box.Box->setFont(font);
    }
    ChangeScale(&form, 137, 100);
    for (const auto &box : boxes) {
        SCOPED_TRACE(box.Name);
        EXPECT_EQ(box.Box->font().pixelSize(), 19);
        EXPECT_EQ(box.Inner->font().pixelSize(), 19);
    }
}

TEST_F(FormScale, EffectiveScaleFactorFallsBackToTheFirstChild)
{
    QWidget container;
    EXPECT_DOUBLE_EQ(EffectiveScaleFactor(&container), 1.0);
    auto *first = new QWidget(&container);
    new QWidget(&container);
    SetScaleFactorOf(first, 1.75);
    EXPECT_DOUBLE_EQ(EffectiveScaleFactor(&container), 1.75);
    SetScaleFactorOf(&container, 1.2);
    EXPECT_DOUBLE_EQ(EffectiveScaleFactor(&container), 1.2);
}

TEST_F(FormScale, ZeroDenominatorChangesNothing)
{
    QWidget w;
    w.resize(10, 10);
    ChangeScale(&w, 5, 0);
    EXPECT_EQ(w.size(), QSize(10, 10));
    EXPECT_DOUBLE_EQ(ScaleFactorOf(&w), 1.0);
}

// Size limits scale with the widget, and its new size is not held to the limits it had before:
// a window shrunk below its old minimum, a child shrunk below its old minimum or grown past its
// old maximum, and a fixed-size child either way, all end at their scaled size.
struct TLimitsCase
{
    const char *Name;
    int M;
    int D;
};

class ScaledLimits : public ::testing::TestWithParam<TLimitsCase>
{
};

TEST_P(ScaledLimits, TheNewSizeIsNotHeldToTheOldLimits)
{
    const TLimitsCase &c = GetParam();
    const auto scaled = [&c](int AValue) {
        return static_cast<int>(std::lround(static_cast<double>(AValue) * c.M / c.D));
    };
    const QSize childSize(200, 100);
    QWidget window;
    window.setMinimumSize(900, 600);
    window.resize(1000, 700);
    auto *atLeast = new QWidget(&window);
    atLeast->setMinimumSize(childSize);
    atLeast->setGeometry(QRect(QPoint(10, 10), childSize));
    auto *atMost = new QWidget(&window);
    atMost->setMaximumSize(childSize);
    atMost->setGeometry(QRect(QPoint(10, 200), childSize));
    auto *fixed = new QWidget(&window);
    fixed->setFixedSize(childSize);
    fixed->move(10, 400);
    window.show();

    ChangeScale(&window, c.M, c.D);
    EXPECT_EQ(window.size(), QSize(scaled(1000), scaled(700)));
    EXPECT_EQ(window.minimumSize(), QSize(scaled(900), scaled(600)));
    const QSize expected(scaled(200), scaled(100));
    EXPECT_EQ(atLeast->size(), expected);
    EXPECT_EQ(atLeast->minimumSize(), expected);
    EXPECT_EQ(atMost->size(), expected);
    EXPECT_EQ(atMost->maximumSize(), expected);
    EXPECT_EQ(fixed->size(), expected);
    EXPECT_EQ(fixed->minimumSize(), expected);
    EXPECT_EQ(fixed->maximumSize(), expected);
    EXPECT_EQ(fixed->pos(), QPoint(scaled(10), scaled(400)));
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledLimits,
                         ::testing::Values(TLimitsCase{"shrink_to_70_percent", 7, 10},
                                           TLimitsCase{"shrink_to_half", 1, 2},
                                           TLimitsCase{"grow_by_half", 3, 2},
                                           TLimitsCase{"grow_back_from_70_percent", 10, 7}),
                         NamedCase<TLimitsCase>);

// A form taken to another program size and back has every length it had: the rounded pixels of
// the way there are not scaled again (a 15 px font is 10.5 px at 70 %, and scaled back from 11 px
// it would be 16). A font set since is scaled from the size it was set to.
TEST_F(FormScale, AProgramSizeAndItsWayBackLeaveEveryLengthAsItWas)
{
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 1366, 768), 96}};
    std::unique_ptr<TDesignForm> form(TFendixFormBase::CreateForm<TDesignForm>());
    form->setMinimumSize(1000, 700);
    QFont font = form->Child->font();
    font.setPixelSize(15);
    form->Child->setFont(font);
    auto *fixed = new QWidget(form.get());
    fixed->setFixedSize(213, 59);
    fixed->move(25, 3);
    auto *row = new QWidget(form.get());
    row->setGeometry(0, 100, 500, 60);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(25, 13, 25, 13);
    layout->setSpacing(7);
    const auto lengths = [&] {
        const QMargins m = layout->contentsMargins();
        return std::vector<int>{form->width(),
                                form->height(),
                                form->minimumWidth(),
                                form->minimumHeight(),
                                form->Child->font().pixelSize(),
                                form->Child->x(),
                                form->Child->y(),
                                form->Child->width(),
                                form->Child->height(),
                                fixed->x(),
                                fixed->y(),
                                fixed->minimumWidth(),
                                fixed->maximumHeight(),
                                m.left(),
                                m.top(),
                                m.right(),
                                m.bottom(),
                                layout->spacing()};
    };
    const std::vector<int> before = lengths();
    const double full = ScaleFactorOf(form.get());
    for (const double size : {0.5, 0.6, 0.7, 0.8, 0.9}) {
        form->RearrangeScale(ScaleFactorOf(form.get()), size * full);
        form->RearrangeScale(ScaleFactorOf(form.get()), full);
        EXPECT_EQ(lengths(), before) << size;
    }
    font.setPixelSize(20);
    form->Child->setFont(font);
    form->RearrangeScale(ScaleFactorOf(form.get()), full / 2);
    EXPECT_EQ(form->Child->font().pixelSize(), 10);
}

// A monitor plugged in after the first form started is a display change the form follows.
TEST_F(FormScale, MonitorAddedAfterTheFormStartedRescalesIt)
{
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 1024, 728), 96}};
    std::unique_ptr<TDesignForm> main(TFendixFormBase::CreateForm<TDesignForm>());
    main->show();
    ASSERT_EQ(main->height(), 728);
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1456), 96}};
    emit qApp->screenAdded(QGuiApplication::primaryScreen());
    EXPECT_EQ(main->height(), 1456);
    // Its work area changing later is followed too.
    Screens.FScreens = {TScreenInfo{QRect(0, 0, 1024, 728), 96}};
    emit QGuiApplication::primaryScreen()->availableGeometryChanged(QRect(0, 0, 1024, 728));
    EXPECT_EQ(main->height(), 728);
}

class TTextLabel final : public TFendixControl
{
public:
    TTextLabel(QWidget *AParent, const QString &AText, const QString &ALocaleId)
        : TFendixControl(AParent)
    {
        SetText(AText);
        SetTextLocaleId(ALocaleId);
    }
};

class TTranslatedForm final : public TFendixFormBase
{
public:
    TTranslatedForm()
    {
        Title = new TTextLabel(this, QStringLiteral("Title"), QStringLiteral("login.title"));
        auto *plain = new QWidget(this);
        Page = new TFendixFormBase(plain);
        Nested = new TTextLabel(Page, QStringLiteral("Nested"), QStringLiteral("login.nested"));
        Missing = new TTextLabel(this, QStringLiteral("Kept"), QStringLiteral("login.absent"));
        Empty = new TTextLabel(this, QStringLiteral("Blank"), QStringLiteral("login.empty"));
        NoKey = new TTextLabel(this, QStringLiteral("Own"), QString());
    }
    TFendixFormBase *Page;
    TTextLabel *Title, *Nested, *Missing, *Empty, *NoKey;
};

TEST_F(FormScale, LocaleTextsReachEveryControlOfTheFormAtCreation)
{
    Scope.Host.FLocale.insert(QStringLiteral("login.title"), QStringLiteral("로그인"));
    Scope.Host.FLocale.insert(QStringLiteral("login.nested"), QStringLiteral("비밀번호 찾기"));
    Scope.Host.FLocale.insert(QStringLiteral("login.empty"), QString());
    Scope.Host.FLocale.insert(QString(), QStringLiteral("never looked up"));
    std::unique_ptr<TTranslatedForm> form(TFendixFormBase::CreateForm<TTranslatedForm>());
    EXPECT_EQ(form->Title->Text(), QStringLiteral("로그인"));
    EXPECT_EQ(form->Nested->Text(), QStringLiteral("비밀번호 찾기")); // inside an embedded page
    EXPECT_EQ(form->Missing->Text(), QStringLiteral("Kept"));         // absent key
    EXPECT_EQ(form->Empty->Text(), QStringLiteral("Blank"));          // empty text
    EXPECT_EQ(form->NoKey->Text(), QStringLiteral("Own"));            // no key at all
}

} // namespace
