/*
 * Fills the menu tab through two chained reads, the products and then their groups, and shows one
 * of two panels that cover the same area once both have answered. RefreshStoreProduct starts the
 * chain under a new serial number, and its callbacks check that number and the frame's lifetime
 * before they touch any member. RefreshGroups then builds the buttons anew, and LayOut places them
 * by their index in FButtonList. Clicks change nothing in the tab itself; they send the message
 * that opens the products page, where group 0 stands for all products.
 */
#include "UFrameManageStoreProducts.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStoreProductGroups.h"
#include "UStoreProductPages.h"
#include "UStoreProducts.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

namespace {

// Design sizes.
constexpr int kMenuTabTop = 48;
constexpr int kMenuTabLineHeight = 32;
constexpr int kMenuTabRegisterWidth = 200;
constexpr int kMenuTabRegisterHeight = 48;
constexpr int kMenuTabGroupWidth = 114;
constexpr int kMenuTabGroupHeight = 36;
// Added to kMenuTabTop: the first row of group buttons starts 48 + 40 = 88 design pixels down,
// plus the slot's own offset.
constexpr int kMenuTabGroupsTop = 40;

void ShowStoreProducts(int AGroupId)
{
    UmShowStoreProducts show;
    show.GroupId = AGroupId;
    show.SelectedProductId = 0;
    WindowMessages::Send(show);
}

} // namespace

// Builds both panels hidden, so the tab shows neither until a read has answered. The group buttons
// are not made here, since their number depends on the groups read.
TFrameManageStoreProducts::TFrameManageStoreProducts(QWidget *AParent)
    : TFrameManageStoreSubPage(AParent), FProducts(std::make_unique<TStoreProductList>()),
      FGroups(std::make_unique<TStoreProductGroupList>())
{
    setObjectName(QStringLiteral("FrameManageStoreProducts"));
    panelEmpty = new TFendixPanel(this);
    panelEmpty->setObjectName(QStringLiteral("panelEmpty"));
    panelEmpty->SetStyleId(QStringLiteral("panels-background"));
    lblEmpty = new TFendixLabel(panelEmpty);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->SetStyleId(QStringLiteral("labels-body1-medium-black"));
    lblEmpty->SetAlignment(TAlignment::taCenter);
    lblEmpty->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblEmpty->SetTextLocaleId(QStringLiteral("text.Stores.StoreProducts.Commons.EmptyProducts"));
    lblEmpty->SetText(QStringLiteral("메뉴를 등록하여 주문서를 더 빠르게 작성하세요."));
    btnRegister = new TFendixButton(panelEmpty);
    btnRegister->setObjectName(QStringLiteral("btnRegister"));
    btnRegister->SetStyleId(QStringLiteral("buttons-depressed-large-primary"));
    btnRegister->SetTextLocaleId(
        QStringLiteral("text.Stores.StoreProducts.Commons.RegisterProducts"));
    btnRegister->SetText(QStringLiteral("메뉴 등록하기"));
    connect(btnRegister, &TFendixControl::Clicked, this, [] { ShowStoreProducts(0); });
    panelEmpty->hide();

    panelGroups = new TFendixPanel(this);
    panelGroups->setObjectName(QStringLiteral("panelGroups"));
    panelGroups->SetStyleId(QStringLiteral("panels-background"));
    lblCount = new TFendixLabel(panelGroups);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->SetStyleId(QStringLiteral("labels-body2-medium-black"));
    lblCount->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelGroups->hide();
}

// Defined here because the header only declares the two list types, and unique_ptr needs the
// complete types to delete them.
TFrameManageStoreProducts::~TFrameManageStoreProducts() = default;

// Asks for the panel's own hidden flag, so the answer also holds while the tab or its window is
// not on the screen; isVisible() would be false then.
bool TFrameManageStoreProducts::EmptyShown() const
{
    return !panelEmpty->isHidden();
}

bool TFrameManageStoreProducts::GroupsShown() const
{
    return !panelGroups->isHidden();
}

void TFrameManageStoreProducts::RefreshStore(TStore *AStore)
{
    RefreshStoreProduct(AStore);
}

// The buttons are deleted at once and their pointers dropped with them, so LayOut, which a resize
// may call at any moment, finds no deleted button in the list.
void TFrameManageStoreProducts::ClearEditors()
{
    lblCount->SetText(QString());
    for (TFendixButton *button : FButtonList)
        delete button;
    FButtonList.clear();
}

