/*
 * Scripts everything the order sheet's editor would ask of the outside, so a test can drive it by
 * keys and read back what happened. The fixture installs its recording windows in SetUp, and Open
 * then builds the editor, gives it the quote double's reader and loads a sheet. Requests from the
 * editor pile up in the quote double until the test answers them through SettleQuotes or directly.
 * Answers, results and UseServerQuotes must be set before the step that uses them.
 */
#include "EntryTestSupport.h"

#include "UDeliveryQuoteSchedulers.h"

#include "UFendixEdits.h"
#include "UFrameCreateOrder.h"
#include "UFrmToastMessage.h"
#include "UOrderCreationChains.h"
#include "UOrders.h"
#include "UTypes.Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace entry_test {

int TRecordingSheetWindows::SimpleAddressSearch(QWidget *, TFendixFormAnalytic *, bool AAllowSwitch,
                                                TAddressSimpleSearch &AChoice)
{
    Calls.append(QStringLiteral("simple"));
    AllowSwitch.append(AAllowSwitch);
    // Only a result of 1 fills AChoice; with another result the caller's object stays as it came.
    if (SimpleResult == 1) {
        EXPECT_TRUE(AChoice.FromJson(SimpleChoice));
    }
    return SimpleResult;
}

TMapLocation TRecordingSheetWindows::AddressServices(QWidget *, TFendixFormAnalytic *,
                                                     const TCoordinate &, int, bool AAllowSwitch)
{
    Calls.append(QStringLiteral("services"));
    // Both address windows append here, so entry n belongs to the nth address call, not to entry n
    // of Calls.
    AllowSwitch.append(AAllowSwitch);
    return Location;
}

bool TRecordingSheetWindows::EditReservation(QWidget *, TFendixFormAnalytic *, TOrder &ASheet)
{
    Calls.append(QStringLiteral("reservation"));
    if (ReservationOk) {
        ASheet.SetIsReservation(true);
        ASheet.SetDropWishAt(ReservationAt);
    }
    return ReservationOk;
}

bool TRecordingSheetWindows::EditComplexPayment(QWidget *, TFendixFormAnalytic *, TOrder &ASheet)
{
    Calls.append(QStringLiteral("complex"));
    if (ComplexOk) {
        // The split is held in 64 bits but the order takes int, so scripted amounts must fit an
        // int.
        ASheet.SetPaymentCardPrice(static_cast<int>(ComplexCard));
        ASheet.SetPaymentCashPrice(static_cast<int>(ComplexCash));
        ASheet.SetPrepaidPrice(static_cast<int>(ComplexPrepaid));
    }
    return ComplexOk;
}

void TRecordingSheetWindows::ShowMap(QWidget *, TFendixFormAnalytic *, const TOrder &)
{
    Calls.append(QStringLiteral("map"));
}

bool TRecordingSheetWindows::ModifyPrice(QWidget *, TFendixFormAnalytic *, TOrder &AOrder,
                                         const TComplexSplit &APaid)
{
    Calls.append(QStringLiteral("price"));
    PricePaid = APaid;
    // The edit runs whatever PriceOk says, so a test can have the order changed and the popup
    // still answer false.
    if (PriceEdit)
        PriceEdit(AOrder);
    return PriceOk;
}

bool TRecordingSheetWindows::DiscardOrderChanges(TFendixFormAnalytic *)
{
    Calls.append(QStringLiteral("discard"));
    return DiscardAnswer;
}

// Recorded before the creation runs, so windows opened by the creation come later in Calls. With
// RunsCreation set, AEditor must be a TFrameCreateOrder.
void TRecordingSheetWindows::CreateOrder(QWidget *AEditor, TOrder &ASheet, TSheetCreation AKind)
{
    Calls.append(QStringLiteral("create"));
    Creations.append(AKind);
    if (RunsCreation)
        StartOrderCreation(*qobject_cast<TFrameCreateOrder *>(AEditor), ASheet, AKind);
}

TFrameCreateOrder::TQuoteReader TQuoteDouble::Reader()
{
    // The reader captures this double, which must therefore outlive the editor that holds it.
    return [this](TOrder &ACopy, TOnQueryCompletedRef ADone, TOnQueryErrorRef AFailed) {
        Requests.push_back({&ACopy, std::move(ADone), std::move(AFailed)});
    };
}

void TQuoteDouble::Answer(int AIndex, const json &ADelivery)
{
    TRequest &request = Requests.at(static_cast<std::size_t>(AIndex));
    EXPECT_TRUE(request.Copy->CurrentDelivery().FromJson(ADelivery));
    // The callback may send a new request, and the push_back in Reader can then move the elements
    // of Requests. The local copy stays valid while it runs, and request is not used afterwards.
    const TOnQueryCompletedRef done = request.Done;
    done(&request.Copy->CurrentDelivery());
}

void TQuoteDouble::Refuse(int AIndex, const QString &ACategory, const QString &ACode)
{
    TRequest &request = Requests.at(static_cast<std::size_t>(AIndex));
    TGqlErrors errors;
    errors.AddError(ACategory, ACode, {}, {});
    const TOnQueryErrorRef failed = request.Failed;
    failed(&request.Copy->CurrentDelivery(), 0, errors, {});
}

