#include "UWorkbookFiles.h"

#include "ULocales.h"
#include "UStyleSetPalettes.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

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
    // Drawn in the program's style set (the platform's colours are light in the dark set).
    SetStyleSetColours(&dialog);
    // The program's own dialog speaks the program's texts for its title, labels and buttons
    // (Qt's translations, installed at start, give the rest), and opens in the downloads folder
    // rather than wherever the program was started.
    const auto text = [](const char *AKey) {
        return LocaleText(QStringLiteral("text.Commons.SaveDialog.") + QLatin1String(AKey));
    };
    dialog.setWindowTitle(text("Title"));
    dialog.setLabelText(QFileDialog::LookIn, text("LookIn"));
    dialog.setLabelText(QFileDialog::FileName, text("FileName"));
    dialog.setLabelText(QFileDialog::FileType, text("FileType"));
    dialog.setLabelText(QFileDialog::Accept, text("Accept"));
    dialog.setLabelText(QFileDialog::Reject, text("Reject"));
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    dialog.setDirectory(!downloads.isEmpty() && QDir(downloads).exists() ? downloads
                                                                         : QDir::homePath());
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
