/*
 * Exercises TAppSettingBase on real files: loading, typed reads and writes by dotted path, and
 * saving. A typical test puts bytes at SettingsPath(), constructs the settings, which loads them,
 * and then checks the values, the codes recorded in FLog and the names left in the folder.
 * Parameterised suites feed in files that do not parse, cannot be read or hold damaged characters.
 * Other tests let two processes share one file, let several threads share one object, and reach
 * the file through symbolic links.
 */
#include "UAppSettings.Bases.h"

#include "TestCaseNames.h"
#include "support/SettingsTestUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TJson = nlohmann::ordered_json;

// Lists the keys in the order the object stores them, so a test can check a member's position as
// well as its presence.
std::vector<std::string> Keys(const TJson &AObject)
{
    std::vector<std::string> keys;
    for (auto it = AObject.begin(); it != AObject.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

TEST_F(SettingsFileTest, AMissingFileGivesDefaultsAndTheSaveCreatesFolderAndFile)
{
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTINGS_FILE_NOT_FOUND")));
    // Reading a missing member stores the default in the document, which is why the save below
    // writes "store-id": 0 although nothing was written explicitly.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("user.store-id"), 0), 0);
    settings.SaveSettingFile();
    EXPECT_EQ(ReadFile(SettingsPath()),
              QByteArray("\xEF\xBB\xBF{\n    \"user\": {\n        \"store-id\": 0\n    }\n}"));
}

// Finds what a load has set aside next to the settings file, by the file's name followed by AMark
// and any ending. The results are full paths that can be handed straight to ReadFile.
QStringList KeptAside(const QString &ASettingsPath, const QString &AMark)
{
    const QDir folder = QFileInfo(ASettingsPath).dir();
    QStringList kept;
    for (const QString &name :
         folder.entryList({QFileInfo(ASettingsPath).fileName() + AMark + QStringLiteral("*")},
                          QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        kept << folder.filePath(name);
    return kept;
}

struct UnparsableCase
{
    const char *Name;
    // Written to the settings path unchanged, and expected back byte for byte from the file set
    // aside.
    QByteArray Bytes;
};

class SettingsUnparsableTest : public SettingsFileTest,
                               public ::testing::WithParamInterface<UnparsableCase>
{
};

TEST_P(SettingsUnparsableTest, IsKeptAsideAndDefaultsReplaceIt)
{
    WriteFile(SettingsPath(), GetParam().Bytes);
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTINGS_FILE_READ_ERROR")));
    // This read also puts the default into the document; the last check of the test finds
    // "styleName" in the saved file for that reason.
    EXPECT_EQ(settings.ReadString(QStringLiteral("general.styleName"), QStringLiteral("default")),
              QStringLiteral("default"));

    const QStringList kept = KeptAside(SettingsPath(), QStringLiteral(".unreadable-"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFile(kept[0]), GetParam().Bytes);

    settings.SaveSettingFile();
    EXPECT_TRUE(ReadFile(SettingsPath()).contains("styleName"));
}

// The second text is well-formed JSON and has to be refused for its depth alone: 100,000 nested
// arrays must end as an ordinary read error and not exhaust the stack.
INSTANTIATE_TEST_SUITE_P(Files, SettingsUnparsableTest,
                         ::testing::Values(UnparsableCase{"BrokenText", "{ \"user\": { broken"},
                                           UnparsableCase{"NestedAHundredThousandLevels",
                                                          "{\"a\":" + QByteArray(100000, '[')
                                                              + QByteArray(100000, ']') + "}"}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// A settings file that exists but cannot be read: how it is made, whether it is kept aside by
// renaming, and whether the save that follows writes the defaults or leaves it alone.
struct UnreadableCase
{
    const char *Name;
    std::function<void(const QString &APath)> Make;
    bool KeptAside;
};

class SettingsUnreadableTest : public SettingsFileTest,
                               public ::testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(SettingsUnreadableTest, IsNeverReplacedByTheDefaults)
{
    // Make creates a file, link, folder or pipe but not the folders above it, so the parent has to
    // exist first.
    QDir().mkpath(QFileInfo(SettingsPath()).absolutePath());
    GetParam().Make(SettingsPath());
    const QFileInfo before(SettingsPath());
    // An ASSERT inside Make leaves just that lambda, so its success is checked again here.
    // exists() looks at a link's target, hence the separate question about the link itself.
    ASSERT_TRUE(before.exists() || before.isSymLink());
    // Size and kind are noted before the settings are constructed, because the load may rename the
    // file and free the path.
    const qint64 sizeBefore = before.size();
    const bool wasLink = before.isSymLink();
    const bool wasFolder = before.isDir();

    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTINGS_FILE_READ_ERROR")));
    EXPECT_EQ(settings.ToJson(), TJson::object());
    // The value 7 marks the new document: finding it at the settings path later shows that the
    // save wrote there.
    settings.WriteInteger(QStringLiteral("user.store-id"), 7);
    settings.SaveSettingFile();

    const QStringList kept = KeptAside(SettingsPath(), QStringLiteral(".unreadable-"));
    if (GetParam().KeptAside) {
        // The original moved aside untouched; the save wrote a new file in its place.
        ASSERT_EQ(kept.size(), 1);
        // Size and kind stand in for the content, which cannot be compared: one original is over
        // the size limit and the other cannot be read.
        EXPECT_EQ(QFileInfo(kept[0]).size(), sizeBefore);
        EXPECT_EQ(QFileInfo(kept[0]).isSymLink(), wasLink);
        EXPECT_TRUE(ReadFile(SettingsPath()).contains("\"store-id\": 7"));
    } else {
        // Nothing could be moved aside, so the save refuses to replace what stands there.
        EXPECT_TRUE(kept.isEmpty());
        EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTING_SAVE_FAILED")));
        const QFileInfo after(SettingsPath());
        EXPECT_TRUE(after.exists());
        EXPECT_EQ(after.isDir(), wasFolder);
        // A pipe is no folder before or after, so the isDir comparison alone would miss a regular
        // file put in its place. This line catches that.
        EXPECT_FALSE(after.isFile());
    }
    EXPECT_FALSE(QFileInfo::exists(SettingsPath() + QStringLiteral(".saving")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsUnreadableTest,
    ::testing::Values(
        UnreadableCase{"LargerThanTheLimit",
                       [](const QString &APath) {
                           QFile file(APath);
                           ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                           // One byte over the limit is the smallest size that must be refused.
                           // Resizing extends the file without the test having to produce its
                           // content.
                           ASSERT_TRUE(file.resize(TAppSettingBase::kMaxSettingFileBytes + 1));
                       },
                       true},
        // Reading this link's target fails with an I/O error for any user.
        UnreadableCase{"ReadFails",
                       [](const QString &APath) {
                           ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), APath));
                       },
                       true},
        UnreadableCase{"AFolder", [](const QString &APath) { ASSERT_TRUE(QDir().mkpath(APath)); },
                       false},
        UnreadableCase{"APipe",
                       [](const QString &APath) {
                           // Opening a pipe for reading normally blocks until a writer appears, so
                           // a load that simply opened this path would hang the test.
                           ASSERT_EQ(::mkfifo(QFile::encodeName(APath).constData(), 0600), 0);
                       },
                       false}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(SettingsFileTest, TheTemporaryFileOfAnInterruptedSaveIsRemovedWhenLoading)
{
    WriteFile(SettingsPath(), "{\"user\": {\"store-id\": 3}}");
    // The fixed name of an earlier version, and a name of its own.
    WriteFile(SettingsPath() + QStringLiteral(".saving"), "\xEF\xBB\xBF{\n    \"user\": {");
    WriteFile(SettingsPath() + QStringLiteral(".saving-0d6f2f0e-8d3c-4c4e-9a51-6f1d2b7c3e10"),
              "\xEF\xBB\xBF{");
    WriteFile(SettingsPath() + QStringLiteral(".backup"), "{}"); // the user's own copy stays
    // Another process's save under way holds its file's lock: that file stays.
    const QString underWay =
        SettingsPath() + QStringLiteral(".saving-6b1e5d1a-1f0c-4f5e-8b7d-2c9e4a3f1d22");
    WriteFile(underWay, "\xEF\xBB\xBF{");
    // The lock belongs to this open descriptor and has to last until the constructor below has
    // finished; closing the descriptor releases it. flock also conflicts between two separate
    // opens within one process, so the test can play the other process itself.
    const int lockedFd = ::open(QFile::encodeName(underWay).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lockedFd, 0);
    ASSERT_EQ(::flock(lockedFd, LOCK_EX), 0);
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    ::close(lockedFd);
    // The complete settings file is what counts: its 3 is read, and the unfinished texts beside it
    // are not taken for newer content.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("user.store-id"), 0), 3);
    // entryList sorts by name, so the expected order is fixed. The two files without a lock are
    // gone, while the backup and the locked one remain.
    EXPECT_EQ(
        QFileInfo(SettingsPath()).dir().entryList(QDir::Files),
        (QStringList{QStringLiteral("appSettings.json"), QStringLiteral("appSettings.json.backup"),
                     QFileInfo(underWay).fileName()}));
}

// A restart overlapping the old process's last save: two processes load and save one settings
// file again and again, at the same time (this test runs itself again as the second process).
// Every save succeeds, every read of the file meanwhile finds a whole document, and in the end
// the folder holds the settings file alone.
TEST_F(SettingsFileTest, TwoProcessesSavingOneFileLeaveNoTornEmptyOrStrayFile)
{
    // The variable decides the role of a process: if it is set, this is the second process, and
    // its value is the path of the first one's settings file.
    constexpr const char *kChildVariable = "DALVENOR_SETTINGS_SECOND_SAVER";
    constexpr int kSaves = 150;
    // With 150 saves and a load before every tenth, each process loads the file 15 times, at i =
    // 0, 10 and so on up to 140.
    constexpr int kSavesPerLoad = 10;
    // Larger than what one write of the file system takes at once.
    const QString pad(100 * 1024, QLatin1Char('p'));
    const auto saveAgainAndAgain = [&](const QString &APath, const QString &AWho) {
        std::unique_ptr<TAppSettingBase> settings;
        for (int i = 0; i < kSaves; ++i) {
            // Now and then a start's load, which removes what interrupted saves left.
            if (i % kSavesPerLoad == 0)
                settings = std::make_unique<TAppSettingBase>(QStringLiteral("default"), APath);
            // Each process writes under its own name, so the end of the test can tell whose save
            // came last. The count finishes at 149.
            settings->WriteInteger(AWho + QStringLiteral(".count"), i);
            settings->WriteString(AWho + QStringLiteral(".pad"), pad);
            settings->SaveSettingFile();
        }
    };
    // This branch must come before the process is started below; otherwise the second process
    // would start a third, and so on.
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        // Both begin together: the first process says when.
        std::cout << "ready" << std::endl;
        // Blocks until the first process sends its line, so the time this process needed to start
        // does not shorten the overlap.
        std::string go;
        std::getline(std::cin, go);
        // The path is taken from the variable so that both processes work on the same file,
        // whatever folder this process's own fixture uses.
        saveAgainAndAgain(qEnvironmentVariable(kChildVariable), QStringLiteral("second"));
        EXPECT_FALSE(FLog->Has(QStringLiteral("APPSETTING_SAVE_FAILED")));
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), SettingsPath());
    QProcess second;
    second.setProcessEnvironment(environment);
    // The program runs itself with a filter made from the current test's name, so the second
    // process runs this one test and takes the branch above.
    second.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=SettingsFileTest.")
         + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())});
    ASSERT_TRUE(second.waitForStarted());
    QByteArray line; // the test framework's lines come first
    // Lines are read until one is exactly "ready". The inner loop waits up to 120 seconds at a
    // time for more output and fails the test if none arrives.
    while (line != "ready\n") {
        while (!second.canReadLine())
            ASSERT_TRUE(second.waitForReadyRead(120000));
        line = second.readLine();
    }

    std::atomic<bool> isDone{false};
    std::atomic<int> reads{0};
    std::atomic<int> broken{0};
    // Reads the raw file alongside both savers, without a settings object that could load or tidy
    // up. A failed open is skipped, but a text that cannot be parsed counts as broken.
    std::thread reader([&] {
        while (!isDone.load()) {
            QFile file(SettingsPath());
            if (!file.open(QIODevice::ReadOnly))
                continue; // not there yet
            bool isValidText = true;
            if (TAppSettingBase::ParseSettingText(file.readAll(), isValidText).is_discarded())
                ++broken;
            ++reads;
        }
    });
    second.write("go\n");
    // QProcess buffers what is written to it, and no event loop runs during the saves. Without
    // this wait the second process might not get its line until the first had finished saving.
    ASSERT_TRUE(second.waitForBytesWritten(120000));
    saveAgainAndAgain(SettingsPath(), QStringLiteral("first"));
    const bool isSecondDone = second.waitForFinished(300000);
    isDone.store(true);
    reader.join();
    // Checked after the join, because a failing ASSERT returns at once and destroying a thread
    // that is still joinable ends the whole program.
    ASSERT_TRUE(isSecondDone);
    const QString output = QString::fromLocal8Bit(second.readAll());
    EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: a run whose filter matches no test can also end with 0.
    // The summary line shows that the test really ran.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_FALSE(FLog->Has(QStringLiteral("APPSETTING_SAVE_FAILED")));
    // Without at least one read, a count of zero broken reads would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(broken.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ(QFileInfo(SettingsPath()).dir().entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("appSettings.json")});
    // The file holds the last save of one of the two, whole.
    TAppSettingBase last(QStringLiteral("default"), SettingsPath());
    // Last count and full pad are checked together, so a file that holds the end of one save and a
    // shortened part of another does not pass.
    const bool isFirstLast = last.ReadInteger(QStringLiteral("first.count"), -1) == kSaves - 1
                             && last.ReadString(QStringLiteral("first.pad"), {}) == pad;
    const bool isSecondLast = last.ReadInteger(QStringLiteral("second.count"), -1) == kSaves - 1
                              && last.ReadString(QStringLiteral("second.pad"), {}) == pad;
    EXPECT_TRUE(isFirstLast || isSecondLast);
}

// A settings file that is a symbolic link is read and saved where the link leads: the target
// gets the new content and the link stays a link.
TEST_F(SettingsFileTest, ALinkedSettingsFileIsWrittenThroughTheLink)
{
    struct TCase
    {
        const char *Name;
        bool IsTargetThere; // else the link leads to a file that does not exist yet
        bool IsChain;       // a link to a link to the file
        bool IsBroken;      // the file holds no JSON: it is kept aside beside itself
    };
    const std::vector<TCase> cases = {
        {"link to a file", true, false, false},
        {"link to a missing file", false, false, false},
        {"link to a link to a file", true, true, false},
        {"link to a file that does not parse", true, false, true},
    };
    const QString folder = QFileInfo(SettingsPath()).absolutePath();
    const QString elsewhere = FHome.path() + QStringLiteral("/elsewhere");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share the same paths, so both folders are emptied first; a link or kept-aside
        // file from the previous case would spoil the exact listings below.
        QDir(folder).removeRecursively();
        QDir(elsewhere).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        const QString target = elsewhere + QStringLiteral("/settings.json");
        if (c.IsTargetThere)
            WriteFile(target, c.IsBroken ? "{ broken" : "{\"user\": {\"store-id\": 3}}");
        QString linkTarget = target;
        // The chain runs from appSettings.json to middle.json to settings.json, so a save that
        // follows one link only would replace middle.json with a file.
        if (c.IsChain) {
            linkTarget = elsewhere + QStringLiteral("/middle.json");
            ASSERT_TRUE(QFile::link(target, linkTarget));
        }
        ASSERT_TRUE(QFile::link(linkTarget, SettingsPath()));

        TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
        // The 3 is expected only from a target that exists and parses; a missing or broken one
        // gives the default 0.
        EXPECT_EQ(settings.ReadInteger(QStringLiteral("user.store-id"), 0),
                  c.IsTargetThere && !c.IsBroken ? 3 : 0);
        settings.WriteInteger(QStringLiteral("user.store-id"), 7);
        settings.SaveSettingFile();

        EXPECT_FALSE(FLog->Has(QStringLiteral("APPSETTING_SAVE_FAILED")));
        EXPECT_TRUE(QFileInfo(SettingsPath()).isSymLink());
        // symLinkTarget goes one step, so in the chain it names middle.json. The comparison shows
        // that the first link still leads where it did.
        EXPECT_EQ(QFileInfo(SettingsPath()).symLinkTarget(),
                  QFileInfo(linkTarget).absoluteFilePath());
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        // Loads the target by its own path, which proves that the new content arrived there and
        // not merely at the link.
        const TAppSettingBase reloaded(QStringLiteral("default"), target);
        EXPECT_EQ(reloaded.ToJson(), settings.ToJson());
        // Nothing is left beside the link or the target.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden),
                  QStringList{QStringLiteral("appSettings.json")});
        // Built in the name order that entryList uses: middle.json, then settings.json, then the
        // kept-aside file, whose longer name begins with settings.json.
        QStringList expected{QStringLiteral("settings.json")};
        if (c.IsChain)
            expected.prepend(QStringLiteral("middle.json"));
        // The search starts from the target, because a broken file is set aside in its own folder
        // and not beside the link.
        const QStringList keptAside = KeptAside(target, QStringLiteral(".unreadable-"));
        EXPECT_EQ(keptAside.size(), c.IsBroken ? 1 : 0);
        for (const QString &kept : keptAside) {
            expected += QFileInfo(kept).fileName();
            EXPECT_EQ(ReadFile(kept), QByteArray("{ broken"));
        }
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::System | QDir::Hidden), expected);
    }
}

