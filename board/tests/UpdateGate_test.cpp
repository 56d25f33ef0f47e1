// The update gate against the stand-in's update host: signed manifests, digests, versions, and
// an installer that runs only when its bytes are the manifest's.

#include "PoolWaits.h"
#include "support/UpdateHostFixture.h"

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "UDataAccess.CurlClients.h"
#include "UHandOvers.h"
#include "ULifetimes.h"
#include "UUpdateHandlers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// One row of the version table: two version texts and the result of comparing the left one with
// the right. An empty Expected means the pair has no order at all, which is different from 0 for
// equal. Name becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct TVersionCase
{
    const char *Name;
    const char *Left;
    const char *Right;
    std::optional<int> Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TVersionCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const TVersionCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class VersionOrder : public ::testing::TestWithParam<TVersionCase>
{
};

TEST_P(VersionOrder, ComparesNumberByNumber)
{
    // The result is compared exactly and not by its sign: a newer left side has to give 1, not
    // just a positive number.
    EXPECT_EQ(CompareVersions(QString::fromLatin1(GetParam().Left),
                              QString::fromLatin1(GetParam().Right)),
              GetParam().Expected);
}

// As text "1.10" would sort before "1.9"; by number 10 is more than 9, hence 1. The twenty-digit
// part is larger than a 64-bit integer can hold, so the row fails if a part wraps around or is
// refused for its length. In "01.002" against "1.2" the parts are 1 and 1, then 2 and 2, hence 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionOrder,
    ::testing::Values(TVersionCase{"numeric_not_text", "1.10", "1.9", 1},
                      TVersionCase{"missing_parts_are_zero", "1.0", "1.0.0.0", 0},
                      TVersionCase{"older", "1.0.0", "1.0.1", -1},
                      TVersionCase{"leading_zeros", "01.002", "1.2", 0},
                      TVersionCase{"huge_numbers", "1.99999999999999999999", "1.9", 1},
                      TVersionCase{"empty_is_none", "", "1.0", std::nullopt},
                      TVersionCase{"text_is_none", "1.0-beta", "1.0", std::nullopt}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// Adds a short form of publishing, for tests that vary only the version, the digests, the
// signature or the installer, and a look at what the update host was asked for.
class UpdateGateServerTest : public TUpdateHostFixture
{
protected:
    // Publishes a manifest of the two program files; AProgramDigest replaces the program's.
    void Publish(const QString &AVersion, const QString &AProgramDigest, const char *ASignature,
                 const QByteArray &AInstaller, const QString &AInstallerDigest)
    {
        TPublication publication;
        publication.Version = AVersion;
        publication.ProgramDigest = AProgramDigest;
        publication.Signature = ASignature;
        publication.Installer = AInstaller;
        publication.InstallerDigest = AInstallerDigest;
        // The qualification is needed: the five-argument Publish of this class hides the base's
        // Publish, which takes the whole publication. The fields not set above, such as Target,
        // keep their defaults.
        TUpdateHostFixture::Publish(publication);
    }

    // Tells from the host's own request log whether the installer was ever fetched. A refusal that
    // comes before the download can so be told from one that comes after it.
    [[nodiscard]] bool InstallerRequested() const
    {
        for (const auto &request : Server->Control("updates.requests"))
            if (request["path"].get<std::string>().ends_with("/Setup_Dalvenor"))
                return true;
        return false;
    }
};

TEST_F(UpdateGateServerTest, AGoodManifestOfTheSameFilesIsNoUpdate)
{
    // Digests in any letter case; the program's bytes above 0x7F are hashed as they are.
    Publish(QStringLiteral("1.5.0"), Sha256Hex(kProgramBytes).toUpper(), "test", kInstaller,
            Sha256Hex(kInstaller));
    // The published version is newer, but the digests are those of the files already in place, so
    // the version alone does not ask for an update.
    const TUpdateCheck check = CheckNow(Handler());
    EXPECT_FALSE(check.NeedUpdate);
    EXPECT_TRUE(check.Message.isEmpty()) << check.Message.toStdString();
    // The hash is expected as Sha256Hex writes it, not in the upper case that the manifest was
    // given.
    EXPECT_EQ(check.Hash, Sha256Hex(kProgramBytes));
}

TEST_F(UpdateGateServerTest, AGoodManifestWithANewProgramRunsTheCheckedInstaller)
{
    // The digest of any other text will do here: it only has to differ from that of the program in
    // place.
    Publish(QStringLiteral("1.5.0"), Sha256Hex("the next version"), "test", kInstaller,
            Sha256Hex(kInstaller));
    const TUpdateHandler handler = Handler();
    const TUpdateCheck check = CheckNow(handler);
    ASSERT_TRUE(check.NeedUpdate);
    const QString destination = InstallerPath();
    EXPECT_EQ(DownloadAndStartNow(handler, check, destination, {QStringLiteral("/SILENT")}),
              TUpdateHandler::TInstallResult::irStarted);
    // irStarted tells only that the installer was launched. It runs on its own, so its trace has
    // to be waited for.
    EXPECT_TRUE(ProcessEventsUntil([this] { return InstallerRan(); }, 10000));
}

// The stand-in is shared by the suites of a process: its reset forgets what was published, so a
// later suite's update check finds no update left by an earlier one.
TEST_F(UpdateGateServerTest, APublicationDoesNotOutliveTheStandInsReset)
{
    Publish(QStringLiteral("1.5.0"), Sha256Hex("the next version"), "test", kInstaller,
            Sha256Hex(kInstaller));
    // Shows that the publication was in force. Without this, the last expectation would also hold
    // if nothing had ever been published.
    ASSERT_TRUE(CheckNow(Handler()).NeedUpdate);
    Server->Control("reset");
    EXPECT_TRUE(Server->Control("updates.requests").empty());
    EXPECT_FALSE(CheckNow(Handler()).NeedUpdate);
}

TEST_F(UpdateGateServerTest, AManifestSignedByAnotherKeyOrNotAtAllIsIgnored)
{
    for (const char *signature : {"other", "none"}) {
        SCOPED_TRACE(signature);
        // The version is far newer and the program's digest differs, so the signature is the only
        // thing left that can stop the update.
        Publish(QStringLiteral("9.0.0"), Sha256Hex("the next version"), signature, kInstaller,
                Sha256Hex(kInstaller));
        const TUpdateCheck check = CheckNow(Handler());
        EXPECT_FALSE(check.NeedUpdate);
        // A refused manifest carries a message, while a good manifest without an update leaves it
        // empty. That is how a caller tells the two apart.
        EXPECT_FALSE(check.Message.isEmpty());
    }
    EXPECT_FALSE(InstallerRequested());
}

TEST_F(UpdateGateServerTest, AnInstallerThatIsNotTheManifestsNeverRuns)
{
    // The manifest itself is properly signed; only the installer's bytes differ from the digest it
    // names. The check therefore still reports an update, and the mismatch shows only once the
    // installer has been downloaded.
    Publish(QStringLiteral("1.5.0"), Sha256Hex("the next version"), "test", kInstaller,
            Sha256Hex("another installer"));
    const TUpdateHandler handler = Handler();
    const TUpdateCheck check = CheckNow(handler);
    ASSERT_TRUE(check.NeedUpdate);
    const QString destination = InstallerPath();
    EXPECT_EQ(DownloadAndStartNow(handler, check, destination, {}),
              TUpdateHandler::TInstallResult::irDigestMismatch);
    EXPECT_FALSE(QFileInfo::exists(destination));
    // The condition is never true, so this simply handles events for 200 ms. An installer started
    // by mistake gets time to leave its trace before the next line looks for it.
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(InstallerRan());
}

TEST_F(UpdateGateServerTest, AnOlderOrEmptyVersionIsNeverAnUpdate)
{
    // One version is older, one is empty and one is not a number. The last two have no order
    // against the installed version, and no order must not count as newer. The program's digest
    // differs each time, so only the version can hold the update back.
    for (const QString &version : {QStringLiteral("1.3.9"), QString(), QStringLiteral("abc")}) {
        SCOPED_TRACE(version.toStdString());
        Publish(version, Sha256Hex("an older program"), "test", kInstaller, Sha256Hex(kInstaller));
        EXPECT_FALSE(CheckNow(Handler()).NeedUpdate);
    }
}

struct TKeyTargetCase
{
    const char *Target;
    bool IsInstalled;
};

void PrintTo(const TKeyTargetCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Target;
}

// The fixture already brings GoogleTest's Test base, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class UpdateTestKeyTarget : public UpdateGateServerTest,
                            public ::testing::WithParamInterface<TKeyTargetCase>
{
};

TEST_P(UpdateTestKeyTarget, InstallsWhatTheTestKeySignsOnlyInTheDevelopmentTargets)
{
    // Set up before the handler is made, so that a refusal logged at any point from there on is
    // captured.
    TScopedCapturingLogger logs;
    const QString target = QString::fromLatin1(GetParam().Target);
    TPublication publication = NewProgram();
    publication.Target = target;
    TUpdateHostFixture::Publish(publication);
    // The tests are built with the stand-in's key, as a build that does not set its own.
    const TUpdateHandler handler(Settings(target));
    ASSERT_EQ(handler.Settings().PublicKey, StandInUpdatePublicKey());
    const TUpdateCheck check = CheckNow(handler);
    if (GetParam().IsInstalled) {
        ASSERT_TRUE(check.NeedUpdate);
        EXPECT_EQ(DownloadAndStartNow(handler, check, InstallerPath(), {}),
                  TUpdateHandler::TInstallResult::irStarted);
        EXPECT_TRUE(ProcessEventsUntil([this] { return InstallerRan(); }, 10000));
        return;
    }
    EXPECT_FALSE(check.NeedUpdate);
    EXPECT_EQ(check.Message, UpdateNotVerifiableText());
    // Counted before the handmade check below is tried, so the single entry belongs to the update
    // check alone.
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("UPDATE_TEST_KEY_REFUSED")), 1);
    EXPECT_TRUE(logs.Logger().AllText().contains(target));
    // Nor does a check made by hand get past the gate.
    TUpdateCheck forged;
    // The hash is the true one of the installer on the host, so the digest would match if it were
    // downloaded. Only the refusal of the key can stop this, and it has to come before any request
    // is sent.
    forged.NeedUpdate = true;
    forged.InstallerName = QStringLiteral("Setup_Dalvenor");
    forged.InstallerHash = Sha256Hex(kInstaller);
    EXPECT_EQ(DownloadAndStartNow(handler, forged, InstallerPath(), {}),
              TUpdateHandler::TInstallResult::irKeyRefused);
    EXPECT_FALSE(InstallerRequested());
    EXPECT_FALSE(QFileInfo::exists(InstallerPath()));
    EXPECT_FALSE(InstallerRan());
}

