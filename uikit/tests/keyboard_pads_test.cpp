/*
 * Sends presses and releases at screen points to the general, numeric and address key pads and
 * checks the answers. The fixture creates the three pads after registering the styles, and small
 * helpers turn a key or a panel position into the global point the pads expect. The general and
 * numeric pads answer a release with a key code and text for the caller to use. The address pad
 * instead edits the target widget passed with the event, so its tests read the text and cursor of
 * that widget. Tables cover keys, captions, points, edits and character limits.
 */
#include "support/KitTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixFormBases.h"
#include "UFendixImages.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFrameKeyboardAddress.h"
#include "UFrameKeyboardGeneral.h"
#include "UFrameKeyboardNumeric.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

// The three key pads: what a press or release at a point answers, the captions of each kind,
// and the address pad's edits.

namespace {

// The pads take global coordinates, so the centre is mapped out of the widget's own system.
QPoint CentreOf(const QWidget *AWidget)
{
    return AWidget->mapToGlobal(AWidget->rect().center());
}

// The host scope and the screens are declared before the pads, so they are set up first and
// outlive them. The shipped styles are added before the pads are built, because the tests read
// style ids and colours from the keys.
class KeyboardPads : public ::testing::Test
{
protected:
    KeyboardPads()
    {
        AddShippedStyles(Scope.Host);
        General.reset(new TFrameKeyboardGeneral(nullptr, TKeyboardType::ktKorean));
        Numeric.reset(new TFrameKeyboardNumeric());
        Address.reset(new TFrameKeyboardAddress());
    }
    // A full tap at one point. The press is merely acknowledged, and the release carries the
    // result, which is what the caller gets. Tapping a mode key therefore also changes the pad for
    // later taps.
    TKeyboardHit Tap(const QString &AKey)
    {
        const QPoint at = CentreOf(General->Key(AKey));
        EXPECT_EQ(General->HandleKeyboardEvent(TKeyAction::kaPress, at).Code,
                  KeyboardHits::hrHandled);
        return General->HandleKeyboardEvent(TKeyAction::kaRelease, at);
    }
    // Coordinates are relative to the main panel and may lie outside it: a Y of -5 gives a point
    // just above the pad.
    QPoint PadPoint(TFrameKeyboardBase &APad, int AX, int AY)
    {
        return APad.PanelMain()->mapToGlobal(QPoint(AX, AY));
    }

    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    std::unique_ptr<TFrameKeyboardGeneral> General;
    std::unique_ptr<TFrameKeyboardNumeric> Numeric;
    std::unique_ptr<TFrameKeyboardAddress> Address;
};

struct TGeneralCase
{
    const char *Name;
    TKeyboardType Kind;
    // The pad's own shift state, set before the tap.
    bool Shift;
    const char *Key;
    // Either a Qt key code or one of the KeyboardHits values; both arrive in the same int.
    int Code;
    const char16_t *Text;
    // The shift flag expected in the answer. It belongs to the typed character and can differ from
    // the pad's state: ":" expects true although the pad's shift is off.
    bool Shifted;
};

class GeneralPadKeys : public KeyboardPads, public ::testing::WithParamInterface<TGeneralCase>
{
};

TEST_P(GeneralPadKeys, ReleaseAnswersKeyAndText)
{
    const TGeneralCase &c = GetParam();
    General->SetKeyboardType(c.Kind);
    General->SetShift(c.Shift);
    // The button is found by its fixed name, which does not follow the kind: in the numbers kind
    // btnQ types "1".
    const TKeyboardHit hit = Tap(QString::fromLatin1(c.Key));
    EXPECT_EQ(hit.Code, c.Code);
    EXPECT_EQ(hit.Text, QString::fromUtf16(c.Text));
    EXPECT_EQ(hit.Shift, c.Shifted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeneralPadKeys,
    ::testing::Values(
        TGeneralCase{"korean_q", TKeyboardType::ktKorean, false, "btnQ", Qt::Key_Q, u"ㅂ", false},
        TGeneralCase{"korean_shift_q", TKeyboardType::ktKorean, true, "btnQ", Qt::Key_Q, u"ㅃ",
                     true},
        TGeneralCase{"korean_shift_p", TKeyboardType::ktKorean, true, "btnP", Qt::Key_P, u"ㅖ",
                     true},
        TGeneralCase{"korean_m", TKeyboardType::ktKorean, false, "btnM", Qt::Key_M, u"ㅡ", false},
        TGeneralCase{"english_a", TKeyboardType::ktAlphabetic, false, "btnA", Qt::Key_A, u"a",
                     false},
        TGeneralCase{"english_shift_z", TKeyboardType::ktAlphabetic, true, "btnZ", Qt::Key_Z, u"Z",
                     true},
        TGeneralCase{"numbers_q", TKeyboardType::ktNumberAndSpecialCharacter, false, "btnQ",
                     Qt::Key_1, u"1", false},
        TGeneralCase{"numbers_d_colon", TKeyboardType::ktNumberAndSpecialCharacter, false, "btnD",
                     Qt::Key_Colon, u":", true},
        TGeneralCase{"numbers_n_quote", TKeyboardType::ktNumberAndSpecialCharacter, false, "btnN",
                     Qt::Key_QuoteDbl, u"\"", true},
        TGeneralCase{"numbers_b_apostrophe", TKeyboardType::ktNumberAndSpecialCharacter, false,
                     "btnB", Qt::Key_Apostrophe, u"'", false},
        TGeneralCase{"specials_e_brace", TKeyboardType::ktSpecialCharacter, false, "btnE",
                     Qt::Key_BraceLeft, u"{", true},
        TGeneralCase{"specials_s_backslash", TKeyboardType::ktSpecialCharacter, false, "btnS",
                     Qt::Key_Backslash, u"\\", false},
        TGeneralCase{"specials_m_backquote", TKeyboardType::ktSpecialCharacter, false, "btnM",
                     Qt::Key_QuoteLeft, u"`", false},
        TGeneralCase{"space", TKeyboardType::ktKorean, false, "btnSpace", Qt::Key_Space, u" ",
                     false},
        TGeneralCase{"backspace", TKeyboardType::ktKorean, false, "btnBackspace", Qt::Key_Backspace,
                     u"", false},
        TGeneralCase{"enter", TKeyboardType::ktAlphabetic, false, "btnEnter", Qt::Key_Return, u"",
                     false},
        TGeneralCase{"shift_types_nothing", TKeyboardType::ktKorean, false, "btnShift",
                     KeyboardHits::hrHandled, u"", false},
        TGeneralCase{"lang_types_nothing", TKeyboardType::ktKorean, false, "btnChangeLang",
                     KeyboardHits::hrHandled, u"", false}),
    NamedCase<TGeneralCase>);

struct TCaptionCase
{
    const char *Name;
    TKeyboardType Kind;
    bool Shift;
    const char16_t *Captions; // Q W E R T Y U I O P A S D F G H J K L Z X C V B N M
    // The caption of the key that switches to the symbol kinds, which changes with the current
    // kind.
    const char16_t *SymbolKey;
};

class GeneralPadCaptions : public KeyboardPads, public ::testing::WithParamInterface<TCaptionCase>
{
};

TEST_P(GeneralPadCaptions, KeysShowTheKindsCaptions)
{
    const TCaptionCase &c = GetParam();
    General->SetKeyboardType(c.Kind);
    General->SetShift(c.Shift);
    QString shown;
    // Joins the captions in the order of kLetterKeys, so the expected strings must list them in
    // that same order. One wrong or missing caption makes the whole string differ.
    for (char letter : TFrameKeyboardGeneral::kLetterKeys)
        shown += General->Key(QStringLiteral("btn") + QChar::fromLatin1(letter))->Text();
    EXPECT_EQ(shown, QString::fromUtf16(c.Captions));
    EXPECT_EQ(General->Key(QStringLiteral("btnChangeEtc"))->Text(),
              QString::fromUtf16(c.SymbolKey));
}

// The position in a string decides the key: D is the 13th letter, and the 13th character of the
// numbers string is ":", matching the tap table above. Korean shift changes seven keys, Q W E R T
// O and P, and leaves the others as they are. In the two symbol kinds the switch key names the
// kind it leads to, "*&?" from numbers and "123" from specials.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralPadCaptions,
    ::testing::Values(TCaptionCase{"english", TKeyboardType::ktAlphabetic, false,
                                   u"qwertyuiopasdfghjklzxcvbnm", u"*&?123"},
                      TCaptionCase{"english_shift", TKeyboardType::ktAlphabetic, true,
                                   u"QWERTYUIOPASDFGHJKLZXCVBNM", u"*&?123"},
                      TCaptionCase{"korean", TKeyboardType::ktKorean, false,
                                   u"ㅂㅈㄷㄱㅅㅛㅕㅑㅐㅔㅁㄴㅇㄹㅎㅗㅓㅏㅣㅋㅌㅊㅍㅠㅜㅡ",
                                   u"*&?123"},
                      TCaptionCase{"korean_shift", TKeyboardType::ktKorean, true,
                                   u"ㅃㅉㄸㄲㅆㅛㅕㅑㅒㅖㅁㄴㅇㄹㅎㅗㅓㅏㅣㅋㅌㅊㅍㅠㅜㅡ",
                                   u"*&?123"},
                      TCaptionCase{"numbers", TKeyboardType::ktNumberAndSpecialCharacter, false,
                                   u"1234567890-/:;()#&@.,?!'\"`", u"*&?"},
                      TCaptionCase{"specials", TKeyboardType::ktSpecialCharacter, false,
                                   u"[]{}$%^*+=_\\|~<>#&@.,?!'\"`", u"123"}),
    NamedCase<TCaptionCase>);

TEST_F(KeyboardPads, SymbolKeyCyclesAndLanguageKeyReturnsToTheLetterKind)
{
    General->SetKeyboardType(TKeyboardType::ktAlphabetic);
    Tap(QStringLiteral("btnChangeEtc"));
    EXPECT_EQ(General->KeyboardType(), TKeyboardType::ktNumberAndSpecialCharacter);
    Tap(QStringLiteral("btnChangeEtc"));
    EXPECT_EQ(General->KeyboardType(), TKeyboardType::ktSpecialCharacter);
    Tap(QStringLiteral("btnChangeEtc"));
    EXPECT_EQ(General->KeyboardType(), TKeyboardType::ktNumberAndSpecialCharacter);
    // This fourth tap leaves the pad on the special characters, so the language key is tried from
    // a symbol kind.
    Tap(QStringLiteral("btnChangeEtc"));
    Tap(QStringLiteral("btnChangeLang"));
    // Leaving the symbols goes back to the letter kind used before them. Only the next tap, made
    // from a letter kind, switches the language.
    EXPECT_EQ(General->KeyboardType(), TKeyboardType::ktAlphabetic);
    Tap(QStringLiteral("btnChangeLang"));
    EXPECT_EQ(General->KeyboardType(), TKeyboardType::ktKorean);
    EXPECT_EQ(General->Key(QStringLiteral("btnQ"))->StyleId(),
              QStringLiteral("buttons-keyboard-general-kor"));
}

TEST_F(KeyboardPads, PressShowsThePressedLookUntilRelease)
{
    TFendixButton *key = General->Key(QStringLiteral("btnQ"));
    // Both colours are copied before the press, because the press changes what Normal() returns.
    const QColor normal = key->ColorsBack().Normal();
    const QColor pressed = key->ColorsBack().Pressed();
    // With equal colours the checks below would pass without the look changing at all.
    ASSERT_NE(normal, pressed);
    General->HandleKeyboardEvent(TKeyAction::kaPress, CentreOf(key));
    // The pressed look is seen through the normal colour: during the press that slot holds the
    // pressed colour, and the release has to put the old one back.
    EXPECT_EQ(key->ColorsBack().Normal(), pressed);
    General->HandleKeyboardEvent(TKeyAction::kaRelease, CentreOf(key));
    EXPECT_EQ(key->ColorsBack().Normal(), normal);
}

struct TPointCase
{
    const char *Name;
    int X; // design pixels on the pad's panel
    int Y;
    // Expected codes for a press and then a release at the same point; a release on a key gives
    // its Qt key code.
    int Press;
    int Release;
};

class GeneralPadPoints : public KeyboardPads, public ::testing::WithParamInterface<TPointCase>
{
};

TEST_P(GeneralPadPoints, AnswerByWhatIsUnderThePoint)
{
    const TPointCase &c = GetParam();
    const QPoint at = PadPoint(*General, c.X, c.Y);
    EXPECT_EQ(General->HandleKeyboardEvent(TKeyAction::kaPress, at).Code, c.Press);
    EXPECT_EQ(General->HandleKeyboardEvent(TKeyAction::kaRelease, at).Code, c.Release);
}

// A gap between keys belongs to the pad and is answered as handled, while a point off the panel
// gives hrNone. At a height of 40, X=190 hits Q and X=232 already falls in the gap. The shrink
// control answers hrNone to the press and acts on the release. The point 40,180 lies on the change
// link, which is hidden here and so counts as plain panel.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralPadPoints,
    ::testing::Values(
        TPointCase{"key_q", 190, 40, KeyboardHits::hrHandled, Qt::Key_Q},
        TPointCase{"key_edge", 165, 20, KeyboardHits::hrHandled, Qt::Key_Q},
        TPointCase{"gap_between_keys", 232, 40, KeyboardHits::hrHandled, KeyboardHits::hrHandled},
        TPointCase{"gap_left", 20, 40, KeyboardHits::hrHandled, KeyboardHits::hrHandled},
        TPointCase{"hidden_link_is_panel", 40, 180, KeyboardHits::hrHandled,
                   KeyboardHits::hrHandled},
        TPointCase{"shrink", 940, 170, KeyboardHits::hrNone, KeyboardHits::hrShrink},
        TPointCase{"outside", 1100, 40, KeyboardHits::hrNone, KeyboardHits::hrNone},
        TPointCase{"above", 200, -5, KeyboardHits::hrNone, KeyboardHits::hrNone}),
    NamedCase<TPointCase>);