struct InvalidTextCase
{
    const char *Name;
    QByteArray Bytes; // "general.styleName" holds a damaged character; "user.store-id" is 5
};

class SettingsInvalidTextTest : public SettingsFileTest,
                                public ::testing::WithParamInterface<InvalidTextCase>
{
};

TEST_P(SettingsInvalidTextTest, IsReportedAndKeptBeforeTheCharacterIsReplaced)
{
    WriteFile(SettingsPath(), GetParam().Bytes);
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTINGS_FILE_INVALID_TEXT")));
    // The damage is confined to one text: the member after it still reads as 5, not as the default
    // 0.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("user.store-id"), 0), 5);
    EXPECT_TRUE(settings.ReadString(QStringLiteral("general.styleName"), QString())
                    .contains(QChar::ReplacementCharacter));

    const QStringList copies = KeptAside(SettingsPath(), QStringLiteral(".invalid-text-"));
    ASSERT_EQ(copies.size(), 1);
    // The copy is the one place where the damaged bytes survive a later save, since the document
    // in memory already holds the replacement character.
    EXPECT_EQ(ReadFile(copies[0]), GetParam().Bytes);
    EXPECT_EQ(ReadFile(SettingsPath()), GetParam().Bytes); // in use, not moved
}

// Encodes AText as UTF-16 with the signature FF FE, with AInserted in place of "#". A single
// 16-bit unit is inserted, so half of a surrogate pair can be placed without its partner.
QByteArray Utf16Le(const QString &AText, char16_t AInserted)
{
    QString text = AText;
    text.replace(QStringLiteral("#"), QString(QChar(AInserted)));
    QByteArray bytes("\xFF\xFE");
    // size() counts 16-bit units, hence the factor 2. The units are copied in the machine's own
    // byte order, which matches the signature on a little-endian machine.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

// The "#" marks where each case inserts its damage. It sits before "store-id", so reading the 5
// shows that the text after the damage survived.
const QString kDamagedDocument =
    QStringLiteral("{\"general\": {\"styleName\": \"다#크\"}, \"user\": {\"store-id\": 5}}");

// The byte FF never occurs in UTF-8, C0 AF is a two-byte form of a character that fits in one
// byte, and D800 is the first half of a pair with no second half.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsInvalidTextTest,
    ::testing::Values(
        InvalidTextCase{"Utf8WithSignature",
                        "\xEF\xBB\xBF" + kDamagedDocument.toUtf8().replace("#", "\xFF")},
        InvalidTextCase{"Utf8OverlongSequence", kDamagedDocument.toUtf8().replace("#", "\xC0\xAF")},
        InvalidTextCase{"Utf16LoneSurrogate", Utf16Le(kDamagedDocument, 0xD800)}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// Damaged characters in a text that does not parse either: the file is moved aside once, under
// one name, both faults reported with it; no second copy of the same bytes stays behind.
TEST_F(SettingsFileTest, AnUnparsableFileWithInvalidTextIsSetAsideOnce)
{
    // The byte FF damages the string, and the bare word after it breaks the syntax, so both faults
    // occur in one load.
    const QByteArray bytes = "{ \"general\": { \"styleName\": \"\xFF\" broken";
    WriteFile(SettingsPath(), bytes);
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTINGS_FILE_INVALID_TEXT")));
    EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTINGS_FILE_READ_ERROR")));
    const QStringList aside = KeptAside(SettingsPath(), QStringLiteral(".unreadable-"));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadFile(aside[0]), bytes);
    EXPECT_TRUE(KeptAside(SettingsPath(), QStringLiteral(".invalid-text-")).isEmpty());
    // The count of one includes hidden files: the settings path itself is vacated and the file set
    // aside is all that is left.
    const QStringList names = QFileInfo(SettingsPath()).dir().entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(names.size(), 1) << names.join(QStringLiteral(", ")).toStdString();
}

TEST_F(SettingsFileTest, LoadReportsTrueForAnUnparsableFileAndFalseForAMissingOne)
{
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    // The result tells whether a file was there, not whether its content was usable; a caller
    // cannot take true to mean that values were loaded.
    EXPECT_FALSE(settings.LoadSettingFile(SettingsPath()));
    WriteFile(SettingsPath(), "[1, 2]"); // JSON, but not an object
    EXPECT_TRUE(settings.LoadSettingFile(SettingsPath()));
    // The array is not adopted as the document. An empty object takes its place, so later reads
    // and writes by path still have an object to start from.
    EXPECT_EQ(settings.ToJson(), TJson::object());
    WriteFile(SettingsPath(), "{\"a\": {\"b\": 1}}");
    EXPECT_TRUE(settings.LoadSettingFile(SettingsPath()));
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("a.b"), 0), 1);
}

