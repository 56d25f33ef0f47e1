#pragma once

// The photo a rider took at an untact drop, from the completed-order page. Photos are kept in the
// current store's "dropImage" folder under a name the program makes (the delivery id, its day and
// an image extension), so an address from the server never chooses where a file goes; a photo
// found there is shown without a download. The download waits on the transfer thread, the file
// is written and decoded on a hand-over worker, and only the decoded picture reaches the GUI
// thread.

#include "UFendixFormBases.h"
#include "ULifetimes.h"
#include "UTypes.Base.h"

#include <QImage>
#include <QString>

#include <functional>

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;

// The folder of store AStoreId's delivery photos: "<program data>/Temps/<store id>/dropImage".
[[nodiscard]] QString DropImageFolder(int AStoreId);

// The name a delivery photo is kept under in its folder: the delivery id, "_", the delivery's
// day ("yyyy-MM-dd") and the extension of the address's path, ".jpg", ".jpeg" or ".png" in lower
// case (a query or fragment counts for nothing). Empty when the photo cannot be kept: no such
// extension, no whole positive delivery id, or no day. A name holds only letters, digits, "_",
// "-" and one dot, so it never leaves the folder.
[[nodiscard]] QString DropImageFileName(double ADeliveryId, TDateTime ACreatedAt,
                                        const QString &AImageUrl);

// What became of a delivery photo.
struct TDropImageLoad
{
    enum class TOutcome {
        Loaded,         // Image holds the picture
        Refused,        // the photo host answered with an HTTP error
        DownloadFailed, // no answer, or the file could not be written (Message says why)
        LoadFailed,     // the file is no picture of its kind (Message says why)
    };
    TOutcome Outcome = TOutcome::LoadFailed;
    QImage Image;
    QString Message;
};

// The largest photo accepted, and the longest side it is decoded to (a phone's photo is far
// larger than the popup).
inline constexpr qint64 kMaxDropImageBytes = 16 * 1024 * 1024;
inline constexpr int kMaxDropImageSidePx = 1600;

// Shows file AFileName of AFolder, downloading AImageUrl into it first when it is not there.
// AOnDone runs once on the GUI thread, unless AReceiver's lifetime ended first. Any thread.
void LoadDropImageAsync(TLifetimeToken AReceiver, const QString &AFolder, const QString &AFileName,
                        const QString &AImageUrl, std::function<void(TDropImageLoad)> AOnDone);

// The popup: the photo fitted into its panel, or the no-image state with the help line.
class TFrmShowUntactImage final : public TFendixPopupForm
{
    Q_OBJECT
public:
    // Data: the delivery id, the drop image address and the delivery's createdAt.
    explicit TFrmShowUntactImage(const TCreateArgs &AArgs);
    static TModalResult Execute(TFendixFormAnalytic *ACaller, double ADeliveryId,
                                const QString &AImageUrl, TDateTime ACreatedAt);

    [[nodiscard]] bool IsLoading() const { return FLoading; }
    [[nodiscard]] bool ShowsImage() const;
    [[nodiscard]] bool ShowsNoImage() const;
    [[nodiscard]] TFendixImage *Image() const { return imgUntact; }
    [[nodiscard]] TFendixPanel *ImagePanel() const { return panelImg; }
    // The file the photo is kept in (empty when it cannot be kept).
    [[nodiscard]] QString LocalFile() const;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void Loaded(const TDropImageLoad &ALoad);
    void ShowNoImage();
    void LayOut();

    QString FLocalFolder;
    QString FImageUrl;
    TDateTime FCreatedAt = 0;
    QString FFileName;
    bool FStarted = false;
    bool FLoading = false;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixPanel *panelImg;
    TFendixImage *imgUntact;
    TFendixImage *imgNonImage;
    TFendixLabel *lblNonImage;
    TFendixLabel *lblCallCenter;
    TFendixButton *btnClose;
};
