/*
 * Execute copies what the popup needs out of the advertisement into a positional list, which the
 * constructor reads back into fields. The constructor builds the picture and the button; the image
 * itself is requested on the first show and arrives later through a callback. A click on the
 * picture opens the landing address and leaves the popup open, while the button ends it.
 */
#include "UFrmAdvertisement.h"

#include "UAdvertisementHandler.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "ULifetimes.h"
#include "ULoggers.h"
#include "UWebAddresses.h"

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kAdWidth = 400;
constexpr int kAdPictureHeight = 400;
constexpr int kAdSide = 16;
constexpr int kAdButtonHeight = 56;
// 400 + 16 + 56 + 16 = 488: the picture touches the top edge, and the button has a margin above
// and below.
constexpr int kAdHeight = kAdPictureHeight + kAdSide + kAdButtonHeight + kAdSide;

} // namespace

// Reads Data by position, so the order must match the list built in Execute. A missing entry falls
// back to 0, false or an empty address.
TFrmAdvertisement::TFrmAdvertisement(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs), FAdId(AArgs.Data.value(0).toInt()),
      FIsStatic(AArgs.Data.value(1).toBool()), FLandingAddress(AArgs.Data.value(2).toString())
{
    setObjectName(QStringLiteral("FrmAdvertisement"));
    setWindowTitle(QStringLiteral("광고"));
    panelMain = AddPopupPanel(this, kAdWidth, kAdHeight);
    imgAdvertisement = new TFendixImage(panelMain);
    imgAdvertisement->setObjectName(QStringLiteral("imgAdvertisement"));
    imgAdvertisement->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgAdvertisement->setGeometry(0, 0, kAdWidth, kAdPictureHeight);
    imgAdvertisement->setCursor(Qt::PointingHandCursor);
    connect(imgAdvertisement, &TFendixImage::Clicked, this, [this] { PictureClicked(); });
    btnDoNotShowToday = AddPopupButton(
        panelMain, "btnDoNotShowToday", QStringLiteral("buttons-outlined-large-primary"),
        QStringLiteral("text.Commons.DoNotShowToday"),
        QRect(kAdSide, kAdPictureHeight + kAdSide, kAdWidth - 2 * kAdSide, kAdButtonHeight));
    connect(btnDoNotShowToday, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
}

bool TFrmAdvertisement::Execute(QWidget *AParentForm, const TAdvertisement &AAdvertisement)
{
    const bool isStatic = AAdvertisement.GetAdType() == TAdType::adtStatic;
    QString landing;
    // First is reached only for a list that isn't empty; otherwise the landing address stays empty
    // and PictureClicked does nothing.
    if (isStatic && !AAdvertisement.adItemList().IsEmpty())
        landing = AAdvertisement.adItemList().First()->GetLandingUrl();
    return TFendixPopupForm::Execute<TFrmAdvertisement>(
        AParentForm, nullptr, {AAdvertisement.GetAdId(), isStatic, landing});
}

void TFrmAdvertisement::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // A widget can receive more than one show event, so the flag keeps the image request and the
    // log entry to one each per popup.
    if (!isVisible() || FShown)
        return;
    FShown = true;
    if (FIsStatic) {
        // The callback captures this and may run after the popup is gone, so the request carries a
        // token tied to the popup's lifetime.
        AdvertisementSlots().GetImageAsync(kSlotId, FAdId, TLifetimeToken::Of(this),
                                           [this](QByteArray AImage) {
                                               // Empty bytes leave the picture as it was.
                                               if (!AImage.isEmpty())
                                                   imgAdvertisement->LoadImageFromBytes(AImage);
                                           });
    }
    // The address passes through WebAddressForLog here and in PictureClicked, and is not logged as
    // it stands.
    LoggerHandler().Info(QStringLiteral("ADVERTISEMENT_SHOWN"),
                         QStringLiteral("FrmAdvertisement was shown: ")
                             + WebAddressForLog(FLandingAddress));
}

void TFrmAdvertisement::PictureClicked()
{
    if (FLandingAddress.isEmpty())
        return;
    OpenWebAddress(FLandingAddress);
    LoggerHandler().Info(QStringLiteral("ADVERTISEMENT_CLICKED"),
                         QStringLiteral("click by FrmAdvertisement : ")
                             + WebAddressForLog(FLandingAddress));
}
