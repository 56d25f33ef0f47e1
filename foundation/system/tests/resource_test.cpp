/*
 * Checks that enciphered text resources load correctly, and that a missing or damaged one gives
 * empty text instead of an error. Intact data comes from fixture files, and damaged variants are
 * derived from them or built with chosen padding bytes, then written to a temporary folder that a
 * TResourceUtil of its own reads. The remaining tests cover loading without deciphering, the
 * program's own resources, and the images and sounds that are registered as they are.
 */
#include "UResourceUtils.h"

#include "DalvenorResourceKey.h"
#include "TestPaths.h"
#include "UEncryptionUtils.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kFixtureDir = TestBinaryDir() + QStringLiteral("/foundation/system/fixtures/enc");

QByteArray ReadFile(const QString &APath)
{
    QFile file(APath);
    // A file that cannot be opened reads as empty, just like a file without content.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteFile(const QString &APath, const QByteArray &AData)
{
    QFile file(APath);
    // A failed assertion leaves only this helper: the calling test is marked as failed but goes
    // on. The data is flushed when the QFile is destroyed on return.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
}

// Ciphertext under the resource key and IV rule whose last block has the given plain bytes
// (PKCS#7 padding is whatever those bytes say).
QByteArray RawResourceBlock(const QByteArray &APlainBlock)
{
    const QByteArray key(dalvenor::kResourceKeyText);
    // Encryption adds padding of its own: a full block of 16 bytes becomes 32. Keeping the first
    // 16 drops that extra block, so the given bytes stand where the padding is read.
    return TEncryptionUtil::EncryptBytes(APlainBlock, key, {})->left(APlainBlock.size());
}

} // namespace

TEST(ResourceUtil, FixtureEncipheredByTheToolLoadsWithAnyLetterCase)
{
    const TResourceUtil util(kFixtureDir);
    EXPECT_EQ(util.LoadStringResource(QStringLiteral("fixture_empty_object"), true),
              QStringLiteral("{}"));
    // Resource names are matched without case, while ResourceNames() further down gives the name
    // as it is stored.
    EXPECT_EQ(util.LoadStringResource(QStringLiteral("FIXTURE_EMPTY_OBJECT"), true),
              QStringLiteral("{}"));
    const QString korean = util.LoadStringResource(QStringLiteral("fixture_korean"), true);
    EXPECT_EQ(QJsonDocument::fromJson(korean.toUtf8()).object().value(QStringLiteral("text")),
              QStringLiteral("한국어 텍스트"));
    EXPECT_TRUE(util.ResourceNames().contains(QStringLiteral("Fixture_Korean")));
}

TEST(ResourceUtil, MissingResourceLoadsAsEmptyText)
{
    const TResourceUtil util(kFixtureDir);
    EXPECT_TRUE(util.LoadStringResource(QStringLiteral("no_such_resource"), true).isEmpty());
    // A null name counts as a missing resource too.
    EXPECT_TRUE(util.LoadStringResource(QString(), true).isEmpty());
    EXPECT_TRUE(ResourceUtil().LoadStringResource(QStringLiteral("no_such_resource")).isEmpty());
}

TEST(ResourceUtil, ToolWritesBase64LinesOfAtMost76CharactersWithCrLf)
{
    const QByteArray raw = ReadFile(kFixtureDir + QStringLiteral("/Fixture_Korean"));
    ASSERT_FALSE(raw.isEmpty());
    // Splitting at the line feed leaves a carriage return at the end of each line but the last,
    // which has no line break after it.
    const QList<QByteArray> lines = raw.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (i + 1 < lines.size()) {
            ASSERT_TRUE(line.endsWith('\r'));
            line.chop(1);
            // Lines before the last must be full, and only the last may be shorter: 100
            // characters, for example, give lines of 76 and 24.
            EXPECT_EQ(line.size(), 76);
        }
        EXPECT_LE(line.size(), 76);
    }
    // The plain text is not readable in the enciphered file.
    EXPECT_FALSE(raw.contains("text"));
}

