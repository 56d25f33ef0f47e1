// What the menu editors decide without widgets: the name checks (whole characters, an emoji
// counted once; the duplicate rule of a product), the digits of a price and its limit, and
// whether an option selection differs from the product's, and the categories the category box
// offers.

#include "UCategories.h"
#include "UStoreProductEditorRules.h"
#include "UStoreProductMappings.h"
#include "UStoreProductOptions.h"
#include "UStoreProducts.h"

#include <gtest/gtest.h>

namespace {

using namespace StoreProductEditors;

TStoreProduct *AddProduct(TStoreProductList &AList, int AId, const QString &AName)
{
    auto *product = new TStoreProduct();
    product->SetStoreProductId(AId);
    product->SetName(AName);
    AList.AddItem(product);
    return product;
}

TEST(StoreProductEditorRules, NamesAreCheckedInWholeCharactersAndProductNamesAreUnique)
{
    TStoreProductList all;
    AddProduct(all, 11, QStringLiteral("양념치킨"));
    AddProduct(all, 12, QStringLiteral("Cola"));
    const QString fifty = QString(kNameMaxLength, QChar(u'가'));
    // A thumbs-up with a skin tone is four UTF-16 units and one character.
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    struct TCase
    {
        const char *Name;
        QString Text;
        int ProductId;
        TNameCheck Check;
    };
    const TCase cases[] = {
        {"empty", QString(), 0, TNameCheck::ncEmpty},
        {"spaces only", QStringLiteral("   "), 0, TNameCheck::ncEmpty},
        {"fifty characters", fifty, 0, TNameCheck::ncValid},
        {"fifty-one characters", fifty + QChar(u'가'), 0, TNameCheck::ncTooLong},
        {"an emoji counts once", fifty.left(49) + thumb, 0, TNameCheck::ncValid},
        {"an emoji past the limit", fifty + thumb, 0, TNameCheck::ncTooLong},
        {"a new product may not reuse a name", QStringLiteral("양념치킨"), 0,
         TNameCheck::ncDuplicated},
        {"another product's name", QStringLiteral("양념치킨"), 12, TNameCheck::ncDuplicated},
        {"the product keeps its own name", QStringLiteral("양념치킨"), 11, TNameCheck::ncValid},
        {"case counts", QStringLiteral("cola"), 0, TNameCheck::ncValid},
        {"a new name", QStringLiteral("반반치킨"), 0, TNameCheck::ncValid},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CheckProductName(c.Text, all, c.ProductId), c.Check) << c.Name;
    // Option names need not be unique; the length rule is the same.
    EXPECT_EQ(CheckOptionName(QStringLiteral("양념치킨")), TNameCheck::ncValid);
    EXPECT_EQ(CheckOptionName(fifty + thumb), TNameCheck::ncTooLong);
    EXPECT_EQ(CheckOptionName(QStringLiteral(" ")), TNameCheck::ncEmpty);
}

TEST(StoreProductEditorRules, APriceIsWholeWonOfAtMostSevenDigits)
{
    struct TCase
    {
        QString Text;
        std::optional<int> Price;
        QString ForEditing;
    };
    const TCase cases[] = {
        {QStringLiteral("12,000원"), 12000, QStringLiteral("12000")},
        {QStringLiteral("9999999"), 9999999, QStringLiteral("9999999")},
        {QStringLiteral("9,999,999원"), 9999999, QStringLiteral("9999999")},
        {QStringLiteral("10000000"), std::nullopt, QString()},
        {QStringLiteral("0원"), 0, QString()},
        {QString(), std::nullopt, QString()},
        {QStringLiteral("원"), std::nullopt, QString()},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(PriceOf(c.Text), c.Price) << c.Text.toStdString();
        EXPECT_EQ(PriceForEditing(c.Text), c.ForEditing) << c.Text.toStdString();
        EXPECT_EQ(PriceWhileTyping(c.Text), c.Price.value_or(0)) << c.Text.toStdString();
    }
}

TEST(StoreProductEditorRules, ASelectionChangesOnlyWithOtherOptions)
{
    TStoreProductOption options[4];
    for (int i = 0; i < 4; ++i)
        options[i].SetStoreProductOptionId(20 + i);
    const auto option = [&options](int AId) -> const TStoreProductOption & {
        return options[AId - 20];
    };
    TStoreProductOptionMappingList original;
    original.AddOption(11, option(21));
    original.AddOption(11, option(22));
    TStoreProductOptionMappingList working;
    working.AddOption(11, option(22));
    working.AddOption(11, option(21));
    EXPECT_FALSE(SelectionChanged(working, original)) << "the same options in another order";
    working.AddOption(11, option(23));
    EXPECT_TRUE(SelectionChanged(working, original));
    working.DeleteOption(23);
    EXPECT_FALSE(SelectionChanged(working, original)) << "chosen and unchosen again";
    working.DeleteOption(22);
    working.AddOption(11, option(23));
    EXPECT_TRUE(SelectionChanged(working, original)) << "one option replaced by another";
}

// The server may send a code the program does not know (it reads as "ETC") or a code twice: the
// box offers each caption once, the first category of a known code.
TEST(StoreProductEditorRules, TheCategoryBoxOffersEachKnownCodeOnce)
{
    TCategoryList categories;
    categories.FromJson(nlohmann::ordered_json::array({
        {{"categoryId", 1}, {"code", "CHICKEN"}, {"isUsed", true}},
        {{"categoryId", 12}, {"code", "ETC"}, {"isUsed", true}},
        {{"categoryId", 13}, {"code", "etc"}, {"isUsed", true}},        // case counts
        {{"categoryId", 14}, {"code", "VEGAN_DISH"}, {"isUsed", true}}, // not one of ours
        {{"categoryId", 15}, {"code", "ETC"}, {"isUsed", true}},        // the same code again
        {{"categoryId", 7}, {"code", "SNACK"}, {"isUsed", true}},
        {{"categoryId", 16}, {"code", ""}, {"isUsed", true}},
    }));
    QList<int> ids;
    QStringList captions;
    for (const TCategory *category : ListedCategories(categories)) {
        ids.append(category->GetCategoryId());
        captions.append(CategoryCaption(category->GetCode()));
    }
    EXPECT_EQ(ids, QList<int>({1, 12, 7}));
    EXPECT_EQ(captions, QStringList({QStringLiteral("치킨"), QStringLiteral("편의점 / 기타"),
                                     QStringLiteral("분식")}));
}

} // namespace