// One bad value of the file costs only itself: a text cut between the two halves of an emoji
// reads with U+FFFD, a number beyond the doubles as no number (its reader's default); the rest
// of the file is read, nothing is logged as unreadable or kept aside.
TEST_F(SettingsFileTest, AFileWithOneBadValueReadsWithTheRest)
{
    WriteFile(SettingsPath(),
              R"({"general": {"styleName": "dark", "memo": "치킨 \ud83d", "tip": "\udc00a"},)"
              R"( "devices": {"printer": {"copies": 1e400, "port": 3}}})");
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    EXPECT_FALSE(FLog->Has(QStringLiteral("APPSETTINGS_FILE_READ_ERROR")));
    EXPECT_TRUE(KeptAside(SettingsPath(), QStringLiteral(".unreadable-")).isEmpty());
    EXPECT_EQ(settings.ReadString(QStringLiteral("general.styleName"), QStringLiteral("default")),
              QStringLiteral("dark"));
    // One lone half turns into one U+FFFD, and the text before it, including the space, is kept.
    EXPECT_EQ(settings.ReadString(QStringLiteral("general.memo"), QString()),
              QStringLiteral("치킨 \uFFFD"));
    EXPECT_EQ(settings.ReadString(QStringLiteral("general.tip"), QString()), QStringLiteral("\uFFFD"
                                                                                            "a"));
    // The number that does not fit yields the default 1, while its neighbour "port" in the same
    // object still reads as 3.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("devices.printer.copies"), 1), 1);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("devices.printer.port"), 0), 3);
}

