/*
 * Support code for window tests: it swaps in a test host, screens and a hand-stepped clock, checks
 * pictures and layout, sends mouse and key input, and runs steps while a modal loop holds the
 * caller. The scopes for host and screens remember what was installed before them and put it back,
 * so nested ones must end in reverse order. Press helpers share LetSettle, which steps the current
 * manual clock if there is one and otherwise runs the event loop. Layout checks bring widgets into
 * window coordinates and mostly return the names of offenders for the test to compare. Polls and
 * scripts run from timers, so they go on inside nested event loops.
 */
#include "WindowTests.h"

#include "TestPaths.h"

#include "UFendixButtons.h"
#include "UFendixDropDownControls.h"
#include "UFendixEdits.h"
#include "UFendixFormBases.h"
#include "UFendixInnerButtons.h"
#include "UFendixKitProgramHost.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPaint.h"
#include "UFendixScrollBoxes.h"
#include "UFendixStyleApply.h"
#include "UFendixStyles.h"
#include "UFendixTabControls.h"
#include "UFendixTableViews.h"
#include "UGuiThreadCalls.h"
#include "UPressSettles.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// ---- The kit's host and screens --------------------------------------------------------------

TScopedTestHost::TScopedTestHost() : FPrevious(InstallKitHost(&Host))
{
    // The initializer list has already installed Host, so style sets asked for after this are read
    // under it and not taken from an earlier host.
    FreeFendixStyles();
}

TScopedTestHost::~TScopedTestHost()
{
    // Sets read under Host go before the previous host returns, otherwise later tests would still
    // see them.
    FreeFendixStyles();
    InstallKitHost(FPrevious);
}

void UseTemporaryHome()
{
    // Both statics live for the whole process: the directory is made once and removed at exit, and
    // later calls change nothing. The XDG variables go because they would take precedence over
    // HOME when Qt looks up data and config paths.
    static QTemporaryDir home;
    static const bool set = [] {
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        return true;
    }();
    (void)set;
}

TScopedProgramKitHost::TScopedProgramKitHost(std::function<QString()> AStyleName)
{
    TFendixKitProgramHost::TSettingReaders readers;
    readers.StyleName = std::move(AStyleName);
    // The reader is in place before the host is installed, so the first question for the style
    // name already gets the test's answer.
    ProgramKitHost().SetSettingReaders(std::move(readers));
    FPrevious = InstallKitHost(&ProgramKitHost());
    // The registry keeps the sets of the host it was first read under (an earlier test's, or the
    // kit's silent host without any): read again from the program's resources.
    FreeFendixStyles();
}

TScopedProgramKitHost::~TScopedProgramKitHost()
{
    FreeFendixStyles();
    InstallKitHost(FPrevious);
    // Dropping the readers releases the caller's function, whose captures may refer to the frame
    // of the test that is ending.
    ProgramKitHost().SetSettingReaders({});
}

QColor StyleTextColor(const char *AStyleId)
{
    // A throwaway label resolves the style the way the kit does, so a test can compare against the
    // real colour instead of a copied constant.
    TFendixLabel label;
    label.SetStyleId(QString::fromLatin1(AStyleId));
    ApplyStyle(&label, {});
    return label.CurrentTextColor();
}

TDesignSizeScreens::TDesignSizeScreens() : FPrevious(InstallKitScreens(&Screens))
{
    Screens.FScreens = {TScreenInfo{QRect(0, 0, kDesignWidth, kDesignHeight), 96}};
    // The main form is shared by the whole program. It is cleared at both ends, so no form of an
    // earlier test is used here and none of this test stays behind.
    TFendixFormBase::SetMainForm(nullptr);
}

TDesignSizeScreens::~TDesignSizeScreens()
{
    TFendixFormBase::SetMainForm(nullptr);
    InstallKitScreens(FPrevious);
}

TScopedScreen::TScopedScreen(const QRect &AWorkArea) : FPrevious(InstallKitScreens(&Screens))
{
    // Only the work area changes; unlike TDesignSizeScreens, this scope leaves the main form as it
    // was.
    Screens.FScreens = {TScreenInfo{AWorkArea, 96}};
}

TScopedScreen::~TScopedScreen()
{
    InstallKitScreens(FPrevious);
}

namespace {

TManualAnimationClock *&CurrentManualClock()
{
    // Points to the clock made last, or null when there is none; LetSettle uses it to choose
    // between stepping time and waiting for it.
    static TManualAnimationClock *current = nullptr;
    return current;
}

// Where the last hand-stepped clock stopped.
qint64 &LastManualNowMs()
{
    static qint64 last = 0;
    return last;
}

} // namespace

TManualAnimationClock::TManualAnimationClock()
{
    // Past where the last one stopped by more than the settle time: a place that came in an
    // earlier test is no place that came just now in this one.
    NowMs = std::max(NowMs, LastManualNowMs() + TPressSettle::kPressSettleMs + 1);
    // With the driver's timer off, time moves for the animations when Step ticks them, not with
    // the wall clock.
    Driver.SetTimerEnabled(false);
    Driver.SetClock([this] { return NowMs; });
    CurrentManualClock() = this;
}

TManualAnimationClock *TManualAnimationClock::Current()
{
    return CurrentManualClock();
}

