#pragma once

// The printer set-up: a chain of modal pages over the main window, each ending with the code of
// the next page (UPrinterSettingRules.h), looked up in a table of page makers. The manual road
// picks printers from those found on the machine; the wizard road first prints a setting-value
// receipt at every speed on each port, so that the readable receipt names the port and speed to
// pick. Each picked printer then gets its detail page, a summary follows, and only its save
// replaces the printer list of the settings file (a run that ends before keeps the old list).
// GUI thread only.

#include "UFendixPanels.h"
#include "UPrinterDeviceSettings.h"
#include "UPrinterSettingRules.h"
#include "UReceiptPrinterHelpers.h"
#include "USettingsPopups.h"

#include <deque>
#include <vector>

class TFendixCheckBox;
class TFendixDropDownItemBox;
class TFendixScrollBar;
class TFendixScrollBox;

// What the pages of one run share.
struct TPrinterSetupState
{
    TReceiptPrinterDeviceList Devices;
    // The records being built; the settings file's list is replaced by them on save.
    std::vector<TPrinterDeviceSetting> Settings;
    PrinterSettings::TPrinterRoad Road = PrinterSettings::TPrinterRoad::prNone;
    // The record the detail page opens at.
    int Index = 0;
    // The devices whose setting-value receipts the wizard printed in this run: the wizard's
    // last step offers these among the serial and parallel printers, as the printed ones.
    std::vector<TReceiptPrinterDeviceInfo> Printed;
};

class TPrinterSetup final
{
public:
    // Runs the set-up from its first page; true when a new printer list was saved.
    static bool Run(TFendixFormAnalytic *ACaller);
    // The toast after a test print.
    static void ToastTestPrint(TReceiptPrintResultType AResult);
};

// A list of device rows that scrolls: a box of rows in a page's content, with the kit's bar in
// the rows' right margin. Rows go under each other with a gap of 8, as wide as the box.
class TPrinterDeviceRows final
{
public:
    TPrinterDeviceRows(QWidget *AParent, const char *AName, int ATop, int AWidth, int AHeight);
    // ARow under the rows before it, ADesignHeight high at the box's scale.
    void Add(QWidget *ARow, int ADesignHeight);
    [[nodiscard]] QWidget *Body() const { return FBody; }
    [[nodiscard]] TFendixScrollBox *Box() const { return FBox; }
    [[nodiscard]] TFendixScrollBar *Bar() const { return FBar; }
    // At the scale the page shows at: rows higher than the box leave the bar's margin at their
    // right and the bar shows beside them; rows that fit take the box's whole width, as wide as
    // the page's buttons under them.
    void Place() const;

private:
    // The rows under each other, the body as high as they are.
    void Stack() const;

    TFendixScrollBox *FBox;
    TFendixScrollBar *FBar;
    QWidget *FBody;
};

// The base of the set-up's pages: the run's state; the close cross ends the run (2).
class TPrinterSetupPage : public TSettingsPopup
{
    Q_OBJECT
public:
    // Opens APage over the main form and returns its result.
    static TModalResult Open(PrinterSettings::TPrinterPage APage, TPrinterSetupState &AState,
                             TFendixFormAnalytic *ACaller);

    [[nodiscard]] TFendixButton *BackButton() const { return btnBack; }
    [[nodiscard]] TFendixButton *ContinueButton() const { return btnContinue; }
    // The page's lists of rows, in the order they were made.
    [[nodiscard]] const std::deque<TPrinterDeviceRows> &RowLists() const { return FRowLists; }
    // The machine's printers are being looked for (the page lists them once found).
    [[nodiscard]] bool Finding() const { return FFinding; }

protected:
    TPrinterSetupPage(const TCreateArgs &AArgs, TPrinterSetupState &AState, const char *AName,
                      int AContentHeight, const char *ATitleKey, const char *ATitleDesign);
    // "뒤로 가기" (back) and "계속하기" (AContinueResult), or another main button.
    void AddBackAndContinue(TModalResult AContinueResult,
                            const char *AKey = "text.Commons.Continue",
                            const char *ADesign = "계속하기");
    // The row lists are placed at the scale the page shows at, and again at a new scale.
    void showEvent(QShowEvent *AEvent) override;
    void ScaleArranged() override;
    // A list of rows in the content at ATop, AHeight high (design pixels), as wide as the content.
    TPrinterDeviceRows &AddRowList(const char *AName, int ATop, int AHeight);
    // Looks for the machine's printers afresh, off the GUI thread (the run's devices are
    // replaced by those found); AFound then runs on the page, before its lists are placed again.
    void FindDevices(std::function<void()> AFound);
    // What "계속하기" does before the page ends (false keeps the page open).
    virtual bool Continue() { return true; }
    // What "뒤로 가기" does before the page ends (false keeps the page open).
    virtual bool Back() { return true; }

