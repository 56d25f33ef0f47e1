/*
 * Turns the host's "style_*" JSON resources into style sets and answers property lookups on them.
 * FendixStyles() builds the registry on first use. Loading parses each matching resource, and
 * ParseStyles then walks the document depth first, making one item per nested object that is not a
 * property group. Items hold pointers into their set's document instead of copies, so an item is
 * valid only as long as its set. A getter finds the raw JSON value by climbing from the item
 * through its parents, then converts it with the matching static reader.
 */
#include "UFendixStyles.h"

#include "UFendixKitHost.h"
#include "UFendixStyleKeys.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>

using json = nlohmann::ordered_json;

namespace {

// Strings come back without their JSON quotes and other values as their JSON text, so 12 gives
// "12" and true gives "true". The readers below lean on this to accept a value written either as a
// string or as a bare literal.
QString ValueText(const json &AValue)
{
    if (AValue.is_string())
        return QString::fromStdString(AValue.get<std::string>());
    if (AValue.is_null())
        return {};
    return QString::fromStdString(AValue.dump());
}

// Descends one object level per part. A missing member, or a non-object met before the last part,
// gives nullptr. The result points into the document and is not a copy.
const json *FindIn(const json &AObj, const std::vector<std::string> &AParts)
{
    const json *node = &AObj;
    for (const std::string &part : AParts) {
        if (!node->is_object())
            return nullptr;
        const auto it = node->find(part);
        if (it == node->end())
            return nullptr;
        node = &*it;
    }
    return node;
}

} // namespace

TStyleKey::TStyleKey(const QString &APath) : Path(APath)
{
    for (const QString &part : APath.split(QLatin1Char('.')))
        Parts.push_back(part.toStdString());
}

QColor ParseStyleColor(const QString &AText)
{
    const QString text = AText.trimmed().toLower().remove(QLatin1Char('#'));
    int bytes[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // "#FF8000" gives the slices "ff", "80", "00", hence 255, 128, 0. The short form "#FFF"
        // leaves the third slice empty and so ends as black, while digits after the sixth are not
        // read.
        const QString slice = text.mid(i * 2, 2);
        bool ok = false;
        bytes[i] = slice.toInt(&ok, 16);
        if (slice.isEmpty() || !ok)
            return QColor(0, 0, 0);
    }
    return QColor(bytes[0], bytes[1], bytes[2]);
}

// ---------------------------------------------------------------------------------------------
// TStyleItem

TStyleItem::TStyleItem(const TStyleItem *AParent, const QString &AId, const json *AObj)
    : FParent(AParent), FId(AId), FObj(AObj)
{
}

const json *TStyleItem::Find(const QString &APath) const
{
    return Find(TStyleKey(APath));
}

// Each level is tried with the whole path, so a partial match does not stop the climb: an item
// that defines just font.height still inherits font.family-name. An explicit JSON null counts as
// found and hides the parent's value.
const json *TStyleItem::Find(const TStyleKey &AKey) const
{
    for (const TStyleItem *item = this; item; item = item->FParent)
        if (const json *value = FindIn(*item->FObj, AKey.Parts))
            return value;
    return nullptr;
}

QString TStyleItem::StringOf(const json &AValue)
{
    return ValueText(AValue);
}

int TStyleItem::IntegerOf(const json &AValue)
{
    // A number past what an int holds is clamped rather than converted.
    if (AValue.is_number_unsigned())
        return static_cast<int>(std::min<std::uint64_t>(AValue.get<std::uint64_t>(), INT_MAX));
    // is_number_integer() is also true for unsigned values, so the unsigned test above has to come
    // first; otherwise a value beyond the int64 range would be read as signed.
    if (AValue.is_number_integer())
        return static_cast<int>(
            std::clamp<std::int64_t>(AValue.get<std::int64_t>(), INT_MIN, INT_MAX));
    if (AValue.is_number()) {
        // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
        const double value = std::trunc(AValue.get<double>());
        // std::clamp would let NaN through, and converting NaN to int is undefined.
        if (std::isnan(value))
            return 0;
        return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
    }
    // The whole trimmed text must be a number: " 12 " gives 12, but "12px" gives 0.
    return ValueText(AValue).trimmed().toInt();
}

