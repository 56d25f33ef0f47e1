#include "UProgramAutoStarts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ProgramAutoStart {

namespace {

QString ConfigFolder()
{
    // The XDG base directory rules: a relative XDG_CONFIG_HOME is ignored.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

QString EntryPath()
{
    return ConfigFolder() + QStringLiteral("/autostart/dalvenor.desktop");
}

QString QuotedExecArgument(const QString &AProgram)
{
    // Inside the double quotes of a command line, ", `, $ and \ are escaped with a backslash and
    // a field code's % is doubled; the whole line is then a string value of the entry file, whose
    // own escape doubles every backslash again.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : AProgram) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return quoted;
}

QString EntryText(const QString &AProgram)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Dalvenor\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(QuotedExecArgument(AProgram));
}

bool IsEnabled()
{
    return QFileInfo::exists(EntryPath());
}

bool Enable(const QString &AProgram, QString &AError)
{
    // A line break would end the command line early and start a line of its own.
    if (AProgram.isEmpty() || AProgram.contains(u'\n') || AProgram.contains(u'\r')) {
        AError = QStringLiteral("the program's path cannot be written into an autostart entry");
        return false;
    }
    const QString path = EntryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        AError = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        AError = file.errorString();
        return false;
    }
    file.write(EntryText(AProgram).toUtf8());
    if (!file.commit()) {
        AError = file.errorString();
        return false;
    }
    return true;
}

bool Disable(QString &AError)
{
    QFile file(EntryPath());
    if (!file.exists() || file.remove())
        return true;
    AError = file.errorString();
    return false;
}

} // namespace ProgramAutoStart