TManualAnimationClock::~TManualAnimationClock()
{
    // The maximum keeps the stored time from going back when a clock that stopped earlier is
    // destroyed after one that ran further.
    LastManualNowMs() = std::max(LastManualNowMs(), NowMs);
    // An older clock destroyed while a newer one is current must not unregister the newer one.
    if (CurrentManualClock() == this)
        CurrentManualClock() = nullptr;
    Driver.SetJumpToEnd(false);
    // The clock function captures this object, so it must leave the driver before the object is
    // gone.
    Driver.ResetClock();
    Driver.SetTimerEnabled(true);
}

void TManualAnimationClock::Step(int AMs, int ATimes)
{
    // Each round advances the time and then ticks once: Step(10, 3) ticks at +10, +20 and +30,
    // while Step(30, 1) ends at the same time with a single tick at +30.
    for (int i = 0; i < ATimes; ++i) {
        NowMs += AMs;
        Driver.Tick();
    }
}

QString ShippedStyleText(const QString &ASetName)
{
    QFile file(QDir(TestSourceDir())
                   .filePath(QStringLiteral("resources/styles/style_%1.json").arg(ASetName)));
    // A file that can't be opened gives a null string and no test failure, so the caller has to
    // notice the missing text.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void AddShippedStyles(TTestKitHost &AHost)
{
    AHost.FResources.insert(QStringLiteral("style_default"),
                            ShippedStyleText(QStringLiteral("default")));
    AHost.FResources.insert(QStringLiteral("style_dark"), ShippedStyleText(QStringLiteral("dark")));
}

namespace {

void AddLocaleLeaves(QHash<QString, QString> &ATable, const QJsonObject &AObject,
                     const QString &APath)
{
    // Flattens nested objects into dotted keys: {"a": {"b": "x"}} becomes the entry a.b with the
    // value x. Values that are neither objects nor strings are left out, and a key already in the
    // table is overwritten.
    for (auto it = AObject.begin(); it != AObject.end(); ++it) {
        const QString key = APath.isEmpty() ? it.key() : APath + u'.' + it.key();
        if (it->isObject())
            AddLocaleLeaves(ATable, it->toObject(), key);
        else if (it->isString())
            ATable.insert(key, it->toString());
    }
}

} // namespace

void AddShippedKoreanTexts(TTestKitHost &AHost)
{
    QFile file(
        QDir(TestSourceDir()).filePath(QStringLiteral("resources/locales/locales_kokr.json")));
    // The assertion returns from this function alone: the test is marked as failed, but the caller
    // goes on with the table unfilled.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    AddLocaleLeaves(AHost.FLocale, QJsonDocument::fromJson(file.readAll()).object(), {});
}

TWindowKit::TWindowKit(const QString &ASet)
{
    AddShippedStyles(Scope.Host);
    AddShippedKoreanTexts(Scope.Host);
    Scope.Host.FStyleName = ASet;
}

QString TWindowKit::Text(const char *AKey) const
{
    // An unknown key gives an empty string, so a mistyped key shows up as a comparison with empty
    // text.
    return Scope.Host.FLocale.value(QString::fromLatin1(AKey));
}

// ---- Pictures --------------------------------------------------------------------------------

std::string StyleSetName(const ::testing::TestParamInfo<const char *> &AInfo)
{
    // GoogleTest accepts only letters, digits and underscores here, so the names of the sets used
    // as parameters must keep to these.
    return std::string(AInfo.param);
}

void SaveShot(const QString &AFolder, const QString &AName, const QString &ASet,
              const QImage &AImage)
{
    // The folder comes from the environment, or is the temporary folder without it. AFolder is
    // only a prefix of the file name: "main", "login" and "dark" give main_shot_login_dark.png,
    // and an existing picture of that name is replaced.
    const QString outDir = qEnvironmentVariable("DALVENOR_BINARY_DIR", QDir::tempPath());
    const QString path =
        QDir(outDir).filePath(QStringLiteral("%1_shot_%2_%3.png").arg(AFolder, AName, ASet));
    EXPECT_FALSE(AImage.isNull()) << path.toStdString();
    EXPECT_TRUE(AImage.save(path)) << path.toStdString();
}

QImage ShootWindow(const QString &AFolder, const QString &AName, const QString &ASet,
                   QWidget *AWidget)
{
    // A window drawn without its style set comes out black and without its texts.
    EXPECT_NE(FendixStyles().GetStyleSet(KitHost().StyleName()), nullptr)
        << "no style set " << KitHost().StyleName().toStdString() << " for " << AName.toStdString();
    // The widget paints itself into the picture, so other windows above it do not appear;
    // ScreenPictureOf is for what the screen really shows.
    const QImage image = AWidget->grab().toImage();
    SaveShot(AFolder, AName, ASet, image);
    return image;
}

QImage RenderOf(QWidget *AWidget, const QColor &ABackground)
{
    QImage image(AWidget->size(), QImage::Format_ARGB32);
    image.fill(ABackground);
    // Without the DrawWindowBackground flag the window's own background is left out, so
    // ABackground stays visible wherever nothing is painted.
    AWidget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage ScreenPictureOf(QWidget *AWindow)
{
    // Twice: a paint flushed may draw an answer from the window system, which asks for more.
    for (int round = 0; round < 2; ++round) {
        QGuiApplication::sync();
        QCoreApplication::sendPostedEvents();
    }
    QGuiApplication::sync();
    QScreen *screen = AWindow->screen();
    if (!screen)
        return {};
    // A widget inside a window: its part of what the window shows.
    QWidget *window = AWindow->window();
    // For a top-level window, geometry() leaves out the window manager's frame; a child's place is
    // computed from its global position instead.
    const QRect frame = AWindow->isWindow()
                            ? AWindow->geometry()
                            : QRect(AWindow->mapToGlobal(QPoint(0, 0)), AWindow->size());
    // Under xcb, window 0 is the root, so the screen area is copied together with whatever lies
    // over the window. On other platforms the window itself is grabbed, which needs coordinates
    // relative to that window.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    const QPoint in = AWindow->mapTo(window, QPoint(0, 0));
    return screen->grabWindow(window->winId(), in.x(), in.y(), frame.width(), frame.height())
        .toImage();
}

QRect RectIn(const QWidget *AIn, const QWidget *AWidget)
{
    // AIn must be a parent of AWidget, near or distant, as mapTo requires. The result is not
    // clipped; ShownRectIn gives the part that parents let through.
    return {AWidget->mapTo(AIn, QPoint(0, 0)), AWidget->size()};
}

bool ShowsActiveTab(const TFendixTabHeader &AHeader)
{
    // Probes each pixel column at half height, so one visible column of the active header is
    // enough, even if the rest is scrolled away.
    for (int x = 0; x < AHeader.width(); ++x) {
        const TTabHitTestInfo hit = AHeader.GetHitTestInfo(x, AHeader.height() / 2);
        if (hit.HitType == TTabHitType::thtTabHeader && hit.TabIndex == AHeader.ActiveTabIndex())
            return true;
    }
    return false;
}

std::vector<std::string> EditTextsNearTheBorder(const QWidget *AWindow, int AInsetPx)
{
    std::vector<std::string> nearTheBorder;
    for (const TFendixEdit *box : AWindow->findChildren<TFendixEdit *>()) {
        if (!box->isVisible())
            continue;
        const QRect text = box->InnerEdit()->geometry();
        const QWidget *button = box->InnerButton();
        // A visible inner button takes the right end of the box, so the text has to keep its
        // distance from the button rather than from the border.
        const int right = button->isVisible() ? button->x() : box->width();
        const TFendixLabel *title = box->TitleLabelControl();
        // A title may also stand outside the box under another parent; its x would then not be
        // measured from this box.
        const bool titleInside = title->isVisible() && title->parentWidget() == box;
        // QRect::right() is the last pixel inside, hence the + 1. In a box 100 wide without a
        // button, a text at x 8 and 86 wide ends at pixel 93 and leaves 100 - 94 = 6 pixels: an
        // inset of 6 passes, 7 is reported.
        if (text.left() < AInsetPx || right - (text.right() + 1) < AInsetPx
            || (titleInside && title->x() < AInsetPx))
            nearTheBorder.push_back(
                (box->objectName().isEmpty() ? title->Text() : box->objectName()).toStdString());
    }
    return nearTheBorder;
}

std::vector<std::string> OverlappingTexts(const QWidget *AWindow)
{
    std::vector<std::pair<QRect, QString>> shown;
    for (const TFendixLabel *label : AWindow->findChildren<TFendixLabel *>()) {
        if (!label->isVisible())
            continue;
        // A title of a box may be filled from its locale key late: its size tells it shows.
        const QRect rect = ShownRectIn(AWindow, label);
        if (!rect.isEmpty())
            shown.emplace_back(rect, label->Text().isEmpty() ? label->objectName() : label->Text());
    }
    std::vector<std::string> overlapping;
    // Starting j after i reports a pair once and never compares a label with itself. Rectangles
    // that merely touch do not intersect: one covering x 0 to 9 and one starting at x 10 are fine.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i].first.intersects(shown[j].first))
                overlapping.push_back(
                    (shown[i].second + QStringLiteral(" / ") + shown[j].second).toStdString());
    return overlapping;
}

namespace {

// A control that hides what stands under it: a box, a button, a list box (not a label, a panel
// or a see-through layer).
bool CoversText(const QWidget *AWidget)
{
    return dynamic_cast<const TFendixEdit *>(AWidget) != nullptr
           || dynamic_cast<const TFendixMemoEdit *>(AWidget) != nullptr
           || dynamic_cast<const TFendixButton *>(AWidget) != nullptr
           || dynamic_cast<const TFendixDropDownControl *>(AWidget) != nullptr;
}

} // namespace

std::vector<std::string> CutTexts(const QWidget *AWindow)
{
    // What is tested is the rectangle of the text, not of the label, so the empty part of a wide
    // label may lie under a control or beyond a parent. Texts partly scrolled out are left out,
    // since the edge of a list is no layout error.
    std::vector<std::string> cut;
    for (const TFendixLabel *label : AWindow->findChildren<TFendixLabel *>()) {
        if (!label->isVisible() || label->Text().isEmpty() || label->width() <= 1
            || label->height() <= 1)
            continue;
        const QSizeF text = label->MultiLine()
                                ? MeasureText(label->GpFont(), label->Text(), label->width())
                                : MeasureText(label->GpFont(), label->Text());
        // Half a pixel is allowed for fractional text sizes: 100.4 fits a label of 100, 100.6 does
        // not. Height counts for multi-line labels only.
        const bool fits = text.width() <= label->width() + 0.5
                          && (!label->MultiLine() || text.height() <= label->height() + 0.5);
        // Where the text stands in the label, as the label aligns it.
        const int w = std::min(label->width(), int(std::ceil(text.width())));
        const int h = std::min(label->height(), int(std::ceil(text.height())));
        const Qt::Alignment horizontal = HorizontalFlag(label->Alignment());
        // A text 40 wide in a label 100 wide starts at 60 when aligned right, at 30 when centred
        // and at 0 otherwise. Since w is capped at the label's width, the start never becomes
        // negative.
        const int left = horizontal & Qt::AlignRight     ? label->width() - w
                         : horizontal & Qt::AlignHCenter ? (label->width() - w) / 2
                                                         : 0;
        const Qt::Alignment vertical =
            label->MultiLine() ? VerticalFlag(label->VerticalAlignment()) : Qt::AlignVCenter;
        const int top = vertical & Qt::AlignBottom    ? label->height() - h
                        : vertical & Qt::AlignVCenter ? (label->height() - h) / 2
                                                      : 0;
        // Pulling the sides in by 2 pixels keeps the corner probes off the edges of neighbours. A
        // text of 4 pixels or less in width or height becomes an invalid rectangle and is skipped
        // below.
        const QRect inWindow = QRect(left, top, w, h)
                                   .adjusted(2, 2, -2, -2)
                                   .translated(label->mapTo(AWindow, QPoint(0, 0)));
        // What its parents let show; a scrolling view's edge does not cut: a line scrolled
        // partly out of it is scrolled in whole (left out).
        QRect shown = AWindow->rect();
        bool scrolledOut = false;
        for (const QWidget *above = label->parentWidget(); above && above != AWindow;
             above = above->parentWidget()) {
            const auto *area = qobject_cast<const QAbstractScrollArea *>(above->parentWidget());
            const QRect rect = RectIn(AWindow, above);
            if (area && area->viewport() == above)
                scrolledOut = scrolledOut || !rect.contains(inWindow);
            else
                shown &= rect;
        }
        // A parent that cuts it at the top or the bottom is taken for a list scrolled some other
        // way.
        scrolledOut =
            scrolledOut || inWindow.top() < shown.top() || inWindow.bottom() > shown.bottom();
        if (scrolledOut || !inWindow.isValid())
            continue;
        bool shows = fits && shown.left() <= inWindow.left() && inWindow.right() <= shown.right();
        for (const QPoint &corner : {inWindow.topLeft(), inWindow.topRight(), inWindow.bottomLeft(),
                                     inWindow.bottomRight()}) {
            // childAt returns the innermost widget, for instance the line edit within a box, so
            // the walk goes up until a covering control is found. Parents of the label don't
            // count: a title inside its own box is not hidden by that box.
            for (const QWidget *hit = AWindow->childAt(corner); shows && hit && hit != AWindow;
                 hit = hit->parentWidget())
                if (hit != label && !hit->isAncestorOf(label) && CoversText(hit))
                    shows = false;
        }
        if (!shows)
            cut.push_back(
                QStringLiteral("%1 (%2)").arg(label->Text(), label->objectName()).toStdString());
    }
    return cut;
}

bool StandsWhole(const QWidget *AWindow, const QWidget *AWidget)
{
    const QRect inner = RectIn(AWindow, AWidget).adjusted(2, 2, -2, -2);
    for (const QPoint &corner :
         {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        // A child of AWidget at the corner counts as the widget itself. Outside the window childAt
        // gives null, for which isAncestorOf answers false, so a widget reaching over the window's
        // edge is not whole.
        const QWidget *hit = AWindow->childAt(corner);
        if (hit != AWidget && !AWidget->isAncestorOf(hit))
            return false;
    }
    return true;
}

QRect ShownRectIn(const QWidget *AIn, const QWidget *AWidget)
{
    // Each parent on the way up cuts the rectangle further: a widget at x 50 and 100 wide in a
    // parent 120 wide at x 0 keeps 70 pixels. The result is empty when nothing shows; siblings
    // lying on top are not considered.
    QRect shown = RectIn(AIn, AWidget);
    for (const QWidget *above = AWidget->parentWidget(); above != nullptr && above != AIn;
         above = above->parentWidget())
        shown &= RectIn(AIn, above);
    return shown & AIn->rect();
}

void ExpectEveryLineScrollsWhole(const QWidget *AWindow, QScrollArea *ABox)
{
    const QList<QWidget *> lines =
        ABox->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // The viewport stays in place while its content scrolls, so its rectangle can be taken once
    // before the loop.
    const QRect room = RectIn(AWindow, ABox->viewport());
    for (QWidget *line : lines) {
        if (!line->isVisible() || line->width() <= 1 || line->height() <= 1)
            continue; // hidden, or a tab stop of no size
        ABox->ensureWidgetVisible(line, 0, 0);
        // A line taller than the viewport can never show whole. Its y within the content is the
        // scroll value that brings its top to the viewport's top, and only its top left corner is
        // then checked.
        if (line->height() > room.height()) {
            ABox->verticalScrollBar()->setValue(line->y());
            EXPECT_TRUE(room.contains(RectIn(AWindow, line).topLeft() + QPoint(2, 2)))
                << line->objectName().toStdString();
            continue;
        }
        EXPECT_TRUE(StandsWhole(AWindow, line)) << line->objectName().toStdString();
    }
}

int CountColor(const QImage &AImage, const QRect &ARect, const QColor &AColor, int ATolerance)
{
    int count = 0;
    const QRect r = ARect.intersected(AImage.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = AImage.pixelColor(x, y);
            // With tolerance 0 the whole colour must match, alpha included. Otherwise each of red,
            // green and blue may differ by the tolerance and alpha is ignored: at 3, (103, 97,
            // 100) counts as (100, 100, 100) but (104, 100, 100) does not.
            if (ATolerance == 0 ? c == AColor
                                : qAbs(c.red() - AColor.red()) <= ATolerance
                                      && qAbs(c.green() - AColor.green()) <= ATolerance
                                      && qAbs(c.blue() - AColor.blue()) <= ATolerance)
                ++count;
        }
    return count;
}

QRect InkIn(const QImage &AImage, const QRect &AArea, int AThreshold)
{
    const QRect area = AArea.intersected(AImage.rect());
    if (area.isEmpty())
        return {};
    // The top left pixel of the area defines the background, so the caller must choose an area
    // whose corner is free of ink.
    const QColor ground = AImage.pixelColor(area.topLeft());
    int left = area.right() + 1;
    int right = area.left() - 1;
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = AImage.pixelColor(x, y);
            // The three channel differences are added up: on a ground of 255 each, a pixel of 245
            // each differs by 30, which is ink at a threshold of 29 but not at 30.
            if (qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green())
                    + qAbs(c.blue() - ground.blue())
                <= AThreshold)
                continue;
            if (top < 0)
                top = y;
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ExpectKitScrollBar(QWidget *AWindow, const TFendixScrollBar *ABar, const QString &ASet)
{
    ASSERT_TRUE(ABar->isVisible());
    EXPECT_TRUE(ABar->IsStyled());
    // A second bar with the style applied supplies the expected colour, so the shown bar is not
    // measured against its own values.
    TFendixScrollBar styled;
    styled.SetStyleId(QStringLiteral("scrollbars"));
    ApplyStyle(&styled, ASet);
    ASSERT_TRUE(styled.IsStyled());
    const QImage shot = AWindow->grab(RectIn(AWindow, ABar)).toImage();
    // One matching pixel in the column next to the left edge is enough, because the thumb may
    // cover part of the track.
    EXPECT_GT(CountColor(shot, QRect(1, 0, 1, shot.height()), styled.ColorsBack().Normal()), 0)
        << "no pixel of the set's track colour: the platform's bar?";
    // Checks the reference itself: were its track light under the dark set, a match in the picture
    // would prove nothing.
    if (ASet == QLatin1String("dark")) {
        EXPECT_LT(styled.ColorsBack().Normal().lightness(), 80);
    }
}

void ExpectCloseCrossOnBackground(QWidget *AWindow, const QWidget *AClose,
                                  const QColor &ABackground)
{
    ASSERT_TRUE(AClose->isVisible());
    const QRect close = RectIn(AWindow, AClose);
    const int inset = close.width() / 5;
    // The middles of the four sides lie between the arms of the cross and the two diagonal points
    // beyond their ends. For a button 30 wide the inset is 6, so the arms must stay out of the
    // outer 6 pixels at these corners.
    const QList<QPoint> beside = {QPoint(close.center().x(), close.top() + 2),
                                  QPoint(close.left() + 2, close.center().y()),
                                  QPoint(close.center().x(), close.bottom() - 2),
                                  QPoint(close.right() - 2, close.center().y()),
                                  close.topLeft() + QPoint(inset, inset),
                                  close.bottomRight() - QPoint(inset, inset)};
    const QImage shot = AWindow->grab().toImage();
    for (const QPoint at : beside)
        EXPECT_EQ(shot.pixelColor(at).name().toStdString(), ABackground.name().toStdString())
            << at.x() << "," << at.y();
    EXPECT_NE(shot.pixelColor(close.center()).name().toStdString(),
              ABackground.name().toStdString())
        << "no cross";
}

// ---- Modal runs ------------------------------------------------------------------------------

namespace {

constexpr int kPollIntervalMs = 5;

} // namespace

namespace {

// Each test's end is a new generation of polls: a step that never found its window ends with
// the test that asked for it, and never runs in a later one (its captures went with that test's
// frame, and it would take the later test's window).
quint64 &PollGeneration()
{
    static quint64 generation = 0;
    return generation;
}

class TPollsEndWithTheirTest final : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override { ++PollGeneration(); }
};

void EndPollsWithTheirTest()
{
    // The listener is added once per process, however many polls are started. GoogleTest's list
    // takes ownership of it, so nothing here deletes it.
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new TPollsEndWithTheirTest);
        return true;
    }();
    (void)listening;
}

struct TPoll
{
    std::function<bool()> Try;
    QDeadlineTimer Deadline;
    // Stamped when the poll is made, not at its first try, so a test that ends between the two
    // already cancels it.
    quint64 Generation = PollGeneration();
};

void Attempt(const std::shared_ptr<TPoll> &APoll)
{
    // The order matters: the generation comes first, so that Try never runs after its test has
    // ended, and the deadline last, so that even a timeout of 0 allows one try. Running out of
    // time reports no failure; the test has to check the outcome itself.
    if (APoll->Generation != PollGeneration() || APoll->Try() || APoll->Deadline.hasExpired())
        return;
    // The next try is scheduled only after this one has returned, so a Try that runs a loop of its
    // own is not entered again meanwhile.
    QTimer::singleShot(kPollIntervalMs, qApp, [APoll] { Attempt(APoll); });
}

} // namespace

