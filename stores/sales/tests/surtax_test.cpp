// The VAT report download against the stand-in's report files: the addresses asked for (only the
// current store's own agency store's two files), the names offered for saving, and what each
// answer leads to (200 saved and opened, 404 on one file skips it, on both a message, a redirect
// or a 500 the server-error text with the popup left open); the rules as tables.

#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "NotificationTests.h"
#include "UDataAccess.Endpoints.h"
#include "UDeliveryAgencyStores.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrmDownloadSurtax.h"
#include "UStores.h"
#include "USurtaxDownloads.h"
#include "USurtaxes.h"
#include "UUsers.h"
#include "UWebAddresses.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace action_test;

namespace {

using TResult = TSurtaxDownloadResult;
using SurtaxDownloads::TOutcome;

// FileUrl puts the id into one path segment and adds the file's number in two digits: "MV-1" with
// 1 ends in "MV-1_01.xlsx". FileName builds the local name from the store's name in the same
// pattern.
TEST(SurtaxRules, AddressesAndFileNamesStayOneFileOfThisStore)
{
    const QString base = QStringLiteral("https://static.example.invalid/surtax/");
    EXPECT_EQ(SurtaxDownloads::FileUrl(base, QStringLiteral("MV-1"), 1),
              QStringLiteral("https://static.example.invalid/surtax/MV-1_01.xlsx"));
    // An id never reaches another folder or file of the host.
    EXPECT_EQ(SurtaxDownloads::FileUrl(base, QStringLiteral("../MV-2"), 2),
              QStringLiteral("https://static.example.invalid/surtax/%2E%2E%2FMV-2_02.xlsx"));
    // A raw "?" or "#" would start the query or the fragment and cut off "_01.xlsx"; as %3F and
    // %23 they stay in the path.
    EXPECT_EQ(SurtaxDownloads::FileUrl(base, QStringLiteral("a?b#c"), 1),
              QStringLiteral("https://static.example.invalid/surtax/a%3Fb%23c_01.xlsx"));
    // An empty address stands for "nothing to ask for": an empty id gives one, and so does a plain
    // http base even with a good id.
    EXPECT_TRUE(SurtaxDownloads::FileUrl(base, QString(), 1).isEmpty());
    EXPECT_TRUE(
        SurtaxDownloads::FileUrl(QStringLiteral("http://static.example.invalid/"), "MV-1", 1)
            .isEmpty());

    // Slashes and backslashes become underscores, so a store's name can't choose a folder. Leading
    // dots go too, and the seven forbidden characters closing the fourth name vanish instead of
    // becoming seven underscores. An empty name still gives a usable file name.
    const struct
    {
        const char *Store;
        const char *Saved;
    } names[] = {
        {"달베노 치킨 본점", "달베노 치킨 본점_01.xlsx"},
        {"달베노/치킨\\본점", "달베노_치킨_본점_01.xlsx"},
        {"../../etc/passwd", "_.._etc_passwd_01.xlsx"},
        {"가게:*?\"<>|", "가게_01.xlsx"},
        {"", "_01.xlsx"},
    };
    for (const auto &n : names)
        EXPECT_EQ(SurtaxDownloads::FileName(QString::fromUtf8(n.Store), 1),
                  QString::fromUtf8(n.Saved))
            << n.Store;
}

// First one file's status is turned into a result, then the results of two files into the popup's
// next step, judged separately after the download and after the save.
TEST(SurtaxRules, OnlyATwoHundredAnswerCountsAsDownloaded)
{
    // 204 succeeds like 200, while redirects and 304 are errors although no 4xx or 5xx came. 404
    // has a result of its own because a missing file may be skipped; -1, which is no HTTP status,
    // falls to the general error.
    const struct
    {
        int Status;
        TResult Result;
    } statuses[] = {
        {200, TResult::sdrSucceed},       {204, TResult::sdrSucceed},
        {301, TResult::sdrDownloadError}, {302, TResult::sdrDownloadError},
        {304, TResult::sdrDownloadError}, {404, TResult::sdrUrlNotFound},
        {403, TResult::sdrDownloadError}, {500, TResult::sdrDownloadError},
        {-1, TResult::sdrEtcError},
    };
    for (const auto &s : statuses)
        EXPECT_EQ(SurtaxDownloads::ResultOfStatus(s.Status), s.Result) << s.Status;

    // Both steps are asked about the same pair. After the download a server error outranks a 404
    // and the general error, and the general error outranks a success; results of saving count as
    // downloaded there. After the save an already opened file outranks a save error, which
    // outranks a cancel, and download results have no say: they give soOpen.
    const struct
    {
        TResult First;
        TResult Second;
        TOutcome Download;
        TOutcome Save;
    } lists[] = {
        {TResult::sdrUrlNotFound, TResult::sdrUrlNotFound, TOutcome::soNotFound, TOutcome::soOpen},
        {TResult::sdrSucceed, TResult::sdrUrlNotFound, TOutcome::soSave, TOutcome::soOpen},
        {TResult::sdrUrlNotFound, TResult::sdrDownloadError, TOutcome::soServerError,
         TOutcome::soOpen},
        {TResult::sdrEtcError, TResult::sdrDownloadError, TOutcome::soServerError,
         TOutcome::soOpen},
        {TResult::sdrEtcError, TResult::sdrSucceed, TOutcome::soOtherError, TOutcome::soOpen},
        {TResult::sdrFileSaveCanceled, TResult::sdrFileSaveError, TOutcome::soSave,
         TOutcome::soSaveError},
        {TResult::sdrFileSaveError, TResult::sdrFileAlreadyOpenedError, TOutcome::soSave,
         TOutcome::soAlreadyOpened},
    };
    // Each row gets a list of its own, since the outcome is worked out over all entries and
    // leftovers of an earlier row would change it.
    for (const auto &l : lists) {
        TSurtaxDownloadList list;
        list.Add().Result = l.First;
        list.Add().Result = l.Second;
        EXPECT_EQ(SurtaxDownloads::AfterDownload(list), l.Download)
            << int(l.First) << "," << int(l.Second);
        EXPECT_EQ(SurtaxDownloads::AfterSave(list), l.Save) << int(l.First) << "," << int(l.Second);
    }
    // An empty list has no first entry to hand out, and it must not pass as "all missing", which a
    // plain check of every entry would say of no entries.
    TSurtaxDownloadList list;
    EXPECT_EQ(list.GetData(0), nullptr);
    EXPECT_FALSE(list.IsAll404());
}

// ---- The popup on the stand-in ----------------------------------------------------------------

class SurtaxDownload : public OrderActionTest
{
protected:
    // The base fixture comes first because the session, the user and the current store used below
    // must exist.
    void SetUp() override
    {
        OrderActionTest::SetUp();
        ASSERT_TRUE(Saved.isValid());
        // Replaces the opener so that no spreadsheet program starts. It notes the bare file name
        // and answers true, as if the file had opened.
        FPreviousOpener = InstallWebOpener([this](const QUrl &AUrl) {
            Opened.push_back(QFileInfo(AUrl.toLocalFile()).fileName());
            return true;
        });
        OverrideServerEndpoint(QStringLiteral("download-surtax-url"),
                               Session.Server().BaseUrl() + QStringLiteral("/static/surtax/"));
        // The demo store's "marvento" contract is only paused: done here, as a store using the
        // downloads has it.
        TStore *store = CurrentUser()->CurrentStore();
        ASSERT_NE(store, nullptr);
        for (TDeliveryAgencyStore *agencyStore : store->DeliveryAgencyStores())
            if (agencyStore->GetDeliveryAgencyId() == QStringLiteral("marvento"))
                agencyStore->SetMappingStatus(TAgencyMappingStatus::amsDone);
        // The slash makes the offered names pass through the cleaning of FileName: "달베노/치킨 본점" is
        // offered as "달베노_치킨 본점_01.xlsx".
        store->SetName(QStringLiteral("달베노/치킨 본점"));
        InPeriod(true);
        // Cleared last, so that the requests made while setting up are not counted among those of
        // the popup.
        Session.Server().Control("requests", {{"clear", true}});
    }
    // The installed opener captures this fixture, so it has to be replaced before the fixture is
    // gone.
    void TearDown() override
    {
        InstallWebOpener(FPreviousOpener);
        OverrideServerEndpoint(QStringLiteral("download-surtax-url"), QString());
        OrderActionTest::TearDown();
    }
    // The server's clock within the demo store's second report period, or after it; the
    // periods read again.
    void InPeriod(bool AInPeriod)
    {
        const TDateTime at = AInPeriod ? At(2025, 1, 5, 12, 0) : At(2025, 2, 5, 12, 0);
        Session.Server().Control("clock", {{"timestamp", UnixMs(at)}});
        SystemTime()->Synchrorize(at);
        // Both callbacks set the flag, so a failed read ends the wait too and the check of the
        // period below reports it. The wait also keeps the captured local alive until one of them
        // has run.
        bool read = false;
        Surtaxes()->ReadSurtaxAsync(
            TStandInSession::kStoreId, [&read](TObject *) { read = true; },
            [&read](TObject *, int, const TGqlErrors &, const QString &) { read = true; });
        ASSERT_TRUE(ProcessEventsUntil([&read] { return read; }));
        ASSERT_EQ(Surtaxes()->IsValidPeriod(), AInPeriod);
    }
    void Answer(int AFile, int AStatus)
    {
        if (AStatus == 200)
            return;
        json fault = {{"path", "/static/surtax/MV-1_0" + std::to_string(AFile) + ".xlsx"},
                      {"status", AStatus}};
        // A redirect needs a target. This one leads to a login page on another host, whose content
        // must not be taken for a report.
        if (AStatus == 302)
            fault["headers"] = {{"Location", "https://example.invalid/login"}};
        Session.Server().Control("fail", fault);
    }
    // Runs the popup, presses "지금 다운로드", saves every offered file into the folder and, when
    // the popup stays open after the downloads, notes its error and presses "다음에 하기".
    TModalResult Run()
    {
        // Both watches must stand before ExecuteWith, which returns only when the popup has
        // closed; everything staff would do happens from inside that call.
        TWindowWatch dialogs([this] {
            auto *dialog = VisibleTopLevel<QFileDialog>();
            if (dialog == nullptr || dialog->objectName() != QStringLiteral("dlgSaveSurtax"))
                return;
            // The name and the folder are noted before selectFile, because selecting a full path
            // replaces the offered name and moves the dialog to that path's folder.
            const QString offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            Offered.push_back(offered);
            Folders.push_back(dialog->directory().absolutePath());
            dialog->selectFile(Saved.filePath(offered));
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // The popup is looked at more than once, and this flag splits the visits: the first one
        // presses the download button, later ones wait for an error.
        bool pressed = false;
        TWindowWatch popup([this, &pressed] {
            auto *form = VisibleTopLevel<TFrmDownloadSurtax>();
            if (form == nullptr || form->IsTransitionRunning())
                return;
            if (!pressed) {
                // Set before the hook and the click, so that a further look at the popup while
                // they run can't press twice.
                pressed = true;
                if (OnShown)
                    OnShown(form);
                ClickOn(form->DownloadNowButton());
                return;
            }
            // All three must hold, or the click would come while files are still loading or on a
            // disabled button. A popup that closes by itself never gets here, and Error stays
            // empty.
            if (!form->IsDownloading() && form->ErrorPanel()->isVisible()
                && form->DownloadLaterButton()->isEnabled()) {
                // Read before the click below, which closes the popup.
                Error = form->ErrorLabel()->Text();
                if (OnError)
                    OnError(form);
                ClickOn(form->DownloadLaterButton());
            }
        });
        return TFendixPopupForm::ExecuteWith<TFrmDownloadSurtax>(TFendixFormBase::MainForm(),
                                                                 nullptr);
    }
    [[nodiscard]] std::vector<std::string> RequestedFiles()
    {
        std::vector<std::string> paths;
        for (const json &request : Session.Server().Control("requests"))
            if (request["path"].get<std::string>().rfind("/static/surtax/", 0) == 0)
                paths.push_back(request["path"].get<std::string>());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Takes the place of the staff's folder and is deleted with its files when the fixture goes;
    // SetUp checks that it could be made.
    QTemporaryDir Saved;
    std::vector<QString> Opened;
    std::vector<QString> Offered;
    // The folder each save dialog opened in.
    std::vector<QString> Folders;
    QString Error;
    // Optional hooks for taking pictures: OnShown runs before the download button is pressed,
    // OnError while the error is still on screen.
    std::function<void(TFrmDownloadSurtax *)> OnShown;
    std::function<void(TFrmDownloadSurtax *)> OnError;

private:
    TWebOpener FPreviousOpener;
};

// One row of the answer table: the status of each file and all that staff should see of it. A null
// key means that no such text is expected.
struct TAnswerCase
{
    // Becomes part of the test's name, so it may hold just letters and digits.
    const char *Name;
    int First;
    int Second;
    TModalResult Result;
    std::vector<QString> Saved; // offered, saved and opened, in order
    const char *ErrorKey;       // the text left in the popup
    const char *MessageKey;     // the message shown before it closed
};

// GoogleTest finds this by the argument's type; without it a failure would print the row as raw
// bytes.
void PrintTo(const TAnswerCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class SurtaxAnswers : public SurtaxDownload, public ::testing::WithParamInterface<TAnswerCase>
{
};

// Both files are asked for in every row, even when the first one fails. A good file is not offered
// when the other met a server error: 302 and 200 leave Saved empty.
TEST_P(SurtaxAnswers, EachAnswerEndsAsStaffExpect)
{
    const TAnswerCase &c = GetParam();
    Answer(1, c.First);
    Answer(2, c.Second);
    // Must exist before Run, because the message appears and is answered inside that call.
    TPopupAnswerer messages;
    EXPECT_EQ(Run(), c.Result);
    EXPECT_EQ(Offered, c.Saved);
    EXPECT_EQ(Opened, c.Saved);
    for (const QString &name : c.Saved) {
        QFile file(Saved.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // An xlsx workbook is a ZIP package, and these four bytes open one; an error page saved
        // under the file's name would fail here.
        EXPECT_TRUE(file.readAll().startsWith("PK\x03\x04")) << name.toStdString();
    }
    EXPECT_EQ(Error, c.ErrorKey ? T(c.ErrorKey) : QString());
    if (c.MessageKey) {
        ASSERT_EQ(messages.Seen.size(), 1U);
        EXPECT_EQ(messages.Seen[0].Desc, T(c.MessageKey));
    } else {
        EXPECT_TRUE(messages.Seen.empty());
    }
    // Only the store's own agency store's two files were asked for.
    EXPECT_EQ(RequestedFiles(), (std::vector<std::string>{"/static/surtax/MV-1_01.xlsx",
                                                          "/static/surtax/MV-1_02.xlsx"}));
}

const QString kFirst = QStringLiteral("달베노_치킨 본점_01.xlsx");
const QString kSecond = QStringLiteral("달베노_치킨 본점_02.xlsx");

// A message closes the popup only when both files are missing; with a redirect or a 500 the text
// stays in the popup until Run presses "다음에 하기", hence mrCancel.
INSTANTIATE_TEST_SUITE_P(
    Status, SurtaxAnswers,
    ::testing::Values(
        TAnswerCase{"BothFound", 200, 200, ModalResults::mrOk, {kFirst, kSecond}, nullptr, nullptr},
        TAnswerCase{"SecondMissing", 200, 404, ModalResults::mrOk, {kFirst}, nullptr, nullptr},
        TAnswerCase{"BothMissing",
                    404,
                    404,
                    ModalResults::mrCancel,
                    {},
                    nullptr,
                    "text.Commons.surtax.descFailDownloadSurtax"},
        TAnswerCase{"Redirect",
                    302,
                    200,
                    ModalResults::mrCancel,
                    {},
                    "text.Commons.surtax.errorServerError",
                    nullptr},
        TAnswerCase{"ServerError",
                    200,
                    500,
                    ModalResults::mrCancel,
                    {},
                    "text.Commons.surtax.errorServerError",
                    nullptr}),
    [](const ::testing::TestParamInfo<TAnswerCase> &AInfo) { return AInfo.param.Name; });

// The host hands a report file to anyone who names it: a failure's log says which file and
// what the host answered, never the file's address.
TEST_F(SurtaxDownload, AFailureIsLoggedWithoutTheFilesAddress)
{
    Answer(1, 500);
    TPopupAnswerer messages;
    Run();
    // The address could be put together from its parts, so the id and the folder are each looked
    // for. The status has to be there, or the log would not help to find the cause.
    const QString log = LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("DOWNLOAD_SURTAX_FAILED"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("500"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("MV-1"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("/static/surtax"))) << log.toStdString();
}

// Run saves the first file into the temporary folder, and the second dialog has to open there
// without being told.
TEST_F(SurtaxDownload, TheSecondFileIsOfferedInTheFolderTheFirstWasSavedIn)
{
    TPopupAnswerer messages;
    ASSERT_EQ(Run(), ModalResults::mrOk);
    ASSERT_EQ(Folders.size(), 2U);
    EXPECT_EQ(Folders[1], QDir(Saved.path()).absolutePath());
    EXPECT_EQ(Offered, (std::vector<QString>{kFirst, kSecond}));
}

// SetUp has put the clock inside the period, so it is moved out again here. The button is still
// pressed: the popup answers with its error before any request or save dialog.
TEST_F(SurtaxDownload, OutsideThePeriodNothingIsAskedFor)
{
    InPeriod(false);
    EXPECT_EQ(Run(), ModalResults::mrCancel);
    EXPECT_EQ(Error, T("text.Commons.surtax.errorInvalidPeriod"));
    EXPECT_TRUE(Offered.empty());
    EXPECT_TRUE(RequestedFiles().empty());
}

// ---- Pictures -----------------------------------------------------------------------------------

class SurtaxPictures : public SurtaxDownload, public ::testing::WithParamInterface<const char *>
{
protected:
    // The style's name is set first, so that it is in place when the base fixtures' SetUp runs.
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        SurtaxDownload::SetUp();
    }
};

TEST_P(SurtaxPictures, OfferAndServerError)
{
    const QString set = QString::fromLatin1(GetParam());
    Answer(1, 500);
    // The hooks hold the set's name by reference, which is sound because Run returns before the
    // local ends.
    OnShown = [&set](TFrmDownloadSurtax *AForm) {
        ShootWindow(QStringLiteral("stores_sales"), QStringLiteral("surtax_offer"), set, AForm);
    };
    OnError = [&set](TFrmDownloadSurtax *AForm) {
        ShootWindow(QStringLiteral("stores_sales"), QStringLiteral("surtax_server_error"), set,
                    AForm);
    };
    EXPECT_EQ(Run(), ModalResults::mrCancel);
    EXPECT_EQ(Error, T("text.Commons.surtax.errorServerError"));
}

INSTANTIATE_TEST_SUITE_P(Sets, SurtaxPictures, StyleSets(), StyleSetName);

} // namespace
