#pragma once

// The main window's title bar: the back button, the area where the page on top shows its own
// title bar (the store's name and the board's count under it), the banner strip, the button of
// the alarms folded out of the page's way, the bell of the notices, and the window buttons.
// The main window makes it, lays it out above its pages and answers its buttons through THost.
// GUI thread only.

#include "UFendixPanels.h"

#include <functional>

class QWidget;
class TFendixButton;
class TFendixGlyphButton;
class TFendixLabel;
class TFrameTitleBarBannerNotices;

class TMainTitleBar final : public TFendixPanel
{
public:
    struct THost
    {
        // The back button: the page on top is left.
        std::function<void()> GoBack;
        // The folded alarms' button: the alarms show again.
        std::function<void()> UnfoldAlarms;
        // The bell: the notices window opens.
        std::function<void()> ShowNotices;
        // The close button: the window's close, with its question.
        std::function<void()> Close;
    };

    TMainTitleBar(QWidget *AParent, THost AHost);

    // Where the pages' own title bars are put (the store's name fills it when a page has none).
    [[nodiscard]] QWidget *PagesTitleArea() const { return FPagesTitleArea; }
    [[nodiscard]] TFendixLabel *StoreLabel() const { return FStoreLabel; }
    [[nodiscard]] TFendixGlyphButton *BackButton() const { return FBtnPrev; }
    [[nodiscard]] QWidget *BannerStrip() const { return FBannerStrip; }
    [[nodiscard]] TFrameTitleBarBannerNotices *BannerNotices() const { return FBannerNotices; }
    [[nodiscard]] TFendixButton *FoldedAlarmsButton() const { return FBtnFoldedAlarms; }
    [[nodiscard]] TFendixButton *NotificationsButton() const { return FBtnNotifications; }
    [[nodiscard]] TFendixGlyphButton *MinimizeButton() const { return FBtnMinimize; }
    [[nodiscard]] TFendixGlyphButton *MaximizeButton() const { return FBtnMaximize; }
    [[nodiscard]] TFendixGlyphButton *CloseButton() const { return FBtnClose; }

    // The store's name (and the board's count), the label keeping the room it reads in whole.
    void SetStoreText(const QString &AText);
    // After a change of the window's scale: the store label and the banner strip keep the room
    // their texts read whole in (the strip as far as the title bar has it), in their new fonts.
    void TextsRescaled();
    // The folded alarms' button: shown with their count while they are folded.
    void ShowFoldedAlarms(bool AFolded, int ACount);
    // The maximize button shows what it would do next.
    void WindowStateShown(bool AMaximized);

private:
    // The store label keeps the room its text reads in whole, in the label's current font.
    void FitStoreLabel();

    THost FHost;
    TFendixGlyphButton *FBtnPrev = nullptr;
    QWidget *FPagesTitleArea = nullptr;
    TFendixLabel *FStoreLabel = nullptr;
    QWidget *FBannerStrip = nullptr;
    TFrameTitleBarBannerNotices *FBannerNotices = nullptr;
    TFendixButton *FBtnFoldedAlarms = nullptr;
    TFendixButton *FBtnNotifications = nullptr;
    TFendixGlyphButton *FBtnMinimize = nullptr;
    TFendixGlyphButton *FBtnMaximize = nullptr;
    TFendixGlyphButton *FBtnClose = nullptr;
};