void PollUntil(std::function<bool()> ATry, int ATimeoutMs)
{
    // The first try comes after what is queued now (a modal run started right after this call
    // has shown its window by then); the next ones come every few milliseconds. The calls belong
    // to the application, so they run in any loop and outlive the caller's frame.
    EndPollsWithTheirTest();
    auto poll = std::make_shared<TPoll>(TPoll{std::move(ATry), QDeadlineTimer(ATimeoutMs)});
    CallLater(qApp, [poll] { Attempt(poll); });
}

TWindowWatch::TWindowWatch(std::function<void()> AOnTick)
{
    // The timer is also the context of the connection, so the callback can't run once the watch
    // and its timer are destroyed.
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, std::move(AOnTick));
    FTimer.start(kPollIntervalMs);
}

// ---- Real input ------------------------------------------------------------------------------

void ClickOn(QWidget *AWidget, QPoint APos)
{
    // QTest takes a null point as the centre of the widget. The click goes straight to the widget
    // without LetSettle.
    QTest::mouseClick(AWidget, Qt::LeftButton, {}, APos);
}

void ClickAsPressAndRelease(QWidget *AWidget, QPoint APos)
{
    const QPoint at = APos.isNull() ? AWidget->rect().center() : APos;
    // The close travels from the form to each kit child, a hop a turn.
    const auto deliverPosted = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::sendPostedEvents();
    };
    // What the press posts is handled before the release, as with a real finger or mouse. The
    // release uses the same pointer, so AWidget must survive the press.
    QTest::mousePress(AWidget, Qt::LeftButton, {}, at);
    deliverPosted();
    QTest::mouseRelease(AWidget, Qt::LeftButton, {}, at);
    deliverPosted();
}

