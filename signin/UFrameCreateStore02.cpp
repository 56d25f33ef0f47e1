/*
 * Shows the chosen store for confirmation, links it to the current user and signs in again so that
 * the link takes effect. Initialize must come first: it takes a store that stays the caller's,
 * fills the labels and has LayoutInfo stack the rows by the height of their texts. Start then runs
 * two asynchronous steps, link and sign-in, and ends the wizard only when both succeed. While they
 * run, FUpdating blocks the start button and going back. FLinkedStoreId remembers a finished link,
 * so a retry after a failed sign-in does not repeat it.
 */
#include "UFrameCreateStore02.h"

#include "UAppSettings.Default.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "USignInFlows.h"
#include "USignInRoutes.h"
#include "UStores.h"
#include "UStringUtils.h"
#include "UUsers.h"

#include <QFontMetrics>

namespace {

constexpr int kInfoLeft = 143;
constexpr int kInfoTop = 58;
constexpr int kInfoWidth = 400;
constexpr int kInfoCaptionLeft = 20;
constexpr int kInfoCaptionWidth = 120;
constexpr int kInfoValueLeft = 140;
// From the value column at 140 this ends at 380 of the panel's 400. The second address ends at 140
// + 50 + 186 = 376.
constexpr int kMainAddressWidth = 240;
constexpr int kSubAddressWidth = 186;
constexpr int kSubTypeWidth = 50;
constexpr int kInfoLine = 20;
constexpr int kInfoTwoLines = 40;
constexpr int kInfoRowGap = 8;

const QString kInfoValueStyle = QStringLiteral("labels-body2-medium-black");
const QString kInfoCaptionStyle = QStringLiteral("labels-body2-medium-grey");

} // namespace

TFrameCreateStore02::TFrameCreateStore02(TDefaultAppSetting &ASettings, QWidget *AParent)
    : TSignInPage(AParent), FSettings(ASettings)
{
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, kPageWidth, kPageHeight));
    EnableDragBy(panel);
    lblTitle = MakeTextLabel(panel, QStringLiteral("labels-h2"),
                             QStringLiteral("text.Users.StoreUsers.titleCreateStore02"),
                             QRect(0, 14, kPageWidth, 34), TAlignment::taCenter);
    EnableDragBy(lblTitle);
    panelInfo = MakeControl<TFendixPanel>(panel, QStringLiteral("panels-outlined"),
                                          QRect(kInfoLeft, kInfoTop, kInfoWidth, 250));
    lblInfoTitle =
        MakeTextLabel(panelInfo, QStringLiteral("labels-subtitle1"), {},
                      QRect(kInfoCaptionLeft, 14, kInfoWidth - 2 * kInfoCaptionLeft, 26));
    lblInfoTitle->SetEllipsis(true);
    // Captions are collected in the order they are created, and LayoutInfo pairs them with its
    // values by index. A row added or moved here needs the same change there. The top of 0 is
    // provisional, as LayoutInfo sets it.
    const auto caption = [&](QWidget *AParent, const char *AKey) {
        TFendixLabel *label =
            MakeTextLabel(AParent, kInfoCaptionStyle, QString::fromLatin1(AKey),
                          QRect(kInfoCaptionLeft, 0, kInfoCaptionWidth, kInfoLine));
        FCaptions.append(label);
        return label;
    };
    const auto value = [&](QWidget *AParent, int AWidth) {
        TFendixLabel *label = MakeTextLabel(AParent, kInfoValueStyle, {},
                                            QRect(kInfoValueLeft, 0, AWidth, kInfoLine));
        label->SetEllipsis(true);
        return label;
    };
    caption(panelInfo, "text.Users.StoreUsers.captionBusinessNumber");
    lblBizNum = value(panelInfo, kMainAddressWidth);
    caption(panelInfo, "text.Users.StoreUsers.captionAddress");
    // A plain container holding both address lines, so LayoutInfo can treat them as one value with
    // one height.
    panelAddress = new QWidget(panelInfo);
    panelAddress->setGeometry(kInfoValueLeft, 0, kInfoWidth - kInfoValueLeft - 12, kInfoTwoLines);
    lblMainAddress =
        MakeTextLabel(panelAddress, kInfoValueStyle, {}, QRect(0, 0, kMainAddressWidth, kInfoLine));
    lblMainAddress->SetEllipsis(true);
    lblSubAddressType =
        MakeTextLabel(panelAddress, kInfoCaptionStyle, {}, QRect(0, 0, kSubTypeWidth, kInfoLine));
    lblSubAddress = MakeTextLabel(panelAddress, kInfoValueStyle, {},
                                  QRect(kSubTypeWidth, 0, kSubAddressWidth, kInfoLine));
    lblSubAddress->SetEllipsis(true);
    caption(panelInfo, "text.Users.StoreUsers.captionStorePhone");
    lblStoreNum = value(panelInfo, kMainAddressWidth);
    caption(panelInfo, "text.Users.StoreUsers.captionOwnerName");
    lblName = value(panelInfo, kMainAddressWidth);
    caption(panelInfo, "text.Users.StoreUsers.captionOwnerPhone");
    lblPhoneNum = value(panelInfo, kMainAddressWidth);

    cbConfirm = MakeControl<TFendixCheckBox>(panel, QStringLiteral("checkboxes-medium"),
                                             QRect(kInfoLeft, 0, kInfoWidth, 24));
    cbConfirm->SetTextLocaleId(
        QStringLiteral("text.Users.StoreUsers.DescCreateStore02CheckStoreInfo"));
    btnStart = MakeTextButton(panel, QStringLiteral("buttons-depressed-medium-primary"),
                              QStringLiteral("text.Users.StoreUsers.StartMarvento"),
                              QRect(kInfoLeft, kPageHeight - 60, kInfoWidth, 44));
    connect(cbConfirm, &TFendixCheckControl::Changed, this, [this] { UpdateActions(); });
    connect(btnStart, &TFendixControl::Clicked, this, [this] { Start(); });
    UpdateActions();
}

