// A notice's HTML body from the server: any bytes as the body, reduced as the detail page reduces
// it before showing it. Beside "no crash, no sanitizer report": what comes out is well formed
// (every tag written whole, quoted attributes, every element closed, nesting within its bound),
// holds nothing that runs or loads (no dropped element, no event attribute, no source, no link
// but http, https or mailto), and reduces to itself again.

#include "UNoticePresentations.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Fail(const char *AWhat, const QString &AHtml)
{
    std::fprintf(stderr, "notice html: %s\n%s\n", AWhat, AHtml.left(2000).toUtf8().constData());
    std::abort();
}

// Elements that run or load something; none may come out.
const QSet<QString> &Forbidden()
{
    static const QSet<QString> names{
        QStringLiteral("script"), QStringLiteral("style"),  QStringLiteral("iframe"),
        QStringLiteral("frame"),  QStringLiteral("object"), QStringLiteral("embed"),
        QStringLiteral("applet"), QStringLiteral("form"),   QStringLiteral("svg"),
        QStringLiteral("math"),   QStringLiteral("img"),    QStringLiteral("link"),
        QStringLiteral("meta"),   QStringLiteral("base"),   QStringLiteral("video"),
        QStringLiteral("audio"),  QStringLiteral("input"),  QStringLiteral("textarea")};
    return names;
}

bool IsLowerNameChar(QChar AChar)
{
    return (AChar >= QLatin1Char('a') && AChar <= QLatin1Char('z'))
           || (AChar >= QLatin1Char('0') && AChar <= QLatin1Char('9'));
}

// Checks AOut as the reducer writes it: '<' only at a tag "<name( attr=\"value\")*>" or
// "</name>", names in lower case, values holding no '<', '>' or '"'.
void CheckWritten(const QString &AOut)
{
    QStringList open;
    qsizetype i = 0;
    const auto name = [&] {
        const qsizetype start = i;
        while (i < AOut.size() && IsLowerNameChar(AOut[i]))
            ++i;
        return AOut.mid(start, i - start);
    };
    while (i < AOut.size()) {
        if (AOut[i] != QLatin1Char('<')) {
            ++i;
            continue;
        }
        ++i;
        const bool isClosing = i < AOut.size() && AOut[i] == QLatin1Char('/');
        if (isClosing)
            ++i;
        const QString tag = name();
        if (tag.isEmpty())
            Fail("a '<' that starts no tag", AOut);
        if (Forbidden().contains(tag))
            Fail("an element that runs or loads something", AOut);
        if (isClosing) {
            if (i >= AOut.size() || AOut[i] != QLatin1Char('>'))
                Fail("an end tag not written whole", AOut);
            ++i;
            if (open.isEmpty() || open.last() != tag)
                Fail("an end tag that closes no open element", AOut);
            open.removeLast();
            continue;
        }
        while (i < AOut.size() && AOut[i] == QLatin1Char(' ')) {
            ++i;
            const QString attribute = name();
            if (attribute.isEmpty() || !AOut.mid(i).startsWith(QLatin1String("=\"")))
                Fail("an attribute not written whole", AOut);
            i += 2;
            const qsizetype close = AOut.indexOf(QLatin1Char('"'), i);
            if (close < 0)
                Fail("an attribute value not closed", AOut);
            const QString value = AOut.mid(i, close - i);
            i = close + 1;
            if (value.contains(QLatin1Char('<')) || value.contains(QLatin1Char('>')))
                Fail("an attribute value with a bracket", AOut);
            if (attribute.startsWith(QLatin1String("on")) || attribute == QLatin1String("src"))
                Fail("an attribute that runs or loads something", AOut);
            if (attribute == QLatin1String("href")) {
                const QString link = value.trimmed().toLower();
                if (tag != QLatin1String("a")
                    || !(link.startsWith(QLatin1String("http://"))
                         || link.startsWith(QLatin1String("https://"))
                         || link.startsWith(QLatin1String("mailto:"))))
                    Fail("a link that is not http, https or mailto", AOut);
            }
            if (attribute == QLatin1String("style")
                && (value.toLower().contains(QLatin1String("url("))
                    || value.toLower().contains(QLatin1String("expression"))))
                Fail("a style that loads something", AOut);
        }
        if (i >= AOut.size() || AOut[i] != QLatin1Char('>'))
            Fail("a tag not written whole", AOut);
        ++i;
        if (tag != QLatin1String("br") && tag != QLatin1String("hr")) {
            open.append(tag);
            if (open.size() > kMaxNoticeHtmlDepth)
                Fail("elements nested deeper than the bound", AOut);
        }
    }
    if (!open.isEmpty())
        Fail("an element left open", AOut);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString safe = SafeNoticeHtml(html);
    CheckWritten(safe);
    if (safe.size() <= kMaxNoticeHtmlChars && SafeNoticeHtml(safe) != safe)
        Fail("the reduced body reduces to something else", safe);
    return 0;
}