void LetSettle(QPoint AGlobal)
{
    if (TPressSettle::IsSettledAt(AGlobal))
        return;
    // Under a manual clock real waiting would not move the time, so the clock is stepped by the
    // settle time, which also ticks running animations once. Without one the wait ends after 5
    // seconds at the latest, with no failure reported.
    if (TManualAnimationClock *clock = TManualAnimationClock::Current())
        clock->Step(TPressSettle::kPressSettleMs);
    else
        ProcessEventsUntil([AGlobal] { return TPressSettle::IsSettledAt(AGlobal); }, 5000);
}

void ClickWindowAt(QWindow *AWindow, QPoint APos)
{
    LetSettle(AWindow->mapToGlobal(APos));
    QTest::mouseClick(AWindow, Qt::LeftButton, {}, APos);
}

void ClickTableRow(TFendixTableView *ATable, int ARow)
{
    const int x = ATable->width() / 4;
    for (int y = 0; y < ATable->height(); ++y) {
        const THitTestInfo hit = ATable->GetHitTestInfo(x, y);
        // The first hit from above is the row's topmost visible pixel and the click goes 8 pixels
        // lower: a row starting at y 40 is clicked at 48. At least 9 pixels of the row must
        // therefore be in view.
        if (hit.Region == THitRegion::hrtCell && hit.RowIndex == ARow) {
            ClickWindowAt(ATable->window()->windowHandle(),
                          ATable->mapTo(ATable->window(), QPoint(x, y + 8)));
            return;
        }
    }
    ADD_FAILURE() << "no row " << ARow;
}