TEST(ResourceUtil, TamperedResourceLoadsAsEmptyText)
{
    const QByteArray good = ReadFile(kFixtureDir + QStringLiteral("/Fixture_Korean"));
    // Decoded to the raw cipher bytes, so that the "truncated" case shortens the cipher itself and
    // not merely its Base64 text.
    const QByteArray cipher = *TEncryptionUtil::FromBase64Lines(good);
    // Each case breaks one step of the loading. Without its last three bytes the cipher is no
    // whole number of blocks. The padding cases decipher properly but end in an invalid count: 0
    // is too small, 17 exceeds the block of 16, and in 02 01 02 the final 2 asks for two equal
    // bytes but finds 1 before it.
    const struct
    {
        const char *Name;
        QByteArray Data;
    } cases[] = {
        {"corrupt_base64", QByteArray(good).insert(10, "*#")},
        {"truncated", cipher.left(cipher.size() - 3).toBase64()},
        {"last_block_missing", QByteArray()},
        {"padding_zero", RawResourceBlock(QByteArray(15, 'a') + '\0').toBase64()},
        {"padding_mixed", RawResourceBlock(QByteArray(13, 'a') + "\x02\x01\x02").toBase64()},
        {"padding_17", RawResourceBlock(QByteArray(15, 'a') + '\x11').toBase64()},
        {"plain_json", QByteArray("{\"a\": 1}")},
        {"empty", QByteArray()},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases)
        WriteFile(dir.filePath(QString::fromLatin1(c.Name)), c.Data);
    // The intact copy lies in the same folder; if it loads, the empty results of the other cases
    // come from their data and not from the folder.
    WriteFile(dir.filePath(QStringLiteral("good")), good);

    const TResourceUtil util(dir.path());
    // Each case is tried twice, through the file and directly on its bytes, as both ways must give
    // empty text.
    for (const auto &c : cases) {
        EXPECT_TRUE(util.LoadStringResource(QString::fromLatin1(c.Name), true).isEmpty()) << c.Name;
        EXPECT_TRUE(TResourceUtil::DecipherResourceText(c.Data).isEmpty()) << c.Name;
    }
    EXPECT_FALSE(util.LoadStringResource(QStringLiteral("good"), true).isEmpty());
}

TEST(ResourceUtil, UnencipheredLoadReadsTheTextAsIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("plain")), QByteArray("{\"a\": 1}"));
    // With false the text is returned without deciphering, but the name is still matched without
    // case.
    EXPECT_EQ(TResourceUtil(dir.path()).LoadStringResource(QStringLiteral("PLAIN"), false),
              QStringLiteral("{\"a\": 1}"));
}

TEST(ResourceUtil, ProgramResourcesHoldTheEnvironmentTable)
{
    EXPECT_TRUE(
        ResourceUtil().ResourceNames().contains(QStringLiteral("json_fendixDesktopClient")));
    const QString text =
        ResourceUtil().LoadStringResource(QStringLiteral("JSON_FENDIXDESKTOPCLIENT"));
    const QJsonDocument table = QJsonDocument::fromJson(text.toUtf8());
    // Text that was missing or not deciphered would not parse into a JSON object, so this
    // assertion covers the whole way from the name to the readable table.
    ASSERT_TRUE(table.isObject());
    EXPECT_TRUE(table.object().contains(QStringLiteral("current-target")));
}

TEST(ResourceUtil, PlainAssetsAreRegisteredUnenciphered)
{
    // Paths that begin with ":/" are served by Qt's resource system, so the resources have to be
    // registered before they are read.
    RegisterProgramResources();
    const QDir sources(TestSourceDir() + QStringLiteral("/resources"));
    for (const char *folder : {"images", "sounds"}) {
        const QDir dir(sources.filePath(QLatin1String(folder)));
        for (const QString &name : dir.entryList(QDir::Files)) {
            const QByteArray plain = ReadFile(dir.filePath(name));
            // Compared byte for byte with the source file, so a file that had been enciphered or
            // altered on its way into the program would show up here.
            EXPECT_EQ(
                ReadFile(QStringLiteral(":/") + QLatin1String(folder) + QLatin1Char('/') + name),
                plain)
                << name.toStdString();
        }
    }
}
