#pragma once

// The parts the settings page's tabs and popups are made of: the base of every tab, the setting
// line (a title and a description on the left, a switch or a button on the right, a thin rule
// below), the vertical stacking of a tab's lines, and the construction helpers the settings
// windows share. GUI thread only.

#include "UFendixFormBases.h"
#include "UFendixPanels.h"

#include <QString>

#include <functional>
#include <vector>

class TFendixButton;
class TFendixCheckBox;
class TFendixLabel;
class TFendixRadio;
class TFendixToggleSwitch;
enum class TToastType;

// One tab of the settings page. A tab writes every change to the settings file at once;
// Edited only records that something changed since the tab was last refreshed with
// AApplyChanges. The page shows a tab at the page's width and at least the page's height, taller
// when its content needs more (ContentHeight; the page scrolls it then).
class TFrameSettingsTab : public TFendixFormAnalytic
{
    Q_OBJECT
public:
    explicit TFrameSettingsTab(QWidget *AParent);

    // Clears Edited.
    virtual void Initialize() { FEdited = false; }
    // Reloads every control from the settings; AApplyChanges clears Edited first.
    virtual void RefreshSettings(bool AApplyChanges) = 0;
    // Writes what the controls show into the settings file.
    virtual void SaveSettings() {}
    [[nodiscard]] virtual bool Validate() { return true; }
    [[nodiscard]] bool Edited() const { return FEdited; }
    // Whether Edited counts for the page (the agreements tab's changes live on the server).
    [[nodiscard]] virtual bool CountsAsEdit() const { return true; }
    // Staff leave the tab (for another tab, or the page): nothing in the base.
    virtual void Left() {}

    // The height the content needs at the tab's width, in pixels.
    [[nodiscard]] int ContentHeight() const { return FContentHeight; }
    // Places the controls again (after a change of what shows).
    void Relayout();

signals:
    void ContentHeightChanged();

protected:
    // Places the controls at the tab's width; returns the height they take.
    virtual int LayOut() = 0;
    void resizeEvent(QResizeEvent *AEvent) override;
    // A pixel length of the design at the tab's scale.
    [[nodiscard]] int Px(int ADesign) const;

    bool FEdited = false;

private:
    TFendixPanel *panelBack;
    int FContentHeight = 0;
    bool FLayingOut = false;
};

// A setting's line: its title and a description under it on the left, one control on the right
// (a switch, a button, or nothing), a thin rule along its bottom. The control keeps its design
// size and is centred vertically.
class TSettingLine final : public TFendixPanel
{
    Q_OBJECT
public:
    TSettingLine(QWidget *AParent, const char *AName, const char *ATitleKey,
                 const char *ATitleDesign, const char *ADescKey, const char *ADescDesign);

    // Puts AControl on the right at ADesignWidth x ADesignHeight (the line takes it as child).
    void SetControl(QWidget *AControl, int ADesignWidth, int ADesignHeight);
    [[nodiscard]] TFendixLabel *Title() const { return FTitle; }
    [[nodiscard]] TFendixLabel *Desc() const { return FDesc; }
    [[nodiscard]] QWidget *Control() const { return FControl; }
    void SetRuleVisible(bool AVisible);

    static constexpr int kHeight = 72;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixLabel *FTitle;
    TFendixLabel *FDesc;
    TFendixPanel *FRule;
    QWidget *FControl = nullptr;
    int FControlWidth = 0;
    int FControlHeight = 0;
};

// A tab's lines from the top down, each as wide as the tab minus its margins; hidden ones take
// no room.
class TSettingsColumn final
{
public:
    // AWidget at ADesignHeight, then AGapAfter design pixels of room.
    void Add(QWidget *AWidget, int ADesignHeight, int AGapAfter = 0);
    // Places them on ATab from ADesignTop; returns the bottom in pixels.
    int Place(const TFrameSettingsTab &ATab, int ATop, int ALeft, int AWidth) const;

private:
    struct TItem
    {
        QWidget *Widget;
        int Height;
        int GapAfter;
    };
    std::vector<TItem> FItems;
};

// One choice of a popup that offers a few (a program size, an address search): a radio, a title
// and its description lines, outlined; a press anywhere on it chooses it.
class TSettingChoiceItem : public TFendixPanel
{
    Q_OBJECT
public:
    // AName names the panel (and, with "rad" in front of its index, the radio); AGroup the radios
    // that exclude each other.
    TSettingChoiceItem(QWidget *AParent, const QString &AName, const QString &AGroup,
                       const QString &ATitleKey, const QStringList &ADescKeys);

    [[nodiscard]] TFendixRadio *Radio() const { return radSelect; }
    // Outlined as the chosen one (its radio checked) or as one of the others.
    void SetChosen(bool AChosen);

signals:
    // A press on the item, its radio or its texts.
    void Chosen();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixRadio *radSelect;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
};

namespace SettingsParts {

// Design margins of a tab's content.
constexpr int kTabSide = 32;
constexpr int kTabTop = 16;

// The switch of a setting's line, without a caption.
[[nodiscard]] TFendixToggleSwitch *Toggle(QWidget *AParent, const char *AName);
constexpr int kToggleWidth = 48;
constexpr int kToggleHeight = 28;
// The small outlined button of a line ("설정하기" and its kin).
[[nodiscard]] TFendixButton *LineButton(QWidget *AParent, const char *AName, const char *AKey,
                                        const char *ADesign);
constexpr int kLineButtonWidth = 96;
constexpr int kLineButtonHeight = 36;
// A check box with its caption.
[[nodiscard]] TFendixCheckBox *CheckBox(QWidget *AParent, const char *AName, const char *AKey,
                                        const char *ADesign);
// A one-line label of a row, cut with an ellipsis where it does not fit.
[[nodiscard]] TFendixLabel *RowLabel(QWidget *AParent, const char *AName, const char *AStyle);
// A section title of a tab.
[[nodiscard]] TFendixLabel *SectionTitle(QWidget *AParent, const char *AName, const char *AKey,
                                         const char *ADesign);

// A short notice over the main form, as every settings window shows one.
void Toast(const QString &AText, TToastType AType);
void ToastKey(const char *AKey, TToastType AType);

// The popups of the settings open over the main form, their calling page the top page of the
// frame stack.
[[nodiscard]] QWidget *PopupParent();
[[nodiscard]] TFendixFormAnalytic *PopupCaller();

} // namespace SettingsParts