void ClickDimming(TFendixPopupForm *APopup)
{
    // Without a dimming form behind the popup nothing is clicked and nothing fails.
    if (TPopupBackForm *back = APopup->BackForm())
        ClickWindowAt(back->windowHandle(), QPoint(5, 5));
}

QWindow *WindowOnTopAt(QPoint AGlobal)
{
    QWindow *found = nullptr;
    // Made later stands above, unless the earlier is kept above the others.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || !window->geometry().contains(AGlobal))
            continue;
        const bool onTop = window->flags().testFlag(Qt::WindowStaysOnTopHint);
        // A later window replaces the one found, except when an ordinary window follows one that
        // stays on top: of ordinary A, on-top B and ordinary C, B wins; a further on-top D would
        // win over B.
        if (!found || onTop || !found->flags().testFlag(Qt::WindowStaysOnTopHint))
            found = window;
    }
    return found;
}

void PressWindowAt(QWindow *AWindow, QPoint AGlobal)
{
    LetSettle(AGlobal);
    PressWindowAtOnce(AWindow, AGlobal);
}

void PressWindowAtOnce(QWindow *AWindow, QPoint AGlobal)
{
    // Leaves out the wait, for presses that are meant to fall within the settle time.
    QTest::mousePress(AWindow, Qt::LeftButton, {}, AWindow->mapFromGlobal(AGlobal));
}