TEST_F(SettingsFileTest, ReadsTextWithUtf8OrUtf16SignaturesOrNone)
{
    const QString text = QStringLiteral("{\"general\": {\"styleName\": \"다크\"}}");
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // The same text is stored as UTF-8 with a signature, as UTF-8 without one and as UTF-16 with
    // one, and has to read the same each time.
    for (const QByteArray &bytes :
         {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), text.toUtf8(), utf16}) {
        WriteFile(SettingsPath(), bytes);
        TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
        EXPECT_EQ(settings.ReadString(QStringLiteral("general.styleName"), QString()),
                  QStringLiteral("다크"));
    }
}

TEST_F(SettingsFileTest, SavesSignatureIndentationAndUnescapedTextAtomically)
{
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    settings.WriteString(QStringLiteral("general.styleName"), QStringLiteral("기본"));
    settings.WriteBoolean(QStringLiteral("general.low-performance-mode"), true);
    settings.SaveSettingFile();
    const QByteArray bytes = ReadFile(SettingsPath());
    // Compared byte for byte: the signature, four spaces per level, members in the order they were
    // written, Korean letters as UTF-8 and not as escapes, and no line break at the end.
    EXPECT_EQ(bytes,
              QByteArray("\xEF\xBB\xBF")
                  + QStringLiteral("{\n    \"general\": {\n        \"styleName\": \"기본\",\n"
                                   "        \"low-performance-mode\": true\n    }\n}")
                        .toUtf8());
    // Only the settings file remains in the folder: no temporary file is left behind.
    EXPECT_EQ(QFileInfo(SettingsPath()).dir().entryList(QDir::Files),
              QStringList{QStringLiteral("appSettings.json")});
    TAppSettingBase reloaded(QStringLiteral("default"), SettingsPath());
    EXPECT_EQ(reloaded.ToJson(), settings.ToJson());
}

