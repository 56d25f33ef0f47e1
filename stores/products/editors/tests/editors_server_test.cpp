// The menu editors against the stand-in, offscreen with real clicks and keys: the product
// editor's validation, a save that is sent once and shows its result, a reload that keeps unsaved
// changes until the user lets them go, options created, changed and deleted, a product's options
// chosen in the selection popup (scrolled over more rows than fit) and saved with the product,
// and the options table's pages. A main-window double records the page messages.

#include "support/OrderWindowTestSupport.h"

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "StandInSessions.h"
#include "TestServer.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixTableViews.h"
#include "UFrameEditStoreProduct.h"
#include "UFrameEditStoreProductOption.h"
#include "UFrameNoResult.h"
#include "UFrameShowStoreProductOptions.h"
#include "UFrameStoreProductOptionsAreas.h"
#include "UFrmSelectStoreProductOptions.h"
#include "UFrmStoreProductQuestions.h"
#include "UFrmToastMessage.h"
#include "UStoreProductMappings.h"
#include "UStoreProducts.h"
#include "UTypes.Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace order_window_test;

namespace {

constexpr int kEditorLeft = 560;

class StoreProductEditors : public OrderWindowTest
{
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        Clock.reset();
        ASSERT_TRUE(Session.Start());
        Host = MakeFrameHost(1024, 728);
        TFendixFormBase::SetMainForm(Host.get());
        Table = TFendixFormBase::CreateForm<TFrameShowStoreProductOptions>(Host.get());
        Table->setGeometry(0, 0, kEditorLeft, 728);
        Editor = TFendixFormBase::CreateForm<TFrameEditStoreProduct>(Host.get());
        OptionEditor = TFendixFormBase::CreateForm<TFrameEditStoreProductOption>(Host.get());
        for (QWidget *editor :
             {static_cast<QWidget *>(Editor), static_cast<QWidget *>(OptionEditor)}) {
            editor->setGeometry(kEditorLeft, 0, 1024 - kEditorLeft, 728);
            editor->hide();
        }
        Host->show();
        Main.On<UmRefreshStoreProductGroups>([this](UmRefreshStoreProductGroups &AMsg) {
            Refreshes.push_back({"groups", AMsg.GroupId, AMsg.SelectedProductId});
        });
        Main.On<UmRefreshStoreProducts>([this](UmRefreshStoreProducts &AMsg) {
            Refreshes.push_back({"products", AMsg.GroupId, AMsg.SelectedProductId});
        });
        Main.On<UmRefreshStoreProductsLeftMenu>([this](UmRefreshStoreProductsLeftMenu &AMsg) {
            Refreshes.push_back({"leftMenu", AMsg.GroupId, AMsg.SelectedProductId});
            return TLResult(1);
        });
    }

    void TearDown() override
    {
        TStandInSession::WaitForIdle();
        TFrmToastMessage::FreeToast();
        delete Editor;
        delete OptionEditor;
        delete Table;
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
        OrderWindowTest::TearDown();
    }

    struct TRefresh
    {
        std::string Kind;
        int GroupId;
        int SelectedId;
        bool operator==(const TRefresh &) const = default;
    };

    // Opens the product editor as the content area does and waits for its data.
    void OpenProduct(int AProductId, int AGroupId)
    {
        Editor->RefreshProduct(AProductId, AGroupId);
        ASSERT_TRUE(ProcessEventsUntil([this] { return !Editor->DataUpdating(); }, 20000));
        ASSERT_TRUE(Editor->isVisible());
    }

    void OpenOption(int AOptionId)
    {
        OptionEditor->RefreshOption(AOptionId);
        ASSERT_TRUE(ProcessEventsUntil([this] { return !OptionEditor->DataUpdating(); }, 20000));
        ASSERT_TRUE(OptionEditor->isVisible());
    }

    // Chooses the category of that caption as a click on its row does.
    static void ChooseCategory(TFrameEditStoreProduct *AEditor, const QString &ACaption)
    {
        TFendixDropDownItemBox *box = AEditor->CategoryBox();
        for (int i = 0; i < box->Items().Count(); ++i)
            if (box->Items().Items(i)->Text() == ACaption) {
                box->SetSelectedIndex(i);
                return;
            }
        ADD_FAILURE() << "no category " << ACaption.toStdString();
    }

    // Types into a box and leaves it, as the store's staff would.
    static void Type(TFendixEdit *ABox, const QString &AText)
    {
        TypeInto(ABox, AText);
        LeaveBox(ABox);
    }

    // Text committed at once, as an input method delivers an emoji.
    static void Commit(TFendixEdit *ABox, const QString &AText)
    {
        QTest::sendKeyEvent(QTest::Press, ABox->InnerEdit(), Qt::Key_unknown, AText,
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, ABox->InnerEdit(), Qt::Key_unknown, AText,
                            Qt::NoModifier);
    }

    // Opens a new product, letting the last one's input go when the editor asks.
    void OpenNewProduct()
    {
        if (Editor->HasChanges())
            WhenShown<TFrmConfirmDiscardChanges>(
                [](TFrmConfirmDiscardChanges *APopup) { ClickOn(APopup->ConfirmButton()); });
        OpenProduct(0, 0);
    }

    json Menu() { return Session.Server().Control("menu"); }

    json ServerProduct(const std::string &AName)
    {
        const json menu = Menu();
        for (const json &product : menu["products"])
            if (product["name"] == AName)
                return product;
        return json();
    }

    json ServerOption(int AId)
    {
        const json menu = Menu();
        for (const json &option : menu["options"])
            if (option["storeProductOptionId"] == AId)
                return option;
        return json();
    }

    bool WaitSaved(TFrameEditStoreProduct *AEditor)
    {
        return ProcessEventsUntil([AEditor] { return !AEditor->DataUpdating(); }, 20000);
    }

