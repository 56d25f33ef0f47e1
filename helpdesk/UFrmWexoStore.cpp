/*
 * Shows the promotion popup at once with a drawn placeholder and swaps in the banner if its
 * download succeeds. The constructor places texts, site QR code and buttons; the first showEvent
 * starts DownloadBannerAsync with a lifetime token of the popup. The download waits on the
 * transfer thread and the reply is decoded on a pool worker. BannerArrived then gets either a
 * picture or a null image, and a null one leaves the placeholder where it is.
 */
#include "UFrmWexoStore.h"

#include "UAppSettings.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.RestApiModules.h"
#include "UEnvironments.h"
#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UHandOvers.h"
#include "ULifetimes.h"
#include "UQrCodes.h"
#include "UWebAddresses.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <algorithm>

namespace {

// Design pixels.
constexpr int kWsWidth = 688;
constexpr int kWsHeight = 590;
constexpr int kWsSide = 32;
constexpr int kWsTitleTop = 28;
constexpr int kWsTitleHeight = 32;
constexpr int kWsBannerTop = 76;
constexpr int kWsBannerHeight = 195;
// 76 + 195 + 20 = 291, the common top of the text column and the QR code. The text runs 182
// further to 473 and the code to 423, both above the button at 510.
constexpr int kWsTextTop = kWsBannerTop + kWsBannerHeight + 20;
constexpr int kWsSubTitleHeight = 26;
constexpr int kWsLineHeight = 20;
constexpr int kWsQrSide = 132;
constexpr int kWsButtonHeight = 48;
constexpr int kWsCloseSide = 40;

// The banner's place while it has not come (or never will): a picture frame with a hill and
// the sun, in the panel's grey.
class TBannerPlaceholder final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Everything is derived from the widget's current size, so the drawing follows any rescaling
    // of the popup without stored geometry.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(238, 239, 242));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // The shorter side sets the scale. At 624 by 195 it is 195 * 0.36 = 70.2, which gives a
        // frame of about 70 by 56 in the middle.
        const double side = std::min(width(), height()) * 0.36;
        const QRectF frame(width() / 2.0 - side / 2, height() / 2.0 - side * 0.4, side, side * 0.8);
        const QColor grey(176, 180, 188);
        // The line grows with the frame (70.2 / 24 is about 2.9) but never falls below 1.5, so
        // that it stays visible in a small box.
        painter.setPen(
            QPen(grey, std::max(1.5, side / 24), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Without this the background's brush would still be set and would fill the frame and the
        // hill.
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, side / 12, side / 12);
        QPainterPath hill;
        hill.moveTo(frame.left() + side * 0.08, frame.bottom() - side * 0.1);
        hill.lineTo(frame.left() + side * 0.38, frame.top() + side * 0.38);
        hill.lineTo(frame.left() + side * 0.58, frame.top() + side * 0.56);
        hill.lineTo(frame.left() + side * 0.7, frame.top() + side * 0.46);
        hill.lineTo(frame.right() - side * 0.08, frame.bottom() - side * 0.1);
        painter.drawPath(hill);
        // The fill is switched on only after the hill is drawn; QPainter would otherwise close and
        // fill that open path. The sun is the one filled shape of the picture.
        painter.setBrush(grey);
        painter.drawEllipse(QPointF(frame.right() - side * 0.24, frame.top() + side * 0.22),
                            side * 0.07, side * 0.07);
    }
};

} // namespace

TFrmWexoStore::TFrmWexoStore(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    setObjectName(QStringLiteral("FrmWexoStore"));
    panelMain = AddPopupPanel(this, kWsWidth, kWsHeight);
    const int inner = kWsWidth - 2 * kWsSide;
    // The title gives up the close button's 40 pixels: it ends at 616, and the button starts at
    // 624.
    lblTitle = AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-h2"),
                             QStringLiteral("text.Commons.WexoStore.TitleWexoStore"),
                             QRect(kWsSide, kWsTitleTop, inner - kWsCloseSide, kWsTitleHeight),
                             TAlignment::taLeftJustify, false, this);
    // The button reaches 8 pixels into the side margin, so its right edge is at 664, 24 from the
    // panel's edge.
    imgClose = AddPopupCloseButton(
        panelMain, "imgClose",
        QRect(kWsWidth - kWsSide - kWsCloseSide + 8, kWsTitleTop - 4, kWsCloseSide, kWsCloseSide));
    connect(imgClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });

    // Banner and placeholder share this rectangle. Which of them is seen is decided by visibility
    // alone, so a change of place must reach both.
    const QRect bannerRect(kWsSide, kWsBannerTop, inner, kWsBannerHeight);
    imgNonImage = new TBannerPlaceholder(panelMain);
    imgNonImage->setObjectName(QStringLiteral("imgNonImage"));
    imgNonImage->setGeometry(bannerRect);
    imgMain = new TFendixImage(panelMain);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgMain->setGeometry(bannerRect);
    // Hidden until BannerArrived has a picture to give it.
    imgMain->hide();

    // What the programme offers, on the left; the site's QR code on the right.
    const int textWidth = inner - kWsQrSide - 24;
    // The running top is captured by reference and moved on by each call of add, so the order of
    // the calls below is the order on the screen. The column is 624 - 132 - 24 = 468 wide, which
    // keeps it clear of the QR code.
    int top = kWsTextTop;
    const auto add = [&](const char *AName, const QString &AStyle, const char *AKey, int AHeight) {
        AddPopupLabel(panelMain, AName, AStyle, QLatin1String(AKey),
                      QRect(kWsSide, top, textWidth, AHeight), TAlignment::taLeftJustify);
        top += AHeight;
    };
    add("lblSubTitle01", QStringLiteral("labels-subtitle-primary"),
        "text.Commons.WexoStore.SubTitle01", kWsSubTitleHeight);
    // The description lines all pass the same name, lblDesc, so a name does not single one of them
    // out.
    for (const char *key : {"text.Commons.WexoStore.Desc01", "text.Commons.WexoStore.Desc02",
                            "text.Commons.WexoStore.Desc03", "text.Commons.WexoStore.Desc04"})
        add("lblDesc", QStringLiteral("labels-captions-regular-black"), key, kWsLineHeight);
    top += 10;
    add("lblSubTitle02", QStringLiteral("labels-subtitle-primary"),
        "text.Commons.WexoStore.SubTitle02", kWsSubTitleHeight);
    for (const char *key : {"text.Commons.WexoStore.Desc05", "text.Commons.WexoStore.Desc06"})
        add("lblDesc", QStringLiteral("labels-captions-regular-black"), key, kWsLineHeight);

    imgQr = new TQrCodeBox(panelMain);
    imgQr->setObjectName(QStringLiteral("imgQr"));
    imgQr->setGeometry(kWsWidth - kWsSide - kWsQrSide, kWsTextTop, kWsQrSide, kWsQrSide);
    // The code is made from the setting while the popup is built; the button below reads the same
    // setting at the click.
    imgQr->SetText(AppSettings().Default().StoreProgramSiteUrl());

    btnLinkWeb = AddPopupButton(
        panelMain, "btnLinkWeb", QStringLiteral("buttons-depressed-large-primary"),
        QStringLiteral("text.Commons.WexoStore.LinkWeb"),
        QRect(kWsSide, kWsHeight - kWsSide - kWsButtonHeight, inner, kWsButtonHeight));
    connect(btnLinkWeb, &TFendixControl::Clicked, this,
            [] { OpenWebAddress(AppSettings().Default().StoreProgramSiteUrl()); });
}

