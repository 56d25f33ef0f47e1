/*
 * Composes syllables from a stream of jamo by keeping two views of the same composition: the keys
 * typed so far and the table indexes they add up to. Input tries each jamo on a copy of the
 * syllable with Join. If it fits, both views advance together; if not, the finished text goes into
 * the result and Replay rebuilds the indexes from the keys that remain. Backspace also works on
 * the keys and replays them. Text turns indexes into one character, so code that changes the keys
 * has to bring the syllable up to date before Preedit is read.
 */
#include "UHangulComposer.h"

#include <algorithm>
#include <array>

namespace {

// Compatibility jamo of the initials, medials and finals, in the order of the precomposed
// syllable block (U+AC00 + (initial × 21 + medial) × 28 + final).
constexpr std::array<char16_t, 19> kInitials = {u'ㄱ', u'ㄲ', u'ㄴ', u'ㄷ', u'ㄸ', u'ㄹ', u'ㅁ',
                                                u'ㅂ', u'ㅃ', u'ㅅ', u'ㅆ', u'ㅇ', u'ㅈ', u'ㅉ',
                                                u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ'};
constexpr std::array<char16_t, 21> kMedials = {u'ㅏ', u'ㅐ', u'ㅑ', u'ㅒ', u'ㅓ', u'ㅔ', u'ㅕ',
                                               u'ㅖ', u'ㅗ', u'ㅘ', u'ㅙ', u'ㅚ', u'ㅛ', u'ㅜ',
                                               u'ㅝ', u'ㅞ', u'ㅟ', u'ㅠ', u'ㅡ', u'ㅢ', u'ㅣ'};
constexpr std::array<char16_t, 28> kFinals = {0,     u'ㄱ', u'ㄲ', u'ㄳ', u'ㄴ', u'ㄵ', u'ㄶ',
                                              u'ㄷ', u'ㄹ', u'ㄺ', u'ㄻ', u'ㄼ', u'ㄽ', u'ㄾ',
                                              u'ㄿ', u'ㅀ', u'ㅁ', u'ㅂ', u'ㅄ', u'ㅅ', u'ㅆ',
                                              u'ㅇ', u'ㅈ', u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ'};

struct TPair
{
    char16_t First;
    char16_t Second;
    char16_t Joined;
};
constexpr std::array<TPair, 7> kVowelPairs = {{{u'ㅗ', u'ㅏ', u'ㅘ'},
                                               {u'ㅗ', u'ㅐ', u'ㅙ'},
                                               {u'ㅗ', u'ㅣ', u'ㅚ'},
                                               {u'ㅜ', u'ㅓ', u'ㅝ'},
                                               {u'ㅜ', u'ㅔ', u'ㅞ'},
                                               {u'ㅜ', u'ㅣ', u'ㅟ'},
                                               {u'ㅡ', u'ㅣ', u'ㅢ'}}};
constexpr std::array<TPair, 11> kFinalPairs = {{{u'ㄱ', u'ㅅ', u'ㄳ'},
                                                {u'ㄴ', u'ㅈ', u'ㄵ'},
                                                {u'ㄴ', u'ㅎ', u'ㄶ'},
                                                {u'ㄹ', u'ㄱ', u'ㄺ'},
                                                {u'ㄹ', u'ㅁ', u'ㄻ'},
                                                {u'ㄹ', u'ㅂ', u'ㄼ'},
                                                {u'ㄹ', u'ㅅ', u'ㄽ'},
                                                {u'ㄹ', u'ㅌ', u'ㄾ'},
                                                {u'ㄹ', u'ㅍ', u'ㄿ'},
                                                {u'ㄹ', u'ㅎ', u'ㅀ'},
                                                {u'ㅂ', u'ㅅ', u'ㅄ'}}};

// Gives the position of AChar, or -1. Zero never matches, so the "no final" entry at kFinals[0]
// cannot be found by a search.
template <size_t N> int IndexIn(const std::array<char16_t, N> &ATable, char16_t AChar)
{
    for (size_t i = 0; i < N; ++i)
        if (ATable[i] == AChar && AChar != 0)
            return int(i);
    return -1;
}

// The order of the two jamo counts: ㄱ then ㅅ gives ㄳ, while ㅅ then ㄱ gives 0, meaning no pair.
template <size_t N>
char16_t JoinPair(const std::array<TPair, N> &APairs, char16_t AFirst, char16_t ASecond)
{
    for (const TPair &p : APairs)
        if (p.First == AFirst && p.Second == ASecond)
            return p.Joined;
    return 0;
}

} // namespace

// The range also holds joined consonants such as ㄳ, which are in kFinals but not in kInitials, so
// a consonant is not always a possible initial.
bool THangulComposer::IsConsonant(QChar AChar)
{
    return AChar.unicode() >= 0x3131 && AChar.unicode() <= 0x314E;
}

bool THangulComposer::IsVowel(QChar AChar)
{
    return AChar.unicode() >= 0x314F && AChar.unicode() <= 0x3163;
}

bool THangulComposer::IsJamo(QChar AChar)
{
    return IsConsonant(AChar) || IsVowel(AChar);
}

// Changes S in place. The tables are searched by character, and what is stored is the index, which
// Text later puts into its formula.
bool THangulComposer::Join(TSyllable &S, QChar AJamo)
{
    const char16_t c = AJamo.unicode();
    const bool hasInitial = S.Initial >= 0;
    const bool hasMedial = S.Medial >= 0;
    const bool isEmpty = !hasInitial && !hasMedial && S.Final == 0;
    if (IsConsonant(AJamo)) {
        if (isEmpty) {
            // A consonant that cannot begin a syllable (ㄳ) still shows on its own.
            S.Initial = IndexIn(kInitials, c);
            // IndexIn reports a miss as -1, but a missing final is 0, hence the max.
            if (S.Initial < 0)
                S.Final = std::max(0, IndexIn(kFinals, c));
            return S.Initial >= 0 || S.Final > 0;
        }
        if (!hasInitial || !hasMedial)
            return false; // a lone consonant or a lone vowel takes no final
        if (S.Final == 0) {
            S.Final = std::max(0, IndexIn(kFinals, c)); // ㄸ ㅃ ㅉ are never finals
            return S.Final > 0;
        }
        // Final 8 is ㄹ; with ㄱ typed next the pair gives ㄺ, stored as 9. A joined final is never
        // the first half of a pair, so a third consonant is refused.
        const char16_t joined = JoinPair(kFinalPairs, kFinals[size_t(S.Final)], c);
        if (!joined)
            return false;
        S.Final = IndexIn(kFinals, joined);
        return true;
    }
    if (!IsVowel(AJamo) || S.Final > 0)
        return false; // after a final the caller moves it onto the next syllable
    // No initial is required here, so a lone vowel is held as a medial and can still join: ㅗ then
    // ㅏ shows ㅘ.
    if (!hasMedial) {
        S.Medial = IndexIn(kMedials, c);
        return S.Medial >= 0;
    }
    const char16_t joined = JoinPair(kVowelPairs, kMedials[size_t(S.Medial)], c);
    if (!joined)
        return false;
    S.Medial = IndexIn(kMedials, joined);
    return true;
}

QString THangulComposer::Text(const TSyllable &S)
{
    // For 한 the indexes are 18, 0 and 4: (18 × 21 + 0) × 28 + 4 = 10588, and 0xAC00 + 10588 is
    // U+D55C. A final of 0 gives the open syllable, 하.
    if (S.Initial >= 0 && S.Medial >= 0)
        return QString(QChar(char16_t(0xAC00 + (S.Initial * 21 + S.Medial) * 28 + S.Final)));
    if (S.Initial >= 0)
        return QString(QChar(kInitials[size_t(S.Initial)]));
    if (S.Medial >= 0)
        return QString(QChar(kMedials[size_t(S.Medial)]));
    if (S.Final > 0)
        return QString(QChar(kFinals[size_t(S.Final)]));
    return {};
}

// Rebuilds the syllable from nothing because indexes cannot be stepped back: a medial ㅘ may have
// come from one key or from ㅗ and ㅏ, and only FKeys knows which.
void THangulComposer::Replay()
{
    FSyllable = TSyllable();
    for (QChar key : FKeys)
        Join(FSyllable, key);
}

QString THangulComposer::Preedit() const
{
    return Text(FSyllable);
}

THangulComposer::TResult THangulComposer::Input(QChar AJamo)
{
    TResult result;
    if (!IsJamo(AJamo)) {
        result.Commit = Commit();
        return result;
    }
    // Join works on a copy, so FSyllable and FKeys change only once the jamo is accepted.
    TSyllable next = FSyllable;
    if (Join(next, AJamo)) {
        FKeys.push_back(AJamo);
        FSyllable = next;
    } else if (IsVowel(AJamo) && FSyllable.Initial >= 0 && FSyllable.Medial >= 0
               && FSyllable.Final > 0) {
        // The last consonant typed into the final begins the next syllable.
        const QChar moved = FKeys.back();
        // For 값 + ㅏ the keys are ㄱ ㅏ ㅂ ㅅ. Taking off ㅅ and replaying gives 갑, which is committed;
        // the keys then become ㅅ ㅏ and replay to 사. The commit text must be read between the two
        // replays, since the second overwrites FSyllable.
        FKeys.pop_back();
        Replay();
        result.Commit = Preedit();
        FKeys = {moved, AJamo};
        Replay();
    } else {
        // Nothing moves over here: ㄱ followed by ㄱ commits the first and starts again with the
        // second.
        result.Commit = Preedit();
        FKeys = {AJamo};
        Replay();
    }
    result.Preedit = Preedit();
    return result;
}

// Removing the only key still returns true, with an empty Preedit, so the caller clears the shown
// jamo and deletes no other text. Committed syllables are out of reach, as their keys are gone.
bool THangulComposer::Backspace(TResult &AResult)
{
    AResult = TResult();
    if (FKeys.empty())
        return false;
    FKeys.pop_back();
    Replay();
    AResult.Preedit = Preedit();
    return true;
}

QString THangulComposer::Commit()
{
    // The text has to be taken before the state is cleared.
    const QString text = Preedit();
    FKeys.clear();
    FSyllable = TSyllable();
    return text;
}