INSTANTIATE_TEST_SUITE_P(Targets, UpdateTestKeyTarget,
                         ::testing::Values(TKeyTargetCase{"qc", true},
                                           TKeyTargetCase{"staging", true},
                                           TKeyTargetCase{"production", false},
                                           TKeyTargetCase{"demo", false}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Target); });

TEST_F(UpdateGateServerTest, AMissingFileIsAnUpdate)
{
    // The manifest published next names the program's digest as it is on disk, so the library
    // removed here is the only difference in the files.
    QFile::remove(QDir(FProgram.path()).filePath(QStringLiteral("lib/libtasquin.so")));
    Publish(QStringLiteral("1.4.0.0"), Sha256Hex(kProgramBytes), "test", kInstaller,
            Sha256Hex(kInstaller));
    EXPECT_TRUE(CheckNow(Handler()).NeedUpdate);
}

TEST_F(UpdateGateServerTest, TheAsynchronousCheckAnswersOnTheGuiThreadUnlessItsReceiverWent)
{
    Publish(QStringLiteral("1.5.0"), Sha256Hex("the next version"), "test", kInstaller,
            Sha256Hex(kInstaller));
    const TUpdateHandler handler = Handler();
    std::optional<TUpdateCheck> answer;
    bool onGuiThread = false;
    // The default token is tied to no receiver, so this answer is not dropped. The callback writes
    // to locals by reference, which is why the test waits for it before going on.
    handler.CheckUpdatesAsync(TLifetimeToken(), [&](const TUpdateCheck &ACheck) {
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        answer = ACheck;
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return answer.has_value(); }, 10000));
    EXPECT_TRUE(onGuiThread);
    EXPECT_TRUE(answer->NeedUpdate);

    bool lateAnswer = false;
    {
        // The receiver is gone as soon as the check has been started, and no events are handled in
        // between, so the answer cannot arrive while it still lives. lateAnswer is declared
        // outside the block so that a wrongly delivered answer has a living variable to write to.
        TLifetime receiver;
        handler.CheckUpdatesAsync(receiver.Token(),
                                  [&](const TUpdateCheck &) { lateAnswer = true; });
    }
    // The dropped answer is delivered (or dropped) once no transfer is in flight and the pool
    // has nothing pending.
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return TCurlClient::TransfersInFlight() == 0 && HandOverPool().Pending() == 0; },
        10000));
    EXPECT_FALSE(lateAnswer);
}

