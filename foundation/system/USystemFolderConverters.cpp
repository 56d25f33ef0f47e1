/*
 * Expands folder placeholders in a path in one pass from left to right. ConvertPath finds them by
 * pattern and copies the text between them, while ConvertSystemFolder looks each one up in a fixed
 * table and asks SystemUtil for the folder. Inserted folder names are not searched again for
 * placeholders.
 */
#include "USystemFolderConverters.h"

#include "USystemUtils.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

// The entry count is part of the type, so adding a placeholder means raising it as well.
constexpr std::array<std::pair<const char16_t *, TSpecialFolder>, 14> kPlaceholders = {{
    {u"{:AppData}", TSpecialFolder::sfAppData},
    {u"{:Desktop}", TSpecialFolder::sfDesktop},
    {u"{:Favorites}", TSpecialFolder::sfFavorites},
    {u"{:Fonts}", TSpecialFolder::sfFonts},
    {u"{:MyMusic}", TSpecialFolder::sfMyMusic},
    {u"{:MyPictures}", TSpecialFolder::sfMyPictures},
    {u"{:MyVideo}", TSpecialFolder::sfMyVideo},
    {u"{:Documents}", TSpecialFolder::sfDocuments},
    {u"{:ProgramFiles}", TSpecialFolder::sfProgramFiles},
    {u"{:Programs}", TSpecialFolder::sfPrograms},
    {u"{:Recent}", TSpecialFolder::sfRecent},
    {u"{:StartMenu}", TSpecialFolder::sfStartMenu},
    {u"{:Startup}", TSpecialFolder::sfStartup},
    {u"{:Windows}", TSpecialFolder::sfWindows},
}};

} // namespace

QString TSystemFolderConverter::ConvertPath(const QString &APath) const
{
    // Accepts letters only, so "{:App1}" is no placeholder and stays in the path unchanged.
    static const QRegularExpression kPlaceholder(QStringLiteral("\\{:[a-zA-Z]+\\}"));
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = kPlaceholder.globalMatch(APath);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Copies the text since the previous match. For "a/{:Desktop}/b" the match spans 2 to 12,
        // so "a/" is copied, the folder is added, last becomes 12 and the tail "/b" follows after
        // the loop.
        result += QStringView(APath).mid(last, match.capturedStart() - last);
        result += ConvertSystemFolder(match.captured());
        last = match.capturedEnd();
    }
    result += QStringView(APath).mid(last);
    return result;
}

QString TSystemFolderConverter::ConvertSystemFolder(const QString &APathValue) const
{
    for (const auto &[placeholder, folder] : kPlaceholders) {
        // The comparison respects case: "{:appdata}" fits the pattern but not the table, so
        // ConvertPath removes it.
        if (APathValue == QStringView(placeholder))
            return SystemUtil().GetSpecialFolderPath(folder);
    }
    return {};
}

TSystemFolderConverter &SystemFolderConverter()
{
    // Function-local static: created once, thread-safely, on first use.
    static TSystemFolderConverter instance;
    return instance;
}
