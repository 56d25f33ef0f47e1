#pragma once

// The coupling-code popup: a six-character code that the store types into the platform's own
// program, shown character by character with its countdown on the due clock; "복사하기" puts it
// on the clipboard (only on that click), and once the countdown ran out, or the request failed,
// "재발급하기" asks for a new one. The main window closes it when the platform reports the link
// (its object name is "FrmGenerateCouplingCode"). It refuses to close while a code is being
// asked for. The code never reaches a log. GUI thread only.

#include "UFendixFormBases.h"

#include <QList>
#include <QString>

#include <memory>

class TDueTimer;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TOrderAgencyStore;
class TStore;

class TFrmGenerateCouplingCode final : public TFendixPopupForm
{
    Q_OBJECT
public:
    static constexpr int kCodeLength = 6;

    TFrmGenerateCouplingCode(const TCreateArgs &AArgs, TStore *AStore,
                             TOrderAgencyStore *AOrderAgencyStore);
    ~TFrmGenerateCouplingCode() override;

    // Asks for a code for AStore at AOrderAgencyId; with one, the popup (which asks for a fresh
    // one as it shows); without, the warning toast. Returns the popup's modal result (mrNone
    // when it did not open). Does nothing while a code is asked for or its popup shows.
    static TModalResult Open(TFendixFormAnalytic *ACaller, TStore *AStore,
                             const QString &AOrderAgencyId);

    [[nodiscard]] QString ShownCode() const;
    [[nodiscard]] bool IsValid() const { return FValid; }
    [[nodiscard]] bool Updating() const { return FUpdating; }
    [[nodiscard]] qint64 ExpiredAtMs() const { return FExpiredAt; }
    [[nodiscard]] TFendixLabel *CountdownLabel() const { return lblExpiredAt; }
    [[nodiscard]] TFendixLabel *Digit(int AIndex) const { return FDigits.value(AIndex); }
    [[nodiscard]] TFendixButton *CopyButton() const { return btnCopy; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixLabel *DescLabel(int AIndex) const;

    void Regenerate();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void Tick();
    void ShowState(bool AValid);
    void ShowCountdown(qint64 AMs);

    QString FOrderAgencyId;
    TStore *FStore;
    TOrderAgencyStore *FOrderAgencyStore;
    qint64 FExpiredAt = 0;
    bool FUpdating = false;
    bool FValid = false;
    bool FStarted = false;
    std::unique_ptr<TDueTimer> tmrExpriedAt;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixPanel *panelIntegrationNumber;
    QList<TFendixLabel *> FDigits;
    TFendixLabel *lblExpiredAt;
    TFendixLabel *lblDesc01;
    TFendixLabel *lblDesc02;
    TFendixLabel *lblDesc03;
    TFendixButton *btnCopy;
    TFendixButton *btnClose;
};
