/*
 * Building blocks for settings tabs and their popups: a tab base that lays itself out, a line with
 * title, description and control, a column that stacks widgets, a selectable choice panel, and
 * helpers that create styled controls. Sizes are stated in design units and go through
 * ScaledPixels when geometry is set, so they follow the current scale at each layout. A resize of
 * the tab runs Relayout, which calls LayOut and announces a changed content height.
 * TSettingsColumn::Place returns the bottom edge it reached, from which a height can be worked
 * out.
 */
#include "USettingsParts.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixRadio.h"
#include "UFendixScaling.h"
#include "UFendixStyleApply.h"
#include "UFendixToggleSwitches.h"
#include "UFrameStacks.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"

#include <algorithm>

namespace {

// Design sizes of a setting's line.
constexpr int kLineTitleTop = 14;
constexpr int kLineTitleHeight = 24;
// The title ends at 14 + 24 = 38, two units above the description, which ends at 60. A line less
// than 60 high cuts the description off.
constexpr int kLineDescTop = 40;
constexpr int kLineDescHeight = 20;
constexpr int kLineControlGap = 16;

} // namespace

// ---- The tab ----------------------------------------------------------------------------------

TFrameSettingsTab::TFrameSettingsTab(QWidget *AParent) : TFendixFormAnalytic(AParent)
{
    panelBack = new TFendixPanel(this);
    panelBack->setObjectName(QStringLiteral("panelBack"));
    panelBack->SetStyleId(QStringLiteral("panels-background"));
}

int TFrameSettingsTab::Px(int ADesign) const
{
    return ScaledPixels(this, ADesign);
}

void TFrameSettingsTab::Relayout()
{
    // A layout that hides or shows a control may come back here through a resize: once.
    if (FLayingOut)
        return;
    FLayingOut = true;
    const int height = LayOut();
    FLayingOut = false;
    // The guard is released and the new height stored before the signal goes out. A slot that
    // resizes the tab can therefore lay it out again, and if that pass gives the same height
    // nothing more is emitted, which ends the loop.
    if (height != FContentHeight) {
        FContentHeight = height;
        emit ContentHeightChanged();
    }
}

void TFrameSettingsTab::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormAnalytic::resizeEvent(AEvent);
    panelBack->setGeometry(rect());
    // Keeps the background beneath its sibling widgets; raised above them it would cover the
    // controls and take their clicks.
    panelBack->lower();
    Relayout();
}

// ---- The line ---------------------------------------------------------------------------------

TSettingLine::TSettingLine(QWidget *AParent, const char *AName, const char *ATitleKey,
                           const char *ATitleDesign, const char *ADescKey, const char *ADescDesign)
    : TFendixPanel(AParent)
{
    // The children's object names derive from AName: "lineX" gets "lineXTitle", "lineXDesc" and
    // "lineXRule". Renaming a line renames them too.
    setObjectName(QLatin1String(AName));
    SetStyleId(QStringLiteral("panels-background"));
    FTitle = new TFendixLabel(this);
    FTitle->setObjectName(QLatin1String(AName) + QStringLiteral("Title"));
    FTitle->SetStyleId(QStringLiteral("labels-body2-medium-black"));
    FTitle->SetEllipsis(true);
    // Key and design text are independent, and a null pointer skips that one. Keys are read as
    // Latin-1, design texts as UTF-8, so only the latter may hold Korean.
    if (ATitleKey != nullptr)
        FTitle->SetTextLocaleId(QLatin1String(ATitleKey));
    if (ATitleDesign != nullptr)
        FTitle->SetText(QString::fromUtf8(ATitleDesign));
    FDesc = new TFendixLabel(this);
    FDesc->setObjectName(QLatin1String(AName) + QStringLiteral("Desc"));
    FDesc->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    FDesc->SetEllipsis(true);
    if (ADescKey != nullptr)
        FDesc->SetTextLocaleId(QLatin1String(ADescKey));
    if (ADescDesign != nullptr)
        FDesc->SetText(QString::fromUtf8(ADescDesign));
    FRule = new TFendixPanel(this);
    FRule->setObjectName(QLatin1String(AName) + QStringLiteral("Rule"));
    FRule->SetStyleId(QStringLiteral("panels-outlined-grey"));
}

void TSettingLine::SetControl(QWidget *AControl, int ADesignWidth, int ADesignHeight)
{
    // Stored before anything else, because resizeEvent reads these fields and may run as soon as
    // the control is shown.
    FControl = AControl;
    FControlWidth = ADesignWidth;
    FControlHeight = ADesignHeight;
    if (AControl->parentWidget() != this)
        AControl->setParent(this);
    // Needed after setParent, which hides a widget even when it was visible before.
    AControl->show();
    // Places the control at the line's present size without waiting for a real resize; the null
    // event tells resizeEvent to skip the base class.
    resizeEvent(nullptr);
}

