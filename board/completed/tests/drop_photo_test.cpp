#include "UAppSettings.h"
#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "UConstants.h"
#include "UConvertUtils.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameCompletedOrderDetailMain.h"
#include "UFrmShowUntactImage.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

// The rider's drop photo of a finished order, opened from the completed-order page with a real
// click: served by the stand-in, kept in the store's photo folder and found there the next time
// without a request; addresses that try to choose the file stay inside the folder under a name
// the program makes; failures end in the no-image state; pictures in both style sets.

using namespace action_test;

namespace {

constexpr double kPhotoOrderId = 6301;
// Comes back as the "8301_" prefix of the kept file's name, which the tests below spell out as a
// literal; change both together.
constexpr double kPhotoDeliveryId = 8301;

// A finished delivery whose rider left a photo at AImageUrl.
json FinishedWithPhoto(const QString &AImageUrl)
{
    // The date in the kept file's name follows the delivery's createdAt, 80 minutes back, and not
    // the order's, 90 minutes back. SetUp builds Day from the same 80 minutes, so the two offsets
    // must stay equal or the expected names go wrong around midnight.
    return {{"orderId", kPhotoOrderId},
            {"orderAgencyId", "marvento"},
            {"orderType", "FOR_ORDER"},
            {"status", "FINISHED"},
            {"serveType", "DELIVERY"},
            {"createdAt", UnixMs(MinutesFromNow(-90))},
            {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
            {"dropAddressDetail", "12층 1201호"},
            {"isUntact", true},
            {"totalPayPrice", 20000},
            {"actualPayPrice", 20000},
            {"prepaidPrice", 20000},
            {"prepaidMethod", "CARD"},
            {"orderProducts", json::array({{{"name", "양념치킨"},
                                            {"unitPrice", 20000},
                                            {"quantity", 1},
                                            {"totalPrice", 20000}}})},
            {"deliveries", json::array({{{"deliveryId", kPhotoDeliveryId},
                                         {"deliveryAgencyId", "qorvan"},
                                         {"deliveryType", "AGENCY"},
                                         {"status", "DROP_FINISHED"},
                                         {"createdAt", UnixMs(MinutesFromNow(-80))},
                                         {"dropImageUrl", AImageUrl.toStdString()}}})},
            {"orderStatuses", json::array({{{"orderStatusId", 1},
                                            {"status", "FINISHED"},
                                            {"changedAt", UnixMs(MinutesFromNow(-30))}}})}};
}

// A photo of AWidth x AHeight: sky over a door, so that a picture shows its orientation.
QByteArray PhotoBytes(int AWidth, int AHeight, const char *AFormat)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(QColor(120, 170, 220));
    QPainter painter(&image);
    // For 800 x 600 the door starts at x 266, y 150 and is 266 wide and 450 high, so it reaches
    // the bottom edge: 150 + 450 = 600.
    painter.fillRect(AWidth / 3, AHeight / 4, AWidth / 3, AHeight * 3 / 4, QColor(90, 70, 50));
    // The painter has to finish with the image before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is passed by name because a buffer has no file extension to take it from.
    image.save(&buffer, AFormat);
    return bytes;
}

// Every file under AFolder, as paths relative to it.
QStringList FilesUnder(const QString &AFolder)
{
    QStringList files;
    // Hidden files are listed too, so a leftover under a dot name would also fail the comparisons
    // with an exact list.
    QDirIterator it(AFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(AFolder).relativeFilePath(it.next()));
    // The iterator promises no order; sorting makes the list comparable.
    files.sort();
    return files;
}

// The popup has its photo or its no-image state.
bool PhotoSettled(TFrmShowUntactImage *APopup)
{
    // PopupSettled alone can already hold while the download is running, which the first test uses
    // to look at the waiting state.
    return PopupSettled(APopup) && !APopup->IsLoading();
}

class DropPhoto : public OrderActionTest
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        QDir(Temps()).removeRecursively();
        Day = FormatDateTimeWith(QStringLiteral("yyyy-MM-dd"), MinutesFromNow(-80),
                                 QLatin1Char('-'), QLatin1Char(':'));
        Serve("door.jpg", PhotoBytes(800, 600, "JPG"));
    }
    void TearDown() override
    {
        // The page hangs under MainForm->Back, so it is deleted while the base fixture's objects
        // still stand. In a test that opened no page the pointer is null and the delete does
        // nothing.
        delete Page;
        QDir(Temps()).removeRecursively();
        OrderActionTest::TearDown();
    }

    static QString Temps() { return QDir(ProgramDataPath()).filePath(QStringLiteral("Temps")); }
    QString Address(const char *APath) { return Session.Server().BaseUrl() + QLatin1String(APath); }
    void Serve(const char *AName, const QByteArray &ABytes)
    {
        // The bytes travel inside a JSON message, which cannot carry raw binary, hence the base64.
        Session.Server().Control("dropImage",
                                 {{"name", AName}, {"base64", ABytes.toBase64().toStdString()}});
    }
    // The stand-in's photo requests since the last call.
    json PhotoRequests()
    {
        json requests = json::array();
        // The clearing covers the whole log, so requests for other paths are dropped here as well
        // and cannot be read afterwards.
        for (const json &request : Session.Server().Control("requests", {{"clear", true}}))
            if (request.value("path", std::string()).starts_with("/static/"))
                requests.push_back(request);
        return requests;
    }

    // The page showing the finished order with its photo at AImageUrl.
    void OpenPage(const QString &AImageUrl)
    {
        Session.SeedOrders(json::array({FinishedWithPhoto(AImageUrl)}));
        // A second OpenPage in the same test keeps the page and only reads the order again, now
        // with the new photo address under the same order id.
        if (Page == nullptr)
            Page = TFrameCompletedOrderDetailMain::Attach(MainForm->Back, 0);
        // Taken before the refresh, so that only a reply arriving after it ends the wait and the
        // previous address is not mistaken for the new one.
        const int shown = Page->RepliesShown();
        Page->RefreshOrder(kPhotoOrderId, false);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Page->RepliesShown() > shown; }, 10000))
            << LogText().toStdString();
        ASSERT_TRUE(Page->DropImageButton()->isVisible());
    }

    // Clicks the photo button and runs AStep once the popup is ready (by default: it has its
    // photo or its no-image state); the popup is closed by its close button afterwards.
    void ShowPhoto(const std::function<void(TFrmShowUntactImage *)> &AStep,
                   std::function<bool(TFrmShowUntactImage *)> AReady = PhotoSettled)
    {
        // The step runs before the lambda hands back the close button, so the popup is still open
        // for every check in AStep.
        EXPECT_TRUE(ClickInPopup<TFrmShowUntactImage>(
            Page->DropImageButton(),
            [&AStep](TFrmShowUntactImage *APopup) {
                AStep(APopup);
                return APopup->findChild<TFendixButton *>(QStringLiteral("btnClose"));
            },
            std::move(AReady)));
        EXPECT_EQ(VisibleTopLevel<TFrmShowUntactImage>(), nullptr);
    }

    QString Day;
    TFrameCompletedOrderDetailMain *Page = nullptr;
};

