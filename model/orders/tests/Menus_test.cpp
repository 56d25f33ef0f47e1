// The store's own menu (items, groups, options and their links), order lines taken from it, an
// order platform's menu compared with it, the food categories and the finished-order
// statistics, against the stand-in with the exact variables each operation sends.

#include "UCategories.h"
#include "UFinishedOrderStats.h"
#include "UOrderAgencyStoreProducts.h"
#include "UStoreProducts.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace orders_test;

class MenuTest : public OrdersServerTest
{
protected:
    // Reads one item and waits for the reply, so callers get a filled record. The checks are
    // EXPECT, not ASSERT, because ASSERT needs a function returning void; a failed read is
    // therefore reported, but the record is still returned and the caller goes on with it.
    std::unique_ptr<TStoreProduct> ReadProduct(int AProductId)
    {
        auto product = std::make_unique<TStoreProduct>();
        TProbe probe;
        product->ReadStoreProductAsync(AProductId, probe.OnCompleted(), probe.OnError());
        EXPECT_TRUE(probe.Wait());
        EXPECT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
        return product;
    }
    // Asks the server for its menu afresh on each call, so the answer shows the state after the
    // latest save or delete rather than anything the client holds.
    json ServerProduct(int AProductId)
    {
        const json menu = Server->Control("menu");
        for (const auto &product : menu["products"]) {
            if (product["storeProductId"] == AProductId)
                return product;
        }
        // A default json is null. The delete test relies on this: is_null() means that the item is
        // gone from the server's menu.
        return json();
    }
    // There is one variables text for each request of the operation, so their number is the number
    // of requests. The cast to int lets EXPECT_EQ compare it with plain int literals without
    // mixing signed and unsigned.
    int RequestCount(const std::string &AOperation)
    {
        return static_cast<int>(VariablesTexts(AOperation).size());
    }
};

// ---------------------------------------------------------------------------------------------
// Items

TEST_F(MenuTest, ASaveWithNothingChangedSendsNothingAndCompletesAtOnce)
{
    // Item 12 starts with a single link, to option 21. The read itself must not count as a change,
    // or the save below would send a request.
    auto product = ReadProduct(12);
    ASSERT_EQ(product->OptionMappings().Count(), 1);
    EXPECT_FALSE(product->Edited());
    // The group alone is not a tracked change either.
    product->SetGroupId(3);
    // There is deliberately no Wait after this save: with nothing to send, the completion has to
    // arrive inside the call itself. Code that starts a save must therefore be ready for its
    // callback to run before the call returns.
    TProbe probe;
    product->UpdateStoreProductAsync(kStoreId, probe.OnCompleted(), probe.OnError());
    EXPECT_EQ(probe.Completions, 1); // before any event loop ran
    EXPECT_EQ(probe.Sender, product.get());
    // Counting zero requests proves something only once a request sent by mistake has had time to
    // arrive, hence the wait before the counts. Both operations are checked, since a save can go
    // out either as an update or as a create.
    WaitForIdle();
    EXPECT_EQ(RequestCount("updateStoreProductAndMapping"), 0);
    EXPECT_EQ(RequestCount("createStoreProductAndMapping"), 0);

    // An option filled by FromJson counts as unchanged, just like one read from the server, so its
    // update also completes without a request.
    TStoreProductOption option;
    option.FromJson(
        json{{"storeProductOptionId", 21}, {"storeId", 101}, {"name", "치즈"}, {"price", 500}});
    TProbe optionProbe;
    option.UpdateStoreProductOptionAsync(kStoreId, optionProbe.OnCompleted(),
                                         optionProbe.OnError());
    EXPECT_EQ(optionProbe.Completions, 1);
    WaitForIdle();
    EXPECT_EQ(RequestCount("updateStoreProductOption"), 0);
}