void TSettingLine::SetRuleVisible(bool AVisible)
{
    FRule->setVisible(AVisible);
}

void TSettingLine::resizeEvent(QResizeEvent *AEvent)
{
    if (AEvent != nullptr)
        TFendixPanel::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int controlWidth = FControl != nullptr ? px(FControlWidth) : 0;
    // The text gets what the control and its gap leave: at scale 1, a 400 wide line with an 80
    // wide control gives 400 - 80 - 16 = 304. Without a control it takes the full width, and in a
    // very narrow line it stops at 0 instead of going negative.
    const int textWidth =
        std::max(0, width() - controlWidth - (FControl != nullptr ? px(kLineControlGap) : 0));
    FTitle->setGeometry(0, px(kLineTitleTop), textWidth, px(kLineTitleHeight));
    FDesc->setGeometry(0, px(kLineDescTop), textWidth, px(kLineDescHeight));
    if (FControl != nullptr) {
        const int h = px(FControlHeight);
        FControl->setGeometry(width() - controlWidth, (height() - h) / 2, controlWidth, h);
    }
    // The rule is one real pixel high at every scale, on the line's last pixel row.
    FRule->setGeometry(0, height() - 1, width(), 1);
}

// ---- The column -------------------------------------------------------------------------------

void TSettingsColumn::Add(QWidget *AWidget, int ADesignHeight, int AGapAfter)
{
    // Order of adding is order from top to bottom. The widget is neither reparented nor moved
    // here; Place does the moving and needs it still alive then.
    FItems.push_back({AWidget, ADesignHeight, AGapAfter});
}

int TSettingsColumn::Place(const TFrameSettingsTab &ATab, int ATop, int ALeft, int AWidth) const
{
    int y = ATop;
    for (const TItem &item : FItems) {
        // A hidden item gives up both its height and its gap, so the rest moves up. isHidden() is
        // right here rather than !isVisible(), which is also true for children of a tab not yet
        // shown and would collapse the whole column.
        if (item.Widget->isHidden())
            continue;
        const int h = ScaledPixels(&ATab, item.Height);
        item.Widget->setGeometry(ALeft, y, AWidth, h);
        // The last shown item's gap counts in the result too: from top 0 at scale 1, heights 60
        // and 60 with gaps 8 and 0 return 128, but with gaps 8 and 8 they return 136.
        y += h + ScaledPixels(&ATab, item.GapAfter);
    }
    return y;
}

// ---- A choice of a popup ---------------------------------------------------------------------

namespace {

constexpr int kChoiceRadio = 24;

} // namespace

TSettingChoiceItem::TSettingChoiceItem(QWidget *AParent, const QString &AName,
                                       const QString &AGroup, const QString &ATitleKey,
                                       const QStringList &ADescKeys)
    : TFendixPanel(AParent)
{
    setObjectName(AName);
    SetStyleId(QStringLiteral("panels-outlined-dark"));
    setCursor(Qt::PointingHandCursor);
    radSelect = new TFendixRadio(this);
    // A leading "panel" is replaced, otherwise "rad" goes in front: "panelScale" and "Scale" both
    // become "radScale".
    radSelect->setObjectName(AName.startsWith(QStringLiteral("panel"))
                                 ? QStringLiteral("rad") + AName.mid(5)
                                 : QStringLiteral("rad") + AName);
    radSelect->SetStyleId(QStringLiteral("radio"));
    radSelect->SetShowText(false);
    radSelect->SetGroup(AGroup);
    lblTitle = new TFendixLabel(this);
    lblTitle->SetStyleId(QStringLiteral("labels-body2-medium-black"));
    lblTitle->SetTextLocaleId(ATitleKey);
    lblDesc = new TFendixLabel(this);
    lblDesc->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    QStringList lines;
    // The description's keys are resolved once, here, and joined into a plain text, while the
    // title is given its locale key.
    for (const QString &key : ADescKeys)
        lines << LocaleText(key);
    lblDesc->SetText(lines.join(u'\n'));
    // Several keys give one line each and no ellipsis; a single key, or none, gives one line that
    // is shortened with an ellipsis when too long.
    lblDesc->SetMultiLine(ADescKeys.size() > 1);
    lblDesc->SetEllipsis(ADescKeys.size() <= 1);
    // The radio and the labels lie over the panel, so their clicks are forwarded as well and the
    // whole area acts as one target. None of these connections calls SetChosen; the look changes
    // only when that is called.
    connect(this, &TFendixControl::Clicked, this, &TSettingChoiceItem::Chosen);
    connect(radSelect, &TFendixControl::Clicked, this, &TSettingChoiceItem::Chosen);
    connect(lblTitle, &TFendixLabel::Clicked, this, &TSettingChoiceItem::Chosen);
    connect(lblDesc, &TFendixLabel::Clicked, this, &TSettingChoiceItem::Chosen);
}