    static QString Toast()
    {
        const TFrmToastMessage *toast = TFrmToastMessage::Instance();
        return toast != nullptr ? toast->Message() : QString();
    }

    // ACount more options for the store, named "옵션 n" (ids 201...), after its three.
    void ManyOptions(int ACount)
    {
        json options = Menu()["options"];
        for (int i = 1; i <= ACount; ++i)
            options.push_back({{"storeProductOptionId", 200 + i},
                               {"storeId", 101},
                               {"name", "옵션 " + std::to_string(i)},
                               {"price", 100 * i}});
        json menu = Menu();
        Session.Server().Control(
            "menu.replace",
            {{"groups", menu["groups"]}, {"options", options}, {"products", menu["products"]}});
    }

    // Watches for the option selection popup until EndWatch: each one that shows is cancelled
    // and counted (a popup nobody answers would hold the test's modal run).
    struct TSelectionWatch
    {
        bool Armed = true;
        int Shown = 0;
        bool Ended = false;
        QPointer<TFrmSelectStoreProductOptions> Last;
    };
    static std::shared_ptr<TSelectionWatch> WatchSelectionPopups()
    {
        auto watch = std::make_shared<TSelectionWatch>();
        PollUntil(
            [watch] {
                if (!watch->Armed) {
                    watch->Ended = true;
                    return true;
                }
                TFrmSelectStoreProductOptions *popup =
                    VisibleTopLevel<TFrmSelectStoreProductOptions>();
                if (popup == nullptr || popup == watch->Last)
                    return false;
                watch->Last = popup;
                ++watch->Shown;
                ClickOn(popup->CancelButton());
                return false;
            },
            60000);
        return watch;
    }
    static bool EndWatch(const std::shared_ptr<TSelectionWatch> &AWatch)
    {
        AWatch->Armed = false;
        return ProcessEventsUntil([AWatch] { return AWatch->Ended; }, 20000);
    }

    TStandInSession Session;
    TMainWindowDouble Main;
    std::unique_ptr<TFrameHost> Host;
    TFrameShowStoreProductOptions *Table = nullptr;
    TFrameEditStoreProduct *Editor = nullptr;
    TFrameEditStoreProductOption *OptionEditor = nullptr;
    std::vector<TRefresh> Refreshes;
};