TEST_F(KeyboardPads, ChangeLinkAnswersOnlyWhileShown)
{
    // The same point that the table above expects to be plain panel while the link is hidden.
    const QPoint link = PadPoint(*General, 40, 180);
    General->SetShowChangeKeyboard(true);
    EXPECT_EQ(General->HandleKeyboardEvent(TKeyAction::kaPress, link).Code, KeyboardHits::hrNone);
    EXPECT_EQ(General->HandleKeyboardEvent(TKeyAction::kaRelease, link).Code,
              KeyboardHits::hrToAddress);
    // The address pad shows its link without being told to, and a release is enough, with neither
    // a press before it nor a target.
    const QPoint addressLink = PadPoint(*Address, 70, 180);
    EXPECT_EQ(Address->HandleKeyboardEvent(TKeyAction::kaRelease, addressLink, nullptr).Code,
              KeyboardHits::hrToKorean);
}

TEST_F(KeyboardPads, NumericPadTypesDigitsBackspaceAndReturn)
{
    // Presses and releases the named key and returns the release's answer; the press answer is not
    // checked.
    const auto release = [this](const char *AName) {
        auto *key = Numeric->Key(QString::fromLatin1(AName));
        Numeric->HandleNumericKeyboard(TKeyAction::kaPress, CentreOf(key));
        return Numeric->HandleNumericKeyboard(TKeyAction::kaRelease, CentreOf(key));
    };
    EXPECT_EQ(release("btn07").Code, Qt::Key_7);
    EXPECT_EQ(release("btn07").Text, QStringLiteral("7"));
    EXPECT_EQ(release("btn00").Code, Qt::Key_0);
    EXPECT_EQ(release("btnBackspace").Code, Qt::Key_Backspace);
    EXPECT_EQ(release("btnReturn").Code, Qt::Key_Return);
    EXPECT_EQ(
        Numeric->HandleNumericKeyboard(TKeyAction::kaRelease, PadPoint(*Numeric, 940, 170)).Code,
        KeyboardHits::hrShrink);
    // Bare panel beside the keys: the pad takes the tap but types nothing.
    EXPECT_EQ(
        Numeric->HandleNumericKeyboard(TKeyAction::kaRelease, PadPoint(*Numeric, 50, 50)).Code,
        KeyboardHits::hrHandled);
    // Digits sit like a telephone: 1 2 3 on top, 0 in the middle of the last row.
    EXPECT_EQ(Numeric->Key(QStringLiteral("btn01"))->geometry(), QRect(165, 20, 220, 40));
    // The second column starts at 165 + 220 + 17 = 402. Rows are 48 apart, so the fourth starts at
    // 20 + 3 * 48 = 164.
    EXPECT_EQ(Numeric->Key(QStringLiteral("btn00"))->geometry(), QRect(402, 164, 220, 40));
}

