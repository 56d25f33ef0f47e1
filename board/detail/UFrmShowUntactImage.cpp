/*
 * Shows a delivery's photo in a popup, from a file kept on disk if there is one and from the
 * network otherwise. The constructor turns the delivery number, the address and the creation time
 * into a folder and a file name; the first show starts the load only when both are there. File
 * writing and decoding run on the hand-over pool, and the result comes back to Loaded, which
 * switches the panel to the photo or to the no-image state. A download is written to disk first
 * and decoded from there, so a new photo and a kept one take the same path to the screen.
 */
#include "UFrmShowUntactImage.h"

#include "UAppSettings.h"
#include "UConstants.h"
#include "UConvertUtils.h"
#include "UDataAccess.CurlClients.h"
#include "UDeliveryPictures.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UHandOvers.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UStores.h"
#include "UUsers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <cmath>
#include <memory>

namespace {

// Design sizes at 96 DPI.
constexpr int kUntactWidth = 440;
constexpr int kUntactSide = 24;
constexpr int kUntactTitleHeight = 64;
// Used only for the popup's first height; LayOut gives the picture whatever the title and the
// button leave.
constexpr int kUntactImageHeight = 392;
constexpr int kUntactCloseHeight = 56;
constexpr int kUntactBottom = 16;
constexpr int kUntactGap = 16;
constexpr int kNonImageSize = 48;
constexpr int kNonImageLine = 24;

// A GET of the photo host: a plain browser's user agent, whole-call and size bounds.
THttpRequest DropImageRequest(const QString &AImageUrl)
{
    THttpRequest request;
    // Trimmed and parsed strictly as in DropImageFileName, so the address that is fetched is the
    // one whose extension was checked.
    request.Url = QUrl(AImageUrl.trimmed(), QUrl::StrictMode).toEncoded();
    request.Headers = {{QByteArrayLiteral("User-Agent"), QByteArrayLiteral("Mozilla/3.0")}};
    request.Timeouts = THttpTimeouts{10000, 30000};
    request.MaxReplyBytes = kMaxDropImageBytes;
    return request;
}

// Decodes file APath as the kind its extension names (the content never chooses the decoder),
// at most kMaxDropImageSidePx on its longer side. Worker thread.
TDropImageLoad LoadDropImageFile(const QString &APath)
{
    TDropImageLoad load;
    // The comparison is case-sensitive, which works because DropImageFileName puts the extension
    // in lower case.
    const QString suffix = QFileInfo(APath).suffix();
    const QByteArray format = suffix == QLatin1String("png") ? QByteArrayLiteral("png")
                              : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
                                  ? QByteArrayLiteral("jpeg")
                                  : QByteArray();
    if (format.isEmpty()) {
        load.Message = QStringLiteral("not a photo file: .") + suffix;
        return load;
    }
    QImageReader reader(APath, format);
    reader.setDecideFormatFromContent(false);
    // Applies the orientation stored in the photo; without it a picture taken with a turned camera
    // would lie on its side.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The scaled size must be set before read, so the full-size picture need not be handed on. A
    // photo twice as wide as the limit and just as high as it comes out at the limit by half the
    // limit. The bound is square, so a quarter turn by the transform keeps within it. A size the
    // reader cannot tell is not scaled.
    if (size.isValid() && qMax(size.width(), size.height()) > kMaxDropImageSidePx)
        reader.setScaledSize(
            size.scaled(kMaxDropImageSidePx, kMaxDropImageSidePx, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        load.Message = reader.errorString();
        return load;
    }
    // Only a decoded picture gets here; the returns above leave the outcome as the struct starts
    // it.
    load.Outcome = TDropImageLoad::TOutcome::Loaded;
    load.Image = std::move(image);
    return load;
}

// Decodes the kept file APath. One that cannot be shown is removed: the next opening fetches the
// photo again instead of finding the same broken file for good. Worker thread.
TDropImageLoad LoadKeptDropImage(const QString &APath)
{
    TDropImageLoad load = LoadDropImageFile(APath);
    if (load.Outcome != TDropImageLoad::TOutcome::Loaded)
        QFile::remove(APath);
    return load;
}

// Keeps a downloaded photo in its folder, then decodes it. Worker thread.
TDropImageLoad KeepDropImage(const THttpResponse &AResponse, const QString &AFolder,
                             const QString &APath)
{
    TDropImageLoad load;
    // A negative status stands for no HTTP answer at all, so the text comes from the transfer
    // itself.
    if (AResponse.StatusCode < 0) {
        load.Outcome = TDropImageLoad::TOutcome::DownloadFailed;
        load.Message = AResponse.ErrorText;
        return load;
    }
    // The host answered but not with success. This is kept apart from a failed download because
    // Loaded logs only the latter.
    if (!AResponse.IsSuccess()) {
        load.Outcome = TDropImageLoad::TOutcome::Refused;
        load.Message = QStringLiteral("HTTP %1").arg(AResponse.StatusCode);
        return load;
    }
    // From here on a failure to make the folder or write the file counts as a failed download; the
    // decoding at the end returns an outcome of its own.
    load.Outcome = TDropImageLoad::TOutcome::DownloadFailed;
    if (!QDir().mkpath(AFolder)) {
        load.Message = QStringLiteral("the photo folder could not be made");
        return load;
    }
    // QSaveFile writes to a temporary file and puts it under the final name only in commit. A
    // write that breaks off therefore leaves no half photo for the exists check in
    // LoadDropImageAsync to find.
    QSaveFile file(APath);
    if (!file.open(QIODevice::WriteOnly) || file.write(AResponse.Body) != AResponse.Body.size()
        || !file.commit()) {
        load.Message = file.errorString();
        return load;
    }
    // Goes through the kept file and not the body in memory, so a download that cannot be decoded
    // is removed again at once.
    return LoadKeptDropImage(APath);
}

// Builds the data of a failure log entry: the system block first if asked for, then an exception
// block with a fixed type name and AMessage. No exception needs to have been thrown.
nlohmann::ordered_json FailureData(const QString &AMessage, bool AWithSystem)
{
    std::vector<TLogMetaData> blocks;
    if (AWithSystem)
        blocks.push_back(CommonMetaData().GetSystemInformation());
    nlohmann::ordered_json exception = nlohmann::ordered_json::object();
    exception["type"] = "EDropImage";
    exception["message"] = AMessage.toStdString();
    blocks.push_back(
        TCommonMetaData::MakeLogMetaData(QStringLiteral("exception"), std::move(exception)));
    return CommonMetaData().MakeMetaData(blocks);
}

} // namespace

QString DropImageFolder(int AStoreId)
{
    // Each store has a folder of its own: store 12 gives Temps/12/dropImage under the program data
    // path.
    return QDir(ProgramDataPath()).filePath(QStringLiteral("Temps/%1/dropImage").arg(AStoreId));
}

QString DropImageFileName(double ADeliveryId, TDateTime ACreatedAt, const QString &AImageUrl)
{
    // The number comes as a double. Up to 9.0e15, just under 2^53, whole numbers are exact, so the
    // cast below loses nothing. NaN, 0 and 1.5 are all refused.
    if (!std::isfinite(ADeliveryId) || ADeliveryId < 1 || ADeliveryId > 9.0e15
        || ADeliveryId != std::floor(ADeliveryId))
        return {};
    // The separators are passed in, so the name does not depend on the user's regional settings.
    const QString day = FormatDateTimeWith(QStringLiteral("yyyy-MM-dd"), ACreatedAt,
                                           QLatin1Char('-'), QLatin1Char(':'));
    static const QRegularExpression kDay(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // A day that does not come out as four, two and two digits would put something unexpected into
    // the file name.
    if (!kDay.match(day).hasMatch())
        return {};
    // The last segment of the decoded path: "/a/..%2Fb.exe?x.jpg" has none of the kinds.
    const QUrl url(AImageUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return {};
    // Decoding comes before the cut, so an encoded slash splits the path as well: the example
    // decodes to /a/../b.exe, the last segment is b.exe and .exe is refused. The query is not part
    // of the path, so its .jpg does not count.
    const QString path = url.path(QUrl::FullyDecoded);
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QString extension = last.mid(dot).toLower();
    if (extension != QLatin1String(".jpg") && extension != QLatin1String(".jpeg")
        && extension != QLatin1String(".png"))
        return {};
    // Of the address only one of the three accepted extensions gets into the name, so no folder
    // part of it can steer where the file is written.
    return QString::number(static_cast<qint64>(ADeliveryId)) + QLatin1Char('_') + day + extension;
}

// Takes one of two ways to the same callback: a kept file goes straight to the pool, otherwise the
// transfer runs first and the pool gets its reply.
void LoadDropImageAsync(TLifetimeToken AReceiver, const QString &AFolder, const QString &AFileName,
                        const QString &AImageUrl, std::function<void(TDropImageLoad)> AOnDone)
{
    // Shared because the success and the failure handler both need the one callback, and both are
    // copied into the transfer's lambda.
    auto done = std::make_shared<std::function<void(TDropImageLoad)>>(std::move(AOnDone));
    const auto answer = [done](TDropImageLoad ALoad) { (*done)(std::move(ALoad)); };
    // An error of the work itself is turned into a load with a message, so the receiver has a
    // single kind of answer to handle.
    const auto failed = [done](const TWorkError &AError) {
        TDropImageLoad load;
        load.Message = AError.Message;
        (*done)(std::move(load));
    };
    const QString path = QDir(AFolder).filePath(AFileName);
    if (QFileInfo::exists(path)) {
        HandOverPool().Run(
            std::move(AReceiver), [path] { return LoadKeptDropImage(path); }, answer, failed);
        return;
    }
    // The transfer waits on the network without a worker; the file is written and decoded on
    // the pool.
    TCurlClient::PerformAsync(DropImageRequest(AImageUrl),
                              [receiver = std::move(AReceiver), folder = AFolder, path, answer,
                               failed](THttpResponse &&AResponse) {
                                  // This runs after LoadDropImageAsync has returned, so everything
                                  // it uses is held by value, the receiver's token included.
                                  HandOverPool().Run(
                                      receiver,
                                      [response = std::move(AResponse), folder, path] {
                                          return KeepDropImage(response, folder, path);
                                      },
                                      answer, failed);
                              });
}

// ---- The popup

TFrmShowUntactImage::TFrmShowUntactImage(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    using FrameParts::Make;
    // Without a current store the folder stays empty, LocalFile gives nothing and the popup ends
    // in the no-image state.
    if (const TStore *store = CurrentUser()->CurrentStore())
        FLocalFolder = DropImageFolder(store->GetStoreId());
    const QVariantList &data = Data();
    // The order is the one Execute passes: number, address, creation time. With fewer values the
    // file name stays empty, which also leads to the no-image state.
    if (data.size() >= 3) {
        FImageUrl = data[1].toString();
        FCreatedAt = data[2].toDouble();
        FFileName = DropImageFileName(data[0].toDouble(), FCreatedAt, FImageUrl);
    }

    // At 96 DPI 64 + 392 + 16 + 56 + 16 = 544, the same parts that LayOut takes off again.
    resize(kUntactWidth, kUntactTitleHeight + kUntactImageHeight + kUntactGap + kUntactCloseHeight
                             + kUntactBottom);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle",
                                 "text.Orders.Commons.DropImage");
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelImg = Make<TFendixPanel>(panelMain, "panels-empty-grey", "panelImg");
    imgUntact = Make<TFendixImage>(panelImg, nullptr, "imgUntact");
    imgUntact->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgUntact->hide();
    imgNonImage = Make<TFendixImage>(panelImg, nullptr, "imgNonImage");
    imgNonImage->SetImageCollection(NoticePictures());
    imgNonImage->SetImageIndex(3);
    imgNonImage->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblNonImage = FrameParts::Label(panelImg, "labels-body2-medium-black", "lblNonImage",
                                    "text.Orders.Commons.ImageFileLoadingError");
    // The contact centre's number as the settings hold it (the resolve guide's too).
    lblCallCenter = FrameParts::Label(panelImg, "labels-captions-regular-grey", "lblCallCenter");
    lblCallCenter->SetText(
        FormatLocaleTexts(LocaleText(QStringLiteral("text.Commons.MarventoContactCenter")),
                          {AppSettings().Default().ContactCenterPhone()}));
    for (TFendixLabel *label : {lblNonImage, lblCallCenter}) {
        label->SetAlignment(TAlignment::taCenter);
        label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    }
    // Nothing shows in the panel while the photo comes.
    for (QWidget *part : {static_cast<QWidget *>(imgNonImage), static_cast<QWidget *>(lblNonImage),
                          static_cast<QWidget *>(lblCallCenter)})
        part->hide();
    btnClose = Make<TFendixButton>(panelMain, "buttons-outlined-large-primary", "btnClose");
    btnClose->SetTextLocaleId(QStringLiteral("text.Commons.Close"));
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    // The picture covers its whole panel once it is shown, so it has to be a drag handle itself.
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle),
                            static_cast<QWidget *>(panelImg), static_cast<QWidget *>(imgUntact)})
        EnableDragBy(handle);
}