TEST_F(SettingsFileTest, AFailedSaveIsLoggedAndLeavesWhatStoodThere)
{
    // The settings path is taken by a folder, which no save may replace.
    WriteFile(SettingsPath() + QStringLiteral("/inner"), "x");
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    settings.WriteInteger(QStringLiteral("a.b"), 2);
    EXPECT_NO_THROW(settings.SaveSettingFile());
    EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTING_SAVE_FAILED")));
    EXPECT_EQ(ReadFile(SettingsPath() + QStringLiteral("/inner")), QByteArray("x"));
    // The listing asks for files only, so the folder at the settings path does not show up; an
    // empty list means that no temporary file was left.
    EXPECT_EQ(QFileInfo(SettingsPath()).dir().entryList(QDir::Files), QStringList());
}

TEST_F(SettingsFileTest, ASaveIntoAFolderThatIsAFileFailsQuietly)
{
    WriteFile(FHome.path() + QStringLiteral("/blocker"), "x");
    // The parent of this path is a regular file, so neither a folder nor a temporary file can be
    // created there.
    TAppSettingBase settings(QStringLiteral("default"),
                             FHome.path() + QStringLiteral("/blocker/appSettings.json"));
    settings.WriteInteger(QStringLiteral("a.b"), 2);
    EXPECT_NO_THROW(settings.SaveSettingFile());
    EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTING_SAVE_FAILED")));
}