TEST_F(StoreProductEditors, ANewProductIsSavedOnlyWhenItsInputIsComplete)
{
    const QString fifty = QString(50, QChar(u'가'));
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    struct TCase
    {
        const char *Name;
        QString TypedName;
        QString Committed; // then committed at once, as an input method does
        QString TypedPrice;
        bool ChoosesCategory;
        bool CanSave;
        QString NameShown;  // what the name box holds
        QString PriceShown; // what the price box holds after leaving it
    };
    const TCase cases[] = {
        {"no name", QString(), QString(), QStringLiteral("1000"), true, false, QString(),
         QStringLiteral("1,000원")},
        {"no price", QStringLiteral("반반치킨"), QString(), QString(), true, false,
         QStringLiteral("반반치킨"), QString()},
        {"no category", QStringLiteral("반반치킨"), QString(), QStringLiteral("1000"), false, false,
         QStringLiteral("반반치킨"), QStringLiteral("1,000원")},
        {"complete", QStringLiteral("반반치킨"), QString(), QStringLiteral("12000"), true, true,
         QStringLiteral("반반치킨"), QStringLiteral("12,000원")},
        {"the box takes fifty characters", fifty + QStringLiteral("나"), QString(),
         QStringLiteral("1000"), true, true, fifty, QStringLiteral("1,000원")},
        {"an emoji is never cut", fifty.left(48), thumb + thumb, QStringLiteral("1000"), true, true,
         fifty.left(48) + thumb + thumb, QStringLiteral("1,000원")},
        {"an emoji past the limit is left out", fifty.left(49), thumb + thumb,
         QStringLiteral("1000"), true, true, fifty.left(49) + thumb, QStringLiteral("1,000원")},
        {"at most seven digits", QStringLiteral("반반치킨"), QString(), QStringLiteral("123456789"),
         true, true, QStringLiteral("반반치킨"), QStringLiteral("1,234,567원")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        OpenNewProduct();
        EXPECT_EQ(Editor->EditType(), TEditType::edtCreate);
        EXPECT_FALSE(Editor->GroupBox()->isVisible()) << "no group in the all-products view";
        EXPECT_FALSE(Editor->DeleteButton()->isVisible());
        EXPECT_FALSE(Editor->ConfirmButton()->isEnabled());
        EXPECT_EQ(Editor->CategoryBox()->Text(), QString()) << "no category shown as chosen";
        if (!c.TypedName.isEmpty()) {
            TypeInto(Editor->NameEdit(), c.TypedName);
            if (!c.Committed.isEmpty())
                Commit(Editor->NameEdit(), c.Committed);
            LeaveBox(Editor->NameEdit());
        }
        if (!c.TypedPrice.isEmpty())
            Type(Editor->PriceEdit(), c.TypedPrice);
        if (c.ChoosesCategory)
            ChooseCategory(Editor, QStringLiteral("치킨"));
        EXPECT_EQ(Editor->NameEdit()->Text(), c.NameShown);
        EXPECT_EQ(Editor->PriceEdit()->Text(), c.PriceShown);
        EXPECT_EQ(Editor->ConfirmButton()->isEnabled(), c.CanSave);
    }

    // A complete one saved: a price typed as 12000 is stored as whole won, under no group.
    OpenNewProduct();
    Type(Editor->NameEdit(), QStringLiteral("반반치킨"));
    Type(Editor->PriceEdit(), QStringLiteral("12000"));
    ChooseCategory(Editor, QStringLiteral("분식"));
    ClickOn(Editor->ConfirmButton());
    ASSERT_TRUE(WaitSaved(Editor));
    const json saved = ServerProduct("반반치킨");
    ASSERT_FALSE(saved.is_null()) << Menu().dump();
    EXPECT_EQ(saved["price"], 12000);
    EXPECT_EQ(saved["categoryId"], 7);
    EXPECT_EQ(saved["type"], "FOOD");
    EXPECT_TRUE(saved["groups"].empty());
    ASSERT_EQ(Session.Variables("createStoreProductAndMapping").size(), 1u);
    EXPECT_EQ(Session.Variables("createStoreProductAndMapping")[0]["input"].value(
                  "storeProductGroupId", json()),
              json())
        << "created without a group id";
}

// The stand-in's categories hold one of a code the program does not know: the box offers each
// category once and never that one as a second "편의점 / 기타"; a product in it shows no category
// and is saved only once one is chosen.
TEST_F(StoreProductEditors, TheCategoryBoxOffersEachCategoryOnce)
{
    json menu = Menu();
    for (json &product : menu["products"])
        if (product["storeProductId"] == 13)
            product["categoryId"] = 14; // "VEGAN_DISH"
    Session.Server().Control(
        "menu.replace",
        {{"groups", menu["groups"]}, {"options", menu["options"]}, {"products", menu["products"]}});

    OpenNewProduct();
    QStringList captions;
    for (int i = 0; i < Editor->CategoryBox()->Items().Count(); ++i)
        captions.append(Editor->CategoryBox()->Items().Items(i)->Text());
    EXPECT_EQ(captions, QStringList({QStringLiteral("치킨"), QStringLiteral("중국집"),
                                     QStringLiteral("피자"), QStringLiteral("한식"),
                                     QStringLiteral("분식"), QStringLiteral("편의점 / 기타")}));

    OpenProduct(13, 3);
    EXPECT_EQ(Editor->CategoryBox()->SelectedIndex(), -1);
    EXPECT_EQ(Editor->CategoryBox()->Text(), QString());
    Type(Editor->PriceEdit(), QStringLiteral("3500"));
    EXPECT_FALSE(Editor->ConfirmButton()->isEnabled()) << "no category chosen";
    ChooseCategory(Editor, QStringLiteral("편의점 / 기타"));
    ASSERT_TRUE(Editor->ConfirmButton()->isEnabled());
    ClickOn(Editor->ConfirmButton());
    ASSERT_TRUE(WaitSaved(Editor));
    EXPECT_EQ(ServerProduct("감자튀김")["categoryId"], 12);
    EXPECT_EQ(ServerProduct("감자튀김")["price"], 3500);
}

// A short editor (a small window, the notice cards above the page) scrolls its boxes above its
// buttons: the buttons never cover a box, and a product's options show at least one whole row.
TEST_F(StoreProductEditors, AShortEditorScrollsItsBoxesAboveItsButtons)
{
    const auto inEditor = [this](const QWidget *AWidget) {
        return QRect(AWidget->mapTo(Editor, QPoint(0, 0)), AWidget->size());
    };
    for (const int height : {728, 420, 240}) {
        SCOPED_TRACE(height);
        Editor->setGeometry(kEditorLeft, 0, 1024 - kEditorLeft, height);
        OpenProduct(11, 2); // two options
        const auto *scroll = Editor->findChild<QScrollArea *>(QStringLiteral("sbFields"));
        const QRect shown = scroll != nullptr ? inEditor(scroll->viewport()) : Editor->rect();
        for (const QWidget *button : {static_cast<QWidget *>(Editor->DeleteButton()),
                                      static_cast<QWidget *>(Editor->ConfirmButton())}) {
            EXPECT_TRUE(Editor->rect().contains(inEditor(button)));
            for (const QWidget *box : {static_cast<QWidget *>(Editor->NameEdit()),
                                       static_cast<QWidget *>(Editor->PriceEdit()),
                                       static_cast<QWidget *>(Editor->GroupBox()),
                                       static_cast<QWidget *>(Editor->CategoryBox())})
                EXPECT_FALSE(inEditor(box).intersected(shown).intersects(inEditor(button)))
                    << box->objectName().toStdString() << " under "
                    << button->objectName().toStdString();
        }
        const TFrameModifyStoreProductOptions *area = Editor->ModifyOptionsFrame();
        ASSERT_TRUE(area->isVisible());
        EXPECT_EQ(area->TitleLabel()->Text(), QStringLiteral("옵션 2개"));
        ASSERT_FALSE(area->Rows().isEmpty());
        const QWidget *row = area->Rows().first();
        EXPECT_TRUE(row->isVisible());
        EXPECT_TRUE(row->parentWidget()->rect().contains(row->geometry())) << "the row is cut";
    }
}

TEST_F(StoreProductEditors, ADuplicateNameShowsItsHintAndSendsNothing)
{
    OpenProduct(12, 2);
    EXPECT_EQ(Editor->EditType(), TEditType::edtModify);
    EXPECT_EQ(Editor->TitleLabel()->Text(), QStringLiteral("후라이드치킨"));
    EXPECT_TRUE(Editor->GroupBox()->isVisible());
    EXPECT_EQ(Editor->GroupBox()->Text(), QStringLiteral("치킨"));
    EXPECT_EQ(Editor->PriceEdit()->Text(), QStringLiteral("7,000원"));
    EXPECT_EQ(Editor->CategoryBox()->Text(), QStringLiteral("치킨"));
    EXPECT_FALSE(Editor->ConfirmButton()->isEnabled()) << "nothing changed yet";
    Type(Editor->NameEdit(), QStringLiteral("양념치킨"));
    ASSERT_TRUE(Editor->ConfirmButton()->isEnabled());
    ClickOn(Editor->ConfirmButton());
    ASSERT_TRUE(WaitSaved(Editor));
    EXPECT_FALSE(Editor->NameEdit()->IsValid());
    EXPECT_EQ(Editor->NameEdit()->TitleLabelControl()->Text(),
              QStringLiteral("메뉴명 - 이미 있는 메뉴명이에요."));
    EXPECT_TRUE(Session.Variables("updateStoreProductAndMapping").empty());
    EXPECT_EQ(ServerProduct("후라이드치킨")["storeProductId"], 12);
    EXPECT_TRUE(Refreshes.empty());
    // Typing again clears the hint.
    Type(Editor->NameEdit(), QStringLiteral("크리스피치킨"));
    EXPECT_TRUE(Editor->NameEdit()->IsValid());
    EXPECT_EQ(Editor->NameEdit()->TitleLabelControl()->Text(), QStringLiteral("메뉴명"));
}

TEST_F(StoreProductEditors, ASaveIsSentOnceWhileTheEditorIsBusyAndItsResultShows)
{
    OpenProduct(12, 2);
    Type(Editor->PriceEdit(), QStringLiteral("7500"));
    Session.Server().Control("delay",
                             {{"operationName", "updateStoreProductAndMapping"}, {"hold", true}});
    ClickOn(Editor->ConfirmButton());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Session.Server().Control("held")["held"] == 1; }, 20000));
    EXPECT_TRUE(Editor->DataUpdating());
    EXPECT_FALSE(Editor->ConfirmButton()->isEnabled());
    EXPECT_FALSE(Editor->DeleteButton()->isEnabled());
    // A second press sends nothing, and the page may not take the editor away meanwhile.
    ClickOn(Editor->ConfirmButton());
    EXPECT_FALSE(Editor->ConfirmDiscard());
    Session.Server().Control("release");
    ASSERT_TRUE(WaitSaved(Editor));
    EXPECT_EQ(Session.Variables("updateStoreProductAndMapping").size(), 1u);
    EXPECT_EQ(ServerProduct("후라이드치킨")["price"], 7500);
    EXPECT_EQ(Toast(), T("text.Stores.StoreProducts.Products.UpdateProduct"));
    // The page reloads on the product's group with the product selected.
    EXPECT_EQ(Refreshes, (std::vector<TRefresh>{{"groups", 2, 12}}));
    EXPECT_FALSE(Editor->HasChanges());
    // The options area lays itself out again on the cleared product.
    Editor->resize(Editor->width() - 20, Editor->height() - 20);
    QApplication::processEvents();

    // A failed save keeps the form and says so.
    OpenProduct(12, 2);
    Type(Editor->PriceEdit(), QStringLiteral("8000"));
    Session.Server().Control("fail",
                             {{"operationName", "updateStoreProductAndMapping"}, {"status", 500}});
    ClickOn(Editor->ConfirmButton());
    ASSERT_TRUE(WaitSaved(Editor));
    EXPECT_EQ(Toast(), T("errors.store-product.update-error"));
    EXPECT_EQ(Editor->PriceEdit()->Text(), QStringLiteral("8,000원"));
    EXPECT_TRUE(Editor->HasChanges());
    EXPECT_TRUE(Editor->ConfirmButton()->isEnabled());
    EXPECT_EQ(ServerProduct("후라이드치킨")["price"], 7500);
}

