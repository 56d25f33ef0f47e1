/*
 * Builds the common frame of the settings popups, runs them modally, and adds the variant that
 * picks one stored choice. A derived class fills the content panel and adds its bottom buttons one
 * at a time, each addition dividing the row anew. The close cross, the choice buttons and a close
 * event all respect the same busy flag, so a wait holds them back alike. In the choice variant, a
 * pressed item reports to Select, and Confirm hands the selected index to the derived class's
 * Store before it saves the settings file.
 */
#include "USettingsPopups.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "USettingsParts.h"

#include <QCloseEvent>

namespace {

constexpr int kCloseSize = 32;

} // namespace

// The height follows from the content: 72 above it (24 + 32 + 16) and 96 below it (48 + 24 + 24),
// so a content height of 200 makes a popup 368 high.
TSettingsPopup::TSettingsPopup(const TCreateArgs &AArgs, const char *AName, int AWidth,
                               int AContentHeight, const char *ATitleKey, const char *ATitleDesign,
                               bool AClose, TModalResult ACloseResult)
    : TFendixPopupForm(AArgs), FWidth(AWidth), FHeight(kContentTop + AContentHeight + kButtonsRoom)
{
    setObjectName(QLatin1String(AName));
    if (ATitleDesign != nullptr)
        setWindowTitle(QString::fromUtf8(ATitleDesign));
    panelMain = AddPopupPanel(this, FWidth, FHeight);
    // The title gives up 40 pixels to the cross: in a popup 400 wide it gets 352 without a cross
    // and 312 with one.
    const int titleWidth = FWidth - 2 * kSide - (AClose ? kCloseSize + 8 : 0);
    lblTitle = AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-subtitle1"),
                             ATitleKey != nullptr ? QLatin1String(ATitleKey) : QString(),
                             QRect(kSide, kTitleTop, titleWidth, kTitleHeight),
                             TAlignment::taLeftJustify, false, this);
    if (ATitleDesign != nullptr)
        lblTitle->SetText(QString::fromUtf8(ATitleDesign));
    if (AClose) {
        btnClose = AddPopupCloseButton(
            panelMain, "btnClose",
            QRect(FWidth - kSide - kCloseSize, kTitleTop, kCloseSize, kCloseSize));
        // The result is captured by value because the constructor's argument is gone by the time
        // of a press. Going through End makes the cross obey the busy state too.
        connect(btnClose, &TFendixControl::Clicked, this,
                [this, ACloseResult] { End(ACloseResult); });
    }
    panelContent = new TFendixPanel(panelMain);
    panelContent->setObjectName(QStringLiteral("panelContent"));
    panelContent->SetStyleId(QStringLiteral("panels-background"));
    panelContent->setGeometry(kSide, kContentTop, ContentWidth(), AContentHeight);
}

TModalResult TSettingsPopup::Open(TFendixFormAnalytic *ACaller, const TPopupFactory &AFactory)
{
    return ExecuteMade(SettingsParts::PopupParent(), ACaller, {}, AFactory);
}

TFendixButton *TSettingsPopup::AddButton(const char *AName, const char *AKey, const char *ADesign,
                                         bool AMain)
{
    // The empty rectangle is a placeholder: the width depends on how many buttons the row holds,
    // so PlaceButtons sets it below and moves the earlier buttons as well.
    auto *button = AddPopupButton(panelMain, AName,
                                  AMain ? QStringLiteral("buttons-depressed-large-primary")
                                        : QStringLiteral("buttons-outlined-large-primary"),
                                  AKey != nullptr ? QLatin1String(AKey) : QString(), QRect());
    button->SetText(QString::fromUtf8(ADesign));
    FButtons.append(button);
    FMain.append(AMain);
    PlaceButtons();
    return button;
}

