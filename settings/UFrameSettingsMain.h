#pragma once

// The settings page: a tab header across its top and one tab frame per tab under it, made once
// with the page: general, managing, alarm sounds, receipt printers, caller-ID boxes, widget and
// agreements. The main window opens it on a tab (UmShowSettingsMenu) and asks, when staff leave
// it, whether anything changed (Edited), so that the server hears of the new settings. A tab
// taller than the page scrolls (the wheel, or the bar at the right edge). GUI thread only.

#include "UFendixFormBases.h"
#include "UFendixScrollBoxes.h"
#include "UGeneralSettingRules.h"

#include <array>

class TFendixPanel;
class TFendixScrollBar;
class TFendixTabHeader;
class TFrameSettingsTab;

class TFrameSettingsMain final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameSettingsMain(QWidget *AParent);
    ~TFrameSettingsMain() override;

    // Makes the page on AParent, filling it, hidden until the frame stack shows it.
    static TFrameSettingsMain *Attach(QWidget *AParent);

    // Clears Edited of every tab.
    void Initialize();
    // With ASaveSettings each value tab writes what it shows, then the file is saved; then tab
    // ATabIndex (the general tab for an index outside the tabs) becomes the active one.
    void RefreshSettings(int ATabIndex, bool ASaveSettings);
    // Something changed on a value tab since it was last refreshed with its changes applied.
    [[nodiscard]] bool Edited() const;
    // Leaving the receipt tab checks the printers first; the page comes back on the general tab.
    [[nodiscard]] bool CanRemoveFrame() override;
    // The caller-ID tab shows the boxes' states again (when it is the active tab).
    void RefreshCidFrame();

    [[nodiscard]] GeneralSettings::TSettingsTab ActiveTab() const { return FActiveTab; }
    [[nodiscard]] TFrameSettingsTab *Tab(GeneralSettings::TSettingsTab ATab) const;
    [[nodiscard]] TFendixTabHeader *TabHeader() const { return tabSettingMenu; }
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbTab; }
    // The tab frame of ATab as its own class.
    template <class T> [[nodiscard]] T *TabAs(GeneralSettings::TSettingsTab ATab) const
    {
        return dynamic_cast<T *>(Tab(ATab));
    }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;

private:
    void TabChanged(int APrevIndex, int ANewIndex);
    void PlaceActiveTab();
    void ScrollTo(int ATop);

    TFendixPanel *panelTabs;
    TFendixTabHeader *tabSettingMenu;
    TFendixPanel *panelRule;
    TFendixPanel *panelTabArea;
    TFendixScrollBar *sbTab;
    // The seven tab frames in the order of the tab header: general, managing, alarm, receipt,
    // caller-ID, widget, agreements.
    std::array<TFrameSettingsTab *, GeneralSettings::kTabCount> FTabs{};
    GeneralSettings::TSettingsTab FActiveTab = GeneralSettings::TSettingsTab::stGeneral;
    int FScrollTop = 0;
    TWheelSteps FWheel;
};
