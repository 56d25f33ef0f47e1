#pragma once

// What the receipt tab and the printer set-up decide, without a window: the set-up's steps from
// page to page, the texts of a printer's row and summary, the receipt kinds a click leaves, and
// the serial choices offered, compared by value.

#include "UTypes.Devices.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class TPrinterDeviceSetting;

namespace PrinterSettings {

// The set-up's pages, by the modal result that opens them; 1 (save), 2 (cancel) and 3 (Esc)
// end the run, 640 goes back to the page before.
enum class TPrinterPage : int {
    ppFirst = 600,
    ppManual = 610,
    ppWizard01 = 620,
    ppWizard02 = 621,
    ppWizard03 = 622,
    ppDetail = 630,
    ppFinal = 631,
};
constexpr int kPageBack = 640;

// The road a run took: none yet, the manual choice, or the wizard's test prints.
enum class TPrinterRoad : int { prNone = 0, prManual = 610, prWizard = 620 };

// The steps of one run: the pages opened so far (the page stack), the road, and the record the
// detail page opens at.
class TPrinterSetupSteps final
{
public:
    // The run starts on the first page.
    TPrinterSetupSteps();

    // The page a page's result opens, or nothing when the run ends (save, cancel, Esc, a
    // result no page has, or back from the first page). ARecordCount: the records built so
    // far (back to the detail page opens it at the last one).
    [[nodiscard]] std::optional<TPrinterPage> Next(int AResult, int ARecordCount);

    [[nodiscard]] TPrinterPage Current() const { return FStack.back(); }
    [[nodiscard]] TPrinterRoad Road() const { return FRoad; }
    [[nodiscard]] int Index() const { return FIndex; }
    [[nodiscard]] int Depth() const { return static_cast<int>(FStack.size()); }

private:
    std::vector<TPrinterPage> FStack;
    TPrinterRoad FRoad = TPrinterRoad::prNone;
    int FIndex = 0;
};

// The locale key of the line under the printing switch.
[[nodiscard]] QString UsePrinterDescKey(bool AUsePrinter, int APrinterCount);

// The receipt kinds after a click that makes AKind AChecked, or nothing when that would leave
// no kind (a printer prints at least one).
[[nodiscard]] std::optional<TReceiptTypes> ToggledReceiptTypes(TReceiptTypes ATypes,
                                                               TReceiptType AKind, bool AChecked);
// "고객용 영수증 + 주방용 영수증" and its kin.
[[nodiscard]] QString ReceiptTypesText(TReceiptTypes ATypes);

// A printer's shown name: its own, else the locale's word for a printer.
[[nodiscard]] QString PrinterNameText(const QString &AName);
// A printer's port as shown: the port, or the locale's word for a system printer.
[[nodiscard]] QString PortText(TReceiptPrinterType AType, const QString &APort);
// "속도 : 9600".
[[nodiscard]] QString BaudRateText(int ABaudRate);
// "데이터 비트 : 8  패리티 비트 : 없음  정지 비트 : 1".
[[nodiscard]] QString SerialDetailText(int ADataBits, TParityBitType AParity, int AStopBits);

// The choices of the detail page's serial lists, each with its value.
struct TChoice
{
    QString Text;
    int Value;
};
[[nodiscard]] QList<TChoice> BaudRateChoices();
[[nodiscard]] QList<TChoice> DataBitChoices();
[[nodiscard]] QList<TChoice> ParityChoices();
[[nodiscard]] QList<TChoice> StopBitChoices();
// The position of AValue among AChoices, else the position of AFallback, else -1.
[[nodiscard]] int ChoiceIndexOf(const QList<TChoice> &AChoices, int AValue, int AFallback);

// A record of a chosen device with the set-up's defaults: its kind, name, port and speed, 8 data
// bits, 1 stop bit, no parity, both receipt kinds.
[[nodiscard]] TPrinterDeviceSetting RecordOfDevice(TReceiptPrinterType AType, const QString &AName,
                                                   const QString &APort, int ABaudRate);

} // namespace PrinterSettings
