/*
 * Feeds jamo one at a time to the Hangul composer and compares what it commits with what it still
 * holds as preedit. A table runs short key sequences through a helper that plays the part of the
 * edit, collecting committed text and handling Backspace when the composer has nothing to take
 * back. Two direct tests pin down the Backspace and Commit contracts. The last test builds the
 * syllables from their initial, medial and final and checks them against the Unicode formula.
 */
#include "support/KitTestSupport.h"

#include "UHangulComposer.h"

#include <gtest/gtest.h>

// The Hangul automaton: typed jamo, with "<" for Backspace, give the committed text and the
// syllable still being composed.

namespace {

struct TComposeCase
{
    const char *Name;
    const char16_t *Keys; // jamo; '<' is Backspace; any other character ends the composition
    const char16_t *Committed;
    // What is left uncommitted after the last key; empty when the composition has ended.
    const char16_t *Preedit;
};

// Runs the keys; a Backspace with nothing composing deletes the last committed character, as
// the keyboard does through the edit.
void Type(const QString &AKeys, QString &ACommitted, QString &APreedit)
{
    THangulComposer composer;
    for (QChar key : AKeys) {
        if (key == QLatin1Char('<')) {
            THangulComposer::TResult result;
            // False means the composer had nothing to take back. For "방1" followed by two
            // Backspaces, the first removes "1" and the second the whole of "방", since a committed
            // syllable is no longer split into jamo.
            if (!composer.Backspace(result))
                ACommitted.chop(1);
            continue;
        }
        if (!THangulComposer::IsJamo(key)) {
            // Input returns the syllable that the key ended but not the key itself, so the key is
            // added here: ㅂㅏㅇ1 gives "방" and then "1".
            ACommitted += composer.Input(key).Commit + key;
            continue;
        }
        ACommitted += composer.Input(key).Commit;
    }
    // Read from the composer and not from the last result, so it is also right when the last key
    // was a Backspace.
    APreedit = composer.Preedit();
}

class HangulComposition : public ::testing::TestWithParam<TComposeCase>
{
};

TEST_P(HangulComposition, ComposesCommitsAndTakesBack)
{
    const TComposeCase &c = GetParam();
    QString committed;
    QString preedit;
    Type(QString::fromUtf16(c.Keys), committed, preedit);
    EXPECT_EQ(committed, QString::fromUtf16(c.Committed));
    EXPECT_EQ(preedit, QString::fromUtf16(c.Preedit));
}

// A vowel after a final takes that final as its own initial: ㅂㅏㅇㅏ commits 바 and composes 아. A
// two-key final gives up its second half (닭 becomes 달 and 가), but ㅆ is one key and moves whole (이
// and 써). A consonant that cannot join the final commits the syllable, as ㄸ does after 가.
// Backspace undoes one key of the current syllable and does not pull a moved consonant back, so 바
// and 아 become 바 and ㅇ. The case double_final_bs_splits contains no Backspace; it splits the pair
// ㅂㅅ.
INSTANTIATE_TEST_SUITE_P(
    Table, HangulComposition,
    ::testing::Values(TComposeCase{"initial_only", u"ㅂ", u"", u"ㅂ"},
                      TComposeCase{"initial_and_vowel", u"ㅂㅏ", u"", u"바"},
                      TComposeCase{"with_final", u"ㅂㅏㅇ", u"", u"방"},
                      TComposeCase{"final_moves_to_next_vowel", u"ㅂㅏㅇㅏ", u"바", u"아"},
                      TComposeCase{"two_syllables", u"ㅎㅏㄴㄱㅡㄹ", u"한", u"글"},
                      TComposeCase{"double_final", u"ㄷㅏㄹㄱ", u"", u"닭"},
                      TComposeCase{"double_final_splits", u"ㄷㅏㄹㄱㅏ", u"달", u"가"},
                      TComposeCase{"double_final_bs_splits", u"ㄱㅏㅂㅅㅣ", u"갑", u"시"},
                      TComposeCase{"no_pair_starts_syllable", u"ㄱㅏㄱㄴ", u"각", u"ㄴ"},
                      TComposeCase{"compound_vowel", u"ㄱㅗㅏ", u"", u"과"},
                      TComposeCase{"compound_vowel_with_final", u"ㄱㅜㅓㄴ", u"", u"권"},
                      TComposeCase{"eui", u"ㅇㅡㅣ", u"", u"의"},
                      TComposeCase{"lone_vowels", u"ㅏㅏ", u"ㅏ", u"ㅏ"},
                      TComposeCase{"lone_vowel_pair", u"ㅗㅏ", u"", u"ㅘ"},
                      TComposeCase{"two_initials", u"ㄱㄱ", u"ㄱ", u"ㄱ"},
                      TComposeCase{"shifted_initial", u"ㅃㅏ", u"", u"빠"},
                      TComposeCase{"double_consonant_final", u"ㅇㅣㅆ", u"", u"있"},
                      TComposeCase{"double_consonant_final_moves", u"ㅇㅣㅆㅓ", u"이", u"써"},
                      TComposeCase{"never_final_starts_syllable", u"ㄱㅏㄸ", u"가", u"ㄸ"},
                      TComposeCase{"non_jamo_commits", u"ㅂㅏㅇ1", u"방1", u""},
                      TComposeCase{"space_commits", u"ㄱㅏ ㄴㅏ", u"가 ", u"나"},
                      TComposeCase{"address_word", u"ㅇㅗㄱㅌㅏㅂ", u"옥", u"탑"},
                      TComposeCase{"bs_takes_final", u"ㅂㅏㅇ<", u"", u"바"},
                      TComposeCase{"bs_takes_half_of_pair", u"ㄱㅏㅂㅅ<", u"", u"갑"},
                      TComposeCase{"bs_to_nothing", u"ㄱㅏㅂㅅ<<<<", u"", u""},
                      TComposeCase{"bs_splits_compound_vowel", u"ㄱㅗㅏ<", u"", u"고"},
                      TComposeCase{"bs_after_commit_deletes", u"ㅂㅏㅇ1<<", u"", u""},
                      TComposeCase{"bs_after_move", u"ㅂㅏㅇㅏ<", u"바", u"ㅇ"},
                      TComposeCase{"bs_then_more", u"ㄷㅏㄹ<ㄴ", u"", u"단"}),
    NamedCase<TComposeCase>);

TEST(HangulComposer, BackspaceWithoutCompositionIsLeftToTheEdit)
{
    THangulComposer composer;
    THangulComposer::TResult result;
    EXPECT_FALSE(composer.Backspace(result));
    composer.Input(QChar(u'ㄱ'));
    EXPECT_TRUE(composer.Backspace(result));
    // Taking back the last jamo succeeds with an empty preedit, which differs from the false
    // returned when there was nothing to take.
    EXPECT_TRUE(result.Preedit.isEmpty());
    EXPECT_FALSE(composer.IsComposing());
}

TEST(HangulComposer, CommitEndsTheSyllable)
{
    THangulComposer composer;
    composer.Input(QChar(u'ㅁ'));
    composer.Input(QChar(u'ㅜ'));
    composer.Input(QChar(u'ㄴ'));
    EXPECT_EQ(composer.Commit(), QStringLiteral("문"));
    EXPECT_FALSE(composer.IsComposing());
    // A vowel typed now must not reach back for the final of 문. If the state had survived Commit,
    // ㅏ would commit 무 and compose 나.
    EXPECT_EQ(composer.Input(QChar(u'ㅏ')).Commit, QString());
}

// Every syllable of the two-set layout comes out of its keys, so the tables cover the block.
TEST(HangulComposer, EveryInitialMedialFinalComposes)
{
    // The order matters: the position in the string is the initial's index in the Unicode syllable
    // formula used below. The same holds for the medials and finals.
    const QString initials = QStringLiteral("ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ");
    // Medials as typed: compound vowels as two keys.
    const QStringList medials = {
        QStringLiteral("ㅏ"),   QStringLiteral("ㅐ"),   QStringLiteral("ㅑ"),
        QStringLiteral("ㅒ"),   QStringLiteral("ㅓ"),   QStringLiteral("ㅔ"),
        QStringLiteral("ㅕ"),   QStringLiteral("ㅖ"),   QStringLiteral("ㅗ"),
        QStringLiteral("ㅗㅏ"), QStringLiteral("ㅗㅐ"), QStringLiteral("ㅗㅣ"),
        QStringLiteral("ㅛ"),   QStringLiteral("ㅜ"),   QStringLiteral("ㅜㅓ"),
        QStringLiteral("ㅜㅔ"), QStringLiteral("ㅜㅣ"), QStringLiteral("ㅠ"),
        QStringLiteral("ㅡ"),   QStringLiteral("ㅡㅣ"), QStringLiteral("ㅣ")};
    // Index 0 is the empty final, a syllable that ends in its vowel. ㄲ and ㅆ are typed as one key,
    // while the other compound finals take two.
    const QStringList finals = {QString(),
                                QStringLiteral("ㄱ"),
                                QStringLiteral("ㄲ"),
                                QStringLiteral("ㄱㅅ"),
                                QStringLiteral("ㄴ"),
                                QStringLiteral("ㄴㅈ"),
                                QStringLiteral("ㄴㅎ"),
                                QStringLiteral("ㄷ"),
                                QStringLiteral("ㄹ"),
                                QStringLiteral("ㄹㄱ"),
                                QStringLiteral("ㄹㅁ"),
                                QStringLiteral("ㄹㅂ"),
                                QStringLiteral("ㄹㅅ"),
                                QStringLiteral("ㄹㅌ"),
                                QStringLiteral("ㄹㅍ"),
                                QStringLiteral("ㄹㅎ"),
                                QStringLiteral("ㅁ"),
                                QStringLiteral("ㅂ"),
                                QStringLiteral("ㅂㅅ"),
                                QStringLiteral("ㅅ"),
                                QStringLiteral("ㅆ"),
                                QStringLiteral("ㅇ"),
                                QStringLiteral("ㅈ"),
                                QStringLiteral("ㅊ"),
                                QStringLiteral("ㅋ"),
                                QStringLiteral("ㅌ"),
                                QStringLiteral("ㅍ"),
                                QStringLiteral("ㅎ")};
    for (int l = 0; l < initials.size(); ++l)
        for (int v = 0; v < medials.size(); ++v)
            for (int t = 0; t < finals.size(); ++t) {
                // A fresh composer for each syllable, so that nothing pending can be committed
                // into the next one.
                THangulComposer composer;
                QString committed;
                for (QChar key : QString(initials[l]) + medials[v] + finals[t])
                    committed += composer.Input(key).Commit;
                // 21 medials times 28 finals follow each initial. For 한, l=18, v=0 and t=4 give
                // 0xAC00 + 10584 + 4 = 0xD55C. The largest indices, 18, 20 and 27, give 0xD7A3, so
                // the value fits char16_t.
                const QChar expected(char16_t(0xAC00 + (l * 21 + v) * 28 + t));
                // Nothing may be committed on the way: a two-key vowel or final that failed to
                // combine would show up here as an early commit. The asserts stop at the first
                // failure, and the printed indices identify it among 11172 combinations.
                ASSERT_TRUE(committed.isEmpty()) << l << ' ' << v << ' ' << t;
                ASSERT_EQ(composer.Preedit(), QString(expected)) << l << ' ' << v << ' ' << t;
            }
}

} // namespace
