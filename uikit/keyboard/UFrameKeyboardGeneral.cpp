/*
 * Runs the letter pad, whose 26 letter keys are reused for Korean, English, numbers and symbols.
 * The state is the current kind, the last letter kind and Shift; ResetKeyboardLayout derives the
 * letter keys' style and captions from it. HandleKeyboardEvent sends a release through the shared
 * HitTest to KeyReleased, which either changes that state or returns a key code with its text.
 * Captions, rectangles and key codes share one index from 0 to 25, so their orders must agree.
 */
#include "UFrameKeyboardGeneral.h"

#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"

namespace {

constexpr int kKeyHeight = 40;
// Letter keys step by 70, so a width of 64 leaves gaps of 6.
constexpr int kLetterWidth = 64;

// Key order Q W E R T Y U I O P A S D F G H J K L Z X C V B N M.
const QString kLower = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
// Each table must hold exactly 26 characters in the key order above, because ResetKeyboardLayout
// and LetterKey index them without a check.
const QString kKorean = QStringLiteral("ㅂㅈㄷㄱㅅㅛㅕㅑㅐㅔㅁㄴㅇㄹㅎㅗㅓㅏㅣㅋㅌㅊㅍㅠㅜㅡ");
// Only seven keys differ under Shift: Q, W, E, R, T, O and P. The others repeat the plain jamo so
// that the index still fits.
const QString kKoreanShift = QStringLiteral("ㅃㅉㄸㄲㅆㅛㅕㅑㅒㅖㅁㄴㅇㄹㅎㅗㅓㅏㅣㅋㅌㅊㅍㅠㅜㅡ");
const QString kNumbers = QStringLiteral("1234567890-/:;()#&@.,?!'\"`");
const QString kSpecials = QStringLiteral("[]{}$%^*+=_\\|~<>#&@.,?!'\"`");
// The characters typed with Shift held on a United States layout.
const QString kShiftedSymbols = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");

bool IsLetterKind(TKeyboardType AKind)
{
    return AKind == TKeyboardType::ktAlphabetic || AKind == TKeyboardType::ktKorean;
}

// Rows hold 10, 9 and 7 keys. Index 9 starts at 165 + 630 = 795 and ends at 859; index 19 opens
// the third row at x 270, clear of the Shift key, which ends at 258.
QRect LetterRect(int AIndex)
{
    if (AIndex < 10)
        return QRect(165 + 70 * AIndex, 20, kLetterWidth, kKeyHeight);
    if (AIndex < 19)
        return QRect(200 + 70 * (AIndex - 10), 68, kLetterWidth, kKeyHeight);
    return QRect(270 + 70 * (AIndex - 19), 116, kLetterWidth, kKeyHeight);
}

} // namespace

TFrameKeyboardGeneral::TFrameKeyboardGeneral(QWidget *AParent, TKeyboardType AInitialKind)
    : TFrameKeyboardBase(AParent)
{
    // Captions stay empty here; the first ResetKeyboardLayout, started by InitializePad, fills
    // them in.
    for (int i = 0; i < 26; ++i)
        FLetters[size_t(i)] =
            AddKey(QStringLiteral("btn") + QChar::fromLatin1(kLetterKeys[size_t(i)]), QString(),
                   QStringLiteral("buttons-keyboard-general"), LetterRect(i));
    const QString grey = QStringLiteral("buttons-keyboard-deep-grey");
    FBtnShift = AddKey(QStringLiteral("btnShift"), QString(), grey, QRect(165, 116, 93, kKeyHeight),
                       IconIndex(TKeyboardIcon::kiShift));
    FBtnBackspace = AddKey(QStringLiteral("btnBackspace"), QString(), grey,
                           QRect(766, 116, 93, kKeyHeight), IconIndex(TKeyboardIcon::kiBackspace));
    FBtnChangeLang = AddKey(QStringLiteral("btnChangeLang"), QStringLiteral("한/A"), grey,
                            QRect(165, 164, 80, kKeyHeight));
    FBtnChangeEtc = AddKey(QStringLiteral("btnChangeEtc"), QStringLiteral("*&@?123"), grey,
                           QRect(253, 164, 80, kKeyHeight));
    FBtnSpace =
        AddKey(QStringLiteral("btnSpace"), QString(),
               QStringLiteral("buttons-keyboard-general-space"), QRect(345, 164, 334, kKeyHeight));
    FBtnEnter =
        AddKey(QStringLiteral("btnEnter"), QString(), QStringLiteral("buttons-keyboard-blue"),
               QRect(691, 164, 168, kKeyHeight), IconIndex(TKeyboardIcon::kiReturn));

    AddChangeLink(QStringLiteral("상세주소   키패드 전환"));
    // Must follow AddChangeLink, since hiding a link that does not exist yet has no effect and it
    // would then appear with the pad.
    SetShowChangeKeyboard(false);

    // A kind without letters falls back to Korean. The previous kind starts with the same value,
    // so leaving a symbol page has a letter kind to return to.
    FCurrentKeyType = IsLetterKind(AInitialKind) ? AInitialKind : TKeyboardType::ktKorean;
    FPrevKeyType = FCurrentKeyType;
    // This runs the override of ResetKeyboardLayout, which uses the letter keys, btnChangeEtc and
    // the current kind, so all of them are set above.
    InitializePad();
}