void TSettingChoiceItem::SetChosen(bool AChosen)
{
    SetStyleId(AChosen ? QStringLiteral("panels-outlined-primary")
                       : QStringLiteral("panels-outlined-dark"));
    // Applies the style again after its id has changed.
    ApplyStyle(this, {});
    // Only choosing touches the radio; SetChosen(false) changes the border and leaves the check
    // mark alone.
    if (AChosen)
        radSelect->SetChecked(true);
}

void TSettingChoiceItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPanel::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    radSelect->setGeometry(px(16), (height() - px(kChoiceRadio)) / 2, px(kChoiceRadio),
                           px(kChoiceRadio));
    // The text starts at 16 + 24 + 12 = 52 design units, past the margin, the radio and a gap. The
    // sum is scaled as a whole, so separate roundings do not add up.
    const int left = px(16 + kChoiceRadio + 12);
    const int textWidth = std::max(0, width() - left - px(16));
    lblTitle->setGeometry(left, px(9), textWidth, px(22));
    // The description takes the height left under its top at 32, less 8 at the bottom, so a taller
    // panel has room for more lines: at scale 1, 76 high gives 36. It never gets less than 18.
    lblDesc->setGeometry(left, px(32), textWidth, std::max(px(18), height() - px(32 + 8)));
}

// ---- Helpers ----------------------------------------------------------------------------------

namespace SettingsParts {

TFendixToggleSwitch *Toggle(QWidget *AParent, const char *AName)
{
    // The parent owns the toggle, as it does the controls made by the helpers below; with a null
    // parent the caller has to delete it.
    auto *toggle = new TFendixToggleSwitch(AParent);
    toggle->setObjectName(QLatin1String(AName));
    toggle->SetStyleId(QStringLiteral("toggle-switches"));
    toggle->SetShowText(false);
    toggle->SetButtonSize(20);
    toggle->SetBarWidth(kToggleWidth - 4);
    return toggle;
}

TFendixButton *LineButton(QWidget *AParent, const char *AName, const char *AKey,
                          const char *ADesign)
{
    auto *button = new TFendixButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->SetStyleId(QStringLiteral("buttons-outlined-small-primary"));
    if (AKey != nullptr)
        button->SetTextLocaleId(QLatin1String(AKey));
    // Unlike in TSettingLine, the design text is set every time, so a null ADesign gives an empty
    // text.
    button->SetText(QString::fromUtf8(ADesign));
    return button;
}

TFendixCheckBox *CheckBox(QWidget *AParent, const char *AName, const char *AKey,
                          const char *ADesign)
{
    auto *box = new TFendixCheckBox(AParent);
    box->setObjectName(QLatin1String(AName));
    box->SetStyleId(QStringLiteral("checkboxes"));
    if (AKey != nullptr)
        box->SetTextLocaleId(QLatin1String(AKey));
    box->SetText(QString::fromUtf8(ADesign));
    return box;
}

TFendixLabel *RowLabel(QWidget *AParent, const char *AName, const char *AStyle)
{
    auto *label = new TFendixLabel(AParent);
    label->setObjectName(QLatin1String(AName));
    label->SetStyleId(QLatin1String(AStyle));
    // No text is set here; the caller fills the label, and a text too long for its row is
    // shortened.
    label->SetEllipsis(true);
    return label;
}

TFendixLabel *SectionTitle(QWidget *AParent, const char *AName, const char *AKey,
                           const char *ADesign)
{
    auto *label = new TFendixLabel(AParent);
    label->setObjectName(QLatin1String(AName));
    label->SetStyleId(QStringLiteral("labels-subtitle1"));
    if (AKey != nullptr)
        label->SetTextLocaleId(QLatin1String(AKey));
    label->SetText(QString::fromUtf8(ADesign));
    return label;
}

void Toast(const QString &AText, TToastType AType)
{
    // The toast belongs to the main form, not to the tab or popup that raised it.
    TFrmToastMessage::ShowToast(TFendixFormBase::MainForm(), AText, AType);
}

void ToastKey(const char *AKey, TToastType AType)
{
    Toast(LocaleText(QLatin1String(AKey)), AType);
}

QWidget *PopupParent()
{
    return TFendixFormBase::MainForm();
}

TFendixFormAnalytic *PopupCaller()
{
    const TFrameSet *top = FrameStack().LastFrame();
    // Null when the frame stack is empty, so callers must be ready for no form.
    return top != nullptr ? top->ContentArea() : nullptr;
}

} // namespace SettingsParts