struct TAddressCase
{
    const char *Name;
    const char16_t *Start;
    // Set before the first key, to show which keys respect the cursor and which ignore it.
    int StartCursor;
    // Button names, tapped in this order.
    std::vector<const char *> Keys;
    const char16_t *Text;
    int Cursor;
};

class AddressPadEdits : public KeyboardPads, public ::testing::WithParamInterface<TAddressCase>
{
};

TEST_P(AddressPadEdits, KeysEditTheTargetText)
{
    const TAddressCase &c = GetParam();
    // The pad receives the edit with each call, so a plain local widget is enough as its target.
    QLineEdit edit;
    edit.setText(QString::fromUtf16(c.Start));
    edit.setCursorPosition(c.StartCursor);
    for (const char *name : c.Keys) {
        const QPoint at = CentreOf(Address->Key(QString::fromLatin1(name)));
        // Both halves of the tap answer just hrHandled; the typed characters show up in the edit
        // and not in the answer.
        EXPECT_EQ(Address->HandleKeyboardEvent(TKeyAction::kaPress, at, &edit).Code,
                  KeyboardHits::hrHandled);
        EXPECT_EQ(Address->HandleKeyboardEvent(TKeyAction::kaRelease, at, &edit).Code,
                  KeyboardHits::hrHandled);
    }
    EXPECT_EQ(edit.text(), QString::fromUtf16(c.Text));
    EXPECT_EQ(edit.cursorPosition(), c.Cursor);
}

