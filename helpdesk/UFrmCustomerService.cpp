/*
 * Builds the contact centre popup and carries out the work behind its panels. Execute packs the
 * road-shop flag and the store id in the order in which the constructor reads them back. The
 * constructor takes the heights and the visibility of the business line from ContactCentreShape
 * and lays out the content from top to bottom, so that the version and the help panels move with
 * the height of the telephone band. AddWay ties each help panel to a member function, which opens
 * a QR popup or the browser when the panel is clicked.
 */
#include "UFrmCustomerService.h"

#include "UAppSettings.h"
#include "UEnvironments.h"
#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFrmQRCode.h"
#include "UFrmShowContactQrCode.h"
#include "UHelpdeskPresentations.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "USystemUtils.h"
#include "UWebAddresses.h"

#include <QCoreApplication>

namespace {

// Design pixels.
constexpr int kCsWidth = 688;
// The margin on both sides leaves 688 - 2 * 32 = 624 for the content.
constexpr int kCsSide = 32;
constexpr int kCsTitleTop = 28;
constexpr int kCsTitleHeight = 32;
constexpr int kCsSubTitleHeight = 22;
constexpr int kCsNumberTop = 108;
constexpr int kCsVersionHeight = 20;
constexpr int kCsWaysGap = 36;
// Has to hold a title and two lines: 20 + 28 + 10 + 2 * 22 = 102, which leaves 36 below them. A
// third line would still fit, a fourth would not.
constexpr int kCsWayHeight = 138;
constexpr int kCsGap = 16;
constexpr int kCsInset = 20;
constexpr int kCsCloseSide = 40;
constexpr int kCsNumberHeight = 26;
// The three lines of a telephone column take 6 + 26 + 20 + 20 = 72 from the top of the band.
constexpr int kCsNumberInset = 6;
constexpr int kCsNumberLineHeight = 20;
constexpr int kCsLineHeight = 22;

} // namespace