// The photo is opened twice on one page: first with the download held back, then with the file
// already in the folder. The second opening must add no request.
TEST_F(DropPhoto, ThePhotoIsDownloadedOffTheGuiThreadOnceAndFoundInTheFolderTheNextTime)
{
    OpenPage(Address("/static/drop-images/door.jpg"));
    PhotoRequests();
    // The photo host holds the download: the popup is up and answering meanwhile.
    Session.Server().Control("delay", {{"hold", true}, {"path", "/static/drop-images/door.jpg"}});
    // Set inside the popup step and checked after it, so the test also fails if the step never
    // ran.
    bool waited = false;
    ShowPhoto(
        [&](TFrmShowUntactImage *APopup) {
            // While loading, neither end state may show: a no-image state at this point would
            // flash up before each slow photo.
            waited = APopup->IsLoading() && !APopup->ShowsImage() && !APopup->ShowsNoImage();
            ASSERT_TRUE(ProcessEventsUntil(
                [&] { return Session.Server().Control("held").value("held", 0) == 1; }, 10000));
            Session.Server().Control("release");
            ASSERT_TRUE(ProcessEventsUntil([&] { return APopup->ShowsImage(); }, 20000))
                << LogText().toStdString();
            EXPECT_FALSE(APopup->ShowsNoImage());
            EXPECT_EQ(APopup->Image()->ImageWidth(), 800);
            EXPECT_EQ(APopup->Image()->ImageHeight(), 600);
            // Fitted into the panel: its whole width, a quarter less high, centred.
            const QRectF fitted = APopup->Image()->DestinationRect();
            // An 800 x 600 photo has a height of 0.75 times its width. In a panel of 400 x 500,
            // for example, it would be 400 x 300 with its top at (500 - 300) / 2 = 100. The
            // tolerances leave room for rounding to whole pixels.
            const QSize panel = APopup->ImagePanel()->size();
            EXPECT_EQ(fitted.width(), panel.width());
            EXPECT_NEAR(fitted.height(), panel.width() * 0.75, 0.5);
            EXPECT_NEAR(fitted.top(), (panel.height() - fitted.height()) / 2, 1);
        },
        PopupSettled<TFrmShowUntactImage>); // while the photo is still on its way
    EXPECT_TRUE(waited);
    const json first = PhotoRequests();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["headers"].value("user-agent", std::string()), "Mozilla/3.0");
    const QString kept = QStringLiteral("8301_") + Day + QStringLiteral(".jpg");
    // Comparing the whole list also proves that no partial or temporary file stays beside the
    // photo.
    EXPECT_EQ(FilesUnder(Temps()), QStringList{QStringLiteral("101/dropImage/") + kept});

    ShowPhoto([&](TFrmShowUntactImage *APopup) {
        EXPECT_TRUE(APopup->ShowsImage());
        EXPECT_EQ(APopup->LocalFile(), QDir(DropImageFolder(101)).filePath(kept));
    });
    EXPECT_TRUE(PhotoRequests().empty());
}