TEST_F(StoreProductEditors, AReloadWithUnsavedChangesAsksAndKeepsThemOnCancel)
{
    OpenProduct(11, 2);
    Type(Editor->NameEdit(), QStringLiteral("간장치킨"));
    bool asked = false;
    WhenShown<TFrmConfirmDiscardChanges>([&](TFrmConfirmDiscardChanges *APopup) {
        asked = true;
        EXPECT_EQ(APopup->TitleLabel()->Text(), QStringLiteral("작성하던 메뉴 내용을 지울까요?"));
        ClickOn(APopup->CancelButton());
    });
    // The page asks before anything else is shown; so does an opening that did not ask.
    EXPECT_FALSE(Editor->ConfirmDiscard());
    EXPECT_TRUE(asked);
    asked = false;
    WhenShown<TFrmConfirmDiscardChanges>([&](TFrmConfirmDiscardChanges *APopup) {
        asked = true;
        ClickOn(APopup->CancelButton());
    });
    Editor->RefreshProduct(12, 2);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Editor->DataUpdating());
    EXPECT_TRUE(Editor->isVisible());
    EXPECT_EQ(Editor->ProductId(), 11);
    EXPECT_EQ(Editor->NameEdit()->Text(), QStringLiteral("간장치킨"));
    EXPECT_EQ(Editor->Product().GetName(), QStringLiteral("간장치킨"));
    EXPECT_TRUE(Editor->ConfirmButton()->isEnabled());

    // "확인" lets them go: the editor hides and the next product opens unasked.
    WhenShown<TFrmConfirmDiscardChanges>(
        [](TFrmConfirmDiscardChanges *APopup) { ClickOn(APopup->ConfirmButton()); });
    EXPECT_TRUE(Editor->ConfirmDiscard());
    EXPECT_FALSE(Editor->isVisible());
    OpenProduct(12, 2);
    EXPECT_EQ(Editor->NameEdit()->Text(), QStringLiteral("후라이드치킨"));
    EXPECT_TRUE(Editor->ConfirmDiscard()) << "nothing changed: no question";
    EXPECT_EQ(ServerProduct("양념치킨")["storeProductId"], 11) << "nothing was saved";
}