// Whichever of the manifest and its signature the update host holds, the checks waiting for it
// hold no worker of the hand-over pool: other work (a board read's reply, say) still answers
// while as many checks as the pool has workers wait. Released, each check ends as it would have.
TEST_F(UpdateGateServerTest, ChecksHeldByTheUpdateHostLeaveThePoolToOtherWork)
{
    Publish(QStringLiteral("1.5.0"), Sha256Hex("the next version"), "test", kInstaller,
            Sha256Hex(kInstaller));
    const TUpdateHandler handler = Handler();
    for (const char *held : {"ApplicationFiles.json", "ApplicationFiles.json.sig"}) {
        SCOPED_TRACE(held);
        // The count is the number of checks started below, so each of them is held at this file.
        Server->Control("delay", {{"path", std::string("/static/updates/qc/") + held},
                                  {"hold", true},
                                  {"count", kHandOverThreads}});
        std::vector<TUpdateCheck> answers;
        for (int i = 0; i < kHandOverThreads; ++i)
            handler.CheckUpdatesAsync(
                TLifetimeToken(), [&](const TUpdateCheck &ACheck) { answers.push_back(ACheck); });
        // The pool may be probed only once every check is held; earlier, a free worker would prove
        // nothing.
        ASSERT_TRUE(ProcessEventsUntil(
            [] { return Server->Control("held")["held"].get<int>() == kHandOverThreads; }, 20000));

        EXPECT_TRUE(PoolWorkAnswers([&] { return !answers.empty(); }));
        // Still no answer, so the other work was done while the checks were waiting and not after
        // they had ended.
        EXPECT_TRUE(answers.empty());

        Server->Control("release");
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return int(answers.size()) == kHandOverThreads; }, 20000));
        for (const TUpdateCheck &answer : answers) {
            EXPECT_TRUE(answer.NeedUpdate);
            EXPECT_TRUE(answer.Message.isEmpty()) << answer.Message.toStdString();
            EXPECT_EQ(answer.InstallerHash, Sha256Hex(kInstaller));
        }
    }
}