double TStyleItem::DoubleOf(const json &AValue)
{
    if (AValue.is_number())
        return AValue.get<double>();
    return ValueText(AValue).trimmed().toDouble();
}

QColor TStyleItem::ColorOf(const json &AValue)
{
    return ParseStyleColor(ValueText(AValue));
}

// Unknown names and non-string entries are skipped, and a repeated name changes nothing because
// the flags are OR-ed. A lone string such as "bold" outside an array gives no styles.
TFontStyles TStyleItem::FontStylesOf(const json &AValue)
{
    TFontStyles styles;
    if (!AValue.is_array())
        return styles;
    for (const json &entry : AValue) {
        if (!entry.is_string())
            continue;
        const std::string &name = entry.get_ref<const std::string &>();
        if (name == "bold")
            styles |= TFontStyle::fsBold;
        else if (name == "italic")
            styles |= TFontStyle::fsItalic;
        else if (name == "underline")
            styles |= TFontStyle::fsUnderline;
        else if (name == "strike-out")
            styles |= TFontStyle::fsStrikeOut;
    }
    return styles;
}

Qt::PenStyle TStyleItem::PenStyleOf(const json &AValue)
{
    if (!AValue.is_string())
        return Qt::SolidLine;
    const std::string &name = AValue.get_ref<const std::string &>();
    if (name == "dash")
        return Qt::DashLine;
    if (name == "dot")
        return Qt::DotLine;
    if (name == "dash-dot")
        return Qt::DashDotLine;
    if (name == "dash-dot-dot")
        return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

// True for inherited values too, and for a member that is explicitly null.
bool TStyleItem::ExistStyle(const QString &APath) const
{
    return Find(APath) != nullptr;
}

QString TStyleItem::GetString(const QString &APath) const
{
    const json *value = Find(APath);
    return value ? StringOf(*value) : QString();
}

int TStyleItem::GetInteger(const QString &APath) const
{
    const json *value = Find(APath);
    return value ? IntegerOf(*value) : 0;
}

double TStyleItem::GetDouble(const QString &APath) const
{
    const json *value = Find(APath);
    return value ? DoubleOf(*value) : 0;
}

// Accepts the literal true and the string "True" alike; a number such as 1 reads as false.
bool TStyleItem::GetBoolean(const QString &APath) const
{
    const json *value = Find(APath);
    return value && ValueText(*value).trimmed().toLower() == QLatin1String("true");
}

QColor TStyleItem::GetColor(const QString &APath) const
{
    const json *value = Find(APath);
    return value ? ColorOf(*value) : QColor(0, 0, 0);
}

TFontStyles TStyleItem::GetFontStyles(const QString &APath) const
{
    const json *value = Find(APath);
    return value ? FontStylesOf(*value) : TFontStyles();
}

Qt::PenStyle TStyleItem::GetPenStyle(const QString &APath) const
{
    const json *value = Find(APath);
    return value ? PenStyleOf(*value) : Qt::SolidLine;
}

// ---------------------------------------------------------------------------------------------
// TFendixStyle

std::unique_ptr<TFendixStyle> TFendixStyle::LoadStyle(json AObj)
{
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<TFendixStyle> style(new TFendixStyle);
    style->FObj = std::move(AObj);
    // Parsing must follow the move into FObj, because the items keep pointers into that very
    // document. Changing FObj afterwards would leave them dangling.
    style->ParseStyles(style->FObj, nullptr);
    return style;
}

void TFendixStyle::ParseStyles(const json &AObj, const TStyleItem *AParent)
{
    if (!AObj.is_object())
        return;
    const QStringList &groups = StyleKeys::PropertyGroups();
    for (auto it = AObj.begin(); it != AObj.end(); ++it) {
        const QString name = QString::fromStdString(it.key());
        // A property group is skipped with everything below it, so the objects inside it do not
        // become items.
        if (!it.value().is_object() || groups.contains(name))
            continue;
        // Ids share one flat index, so the same name in two different branches is rejected as
        // well.
        if (FIndex.contains(name))
            throw std::runtime_error("duplicate style id: " + it.key());
        // When the vector grows it moves the unique_ptrs, not the items, so the raw pointers held
        // by FIndex and by child items stay valid.
        FItems.push_back(std::make_unique<TStyleItem>(AParent, name, &it.value()));
        const TStyleItem *item = FItems.back().get();
        FIndex.insert(name, item);
        ParseStyles(it.value(), item);
    }
}

const TStyleItem *TFendixStyle::GetStyleItem(const QString &AId) const
{
    return FIndex.value(AId, nullptr);
}

// Ids come in parse order: an item precedes its nested items, which precede its next sibling.
QStringList TFendixStyle::Ids() const
{
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(FItems.size()));
    for (const auto &item : FItems)
        ids.append(item->Id());
    return ids;
}

