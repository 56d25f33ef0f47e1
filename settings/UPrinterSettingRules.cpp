/*
 * Decides the printer set-up's page order and turns printer settings into display texts and
 * selectable choices. A page's modal result goes into TPrinterSetupSteps::Next, which pushes or
 * pops the page stack and answers with the page to open, or with nothing when the run is over. The
 * other functions keep no state; the serial lists pair each shown text with its value, so that a
 * selection is looked up by value through ChoiceIndexOf.
 */
#include "UPrinterSettingRules.h"

#include "UComPortLists.h"
#include "ULocales.h"
#include "UPrinterDeviceSettings.h"

namespace PrinterSettings {

namespace {

QString Text(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

// Any int may be cast to this enum because its underlying type is fixed; a value without a case
// falls out of the switch and is no page. A page added to the enum needs a case here too, or Next
// ends the run instead of opening it.
bool IsPage(int AResult)
{
    switch (static_cast<TPrinterPage>(AResult)) {
    case TPrinterPage::ppFirst:
    case TPrinterPage::ppManual:
    case TPrinterPage::ppWizard01:
    case TPrinterPage::ppWizard02:
    case TPrinterPage::ppWizard03:
    case TPrinterPage::ppDetail:
    case TPrinterPage::ppFinal:
        return true;
    }
    return false;
}

QList<TChoice> NumberChoices(const QList<int> &AValues)
{
    QList<TChoice> choices;
    for (const int value : AValues)
        choices.append({QString::number(value), value});
    return choices;
}

} // namespace

TPrinterSetupSteps::TPrinterSetupSteps() : FStack{TPrinterPage::ppFirst} {}

std::optional<TPrinterPage> TPrinterSetupSteps::Next(int AResult, int ARecordCount)
{
    // Cleared on each step, so the index is non-zero only right after going back to a detail page.
    FIndex = 0;
    // Going back needs a non-empty stack. Back from the first page empties it and ends the run;
    // after that neither Current() nor another back step may be called.
    if (AResult == kPageBack) {
        FStack.pop_back();
        if (FStack.empty())
            return std::nullopt;
        // With three records built the detail page reopens at index 2; with none the maximum keeps
        // the index at 0 instead of -1.
        if (FStack.back() == TPrinterPage::ppDetail)
            FIndex = std::max(0, ARecordCount - 1);
        return FStack.back();
    }
    // Ending this way leaves the stack and the road as they were, so Current() still names the
    // page the run ended on.
    if (!IsPage(AResult))
        return std::nullopt;
    const auto page = static_cast<TPrinterPage>(AResult);
    // Only these two pages set the road. Later pages keep it, and so does going back, until the
    // other road's page is opened.
    if (page == TPrinterPage::ppManual)
        FRoad = TPrinterRoad::prManual;
    else if (page == TPrinterPage::ppWizard01)
        FRoad = TPrinterRoad::prWizard;
    // A page already on the stack is pushed again, so opening the detail page twice takes two back
    // steps to leave.
    FStack.push_back(page);
    return page;
}

QString UsePrinterDescKey(bool AUsePrinter, int APrinterCount)
{
    if (!AUsePrinter)
        return QStringLiteral("text.Settings.SettingsReceipts.DescUsePrinter");
    return APrinterCount > 0
               ? QStringLiteral("text.Settings.SettingsReceipts.DescModifyPrinterSetting")
               : QStringLiteral("text.Settings.SettingsReceipts.DescAddPrinterSetting");
}

std::optional<TReceiptTypes> ToggledReceiptTypes(TReceiptTypes ATypes, TReceiptType AKind,
                                                 bool AChecked)
{
    // The change is made on a copy; the caller keeps its old set when the answer is nothing, as
    // when delivery is unchecked and was the only kind.
    TReceiptTypes result = ATypes;
    if (AChecked)
        result.Include(AKind);
    else
        result.Exclude(AKind);
    if (result.IsEmpty())
        return std::nullopt;
    return result;
}

// Delivery comes before kitchen whatever order the kinds were added in; an empty set gives an
// empty text.
QString ReceiptTypesText(TReceiptTypes ATypes)
{
    const QString receipt = Text("text.Settings.Receipt");
    QStringList parts;
    if (ATypes.Contains(TReceiptType::rctDelivery))
        parts << Text("text.Settings.SettingsReceipts.ForDeliveryReceipt") + u' ' + receipt;
    if (ATypes.Contains(TReceiptType::rctKitchen))
        parts << Text("text.Settings.SettingsReceipts.ForKitchenReceipt") + u' ' + receipt;
    return parts.join(QStringLiteral(" + "));
}

QString PrinterNameText(const QString &AName)
{
    return AName.isEmpty() ? Text("text.Settings.SettingsReceipts.Printer") : AName;
}

QString PortText(TReceiptPrinterType AType, const QString &APort)
{
    // The type decides first: a spool printer shows the locale's word even when APort is filled.
    // For other types an empty port shows as a dash.
    if (AType == TReceiptPrinterType::rptSpool)
        return Text("text.Settings.SettingsReceipts.Usb");
    return APort.isEmpty() ? QStringLiteral("-") : APort;
}

QString BaudRateText(int ABaudRate)
{
    return Text("text.Settings.SettingsReceipts.BaudRate") + QStringLiteral(" : ")
           + QString::number(ABaudRate);
}

QString SerialDetailText(int ADataBits, TParityBitType AParity, int AStopBits)
{
    QString parity;
    // The word comes from the same list the detail page offers, so summary and list agree. A
    // parity outside that list leaves the text after the colon empty.
    for (const TChoice &choice : ParityChoices()) {
        if (choice.Value == static_cast<int>(AParity))
            parity = choice.Text;
    }
    return Text("text.Settings.SettingsReceipts.DataBits") + QStringLiteral(" : ")
           + QString::number(ADataBits) + QStringLiteral("  ")
           + Text("text.Settings.SettingsReceipts.ParityBits") + QStringLiteral(" : ") + parity
           + QStringLiteral("  ") + Text("text.Settings.SettingsReceipts.StopBits")
           + QStringLiteral(" : ") + QString::number(AStopBits);
}

QList<TChoice> BaudRateChoices()
{
    return NumberChoices(SerialPortSettings::OfferedBaudRates());
}

QList<TChoice> DataBitChoices()
{
    return NumberChoices(SerialPortSettings::OfferedDataBits());
}

QList<TChoice> ParityChoices()
{
    return {
        {Text("text.Settings.SettingsReceipts.None"), static_cast<int>(TParityBitType::pbtNone)},
        {Text("text.Settings.SettingsReceipts.Even"), static_cast<int>(TParityBitType::pbtEven)},
        {Text("text.Settings.SettingsReceipts.Odd"), static_cast<int>(TParityBitType::pbtOdd)}};
}

QList<TChoice> StopBitChoices()
{
    return NumberChoices({1, 2});
}

int ChoiceIndexOf(const QList<TChoice> &AChoices, int AValue, int AFallback)
{
    // One pass serves both searches: the fallback's position is only remembered, since AValue may
    // still follow. For values 9600 and 19200, looking for 4800 with fallback 9600 gives 0.
    int fallback = -1;
    for (int i = 0; i < AChoices.size(); ++i) {
        if (AChoices[i].Value == AValue)
            return i;
        if (AChoices[i].Value == AFallback)
            fallback = i;
    }
    return fallback;
}

TPrinterDeviceSetting RecordOfDevice(TReceiptPrinterType AType, const QString &AName,
                                     const QString &APort, int ABaudRate)
{
    // The serial defaults are filled in for every printer type, spool printers included.
    TPrinterDeviceSetting record;
    record.SetSettings(AType, AName, APort, ABaudRate, 8, 1, TParityBitType::pbtNone,
                       TReceiptTypes{TReceiptType::rctDelivery, TReceiptType::rctKitchen});
    return record;
}

} // namespace PrinterSettings