// The same for the installer: its downloads wait on the transfer thread, and each is checked
// and saved once the host lets it go.
TEST_F(UpdateGateServerTest, InstallersHeldByTheUpdateHostLeaveThePoolToOtherWork)
{
    Publish(QStringLiteral("1.5.0"), Sha256Hex("the next version"), "test", kInstaller,
            Sha256Hex(kInstaller));
    const TUpdateHandler handler = Handler();
    const TUpdateCheck check = CheckNow(handler);
    ASSERT_TRUE(check.NeedUpdate);
    Server->Control("delay", {{"path", "/static/updates/qc/Setup_Dalvenor"},
                              {"hold", true},
                              {"count", kHandOverThreads}});
    std::vector<TUpdateHandler::TInstallResult> results;
    // Each download has a destination of its own, so none overwrites another's file. The null
    // progress means that these downloads cannot be aborted from here.
    for (int i = 0; i < kHandOverThreads; ++i)
        handler.DownloadInstallerAsync(
            TLifetimeToken(), check, FData.filePath(QStringLiteral("held/Setup_%1").arg(i)),
            nullptr, [&](TUpdateHandler::TInstallResult AResult) { results.push_back(AResult); },
            [](const TWorkError &AError) { ADD_FAILURE() << AError.Message.toStdString(); });
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return Server->Control("held")["held"].get<int>() == kHandOverThreads; }, 20000));

    EXPECT_TRUE(PoolWorkAnswers([&] { return !results.empty(); }));
    EXPECT_TRUE(results.empty());

    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return int(results.size()) == kHandOverThreads; }, 20000));
    // Results arrive in the order the downloads end, so results[i] need not belong to file i. The
    // pairing does no harm because every result has to be the same. It is irDownloaded and not
    // irStarted, since this call only checks and saves the installer.
    for (int i = 0; i < kHandOverThreads; ++i) {
        EXPECT_EQ(results[std::size_t(i)], TUpdateHandler::TInstallResult::irDownloaded);
        QFile saved(FData.filePath(QStringLiteral("held/Setup_%1").arg(i)));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(saved.readAll(), kInstaller);
    }
}