TEST_F(DropPhoto, HostileAddressesStayInsideTheFolderUnderASafeName)
{
    struct TCase
    {
        const char *Name;
        const char *Path;
        const char *Kept; // the file in the folder afterwards, empty for none
        bool Requested;
        bool Shown;
    };
    // Requested separates two ways of ending without a photo. A path that does not end in an
    // accepted image kind is turned down before a request is sent, whatever its query says. The
    // encoded dot segments do end in .jpg, so they are requested, but no photo comes back and
    // nothing is kept.
    const TCase cases[] = {
        {"dot segments", "/static/x/y/../../drop-images/door.jpg", ".jpg", true, true},
        {"encoded dot segments", "/static/drop-images/..%2F..%2F..%2F..%2Fdoor.jpg", "", true,
         false},
        {"a query ending .exe", "/static/drop-images/door.jpg?save=..%2F..%2Frun.exe", ".jpg", true,
         true},
        {"a kind only in the query", "/static/drop-images/door?as=photo.jpg", "", false, false},
        {"no extension", "/static/drop-images/door", "", false, false},
        {"a program", "/static/drop-images/run.exe", "", false, false},
        {"a png, in capitals", "/static/drop-images/door.PNG", ".png", true, true},
    };
    // Served under the capital extension that the last row asks for; the file is still expected
    // under a lower-case .png.
    Serve("door.PNG", PhotoBytes(64, 48, "PNG"));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // All rows share one delivery and day, so a .jpg kept by an earlier row would be found
        // under the same name and the next row would send no request.
        QDir(Temps()).removeRecursively();
        OpenPage(Address(c.Path));
        PhotoRequests();
        ShowPhoto([&](TFrmShowUntactImage *APopup) {
            EXPECT_EQ(APopup->ShowsImage(), c.Shown);
            EXPECT_EQ(APopup->ShowsNoImage(), !c.Shown);
        });
        EXPECT_EQ(!PhotoRequests().empty(), c.Requested);
        const QString kept = QLatin1String(c.Kept);
        const QStringList files = FilesUnder(Temps());
        if (kept.isEmpty()) {
            EXPECT_TRUE(files.isEmpty()) << files.join(QLatin1Char(' ')).toStdString();
        } else {
            EXPECT_EQ(files, QStringList{QStringLiteral("101/dropImage/8301_") + Day + kept});
        }
        // Nothing anywhere else in the program's folder or the home folder carries the name.
        for (const QString &file : FilesUnder(QDir::homePath()))
            EXPECT_FALSE(file.contains(QLatin1String("door"))
                         || file.endsWith(QLatin1String(".exe")))
                << file.toStdString();
    }
}