void TSettingsPopup::PlaceButtons()
{
    // Called while the popup is built, at its design size.
    const auto count = static_cast<int>(FButtons.size());
    // Without buttons the division below would be by zero.
    if (count == 0)
        return;
    // With a content width of 352, two buttons get (352 - 8) / 2 = 172 each, at x 24 and 204. The
    // division rounds down, so a few pixels may stay free at the right end.
    const int width = (ContentWidth() - (count - 1) * kButtonGap) / count;
    const int top = FHeight - kButtonBottom - kButtonHeight;
    for (int i = 0; i < count; ++i)
        FButtons[i]->setGeometry(kSide + i * (width + kButtonGap), top, width, kButtonHeight);
}

void TSettingsPopup::End(TModalResult AResult)
{
    // A busy popup drops the request and does not remember it: code that ends the popup after a
    // wait must call SetBusy(false) first.
    if (!FBusy)
        SetModalResult(AResult);
}

void TSettingsPopup::SetBusy(bool ABusy)
{
    FBusy = ABusy;
    for (TFendixButton *button : FButtons)
        button->setEnabled(!ABusy);
    if (btnClose != nullptr)
        btnClose->setEnabled(!ABusy);
    // Runs last, after the flag is set and every button has been switched. An override can
    // therefore read Busy and turn off again a button that must stay disabled for its own reasons.
    BusyChanged();
}

void TSettingsPopup::closeEvent(QCloseEvent *AEvent)
{
    // A press on the dimmed area or Esc asks to close: not while something is awaited.
    if (FBusy) {
        // An ignored close event keeps the window open; returning here also keeps the base from
        // acting on it.
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

// ---- Popups of one choice ---------------------------------------------------------------------

void TSettingChoicePopup::AddItem(TSettingChoiceItem *AItem, int ATop, int AHeight)
{
    // The position in FItems is the item's identity: StoredIndex and Store use the same numbering,
    // so the order of the AddItem calls must match theirs.
    const int index = static_cast<int>(FItems.size());
    AItem->setGeometry(0, ATop, ContentWidth(), AHeight);
    connect(AItem, &TSettingChoiceItem::Chosen, this, [this, index] { Select(index); });
    FItems.push_back(AItem);
}

void TSettingChoicePopup::AddChoiceButtons()
{
    btnCancel = AddButton("btnClose", "text.Commons.Close", "닫기", false);
    btnConfirm =
        AddButton("btnConfirm", "text.Settings.SettingsGeneral.SelectCompleted", "선택 완료", true);
    connect(btnCancel, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrCancel); });
    connect(btnConfirm, &TFendixControl::Clicked, this, &TSettingChoicePopup::Confirm);
}

void TSettingChoicePopup::showEvent(QShowEvent *AEvent)
{
    // The stored choice is applied at the first show only. A later show event returns early and so
    // keeps what staff have picked since.
    TSettingsPopup::showEvent(AEvent);
    if (FChosen)
        return;
    FChosen = true;
    if (const int stored = StoredIndex(); stored >= 0)
        Select(stored);
}

void TSettingChoicePopup::Select(int AIndex)
{
    const int count = static_cast<int>(FItems.size());
    // Every item is told, not just the new one, since the one chosen before has to lose its
    // outline.
    for (int i = 0; i < count; ++i)
        FItems[static_cast<std::size_t>(i)]->SetChosen(i == AIndex);
    if (AIndex >= 0 && AIndex < count)
        FSelected = AIndex;
}

void TSettingChoicePopup::Confirm()
{
    // Nothing chosen: the stored choice stays.
    if (FSelected >= 0)
        Store(FSelected);
    // Store only changes the settings in memory, so the save has to follow it.
    AppSettings().Default().SaveSettingFile();
    End(ModalResults::mrOk);
}

// ATop counts from the content panel, not the popup: 0 lies 72 design pixels below the popup's
// top.
TFendixLabel *TSettingsPopup::AddText(const char *AName, const char *AKey, const char *ADesign,
                                      int ATop, int AHeight, const char *AStyle)
{
    TFendixLabel *label =
        AddPopupLabel(panelContent, AName, QLatin1String(AStyle),
                      AKey != nullptr ? QLatin1String(AKey) : QString(),
                      QRect(0, ATop, ContentWidth(), AHeight), TAlignment::taLeftJustify, true);
    if (ADesign != nullptr)
        label->SetText(QString::fromUtf8(ADesign));
    return label;
}