void ReleaseWindowAt(QWindow *AWindow, QPoint AGlobal)
{
    QTest::mouseRelease(AWindow, Qt::LeftButton, {}, AWindow->mapFromGlobal(AGlobal));
}

TDoublePress::TDoublePress(QPoint AGlobal) : FAt(AGlobal)
{
    // The window system's clock of the presses: far from the stamps QTest gives its own clicks,
    // so that neither makes a double click with the other.
    static ulong stamp = 1ul << 30;
    // Each object starts ten gaps after the one before, so the presses of two objects are not
    // taken together as one double click.
    stamp += 10 * kApartMs;
    FStamp = stamp;
}

void TDoublePress::Click(ulong AAt) const
{
    // Looked up anew for each click, so the second press reaches a window the first one opened.
    // The QPointer turns null if the press destroys the window, and the release is then dropped.
    const QPointer<QWindow> window = WindowOnTopAt(FAt);
    if (!window)
        return;
    const QPointF at = window->mapFromGlobal(QPointF(FAt));
    // This Qt test entry takes the time stamp from the caller, so whether two presses make a
    // double click depends on the stamps and not on how fast the test runs.
    qt_handleMouseEvent(window, at, QPointF(FAt), Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, static_cast<int>(AAt));
    // The release goes where the press went, as the window system's grab sends it.
    if (window)
        qt_handleMouseEvent(window, at, QPointF(FAt), Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, Qt::NoModifier, static_cast<int>(AAt + 1));
    QCoreApplication::processEvents();
}