void TFrameCreateStore02::Initialize(TStore *AStore)
{
    // A new store starts unconfirmed, so the box has to be ticked again for it. FLinkedStoreId is
    // deliberately not reset: choosing the same store again after a failed sign-in must not link
    // it twice.
    FUpdating = false;
    FStore = AStore;
    MakeBackHandlerCurrent();
    cbConfirm->SetChecked(false);
    UpdateActions();
    // Without a store the labels keep their texts, and the start button is already off.
    if (!FStore)
        return;
    QString name = FStore->GetName();
    if (FStore->GetStatus() == TStoresStatus::ssEnd)
        name = LocaleText(QStringLiteral("text.Commons.End")) + u' ' + name;
    lblInfoTitle->SetText(name);
    const TStringUtil &strings = StringUtil();
    lblBizNum->SetText(strings.AsSeparatedBizNumber(FStore->GetBusinessNumber()));
    lblMainAddress->SetText(FStore->GetAddress(FSettings.MainAddressType())
                            + QStringLiteral(" ***"));
    const TAddressType subType = FSettings.SubAddressType();
    const QString subAddress = FStore->GetAddress(subType);
    // Without a second address both its type and its text become a dash, so the row keeps its
    // place.
    if (subAddress.isEmpty()) {
        lblSubAddress->SetText(QStringLiteral("-"));
        lblSubAddressType->SetText(QStringLiteral("-"));
    } else {
        lblSubAddress->SetText(subAddress + QStringLiteral(" ***"));
        lblSubAddressType->SetText(
            LocaleText(subType == TAddressType::atRoad
                           ? QStringLiteral("text.Settings.SettingsGeneral.RoadAddress")
                           : QStringLiteral("text.Settings.SettingsGeneral.JibunAddress")));
    }
    lblStoreNum->SetText(strings.AsSeparatedPhoneNumber(FStore->GetPhone()));
    lblName->SetText(SignInRules::MaskOwnerName(FStore->GetOwnerName()));
    lblPhoneNum->SetText(strings.AsMaskedCellNumberWithoutLast(FStore->GetOwnerPhone()));
    // Comes last, because the row heights depend on the texts just set.
    LayoutInfo();
}