    TPrinterSetupState &FState;
    TFendixButton *btnBack = nullptr;
    TFendixButton *btnContinue = nullptr;

private:
    std::deque<TPrinterDeviceRows> FRowLists; // a deque: a list stays where it is as more come
    bool FFinding = false;
};

// 600: the manual choice or the wizard.
class TFrmSetPrinterFirst final : public TPrinterSetupPage
{
    Q_OBJECT
public:
    TFrmSetPrinterFirst(const TCreateArgs &AArgs, TPrinterSetupState &AState);
    [[nodiscard]] TFendixPanel *ManualPanel() const { return panelManual; }
    [[nodiscard]] TFendixPanel *WizardPanel() const { return panelWizard; }

private:
    TFendixPanel *panelManual;
    TFendixPanel *panelWizard;
};

// A found device with a check box (manual road, wizard's third step).
class TFrameSelectPrinterDeviceItem final : public TFendixPanel
{
    Q_OBJECT
public:
    TFrameSelectPrinterDeviceItem(QWidget *AParent, TReceiptPrinterDeviceInfo &ADevice);
    void SetChecked(bool AValue);
    [[nodiscard]] TReceiptPrinterDeviceInfo &Device() const { return FDevice; }

    static constexpr int kHeight = 44;

signals:
    void SelectionChanged();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TReceiptPrinterDeviceInfo &FDevice;
    TFendixCheckBox *chkSelect;
    TFendixLabel *lblPrinterName;
    TFendixLabel *lblPortName;
    TFendixLabel *lblPrinterStatus;
};

// 610: the found printers to pick from.
class TFrmSetPrinterManual01 final : public TPrinterSetupPage
{
    Q_OBJECT
public:
    TFrmSetPrinterManual01(const TCreateArgs &AArgs, TPrinterSetupState &AState);
    [[nodiscard]] const std::vector<TFrameSelectPrinterDeviceItem *> &Rows() const { return FRows; }

protected:
    bool Continue() override;

private:
    std::vector<TFrameSelectPrinterDeviceItem *> FRows;
};

// 620: what the wizard does, and its warning.
class TFrmSetPrinterWizard01 final : public TPrinterSetupPage
{
    Q_OBJECT
public:
    TFrmSetPrinterWizard01(const TCreateArgs &AArgs, TPrinterSetupState &AState);
};

// A found device with its test print of every speed (the wizard's second step).
class TFramePrinterTestItem final : public TFendixPanel
{
    Q_OBJECT
public:
    TFramePrinterTestItem(QWidget *AParent, const TReceiptPrinterDeviceInfo &ADevice);
    [[nodiscard]] TFendixButton *TestButton() const { return btnTestPrint; }
    [[nodiscard]] const TReceiptPrinterDeviceInfo &Device() const { return FDevice; }

    static constexpr int kHeight = 44;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TReceiptPrinterDeviceInfo FDevice;
    TFendixLabel *lblPrinterName;
    TFendixLabel *lblPortName;
    TFendixLabel *lblPrinterStatus;
    TFendixButton *btnTestPrint = nullptr;
};