// Calls DropImageFileName directly, without a page or a popup, so each part of the name can be
// varied alone. An empty result means that no name can be made.
TEST_F(DropPhoto, TheNameComesFromTheDeliveryItsDayAndThePathsImageKind)
{
    const TDateTime day = MinutesFromNow(-80);
    const QString date =
        FormatDateTimeWith(QStringLiteral("yyyy-MM-dd"), day, QLatin1Char('-'), QLatin1Char(':'));
    struct TCase
    {
        const char *Name;
        double DeliveryId;
        const char *Url;
        const char *Extension; // null: no name
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The kind is read from the last segment of the path, after any fragment is cut off:
    // "1.png#x.exe" gives .png, while "p.jpg/photo" and "1.jpg/" give no name because their last
    // segments have no extension. Ids must be positive whole numbers, so 0, -8301, 8301.5 and NaN
    // give no name either.
    const TCase cases[] = {
        {"jpg", 8301, "https://h.example/p/1.jpg", ".jpg"},
        {"capitals are lowered", 8301, "https://h.example/p/1.JPG", ".jpg"},
        {"jpeg", 8301, "https://h.example/p/1.jpeg", ".jpeg"},
        {"png", 8301, "https://h.example/p/1.png", ".png"},
        {"a fragment ending .exe", 8301, "https://h.example/p/1.png#x.exe", ".png"},
        {"an encoded separator", 8301, "https://h.example/p/..%2F..%2Fx.jpg", ".jpg"},
        {"an encoded NUL", 8301, "https://h.example/p/x.exe%00.jpg", ".jpg"},
        {"a dot in a folder only", 8301, "https://h.example/p.jpg/photo", nullptr},
        {"a trailing slash", 8301, "https://h.example/p/1.jpg/", nullptr},
        {"a gif", 8301, "https://h.example/p/1.gif", nullptr},
        {"no address", 8301, "", nullptr},
        {"no delivery", 0, "https://h.example/p/1.jpg", nullptr},
        {"a negative delivery", -8301, "https://h.example/p/1.jpg", nullptr},
        {"a fractional delivery", 8301.5, "https://h.example/p/1.jpg", nullptr},
        {"not a number", nan, "https://h.example/p/1.jpg", nullptr},
    };
    // Anchored at both ends, so a separator, a second extension or anything else taken from the
    // address makes the match fail.
    const QRegularExpression safe(QStringLiteral("^[0-9]+_\\d{4}-\\d{2}-\\d{2}\\.(jpg|jpeg|png)$"));
    for (const TCase &c : cases) {
        const QString name = DropImageFileName(c.DeliveryId, day, QLatin1String(c.Url));
        if (c.Extension == nullptr) {
            EXPECT_TRUE(name.isEmpty()) << c.Name << " " << name.toStdString();
            continue;
        }
        // The prefix can be a literal because each row that expects a name uses delivery 8301.
        EXPECT_EQ(name, QStringLiteral("8301_") + date + QLatin1String(c.Extension)) << c.Name;
        EXPECT_TRUE(safe.match(name).hasMatch()) << c.Name;
    }
    // A day a billion days before the start of the count has no date that fits the four-digit
    // year, so it yields no name.
    EXPECT_TRUE(DropImageFileName(8301, -1e9, QStringLiteral("https://h/p/1.jpg")).isEmpty());
}

TEST_F(DropPhoto, AFailedDownloadIsLoggedAndARefusalIsNotBothShowNoImage)
{
    OpenPage(Address("/static/drop-images/door.jpg"));
    // The connection is cut without a reply (twice: libcurl tries a reused connection again).
    Session.Server().Control(
        "fail", {{"path", "/static/drop-images/door.jpg"}, {"reset", true}, {"count", 2}});
    ShowPhoto([](TFrmShowUntactImage *APopup) { EXPECT_TRUE(APopup->ShowsNoImage()); });
    // The second cut may be unspent if no retry took place, so the faults are cleared before the
    // next part.
    Session.Server().Control("clearFaults");
    // One opening gives one entry, even when the connection was cut twice.
    EXPECT_EQ(LogCount(QStringLiteral("DOWNLOAD_DROP_IMAGE_ERROR")), 1);
    EXPECT_TRUE(FilesUnder(Temps()).isEmpty());

    OpenPage(Address("/static/drop-images/gone.jpg"));
    ShowPhoto([](TFrmShowUntactImage *APopup) { EXPECT_TRUE(APopup->ShowsNoImage()); });
    // The counts run on through the test, so a count that is still 1 means the refused photo added
    // no entry.
    EXPECT_EQ(LogCount(QStringLiteral("DOWNLOAD_DROP_IMAGE_ERROR")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("LOAD_UNTACT_IMAGE_FAILED")), 0);

    // Bytes that are no JPEG behind a .jpg address: not shown, and logged.
    QDir(Temps()).removeRecursively();
    // The literal macro takes its length from the array, so the bytes after the embedded zero are
    // served too.
    Serve("broken.jpg", QByteArrayLiteral("MZ\x90\x00 not a picture"));
    OpenPage(Address("/static/drop-images/broken.jpg"));
    ShowPhoto([](TFrmShowUntactImage *APopup) { EXPECT_TRUE(APopup->ShowsNoImage()); });
    EXPECT_EQ(LogCount(QStringLiteral("LOAD_UNTACT_IMAGE_FAILED")), 1);
}

// A photo that cannot be shown is not kept: the next opening fetches it again and shows it once
// the host has a good one. The no-image state names the contact centre the settings hold.
TEST_F(DropPhoto, APhotoThatCannotBeShownIsFetchedAgainNextTime)
{
    const QString phone = AppSettings().Default().ContactCenterPhone();
    AppSettings().Default().SetContactCenterPhone(QStringLiteral("1600-2345"));
    // Puts the old number back even when an assertion leaves the test early; the settings object
    // outlives this test.
    const auto restore = qScopeGuard([&] { AppSettings().Default().SetContactCenterPhone(phone); });
    // Starts with the marker that opens a JPEG but holds no picture, so a look at the first bytes
    // alone would accept it.
    Serve("later.jpg", QByteArrayLiteral("\xff\xd8\xff cut short"));
    OpenPage(Address("/static/drop-images/later.jpg"));
    PhotoRequests();
    ShowPhoto([](TFrmShowUntactImage *APopup) {
        EXPECT_TRUE(APopup->ShowsNoImage());
        const auto *line = APopup->findChild<TFendixLabel *>(QStringLiteral("lblCallCenter"));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->Text().contains(QStringLiteral("1600-2345")))
            << line->Text().toStdString();
    });
    EXPECT_EQ(PhotoRequests().size(), 1u);
    EXPECT_TRUE(FilesUnder(Temps()).isEmpty());

    // The same name now answers with a whole picture; the page is not opened again, so only the
    // popup can cause the new request.
    Serve("later.jpg", PhotoBytes(320, 240, "JPG"));
    ShowPhoto([](TFrmShowUntactImage *APopup) { EXPECT_TRUE(APopup->ShowsImage()); });
    // Again 1 and not 2, because the earlier call emptied the log.
    EXPECT_EQ(PhotoRequests().size(), 1u);
    EXPECT_EQ(FilesUnder(Temps()).size(), 1);
}