// An opening that is still reading, or that failed, holds nothing to ask about, so leaving the
// editor asks no question; a failed one shows no form either, not even the product shown before,
// whose record it let go.
TEST_F(StoreProductEditors, AnOpeningThatReadsOrFailedHoldsNoUnsavedChanges)
{
    struct TCase
    {
        const char *Refused; // the read that fails
    };
    for (const TCase &c : {TCase{"storeProductGroups"}, TCase{"storeProduct"}}) {
        SCOPED_TRACE(c.Refused);
        OpenProduct(11, 2); // another product shown before
        Session.Server().Control("menu.refuse", {{"operation", c.Refused}, {"count", 1}});
        Editor->RefreshProduct(12, 2);
        ASSERT_TRUE(ProcessEventsUntil([this] { return !Editor->DataUpdating(); }, 20000));
        EXPECT_EQ(Toast(), T("errors.store-product.read-error"));
        EXPECT_FALSE(Editor->isVisible());
        // (Held changes would make the next opening ask, in a question no step answers.)
        ASSERT_FALSE(Editor->HasChanges());
    }

    // While the product is read: nothing yet; once shown, its group and still no change.
    Session.Server().Control("delay", {{"operationName", "storeProduct"}, {"hold", true}});
    Editor->RefreshProduct(12, 2);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Session.Server().Control("held")["held"] == 1; }, 20000));
    EXPECT_TRUE(Editor->DataUpdating());
    EXPECT_FALSE(Editor->HasChanges());
    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Editor->DataUpdating(); }, 20000));
    ASSERT_TRUE(Editor->isVisible());
    EXPECT_EQ(Editor->GroupId(), 2);
    EXPECT_EQ(Editor->NameEdit()->Text(), QStringLiteral("후라이드치킨"));
    EXPECT_FALSE(Editor->HasChanges());
}

// Each opening shows the product it asked for, also right after another product changed later
// on the server than this one was.
TEST_F(StoreProductEditors, EachOpeningShowsTheProductItAskedFor)
{
    struct TSave
    {
        int ProductId;
        const char *Price;
    };
    // Saved one after the other: the second is the later change on the server.
    for (const TSave &save : {TSave{11, "9000"}, TSave{12, "7500"}}) {
        OpenProduct(save.ProductId, 2);
        Type(Editor->PriceEdit(), QString::fromLatin1(save.Price));
        ClickOn(Editor->ConfirmButton());
        ASSERT_TRUE(WaitSaved(Editor));
    }
    OpenProduct(12, 2);
    EXPECT_EQ(Editor->NameEdit()->Text(), QStringLiteral("후라이드치킨"));
    OpenProduct(11, 2);
    EXPECT_EQ(Editor->ProductId(), 11);
    EXPECT_EQ(Editor->Product().GetStoreProductId(), 11);
    EXPECT_EQ(Editor->NameEdit()->Text(), QStringLiteral("양념치킨"));
    EXPECT_EQ(Editor->PriceEdit()->Text(), QStringLiteral("9,000원"));
    EXPECT_EQ(Editor->TitleLabel()->Text(), QStringLiteral("양념치킨"));
}

// The option editor alike: each opening shows the option it asked for.
TEST_F(StoreProductEditors, EachOptionOpeningShowsTheOptionItAskedFor)
{
    struct TSave
    {
        int OptionId;
        const char *Price;
    };
    for (const TSave &save : {TSave{21, "700"}, TSave{22, "1500"}}) {
        OpenOption(save.OptionId);
        Type(OptionEditor->PriceEdit(), QString::fromLatin1(save.Price));
        ClickOn(OptionEditor->ConfirmButton());
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return !OptionEditor->DataUpdating() && !OptionEditor->HasChanges(); }, 20000));
    }
    OpenOption(22);
    EXPECT_EQ(OptionEditor->NameEdit()->Text(), QStringLiteral("콜라"));
    OpenOption(21);
    EXPECT_EQ(OptionEditor->NameEdit()->Text(), QStringLiteral("치즈"));
    EXPECT_EQ(OptionEditor->PriceEdit()->Text(), QStringLiteral("700원"));
    EXPECT_EQ(OptionEditor->TitleLabel()->Text(), QStringLiteral("치즈"));
}

// Once an editor lets its product or option go (saved, deleted, or left with nothing to ask) its
// form goes too. The page reloads in its own time, or not at all when that read fails, and a form
// still shown on a cleared record would save a price typed into it as a new product (or option)
// under the toast of a change; so would the one left after the add-group popup was cancelled.
TEST_F(StoreProductEditors, AFormThatLetItsRecordGoIsNoLongerShown)
{
    struct TCase
    {
        const char *Name;
        std::function<void()> LetGo;
        QWidget *Form;
    };
    const TCase cases[] = {
        {"a product saved",
         [this] {
             OpenProduct(12, 2);
             Type(Editor->PriceEdit(), QStringLiteral("7500"));
             ClickOn(Editor->ConfirmButton());
             ASSERT_TRUE(WaitSaved(Editor));
             ASSERT_EQ(ServerProduct("후라이드치킨")["price"], 7500);
         },
         Editor},
        {"a product deleted",
         [this] {
             OpenProduct(13, 3);
             WhenShown<TFrmDeleteStoreProduct>(
                 [](TFrmDeleteStoreProduct *APopup) { ClickOn(APopup->ConfirmButton()); });
             ClickOn(Editor->DeleteButton());
             ASSERT_TRUE(ProcessEventsUntil(
                 [this] { return ServerProduct("감자튀김").is_null() && !Editor->DataUpdating(); },
                 20000));
         },
         Editor},
        {"a product left with nothing to ask",
         [this] {
             OpenProduct(11, 2);
             ASSERT_TRUE(Editor->ConfirmDiscard());
         },
         Editor},
        {"an option saved",
         [this] {
             OpenOption(21);
             Type(OptionEditor->PriceEdit(), QStringLiteral("700"));
             ClickOn(OptionEditor->ConfirmButton());
             ASSERT_TRUE(ProcessEventsUntil(
                 [this] { return !OptionEditor->DataUpdating() && !OptionEditor->HasChanges(); },
                 20000));
             ASSERT_EQ(ServerOption(21)["price"], 700);
         },
         OptionEditor},
        {"an option deleted",
         [this] {
             OpenOption(23);
             WhenShown<TFrmDeleteStoreProduct>(
                 [](TFrmDeleteStoreProduct *APopup) { ClickOn(APopup->ConfirmButton()); });
             ClickOn(OptionEditor->DeleteButton());
             ASSERT_TRUE(ProcessEventsUntil(
                 [this] { return ServerOption(23).is_null() && !OptionEditor->DataUpdating(); },
                 20000));
         },
         OptionEditor},
        {"an option left with nothing to ask",
         [this] {
             OpenOption(22);
             ASSERT_TRUE(OptionEditor->ConfirmDiscard());
         },
         OptionEditor},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        c.LetGo();
        EXPECT_FALSE(c.Form->isVisible());
    }
    EXPECT_TRUE(Session.Variables("createStoreProductAndMapping").empty());
    EXPECT_TRUE(Session.Variables("createStoreProductOption").empty());
}

