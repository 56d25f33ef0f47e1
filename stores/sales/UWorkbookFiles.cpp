#include "UWorkbookFiles.h"

#include <QFileDialog>
#include <QSaveFile>

QString AskWorkbookPath(QWidget *AParent, const char *AObjectName, const QString &AFileName)
{
    QFileDialog dialog(AParent);
    dialog.setObjectName(QLatin1String(AObjectName));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QStringLiteral("Excel Files (*.xlsx)"), QStringLiteral("All Files (*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(AFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool WriteWorkbook(const QString &APath, const QByteArray &ABytes, QString &AError)
{
    QSaveFile file(APath);
    if (file.open(QIODevice::WriteOnly) && file.write(ABytes) == ABytes.size() && file.commit())
        return true;
    AError = file.errorString();
    return false;
}