TEST_F(SettingsFileTest, ARewrittenMemberMovesToTheEndOfItsObject)
{
    WriteFile(SettingsPath(), "{\"general\": {\"styleName\": \"a\", \"x\": 1}}");
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    settings.WriteString(QStringLiteral("general.styleName"), QStringLiteral("b"));
    const TJson general = settings.ToJson()["general"];
    // A write removes the member and appends it again, so the order styleName, x becomes x,
    // styleName. Code that relies on member order has to allow for this.
    EXPECT_EQ(Keys(general), (std::vector<std::string>{"x", "styleName"}));
    EXPECT_EQ(general["styleName"], "b");
}

TEST_F(SettingsFileTest, WritingCreatesTheObjectsOnThePath)
{
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    settings.WriteInteger(QStringLiteral("a.b.c"), 5);
    // Neither "a" nor "b" existed, so the write created both objects on the way to "c".
    EXPECT_EQ(settings.ToJson(), TJson::parse(R"({"a": {"b": {"c": 5}}})"));
}

TEST_F(SettingsFileTest, APathWithoutADotWritesAndLogsNothing)
{
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    // The constructor has already logged the missing file, so the number of codes is compared
    // before and after the write instead of being expected to be zero.
    const auto logged = FLog->Codes().size();
    settings.WriteString(QStringLiteral("top"), QStringLiteral("x"));
    EXPECT_EQ(settings.ToJson(), TJson::object());
    EXPECT_EQ(FLog->Codes().size(), logged);
}