TEST_F(StoreProductEditors, AProductInTheDefaultGroupIsSavedWithThatGroup)
{
    OpenProduct(0, 1);
    EXPECT_FALSE(Editor->GroupBox()->isVisible()) << "the default group is not offered";
    Type(Editor->NameEdit(), QStringLiteral("치즈볼"));
    Type(Editor->PriceEdit(), QStringLiteral("4000"));
    ChooseCategory(Editor, QStringLiteral("분식"));
    ClickOn(Editor->ConfirmButton());
    ASSERT_TRUE(WaitSaved(Editor));
    const json saved = ServerProduct("치즈볼");
    ASSERT_FALSE(saved.is_null());
    ASSERT_EQ(saved["groups"].size(), 1u);
    EXPECT_EQ(saved["groups"][0]["storeProductGroupId"], 1);
    EXPECT_EQ(Toast(), T("text.Stores.StoreProducts.Products.CreateProduct"));
    EXPECT_EQ(Refreshes,
              (std::vector<TRefresh>{{"groups", 1, saved["storeProductId"].get<int>()}}));
}

TEST_F(StoreProductEditors, OptionsAreCreatedChangedAndDeleted)
{
    // Created: the name saved trimmed; the page reloads the options view on the new option.
    OpenOption(0);
    EXPECT_EQ(OptionEditor->EditType(), TEditType::edtCreate);
    EXPECT_FALSE(OptionEditor->DeleteButton()->isVisible());
    Type(OptionEditor->NameEdit(), QStringLiteral("  베이컨 추가  "));
    EXPECT_FALSE(OptionEditor->ConfirmButton()->isEnabled()) << "no price yet";
    Type(OptionEditor->PriceEdit(), QStringLiteral("1500"));
    ClickOn(OptionEditor->ConfirmButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Refreshes.empty(); }, 20000));
    ASSERT_EQ(Session.Variables("createStoreProductOption").size(), 1u);
    int created = 0;
    const json menu = Menu();
    for (const json &option : menu["options"])
        if (option["name"] == "베이컨 추가") {
            created = option["storeProductOptionId"];
            EXPECT_EQ(option["price"], 1500);
        }
    ASSERT_NE(created, 0) << Menu()["options"].dump();
    EXPECT_EQ(Refreshes.back(), (TRefresh{"products", -1, created}));
    EXPECT_EQ(Toast(), T("text.Stores.StoreProducts.Options.CreateOption"));

    // Changed.
    OpenOption(21);
    EXPECT_EQ(OptionEditor->TitleLabel()->Text(), QStringLiteral("치즈"));
    EXPECT_EQ(OptionEditor->PriceEdit()->Text(), QStringLiteral("500원"));
    Type(OptionEditor->PriceEdit(), QStringLiteral("700"));
    ClickOn(OptionEditor->ConfirmButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return ServerOption(21)["price"] == 700; }, 20000));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !OptionEditor->DataUpdating(); }, 20000));
    EXPECT_EQ(Refreshes.back(), (TRefresh{"products", -1, 21}));
    EXPECT_EQ(Toast(), T("text.Stores.StoreProducts.Options.UpdateOption"));

    // Deleted after the question; the product that had it no longer has it.
    OpenOption(22);
    WhenShown<TFrmDeleteStoreProduct>([](TFrmDeleteStoreProduct *APopup) {
        EXPECT_EQ(APopup->TitleLabel()->Text(), QStringLiteral("'콜라' 메뉴를 삭제할까요?"));
        ClickOn(APopup->ConfirmButton());
    });
    ClickOn(OptionEditor->DeleteButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return ServerOption(22).is_null(); }, 20000));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !OptionEditor->DataUpdating(); }, 20000));
    EXPECT_EQ(Refreshes.back(), (TRefresh{"groups", -1, 0}));
    EXPECT_EQ(ServerProduct("양념치킨")["options"], json::array({21}));
}