TModalResult TFrmWexoStore::Execute(QWidget *AParentForm)
{
    return TFendixPopupForm::ExecuteWith<TFrmWexoStore>(AParentForm, nullptr);
}

// The endpoint is looked up at each call, so an override set before the popup opens takes effect,
// which the tests use to point it at their own server.
QString TFrmWexoStore::BannerAddress()
{
    return QString::fromUtf8(
        TRestApiModule::BuildUrl(ServerEndpoint(QStringLiteral("host-cloudfront")),
                                 Environment().GetValue(QStringLiteral("path-wexo-banner")), {}));
}

void TFrmWexoStore::DownloadBannerAsync(const QString &AAddress, TLifetimeToken AReceiver,
                                        std::function<void(const QImage &)> AOnDone)
{
    // Anything but https with a host is refused before a request is made. The refusal still
    // travels through the hand-over pool with the receiver's token, so the caller gets its null
    // image by the same route as a failed transfer.
    const QUrl url(AAddress);
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        HandOverPool().Deliver(std::move(AReceiver),
                               [done = std::move(AOnDone)] { done(QImage()); });
        return;
    }
    THttpRequest request;
    request.Url = url.toEncoded();
    // Connecting may take 3 seconds and the whole transfer 8, after which the reply counts as
    // failed and the placeholder remains.
    request.Timeouts = THttpTimeouts{kBannerConnectMs, kBannerTotalMs};
    // Caps the reply at 2 MiB, so the size of what is held in memory and decoded does not depend
    // on the host.
    request.MaxReplyBytes = kMaxBannerBytes;
    // The download waits on the transfer thread, the decoding runs on a pool worker: a banner
    // host that holds its reply holds up no other work.
    TCurlClient::PerformAsync(
        std::move(request), [receiver = std::move(AReceiver),
                             done = std::move(AOnDone)](THttpResponse &&AResponse) mutable {
            // A failed transfer has nothing to decode, so the null image is delivered without
            // using a worker. The lambda is mutable because receiver and done are moved out of it
            // on either branch.
            if (!AResponse.IsSuccess()) {
                HandOverPool().Deliver(std::move(receiver),
                                       [done = std::move(done)] { done(QImage()); });
                return;
            }
            // The body moves into the work step, while done is copied into both the result and the
            // error step, since either may be the one to call it. A decoding that throws therefore
            // also ends in a null image.
            HandOverPool().Run(
                std::move(receiver),
                [body = std::move(AResponse.Body)] { return DecodeBoundedPicture(body); },
                [done](const QImage &ABanner) { done(ABanner); },
                [done](const TWorkError &) { done(QImage()); });
        });
}

void TFrmWexoStore::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    if (FStarted)
        return;
    // Set before the download begins, so a repeated show event starts no second one and
    // IsBannerLoading is true from the start.
    FStarted = true;
    FBannerLoading = true;
    // The token ties the callback to the popup: the lambda holds a bare this, which must not be
    // used once the popup has gone.
    DownloadBannerAsync(BannerAddress(), TLifetimeToken::Of(this),
                        [this](const QImage &ABanner) { BannerArrived(ABanner); });
}

void TFrmWexoStore::BannerArrived(const QImage &ABanner)
{
    // Cleared for a failure too, so a finished loading does not by itself mean that a banner is
    // shown.
    FBannerLoading = false;
    if (ABanner.isNull())
        return;
    // The picture is set before the image is shown, so the banner's place never shows an empty
    // image.
    imgMain->SetImage(ABanner);
    imgMain->show();
    imgNonImage->hide();
}
