#pragma once

#include "UFrameKeyboardBase.h"

#include <array>

// The letter pad: English or Korean letters (the two-set layout), numbers and symbols. Korean
// letter keys answer with their jamo, which the keyboard window composes into syllables itself.
// Shift is one-shot: the window switches it off after the next typed key. GUI thread only.
class TFrameKeyboardGeneral final : public TFrameKeyboardBase
{
    Q_OBJECT
public:
    // The letter keys in key order.
    static constexpr std::array<char, 26> kLetterKeys = {
        'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 'A', 'S', 'D',
        'F', 'G', 'H', 'J', 'K', 'L', 'Z', 'X', 'C', 'V', 'B', 'N', 'M'};

    // AInitialKind: the letter kind the pad starts with (ktKorean or ktAlphabetic).
    explicit TFrameKeyboardGeneral(QWidget *AParent = nullptr,
                                   TKeyboardType AInitialKind = TKeyboardType::ktKorean);

    [[nodiscard]] TKeyboardType KeyboardType() const { return FCurrentKeyType; }
    void SetKeyboardType(TKeyboardType AKeyboardType);
    [[nodiscard]] TKeyboardType PrevKeyType() const { return FPrevKeyType; }
    [[nodiscard]] bool Shift() const { return FShift; }
    void SetShift(bool V);
    [[nodiscard]] bool ShowChangeKeyboard() const { return FShowChangeKeyboard; }
    void SetShowChangeKeyboard(bool V);

    // Captions of the 26 letter keys in key order, and of the symbol key, for a kind and shift.
    [[nodiscard]] static QStringList LetterCaptions(TKeyboardType AKind, bool AShift);
    [[nodiscard]] static QString SymbolKeyCaption(TKeyboardType AKind);

    void ResetKeyboardLayout() override;
    TKeyboardHit HandleKeyboardEvent(TKeyAction AAction, const QPoint &AGlobalPoint);

private:
    TKeyboardHit KeyReleased(TFendixButton *AKey);
    TKeyboardHit LetterKey(int AIndex);

    TFendixButton *FBtnShift;
    TFendixButton *FBtnChangeLang;
    TFendixButton *FBtnChangeEtc;
    TFendixButton *FBtnBackspace;
    TFendixButton *FBtnSpace;
    TFendixButton *FBtnEnter;
    std::array<TFendixButton *, 26> FLetters{};
    TKeyboardType FCurrentKeyType = TKeyboardType::ktKorean;
    TKeyboardType FPrevKeyType = TKeyboardType::ktKorean;
    TKeyboardType FStyledKind = TKeyboardType::ktDefault;
    bool FShift = false;
    bool FShowChangeKeyboard = false;
};
