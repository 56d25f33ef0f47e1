#include "support/EntryTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFrameCreateOrder.h"
#include "UFrameDeliveryAgencyInfo.h"

#include <gtest/gtest.h>

// The sheet empty, filled with a quote and with a refused quote, in both style sets at the
// design size and a large one, saved as entry_shot_*.png in the build folder to be looked at
// (under Xvfb with QT_QPA_PLATFORM=xcb for the window system's fonts).

using namespace entry_test;

namespace {

class SheetShots : public SheetTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        SheetTest::SetUp();
        UseStore({{"isTaxFreePayPriceApplied", true}, {"storeType", "BRISDECK"}});
    }

    void Shoot(const QString &AName, int AWidth)
    {
        ShootWindow(QStringLiteral("entry"), QStringLiteral("%1_%2").arg(AName).arg(AWidth),
                    QString::fromLatin1(GetParam()), Host.get());
    }

    // A sheet filled as the store would: phone, address, detail, amount, card, cups and memo.
    void Fill()
    {
        Type(Editor->CustomerPhone(), QStringLiteral("01048213377"));
        Windows.Location = RoadLocation();
        ClickOn(Editor->AddressPanel());
        TypeKeys(Editor->DetailAddress()->InnerEdit(), QStringLiteral("12층 1201호"));
        Type(Editor->ProductPrice(), QStringLiteral("23500"));
        ClickOn(Editor->CupPlus());
        ClickOn(Editor->CupPlus());
        ClickOn(Editor->Card());
        Editor->Memo()->SetText(QStringLiteral("수저 빼 주세요 // 문 앞에 놓아 주세요"));
    }
};

TEST_P(SheetShots, EmptyFilledAndRefused)
{
    for (const QSize size : {QSize(824, 640), QSize(1280, 900)}) {
        Open(SheetJson(), size.width(), size.height());
        Shoot(QStringLiteral("empty"), size.width());

        Fill();
        SettleQuotes(false);
        EXPECT_FALSE(Editor->AgencyBox()->isHidden());
        Editor->Memo()->InnerMemo()->clearFocus();
        Shoot(QStringLiteral("filled"), size.width());

        Open(SheetJson(), size.width(), size.height());
        Fill();
        SettleQuotes(true);
        EXPECT_FALSE(Editor->CannotDelivery()->isHidden());
        Shoot(QStringLiteral("refused"), size.width());
    }
}

// A reorder's sheet: its reason badge, and the confirmation on its own line above the buttons,
// unchecked and checked.
TEST_P(SheetShots, Reorder)
{
    for (const QSize size : {QSize(824, 640), QSize(1280, 900)}) {
        Open(SheetJson(
                 With(kAddress, {{"ordererPhone", "01048213377"},
                                 {"actualPayPrice", 23500},
                                 {"reorderRelation",
                                  {{"parentOrderId", 77}, {"reorderType", "MISSOUT_PRODUCT"}}}})),
             size.width(), size.height());
        SettleQuotes(false);
        ASSERT_FALSE(Editor->Confirm()->isHidden());
        Shoot(QStringLiteral("reorder"), size.width());
        ClickOn(Editor->Confirm());
        Shoot(QStringLiteral("reorder_confirmed"), size.width());
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SheetShots, StyleSets(), StyleSetName);

} // namespace