TEST_F(SettingsFileTest, WritingThroughAValueThatIsNoObjectIsLoggedAndChangesNothing)
{
    WriteFile(SettingsPath(), "{\"a\": 1}");
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    // The member "a" holds the number 1, so nothing can be placed below it. The write is given up
    // and logged, and the 1 is not replaced by an object.
    settings.WriteBoolean(QStringLiteral("a.b"), true);
    EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTINGS_CHANGE_ERROR")));
    EXPECT_EQ(settings.ToJson(), TJson::parse(R"({"a": 1})"));
}

// One row of the conversion table. The values are JSON texts so that the number 3 and the string
// "3" stay different, both in the result and in what the document holds afterwards.
struct ReadCase
{
    const char *Stored;   // JSON of "v.x", or nullptr for missing
    const char *Kind;     // "int", "float", "bool", "bool-nowrite", "string"
    const char *Expected; // the value read, as JSON
    const char *After;    // "v.x" afterwards, as JSON ("null" when absent)
};

class SettingsReadTest : public SettingsFileTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(SettingsReadTest, ReadsConvertAndWriteBackDefaultsWhereTheyShould)
{
    const ReadCase &c = GetParam();
    if (c.Stored)
        WriteFile(SettingsPath(), QByteArray("{\"v\": {\"x\": ") + c.Stored + "}}");
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    const QString path = QStringLiteral("v.x");
    const std::string kind = c.Kind;
    TJson read;
    // The defaults are 7, 2.5, true and "d". A row that expects one of the first two or the last
    // shows a fallback; for booleans the stored value afterwards tells more than the result.
    if (kind == "int")
        read = settings.ReadInteger(path, 7);
    else if (kind == "float")
        read = settings.ReadFloat(path, 2.5);
    else if (kind == "bool")
        read = settings.ReadBoolean(path, true, true);
    else if (kind == "bool-nowrite")
        read = settings.ReadBoolean(path, true, false);
    else
        read = settings.ReadString(path, QStringLiteral("d")).toStdString();
    EXPECT_EQ(read, TJson::parse(c.Expected));
    const TJson document = settings.ToJson();
    const TJson *after = TAppSettingBase::Find(document, path);
    // A missing member becomes a null value here, so a row can write "null" for a member that must
    // not have been created.
    EXPECT_EQ(after ? *after : TJson(), TJson::parse(c.After));
}