TModalResult TFrmShowUntactImage::Execute(TFendixFormAnalytic *ACaller, double ADeliveryId,
                                          const QString &AImageUrl, TDateTime ACreatedAt)
{
    // The constructor reads these values by position, so the two places must change together.
    return ExecuteWith<TFrmShowUntactImage>(MainForm(), ACaller,
                                            {ADeliveryId, AImageUrl, ACreatedAt});
}

// isHidden reads the picture's own state, whether or not the window is on screen. While the photo
// is loading, both this and ShowsNoImage are false.
bool TFrmShowUntactImage::ShowsImage() const
{
    return !imgUntact->isHidden();
}

bool TFrmShowUntactImage::ShowsNoImage() const
{
    // One label stands for the mark and both lines, since they are shown and hidden together.
    return !lblNonImage->isHidden();
}

// Gives only the path the photo would have, not whether the file is there. It is empty when either
// part is missing.
QString TFrmShowUntactImage::LocalFile() const
{
    if (FLocalFolder.isEmpty() || FFileName.isEmpty())
        return {};
    return QDir(FLocalFolder).filePath(FFileName);
}

void TFrmShowUntactImage::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    LayOut();
    // Show events can come more than once; FStarted limits the popup to one load. An event that
    // finds the form not visible leaves the start to a later one.
    if (FStarted || !isVisible())
        return;
    FStarted = true;
    if (LocalFile().isEmpty()) {
        // An address of another kind of file is never fetched: it could not be shown.
        LoggerHandler().Info(QStringLiteral("LOAD_UNTACT_IMAGE_FAILED"),
                             QStringLiteral("failed to load untact delivery image. message = ")
                                 + QStringLiteral("no photo file can be kept for the address"),
                             FailureData(QStringLiteral("no photo file for the address"), true));
        ShowNoImage();
        return;
    }
    // Set before the call, so that Loaded clears it in the right order however soon the answer
    // comes.
    FLoading = true;
    // The lambda holds a bare this, so the popup's lifetime token goes along as the receiver.
    LoadDropImageAsync(TLifetimeToken::Of(this), FLocalFolder, FFileName, FImageUrl,
                       [this](TDropImageLoad ALoad) { Loaded(ALoad); });
}