// The same UpdateStoreProductAsync serves new and existing items. This record was never read and
// has no id, so the save goes out as createStoreProductAndMapping; a record with an id and a
// change goes out as updateStoreProductAndMapping.
TEST_F(MenuTest, ANewItemSendsOnlyItsFieldsAndReadsTheSavedItemBack)
{
    TStoreProduct product;
    product.SetCategoryId(1);
    product.SetName(QStringLiteral("반반치킨"));
    product.SetPrice(8500);
    product.SetProductType(TStoreProductType::sptFood);
    TProbe probe;
    product.UpdateStoreProductAsync(kStoreId, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    // The comparison is on the exact text, so the order of the fields matters too. Group and
    // options were never set and must be absent, not sent as 0 or as an empty array.
    EXPECT_EQ(
        OnlyVariablesText("createStoreProductAndMapping"),
        R"({"input":{"storeId":101,"categoryId":1,"name":"반반치킨","price":8500,"type":"FOOD"}})");
    // The id comes from the server. With it stored and the Added and Edited marks gone, the record
    // is in the same state as one that was read, so saving it again would not create a second
    // item.
    EXPECT_EQ(product.GetStoreProductId(), 100);
    EXPECT_FALSE(product.Added());
    EXPECT_FALSE(product.Edited());
}

// Follows one item through two saves. The options are sent as the whole set and not as a
// difference, so the client must hold all links of an item before it saves a change to one of
// them.
TEST_F(MenuTest, OptionArraysCarryTheCompleteSetAndAnEmptySetSendsNone)
{
    auto product = ReadProduct(12);
    TStoreProductOptionList options;
    TProbe read;
    options.ReadStoreProductOptionsAsync(kStoreId, {}, read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    // The empty id list passed to the read leaves the id filter out altogether, which asks for all
    // options of the store. Sending an empty array instead would be a different question to the
    // server.
    EXPECT_EQ(OnlyVariablesText("storeProductOptions"),
              R"({"where":{"storeId":101},"orderOption":[["storeProductOptionId","asc"]]})");
    ASSERT_EQ(options.Count(), 3);

    // An added link alone makes it an update, sent with every link.
    product->OptionMappings().AddOption(12, *options.GetStoreProductOption(23));
    // Setting the group does not make the item Edited, but it travels with an update that is sent
    // for another reason, here the added link.
    product->SetGroupId(3);
    TProbe save;
    product->UpdateStoreProductAsync(kStoreId, save.OnCompleted(), save.OnError());
    ASSERT_TRUE(save.Wait());
    ASSERT_EQ(save.Completions, 1) << save.FirstCode().toStdString();
    // Option 21 was linked before and only 23 is new, yet both are sent. The name, price, category
    // and type go along although none of them changed.
    EXPECT_EQ(
        OnlyVariablesText("updateStoreProductAndMapping"),
        R"({"where":{"storeProductId":12},"input":{"categoryId":1,"name":"후라이드치킨","price":7000,"type":"FOOD","storeProductGroupId":3,"options":[{"storeProductOptionId":21},{"storeProductOptionId":23}]}})");
    EXPECT_FALSE(product->Edited());
    // After the save the links are counted again: 21 and 23, each once. A saved link that was
    // added next to the local one, rather than replacing it, would show here as a third.
    ASSERT_EQ(product->OptionMappings().Count(), 2);
    EXPECT_EQ(product->OptionMappings()[1]->Option().GetName(), QStringLiteral("순살 변경"));
    EXPECT_TRUE(product->GroupMappings().HasGroup(3));
    EXPECT_EQ(ServerProduct(12)["options"], json::array({21, 23}));

    // Every link removed: the update carries no option array at all.
    product->OptionMappings().DeleteOption(21);
    product->OptionMappings().DeleteOption(23);
    // Group 0 stands for no group: the field is missing from the update below instead of being
    // sent as 0.
    product->SetGroupId(0);
    TProbe clear;
    product->UpdateStoreProductAsync(kStoreId, clear.OnCompleted(), clear.OnError());
    ASSERT_TRUE(clear.Wait());
    // The first update of this test is still in the record, so the second one is picked with
    // back().
    EXPECT_EQ(
        VariablesTexts("updateStoreProductAndMapping").back(),
        R"({"where":{"storeProductId":12},"input":{"categoryId":1,"name":"후라이드치킨","price":7000,"type":"FOOD"}})");
}

// A delete has two sides: the request and the server's answer to it. Deleted() may turn true only
// on a confirming answer; otherwise the client would drop a record that the server still keeps.
TEST_F(MenuTest, ARefusedDeleteLeavesTheRecordAndAConfirmedOneMarksIt)
{
    // Item 11 is still named by an open order's line: the server answers false.
    auto named = ReadProduct(11);
    TProbe refused;
    named->DeleteStoreProductAsync(refused.OnCompleted(), refused.OnError());
    ASSERT_TRUE(refused.Wait());
    ASSERT_EQ(refused.Errors, 1);
    // The request itself went through, and the server's false answer is turned into an error. The
    // category names the operation that failed, and the code NOT_CONFIRMED tells this case from a
    // transport failure.
    EXPECT_EQ(refused.FirstCategory(), QStringLiteral("DELETE_STORE_PRODUCT_FAILED"));
    EXPECT_EQ(refused.FirstCode(), QStringLiteral("NOT_CONFIRMED"));
    EXPECT_FALSE(named->Deleted());
    EXPECT_FALSE(ServerProduct(11).is_null());
    EXPECT_EQ(OnlyVariablesText("deleteStoreProductAndMapping"),
              R"({"where":{"storeProductId":11}})");

    // Item 13 can be deleted, so it covers the other branch: the completion runs, the record is
    // marked and the server no longer lists the item.
    auto unused = ReadProduct(13);
    TProbe deleted;
    unused->DeleteStoreProductAsync(deleted.OnCompleted(), deleted.OnError());
    ASSERT_TRUE(deleted.Wait());
    ASSERT_EQ(deleted.Completions, 1) << deleted.FirstCode().toStdString();
    EXPECT_TRUE(unused->Deleted());
    EXPECT_TRUE(ServerProduct(13).is_null());

    // The same rule for groups (the default one stays) and options.
    TStoreProductGroupList groups;
    TProbe read;
    groups.ReadStoreProductGroupsAsync(kStoreId, read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    TProbe defaultGroup;
    groups.GetStoreProductGroup(1)->DeleteStoreProductGroupAsync(false, defaultGroup.OnCompleted(),
                                                                 defaultGroup.OnError());
    ASSERT_TRUE(defaultGroup.Wait());
    EXPECT_EQ(defaultGroup.FirstCategory(), QStringLiteral("DELETE_STORE_PRODUCT_GROUP_FAILED"));
    EXPECT_FALSE(groups.GetStoreProductGroup(1)->Deleted());
    EXPECT_EQ(OnlyVariablesText("deleteStoreProductGroup"),
              R"({"where":{"storeProductGroupId":1}})");
    // This option is built from an id alone and was never read. The delete needs nothing more than
    // the id, so the request still goes out and the failure comes back as the server's answer.
    TStoreProductOption gone;
    gone.FromJson(json{{"storeProductOptionId", 77}});
    TProbe missingOption;
    gone.DeleteStoreProductOptionAsync(missingOption.OnCompleted(), missingOption.OnError());
    ASSERT_TRUE(missingOption.Wait());
    EXPECT_EQ(missingOption.FirstCategory(), QStringLiteral("DELETE_STORE_PRODUCT_OPTION_FAILED"));
    EXPECT_FALSE(gone.Deleted());
}

// Each filter has a value that means not given: an empty list for ids and sort fields, 0 for the
// numbers. Such a filter must be left out of the variables, since a 0 sent as a group id would
// match on group 0.
TEST_F(MenuTest, ListReadsSendOnlyTheGivenFilters)
{
    TStoreProductList products;
    TProbe all;
    products.ReadStoreProductsAsync(kStoreId, {}, 0, 0, {}, {}, all.OnCompleted(), all.OnError());
    ASSERT_TRUE(all.Wait());
    EXPECT_EQ(OnlyVariablesText("storeProducts"), R"({"where":{"storeId":101}})");
    EXPECT_EQ(products.Count(), 4);
    EXPECT_EQ(products.GetStoreProduct(14)->GetProductType(), TStoreProductType::sptDeliveryTip);

    // The sort fields and directions are two parallel lists: name pairs with true and becomes
    // ["name","asc"], price pairs with false and becomes ["price","desc"]. The third argument is 0
    // and leaves no trace, while the 2 after it becomes storeProductGroupId.
    TProbe sorted;
    products.ReadStoreProductsAsync(kStoreId, {11, 12, 13}, 0, 2,
                                    {QStringLiteral("name"), QStringLiteral("price")},
                                    {true, false}, sorted.OnCompleted(), sorted.OnError());
    ASSERT_TRUE(sorted.Wait());
    EXPECT_EQ(
        VariablesTexts("storeProducts").back(),
        R"({"where":{"storeProductId":[11,12,13],"storeId":101,"storeProductGroupId":2},"orderOption":[["name","asc"],["price","desc"]]})");
    // The filters narrow each other: three ids are asked for, but item 13 falls out because of the
    // group. The count also shows that a read replaces the list, as the four items of the first
    // read are not kept.
    ASSERT_EQ(products.Count(), 2);
    EXPECT_EQ(products[0]->GetName(), QStringLiteral("양념치킨"));
    EXPECT_EQ(products.GetStoreProduct(13), nullptr);
}

// Takes a group through its life: read the list, take the next free sort, create the group, then
// change it with the synchronous call from another thread.
TEST_F(MenuTest, GroupsAreCreatedRenumberedAndUpdatedOffTheGuiThread)
{
    TStoreProductGroupList groups;
    TProbe read;
    groups.ReadStoreProductGroupsAsync(kStoreId, read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    EXPECT_EQ(OnlyVariablesText("storeProductGroups"),
              R"({"where":{"storeId":101},"orderOption":[["sort","asc"]]})");
    ASSERT_EQ(groups.Count(), 3);
    // The next sort is one above the highest in use, so 3 here means that the highest sort read is
    // 2. It is not the number of groups, even though the two agree in this data.
    EXPECT_EQ(groups.GetLastIndex(), 3);

    // The group joins the list before it is saved, and the test keeps working with the same
    // object. Its sort is taken before AddItem, while the list still holds just the groups that
    // were read.
    auto *group = new TStoreProductGroup();
    group->SetName(QStringLiteral("음료"));
    group->SetSort(groups.GetLastIndex());
    groups.AddItem(group);
    TProbe create;
    group->CreateStoreProductGroupAsync(kStoreId, create.OnCompleted(), create.OnError());
    ASSERT_TRUE(create.Wait());
    ASSERT_EQ(create.Completions, 1) << create.FirstCode().toStdString();
    EXPECT_EQ(OnlyVariablesText("createStoreProductGroup"),
              R"({"storeProductGroup":{"storeId":101,"name":"음료","sort":3}})");
    // The id assigned by the server must reach the record, because the update below uses it to
    // name the group in its where part.
    EXPECT_EQ(group->GetStoreProductGroupId(), 100);

    // The synchronous update runs on a worker thread; the GUI thread stays free meanwhile.
    group->SetName(QStringLiteral("음료수"));
    bool updated = false;
    QString content;
    TGqlErrors errors;
    // join() holds this thread, so no event is handled here until the update is over. The
    // synchronous call must therefore finish without help from this thread's event loop, or the
    // test would hang. The join also makes it safe to read the captured results afterwards.
    std::thread worker([&] { updated = group->UpdateStoreProductGroup(content, errors); });
    worker.join();
    EXPECT_TRUE(updated) << FirstErrorCode(errors).toStdString();
    // The update carries the sort along with the changed name, but no storeId; the create above
    // did send the store.
    EXPECT_EQ(
        OnlyVariablesText("updateStoreProductGroup"),
        R"({"where":{"storeProductGroupId":100},"storeProductGroup":{"name":"음료수","sort":3}})");
    EXPECT_FALSE(group->Edited());
}

// Checks the sort arithmetic on lists made from json, without a server.
TEST(MenuGroupRulesTest, TheNextSortAndTheRenumbering)
{
    // Builds a list whose ids count up from 1 in the order of the given sorts. For {5, 2, 9} that
    // is id 1 with sort 5, id 2 with sort 2 and id 3 with sort 9, so a group can be followed by
    // its id after the list is reordered.
    const auto groupsWithSorts = [](std::initializer_list<int> ASorts) {
        auto list = std::make_unique<TStoreProductGroupList>();
        json array = json::array();
        int id = 1;
        for (int sort : ASorts)
            array.push_back({{"storeProductGroupId", id++}, {"sort", sort}});
        list->FromJson(array);
        return list;
    };
    // The result is one more than the highest sort, where the highest never counts as less than 0.
    // An empty list gives 1, {0, 3, 2} gives 3 + 1 = 4, and {-4, -1} gives 1 rather than -1 + 1 =
    // 0.
    EXPECT_EQ(groupsWithSorts({})->GetLastIndex(), 1);
    EXPECT_EQ(groupsWithSorts({0, 3, 2})->GetLastIndex(), 4);
    EXPECT_EQ(groupsWithSorts({-4, -1})->GetLastIndex(), 1);

    auto list = groupsWithSorts({5, 2, 9});
    // Renumbers from 0 in the order of the old sorts: 2, 5, 9 become 0, 1, 2, so ids 2, 1, 3 get
    // them in that order. The list itself is reordered as well, which is why its first entry is id
    // 2.
    list->RearrangeSort();
    EXPECT_EQ(list->GetStoreProductGroup(1)->GetSort(), 1);
    EXPECT_EQ(list->GetStoreProductGroup(2)->GetSort(), 0);
    EXPECT_EQ(list->GetStoreProductGroup(3)->GetSort(), 2);
    EXPECT_EQ((*list)[0]->GetStoreProductGroupId(), 2);
    // A renumbered group counts as edited, here through 9 becoming 2. Without that mark, saving
    // the group would send nothing and the new order would never reach the server.
    EXPECT_TRUE(list->GetStoreProductGroup(3)->Edited());
}

// The single read uses the same list operation, with the id as an array of one. No option 99 comes
// back, and the empty array has to become an error, since a completion would leave the caller with
// an unfilled option that looks read.
TEST_F(MenuTest, ASingleOptionReadOfAnEmptyReplyIsAClientException)
{
    TStoreProductOption option;
    TProbe probe;
    option.ReadStoreProductOptionAsync(kStoreId, 99, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Errors, 1);
    EXPECT_EQ(probe.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(OnlyVariablesText("storeProductOptions"),
              R"({"where":{"storeProductOptionId":[99],"storeId":101}})");
}

// ---------------------------------------------------------------------------------------------
// Records and links without the server

TEST(MenuRecordTest, TypesLinksAndTheirChanges)
{
    // One record is read again and again, so each pass also shows that the type of the pass before
    // does not linger. The texts must match exactly: "food" and "SOUP" both read as sptNone, and
    // neither makes the reading fail.
    TStoreProduct product;
    for (const auto &[text, type] : std::vector<std::pair<const char *, TStoreProductType>>{
             {"", TStoreProductType::sptNone},
             {"food", TStoreProductType::sptNone},
             {"SOUP", TStoreProductType::sptNone},
             {"DELIVERY_TIP", TStoreProductType::sptDeliveryTip}}) {
        ASSERT_TRUE(product.FromJson(json{{"storeProductId", 5}, {"type", text}}));
        EXPECT_EQ(product.GetProductType(), type) << text;
    }
    product.SetProductType(TStoreProductType::sptNone);
    EXPECT_EQ(product.ToJson()["type"], "");

    // Missing or null link arrays leave the lists empty; another kind fails the reading.
    ASSERT_TRUE(product.FromJson(
        json{{"storeProductId", 5},
             {"storeProductOptionMappings",
              json::array({json{{"storeProductOptionId", 21},
                                {"storeProductOptions", json::array({json{{"name", "치즈"}}})}}})},
             {"storeProductGroupMappings", nullptr}}));
    // The link carries its own option id next to an array holding a copy of the option. The null
    // group array gives an empty list without failing the reading.
    EXPECT_EQ(product.OptionMappings().Count(), 1);
    EXPECT_EQ(product.GroupMappings().Count(), 0);
    EXPECT_FALSE(product.FromJson(json{{"storeProductGroupMappings", "1"}}));
    // Inside a link, an empty option array makes the whole reading fail, while null is accepted
    // there, as the link to option 22 further down shows.
    EXPECT_FALSE(
        product.FromJson(json{{"storeProductOptionMappings",
                               json::array({json{{"storeProductOptions", json::array()}}})}}));

    // A link added and discarded leaves no trace; GroupId survives copies, not Clear.
    ASSERT_TRUE(product.FromJson(json{{"storeProductId", 5}}));
    // The group id is set before the discard and is not tracked, so Edited() turns false once the
    // added link is gone, whatever the group id is.
    TStoreProductOption cheese;
    cheese.FromJson(json{{"storeProductOptionId", 21}, {"name", "치즈"}});
    product.SetGroupId(7);
    product.OptionMappings().AddOption(5, cheese);
    EXPECT_TRUE(product.Edited());
    product.DiscardChanges();
    EXPECT_EQ(product.OptionMappings().RawCount(), 0);
    EXPECT_FALSE(product.Edited());
    // The source was given group 7 and the target has 3. The copy must leave the target's own 3 in
    // place, as the group id is not part of what FromModel carries over.
    TStoreProduct copy;
    copy.SetGroupId(3);
    ASSERT_TRUE(copy.FromModel(product, TAssignOp::aoCopy));
    EXPECT_EQ(copy.GroupId(), 3);
    copy.Clear();
    EXPECT_EQ(copy.GroupId(), 0);

    // Unlinking by id takes every link to the option; by object, only the one owning it.
    TStoreProductOptionMappingList links;
    // Two links to option 21 and one to option 22, whose option copy is null. The twins cannot be
    // told apart by id, which is what the removal by object below needs.
    links.FromJson(json::array(
        {json{{"storeProductOptionId", 21},
              {"storeProductOptions", json::array({json{{"storeProductOptionId", 21}}})}},
         json{{"storeProductOptionId", 21},
              {"storeProductOptions", json::array({json{{"storeProductOptionId", 21}}})}},
         json{{"storeProductOptionId", 22}, {"storeProductOptions", nullptr}}}));
    ASSERT_EQ(links.Count(), 3);
    // The address decides, not the id: the argument points to the option held inside the second
    // link, so the first link with the same id stays and HasOption(21) is still true.
    links.DeleteOption(&links[1]->Option());
    EXPECT_EQ(links.Count(), 2);
    EXPECT_TRUE(links.HasOption(21));
    links.DeleteOption(21);
    EXPECT_EQ(links.Count(), 1);
    EXPECT_FALSE(links.HasOption(21));
    // The link's own id and its (empty) option copy are different things.
    EXPECT_NE(links.GetOption(22), nullptr);
    // GetOption finds the link by the link's own id, whereas HasOption asks the option copy, which
    // the null left without an id. The two may disagree for the same number, so one cannot stand
    // in for the other.
    EXPECT_FALSE(links.HasOption(22));
}

// Adding the same item again raises the quantity of its line as long as that line has no options.
// Once it has some, a further item gets a line of its own, because merging would give the new unit
// the options as well.
TEST(OrderLinesFromMenuTest, ItemsMergeUntilALineHasOptionsAndOptionsCountPerUnit)
{
    TStoreProduct chicken;
    chicken.FromJson(json{{"storeProductId", 11}, {"name", "양념치킨"}, {"price", 8000}});
    TStoreProductOption cheese;
    cheese.FromJson(json{{"storeProductOptionId", 21}, {"name", "치즈"}, {"price", 500}});

    TOrderProductList lines;
    TOrderProduct *first = lines.AddFromStoreProduct(chicken);
    // Returns the existing line instead of a new one, so a caller may hold the pointer and see the
    // quantity and the total grow: 2 x 8000 = 16000.
    EXPECT_EQ(lines.AddFromStoreProduct(chicken), first);
    EXPECT_EQ(first->GetQuantity(), 2);
    EXPECT_EQ(first->GetTotalPrice(), 16000);
    EXPECT_TRUE(first->Added());
    // The item's json has no type, and the line is still written as FOOD.
    EXPECT_EQ(first->ToJson()["type"], "FOOD");

    TOrderProductOption *option = first->OrderProductOptions().AddFromStoreProductOption(cheese);
    // Options merge within their line in the same way, by returning the existing entry with a
    // higher quantity. The quantity is per unit of the item, so it is multiplied by the line's
    // quantity in the total.
    EXPECT_EQ(first->OrderProductOptions().AddFromStoreProductOption(cheese), option);
    EXPECT_EQ(option->GetQuantity(), 2);
    // 2 x 8000 + 2 options x 2 units x 500.
    EXPECT_EQ(first->GetTotalPrice(), 18000);

    // Merged into the first line, this would give 3 x 8000 + 2 x 3 x 500 = 27000. On a line of its
    // own it costs 8000, which together with the 18000 makes 26000.
    TOrderProduct *second = lines.AddFromStoreProduct(chicken);
    EXPECT_NE(second, first);
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(second->GetQuantity(), 1);
    EXPECT_EQ(second->GetTotalPrice(), 8000);
}

// ---------------------------------------------------------------------------------------------
// Order platforms' menus

TEST_F(MenuTest, ThePlatformMenuComparisonTableAndItsSynchronisation)
{
    TOrderAgencyStoreProductList products;
    TOrderAgencyStoreProductOptionList options;
    TProbe probe;
    TOrderAgencyStoreProductQueryInterface::ReadOrderAgencyStoreProductsAsync(
        QStringLiteral("marvento"), QStringLiteral("M-STORE-1"), kStoreId, &products, &options,
        probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    // The call is static and belongs to no record, so there is no sender to report; a record's own
    // calls pass the record.
    EXPECT_EQ(probe.Sender, nullptr);
    EXPECT_EQ(
        OnlyVariablesText("orderAgencyStoreProducts"),
        R"({"conditions":{"storeId":101,"orderAgencyId":"marvento","orderAgencyStoreId":"M-STORE-1"}})");

    // Flattens either list into tuples of name, price and status. A single comparison then covers
    // the number of rows, their order and all three values, and one helper serves both list types.
    const auto rows = [](const auto &AList) {
        std::vector<std::tuple<QString, int, TOrderAgencyStoreProductStatus>> out;
        for (const auto *entry : AList)
            out.emplace_back(entry->GetName(), entry->GetPrice(), entry->GetStatus());
        return out;
    };
    using S = TOrderAgencyStoreProductStatus;
    EXPECT_EQ(rows(products), (std::vector<std::tuple<QString, int, S>>{
                                  {QStringLiteral("양념치킨"), 8000, S::oaspsSame},
                                  {QStringLiteral("후라이드치킨"), 7500, S::oaspsChange},
                                  {QStringLiteral("반반치킨"), 8500, S::oaspsAdd},
                                  {QStringLiteral("배달팁"), 2000, S::oaspsSame},
                                  {QStringLiteral("감자튀김"), 3000, S::oaspsRemove}}));
    EXPECT_EQ(rows(options), (std::vector<std::tuple<QString, int, S>>{
                                 {QStringLiteral("치즈"), 500, S::oaspsSame},
                                 {QStringLiteral("콜라"), 1500, S::oaspsChange},
                                 {QStringLiteral("사이다"), 1000, S::oaspsAdd},
                                 {QStringLiteral("순살 변경"), 2000, S::oaspsRemove}}));
    // The page's counts: products and options of one status added together.
    EXPECT_EQ(products.ActiveCount() + options.ActiveCount(), 7);
    // Nine rows in all, five products and four options: 2 added, 2 changed, 2 removed and 2 + 1 =
    // 3 the same. Active means everything but the removed ones, so 9 - 2 = 7.
    EXPECT_EQ(products.AddedCount() + options.AddedCount(), 2);
    EXPECT_EQ(products.ModifiedCount() + options.ModifiedCount(), 2);
    EXPECT_EQ(products.DeletedCount() + options.DeletedCount(), 2);
    EXPECT_EQ(products.NoChangesCount() + options.NoChangesCount(), 3);

    TProbe sync;
    TOrderAgencyStoreProductQueryInterface::SynchronizeOrderAgencyStoreProductsAsync(
        QStringLiteral("marvento"), QStringLiteral("M-STORE-1"), kStoreId, sync.OnCompleted(),
        sync.OnError());
    ASSERT_TRUE(sync.Wait());
    ASSERT_EQ(sync.Completions, 1) << sync.FirstCode().toStdString();
    // The synchronisation sends the same three conditions as the read. The texts are compared now,
    // before the second read adds another request of that operation.
    EXPECT_EQ(OnlyVariablesText("synchronizeOrderAgencyStoreProducts"),
              OnlyVariablesText("orderAgencyStoreProducts"));

    TProbe again;
    TOrderAgencyStoreProductQueryInterface::ReadOrderAgencyStoreProductsAsync(
        QStringLiteral("marvento"), QStringLiteral("M-STORE-1"), kStoreId, &products, &options,
        again.OnCompleted(), again.OnError());
    ASSERT_TRUE(again.Wait());
    // The removed rows are gone: five products become four and four options become three, all
    // reported as the same. The lists were filled before, so these counts also show that a read
    // replaces the rows instead of adding to them.
    EXPECT_EQ(products.Count(), 4);
    EXPECT_EQ(products.NoChangesCount(), 4);
    EXPECT_EQ(options.NoChangesCount(), 3);
    EXPECT_EQ(options.DeletedCount(), 0);
}

TEST_F(MenuTest, ASynchronisationTheServerDeclinesAndAReadWithoutItsListsFail)
{
    TProbe sync;
    TOrderAgencyStoreProductQueryInterface::SynchronizeOrderAgencyStoreProductsAsync(
        QStringLiteral("marvento"), QStringLiteral("NOT-MINE"), kStoreId, sync.OnCompleted(),
        sync.OnError());
    ASSERT_TRUE(sync.Wait());
    ASSERT_EQ(sync.Errors, 1);
    EXPECT_EQ(sync.FirstCategory(),
              QStringLiteral("SYNCHRONIZE_ORDER_AGENCY_STORE_PRODUCTS_FAILED"));

    // Passing no options list is caught before anything is sent. The error arrives inside the
    // call, so the checks follow without a Wait, and the request count confirms that the server
    // was never asked.
    TOrderAgencyStoreProductList products;
    TProbe missing;
    TOrderAgencyStoreProductQueryInterface::ReadOrderAgencyStoreProductsAsync(
        QStringLiteral("marvento"), QStringLiteral("M-STORE-1"), kStoreId, &products, nullptr,
        missing.OnCompleted(), missing.OnError());
    EXPECT_EQ(missing.Errors, 1);
    EXPECT_EQ(missing.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(missing.ErrorList.GetError(0).Message,
              QStringLiteral("model instance has not been initialized."));
    EXPECT_EQ(RequestCount("orderAgencyStoreProducts"), 0);

    // A reply lacking the option array keeps what the options list had.
    TOrderAgencyStoreProductOptionList options;
    options.FromJson(json::array({json{{"name", "치즈"}, {"price", 500}, {"status", "SAME"}}}));
    // The prepared reply has the product array, though empty, and no option array. The read still
    // completes, and the options keep the single row given to them just above.
    AnswerNext("orderAgencyStoreProducts", json{{"orderAgencyStoreProducts", json::array()}});
    TProbe partial;
    TOrderAgencyStoreProductQueryInterface::ReadOrderAgencyStoreProductsAsync(
        QStringLiteral("marvento"), QStringLiteral("M-STORE-1"), kStoreId, &products, &options,
        partial.OnCompleted(), partial.OnError());
    ASSERT_TRUE(partial.Wait());
    EXPECT_EQ(partial.Completions, 1);
    EXPECT_EQ(options.Count(), 1);
    EXPECT_EQ(products.ActiveCount(), 0);
}

TEST(PlatformMenuRecordTest, AnUnknownStatusReadsAsSame)
{
    TOrderAgencyStoreProductList list;
    list.FromJson(json::array({json{{"status", "ADD"}}, json{{"status", "REMOVE"}},
                               json{{"status", "CHANGE"}}, json{{"status", "add"}},
                               json{{"status", ""}}, json{{"status", "MERGED"}}}));
    // Statuses are matched exactly, so "add", the empty text and "MERGED" count as unchanged:
    // three in all. Just one row is removed, which leaves 6 - 1 = 5 active, the unknown ones among
    // them.
    EXPECT_EQ(list.AddedCount(), 1);
    EXPECT_EQ(list.DeletedCount(), 1);
    EXPECT_EQ(list.ModifiedCount(), 1);
    EXPECT_EQ(list.NoChangesCount(), 3);
    EXPECT_EQ(list.ActiveCount(), 5);
    EXPECT_EQ(TOrderAgencyStoreProductList().ActiveCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Categories

TEST_F(MenuTest, CategoriesLoadWithoutBlockingAndKeepTheirOwnFallback)
{
    // Categories() hands out one shared list, so what this test loads stays there after it.
    // Everything below works on that same object.
    TCategoryList &categories = Categories();
    EXPECT_EQ(&Categories(), &categories);
    bool done = false;
    bool succeeded = false;
    categories.Initialize([&](bool ASucceeded, const TGqlErrors &) {
        done = true;
        succeeded = ASucceeded;
    });
    // The call returned before the reply: the GUI thread was never held.
    EXPECT_FALSE(done);
    EXPECT_FALSE(categories.Initialized());
    ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(categories.Initialized());
    // Initialize asks just for the categories in use, while the reads by id further down replace
    // this filter with the ids.
    EXPECT_EQ(OnlyVariablesText("categories"), R"({"where":{"isUsed":true}})");
    EXPECT_EQ(categories.Count(), 7);
    EXPECT_EQ(categories.GetCategory(6)->GetCode(), TCategoryCode::ccKoreanDish);
    EXPECT_EQ(categories.GetCategory(12)->GetCode(), TCategoryCode::ccEtc);
    EXPECT_EQ(categories.GetCategory(14)->GetCode(), TCategoryCode::ccEtc); // unknown text

    TProbe byIds;
    // ReadAsync puts its ids under "conditions", while Read below puts them under "where", for the
    // same operation. Each text is checked on its own, so a change to one of the two must not
    // silently alter the other. The ids keep the order in which they were given.
    categories.ReadAsync({13, 7}, false, byIds.OnCompleted(), byIds.OnError());
    ASSERT_TRUE(byIds.Wait());
    EXPECT_EQ(VariablesTexts("categories").back(), R"({"conditions":{"categoryId":[13,7]}})");
    // The seven categories from the initialisation are replaced by the two that were asked for.
    ASSERT_EQ(categories.Count(), 2);
    EXPECT_EQ(categories.GetCategory(13)->GetCode(), TCategoryCode::ccEtc); // lower case

    bool readDone = false;
    categories.Read({3, 7}, false, [&](bool, const TGqlErrors &) { readDone = true; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return readDone; }));
    EXPECT_EQ(VariablesTexts("categories").back(), R"({"where":{"categoryId":[3,7]}})");

    // A failed initialisation leaves the list empty, even after an earlier fill.
    Server->Control("fail", {{"operationName", "categories"}, {"status", 500}, {"body", "down"}});
    bool failedDone = false;
    TGqlErrors failure;
    // At this point succeeded is still true from the first initialisation, and the list is filled
    // and marked as initialized. The false values and the zero count below can therefore come only
    // from this failed run.
    categories.Initialize([&](bool ASucceeded, const TGqlErrors &AErrors) {
        failedDone = true;
        succeeded = ASucceeded;
        failure = AErrors;
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return failedDone; }));
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(categories.Initialized());
    EXPECT_EQ(categories.Count(), 0);
    // The shared list outlives the test, so it is left empty for whatever uses it next.
    categories.ClearList();
}

// ---------------------------------------------------------------------------------------------
// Statistics

TEST_F(MenuTest, StatisticsFoldAcrossDaysAndFoldTheDistanceCharges)
{
    TFinishedOrderStat stat;
    TProbe probe;
    const TDateTime from = At(2024, 1, 1, 0, 0);
    const TDateTime to = At(2024, 1, 2, 23, 59, 59);
    stat.ReadFinishedOrderStatAsync(kStoreId, from, to, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    // The period is sent as plain numbers in milliseconds. Midnight in Korea is 15:00 UTC of the
    // day before, so startAt for 1 January falls on 31 December in UTC; a shift in the time zone
    // would move orders near midnight into another day.
    EXPECT_EQ(OnlyVariablesText("finishedOrderStat"),
              R"({"storeId":101,"startAt":)" + std::to_string(UnixMs(from)) + R"(,"endAt":)"
                  + std::to_string(UnixMs(to)) + "}");
    // The two days' orders, the one just after midnight included; the third day's hall order
    // is outside.
    EXPECT_EQ(UnixMs(from), 1704034800000); // 2024-01-01 00:00 in Korea

    TOrderSalesInfo &delivery = stat.DeliveryOrder();
    EXPECT_EQ(delivery.GetCountOrder(), 3);
    EXPECT_EQ(delivery.GetSumActualPayPrice(), 56000);
    EXPECT_EQ(delivery.Value(TOrderSalesInfo::kCountPaymentCardPrice), 1);
    EXPECT_EQ(delivery.Value(TOrderSalesInfo::kSumPrepaidPrice), 18000);
    EXPECT_EQ(delivery.Value(TOrderSalesInfo::kSumPaymentMixedPrice), 18000);
    EXPECT_EQ(delivery.Value(TOrderSalesInfo::kSumPostpaidPaymentCashInMixedPrice), 5000);
    EXPECT_EQ(stat.PackingOrder().Value(TOrderSalesInfo::kSumTaxFreePayPrice), 2000);
    EXPECT_EQ(stat.HallOrder().GetCountOrder(), 0);

    // This reference is used again after the later reads, which works only because a read refills
    // the record's parts in place instead of replacing them.
    TDeliveryPriceInfo &prices = stat.DeliveryPriceInfo();
    EXPECT_EQ(prices.GetSumDeliveryPrice(), 9500);
    // Distance charges are counted with the delivery price and taken out of the extra charges.
    // That gives 9500 + 4000 = 13500 for delivery, and leaves 1000 in 2 other charges.
    EXPECT_EQ(prices.ExtraCharges().DistanceCharges(), 4000);
    EXPECT_EQ(prices.ExtraCharges().DistanceCount(), 3);
    EXPECT_EQ(prices.DeliveryChargesWithDistance(), 13500);
    EXPECT_EQ(prices.ExtraChargeCountWithoutDistance(), 2);
    EXPECT_EQ(prices.ExtraChargesWithoutDistance(), 1000);
    EXPECT_TRUE(prices.ExtraCharges().Has(TExtraChargeType::ectWeather));
    // A kind without a row gives a null pointer and not a row of zeros, so callers have to check
    // before using it.
    EXPECT_EQ(prices.ExtraCharges().GetExtraCharge(TExtraChargeType::ectBusy), nullptr);
    EXPECT_EQ(stat.TotalInfo().GetTotalPaymentPrice(), 68000);
    EXPECT_EQ(stat.TotalInfo().GetTotalDeliveryPrice(), 15450);
    EXPECT_EQ(stat.TotalInfo().GetTotalRevenue(), 52000);

    // Another period on the same record: nothing of the first one stays.
    TProbe later;
    stat.ReadFinishedOrderStatAsync(kStoreId, At(2024, 1, 5, 0, 0), At(2024, 1, 5, 23, 59),
                                    later.OnCompleted(), later.OnError());
    ASSERT_TRUE(later.Wait());
    EXPECT_EQ(stat.PackingOrder().GetCountOrder(), 0);
    EXPECT_EQ(prices.ExtraCharges().DistanceCharges(), 0);
    EXPECT_TRUE(prices.ExtraCharges().Has(TExtraChargeType::ectPeakTime));

    // A failed read leaves the record cleared, extra-charge rows included.
    Server->Control("fail",
                    {{"operationName", "finishedOrderStat"}, {"status", 500}, {"body", "down"}});
    TProbe failed;
    // Asks for the first period again, which has three delivery orders. Zeros after the failure
    // show that the record is empty rather than filled with old figures that could pass for the
    // answer.
    stat.ReadFinishedOrderStatAsync(kStoreId, from, to, failed.OnCompleted(), failed.OnError());
    ASSERT_TRUE(failed.Wait());
    EXPECT_EQ(failed.Errors, 1);
    EXPECT_EQ(stat.DeliveryOrder().GetCountOrder(), 0);
    EXPECT_EQ(prices.ExtraCharges().Count(), 0);
}

// A period's sums pass 32 bits at a busy store (a year of sales beyond 2,147,483,647 won): they
// are read whole, and the statistics show rather than fail.
TEST_F(MenuTest, StatisticsOfAPeriodBeyondThirtyTwoBitsAreReadWhole)
{
    // Larger than a signed 32-bit number can hold, yet below 4,294,967,295. Twice the value,
    // 6,200,000,000, is past the unsigned range too, so the totals using it need full 64-bit
    // values.
    constexpr std::int64_t kYear = 3100000000LL;
    // A prepared reply tests the reading alone, without depending on how the server adds up its
    // orders.
    AnswerNext("finishedOrderStat",
               {{"deliveryOrder",
                 {{"countOrder", 90000}, {"sumActualPayPrice", kYear}, {"sumPrepaidPrice", kYear}}},
                {"deliveryPriceInfo",
                 {{"sumDeliveryPrice", kYear},
                  {"sumExtraCharge", kYear + 1000},
                  {"sumTotalDeliveryPrice", kYear},
                  {"extraCharges",
                   json::array({{{"chargeType", "DISTANCE"}, {"count", 7}, {"charge", kYear}}})}}},
                {"totalInfo",
                 {{"totalPaymentPrice", kYear},
                  {"totalDeliveryPrice", kYear},
                  {"totalRevenue", 2 * kYear}}}});
    TFinishedOrderStat stat;
    TProbe probe;
    stat.ReadFinishedOrderStatAsync(kStoreId, At(2024, 1, 1, 0, 0), At(2024, 12, 31, 23, 59),
                                    probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    EXPECT_EQ(probe.Errors, 0);
    EXPECT_EQ(stat.DeliveryOrder().GetCountOrder(), 90000);
    EXPECT_EQ(stat.DeliveryOrder().GetSumActualPayPrice(), kYear);
    EXPECT_EQ(stat.DeliveryOrder().Value(TOrderSalesInfo::kSumPrepaidPrice), kYear);
    const TDeliveryPriceInfo &prices = stat.DeliveryPriceInfo();
    EXPECT_EQ(prices.GetSumDeliveryPrice(), kYear);
    EXPECT_EQ(prices.Value(TDeliveryPriceInfo::kSumTotalDeliveryPrice), kYear);
    EXPECT_EQ(prices.ExtraCharges()[0]->GetCharge(), kYear);
    // This sum is made in the client, so the addition must be 64-bit as well as the two values:
    // 3,100,000,000 twice. The next check subtracts at the same size, (kYear + 1000) - kYear =
    // 1000, where any lost digit would show.
    EXPECT_EQ(prices.DeliveryChargesWithDistance(), 2 * kYear);
    EXPECT_EQ(prices.ExtraChargesWithoutDistance(), 1000);
    EXPECT_EQ(stat.TotalInfo().GetTotalPaymentPrice(), kYear);
    EXPECT_EQ(stat.TotalInfo().GetTotalDeliveryPrice(), kYear);
    EXPECT_EQ(stat.TotalInfo().GetTotalRevenue(), 2 * kYear);

    // The same sums as the server computes them from its finished orders.
    const auto finished = [](const char *AAt) {
        // Each order's 1,600,000,000 still fits 32 bits; only the sum of two, 3,200,000,000, does
        // not. This way the adding is tested and not just the size of a single value.
        return json{{"serveType", "DELIVERY"},
                    {"card", 1600000000LL},
                    {"cash", 0},
                    {"prepaid", 0},
                    {"taxFree", 0},
                    {"finishedAt", AAt}};
    };
    // These orders take the place of the server's usual ones. Those of 1 and 2 January would fall
    // within the period as well, so the count of 2 further down depends on it.
    Server->Control("finishedOrders",
                    {{"orders", json::array({finished("2024-03-01T03:00:00Z"),
                                             finished("2024-03-02T03:00:00Z")})}});
    TProbe computed;
    stat.ReadFinishedOrderStatAsync(kStoreId, At(2024, 1, 1, 0, 0), At(2024, 12, 31, 23, 59),
                                    computed.OnCompleted(), computed.OnError());
    ASSERT_TRUE(computed.Wait());
    ASSERT_EQ(computed.Completions, 1) << computed.FirstCode().toStdString();
    EXPECT_EQ(stat.DeliveryOrder().GetCountOrder(), 2);
    EXPECT_EQ(stat.DeliveryOrder().GetSumActualPayPrice(), 3200000000LL);
    EXPECT_EQ(stat.DeliveryOrder().Value(TOrderSalesInfo::kSumPaymentCardPrice), 3200000000LL);
    EXPECT_EQ(stat.TotalInfo().GetTotalPaymentPrice(), 3200000000LL);
    EXPECT_EQ(stat.TotalInfo().GetTotalRevenue(), 3200000000LL);
}

// Covers the record's own reading rules on json: rows of the same kind, unknown kinds, and the
// difference between merging and reading.
TEST(FinishedOrderStatRecordTest, MissingPartsAndKindsAsTheReadingSays)
{
    TFinishedOrderStat stat;
    ASSERT_TRUE(stat.FromJson(json{
        {"hallOrder", json{{"countOrder", 4}}},
        {"deliveryPriceInfo",
         json{{"extraCharges",
               json::array({json{{"chargeType", "DISTANCE"}, {"count", 2}, {"charge", 3000}},
                            json{{"chargeType", "DISTANCE"}, {"count", 1}, {"charge", 1000}},
                            json{{"chargeType", "AREA"}, {"count", 1}, {"charge", 500}},
                            json{{"chargeType", "distance"}, {"count", 9}, {"charge", 9}}})}}}}));
    EXPECT_EQ(stat.HallOrder().GetCountOrder(), 4);
    // Both DISTANCE rows are added: 3000 + 1000 = 4000 and 2 + 1 = 3. The AREA row and the
    // lower-case "distance" row stay out; the latter is kept in the list, but with the kind
    // ectNone.
    EXPECT_EQ(stat.DeliveryPriceInfo().ExtraCharges().DistanceCharges(), 4000);
    EXPECT_EQ(stat.DeliveryPriceInfo().ExtraCharges().DistanceCount(), 3);
    EXPECT_EQ(stat.DeliveryPriceInfo().ExtraCharges()[3]->GetChargeType(),
              TExtraChargeType::ectNone);

    // Merging keeps parts the reply lacks; reading clears them; null counts as missing.
    ASSERT_TRUE(stat.MergeFromJson(json{{"packingOrder", json{{"countOrder", 2}}}}));
    // The merged json names only the packing orders, so the hall count of 4 from the first reading
    // stays.
    EXPECT_EQ(stat.HallOrder().GetCountOrder(), 4);
    EXPECT_EQ(stat.PackingOrder().GetCountOrder(), 2);
    ASSERT_TRUE(stat.FromJson(
        json{{"packingOrder", json{{"countOrder", 1}}}, {"deliveryPriceInfo", nullptr}}));
    // The same kind of json given to FromJson starts from an empty record: the hall orders it does
    // not mention drop to 0, and the null price part leaves none of the four earlier charge rows.
    EXPECT_EQ(stat.HallOrder().GetCountOrder(), 0);
    EXPECT_EQ(stat.DeliveryPriceInfo().ExtraCharges().Count(), 0);
}

} // namespace