// The string "12" converts to 12 and stays a string, while 1.5 read as an integer gives the
// default 7 and stays 1.5. Missing members are filled with the default except in "bool-nowrite".
// "TRUE" is understood and kept, but "yes" is not, so it gives the default and is overwritten with
// true when writing back is asked for.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsReadTest,
    ::testing::Values(
        ReadCase{"\"12\"", "int", "12", "\"12\""}, ReadCase{"1.5", "int", "7", "1.5"},
        ReadCase{nullptr, "int", "7", "7"}, ReadCase{"\"1.25\"", "float", "1.25", "\"1.25\""},
        ReadCase{"\"fast\"", "float", "2.5", "\"fast\""}, ReadCase{nullptr, "float", "2.5", "2.5"},
        ReadCase{"\"TRUE\"", "bool", "true", "\"TRUE\""}, ReadCase{"0", "bool", "false", "0"},
        ReadCase{"\"yes\"", "bool", "true", "true"},
        ReadCase{"\"yes\"", "bool-nowrite", "true", "\"yes\""},
        ReadCase{nullptr, "bool-nowrite", "true", "null"}, ReadCase{"3", "string", "\"3\"", "3"},
        ReadCase{nullptr, "string", "\"d\"", "\"d\""}),
    [](const auto &AInfo) {
        // Stored is a null pointer for a missing member and must not be joined to a std::string,
        // so a word replaces it in the test name.
        const char *stored = AInfo.param.Stored ? AInfo.param.Stored : "missing";
        return CaseName(std::string(AInfo.param.Kind) + " " + stored, AInfo.index);
    });

TEST_F(SettingsFileTest, ReadArrayReturnsACopyOrCreatesAnEmptyArray)
{
    WriteFile(SettingsPath(), "{\"devices\": {\"list\": [1], \"use\": true}}");
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    auto list = settings.ReadArray(QStringLiteral("devices.list"));
    ASSERT_TRUE(list);
    list->push_back(2); // a copy: the document keeps [1]
    EXPECT_EQ(settings.ToJson()["devices"]["list"], TJson::parse("[1]"));
    // Two outcomes have to stay apart: a path that holds something else gives no array, while a
    // missing path gives an empty one and creates it in the document.
    // TDeviceSettingBinding::PrepareEntry relies on both.
    EXPECT_FALSE(settings.ReadArray(QStringLiteral("devices.use")));
    EXPECT_EQ(settings.ReadArray(QStringLiteral("devices.other")), TJson::array());
    EXPECT_TRUE(settings.ValueExists(QStringLiteral("devices.other")));
}

TEST_F(SettingsFileTest, RemoveValueWorksOnCopiesAndOnTheDocument)
{
    WriteFile(SettingsPath(), "{\"user\": {\"user-id\": \"a\", \"user-password\": \"d\"}}");
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    TJson copy = settings.ToJson();
    // The form that takes a document changes just that document. The password disappears from the
    // copy and stays in the settings until the member form below removes it there.
    TAppSettingBase::RemoveValue(copy, QStringLiteral("user.user-password"));
    EXPECT_FALSE(copy["user"].contains("user-password"));
    EXPECT_TRUE(settings.ValueExists(QStringLiteral("user.user-password")));
    settings.RemoveValue(QStringLiteral("user.user-password"));
    EXPECT_FALSE(settings.ValueExists(QStringLiteral("user.user-password")));
}

TEST_F(SettingsFileTest, ThreadsReadAndWriteWhileTheMainThreadSaves)
{
    TAppSettingBase settings(QStringLiteral("default"), SettingsPath());
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    // Eight threads write to paths of their own, t0 to t7, and read shared paths together. Reading
    // the missing shared list creates it, so even these reads compete to change the document.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // A thread ends after 2000 rounds or when told to stop, so the test finishes even if
            // the saves take long.
            for (int i = 0; !stop.load() && i < 2000; ++i) {
                const QString path = QStringLiteral("threads.t%1").arg(t);
                settings.WriteInteger(path, i);
                (void)settings.ReadInteger(path, 0);
                (void)settings.ReadBoolean(QStringLiteral("shared.flag"), true);
                (void)settings.ReadArray(QStringLiteral("shared.list"));
            }
        });
    }
    // These saves overlap with the threads' changes, so the document is turned into text while
    // others want to modify it.
    for (int i = 0; i < 20; ++i)
        settings.SaveSettingFile();
    stop.store(true);
    for (auto &thread : threads)
        thread.join();
    // Saved once more after all threads have ended, because a save during the run may lack their
    // last values and would differ from the document in memory.
    settings.SaveSettingFile();
    TAppSettingBase reloaded(QStringLiteral("default"), SettingsPath());
    EXPECT_EQ(reloaded.ToJson(), settings.ToJson());
}

} // namespace
