#pragma once

// Saving a downloaded workbook where staff say: the save dialog (the program's own, so tests can
// drive it, in the program's style set) with the offered name and the Excel filter, and the atomic
// write. GUI thread only.

#include <QByteArray>
#include <QString>

class QWidget;

// The path staff chose for a workbook offered as AFileName, in the save dialog named
// AObjectName over AParent; empty when they dismissed it.
[[nodiscard]] QString AskWorkbookPath(QWidget *AParent, const char *AObjectName,
                                      const QString &AFileName);
// Writes ABytes to APath atomically (nothing is left half-written); false with AError's reason.
bool WriteWorkbook(const QString &APath, const QByteArray &ABytes, QString &AError);