QStringList TFrameKeyboardGeneral::LetterCaptions(TKeyboardType AKind, bool AShift)
{
    QString source;
    // Shift changes only the letter kinds; the two symbol kinds ignore it. Any kind not named here
    // gets English letters.
    switch (AKind) {
    case TKeyboardType::ktKorean:
        source = AShift ? kKoreanShift : kKorean;
        break;
    case TKeyboardType::ktNumberAndSpecialCharacter:
        source = kNumbers;
        break;
    case TKeyboardType::ktSpecialCharacter:
        source = kSpecials;
        break;
    default:
        source = AShift ? kLower.toUpper() : kLower;
        break;
    }
    QStringList captions;
    for (QChar c : source)
        captions.append(QString(c));
    return captions;
}

// The caption names the page the key leads to, so it reads "123" while the special characters are
// shown.
QString TFrameKeyboardGeneral::SymbolKeyCaption(TKeyboardType AKind)
{
    if (AKind == TKeyboardType::ktNumberAndSpecialCharacter)
        return QStringLiteral("*&?");
    if (AKind == TKeyboardType::ktSpecialCharacter)
        return QStringLiteral("123");
    return QStringLiteral("*&?123");
}

void TFrameKeyboardGeneral::SetKeyboardType(TKeyboardType AKeyboardType)
{
    // The previous kind is left alone: after a symbol kind is set here, btnChangeLang returns to
    // the letter kind saved earlier.
    FCurrentKeyType = AKeyboardType;
    ResetKeyboardLayout();
}

void TFrameKeyboardGeneral::SetShift(bool V)
{
    FShift = V;
    ResetKeyboardLayout();
}

void TFrameKeyboardGeneral::SetShowChangeKeyboard(bool V)
{
    FShowChangeKeyboard = V;
    SetChangeLinkVisible(V);
}

void TFrameKeyboardGeneral::ResetKeyboardLayout()
{
    // The symbol pages share the English key style, so only Korean needs its own.
    const TKeyboardType styled = FCurrentKeyType == TKeyboardType::ktKorean
                                     ? TKeyboardType::ktKorean
                                     : TKeyboardType::ktAlphabetic;
    // Style ids are set only when the style changes, and before the base call, so that its style
    // pass already works with the new ones. FStyledKind starts as ktDefault, which makes the first
    // call set them.
    if (styled != FStyledKind) {
        FStyledKind = styled;
        const QString style = styled == TKeyboardType::ktKorean
                                  ? QStringLiteral("buttons-keyboard-general-kor")
                                  : QStringLiteral("buttons-keyboard-general");
        for (TFendixButton *key : FLetters)
            key->SetStyleId(style);
    }
    TFrameKeyboardBase::ResetKeyboardLayout();
    const QStringList captions = LetterCaptions(FCurrentKeyType, FShift);
    for (int i = 0; i < 26; ++i)
        FLetters[size_t(i)]->SetText(captions[i]);
    FBtnChangeEtc->SetText(SymbolKeyCaption(FCurrentKeyType));
}

