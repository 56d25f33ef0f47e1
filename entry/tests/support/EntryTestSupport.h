#pragma once

// Shared pieces of the order sheet's tests: a double of the windows the sheet opens (recording
// what was asked, answering as scripted), a new-order sheet from JSON, and the fixture that
// shows the editor on a host window (the main form, so toasts show) with a main-window double
// recording the messages.

#include "support/OrderWindowTestSupport.h"

#include "MainWindowDouble.h"
#include "UAddressSimpleSearches.h"
#include "UFrameCreateOrder.h"
#include "UOrderLists.h"
#include "USheetWindows.h"
#include "UTypes.Accounts.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class TFendixEdit;

namespace entry_test {

using namespace order_window_test;

class TRecordingSheetWindows final : public ISheetWindows
{
public:
    // The simple search's answer and the address it chooses.
    int SimpleResult = 0;
    json SimpleChoice = json::object();
    // The address-services page's answer.
    TMapLocation Location;
    // The reservation popup: OK sets this drop time.
    bool ReservationOk = false;
    TDateTime ReservationAt = 0;
    // The complex payment popup: OK sets this split.
    bool ComplexOk = false;
    std::int64_t ComplexCard = 0;
    std::int64_t ComplexCash = 0;
    std::int64_t ComplexPrepaid = 0;

    // The creation runs as the program's does (else it is only recorded).
    bool RunsCreation = false;
    // The price popup: changes the order it is given with PriceEdit and answers PriceOk;
    // PricePaid is how it was told the order was paid.
    std::function<void(TOrder &)> PriceEdit;
    bool PriceOk = false;
    TComplexSplit PricePaid;
    // The discard-changes question: true drops the edits.
    bool DiscardAnswer = false;

    QStringList Calls;
    QList<bool> AllowSwitch;
    QList<TSheetCreation> Creations;

    int SimpleAddressSearch(QWidget *, TFendixFormAnalytic *, bool AAllowSwitch,
                            TAddressSimpleSearch &AChoice) override;
    TMapLocation AddressServices(QWidget *, TFendixFormAnalytic *, const TCoordinate &, int,
                                 bool AAllowSwitch) override;
    bool EditReservation(QWidget *, TFendixFormAnalytic *, TOrder &ASheet) override;
    bool EditComplexPayment(QWidget *, TFendixFormAnalytic *, TOrder &ASheet) override;
    void ShowMap(QWidget *, TFendixFormAnalytic *, const TOrder &) override;
    bool ModifyPrice(QWidget *, TFendixFormAnalytic *, TOrder &AOrder,
                     const TComplexSplit &APaid) override;
    bool DiscardOrderChanges(TFendixFormAnalytic *) override;
    void CreateOrder(QWidget *AEditor, TOrder &ASheet, TSheetCreation AKind) override;
};

// Stands in for the server's quote: keeps each request (its copy of the sheet and its callbacks)
// until the test answers it.
class TQuoteDouble final
{
public:
    struct TRequest
    {
        TOrder *Copy = nullptr; // kept alive by the callbacks
        TOnQueryCompletedRef Done;
        TOnQueryErrorRef Failed;
    };
    // The reader the editor takes (SetQuoteReader).
    [[nodiscard]] TFrameCreateOrder::TQuoteReader Reader();
    // Answers request AIndex with a quote of ADelivery's members (an agency, prices, times).
    void Answer(int AIndex, const json &ADelivery);
    // Refuses request AIndex with one error.
    void Refuse(int AIndex, const QString &ACategory, const QString &ACode);
    [[nodiscard]] int Count() const { return static_cast<int>(Requests.size()); }

    std::vector<TRequest> Requests;
};

// A quote of agency "qorvan": 4,000 won, pickup expected 15 minutes from the tests' now.
[[nodiscard]] json QuoteJson();

// Types AText into AWidget with one key event for each character (Korean ones by their text).
void TypeKeys(QWidget *AWidget, const QString &AText);

// A new-order sheet: a store order of "self" for delivery, AMore's members on it.
[[nodiscard]] json SheetJson(const json &AMore = json::object());
// A chosen road address near the store (as the address-services page answers).
[[nodiscard]] TMapLocation RoadLocation();

class SheetTest : public OrderWindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the editor on a host window of AWidth x AHeight (the program's main form) and loads
    // ASheet into it. Its quotes go to Quotes (answered when the test says), or to the stand-in
    // with UseServerQuotes.
    void Open(const json &ASheet, int AWidth = 824, int AHeight = 640);
    // Focuses AEdit (its enter handler runs) and types AText with key events.
    void Type(TFendixEdit *AEdit, const QString &AText);
    void Enter(TFendixEdit *AEdit);
    // Moves the focus away from the editors (their exit handlers run).
    void Leave();
    // The shown toast's text; empty without one.
    [[nodiscard]] QString Toast() const;
    [[nodiscard]] int Saves() const;
    // Answers every open quote request, oldest first, also those each answer lets go out: the
    // stale ones with a quote, the newest with a quote or (ARefuse) a refusal.
    void SettleQuotes(bool ARefuse);

    std::unique_ptr<TFrameHost> Host;
    TFrameCreateOrder *Editor = nullptr;
    QLineEdit *Neutral = nullptr;
    std::unique_ptr<TOrder> Sheet;
    // The board's list the editor puts a created order into.
    TOrderList Board;
    TRecordingSheetWindows Windows;
    std::unique_ptr<TMainWindowDouble> MainWindow;
    TQuoteDouble Quotes;
    bool UseServerQuotes = false;

private:
    ISheetWindows *FPreviousWindows = nullptr;
    int FSettled = 0; // the quote requests answered so far
};

} // namespace entry_test
