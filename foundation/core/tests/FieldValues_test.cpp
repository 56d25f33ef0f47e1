#include "UFendixModel.Fields.h"
#include "UFendixModel.Values.h"
#include "UVariantUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values on both sides of every storage boundary: short ASCII text (in the value), text one
// character too long, short non-ASCII text (in the value) and one code unit too long (in a
// shared block), numbers of each kind, booleans, null, unassigned and a kind the value keeps
// boxed.
std::vector<QVariant> SampleVariants()
{
    return {
        QVariant(),
        VarNull(),
        QVariant(5),
        QVariant(qlonglong(5)),
        QVariant(5.0),
        QVariant(5.5),
        QVariant(qlonglong(1) << 40),
        QVariant(true),
        QVariant(false),
        QVariant(QString()),
        QVariant(QStringLiteral("CREATED")),
        QVariant(QStringLiteral("abcdefghijklmn")),  // 14: the longest kept in the value
        QVariant(QStringLiteral("abcdefghijklmno")), // 15: a block
        QVariant(QStringLiteral("서울 강남구")),
        QVariant(QStringLiteral("서울특별시 강")),   // 7 code units: the longest kept in the value
        QVariant(QStringLiteral("서울특별시 강남")), // 8: a block
        QVariant(QStringLiteral("😀")),               // a surrogate pair
        QVariant(QStringLiteral("é")),
        QVariant(QStringLiteral("5")),
        QVariant(QStringList{QStringLiteral("x")}),
    };
}

std::string Describe(const QVariant &AValue)
{
    return std::string(AValue.typeName() ? AValue.typeName() : "unassigned") + " "
           + VarToStr(AValue).toStdString();
}

} // namespace

TEST(FieldValue, BehavesAsTheVariantItWasMadeFrom)
{
    const std::vector<QVariant> samples = SampleVariants();
    for (const QVariant &sample : samples) {
        const TFieldValue value(sample);
        const QVariant back = value.ToVariant();
        EXPECT_EQ(VarKind(back), VarKind(sample)) << Describe(sample);
        EXPECT_TRUE(VarEquals(back, sample) || VarKind(sample) == TVarKind::Other)
            << Describe(sample);
        EXPECT_EQ(value.ToString(), VarToStr(sample)) << Describe(sample);
        EXPECT_EQ(value.ToInt(), VarToInt(sample)) << Describe(sample);
        EXPECT_EQ(value.ToInt64(), VarToInt64(sample)) << Describe(sample);
        EXPECT_EQ(value.ToDouble(), VarToDouble(sample)) << Describe(sample);
        EXPECT_EQ(value.ToBool(), VarToBool(sample)) << Describe(sample);
    }
}

TEST(FieldValue, EqualityAndOrderFollowTheVariantRules)
{
    const std::vector<QVariant> samples = SampleVariants();
    for (const QVariant &left : samples) {
        for (const QVariant &right : samples) {
            const TFieldValue a(left);
            const TFieldValue b(right);
            EXPECT_EQ(a.Equals(b), VarEquals(left, right))
                << Describe(left) << " vs " << Describe(right);
            int expected = 0;
            bool raises = false;
            try {
                expected = VarCompare(left, right);
            } catch (const EVariantError &) {
                raises = true;
            }
            if (raises) {
                EXPECT_THROW((void)a.Compare(b), EVariantError)
                    << Describe(left) << " vs " << Describe(right);
            } else {
                EXPECT_EQ(a.Compare(b), expected) << Describe(left) << " vs " << Describe(right);
            }
        }
    }
}