// ---- Pictures

class DropPhotoShots : public DropPhoto, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // Assigned before the base set-up runs, so that the style set is already chosen when the
        // fixture is built.
        StyleName = QString::fromLatin1(GetParam());
        DropPhoto::SetUp();
    }
    void ShootBoth(const QString &ASize)
    {
        const QString set = QString::fromLatin1(GetParam());
        // Emptied for each size, so the large window also goes through a download instead of
        // finding the small one's file.
        QDir(Temps()).removeRecursively();
        OpenPage(Address("/static/drop-images/door.png"));
        ShowPhoto([&](TFrmShowUntactImage *APopup) {
            EXPECT_TRUE(APopup->ShowsImage());
            ShootWindow(QStringLiteral("completed"), QStringLiteral("photo_") + ASize, set, APopup);
        });
        OpenPage(Address("/static/drop-images/gone.jpg"));
        ShowPhoto([&](TFrmShowUntactImage *APopup) {
            EXPECT_TRUE(APopup->ShowsNoImage());
            ShootWindow(QStringLiteral("completed"), QStringLiteral("photo_none_") + ASize, set,
                        APopup);
        });
    }
};

TEST_P(DropPhotoShots, ThePhotoAndTheNoImageStateOnASmallAndALargeWindow)
{
    MainForm->resize(1024, 728);
    ShootBoth(QStringLiteral("small"));
    // The page made for the small pictures stays attached, so the large ones also show how an
    // existing page follows a change of scale.
    ChangeScale(MainForm.get(), 3, 2);
    MainForm->resize(1920, 1080);
    ShootBoth(QStringLiteral("large"));
}

INSTANTIATE_TEST_SUITE_P(Sets, DropPhotoShots, StyleSets(), StyleSetName);

} // namespace
