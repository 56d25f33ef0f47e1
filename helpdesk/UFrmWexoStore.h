#pragma once

#include "UFendixFormBases.h"
#include "ULifetimes.h"

#include <QByteArray>
#include <QImage>

#include <functional>

class TFendixButton;
class TFendixGlyphButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TQrCodeBox;

// The store programme's promotion: what it offers, its banner, a QR code of its site and the
// button that opens the site in the PC's browser. The banner is downloaded off the GUI thread
// with short time-outs; the placeholder shows at once and stays when the download fails, and the
// popup answers meanwhile. The close image ends it with mrCancel. GUI thread only.
class TFrmWexoStore final : public TFendixPopupForm
{
    Q_OBJECT
public:
    // The banner's download: a connection within this, the whole reply within kBannerTotalMs.
    static constexpr int kBannerConnectMs = 3000;
    static constexpr int kBannerTotalMs = 8000;
    static constexpr qsizetype kMaxBannerBytes = 2 * 1024 * 1024;

    explicit TFrmWexoStore(const TCreateArgs &AArgs);

    static TModalResult Execute(QWidget *AParentForm);

    // The banner's address: the static-content host's banner path.
    [[nodiscard]] static QString BannerAddress();
    // Any thread: downloads the banner at AAddress on the transfer thread and decodes it on a
    // worker of the hand-over pool; AOnDone gets it on the GUI thread, or a null image (no https
    // address, a failed or refused download, more than kMaxBannerBytes, no picture), unless
    // AReceiver's lifetime ended first.
    static void DownloadBannerAsync(const QString &AAddress, TLifetimeToken AReceiver,
                                    std::function<void(const QImage &)> AOnDone);

    [[nodiscard]] bool IsBannerLoading() const { return FBannerLoading; }
    [[nodiscard]] TFendixImage *Banner() const { return imgMain; }
    [[nodiscard]] QWidget *Placeholder() const { return imgNonImage; }
    [[nodiscard]] TQrCodeBox *Code() const { return imgQr; }
    [[nodiscard]] TFendixButton *LinkButton() const { return btnLinkWeb; }
    [[nodiscard]] TFendixGlyphButton *CloseImage() const { return imgClose; }

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void BannerArrived(const QImage &ABanner);

    bool FStarted = false;
    bool FBannerLoading = false;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixGlyphButton *imgClose;
    TFendixImage *imgMain;
    QWidget *imgNonImage;
    TQrCodeBox *imgQr;
    TFendixButton *btnLinkWeb;
};
