/*
 * Builds a palette for a window of plain Qt widgets by styling a few throwaway kit controls and
 * copying their colours into the palette roles. The window then gets a watcher that does the same
 * for menus appearing inside it. The two halves call each other: colouring a menu gives that menu
 * a watcher too, and a mark on each coloured menu keeps several watchers from repeating the work.
 */
#include "UStyleSetPalettes.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixStyleApply.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPalette>
#include <QWidget>

namespace {

// Watches the application's widgets while its owner lives: a menu made inside the owner takes
// the style set's colours as it first shows.
class TOwnMenuColours final : public QObject
{
public:
    explicit TOwnMenuColours(QWidget *AOwner) : QObject(AOwner), FOwner(AOwner)
    {
        setObjectName(QLatin1String(kName));
        // The filter sits on the application because the menus do not exist yet and so cannot be
        // watched one by one. Qt drops a destroyed filter by itself, so the destructor has nothing
        // to undo.
        qApp->installEventFilter(this);
    }

    static constexpr const char *kName = "OwnMenuColours";

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // Polish comes once, before the first show; Show also catches a menu that was polished
        // before this watcher existed.
        if (AEvent->type() != QEvent::Polish && AEvent->type() != QEvent::Show)
            return false;
        auto *menu = qobject_cast<QMenu *>(AWatched);
        if (menu == nullptr || menu == FOwner || menu->property(kColoured).toBool())
            return false;
        for (const QWidget *owner = menu->parentWidget(); owner != nullptr;
             owner = owner->parentWidget()) {
            if (owner == FOwner) {
                // Marked before colouring, so that events raised by the colouring, and the
                // watchers of other owners further up, find the menu already done.
                menu->setProperty(kColoured, true);
                SetStyleSetColours(menu);
                break;
            }
        }
        return false;
    }

private:
    static constexpr const char *kColoured = "styleSetColoured";
    QWidget *FOwner;
};

} // namespace

void SetStyleSetColours(QWidget *AWindow)
{
    // Kit controls styled by the current set lend their colours (the style keys are read by the
    // style application alone).
    QWidget lender;
    // The lender owns these controls and deletes them on return. Their style ids must be set
    // before ApplyStyle runs, and their colours read after it.
    auto *page = new TFendixPanel(&lender);
    page->SetStyleId(QStringLiteral("panels-background"));
    auto *text = new TFendixLabel(&lender);
    text->SetStyleId(QStringLiteral("labels-body2-medium-black"));
    auto *hint = new TFendixLabel(&lender);
    hint->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    auto *box = new TFendixEdit(&lender);
    box->SetStyleId(QStringLiteral("edits"));
    auto *main = new TFendixButton(&lender);
    main->SetStyleId(QStringLiteral("buttons-depressed-large-primary"));
    ApplyStyle(&lender, QString());

    // The ground's lightness also decides the frame shades below. Under 128, Mid is lighter than
    // the ground: a grey of 40 gives 72 at 180 percent. From 128 up it is darker: 240 gives about
    // 185.
    const QColor ground = page->ColorsBack().Normal();
    QPalette palette = AWindow->palette();
    // Active and Inactive get the same colour, so the window does not change its look when it
    // loses the focus.
    const auto set = [&palette](QPalette::ColorRole ARole, const QColor &AColor,
                                const QColor &ADisabled) {
        palette.setColor(QPalette::Active, ARole, AColor);
        palette.setColor(QPalette::Inactive, ARole, AColor);
        palette.setColor(QPalette::Disabled, ARole, ADisabled);
    };
    const QColor faded = box->ColorsText().Disabled();
    set(QPalette::Window, ground, ground);
    set(QPalette::WindowText, text->CurrentTextColor(), faded);
    set(QPalette::Base, box->ColorsBack().Normal(), box->ColorsBack().Disabled());
    set(QPalette::AlternateBase, ground, ground);
    set(QPalette::Text, box->ColorsText().Normal(), faded);
    set(QPalette::PlaceholderText, hint->CurrentTextColor(), faded);
    set(QPalette::Button, box->ColorsBack().Normal(), box->ColorsBack().Disabled());
    set(QPalette::ButtonText, text->CurrentTextColor(), faded);
    set(QPalette::Highlight, main->ColorsBack().Normal(), main->ColorsBack().Normal());
    set(QPalette::HighlightedText, main->ColorsText().Normal(), main->ColorsText().Normal());
    set(QPalette::ToolTipBase, box->ColorsBack().Normal(), box->ColorsBack().Normal());
    set(QPalette::ToolTipText, box->ColorsText().Normal(), box->ColorsText().Normal());
    set(QPalette::Link, main->ColorsBack().Normal(), faded);
    // The shades the platform's style draws frames and bevels with, from the ground.
    const bool dark = ground.lightness() < 128;
    set(QPalette::Light, dark ? ground.lighter(160) : ground.lighter(110), ground);
    set(QPalette::Midlight, dark ? ground.lighter(130) : ground.darker(105), ground);
    set(QPalette::Mid, dark ? ground.lighter(180) : ground.darker(130), ground);
    set(QPalette::Dark, dark ? ground.lighter(220) : ground.darker(160), ground);
    set(QPalette::Shadow, dark ? QColor(Qt::black) : ground.darker(200), ground);
    AWindow->setPalette(palette);
    SetStyleSetColoursOfOwnMenus(AWindow);
}

void SetStyleSetColoursOfOwnMenus(QWidget *AOwner)
{
    // The watcher class has no Q_OBJECT, so it is found by its name. Only direct children count: a
    // watcher belonging to a menu deeper inside is not this owner's.
    if (AOwner->findChild<QObject *>(QLatin1String(TOwnMenuColours::kName),
                                     Qt::FindDirectChildrenOnly)
        == nullptr)
        new TOwnMenuColours(AOwner);
}