// value() gives an empty QVariant for an entry that is not there, so missing data reads as no road
// shop and store 0, which hides the chat.
TFrmCustomerService::TFrmCustomerService(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs), FIsRoadShop(AArgs.Data.value(0).toBool()),
      FStoreId(AArgs.Data.value(1).toInt())
{
    setObjectName(QStringLiteral("FrmCustomerService"));
    setWindowTitle(LocaleText(QStringLiteral("text.Commons.CustomerService.CustomerService")));
    // Asked for first, because its popup height sizes the main panel and its band height sets the
    // position of all that follows below.
    const TContactCentreShape shape = ContactCentreShape(FIsRoadShop);
    panelMain = AddPopupPanel(this, kCsWidth, shape.PopupHeight);
    const int inner = kCsWidth - 2 * kCsSide;
    // The title is 624 - 40 = 584 wide and ends at 616, so it stays clear of the close image,
    // which starts at 624.
    lblTitle = AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-h2"),
                             QStringLiteral("text.Commons.CustomerService.CustomerService"),
                             QRect(kCsSide, kCsTitleTop, inner - kCsCloseSide, kCsTitleHeight),
                             TAlignment::taLeftJustify, false, this);
    lblSubTitle =
        AddPopupLabel(panelMain, "lblSubTitle", QStringLiteral("labels-captions-regular-grey"),
                      QStringLiteral("text.Commons.CustomerService.SubTitle"),
                      QRect(kCsSide, kCsTitleTop + kCsTitleHeight + 8, inner, kCsSubTitleHeight),
                      TAlignment::taLeftJustify, false, this);
    // Reaches 8 pixels into the right margin, from 624 to 664, and is centred on the title: 24 +
    // 40 / 2 equals 28 + 32 / 2.
    imgClose = AddPopupCloseButton(
        panelMain, "imgClose",
        QRect(kCsWidth - kCsSide - kCsCloseSide + 8, kCsTitleTop - 4, kCsCloseSide, kCsCloseSide));
    connect(imgClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });

    // The telephone lines: the general one on the left, the business-delivery one on the right.
    panelNumber = new TFendixPanel(panelMain);
    panelNumber->setObjectName(QStringLiteral("panelNumber"));
    panelNumber->SetStyleId(QStringLiteral("panels-rounded-light-grey"));
    panelNumber->setGeometry(kCsSide, kCsNumberTop, inner, shape.NumberPanelHeight);
    // Two columns with a gap between the insets: (624 - 40 - 16) / 2 = 284.
    const int column = (inner - 2 * kCsInset - kCsGap) / 2;
    // Captures by reference, which is fine here because it is called only while the constructor
    // runs.
    auto line = [&](int ALeft, const char *AName, const QString &AStyle, const QString &AKey,
                    int ATop, int AHeight) {
        return AddPopupLabel(panelNumber, AName, AStyle, AKey, QRect(ALeft, ATop, column, AHeight),
                             TAlignment::taLeftJustify);
    };
    // No text key is given: the number comes from the settings in the next statement, unlike the
    // second line's number, which is a locale text.
    lblNumber01 = line(kCsInset, "lblNumber01", QStringLiteral("labels-subtitle-primary"), {},
                       kCsNumberInset, kCsNumberHeight);
    lblNumber01->SetText(AppSettings().Default().ContactCenterPhone());
    lblOperatingHours01 =
        line(kCsInset, "lblOperatingHours01", QStringLiteral("labels-captions-regular-black"),
             QStringLiteral("text.Commons.CustomerService.OperatingHours01"),
             kCsNumberInset + kCsNumberHeight, kCsNumberLineHeight);
    lblDesc01 = line(kCsInset, "lblDesc01", QStringLiteral("labels-captions-regular-grey"),
                     QStringLiteral("text.Commons.CustomerService.Desc01"),
                     kCsNumberInset + kCsNumberHeight + kCsNumberLineHeight, kCsNumberLineHeight);
    // Follows the same flag as the business panel. The band's height comes from the same shape, so
    // flag and height have to agree there.
    lblDesc01->setVisible(shape.ShowsBusinessLine);

    panelB2B = new TFendixPanel(panelNumber);
    panelB2B->setObjectName(QStringLiteral("panelB2B"));
    // The number panel's own colour: the two lines stand on one band.
    panelB2B->SetStyleId(QStringLiteral("panels-rounded-light-grey"));
    // A child of the number panel, so its position is relative to that panel: it starts at 20 +
    // 284 + 16 = 320 and ends at 604, one inset before the edge. Its own labels therefore start at
    // 0.
    panelB2B->setGeometry(kCsInset + column + kCsGap, 0, column, shape.NumberPanelHeight);
    AddPopupLabel(panelB2B, "lblNumber02", QStringLiteral("labels-subtitle-primary"),
                  QStringLiteral("text.Commons.CustomerService.Number02"),
                  QRect(0, kCsNumberInset, column, kCsNumberHeight), TAlignment::taLeftJustify);
    AddPopupLabel(panelB2B, "lblOperatingHours02", QStringLiteral("labels-captions-regular-black"),
                  QStringLiteral("text.Commons.CustomerService.OperatingHours02"),
                  QRect(0, kCsNumberInset + kCsNumberHeight, column, kCsNumberLineHeight),
                  TAlignment::taLeftJustify);
    AddPopupLabel(panelB2B, "lblDesc02", QStringLiteral("labels-captions-regular-grey"),
                  QStringLiteral("text.Commons.CustomerService.Desc02"),
                  QRect(0, kCsNumberInset + kCsNumberHeight + kCsNumberLineHeight, column,
                        kCsNumberLineHeight),
                  TAlignment::taLeftJustify);
    // Hiding the panel hides its three labels too, as they are its children.
    panelB2B->setVisible(shape.ShowsBusinessLine);

    // Everything below is placed from this edge, so a change of the band's height needs no other
    // change here.
    const int numberBottom = kCsNumberTop + shape.NumberPanelHeight;
    // The version takes the strip from 6 to 26 below the band, inside the gap of 36 before the
    // first row of panels.
    lblVersion = AddPopupLabel(
        panelMain, "lblVersion", QStringLiteral("labels-captions-regular-grey"), {},
        QRect(kCsSide, numberBottom + 6, inner, kCsVersionHeight), TAlignment::taRightJustify);
    const TEnvironment &environment = Environment();
    // The path of the running program is passed because GetShortVersionString answers with empty
    // text for other programs.
    lblVersion->SetText(SupportVersionText(
        LocaleText(QStringLiteral("text.Commons.Version")), environment.CurrentTarget(),
        SystemUtil().GetShortVersionString(QCoreApplication::applicationFilePath()),
        environment.QcVersion()));

    // The four ways, two by two.
    const int wayWidth = (inner - kCsGap) / 2;
    // Each panel is (624 - 16) / 2 = 304 wide, so the right column starts at 32 + 304 + 16 = 352
    // and ends at 656, on the margin. The second row lies 138 + 16 = 154 below the first.
    const int firstRow = numberBottom + kCsWaysGap;
    const int secondRow = firstRow + kCsWayHeight + kCsGap;
    panelManual =
        AddWay("panelManual", QRect(kCsSide, firstRow, wayWidth, kCsWayHeight),
               "text.Commons.CustomerService.TitleManual",
               {"text.Commons.CustomerService.DescManual"}, &TFrmCustomerService::ShowManual);
    panelChannelTalk = AddWay("panelChannelTalk",
                              QRect(kCsSide + wayWidth + kCsGap, firstRow, wayWidth, kCsWayHeight),
                              "text.Commons.CustomerService.TitleKakao",
                              {"text.Commons.CustomerService.descChannelTalk01",
                               "text.Commons.CustomerService.descChannelTalk02"},
                              &TFrmCustomerService::ShowChat);
    // The chat's address is issued for a store's user: without a store there is none.
    panelChannelTalk->setVisible(FStoreId > 0);
    // The second row does not depend on the chat panel: when that is hidden, its cell stays empty
    // and nothing moves up.
    panelAnySupport = AddWay("panelAnySupport", QRect(kCsSide, secondRow, wayWidth, kCsWayHeight),
                             "text.Commons.CustomerService.AnySupport",
                             {"text.Commons.CustomerService.DescAnySupport01",
                              "text.Commons.CustomerService.DescAnySupport02"},
                             &TFrmCustomerService::OpenRemoteSupport);
    panelYoutube = AddWay(
        "panelYoutube", QRect(kCsSide + wayWidth + kCsGap, secondRow, wayWidth, kCsWayHeight),
        "text.Commons.CustomerService.TitleYoutube", {"text.Commons.CustomerService.PlayYoutube"},
        &TFrmCustomerService::OpenVideoGuide);
}