// Ends the load. Only a loaded photo returns from the switch; the other outcomes log what they
// have to and go on to ShowNoImage.
void TFrmShowUntactImage::Loaded(const TDropImageLoad &ALoad)
{
    FLoading = false;
    using TOutcome = TDropImageLoad::TOutcome;
    switch (ALoad.Outcome) {
    case TOutcome::Loaded:
        panelImg->SetStyleId(QStringLiteral("panels-empty-dark-grey-normal"));
        // Before the form is initialised only the style id is set; the new style is applied here
        // only afterwards.
        if (IsFormInitialized())
            ApplyStyle(panelImg, {});
        imgUntact->SetImage(ALoad.Image);
        imgUntact->show();
        for (QWidget *part :
             {static_cast<QWidget *>(imgNonImage), static_cast<QWidget *>(lblNonImage),
              static_cast<QWidget *>(lblCallCenter)})
            part->hide();
        LayOut();
        return;
    // An answer without success is not logged here; the user just sees the no-image state.
    case TOutcome::Refused:
        break;
    // Logged without the system block, unlike a photo that could not be loaded from its file
    // below.
    case TOutcome::DownloadFailed:
        LoggerHandler().Info(QStringLiteral("DOWNLOAD_DROP_IMAGE_ERROR"),
                             QStringLiteral("TFrmShowUntactImage.FormShow Exception, E.Message : ")
                                 + ALoad.Message,
                             FailureData(ALoad.Message, false));
        break;
    case TOutcome::LoadFailed:
        LoggerHandler().Info(QStringLiteral("LOAD_UNTACT_IMAGE_FAILED"),
                             QStringLiteral("failed to load untact delivery image. message = ")
                                 + ALoad.Message,
                             FailureData(ALoad.Message, true));
        break;
    }
    ShowNoImage();
}

