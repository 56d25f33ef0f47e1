#pragma once

#include <QChar>
#include <QString>

#include <vector>

// Composes Hangul syllables from the jamo of the Korean two-set layout, inside the program, so
// the on-screen keyboard never needs the system's input method: an initial consonant, a vowel
// (two vowels may join: ㅗ+ㅏ=ㅘ) and an optional final consonant (two may join: ㄹ+ㄱ=ㄺ).
// A vowel after a final takes the final's last consonant as its own initial (방 + ㅏ = 바 + 아,
// 닭 + ㅏ = 달 + 가). Backspace takes back the last jamo typed into the syllable (값 → 갑 → 가 →
// ㄱ).
//
// Input is compatibility jamo (U+3131..U+3163). The syllable being composed is the preedit;
// finished syllables come out as commit text. Plain value type; no Qt objects.
class THangulComposer final
{
public:
    struct TResult
    {
        QString Commit;  // text finished by this input, to insert before the preedit
        QString Preedit; // the syllable being composed now (empty when none)
    };

    [[nodiscard]] static bool IsJamo(QChar AChar);
    [[nodiscard]] static bool IsConsonant(QChar AChar);
    [[nodiscard]] static bool IsVowel(QChar AChar);

    // Feeds one jamo. Anything else commits the composition and is not consumed (Commit holds
    // the finished syllable; the caller types the character itself).
    TResult Input(QChar AJamo);
    // Takes back the last jamo of the composition. False when nothing is being composed (the
    // caller then deletes text as usual).
    bool Backspace(TResult &AResult);
    // Ends the composition: returns the syllable to commit (empty when none).
    QString Commit();

    [[nodiscard]] bool IsComposing() const { return !FKeys.empty(); }
    [[nodiscard]] QString Preedit() const;

private:
    // Indexes into the initial (0..18), medial (0..20) and final (1..27) tables; -1 / 0: none.
    struct TSyllable
    {
        int Initial = -1;
        int Medial = -1;
        int Final = 0;
    };

    // Adds AJamo to the syllable if it can join it; false when it starts a new syllable.
    static bool Join(TSyllable &ASyllable, QChar AJamo);
    [[nodiscard]] static QString Text(const TSyllable &ASyllable);
    void Replay();

    std::vector<QChar> FKeys; // the jamo typed into the current syllable, in order
    TSyllable FSyllable;
};