// AWork is copied into the click handlers, so it remains usable after the call. The form is the
// context object of the connections, which end with it, so no handler runs on a destroyed form.
// The panel belongs to panelMain, and the caller only keeps the pointer.
TFendixPanel *TFrmCustomerService::AddWay(const char *AName, const QRect &ARect,
                                          const char *ATitleKey,
                                          const QList<const char *> &ALineKeys,
                                          void (TFrmCustomerService::*AWork)())
{
    auto *way = new TFendixPanel(panelMain);
    way->setObjectName(QLatin1String(AName));
    way->SetStyleId(QStringLiteral("panels-outlined"));
    way->setGeometry(ARect);
    way->setCursor(Qt::PointingHandCursor);
    const int width = ARect.width() - 2 * kCsInset;
    QList<TFendixLabel *> labels;
    labels << AddPopupLabel(way, "lblWayTitle", QStringLiteral("labels-subtitle1"),
                            QLatin1String(ATitleKey), QRect(kCsInset, kCsInset, width, 28),
                            TAlignment::taLeftJustify);
    // The first line starts at 20 + 28 + 10 = 58 and a second one at 80.
    int top = kCsInset + 28 + 10;
    for (const char *key : ALineKeys) {
        labels << AddPopupLabel(way, "lblWayLine", QStringLiteral("labels-captions-regular-grey"),
                                QLatin1String(key), QRect(kCsInset, top, width, kCsLineHeight),
                                TAlignment::taLeftJustify);
        top += kCsLineHeight;
    }
    connect(way, &TFendixControl::Clicked, this, [this, AWork] { (this->*AWork)(); });
    // The labels lie on top of the panel and report clicks through a signal of their own. Without
    // these connections a click on the text could miss the panel's handler.
    for (TFendixLabel *label : labels)
        connect(label, &TFendixWidget::Clicked, this, [this, AWork] { (this->*AWork)(); });
    return way;
}

// The two values must stay in this order, since the constructor reads them by position. The result
// is the one set when the popup closes, mrOk for the close image.
TModalResult TFrmCustomerService::Execute(QWidget *AParentForm, bool AIsRoadShop, int AStoreId)
{
    return TFendixPopupForm::ExecuteWith<TFrmCustomerService>(AParentForm, nullptr,
                                                              {AIsRoadShop, AStoreId});
}

void TFrmCustomerService::ShowManual()
{
    TFrmQRCode::Execute(this, TQRFormType::qrManual, AppSettings().Default().SupportManualUrl());
}

void TFrmCustomerService::ShowChat()
{
    // Repeats the condition that shows the chat panel, so no chat popup opens without a store,
    // however this method is reached.
    if (FStoreId > 0)
        TFrmShowContactQrCode::Execute(this, this, FStoreId);
}

void TFrmCustomerService::OpenRemoteSupport()
{
    const QString configured = AppSettings().Default().SupportRemoteUrl();
    const QString address = RemoteSupportAddress(configured);
    // Empty means that the configured address was refused. It is then logged and nothing opens;
    // the user gets no message from here.
    if (address.isEmpty()) {
        // The configured text is logged, because the checked address is empty at this point. It
        // goes through WebAddressForLog rather than into the log as it is.
        LoggerHandler().Warn(QStringLiteral("REMOTE_SUPPORT_NOT_HTTPS"),
                             QStringLiteral("the remote-support site is not an https address: ")
                                 + WebAddressForLog(configured));
        return;
    }
    OpenWebAddress(address);
}

void TFrmCustomerService::OpenVideoGuide()
{
    OpenWebAddress(AppSettings().Default().SupportVideoUrl());
}