void TFrmShowUntactImage::ShowNoImage()
{
    // The panel is made with this style, so it needs changing back only if a photo has been shown.
    if (panelImg->StyleId() != QLatin1String("panels-empty-grey")) {
        panelImg->SetStyleId(QStringLiteral("panels-empty-grey"));
        if (IsFormInitialized())
            ApplyStyle(panelImg, {});
    }
    imgUntact->hide();
    // Replaces the photo with an empty image, so the hidden part does not keep showing an old one
    // if it is shown again.
    imgUntact->SetImage(QImage());
    for (QWidget *part : {static_cast<QWidget *>(imgNonImage), static_cast<QWidget *>(lblNonImage),
                          static_cast<QWidget *>(lblCallCenter)})
        part->show();
    LayOut();
}

void TFrmShowUntactImage::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

// Places the parts of both states whether they are shown or not. The button is measured from the
// bottom and the picture panel fills the space between it and the title.
void TFrmShowUntactImage::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kUntactSide);
    const int inner = qMax(0, w - 2 * side);
    panelMain->setGeometry(rect());
    lblTitle->setGeometry(side, 0, inner, px(kUntactTitleHeight));
    const int closeTop = height() - px(kUntactBottom) - px(kUntactCloseHeight);
    // With the first height at 96 DPI the button starts at 544 - 16 - 56 = 472, which leaves 472 -
    // 16 - 64 = 392 for the panel. A popup that is too low gives it no height rather than a
    // negative one.
    panelImg->setGeometry(side, px(kUntactTitleHeight), inner,
                          qMax(0, closeTop - px(kUntactGap) - px(kUntactTitleHeight)));
    // The picture is a child of the panel, so it takes the panel's inner rectangle, which starts
    // at 0, 0.
    imgUntact->setGeometry(panelImg->rect());
    // The no-image state: the mark above the two lines, centred in the panel.
    const int mark = px(kNonImageSize);
    const int line = px(kNonImageLine);
    // At 96 DPI 48 + 8 + 2 * 24 = 104, so in a panel of 392 the mark starts at (392 - 104) / 2 =
    // 144. In a panel lower than the block it starts at 0, and the lower lines are cut off before
    // the mark.
    const int block = mark + px(8) + 2 * line;
    const int top = qMax(0, (panelImg->height() - block) / 2);
    imgNonImage->setGeometry((panelImg->width() - mark) / 2, top, mark, mark);
    lblNonImage->setGeometry(0, top + mark + px(8), panelImg->width(), line);
    lblCallCenter->setGeometry(0, top + mark + px(8) + line, panelImg->width(), line);
    btnClose->setGeometry(side, closeTop, inner, px(kUntactCloseHeight));
}
