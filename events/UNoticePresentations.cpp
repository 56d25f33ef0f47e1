/*
 * Turns a notice's type, publisher and ids into badge keys, icons and row colours, computes the
 * banner's roll, and rewrites a notice's HTML from allow lists. For the HTML, SafeNoticeHtml makes
 * one pass from left to right: text is copied, each tag is read by ParseTag, and a kept start tag
 * is built afresh by KeptTag, so markup from the input is not passed on as it was written. A stack
 * of open elements lets it write matching end tags whatever the input does. Nothing here keeps
 * changing state between calls; the name sets are built once and then only read.
 */
#include "UNoticePresentations.h"

#include "UEnumWire.h"

#include <QSet>
#include <QStringList>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Both badge key functions append straight to this prefix, so its final dot must stay.
const QString kNoticeTypeKey = QStringLiteral("text.Notices.Commons.NoticeType.");

// Elements dropped with everything inside them: what runs, loads, styles or embeds.
const QSet<QString> &DroppedWithContent()
{
    // Built on the first call; C++ makes that initialisation happen once even when threads arrive
    // together. The names must be lower case, because ParseTag lowers the tag's name before it is
    // looked up.
    static const QSet<QString> names{
        QStringLiteral("script"),   QStringLiteral("style"),    QStringLiteral("iframe"),
        QStringLiteral("frame"),    QStringLiteral("frameset"), QStringLiteral("noframes"),
        QStringLiteral("object"),   QStringLiteral("embed"),    QStringLiteral("applet"),
        QStringLiteral("form"),     QStringLiteral("textarea"), QStringLiteral("select"),
        QStringLiteral("button"),   QStringLiteral("svg"),      QStringLiteral("math"),
        QStringLiteral("template"), QStringLiteral("noscript"), QStringLiteral("head"),
        QStringLiteral("title"),    QStringLiteral("video"),    QStringLiteral("audio"),
        QStringLiteral("canvas"),   QStringLiteral("xml")};
    return names;
}

// Elements kept (their tag written again with the attributes allowed). Any other tag is dropped
// and its text kept.
const QSet<QString> &KeptElements()
{
    // SafeNoticeHtml asks DroppedWithContent first, so a name entered in both sets would be
    // dropped with its content. A name added here is written to the output and, unless
    // IsVoidElement knows it, gets an end tag.
    static const QSet<QString> names{
        QStringLiteral("p"),          QStringLiteral("br"),      QStringLiteral("hr"),
        QStringLiteral("b"),          QStringLiteral("strong"),  QStringLiteral("i"),
        QStringLiteral("em"),         QStringLiteral("u"),       QStringLiteral("s"),
        QStringLiteral("strike"),     QStringLiteral("del"),     QStringLiteral("ins"),
        QStringLiteral("small"),      QStringLiteral("big"),     QStringLiteral("sub"),
        QStringLiteral("sup"),        QStringLiteral("span"),    QStringLiteral("div"),
        QStringLiteral("font"),       QStringLiteral("h1"),      QStringLiteral("h2"),
        QStringLiteral("h3"),         QStringLiteral("h4"),      QStringLiteral("h5"),
        QStringLiteral("h6"),         QStringLiteral("ul"),      QStringLiteral("ol"),
        QStringLiteral("li"),         QStringLiteral("dl"),      QStringLiteral("dt"),
        QStringLiteral("dd"),         QStringLiteral("table"),   QStringLiteral("thead"),
        QStringLiteral("tbody"),      QStringLiteral("tfoot"),   QStringLiteral("tr"),
        QStringLiteral("td"),         QStringLiteral("th"),      QStringLiteral("caption"),
        QStringLiteral("blockquote"), QStringLiteral("pre"),     QStringLiteral("code"),
        QStringLiteral("a"),          QStringLiteral("center"),  QStringLiteral("q"),
        QStringLiteral("cite"),       QStringLiteral("address"), QStringLiteral("tt"),
        QStringLiteral("kbd"),        QStringLiteral("samp"),    QStringLiteral("var")};
    return names;
}