// Typing and Backspace work at the end of the text wherever the cursor was: "12" with the cursor
// at 0 becomes "123", and "101동" with the cursor at 1 loses its last character. Backspace removes
// a whole visible character, so the emoji with its skin tone, four UTF-16 units, goes in one tap.
// The previous and next keys move the cursor without changing the text and stop at 0 and at the
// length.
INSTANTIATE_TEST_SUITE_P(
    Table, AddressPadEdits,
    ::testing::Values(
        TAddressCase{"dong", u"", 0, {"btn1", "btn0", "btn1", "btnDong"}, u"101동", 4},
        TAddressCase{"words", u"", 0, {"btnBasement", "btn2", "btnFloor"}, u"지하2층", 4},
        TAddressCase{
            "all_words",
            u"",
            0,
            {"btnBunji", "btnHo", "btnGround", "btnRooftop", "btnMinus", "btnSlash", "btnSpace"},
            u"번지호지층옥탑-/ ",
            10},
        TAddressCase{"appends_at_end", u"12", 0, {"btn3"}, u"123", 3},
        TAddressCase{"erase_all", u"101동", 4, {"btnEraseAll"}, u"", 0},
        TAddressCase{"backspace", u"101동", 1, {"btnBackspace"}, u"101", 3},
        TAddressCase{"backspace_emoji_whole", u"1👍🏽", 1, {"btnBackspace"}, u"1", 1},
        TAddressCase{"prev_stops_at_zero", u"1", 1, {"btnPrev", "btnPrev"}, u"1", 0},
        TAddressCase{"next_stops_at_end", u"12", 1, {"btnNext", "btnNext"}, u"12", 2}),
    NamedCase<TAddressCase>);