// Starts the tab over for AStore. With no store, or a store whose id is 0, it ends with both
// panels hidden and nothing being read.
void TFrameManageStoreProducts::RefreshStoreProduct(TStore *AStore)
{
    ClearEditors();
    panelEmpty->hide();
    panelGroups->hide();
    FStoreId = AStore ? AStore->GetStoreId() : 0;
    // Raised before the early return below, so that going to no store also drops the answers still
    // on their way.
    const quint64 serial = ++FReadSerial;
    FReading = false;
    if (FStoreId == 0)
        return;
    FReading = true;
    FProducts->ClearList();
    // An answer may come after the frame is deleted, so each callback asks this token before it
    // reads a member such as FReadSerial.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Serves both reads. The first read's success callback keeps a copy of it, because this local
    // is gone by the time that answer starts the second read.
    const auto failed = [this, alive, serial](TObject *, int, const TGqlErrors &, const QString &) {
        if (!alive.IsAlive() || serial != FReadSerial)
            return;
        FReading = false;
        emit ReadFailed();
    };
    FProducts->ReadStoreProductsAsync(
        FStoreId, {}, 0, 0, {}, {},
        [this, alive, serial, failed](TObject *) {
            if (!alive.IsAlive() || serial != FReadSerial)
                return;
            // Runs under the same serial as the products' read, and FReading stays true between
            // the two, so to a caller they look like one read.
            FGroups->ReadStoreProductGroupsAsync(
                FStoreId,
                [this, alive, serial](TObject *) {
                    if (!alive.IsAlive() || serial != FReadSerial)
                        return;
                    FReading = false;
                    // The products alone decide: a store with groups but no product still gets the
                    // invitation to register.
                    if (FProducts->Count() == 0) {
                        panelEmpty->show();
                    } else {
                        panelGroups->show();
                        RefreshGroups();
                    }
                    LayOut();
                },
                failed);
        },
        failed);
}

// Replaces the buttons rather than adding to them. Three groups give four buttons, btnGroup0 for
// all products and btnGroup1 to btnGroup3 in the order of FGroups.
void TFrameManageStoreProducts::RefreshGroups()
{
    ClearEditors();
    // The number put into the text is that of the products, not of the groups.
    lblCount->SetText(
        FormatLocaleTexts(LocaleText(QStringLiteral("formats.all-product-group-count")),
                          {QString::number(FProducts->Count())}));
    const auto add = [this](const QString &AText, int AGroupId) {
        auto *button = new TFendixButton(panelGroups);
        button->setObjectName(QStringLiteral("btnGroup%1").arg(FButtonList.size()));
        button->SetStyleId(QStringLiteral("buttons-tab-dropdown"));
        button->SetText(AText);
        button->setProperty("groupId", AGroupId);
        // Made after the frame was styled: styled now, in the frame's style set.
        ApplyStyle(button, {});
        connect(button, &TFendixControl::Clicked, this,
                [this, AGroupId] { GroupClicked(AGroupId); });
        // Qt leaves a child hidden when it is made after its parent was shown, so it has to be
        // shown explicitly.
        button->show();
        FButtonList.push_back(button);
    };
    add(LocaleText(QStringLiteral("text.Commons.All")), 0);
    for (const TStoreProductGroup *group : *FGroups)
        add(group->GetName(), group->GetStoreProductGroupId());
    LayOut();
}

void TFrameManageStoreProducts::GroupClicked(int AGroupId)
{
    if (AGroupId <= 0) {
        ShowStoreProducts(0);
        return;
    }
    // A group removed meanwhile opens nothing.
    if (FGroups->GetStoreProductGroup(AGroupId) != nullptr)
        ShowStoreProducts(AGroupId);
}

void TFrameManageStoreProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFrameManageStoreSubPage::resizeEvent(AEvent);
    LayOut();
}

void TFrameManageStoreProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelEmpty->setGeometry(rect());
    panelGroups->setGeometry(rect());
    // The text starts at 48 * 3 = 144 design pixels; the button below it at 144 + 32 + 24 = 200.
    lblEmpty->setGeometry(0, px(kMenuTabTop * 3), width(), px(kMenuTabLineHeight));
    const int registerWidth = px(kMenuTabRegisterWidth);
    btnRegister->setGeometry((width() - registerWidth) / 2,
                             px(kMenuTabTop * 3 + kMenuTabLineHeight + 24), registerWidth,
                             px(kMenuTabRegisterHeight));
    // The count starts at the left edge of the first group button, so the two line up at every
    // scale.
    const QPoint first = StoreProductPages::SummarySlot(0);
    lblCount->setGeometry(px(first.x()), px(kMenuTabTop / 2), std::max(0, width() - px(first.x())),
                          px(kMenuTabLineHeight));
    // The place in FButtonList alone picks the slot, so the order in which RefreshGroups adds the
    // buttons is the order on the screen.
    for (std::size_t k = 0; k < FButtonList.size(); ++k) {
        const QPoint slot = StoreProductPages::SummarySlot(static_cast<int>(k));
        FButtonList[k]->setGeometry(px(slot.x()),
                                    px(kMenuTabTop + kMenuTabGroupsTop) + px(slot.y()),
                                    px(kMenuTabGroupWidth), px(kMenuTabGroupHeight));
    }
}