TEST_F(StoreProductEditors, AProductsOptionsAreChosenInThePopupAndSavedWithIt)
{
    OpenProduct(13, 3);
    ASSERT_TRUE(Editor->AddOptionsFrame()->isVisible()) << "no options yet";
    EXPECT_FALSE(Editor->ModifyOptionsFrame()->isVisible());
    bool chose = false;
    WhenShown<TFrmSelectStoreProductOptions>([&](TFrmSelectStoreProductOptions *APopup) {
        const QList<TFrameSelectStoreProductOptionItem *> rows = APopup->ShownRows();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0]->NameLabel()->Text(), QStringLiteral("치즈"));
        EXPECT_EQ(rows[0]->PriceLabel()->Text(), QStringLiteral("500원"));
        EXPECT_FALSE(APopup->ConfirmButton()->isEnabled());
        // Chosen and unchosen again: no change.
        ClickOn(rows[0]->NameLabel());
        EXPECT_TRUE(rows[0]->GetChecked());
        EXPECT_TRUE(APopup->ConfirmButton()->isEnabled());
        ClickOn(rows[0]->CheckBox());
        EXPECT_FALSE(rows[0]->GetChecked());
        EXPECT_FALSE(APopup->ConfirmButton()->isEnabled());
        ClickOn(rows[1]->NameLabel());
        ClickOn(rows[2]->PriceLabel());
        EXPECT_TRUE(rows[1]->GetChecked());
        EXPECT_TRUE(rows[2]->GetChecked());
        EXPECT_EQ(APopup->WorkingProduct().OptionMappings().Count(), 2);
        ASSERT_TRUE(APopup->ConfirmButton()->isEnabled());
        chose = true;
        ClickOn(APopup->ConfirmButton());
    });
    ClickOn(Editor->AddOptionsFrame()->RegisterButton());
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return chose && Editor->ModifyOptionsFrame()->isVisible(); }, 20000));
    TFrameModifyStoreProductOptions *area = Editor->ModifyOptionsFrame();
    EXPECT_EQ(area->TitleLabel()->Text(), QStringLiteral("옵션 2개"));
    ASSERT_GE(area->Rows().size(), 2);
    EXPECT_EQ(area->Rows()[0]->NameLabel()->Text(), QStringLiteral("콜라"));
    EXPECT_EQ(area->Rows()[1]->NameLabel()->Text(), QStringLiteral("순살 변경"));
    EXPECT_TRUE(Editor->HasChanges());
    ASSERT_TRUE(Editor->ConfirmButton()->isEnabled());

    // Cancelling the popup leaves the choice as it was.
    WhenShown<TFrmSelectStoreProductOptions>([](TFrmSelectStoreProductOptions *APopup) {
        ClickOn(APopup->ShownRows()[0]->NameLabel());
        ClickOn(APopup->CancelButton());
    });
    ClickOn(area->SelectButton());
    TStandInSession::WaitForIdle();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !area->Reading(); }, 20000));
    EXPECT_EQ(Editor->Product().OptionMappings().Count(), 2);

    ClickOn(Editor->ConfirmButton());
    ASSERT_TRUE(WaitSaved(Editor));
    EXPECT_EQ(ServerProduct("감자튀김")["options"], json::array({22, 23}));
}

// "옵션 등록" pressed, and the editor went on to another product before the store's options were
// read: the choice is not offered for the product shown now, whose options stay as they are.
TEST_F(StoreProductEditors, AnOptionsReadAnsweredAfterTheEditorWentOnOffersNoChoice)
{
    OpenProduct(13, 3);
    ASSERT_TRUE(Editor->AddOptionsFrame()->isVisible());
    Session.Server().Control("delay", {{"operationName", "storeProductOptions"}, {"hold", true}});
    ClickOn(Editor->AddOptionsFrame()->RegisterButton());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Session.Server().Control("held")["held"] == 1; }, 20000));
    // Another row opened, as the content area does.
    ASSERT_TRUE(Editor->ConfirmDiscard());
    OpenProduct(11, 2);
    ASSERT_EQ(Editor->Product().OptionMappings().Count(), 2);

    const auto watch = WatchSelectionPopups();
    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Editor->AddOptionsFrame()->Reading(); }, 20000));
    TStandInSession::WaitForIdle();
    ASSERT_TRUE(EndWatch(watch));
    EXPECT_EQ(watch->Shown, 0);
    EXPECT_EQ(Editor->Product().OptionMappings().Count(), 2);
    EXPECT_FALSE(Editor->HasChanges());
    EXPECT_TRUE(Editor->ModifyOptionsFrame()->isVisible());
}

// The options read is a wait of the editor like its save: while either runs the other cannot
// start. A save answering while the selection popup is open would let go of the product the popup
// writes its choice into.
TEST_F(StoreProductEditors, OptionsAreNotChosenWhileASaveWaitsNorSavedWhileTheyAreRead)
{
    const auto watch = WatchSelectionPopups();
    OpenProduct(11, 2);
    TFrameModifyStoreProductOptions *area = Editor->ModifyOptionsFrame();
    ASSERT_TRUE(area->SelectButton()->isEnabled());
    const std::size_t optionReads = Session.Variables("storeProductOptions").size();
    Type(Editor->PriceEdit(), QStringLiteral("8500"));
    Session.Server().Control("delay",
                             {{"operationName", "updateStoreProductAndMapping"}, {"hold", true}});
    ClickOn(Editor->ConfirmButton());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Session.Server().Control("held")["held"] == 1; }, 20000));
    EXPECT_FALSE(area->SelectButton()->isEnabled());
    ClickOn(area->SelectButton());
    EXPECT_FALSE(area->Reading());
    Session.Server().Control("release");
    ASSERT_TRUE(WaitSaved(Editor));
    TStandInSession::WaitForIdle();
    QApplication::processEvents();
    EXPECT_EQ(Session.Variables("storeProductOptions").size(), optionReads);
    EXPECT_EQ(ServerProduct("양념치킨")["price"], 8500);
    EXPECT_EQ(ServerProduct("양념치킨")["options"], json::array({21, 22}));

    // The other way round: no save while the options are read.
    OpenProduct(12, 2);
    Type(Editor->PriceEdit(), QStringLiteral("7700"));
    ASSERT_TRUE(Editor->ConfirmButton()->isEnabled());
    Session.Server().Control("delay", {{"operationName", "storeProductOptions"}, {"hold", true}});
    ClickOn(Editor->ModifyOptionsFrame()->SelectButton());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Session.Server().Control("held")["held"] == 1; }, 20000));
    EXPECT_TRUE(Editor->DataUpdating());
    EXPECT_FALSE(Editor->ConfirmButton()->isEnabled());
    ClickOn(Editor->ConfirmButton());
    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !Editor->ModifyOptionsFrame()->Reading() && !Editor->DataUpdating(); },
        20000));
    TStandInSession::WaitForIdle();
    ASSERT_TRUE(EndWatch(watch));
    EXPECT_EQ(watch->Shown, 1) << "the choice is offered once the read answered";
    EXPECT_EQ(Session.Variables("updateStoreProductAndMapping").size(), 1u);
    EXPECT_EQ(ServerProduct("후라이드치킨")["price"], 7000);
    EXPECT_TRUE(Editor->ConfirmButton()->isEnabled()) << "the typed price waits to be saved";
}