TEST(FieldValue, CopiesShareTextAndOutliveTheOriginal)
{
    const QString longText = QStringLiteral("문 앞에 두고 벨 눌러주세요");
    TFieldValue copy;
    {
        TFieldValue original(longText);
        copy = original;
        TFieldValue moved(std::move(original));
        EXPECT_TRUE(moved.Equals(copy));
        EXPECT_FALSE(original.isValid());
    }
    EXPECT_EQ(copy.ToString(), longText);
    EXPECT_EQ(copy.ToUtf8(), longText.toStdString());

    // UTF-8 in: ASCII up to the short length and other text up to the wide length stay in the
    // value, anything longer goes to a block; both read back the same text, decoded as
    // QString::fromUtf8 decodes it (a leading byte order mark dropped, malformed bytes replaced).
    struct TCase
    {
        const char *Text;
        bool InValue;
    };
    for (const TCase c : {TCase{"", true},
                          TCase{"qorvan", true},
                          TCase{"abcdefghijklmn", true},
                          TCase{"abcdefghijklmno", false},
                          TCase{"김라이더", true},
                          TCase{"서울특별시 강", true},
                          TCase{"서울특별시 강남", false},
                          TCase{"😀😀😀", true},
                          TCase{"😀😀😀😀", false},
                          TCase{"\xEF\xBB\xBF"
                                "ab",
                                true},
                          TCase{"\xEF\xBB\xBF"
                                "김민수",
                                true},
                          TCase{"\xFF\xFE"
                                "ab",
                                true},
                          TCase{"a\xEA\xB9", true},
                          TCase{"\xC0\xAF\xED\xA0\x80", true},
                          TCase{"😀 문 앞 \xF4\x90\x80\x80", false},
                          TCase{"\xF4\x8F\xBF\xBF\xF0\x90\x80\x80", true},
                          TCase{"\xE0\x80\xAF\xF0\x80\x80\xAF", true},
                          TCase{"\xEF\xBF\xBE\xEF\xB7\x90", true},
                          TCase{"김\x80민\xC3", true},
                          TCase{"\xF5\x80\x80\x80", true},
                          TCase{"서울특별시 강남구 테헤란로 152 타워 1층 문 앞에 두고 벨을 "
                                "눌러주세요 감사합니다",
                                false}}) {
        const TFieldValue value = TFieldValue::FromUtf8(c.Text);
        EXPECT_EQ(value.ToString(), QString::fromUtf8(c.Text)) << c.Text;
        EXPECT_TRUE(value.Equals(TFieldValue(QString::fromUtf8(c.Text)))) << c.Text;
        EXPECT_EQ(value.HeapBytes() == 0, c.InValue) << c.Text;
        // The same bytes in a text long enough for a block of its own.
        const std::string longText =
            std::string(c.Text) + " 서울특별시 강남구 테헤란로 152 타워 " + c.Text;
        EXPECT_EQ(TFieldValue::FromUtf8(longText).ToString(), QString::fromStdString(longText))
            << c.Text;
    }
}