TEST_F(KeyboardPads, AddressPadEditsAMemoAndIgnoresAControlWithoutEditor)
{
    // The target here is a container: the pad has to find the editor among its children.
    // setPlainText leaves the cursor at the start, so "B1" also shows that a memo is appended to.
    QWidget holder;
    auto *memo = new QPlainTextEdit(&holder);
    memo->setPlainText(QStringLiteral("B"));
    const QPoint at = CentreOf(Address->Key(QStringLiteral("btn1")));
    Address->HandleKeyboardEvent(TKeyAction::kaRelease, at, &holder);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("B1"));
    // With no editor inside, or no target at all, the tap is still answered as handled.
    QWidget plain;
    EXPECT_EQ(Address->HandleKeyboardEvent(TKeyAction::kaRelease, at, &plain).Code,
              KeyboardHits::hrHandled);
    EXPECT_EQ(Address->HandleKeyboardEvent(TKeyAction::kaRelease, at, nullptr).Code,
              KeyboardHits::hrHandled);
}

// The address pad types into a kit box as any typing does: the box's character limit holds,
// whole words cut at it as a paste is.
struct TLimitedCase
{
    const char *Name;
    // Chooses which of the two boxes receives the keys.
    bool Memo;
    // Counted in characters; 0 means no limit.
    int MaxLength;
    const char16_t *Start;
    std::vector<const char *> Keys;
    const char16_t *Text;
};