TEST_F(StoreProductEditors, ThePopupReusesItsRowsWhileScrollingOverManyOptions)
{
    ManyOptions(25);
    OpenProduct(11, 2);
    ASSERT_TRUE(Editor->ModifyOptionsFrame()->isVisible());
    bool scrolled = false;
    WhenShown<TFrmSelectStoreProductOptions>([&](TFrmSelectStoreProductOptions *APopup) {
        const int made = APopup->MadeRowCount();
        const int box = APopup->ListBox()->height();
        // The rows the box shows and one more, far fewer than the options.
        EXPECT_EQ(made, box / 52 + 2);
        EXPECT_LT(made, 28);
        EXPECT_TRUE(APopup->ScrollBar()->isVisible());
        // The product's own options are ticked.
        EXPECT_EQ(APopup->ShownRows().front()->NameLabel()->Text(), QStringLiteral("치즈"));
        EXPECT_TRUE(APopup->ShownRows()[0]->GetChecked());
        EXPECT_TRUE(APopup->ShownRows()[1]->GetChecked());
        EXPECT_FALSE(APopup->ShownRows()[2]->GetChecked());
        // The wheel and the scroll bar go down to the last option; the rows are reused.
        for (int i = 0; i < 200 && APopup->ScrollPosition() < APopup->ScrollRange(); ++i) {
            QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(APopup->ShownRows().front(), &wheel);
        }
        EXPECT_EQ(APopup->ScrollPosition(), APopup->ScrollRange());
        EXPECT_EQ(APopup->MadeRowCount(), made);
        TFrameSelectStoreProductOptionItem *last = APopup->ShownRows().back();
        EXPECT_EQ(last->NameLabel()->Text(), QStringLiteral("옵션 25"));
        ClickOn(last->NameLabel());
        EXPECT_TRUE(last->GetChecked());
        // Back to the top and down again: the tick follows the option, not the row frame.
        APopup->ScrollTo(0);
        const QList<TFrameSelectStoreProductOptionItem *> top = APopup->ShownRows();
        for (int i = 0; i < top.size(); ++i)
            EXPECT_EQ(top[i]->GetChecked(), i < 2) << top[i]->NameLabel()->Text().toStdString();
        APopup->ScrollTo(APopup->ScrollRange());
        EXPECT_TRUE(APopup->ShownRows().back()->GetChecked());
        EXPECT_EQ(APopup->MadeRowCount(), made);
        scrolled = true;
        ClickOn(APopup->ConfirmButton());
    });
    ClickOn(Editor->ModifyOptionsFrame()->SelectButton());
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return scrolled && !Editor->ModifyOptionsFrame()->Reading(); }, 20000));
    ClickOn(Editor->ConfirmButton());
    ASSERT_TRUE(WaitSaved(Editor));
    EXPECT_EQ(ServerProduct("양념치킨")["options"], json::array({21, 22, 225}));
}

TEST_F(StoreProductEditors, WithoutOptionsTheProductAsksThePageForTheOptionsView)
{
    Session.Server().Control("menu.replace", {{"groups", Menu()["groups"]},
                                              {"options", json::array()},
                                              {"products", Menu()["products"]}});
    OpenProduct(13, 3);
    ClickOn(Editor->AddOptionsFrame()->RegisterButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Refreshes.empty(); }, 20000));
    EXPECT_EQ(Refreshes.back(), (TRefresh{"leftMenu", -1, 0}));
    // The options view of such a store opens the editor on a new option at once.
    int edits = 0;
    int editedId = -1;
    Table->OnEditOption = [&](int AId) {
        ++edits;
        editedId = AId;
        return true;
    };
    Table->RefreshOptions(0, QString(), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Table->DataUpdating(); }, 20000));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(editedId, 0);
}

TEST_F(StoreProductEditors, TheOptionsTableShowsTenRowsAPageAndTheSelectedOptionsPage)
{
    ManyOptions(25);
    std::vector<int> edited;
    Table->OnEditOption = [&](int AId) {
        edited.push_back(AId);
        return true;
    };
    Table->show();
    Table->RefreshOptions(214, QString(), -1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Table->DataUpdating(); }, 20000));
    EXPECT_EQ(Table->PageCount(), 3);
    EXPECT_EQ(Table->PageIndex(), 1) << "the page of the selected option";
    ASSERT_EQ(Table->PageList().size(), 10);
    EXPECT_EQ(Table->TitleLabel()->Text(), QStringLiteral("옵션 28개"));
    EXPECT_TRUE(edited.empty()) << "showing the selection opens no editor";
    // A page past the end shows the last; a search is case-sensitive over the names.
    Table->RefreshOptions(0, QString(), 5);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Table->DataUpdating(); }, 20000));
    EXPECT_EQ(Table->PageIndex(), 2);
    EXPECT_EQ(Table->PageList().size(), 8);
    Table->RefreshOptions(0, QStringLiteral("옵션 2"), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Table->DataUpdating(); }, 20000));
    EXPECT_EQ(Table->PageList().size(), 7); // 2, 20 to 25
    EXPECT_EQ(Table->TitleLabel()->Text(), QStringLiteral("'옵션 2' 검색 결과 7개"));
    Table->RefreshOptions(0, QStringLiteral("없는 옵션"), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Table->DataUpdating(); }, 20000));
    EXPECT_TRUE(Table->PageList().isEmpty());
    EXPECT_TRUE(Table->NoResultFrame()->isVisible());
    // A read that fails clears the table and says so.
    Session.Server().Control("fail", {{"operationName", "storeProductOptions"}, {"status", 500}});
    Table->RefreshOptions(0, QString(), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Table->DataUpdating(); }, 20000));
    EXPECT_TRUE(Table->PageList().isEmpty());
    EXPECT_EQ(Toast(), T("errors.store-option.read-error"));
    EXPECT_TRUE(edited.empty());
}

} // namespace