// Elements without an end tag: never counted as open.
bool IsVoidElement(const QString &AName)
{
    // An element without an end tag that is added to KeptElements belongs here too; otherwise it
    // would be put on the open stack and an end tag written for it.
    return AName == QLatin1String("br") || AName == QLatin1String("hr");
}

// The attributes KeptTag may write again, in lower case. Event attributes such as onclick go
// simply because they are not listed; style and href are listed but must also pass their own value
// checks.
const QSet<QString> &KeptAttributes()
{
    static const QSet<QString> names{
        QStringLiteral("align"),   QStringLiteral("valign"),      QStringLiteral("width"),
        QStringLiteral("height"),  QStringLiteral("colspan"),     QStringLiteral("rowspan"),
        QStringLiteral("border"),  QStringLiteral("cellpadding"), QStringLiteral("cellspacing"),
        QStringLiteral("bgcolor"), QStringLiteral("color"),       QStringLiteral("face"),
        QStringLiteral("size"),    QStringLiteral("dir"),         QStringLiteral("start"),
        QStringLiteral("type"),    QStringLiteral("title"),       QStringLiteral("name"),
        QStringLiteral("style"),   QStringLiteral("href")};
    return names;
}

// ParseTag ends a tag's name by this rule and the search for a dropped element's end tag uses the
// same one, so both agree where a name stops. With the colon included, "o:p" is one unknown name
// and not an "o" followed by something else.
bool IsNameChar(QChar AChar)
{
    return AChar.isLetterOrNumber() || AChar == QLatin1Char('-') || AChar == QLatin1Char(':')
           || AChar == QLatin1Char('_');
}

