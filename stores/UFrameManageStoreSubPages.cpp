#include "UFrameManageStoreSubPages.h"

#include "UFendixLabels.h"
#include "UFendixScaling.h"
#include "UFrameManageStoreIntegrationsTab.h"
#include "UFrameManageStoreListTabs.h"
#include "UFrameManageStoreProducts.h"
#include "UFrameShowStore.h"
#include "ULocales.h"
#include "ULoggers.h"

namespace {

using ManageStores::TStoreTab;

// Design sizes of the placeholder.
constexpr int kNotBuiltTop = 160;
constexpr int kNotBuiltLineHeight = 32;
constexpr int kNotBuiltGap = 8;

// The store tab: the store page filling the sub-page.
class TFrameManageStoreShowStore final : public TFrameManageStoreSubPage
{
public:
    explicit TFrameManageStoreShowStore(QWidget *AParent)
        : TFrameManageStoreSubPage(AParent), FPage(TFrameShowStore::Attach(this))
    {
        setObjectName(QStringLiteral("FrameManageStoreShowStore"));
        // Made now, it is scaled once, with this sub-page.
        FPage->InitializeForm();
        connect(FPage, &TFrameShowStore::StoreSwitchAsked, this,
                &TFrameManageStoreSubPage::StoreSwitchAsked);
    }
    void RefreshStore(TStore *AStore) override { FPage->RefreshStore(AStore); }

protected:
    void resizeEvent(QResizeEvent *AEvent) override
    {
        TFrameManageStoreSubPage::resizeEvent(AEvent);
        FPage->setGeometry(rect());
    }

private:
    TFrameShowStore *FPage;
};

} // namespace

TFrameManageStoreSubPage::TFrameManageStoreSubPage(QWidget *AParent) : TFendixContentFrame(AParent)
{
}

TFrameManageStoreNotBuilt::TFrameManageStoreNotBuilt(TStoreTab ATab, QWidget *AParent)
    : TFrameManageStoreSubPage(AParent), FTab(ATab)
{
    setObjectName(QStringLiteral("FrameManageStoreNotBuilt"));
    lblTitle = new TFendixLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->SetStyleId(QStringLiteral("labels-subtitle1"));
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    const ManageStores::TTabCaption &caption = ManageStores::TabCaption(ATab);
    lblTitle->SetTextLocaleId(QLatin1String(caption.Key));
    lblTitle->SetText(QString::fromUtf8(caption.Design));
    lblDesc = new TFendixLabel(this);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->SetStyleId(QStringLiteral("labels-body3-light-black"));
    lblDesc->SetAlignment(TAlignment::taCenter);
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblDesc->SetTextLocaleId(QStringLiteral("text.Stores.Commons.NotBuiltYet"));
    lblDesc->SetText(QStringLiteral("이 화면은 아직 준비 중이에요"));
}

QString TFrameManageStoreNotBuilt::LogCode() const
{
    return QLatin1String(ManageStores::TabCaption(FTab).Name) + QStringLiteral("_NOT_BUILT");
}

void TFrameManageStoreNotBuilt::RefreshStore(TStore *)
{
    lblTitle->SetText(LocaleText(QLatin1String(ManageStores::TabCaption(FTab).Key)));
    LoggerHandler().Info(LogCode(),
                         QStringLiteral("the store-management tab %1 opened; not built yet")
                             .arg(static_cast<int>(FTab)));
}

void TFrameManageStoreNotBuilt::resizeEvent(QResizeEvent *AEvent)
{
    TFrameManageStoreSubPage::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    lblTitle->setGeometry(0, px(kNotBuiltTop), width(), px(kNotBuiltLineHeight));
    lblDesc->setGeometry(0, px(kNotBuiltTop + kNotBuiltLineHeight + kNotBuiltGap), width(),
                         px(kNotBuiltLineHeight));
}

TFrameManageStoreSubPage *MakeManageStoreSubPage(TStoreTab ATab, QWidget *AParent)
{
    // One line per tab: a tab's sub-page replaces its placeholder here.
    switch (ATab) {
    case TStoreTab::stProducts:
        return new TFrameManageStoreProducts(AParent);
    case TStoreTab::stStore:
        return new TFrameManageStoreShowStore(AParent);
    case TStoreTab::stIntegrations:
        return new TFrameManageStoreIntegrationsTab(AParent);
    case TStoreTab::stIngredientOrigins:
    case TStoreTab::stOrderMemos:
    case TStoreTab::stRiderMessages:
        return new TFrameManageStoreListTab(ATab, AParent);
    }
    return new TFrameManageStoreNotBuilt(ATab, AParent);
}