// ---------------------------------------------------------------------------------------------
// TFendixStyles

void TFendixStyles::LoadFromHost()
{
    IFendixKitHost &host = KitHost();
    for (const QString &resource : host.ResourceNames()) {
        const QString lower = resource.toLower();
        if (!lower.startsWith(QLatin1String("style_")))
            continue;
        const std::string text = host.LoadResourceText(resource).toStdString();
        // With exceptions turned off, bad syntax yields a discarded value, so it ends in the same
        // message as a root that is not an object.
        json document = json::parse(text, nullptr, false);
        if (document.is_discarded() || !document.is_object())
            throw std::runtime_error(kStyleLoadFailedMessage);
        // Six is the length of "style_", so "STYLE_Dark" registers as "dark".
        AddStyle(lower.mid(6), TFendixStyle::LoadStyle(std::move(document)));
    }
}

// Replacing a set keeps its position but destroys the old one, along with any item pointers taken
// from it. Names are compared exactly, case included.
void TFendixStyles::AddStyle(const QString &ASetName, std::unique_ptr<TFendixStyle> AStyle)
{
    for (auto &entry : FStyleList) {
        if (entry.first == ASetName) {
            entry.second = std::move(AStyle);
            return;
        }
    }
    FStyleList.emplace_back(ASetName, std::move(AStyle));
}

const TFendixStyle *TFendixStyles::GetStyleSet(const QString &ASetName) const
{
    for (const auto &entry : FStyleList)
        if (entry.first == ASetName)
            return entry.second.get();
    return nullptr;
}

const TStyleItem *TFendixStyles::GetStyle(const QString &ASetName, const QString &AId) const
{
    try {
        const TFendixStyle *set = GetStyleSet(ASetName);
        return set ? set->GetStyleItem(AId) : nullptr;
    } catch (const std::exception &e) {
        KitLogSwallowed(QStringLiteral("UIKIT_STYLE_ERROR"), QStringLiteral("GetStyle"), &e);
        return nullptr;
    }
}

QStringList TFendixStyles::SetNames() const
{
    QStringList names;
    for (const auto &entry : FStyleList)
        names.append(entry.first);
    return names;
}

namespace {

// A function-local static is created on first use, so it does not depend on initialization order
// across source files.
std::unique_ptr<TFendixStyles> &Registry()
{
    static std::unique_ptr<TFendixStyles> registry;
    return registry;
}

} // namespace

TFendixStyles &FendixStyles()
{
    std::unique_ptr<TFendixStyles> &registry = Registry();
    if (!registry) {
        // Filling a local object first means a throw halfway discards the sets already loaded
        // instead of publishing a partial registry.
        auto loaded = std::make_unique<TFendixStyles>();
        loaded->LoadFromHost(); // throws: the registry stays unmade and loads again next time
        registry = std::move(loaded);
    }
    return *registry;
}

// References and item pointers obtained earlier become invalid; the next FendixStyles() call loads
// the resources again.
void FreeFendixStyles()
{
    Registry().reset();
}
