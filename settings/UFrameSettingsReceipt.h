#pragma once

// The receipt tab of the settings page: printing on and off, the jump to the store's
// ingredient-origin page, whether the two order platforms' receipts print, and the configured
// printers, each with its receipt kinds and a test print. "연결하기" and "설정 변경" run the
// printer set-up (UFrmSetPrinters.h), which replaces the whole list when it is saved. Every
// change is written to the settings file at once. GUI thread only.

#include "UPrinterDeviceSettings.h"
#include "USettingsParts.h"

#include <cstdint>
#include <vector>

class TFendixCheckBox;
class TFramePrinterSettingItem;

// One configured printer: name, port, status, the two receipt kinds and a test print.
class TFramePrinterSettingItem final : public TFendixPanel
{
    Q_OBJECT
public:
    explicit TFramePrinterSettingItem(QWidget *AParent);

    // Shows ASetting, entry AIndex of the printer list.
    void RefreshItem(const TPrinterDeviceSetting &ASetting, int AIndex);
    [[nodiscard]] int Index() const { return FIndex; }
    [[nodiscard]] bool Printing() const { return FPrinting; }
    [[nodiscard]] TFendixCheckBox *DeliveryBox() const { return chkSelectDeliveryReceipt; }
    [[nodiscard]] TFendixCheckBox *KitchenBox() const { return chkSelectKitchenReceipt; }
    [[nodiscard]] TFendixButton *TestButton() const { return btnTestPrint; }

    static constexpr int kHeight = 112;

signals:
    // The row wrote a change of its printer into the settings file.
    void Changed();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ReceiptTypeClicked(TReceiptType AKind, TFendixCheckBox *ABox);
    void TestPrint();
    void RestyleKinds();
    // Asks the spooler for the printer's status; an offline one shows in red when it answers.
    void ShowSpoolStatus();

    TPrinterDeviceSetting FSetting;
    int FIndex = -1;
    bool FPrinting = false;
    // The refreshes so far: a spooler's answer counts for the latest only.
    std::uint64_t FStatusAsk = 0;
    TFendixLabel *lblPrinterName;
    TFendixLabel *lblPrinterStatus;
    TFendixLabel *lblPortName;
    TFendixPanel *panelForDeliveryReceipt;
    TFendixCheckBox *chkSelectDeliveryReceipt;
    TFendixPanel *panelForKitchenReceipt;
    TFendixCheckBox *chkSelectKitchenReceipt;
    TFendixButton *btnTestPrint;
};

class TFrameSettingsReceipt final : public TFrameSettingsTab
{
    Q_OBJECT
public:
    explicit TFrameSettingsReceipt(QWidget *AParent);

    void RefreshSettings(bool AApplyChanges) override;
    void SaveSettings() override;
    // Leaving the tab: a configured printer that cannot be used raises the printer alarm, once the
    // spooler answered about the system printers (at once when there is none to ask about); no
    // printer configured raises none (the tab asks for one).
    void Left() override { CheckReceiptAlarm(); }
    void CheckReceiptAlarm();

    [[nodiscard]] const std::vector<TFramePrinterSettingItem *> &Rows() const { return FFrameList; }

protected:
    int LayOut() override;

private:
    void UsePrinterClicked();
    void PrintOrderAppClicked();
    void AddPrinters();
    void RefreshPrinterList();

    TSettingLine *lineUsePrinter;
    TFendixToggleSwitch *toggleUsePrinter;
    TSettingLine *lineOrigins;
    TFendixButton *btnSetOrigins;
    TFendixCheckBox *chkPrintOrderApp;
    // No printer yet: a line and "연결하기".
    TSettingLine *panelEmptySetting;
    TFendixButton *btnAddPrinter;
    // Printers: "연결된 프린터" and "설정 변경" above the rows.
    TSettingLine *panelEditSettings;
    TFendixButton *btnEditPrinters;
    std::vector<TFramePrinterSettingItem *> FFrameList;
};