// What a read compares before it writes a field that still holds an earlier value: the same text
// in any form gives exactly the same value, another text or another kind does not, and a text
// FromUtf8 would have to repair never counts as held (it is written again).
TEST(FieldValue, KnowsExactlyWhetherItHoldsWhatAReadWouldStore)
{
    const std::vector<std::string> texts = {
        "",
        "A",
        "AB",
        "ABC",
        "ABCD",
        "ABCE",
        "CREATED",
        "CREATEd",
        "050-7000-1234",
        "050-7000-1235",
        "150-7000-1234",
        "abcdefghijklmn",
        "abcdefghijklmno",
        "abcdefghijklmnp",
        "김민수",
        "김민수 ",
        "서울특별시 강",
        "서울특별시 강남",
        "서울특별시 강북",
        "😀😀😀",
        "😀😀😁",
        "서울특별시 강남구 테헤란로 152 타워 1층",
        "서울특별시 강남구 테헤란로 152 타워 2층",
        "\xEF\xBB\xBF"
        "CREATED",
        "\xEF\xBB\xBF"
        "김민수",
        "김\x80민수",
        "\xF4\x90\x80\x80",
        "\xC0\xAF",
        "김A",
        "김\xE0\x81\x81", // "A" in three bytes (overlong)
        "김\xED\xA0\x80", // a surrogate
        "김\xEB\xAF",     // cut short
        "김민",
        "café",
        "cafè",
        "caf\xC3", // cut short
        "5 €",
        "5 \xEE\x80\x80", // a private-use character, above the surrogates
        "김😀",
        "김\xF0\x9F\x98", // cut short
    };
    const auto isWellFormed = [](const std::string &AText) {
        return !AText.starts_with("\xEF\xBB\xBF")
               && QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()))
                          .toStdString()
                      == AText;
    };
    for (const std::string &heldText : texts) {
        const TFieldValue held = TFieldValue::FromUtf8(heldText);
        for (const std::string &readText : texts) {
            const TFieldValue read = TFieldValue::FromUtf8(readText);
            const bool sameText = held.ToString() == read.ToString();
            EXPECT_EQ(held.IsExactly(read), sameText) << heldText << " / " << readText;
            // Never held when the read would store another value; held whenever it would store
            // the same one from well-formed text.
            if (held.HoldsUtf8(readText))
                EXPECT_TRUE(sameText) << heldText << " / " << readText;
            else
                EXPECT_FALSE(sameText && isWellFormed(readText)) << heldText << " / " << readText;
        }
        EXPECT_FALSE(TFieldValue(5).HoldsUtf8(heldText)) << heldText;
    }

    // Numbers: the kind and the bits.
    EXPECT_TRUE(TFieldValue::FromInteger(5).IsExactly(TFieldValue(5)));
    EXPECT_FALSE(TFieldValue::FromInteger(5).IsExactly(TFieldValue(5.0)));
    EXPECT_FALSE(TFieldValue(5).IsExactly(TFieldValue(qlonglong(5))));
    EXPECT_FALSE(TFieldValue(0.0).IsExactly(TFieldValue(-0.0)));
    EXPECT_FALSE(TFieldValue(true).IsExactly(TFieldValue(1)));
    EXPECT_FALSE(TFieldValue::MakeNull().IsExactly(TFieldValue()));
    EXPECT_FALSE(TFieldValue(QStringLiteral("5")).IsExactly(TFieldValue(5)));
    // An unassigned value is unassigned, whatever a move left in it.
    TFieldValue movedFrom(7);
    const TFieldValue moved(std::move(movedFrom));
    EXPECT_TRUE(movedFrom.IsExactly(TFieldValue()));
    EXPECT_TRUE(moved.IsExactly(TFieldValue(7)));
}

// A key matches exactly the keys of the same bytes, whatever its length: one byte changed
// anywhere, or the key cut or grown by one, is another key.
TEST(JsonKey, MatchesExactlyTheKeysOfTheSameBytes)
{
    for (std::size_t size = 0; size <= 40; ++size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            text.push_back(static_cast<char>('a' + (i * 7) % 26));
        const std::string copy = text; // other memory, the same bytes
        const TJsonKey key(text);
        EXPECT_TRUE(key == TJsonKey(copy)) << text;
        EXPECT_EQ(key.Hash(), TJsonKey(copy).Hash()) << text;
        for (std::size_t at = 0; at < size; ++at) {
            for (const char other : {'A', '\0', '\xFF'}) {
                std::string changed = text;
                changed[at] = other;
                EXPECT_FALSE(key == TJsonKey(changed)) << text << " at " << at;
                EXPECT_FALSE(TJsonKey(changed) == key) << text << " at " << at;
            }
        }
        const std::string longer = text + "a";
        EXPECT_FALSE(key == TJsonKey(longer)) << text;
        EXPECT_FALSE(key == TJsonKey(std::string(text + '\0'))) << text;
        if (size > 0) {
            EXPECT_FALSE(key == TJsonKey(std::string_view(text).substr(0, size - 1))) << text;
        }
    }
}
