/*
 * Checks the two shipped style sets, "default" and "dark", against the ids the windows use and the
 * keys the application reads. The fixture adds the shipped styles to a scoped host before each
 * test, and the tests then read them through FendixStyles(). Two helpers turn an item's JSON into
 * dotted paths, one for the item alone and one with its parents, so key names can be compared as
 * plain lists and sets. Later tests compare resolved values between items, and the last one
 * applies a set to a real widget and looks at the result.
 */
#include "support/KitTestSupport.h"

#include "UFendixDropDownControlBoxes.h"
#include "UFendixDropDownControls.h"
#include "UFendixStyleApply.h"
#include "UFendixStyleKeys.h"
#include "UFendixStyles.h"

#include <QFontDatabase>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

// The style ids the program's windows use. Every shipped style set must define each of them.
static const char *const kUsedStyleIds[] = {
    "balloons-depressed-regular-black",
    "balloons-white-regular-black",
    "bevels",
    "bevels-activity",
    "bevels-black",
    "bevels-dark",
    "bevels-dark-grey",
    "bevels-delivery-status",
    "bevels-delivery-status-back",
    "bevels-grey",
    "bevels-simple-address-header",
    "bevels-simple-address-item",
    "bevels-top-alarm",
    "bevels-widget-alarm-green",
    "bevels-widget-alarm-red",
    "bevels-widget-main",
    "buttons-add-item",
    "buttons-add-new-order",
    "buttons-address-search",
    "buttons-alarm-grey",
    "buttons-contained-primary-noborder",
    "buttons-contained-primary-small",
    "buttons-customer-request",
    "buttons-depressed-large-primary",
    "buttons-depressed-medium-primary",
    "buttons-depressed-small-normal",
    "buttons-depressed-small-primary",
    "buttons-inner",
    "buttons-inner-small-light-grey",
    "buttons-keyboard-blue",
    "buttons-keyboard-deep-grey",
    "buttons-keyboard-deep-grey-small",
    "buttons-keyboard-general",
    "buttons-keyboard-general-small",
    "buttons-keyboard-general-space",
    "buttons-keyboard-outlined",
    "buttons-modify-group",
    "buttons-noborder",
    "buttons-noborder-back-primary",
    "buttons-noborder-large-primary",
    "buttons-noborder-regular",
    "buttons-noborder-small-primary",
    "buttons-noborder-widget-green",
    "buttons-noborder-widget-red",
    "buttons-outlined",
    "buttons-outlined-large-primary",
    "buttons-outlined-medium-black",
    "buttons-outlined-medium-primary",
    "buttons-outlined-primary-noborder",
    "buttons-outlined-primary-small-noborder",
    "buttons-outlined-small-negative",
    "buttons-outlined-small-normal",
    "buttons-outlined-small-primary",
    "buttons-pagination",
    "buttons-pagination-focused",
    "buttons-select-monitor",
    "buttons-select-monitor-font-mini-size",
    "buttons-simple-address",
    "buttons-status",
    "buttons-tab-dropdown",
    "buttons-tab-dropdown-primary",
    "buttons-tab-dropdown-regular",
    "buttons-tab-sidetab",
    "calendars",
    "checkboxes",
    "checkboxes-medium",
    "dropdownboxes",
    "dropdownboxes-edit",
    "dropdownboxes-large",
    "dropdownitems",
    "dropdownitems-height",
    "dropdownpanels",
    "edits",
    "edits-focused",
    "edits-memo",
    "edits-minute",
    "edits-noborder-simplesearch",
    "edits-origins",
    "edits-origins-non-disabled",
    "edits-rider-message",
    "edits-search",
    "labels-body1-medium-black",
    "labels-body1-regular-black",
    "labels-body1-regular-gray",
    "labels-body1-regular-grey",
    "labels-body2-medium-black",
    "labels-body2-medium-blue",
    "labels-body2-medium-green",
    "labels-body2-medium-grey",
    "labels-body2-medium-primary",
    "labels-body2-medium-red",
    "labels-body2-medium-white",
    "labels-body2-medium-white-grey",
    "labels-body3-light-black",
    "labels-body4-regular-black",
    "labels-bold-regular-grey",
    "labels-bold-regular-primary",
    "labels-captions-medium-black",
    "labels-captions-medium-bright-grey",
    "labels-captions-medium-dark-grey",
    "labels-captions-medium-grey",
    "labels-captions-medium-grey-16",
    "labels-captions-medium-primary",
    "labels-captions-medium-primary-underline",
    "labels-captions-medium-red",
    "labels-captions-medium-white",
    "labels-captions-regular-black",
    "labels-captions-regular-black-underline",
    "labels-captions-regular-darkgreen",
    "labels-captions-regular-green",
    "labels-captions-regular-grey",
    "labels-captions-regular-primary",
    "labels-captions-regular-red",
    "labels-captions-regular-red-contrast",
    "labels-captions-regular-white",
    "labels-captions-reqular-primary",
    "labels-gothic-grey",
    "labels-gothic-primary",
    "labels-h0",
    "labels-h0-grey",
    "labels-h1",
    "labels-h2",
    "labels-heading-5-black",
    "labels-medium-orange",
    "labels-monitor-number",
    "labels-regular-orange",
    "labels-subtitle-primary",
    "labels-subtitle-red",
    "labels-subtitle1",
    "labels-widget-badge-orange",
    "labels-widget-badge-red",
    "panel-alarm",
    "panel-banner-notice",
    "panel-monitor-number",
    "panel-noborder",
    "panel-toast-red-rounded",
    "panel-widget-message-green",
    "panel-widget-message-red",
    "panels",
    "panels-addtional-delivery",
    "panels-alarm",
    "panels-alarm-inner",
    "panels-alarm-noshadow",
    "panels-auto-completed",
    "panels-background",
    "panels-content-grey",
    "panels-delivery-delayed-red",
    "panels-delivery-extra-charges",
    "panels-delivery-info",
    "panels-empty",
    "panels-empty-dark-grey-normal",
    "panels-empty-gray",
    "panels-empty-grey",
    "panels-empty-grey-normal",
    "panels-empty-red",
    "panels-empty-rounded",
    "panels-hall-indicator",
    "panels-new-order-focused",
    "panels-new-order-normal",
    "panels-order-agency-store-item",
    "panels-order-list",
    "panels-order-list-delivery-item",
    "panels-order-list-inner",
    "panels-order-list-invalid",
    "panels-order-list-invalid-inner",
    "panels-order-product-item",
    "panels-order-product-item-focused",
    "panels-order-product-item-focused-noborder",
    "panels-order-product-item-noborder",
    "panels-outlined",
    "panels-outlined-black",
    "panels-outlined-bright",
    "panels-outlined-dark",
    "panels-outlined-grey",
    "panels-outlined-primary",
    "panels-overlay-balloon",
    "panels-packing-indicator",
    "panels-reservation-indicator",
    "panels-rounded",
    "panels-rounded-faded-green",
    "panels-rounded-grey",
    "panels-rounded-light-grey",
    "panels-rounded-text-grey",
    "panels-rounded-white",
    "panels-skeleton-item",
    "panels-status",
    "panels-store-product-item",
    "panels-store-product-item-disabled",
    "panels-store-product-item-focused",
    "panels-toast-green",
    "panels-toast-red",
    "panels-tooltip",
    "panels-volume-segment",
    "panels-widget-badge-orange",
    "panels-widget-badge-red",
    "panels-widget-main",
    "radio",
    "scrollbars",
    "tables",
    "tables-grey",
    "tabs-global-navigation",
    "tabs-sub-navigation",
    "toggle-switches",
    "toggle-switches-grey-text",
    "buttons-keyboard-general-kor",
    "buttons-pagination-paging",
    // The page wizard's window, title strip and icon buttons.
    "panels-page-wizard",
    "panels-page-wizard-top",
    "buttons-page-wizard-icon",
    // A popup's close button.
    "buttons-popup-close",
};