void TDoublePress::First()
{
    LetSettle(FAt);
    Click(FStamp);
}

void TDoublePress::Second()
{
    // There is no LetSettle here: the press has to follow at once, even on a window that has just
    // come up under the point.
    Click(FStamp + kApartMs);
}

void DragOn(QWidget *AWidget, QPoint AFrom, QPoint ATo, int ASteps)
{
    QWindow *window = AWidget->window()->windowHandle();
    // The points on the screen, taken before the press: a drag may move the window itself.
    const QPoint from = AWidget->mapToGlobal(AFrom);
    const QPoint to = AWidget->mapToGlobal(ATo);
    LetSettle(from);
    QTest::mousePress(window, Qt::LeftButton, {}, window->mapFromGlobal(from));
    // Four steps from x 0 to x 100 move to 25, 50, 75 and 100. Each point is mapped into the
    // window again, because the previous move may have shifted it.
    for (int i = 1; i <= ASteps; ++i)
        QTest::mouseMove(window, window->mapFromGlobal(from + (to - from) * i / ASteps));
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(to));
}

void TurnWheelOn(QWidget *AWidget, int ANotches, QPoint APos)
{
    QWindow *window = AWidget->window()->windowHandle();
    ASSERT_TRUE(window);
    const QPoint global = AWidget->mapToGlobal(APos.isNull() ? AWidget->rect().center() : APos);
    const QPointF at = window->mapFromGlobal(global);
    // One event per notch, with an angle of 120, the usual unit of a wheel notch: 3 sends three
    // events of +120, -2 two of -120, and 0 sends none.
    for (int i = 0; i < std::abs(ANotches); ++i) {
        // The window's widget finds the widget under the point; a wheel from the system (a
        // spontaneous one) climbs to the parents until one takes it.
        QWheelEvent wheel(at, QPointF(global), QPoint(), QPoint(0, ANotches < 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(window, &wheel); // sendEvent would take the spontaneity away
    }
}

void PressKey(QWidget *AWidget, Qt::Key AKey, Qt::KeyboardModifiers AModifiers)
{
    QTest::keyClick(AWidget, AKey, AModifiers);
}

void PressKey(QWindow *AWindow, Qt::Key AKey, Qt::KeyboardModifiers AModifiers)
{
    QTest::keyClick(AWindow, AKey, AModifiers);
}

namespace {

// Keys and the focus reach a window only while it is the active one.
void ActivateWindowOf(QWidget *AWidget)
{
    QWidget *window = AWidget->window();
    if (QApplication::activeWindow() == window)
        return;
    window->activateWindow();
    ProcessEventsUntil([window] { return QApplication::activeWindow() == window; });
}

} // namespace

void TypeInto(TFendixEdit *ABox, const QString &AText)
{
    ASSERT_TRUE(ABox);
    ActivateWindowOf(ABox);
    QLineEdit *inner = ABox->InnerEdit();
    inner->setFocus(Qt::TabFocusReason);
    // Selecting and deleting first makes the new text replace the old one; the box passes through
    // an empty state on the way.
    inner->selectAll();
    QTest::keyClick(inner, Qt::Key_Delete);
    for (const QChar ch : AText) {
        if (ch.unicode() < 128) {
            QTest::keyClick(inner, ch.toLatin1());
            continue;
        }
        // Characters beyond ASCII have no key code of their own here, so they travel as the text
        // of an unknown key, one QChar at a time. The memo overload goes by whole graphemes
        // instead.
        QTest::sendKeyEvent(QTest::Press, inner, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, inner, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void TypeInto(TFendixMemoEdit *AMemo, const QString &AText)
{
    ASSERT_TRUE(AMemo);
    ActivateWindowOf(AMemo);
    QPlainTextEdit *inner = AMemo->InnerMemo();
    inner->setFocus(Qt::TabFocusReason);
    inner->selectAll();
    QTest::keyClick(inner, Qt::Key_Delete);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, AText);
    // toNextBoundary returns -1 past the end, which stops the loop; an empty text therefore just
    // clears the memo.
    for (qsizetype from = 0, to = graphemes.toNextBoundary(); to > 0;
         from = to, to = graphemes.toNextBoundary()) {
        const QString key = AText.mid(from, to - from);
        // A line break is kept out of the plain key path and sent below as the text of a key
        // event.
        if (key.size() == 1 && key.front().unicode() < 128 && key.front() != QLatin1Char('\n')) {
            QTest::keyClick(inner, key.front().toLatin1());
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, inner, Qt::Key_unknown, key, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, inner, Qt::Key_unknown, key, Qt::NoModifier);
    }
}

void ClickIntoBox(TFendixEdit *ABox, QPoint APos)
{
    ASSERT_TRUE(ABox);
    ActivateWindowOf(ABox);
    ClickOn(ABox->InnerEdit(), APos);
}

void LeaveBox(TFendixEdit *ABox)
{
    ASSERT_TRUE(ABox);
    ActivateWindowOf(ABox);
    // If the focus were elsewhere, moving it would send this box no focus-out and the test would
    // check nothing.
    ASSERT_EQ(QApplication::focusWidget(), ABox->InnerEdit()) << "the box has no focus to leave";
    QWidget *window = ABox->window();
    window->setFocusPolicy(Qt::ClickFocus);
    // The focus goes to the window itself and not to another box, so only the leaving of this box
    // takes effect. The window keeps its click focus policy afterwards.
    window->setFocus(Qt::MouseFocusReason);
}

// ---- Roads through several windows -----------------------------------------------------------

TUiScript::~TUiScript()
{
    // Polling ends with the timer, whose callback uses this script.
    delete FTimer;
}

TUiScript &TUiScript::Then(const QString &AName, std::function<bool()> AReady,
                           std::function<void()> AAct)
{
    // Add the steps before the script runs: Poll holds a reference into this list while an action
    // is executing.
    FSteps.append(TStep{AName, std::move(AReady), std::move(AAct)});
    return *this;
}

void TUiScript::Start()
{
    if (!FTimer) {
        FTimer = new QTimer();
        QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] { Poll(); });
    }
    // The time limit counts from here. HandOverPolling comes through Start too, so each step gets
    // the full timeout after the one before.
    FStepStartedMs = QDateTime::currentMSecsSinceEpoch();
    FTimer->start(kPollIntervalMs);
}

void TUiScript::HandOverPolling()
{
    // A timer never fires again while its own timeout runs: the modal run an action starts is
    // looked at by a fresh timer.
    QTimer *old = FTimer;
    // A null pointer makes Start create a new timer instead of restarting the old one.
    FTimer = nullptr;
    Start();
    old->stop();
    // This runs inside the old timer's own timeout signal, so it can't be deleted right away.
    old->deleteLater();
}

void TUiScript::Poll()
{
    if (!FStuck.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (Finished()) {
        // After the last step the script keeps watching for one more timeout: a modal window still
        // open then would hold the test forever, so it is reported and cancelled.
        if (now - FStepStartedMs <= FTimeoutMs)
            return;
        FTimer->stop();
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFendixFormBase *>(widget); form && form->InModalRun()) {
                ADD_FAILURE() << "a window stayed open after the last step: "
                              << form->metaObject()->className();
                Abandon();
                break;
            }
        return;
    }
    const TStep &step = FSteps[FNext];
    if (step.Ready()) {
        // The step is counted and polling handed over before the action runs, because the action
        // may start a modal run that returns only after later steps have closed it.
        ++FNext;
        HandOverPolling();
        step.Act();
        return;
    }
    if (now - FStepStartedMs > FTimeoutMs) {
        // A non-empty FStuck is what marks the script as failed and stops further steps, so step
        // names must not be empty.
        FStuck = step.Name;
        ADD_FAILURE() << "the step \"" << step.Name.toStdString() << "\" never became ready";
        Abandon();
    }
}

void TUiScript::Abandon()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TFendixFormBase *>(widget); form && form->InModalRun())
            form->SetModalResult(ModalResults::mrCancel);
}

bool TUiScript::RunToEnd()
{
    // A script already started, for instance before a modal call, keeps its running timer and the
    // time its current step has used.
    if (!FTimer || !FTimer->isActive())
        Start();
    // Allows one timeout per step and one to spare: three steps get four timeouts. The wait ends
    // earlier once the steps are finished or one is stuck, and only the first case returns true.
    ProcessEventsUntil([this] { return Finished() || !FStuck.isEmpty(); },
                       FTimeoutMs * static_cast<int>(FSteps.size() + 1));
    return Finished();
}