// A download whose abort flag is set while the host holds it ends as cancelled and leaves no
// file; one whose receiver went answers no one.
TEST_F(UpdateGateServerTest, AHeldInstallerDownloadEndsWhenAbortedOrDropsItsAnswer)
{
    Publish(QStringLiteral("1.5.0"), Sha256Hex("the next version"), "test", kInstaller,
            Sha256Hex(kInstaller));
    const TUpdateHandler handler = Handler();
    const TUpdateCheck check = CheckNow(handler);
    ASSERT_TRUE(check.NeedUpdate);
    Server->Control("delay",
                    {{"path", "/static/updates/qc/Setup_Dalvenor"}, {"hold", true}, {"count", 2}});
    auto progress = std::make_shared<TUpdateHandler::TDownloadProgress>();
    std::optional<TUpdateHandler::TInstallResult> aborted;
    // The error callback does nothing: if the abort were reported as an error, aborted would stay
    // empty and the wait for it below would run out.
    handler.DownloadInstallerAsync(
        TLifetimeToken(), check, InstallerPath(), progress,
        [&](TUpdateHandler::TInstallResult AResult) { aborted = AResult; },
        [](const TWorkError &) {});
    // Both callbacks of the second download count here, so neither a result nor an error may reach
    // a receiver that is gone.
    int lateAnswers = 0;
    const QString lateDestination = FData.filePath(QStringLiteral("late/Setup_Dalvenor"));
    {
        TLifetime receiver;
        handler.DownloadInstallerAsync(
            receiver.Token(), check, lateDestination, nullptr,
            [&](TUpdateHandler::TInstallResult) { ++lateAnswers; },
            [&](const TWorkError &) { ++lateAnswers; });
        // Waiting inside the block keeps the receiver alive until both downloads are held. It then
        // goes in the middle of a transfer, not before one has begun.
        ASSERT_TRUE(ProcessEventsUntil(
            [] { return Server->Control("held")["held"].get<int>() == 2; }, 20000));
    }
    // Set while the host still holds the transfer, so the cancelled result has to come without any
    // help from the release further down.
    progress->Abort.store(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return aborted.has_value(); }, 20000));
    EXPECT_EQ(*aborted, TUpdateHandler::TInstallResult::irCancelled);
    EXPECT_FALSE(QFileInfo::exists(InstallerPath()));

    // Lets the download without a receiver run to its end. Only when the transfers and the pool
    // are both idle does a count of 0 show that its answer was dropped and is not merely still on
    // its way.
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return TCurlClient::TransfersInFlight() == 0 && HandOverPool().Pending() == 0; },
        20000));
    EXPECT_EQ(lateAnswers, 0);
}

} // namespace
