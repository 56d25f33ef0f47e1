#pragma once

// The shape every popup of the settings page shares: a title on top (with a close cross where
// the popup has one), the popup's own content under it, and a row of equal buttons along the
// bottom, the main one filled. Sizes are design pixels; the popup base scales them. A popup that
// waits (a print, a detection, a server reply) is busy: its buttons are off and it refuses to
// close until the wait is over. GUI thread only.

#include "UFendixFormBases.h"

#include <QList>

#include <functional>
#include <vector>

class TFendixButton;
class TFendixGlyphButton;
class TFendixLabel;
class TFendixPanel;
class TSettingChoiceItem;

class TSettingsPopup : public TFendixPopupForm
{
    Q_OBJECT
public:
    using TPopupFactory = std::function<TFendixPopupForm *(const TCreateArgs &)>;
    // Runs the popup AFactory makes over the main form, ACaller its calling page; its result.
    static TModalResult Open(TFendixFormAnalytic *ACaller, const TPopupFactory &AFactory);
    // The maker of a popup of class T that works on the state of a chain of popups.
    template <class T, class TState>
    static TFendixPopupForm *MakeWith(const TCreateArgs &AArgs, TState &AState)
    {
        return new T(AArgs, AState);
    }

    [[nodiscard]] bool Busy() const { return FBusy; }
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixGlyphButton *CloseButton() const { return btnClose; }

    // Design sizes.
    static constexpr int kSide = 24;
    static constexpr int kTitleTop = 24;
    static constexpr int kTitleHeight = 32;
    static constexpr int kContentTop = kTitleTop + kTitleHeight + 16;
    static constexpr int kButtonHeight = 48;
    static constexpr int kButtonBottom = 24;
    static constexpr int kButtonGap = 8;
    static constexpr int kButtonsRoom = kButtonHeight + kButtonBottom + 24;

protected:
    // A popup AWidth wide whose content takes AContentHeight; its height follows. AClose puts a
    // close cross beside the title, which ends the popup with ACloseResult.
    TSettingsPopup(const TCreateArgs &AArgs, const char *AName, int AWidth, int AContentHeight,
                   const char *ATitleKey, const char *ATitleDesign, bool AClose = false,
                   TModalResult ACloseResult = ModalResults::mrCancel);

    // The next button of the bottom row, left to right; AMain fills it.
    TFendixButton *AddButton(const char *AName, const char *AKey, const char *ADesign, bool AMain);
    // Ends the run with AResult unless the popup is busy.
    void End(TModalResult AResult);
    void SetBusy(bool ABusy);
    // What a change of the busy state also enables or disables (nothing in the base).
    virtual void BusyChanged() {}
    [[nodiscard]] TFendixPanel *Content() const { return panelContent; }
    [[nodiscard]] int ContentWidth() const { return FWidth - 2 * kSide; }
    // A line of text AName across the content at ATop, AHeight high, wrapped: AKey's text
    // (ADesign while it has none; no key: ADesign always) in the style AStyle.
    TFendixLabel *AddText(const char *AName, const char *AKey, const char *ADesign, int ATop,
                          int AHeight, const char *AStyle = "labels-captions-regular-black");
    [[nodiscard]] const QList<TFendixButton *> &Buttons() const { return FButtons; }

    void closeEvent(QCloseEvent *AEvent) override;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixGlyphButton *btnClose = nullptr;
    TFendixPanel *panelContent;

private:
    void PlaceButtons();

    int FWidth;
    int FHeight;
    QList<TFendixButton *> FButtons;
    QList<bool> FMain;
    bool FBusy = false;
};

// A settings popup that offers one choice among its items: a press on an item chooses it, and
// the stored choice is outlined once the popup shows (styled by then). "닫기" ends with
// mrCancel; "선택 완료" stores the chosen item, saves the settings file and ends with mrOk.
class TSettingChoicePopup : public TSettingsPopup
{
    Q_OBJECT
public:
    // Outlines item AIndex as the chosen one (an index out of range chooses none).
    void Select(int AIndex);
    [[nodiscard]] int SelectedIndex() const { return FSelected; }
    [[nodiscard]] const std::vector<TSettingChoiceItem *> &Items() const { return FItems; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }

protected:
    using TSettingsPopup::TSettingsPopup;

    // The next item, at ATop of the content and AHeight high.
    void AddItem(TSettingChoiceItem *AItem, int ATop, int AHeight);
    // The bottom row, once the items are in.
    void AddChoiceButtons();
    // The item of the stored choice; -1 for none.
    [[nodiscard]] virtual int StoredIndex() const = 0;
    // Puts the choice of item AIndex into the settings (saved by the caller).
    virtual void Store(int AIndex) = 0;

    void showEvent(QShowEvent *AEvent) override;

private:
    void Confirm();

    std::vector<TSettingChoiceItem *> FItems;
    int FSelected = -1;
    TFendixButton *btnCancel = nullptr;
    TFendixButton *btnConfirm = nullptr;
    bool FChosen = false;
};