void TFrameCreateStore02::LayoutInfo()
{
    const double scale = EffectiveScaleFactor(this);
    const auto px = [scale](int ADesign) { return qRound(ADesign * scale); };
    // An address wider than its room takes two lines (and an ellipsis after them).
    const auto fit = [&](TFendixLabel *ALabel, int AWidth) {
        // The text is measured in real pixels, so the room is scaled before comparing. At scale
        // 1.5 the main address has 360 pixels: a text of 361 wraps and gets at least 60 in height,
        // one of 360 stays on a line of 30. Taking the larger of the two heights keeps the second
        // line from being cut off when the font is taller than the design allows.
        const QFontMetrics metrics(ALabel->font());
        const bool wide = metrics.horizontalAdvance(ALabel->Text()) > px(AWidth);
        ALabel->SetMultiLine(wide);
        ALabel->resize(px(AWidth), wide ? std::max(px(kInfoTwoLines), 2 * metrics.lineSpacing() + 2)
                                        : px(kInfoLine));
    };
    fit(lblMainAddress, kMainAddressWidth);
    fit(lblSubAddress, kSubAddressWidth);
    lblMainAddress->move(0, 0);
    // The second address follows the real height of the first: at scale 1 it starts at 24 below a
    // single line.
    const int subTop = lblMainAddress->height() + px(4);
    lblSubAddressType->move(0, subTop);
    lblSubAddress->move(px(kSubTypeWidth), subTop);
    panelAddress->resize(panelAddress->width(),
                         std::max(lblSubAddressType->y() + lblSubAddressType->height(),
                                  lblSubAddress->y() + lblSubAddress->height()));

    // The rows from the top: each row as high as its value.
    QWidget *values[] = {lblBizNum, panelAddress, lblStoreNum, lblName, lblPhoneNum};
    // At scale 1 with both addresses on one line, the title ends at 40 and the rows start at 52,
    // 80, 132, 160 and 188, the address block being 44 high. The panel then becomes 188 + 20 + 12
    // = 220 high, and the check box moves to 58 + 220 + 8 = 286.
    int top = lblInfoTitle->y() + lblInfoTitle->height() + px(12);
    for (int i = 0; i < 5; ++i) {
        values[i]->move(values[i]->x(), top);
        FCaptions[i]->move(FCaptions[i]->x(), top);
        top += values[i]->height() + px(kInfoRowGap);
    }
    panelInfo->resize(panelInfo->width(), lblPhoneNum->y() + lblPhoneNum->height() + px(12));
    cbConfirm->move(cbConfirm->x(), panelInfo->y() + panelInfo->height() + px(8));
}

void TFrameCreateStore02::UpdateActions()
{
    // Depends on the tick, the running work and the store, so each method that changes one of them
    // calls this afterwards.
    btnStart->setEnabled(cbConfirm->Checked() && !FUpdating && FStore);
}

void TFrameCreateStore02::BackClicked(bool &ACanMove)
{
    // The link and the sign-in after it end on this page: the store stays until they have.
    if (FUpdating) {
        ACanMove = false;
        return;
    }
    // Back to the page that sent the store; its own back reaction is the wizard's again.
    ACanMove = true;
    if (auto *previous =
            qobject_cast<TSignInPage *>(OwnerForm() ? OwnerForm()->PrevPage() : nullptr))
        previous->MakeBackHandlerCurrent();
    // The store belongs to the previous page, which may overwrite it with the next choice. Start
    // stays off until Initialize brings a store again.
    FStore = nullptr;
    UpdateActions();
}

void TFrameCreateStore02::Start()
{
    if (FUpdating || !FStore || !cbConfirm->Checked())
        return;
    // Set before the first request, so a second click cannot link the store twice. Each failure
    // clears it again through the lambda below.
    FUpdating = true;
    UpdateActions();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The lambdas hold copies of one another and of the token, since the answers arrive after
    // Start has returned. The token is asked here once for both failure paths.
    const auto failed = [this, alive](const char *AKey) {
        if (!alive.IsAlive())
            return;
        ShowSignInToast(OwnerForm(), TSignInToastKind::stkWarning,
                        LocaleText(QString::fromLatin1(AKey)));
        FUpdating = false;
        UpdateActions();
    };
    // The new link becomes part of the user's data with a new sign-in.
    const auto signInAgain = [this, alive, failed] {
        SignInAgainAsync(
            [this, alive](TObject *) {
                if (!alive.IsAlive())
                    return;
                FUpdating = false;
                EndWizard(ModalResults::mrOk);
            },
            [failed](TObject *, int, const TGqlErrors &, const QString &) {
                failed("text.Users.StoreUsers.CannotRelogin");
            });
    };
    // A retry after the sign-in failed only signs in: the link exists already.
    const int storeId = FStore->GetStoreId();
    // The link step is skipped for this store only; for another store's id it runs as usual.
    if (storeId == FLinkedStoreId) {
        signInAgain();
        return;
    }
    CurrentUser()->CreateStoreUserAsync(
        storeId,
        [this, alive, storeId, signInAgain](TObject *) {
            if (!alive.IsAlive())
                return;
            // Recorded only once the link has succeeded and before the sign-in starts, so a
            // failure of that sign-in already finds it on the next try. If the page is gone by
            // then, no sign-in follows.
            FLinkedStoreId = storeId;
            signInAgain();
        },
        [failed](TObject *, int, const TGqlErrors &, const QString &) {
            failed("text.Users.StoreUsers.CannotRelateStore");
        });
}