// 621: each found device prints its setting-value receipts.
class TFrmSetPrinterWizard02 final : public TPrinterSetupPage
{
    Q_OBJECT
public:
    TFrmSetPrinterWizard02(const TCreateArgs &AArgs, TPrinterSetupState &AState);
    [[nodiscard]] const std::vector<TFramePrinterTestItem *> &Rows() const { return FRows; }
    void SetPrinting(bool AValue);
    [[nodiscard]] bool Printing() const { return Busy(); }

private:
    void TestPrint(TFramePrinterTestItem *ARow);

    std::vector<TFramePrinterTestItem *> FRows;
    TFendixLabel *lblPrinting;
};

// 622: the printers whose receipts came out, and the system printers.
class TFrmSetPrinterWizard03 final : public TPrinterSetupPage
{
    Q_OBJECT
public:
    TFrmSetPrinterWizard03(const TCreateArgs &AArgs, TPrinterSetupState &AState);
    [[nodiscard]] const std::vector<TFrameSelectPrinterDeviceItem *> &Rows() const { return FRows; }

protected:
    bool Continue() override;

private:
    void SelectionChanged();

    std::vector<TFrameSelectPrinterDeviceItem *> FRows;
    TFendixLabel *lblSelectedCount;
};

// 630: one record at a time: its receipt kinds and, for a serial printer, its line settings.
class TFrmSetPrinterDetail final : public TPrinterSetupPage
{
    Q_OBJECT
public:
    TFrmSetPrinterDetail(const TCreateArgs &AArgs, TPrinterSetupState &AState);
    [[nodiscard]] int Index() const { return FIndex; }
    [[nodiscard]] TFendixDropDownItemBox *BaudRateBox() const { return dropBaudRate; }
    [[nodiscard]] TFendixDropDownItemBox *DataBitBox() const { return dropDataBit; }
    [[nodiscard]] TFendixDropDownItemBox *ParityBox() const { return dropParityBit; }
    [[nodiscard]] TFendixDropDownItemBox *StopBitBox() const { return dropStopBit; }
    [[nodiscard]] TFendixCheckBox *DeliveryBox() const { return chkDeliveryReceipt; }
    [[nodiscard]] TFendixCheckBox *KitchenBox() const { return chkKitchenReceipt; }
    [[nodiscard]] TFendixButton *TestButton() const { return btnTestPrint; }

protected:
    bool Continue() override;
    bool Back() override;
    void BusyChanged() override;

private:
    void ShowRecord(int AIndex);
    // Writes the page into the record; false when a serial list has no choice.
    bool Apply();
    void KindClicked(TReceiptType AKind, TFendixCheckBox *ABox);
    void TestPrint();

    int FIndex = 0;
    TReceiptTypes FKinds;
    TFendixLabel *lblPrinterName;
    TFendixLabel *lblPortName;
    TFendixLabel *lblPrinterStatus;
    TFendixLabel *lblManualHint;
    TFendixButton *btnTestPrint;
    TFendixCheckBox *chkDeliveryReceipt;
    TFendixCheckBox *chkKitchenReceipt;
    TFendixPanel *panelSerial;
    TFendixDropDownItemBox *dropBaudRate;
    TFendixDropDownItemBox *dropDataBit;
    TFendixDropDownItemBox *dropParityBit;
    TFendixDropDownItemBox *dropStopBit;
};

// A row of the summary: the printer's name, its receipts, its port beside its state (or a
// serial printer's speed) and a serial printer's line settings, the lines as wide as the row.
class TPrinterSummaryRow final : public TFendixPanel
{
    Q_OBJECT
public:
    TPrinterSummaryRow(QWidget *AParent, const TPrinterDeviceSetting &ARecord);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixLabel *lblPrinterName;
    TFendixLabel *lblReceiptTypes;
    TFendixLabel *lblPortName;
    TFendixLabel *lblPrinterStatus;
    TFendixLabel *lblSerialDetail = nullptr; // serial printers only
};

// 631: the printers as they will be saved.
class TFrmSetPrinterFinal final : public TPrinterSetupPage
{
    Q_OBJECT
public:
    TFrmSetPrinterFinal(const TCreateArgs &AArgs, TPrinterSetupState &AState);
};