namespace {

using json = nlohmann::ordered_json;

// Every property path an item defines itself (property groups only, nested items skipped).
void CollectPaths(const json &AObj, const QString &APrefix, bool AInGroup, QStringList &AOut)
{
    // Walks the object and goes down into nested objects, joining names with dots: {"colors":
    // {"back": {"normal": "#FFFFFF"}}} gives the one path "colors.back.normal". Only values that
    // are not objects become paths, so an empty group adds nothing.
    for (auto it = AObj.begin(); it != AObj.end(); ++it) {
        const QString name = QString::fromStdString(it.key());
        // The filter applies at the item's top level only. Once inside a property group every name
        // is part of a path, so the recursive call passes true; without that, "back" under
        // "colors" would have to be a group name itself to be kept.
        if (!AInGroup) {
            if (!StyleKeys::PropertyGroups().contains(name))
                continue; // a nested style item, or a value outside any property group
        }
        // The top-level call has an empty prefix, and joining it blindly would give ".colors"
        // instead of "colors".
        const QString path = APrefix.isEmpty() ? name : APrefix + QLatin1Char('.') + name;
        if (it.value().is_object())
            CollectPaths(it.value(), path, true, AOut);
        else
            AOut.append(path);
    }
}

// The paths an item resolves, own and inherited.
std::set<QString> EffectivePaths(const TStyleItem *AItem)
{
    // A set, because a child that overrides a parent's key yields the same path twice and it must
    // count once. A null item gives an empty set.
    std::set<QString> result;
    // Climbs from the item to its outermost parent. Only names are gathered, so the order of the
    // climb does not matter here, while reading a value has to prefer the nearest item.
    for (const TStyleItem *item = AItem; item; item = item->Parent()) {
        QStringList own;
        CollectPaths(item->Object(), QString(), false, own);
        result.insert(own.begin(), own.end());
    }
    return result;
}

// The scoped host is a member, so each test gets its own and it already exists when SetUp() adds
// the shipped styles to it. Tests must ask FendixStyles() for sets only after that, which holds as
// long as they do it in the test body.
class ShippedStyles : public ::testing::Test
{
protected:
    void SetUp() override { AddShippedStyles(Scope.Host); }
    TScopedTestHost Scope;
};

TEST_F(ShippedStyles, BothSetsLoadAndDefineEveryUsedId)
{
    TFendixStyles &styles = FendixStyles();
    // Pins the length of the id list, so an entry cannot be added or lost unnoticed: whoever
    // changes the list changes this number too.
    ASSERT_EQ(std::size(kUsedStyleIds), 210u);
    for (const char *set : {"default", "dark"}) {
        // A missing set stops the test at once, as all its ids would fail as well. A missing id
        // only marks a failure, so one run reports the whole list of gaps in both sets.
        ASSERT_NE(styles.GetStyleSet(QString::fromLatin1(set)), nullptr) << set;
        for (const char *id : kUsedStyleIds)
            EXPECT_NE(styles.GetStyle(QString::fromLatin1(set), QString::fromLatin1(id)), nullptr)
                << set << ": " << id;
    }
}

TEST_F(ShippedStyles, EveryKeyTheSetsDefineIsAKeyTheApplicationReads)
{
    // The list of keys the application reads is the reference here. A key in a set that is not on
    // this list would have no effect on any control, which is how a misspelt key in a style file
    // shows up.
    const QStringList read = AllStyleKeysRead();
    TFendixStyles &styles = FendixStyles();
    for (const char *set : {"default", "dark"}) {
        const TFendixStyle *style = styles.GetStyleSet(QString::fromLatin1(set));
        for (const QString &id : style->Ids()) {
            QStringList own;
            // Own keys only, without the parents': a failure then names the item in which the key
            // is written, not the items that inherit it.
            CollectPaths(style->GetStyleItem(id)->Object(), QString(), false, own);
            for (const QString &path : own)
                EXPECT_TRUE(read.contains(path))
                    << set << ": " << id.toStdString() << ": " << path.toStdString();
        }
    }
}

TEST_F(ShippedStyles, EveryKeyTheApplicationReadsAppearsInTheSets)
{
    // Design-time keys aside, a key no set ever defines is a typo in the application.
    std::set<QString> defined;
    // Looking at "default" alone is enough, because another test holds "dark" to the same ids and
    // the same paths.
    const TFendixStyle *style = FendixStyles().GetStyleSet(QStringLiteral("default"));
    for (const QString &id : style->Ids()) {
        // It is enough that one item resolves a key. The paths of all items go into one set, and
        // each key the application reads is looked up in it.
        const auto paths = EffectivePaths(style->GetStyleItem(id));
        defined.insert(paths.begin(), paths.end());
    }
    for (const QString &key : AllStyleKeysRead())
        EXPECT_TRUE(defined.count(key)) << key.toStdString();
}

TEST_F(ShippedStyles, DarkResolvesTheSameKeysAsDefaultForEveryId)
{
    TFendixStyles &styles = FendixStyles();
    const TFendixStyle *light = styles.GetStyleSet(QStringLiteral("default"));
    const TFendixStyle *dark = styles.GetStyleSet(QStringLiteral("dark"));
    // Ids and key names must match, but values are free to differ, as they are what makes the sets
    // look different. A key added to one set therefore has to be added to the other, either in the
    // item itself or in one of its parents.
    EXPECT_EQ(light->Ids(), dark->Ids());
    for (const QString &id : light->Ids())
        EXPECT_EQ(EffectivePaths(light->GetStyleItem(id)), EffectivePaths(dark->GetStyleItem(id)))
            << id.toStdString();
}

TEST_F(ShippedStyles, ColoursAreSixDigitHexAndFontsCanShowKorean)
{
    // The families Qt knows at this moment, read once for both sets.
    const QStringList families = QFontDatabase::families();
    TFendixStyles &styles = FendixStyles();
    for (const char *set : {"default", "dark"}) {
        const TFendixStyle *style = styles.GetStyleSet(QString::fromLatin1(set));
        for (const QString &id : style->Ids()) {
            const TStyleItem *item = style->GetStyleItem(id);
            // Inherited paths are included, so the value checked is the one the item ends up with,
            // wherever in the parent chain it was written.
            for (const QString &path : EffectivePaths(item)) {
                if (path.startsWith(QLatin1String("colors."))) {
                    const QString text = item->GetString(path);
                    // The pattern is anchored at both ends: "#E03030" passes, while the short form
                    // "#FFF", a form with alpha such as "#80E03030", a colour name and an empty
                    // text all fail.
                    EXPECT_TRUE(QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$"))
                                    .match(text)
                                    .hasMatch())
                        << set << ": " << id.toStdString() << ": " << path.toStdString();
                }
                if (path.endsWith(QLatin1String("family-name"))) {
                    const QString family = item->GetString(path);
                    // The name has to start with "Noto " and contain "CJK KR", which leaves the
                    // part between them free, for instance for Sans or a weight.
                    EXPECT_TRUE(family.startsWith(QLatin1String("Noto "))
                                && family.contains(QLatin1String("CJK KR")))
                        << family.toStdString();
                    // A fitting name is not enough: Qt quietly replaces an unknown family with
                    // another font, so a missing one would otherwise go unnoticed.
                    EXPECT_TRUE(families.contains(family)) << family.toStdString();
                }
            }
        }
    }
}

// Items drawn straight on a page's background (the login window's lower panel, the tab row of
// the order board) resolve the background's own colour, so no lighter band shows behind them.
TEST_F(ShippedStyles, ItemsOnThePageBackgroundPaintItsColour)
{
    // One item and the dotted path of the colour in it that has to equal the page background.
    struct TFlushCase
    {
        const char *Id;
        const char *Path;
    };
    const TFlushCase cases[] = {
        {"panel-noborder", "colors.back.normal"},
        {"panel-noborder", "colors.border.normal"},
        {"tabs-sub-navigation", "colors.back.normal"},
        {"tabs-sub-navigation", "colors.back.focused"}, // the active tab's slot
    };
    TFendixStyles &styles = FendixStyles();
    for (const char *set : {"default", "dark"}) {
        const QString name = QString::fromLatin1(set);
        // The expected colour is read from the set under test, not written down here, so a set may
        // change its background freely as long as these items follow. Both sides are compared as
        // text, so the same colour in another letter case, "#ffffff" against "#FFFFFF", counts as
        // different.
        const QString background = styles.GetStyle(name, QStringLiteral("panels-background"))
                                       ->GetString(QStringLiteral("colors.back.normal"));
        for (const TFlushCase &c : cases)
            EXPECT_EQ(styles.GetStyle(name, QString::fromLatin1(c.Id))
                          ->GetString(QString::fromLatin1(c.Path)),
                      background)
                << set << ": " << c.Id << ": " << c.Path;
    }
}

// The tab-like buttons (a menu's group buttons, the period buttons, the reasons of a popup) stand
// on the page's background: in both sets they show as buttons, not as bare texts on it.
TEST_F(ShippedStyles, TabButtonsShowTheirShapeOnThePageBackground)
{
    TFendixStyles &styles = FendixStyles();
    for (const char *set : {"default", "dark"}) {
        const QString name = QString::fromLatin1(set);
        // Read as a colour this time, so only the colour itself counts and not the way it is
        // written.
        const QColor background = styles.GetStyle(name, QStringLiteral("panels-background"))
                                      ->GetColor(QStringLiteral("colors.back.normal"));
        for (const char *id : {"buttons-tab-dropdown", "buttons-tab-dropdown-primary",
                               "buttons-tab-dropdown-regular"}) {
            const TStyleItem *item = styles.GetStyle(name, QString::fromLatin1(id));
            ASSERT_NE(item, nullptr) << set << ": " << id;
            // One visible sign is enough: a fill that differs from the page, or a border that
            // does. A button filled in the page's colour passes with a border of width 1 in
            // another colour, but fails with width 0, whatever its border colour is.
            const bool back = item->GetColor(QStringLiteral("colors.back.normal")) != background;
            const bool border =
                item->GetInteger(QStringLiteral("borders.width")) > 0
                && item->GetColor(QStringLiteral("colors.border.normal")) != background;
            EXPECT_TRUE(back || border) << set << ": " << id;
        }
    }
}

// The contrast of two colours as screen-reading guidelines count it (1 to 21).
double ContrastRatio(const QColor &A, const QColor &B)
{
    const auto luminance = [](const QColor &C) {
        // Turns a stored channel value from 0 to 1 into linear light: very dark values by a plain
        // division, the rest by a power curve. A channel at 0.5 comes out as about 0.214, so
        // middle grey is much darker than half of white.
        const auto channel = [](double V) {
            return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
        };
        // The weights add up to 1, so black gives 0 and white gives 1. Green counts most and blue
        // least.
        return 0.2126 * channel(C.redF()) + 0.7152 * channel(C.greenF())
               + 0.0722 * channel(C.blueF());
    };
    const double a = luminance(A);
    const double b = luminance(B);
    // The lighter colour always goes on top, so the order of the arguments does not matter. The
    // 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21, and two equal
    // colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The order card's "request" mark is a button that is never enabled: its disabled colours are
// its only look, and staff must be able to read it at a glance.
TEST_F(ShippedStyles, TheAlwaysDisabledRequestMarkStaysReadable)
{
    for (const char *set : {"default", "dark"}) {
        const TStyleItem *item = FendixStyles().GetStyle(
            QString::fromLatin1(set), QStringLiteral("buttons-customer-request"));
        ASSERT_NE(item, nullptr) << set;
        // For scale: white text on a grey with channels at 0.5 gives 1.05 / 0.264, about 4, and
        // passes; on a grey at 0.7 it gives about 2.1 and fails. Both colours are taken from the
        // disabled state, as the normal ones say nothing about this mark.
        EXPECT_GE(ContrastRatio(item->GetColor(QStringLiteral("colors.text.disabled")),
                                item->GetColor(QStringLiteral("colors.back.disabled"))),
                  3.0)
            << set;
    }
}

// An order card that needs attention is the normal card in red: the same outline width and
// corners, and its inner panels as borderless as the normal ones (no box inside the card).
TEST_F(ShippedStyles, TheAttentionCardKeepsTheNormalCardsShape)
{
    // Normal id first, attention id second; the loop below unpacks them in that order, and the
    // normal one supplies the expected value.
    const std::pair<const char *, const char *> pairs[] = {
        {"panels-order-list", "panels-order-list-invalid"},
        {"panels-order-list-inner", "panels-order-list-invalid-inner"},
    };
    for (const char *set : {"default", "dark"}) {
        const QString name = QString::fromLatin1(set);
        // Two pairs with two paths each make four comparisons per set. Colours are left out on
        // purpose of the test: they are the one thing in which the cards are meant to differ.
        for (const auto &[normal, attention] : pairs)
            for (const char *path : {"borders.width", "borders.round-radius"}) {
                const QString key = QString::fromLatin1(path);
                EXPECT_EQ(
                    FendixStyles().GetStyle(name, QString::fromLatin1(attention))->GetInteger(key),
                    FendixStyles().GetStyle(name, QString::fromLatin1(normal))->GetInteger(key))
                    << set << ": " << attention << ": " << path;
            }
    }
}

// A drop-down box whose window names no styles for its list draws the list as both sets draw
// drop-down lists: their font (not the platform's small one) and their row colours.
TEST_F(ShippedStyles, ADropDownListTakesTheSetsListStyleByDefault)
{
    TFendixStyles &styles = FendixStyles();
    for (const char *set : {"default", "dark"}) {
        // Adds the set's name to every failure in this pass of the loop, so the checks below need
        // not print it themselves.
        SCOPED_TRACE(set);
        const QString name = QString::fromLatin1(set);
        // A new root for each set, so nothing applied in the first pass can carry over into the
        // second. It also owns the box and deletes it at the end of the pass.
        QWidget root;
        auto *box = new TFendixDropDownItemBox(&root);
        // Only the box gets a style id. The list is given none, and that is the case under test:
        // its look has to come from the set's "dropdownitems".
        box->SetStyleId(QStringLiteral("dropdownboxes-large"));
        // Applied to the root, not to the box, so the style has to find its way down to the box
        // and on to the list in its drop-down panel.
        ApplyStyle(&root, name);
        const TStyleItem *rows = styles.GetStyle(name, QStringLiteral("dropdownitems"));
        ASSERT_NE(rows, nullptr);
        const TFendixDropDownItemsContainer *list = box->DropDownPanel()->ItemsContainer();
        // pixelSize() returns -1 for a font sized in points, so a list still on such a platform
        // font fails here whatever its size.
        EXPECT_EQ(list->font().pixelSize(), rows->GetString(QStringLiteral("font.height")).toInt());
        // The checked row's colours stand for the row colours. The style's text is turned into a
        // QColor first, so both sides are compared as colours.
        EXPECT_EQ(list->ColorsBack().Checked(),
                  QColor(rows->GetString(QStringLiteral("colors.back.checked"))));
        EXPECT_EQ(list->ColorsText().Checked(),
                  QColor(rows->GetString(QStringLiteral("colors.text.checked"))));
    }
}

} // namespace