TKeyboardHit TFrameKeyboardGeneral::HandleKeyboardEvent(TKeyAction AAction,
                                                        const QPoint &AGlobalPoint)
{
    return HitTest(
        AAction, AGlobalPoint, [this](TFendixButton *AKey) { return KeyReleased(AKey); },
        [this](QWidget *AChild, TKeyAction AKeyAction) -> std::optional<int> {
            // Other children are left to HitTest. The link can be hit only while
            // SetShowChangeKeyboard has it shown.
            if (!IsChangeLink(AChild))
                return std::nullopt;
            return AKeyAction == TKeyAction::kaRelease ? KeyboardHits::hrToAddress
                                                       : KeyboardHits::hrNone;
        });
}

TKeyboardHit TFrameKeyboardGeneral::KeyReleased(TFendixButton *AKey)
{
    // The answer for keys that only change the pad: handled, with nothing to type.
    TKeyboardHit hit{KeyboardHits::hrHandled, {}, false};
    if (AKey == FBtnSpace)
        return TKeyboardHit{Qt::Key_Space, QStringLiteral(" "), FShift};
    if (AKey == FBtnBackspace)
        return TKeyboardHit{Qt::Key_Backspace, {}, FShift};
    if (AKey == FBtnEnter)
        return TKeyboardHit{Qt::Key_Return, {}, FShift};
    if (AKey == FBtnShift) {
        // Pressing Shift a second time switches it off again.
        SetShift(!FShift);
        return hit;
    }
    if (AKey == FBtnChangeLang) {
        // On a letter page the key swaps Korean and English; on a symbol page it returns to the
        // letters used before.
        if (FCurrentKeyType == TKeyboardType::ktKorean)
            FCurrentKeyType = TKeyboardType::ktAlphabetic;
        else if (FCurrentKeyType == TKeyboardType::ktAlphabetic)
            FCurrentKeyType = TKeyboardType::ktKorean;
        else
            FCurrentKeyType = FPrevKeyType;
        ResetKeyboardLayout();
        return hit;
    }
    if (AKey == FBtnChangeEtc) {
        // The letter kind is saved only when leaving a letter page, so flipping between symbol
        // pages cannot overwrite it. From Korean, two presses lead to numbers and then special
        // characters, and btnChangeLang still returns to Korean.
        if (IsLetterKind(FCurrentKeyType)) {
            FPrevKeyType = FCurrentKeyType;
            FCurrentKeyType = TKeyboardType::ktNumberAndSpecialCharacter;
        } else if (FCurrentKeyType == TKeyboardType::ktNumberAndSpecialCharacter) {
            FCurrentKeyType = TKeyboardType::ktSpecialCharacter;
        } else {
            FCurrentKeyType = TKeyboardType::ktNumberAndSpecialCharacter;
        }
        ResetKeyboardLayout();
        return hit;
    }
    for (int i = 0; i < 26; ++i)
        if (FLetters[size_t(i)] == AKey)
            return LetterKey(i);
    return hit;
}

TKeyboardHit TFrameKeyboardGeneral::LetterKey(int AIndex)
{
    // Qt's letter key codes are consecutive: index 0 is 'Q', 16 after 'A', which gives Qt::Key_Q.
    // Korean uses the same code and differs only in the text.
    const int letterKey = Qt::Key_A + (kLetterKeys[size_t(AIndex)] - 'A');
    if (IsLetterKind(FCurrentKeyType))
        return TKeyboardHit{letterKey, LetterCaptions(FCurrentKeyType, FShift)[AIndex], FShift};
    // On a symbol page the key's own Shift state is ignored; the symbol alone decides whether
    // Shift goes out with it.
    const QString symbol = LetterCaptions(FCurrentKeyType, false)[AIndex];
    const bool needsShift = kShiftedSymbols.contains(symbol);
    // Sets the field directly without a new layout, which is enough because captions on symbol
    // pages do not depend on Shift.
    if (needsShift)
        FShift = true;
    // Qt's key codes for printable ASCII symbols equal their character codes, so '#' gives 0x23,
    // Qt::Key_NumberSign, here with Shift true; '1' goes out with Shift false.
    return TKeyboardHit{symbol[0].unicode(), symbol, needsShift};
}