json QuoteJson()
{
    // The figures agree: 3500 plus the 500 distance charge gives the total of 4000, and the VAT of
    // 400 is a tenth of that.
    return {{"deliveryAgencyId", "qorvan"},
            {"deliveryDistance", 1800},
            {"deliveryPrice", 3500},
            {"totalDeliveryPrice", 4000},
            {"VATPrice", 400},
            {"pickupExpectedAt", UnixMs(MinutesFromNow(15))},
            {"extraCharges", json::array({{{"type", "DISTANCE"}, {"charge", 500}}})}};
}

json SheetJson(const json &AMore)
{
    return With({{"orderId", 0},
                 {"orderType", "STORE_ORDER"},
                 {"orderAgencyId", "self"},
                 {"status", "CREATED"},
                 {"serveType", "DELIVERY"}},
                AMore);
}

TMapLocation RoadLocation()
{
    // The parts repeat the two full addresses (152 in the road one, 737 in the land-lot one), so
    // change them together.
    TMapLocation location;
    location.RoadAddress = QStringLiteral("서울특별시 강남구 테헤란로 152");
    location.JibunAddress = QStringLiteral("서울특별시 강남구 역삼동 737");
    location.Sido = QStringLiteral("서울특별시");
    location.SiGunGu = QStringLiteral("강남구");
    location.EupMyeonDong = QStringLiteral("역삼동");
    location.MainLandNumber = QStringLiteral("737");
    location.RoadName = QStringLiteral("테헤란로");
    location.MainBuildingNumber = QStringLiteral("152");
    location.BuildingName = QStringLiteral("강남파이낸스센터");
    location.Coordinate = TCoordinate{37.500, 127.036};
    return location;
}

void SheetTest::SetUp()
{
    OrderWindowTest::SetUp();
    FPreviousWindows = InstallSheetWindows(&Windows);
    MainWindow = std::make_unique<TMainWindowDouble>();
}

void SheetTest::TearDown()
{
    // The toast goes while its host still exists. The host goes before Sheet and Board, because
    // the editor was given plain pointers to both.
    TFrmToastMessage::FreeToast();
    Host.reset();
    Editor = nullptr;
    Sheet.reset();
    Board.ClearList();
    MainWindow.reset();
    InstallSheetWindows(FPreviousWindows);
    OrderWindowTest::TearDown();
}

void SheetTest::Open(const json &ASheet, int AWidth, int AHeight)
{
    Host = MakeFrameHost(AWidth, AHeight);
    TFendixFormBase::SetMainForm(Host.get());
    // A one-pixel field that gives Leave somewhere to move the focus.
    Neutral = new QLineEdit(Host.get());
    Neutral->setGeometry(0, 0, 1, 1);
    Editor = TFrameCreateOrder::Attach(Host.get(), nullptr, Host.get());
    Editor->setGeometry(0, 0, AWidth, AHeight);
    if (!UseServerQuotes) {
        Editor->SetQuoteReader(Quotes.Reader());
        Editor->Quotes().SetDelayMs(0);
    }
    Host->show();
    // Qt gives a widget the keyboard focus only in the active window, and the enter and exit
    // handlers depend on it.
    QApplication::setActiveWindow(Host.get());
    // Taken before RefreshOrder, so quotes requested by loading this sheet count as open while
    // those of an earlier Open do not.
    FSettled = Quotes.Count();
    Sheet = MakeOrder(ASheet);
    Sheet->AcceptChanges();
    Editor->RefreshOrder(&Board, Sheet.get(), true, TOrderModifyType::omtNormal);
}

void SheetTest::Enter(TFendixEdit *AEdit)
{
    // As a click puts it there: the caret at the end, nothing selected.
    AEdit->InnerEdit()->setFocus(Qt::MouseFocusReason);
    AEdit->InnerEdit()->end(false);
}

void TypeKeys(QWidget *AWidget, const QString &AText)
{
    // A key event for each character: its key where it has one, else its text alone (Korean).
    for (const QChar ch : AText) {
        // For example "1" (0x31) goes as a key click, while "가" (0xAC00) goes as text with an
        // unknown key.
        if (ch.unicode() < 0x80)
            QTest::keyClick(AWidget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, AWidget, Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
    }
}

void SheetTest::Type(TFendixEdit *AEdit, const QString &AText)
{
    Enter(AEdit);
    TypeKeys(AEdit->InnerEdit(), AText);
}

void SheetTest::Leave()
{
    Neutral->setFocus(Qt::TabFocusReason);
}

QString SheetTest::Toast() const
{
    const TFrmToastMessage *toast = TFrmToastMessage::Instance();
    return toast != nullptr ? toast->Message() : QString();
}

void SheetTest::SettleQuotes(bool ARefuse)
{
    // Count is read again on each pass, which picks up requests sent by the answer just given.
    // Requests a test answered directly do not advance FSettled and would be answered again here.
    for (int i = FSettled; i < Quotes.Count(); ++i) {
        // With requests 1 and 2 open and none waiting, 1 gets a quote and 2 is the newest, so
        // ARefuse applies to 2 alone. While another quote waits, even the last request is stale
        // and gets a quote.
        const bool newest = i == Quotes.Count() - 1 && !Editor->Quotes().Waiting();
        FSettled = i + 1;
        if (newest && ARefuse)
            Quotes.Refuse(i, QStringLiteral("DELIVERY_NOT_POSSIBLE"),
                          QStringLiteral("OUT_OF_DELIVERY_POSSIBLE_AREA"));
        else
            Quotes.Answer(i, QuoteJson());
    }
}

int SheetTest::Saves() const
{
    return MainWindow->Count(UmSaveNewOrders::Id);
}

} // namespace entry_test