// Makes a value fit between double quotes or in text. An ampersand passes unchanged, so an entity
// already in the source, such as "&amp;", is not escaped a second time.
QString EscapedText(QStringView AText)
{
    QString out;
    out.reserve(AText.size());
    for (const QChar c : AText) {
        if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else if (c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else
            out += c;
    }
    return out;
}

// A link the page may keep: an absolute http, https or mailto address, nothing encoded in front.
bool IsKeptHref(const QString &AValue)
{
    const QString value = AValue.trimmed();
    return value.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
           || value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// A style that cannot load or run anything.
bool IsKeptStyle(const QString &AValue)
{
    // CSS ignores case in these words, so the test runs on a lower-case copy. A backslash or "&#"
    // could spell the same words in another way, hence a value holding either is refused whole.
    const QString value = AValue.toLower();
    return !value.contains(QLatin1String("url(")) && !value.contains(QLatin1String("expression"))
           && !value.contains(QLatin1String("@import")) && !value.contains(QLatin1Char('\\'))
           && !value.contains(QLatin1String("&#"));
}

// One tag as ParseTag read it, start or end tag alike. Attributes keep their order in the input
// and are not yet filtered; that is KeptTag's work. Name and Attributes are of use only when End
// is not -1.
struct TParsedTag
{
    QString Name; // lower case
    bool Closing = false;
    std::vector<std::pair<QString, QString>> Attributes; // lower-case name, raw value
    qsizetype End = -1; // just after '>'; -1 when the input ended inside the tag
};

// The tag starting at AAt ('<' followed by a letter or '/' and a letter).
TParsedTag ParseTag(QStringView AIn, qsizetype AAt)
{
    TParsedTag tag;
    // The caller has checked that a letter follows '<' or "</", so the name read below has at
    // least one character.
    qsizetype p = AAt + 1;
    if (p < AIn.size() && AIn[p] == QLatin1Char('/')) {
        tag.Closing = true;
        ++p;
    }
    const qsizetype nameStart = p;
    while (p < AIn.size() && IsNameChar(AIn[p]))
        ++p;
    tag.Name = AIn.mid(nameStart, p - nameStart).toString().toLower();
    // Each pass either returns or moves p forward: a character that starts no name can only be
    // '=', and that is consumed below. This keeps the loop finite on any input.
    while (p < AIn.size()) {
        const QChar c = AIn[p];
        if (c == QLatin1Char('>')) {
            tag.End = p + 1;
            return tag;
        }
        // A slash counts as a separator, so "<br/>" and "<br />" read the same and "<div/>" is an
        // ordinary start tag that stays open.
        if (c.isSpace() || c == QLatin1Char('/')) {
            ++p;
            continue;
        }
        const qsizetype attrStart = p;
        while (p < AIn.size() && !AIn[p].isSpace() && AIn[p] != QLatin1Char('=')
               && AIn[p] != QLatin1Char('>') && AIn[p] != QLatin1Char('/'))
            ++p;
        const QString name = AIn.mid(attrStart, p - attrStart).toString().toLower();
        while (p < AIn.size() && AIn[p].isSpace())
            ++p;
        // Stays empty for an attribute without '=', which KeptTag then writes as name="".
        QString value;
        if (p < AIn.size() && AIn[p] == QLatin1Char('=')) {
            ++p;
            while (p < AIn.size() && AIn[p].isSpace())
                ++p;
            if (p < AIn.size() && (AIn[p] == QLatin1Char('"') || AIn[p] == QLatin1Char('\''))) {
                const QChar quote = AIn[p];
                // The value runs to the same kind of quote, so a '>' inside it does not end the
                // tag: in <a title="x>y"> the title is x>y.
                const qsizetype close = AIn.indexOf(quote, p + 1);
                if (close < 0)
                    return tag; // the input ends inside the value
                value = AIn.mid(p + 1, close - p - 1).toString();
                p = close + 1;
            } else {
                const qsizetype valueStart = p;
                while (p < AIn.size() && !AIn[p].isSpace() && AIn[p] != QLatin1Char('>'))
                    ++p;
                value = AIn.mid(valueStart, p - valueStart).toString();
            }
        }
        // The name is empty when a '=' stands alone, as in <p ="x">; such a value is read past and
        // dropped.
        if (!name.isEmpty())
            tag.Attributes.emplace_back(name, value);
    }
    return tag;
}

// Writes a start tag from its parsed parts. The tag's name goes out unescaped, which holds because
// the caller passes only names found in KeptElements.
QString KeptTag(const TParsedTag &ATag)
{
    QString out = QLatin1Char('<') + ATag.Name;
    for (const auto &[name, value] : ATag.Attributes) {
        if (!KeptAttributes().contains(name))
            continue;
        // An address is kept on "a" alone; on any other element href is dropped whatever its
        // value.
        if (name == QLatin1String("href")
            && (ATag.Name != QLatin1String("a") || !IsKeptHref(value)))
            continue;
        if (name == QLatin1String("style") && !IsKeptStyle(value))
            continue;
        // The value is put in double quotes whichever quotes the input used, and EscapedText turns
        // those inside it into entities, so it cannot end early.
        out +=
            QLatin1Char(' ') + name + QLatin1String("=\"") + EscapedText(value) + QLatin1Char('"');
    }
    return out + QLatin1Char('>');
}

} // namespace

bool IsHubPublisher(TNoticePublisherType AType)
{
    return AType == TNoticePublisherType::nptMarventoHub
           || AType == TNoticePublisherType::nptQorvanHub
           || AType == TNoticePublisherType::nptSennitHub;
}

QString BannerBadgeKey(TNoticesType AType)
{
    return kNoticeTypeKey + EnumToWire(AType);
}

// The publisher outranks the type: an ntError notice from a hub gets the HUB badge, not the error
// one. NoticeTypeIcon follows the same order, so badge and icon agree.
QString DetailBadgeKey(TNoticesType AType, TNoticePublisherType APublisher)
{
    if (IsHubPublisher(APublisher))
        return kNoticeTypeKey + QStringLiteral("HUB");
    return BannerBadgeKey(AType);
}

TNoticeIcon NoticeTypeIcon(TNoticesType AType, TNoticePublisherType APublisher)
{
    if (IsHubPublisher(APublisher))
        return TNoticeIcon::niHub;
    // No default case, so a compiler that checks enum switches can point out a type added later;
    // until it has a case it gets niNone.
    switch (AType) {
    case TNoticesType::ntGeneral:
        return TNoticeIcon::niGeneral;
    case TNoticesType::ntUpdate:
        return TNoticeIcon::niUpdate;
    case TNoticesType::ntError:
        return TNoticeIcon::niError;
    case TNoticesType::ntNone:
        break;
    }
    return TNoticeIcon::niNone;
}

// ARead changes the title colour alone, and the "new" mark depends on the ids alone, so a read
// notice can still carry the mark. With ALastNoticeId 10, notice 11 is new and notice 10 is not.
TNoticeRowLook NoticeRowLook(bool AIsBanner, int ANoticeId, int ALastNoticeId, bool ARead,
                             bool ADarkSet)
{
    TNoticeRowLook look;
    look.BannerIcon = AIsBanner;
    look.NewMark = ANoticeId > ALastNoticeId;
    if (ADarkSet) {
        look.Back = AIsBanner ? QColor(0x3B, 0x37, 0x26) : QColor(0x26, 0x28, 0x2E);
        look.TitleColor = ARead ? QColor(0x8A, 0x8F, 0x99) : QColor(0xF1, 0xF2, 0xF5);
        look.DateColor = QColor(0xA0, 0xA4, 0xAD);
        look.NewMarkColor = QColor(0xFF, 0x6B, 0x6B);
    } else {
        look.Back = AIsBanner ? QColor(0xFF, 0xFD, 0xE7) : QColor(Qt::white);
        look.TitleColor = ARead ? QColor(0x99, 0x99, 0x99) : QColor(0x11, 0x11, 0x11);
        look.DateColor = QColor(0x99, 0x99, 0x99);
        look.NewMarkColor = QColor(0xFF, 0x52, 0x52);
    }
    return look;
}

double BannerRollProgress(double AElapsedMs)
{
    // Clamped so that a late timer tick stays at the end of the roll and a negative time at its
    // start.
    const double x = std::clamp(AElapsedMs / kBannerRollMs, 0.0, 1.0);
    // Half a sine wave from -90 to 90 degrees, moved into 0..1: at 80 of 320 ms x is 0.25 and the
    // result about 0.15, at 160 ms it is 0.5, at 320 ms it is 1.
    return (std::sin(x * std::numbers::pi - std::numbers::pi / 2) + 1) / 2;
}

TBannerRollTops BannerRollTops(double AElapsedMs, int AHeight)
{
    // std::nearbyint rounds a half to the even number in the default rounding mode.
    const int moved = static_cast<int>(std::nearbyint(BannerRollProgress(AElapsedMs) * AHeight));
    // Both tops come from the one rounded distance, so the lines stay exactly AHeight apart
    // without a gap or overlap. For a height of 36 at 80 ms, moved is 5: Leaving is -5 and
    // Incoming 31.
    return TBannerRollTops{-moved, AHeight - moved};
}

// Every branch of the loop moves i forward or leaves the loop, and the elements still open are
// closed after it, also when the input is cut short. Thus "<b><i>x" gives "<b><i>x</i></b>".
QString SafeNoticeHtml(const QString &AHtml)
{
    // A view into AHtml, not a copy; the cut may fall inside a tag, which is then dropped like any
    // unfinished tag.
    const QStringView in = QStringView(AHtml).left(kMaxNoticeHtmlChars);
    QString out;
    out.reserve(in.size());
    QStringList open; // the kept elements open now, innermost last
    qsizetype i = 0;
    while (i < in.size()) {
        const QChar c = in[i];
        if (c != QLatin1Char('<')) {
            // Text up to the next '<' is copied as it stands, entities included, so "&lt;" in the
            // source stays "&lt;".
            const qsizetype next = in.indexOf(QLatin1Char('<'), i);
            const qsizetype end = next < 0 ? in.size() : next;
            out += in.mid(i, end - i);
            i = end;
            continue;
        }
        // Tested before the '!' case below, since a comment may hold '>' and must be skipped to
        // its "-->". One that is never closed takes the rest of the body with it.
        if (in.mid(i).startsWith(QLatin1String("<!--"))) {
            const qsizetype end = in.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? in.size() : end + 3;
            continue;
        }
        const QChar next = i + 1 < in.size() ? in[i + 1] : QChar();
        // Document types and processing instructions, skipped up to the next '>'.
        if (next == QLatin1Char('!') || next == QLatin1Char('?')) {
            const qsizetype end = in.indexOf(QLatin1Char('>'), i);
            i = end < 0 ? in.size() : end + 1;
            continue;
        }
        // The character that decides whether this is a tag: the one after "</" or, for a start
        // tag, after '<'. In "a < b" it is a space, so the '<' is written as text.
        const QChar first = next == QLatin1Char('/') && i + 2 < in.size() ? in[i + 2] : next;
        if (!first.isLetter()) {
            // A '<' that starts no tag is text.
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        const TParsedTag tag = ParseTag(in, i);
        if (tag.End < 0)
            break; // the input ends inside a tag: the rest is dropped
        i = tag.End;
        if (DroppedWithContent().contains(tag.Name)) {
            // An end tag without its start tag has no content to drop; only the tag itself goes.
            if (tag.Closing)
                continue;
            // Everything up to the element's end tag goes (to the end when it has none).
            const QString endTag = QLatin1String("</") + tag.Name;
            qsizetype end = i;
            for (;;) {
                // The content is searched as plain text and not parsed, so a '<' in a script does
                // no harm. "</scripts>" does not end a script: the name goes on after the match,
                // and the search continues.
                end = in.indexOf(endTag, end, Qt::CaseInsensitive);
                if (end < 0 || end + endTag.size() >= in.size()
                    || !IsNameChar(in[end + endTag.size()]))
                    break;
                end += endTag.size();
            }
            if (end < 0) {
                i = in.size();
                // Leaves the main loop, not just this branch; the open elements are still closed
                // below.
                break;
            }
            const qsizetype close = in.indexOf(QLatin1Char('>'), end);
            i = close < 0 ? in.size() : close + 1;
            continue;
        }
        if (tag.Name == QLatin1String("img")) {
            // A picture would be loaded from where the server says: its words are shown instead.
            for (const auto &[name, value] : tag.Attributes)
                if (name == QLatin1String("alt"))
                    out += EscapedText(value);
            continue;
        }
        // Only the tag goes; its text is handled by the next passes.
        if (!KeptElements().contains(tag.Name))
            continue;
        if (tag.Closing) {
            // The innermost open element of this name. Everything opened inside it is closed
            // first, so "<b><i>x</b>" becomes "<b><i>x</i></b>", and a later "</i>" finds nothing
            // open and is ignored.
            const qsizetype at = open.lastIndexOf(tag.Name);
            if (at < 0)
                continue;
            while (open.size() > at) {
                out += QLatin1String("</") + open.takeLast() + QLatin1Char('>');
            }
            continue;
        }
        // At the limit a start tag is dropped and not put on the stack, so at most
        // kMaxNoticeHtmlDepth elements are open at once; void elements are dropped there too.
        if (open.size() >= kMaxNoticeHtmlDepth)
            continue;
        out += KeptTag(tag);
        if (!IsVoidElement(tag.Name))
            open.append(tag.Name);
    }
    while (!open.isEmpty())
        out += QLatin1String("</") + open.takeLast() + QLatin1Char('>');
    return out;
}