class AddressPadLimits : public KeyboardPads, public ::testing::WithParamInterface<TLimitedCase>
{
};

TEST_P(AddressPadLimits, KeysKeepTheBoxsCharacterLimit)
{
    const TLimitedCase &c = GetParam();
    // The form is the parent of both boxes and deletes them when the test ends.
    TFendixFormBase form;
    auto *edit = new TFendixEdit(&form);
    auto *memo = new TFendixMemoEdit(&form);
    // The cast gives both branches a common pointer type; the two box classes do not convert to
    // each other.
    QWidget *target = c.Memo ? static_cast<QWidget *>(memo) : edit;
    // Both boxes get the same limit and start text, but the keys and the final check use just the
    // chosen one.
    edit->SetMaxLength(c.MaxLength);
    memo->SetMaxLength(c.MaxLength);
    edit->SetText(QString::fromUtf16(c.Start));
    memo->SetText(QString::fromUtf16(c.Start));
    for (const char *name : c.Keys) {
        const QPoint at = CentreOf(Address->Key(QString::fromLatin1(name)));
        Address->HandleKeyboardEvent(TKeyAction::kaPress, at, target);
        Address->HandleKeyboardEvent(TKeyAction::kaRelease, at, target);
    }
    EXPECT_EQ(c.Memo ? memo->Text() : edit->Text(), QString::fromUtf16(c.Text));
}

// "101동" is four characters long. With a limit of 5, the word 지하 is cut to 지 and 옥탑 to 옥, and of
// two digits the second is dropped. With a limit of 4 a space has no room, but after a Backspace
// there is space for one more, giving "1012". With 0 the whole word fits.
INSTANTIATE_TEST_SUITE_P(
    Table, AddressPadLimits,
    ::testing::Values(
        TLimitedCase{"edit_digits_stop_at_limit", false, 5, u"101동", {"btn1", "btn2"}, u"101동1"},
        TLimitedCase{"edit_word_cut_at_limit", false, 5, u"101동", {"btnBasement"}, u"101동지"},
        TLimitedCase{"edit_space_at_limit", false, 4, u"101동", {"btnSpace"}, u"101동"},
        TLimitedCase{"edit_without_limit", false, 0, u"101동", {"btnBasement"}, u"101동지하"},
        TLimitedCase{"memo_digits_stop_at_limit", true, 5, u"101동", {"btn1", "btn2"}, u"101동1"},
        TLimitedCase{"memo_word_cut_at_limit", true, 5, u"101동", {"btnRooftop"}, u"101동옥"},
        TLimitedCase{
            "edit_backspace_then_type", false, 4, u"101동", {"btnBackspace", "btn2"}, u"1012"}),
    NamedCase<TLimitedCase>);

} // namespace
