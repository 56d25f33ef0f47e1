/*
 * Draws the kit's controls in the "default" and "dark" style sets and checks the pictures, either
 * whole or by reading chosen pixels. A table of shots pairs a name and a size with a builder that
 * puts the control on a background panel. A test picks the style set, clears the main form, makes
 * a form, runs a builder, initialises and shows the form, then grabs it. The fixture supplies the
 * host with its styles and a small set of painted images, and makes animations jump to their end.
 * The later tests reuse two of the table's builders or set up forms of their own, then move the
 * pointer, open lists or bring up a menu before looking.
 */
#include "support/KitTestSupport.h"

#include "UAnimationDriver.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixCalendars.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDrawButtons.h"
#include "UFendixDropDownBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixFormBases.h"
#include "UFendixGlyphButtons.h"
#include "UFendixImageCollections.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixRadio.h"
#include "UFendixStyles.h"
#include "UFendixTabControls.h"
#include "UFendixTableViews.h"
#include "UFendixTextBalloons.h"
#include "UFendixToggleSwitches.h"
#include "UFrmPageWizard.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

// Every control of the kit drawn in both shipped style sets. The pictures are saved in the
// build folder to be looked at (run under Xvfb with QT_QPA_PLATFORM=xcb for the real window
// system); the default set's picture of each control is compared with its golden image in
// tests/golden with a tolerance for font rasterising. DALVENOR_UPDATE_GOLDEN=1 rewrites the
// golden images.

namespace {

// A form holding one control, at design size.
class TShotForm final : public TFendixFormBase
{
public:
    // Size the form first, then lay the panel over all of it, so wherever a control leaves its
    // ground unpainted the picture shows the style set's background panel.
    explicit TShotForm(const QSize &ASize)
    {
        resize(ASize);
        Back = new TFendixPanel(this);
        Back->SetStyleId(QStringLiteral("panels-background"));
        Back->setGeometry(0, 0, ASize.width(), ASize.height());
    }
    // Parent for the controls the builders make. It is a child of the form, and so are they
    // through it, so Qt deletes them together with the form and the builders need no clean-up.
    TFendixPanel *Back;
};

// Content for the page wizard's picture: a heading, a body text set to several lines and a wide
// button. It has a constructor without arguments because the test creates it through CreateForm
// with none.
class TShotPage final : public TFendixPageForm
{
public:
    TShotPage()
    {
        auto *title = new TFendixLabel(this);
        title->SetStyleId(QStringLiteral("labels-h1"));
        title->SetText(QStringLiteral("사장님, 반가워요"));
        title->setGeometry(40, 40, 600, 40);
        auto *body = new TFendixLabel(this);
        body->SetStyleId(QStringLiteral("labels-body2-medium-grey"));
        body->SetMultiLine(true);
        body->SetText(QStringLiteral("배달 주문을 한곳에서 받고 라이더를 부를 수 있어요."));
        body->setGeometry(40, 90, 600, 48);
        auto *next = new TFendixButton(this);
        next->SetStyleId(QStringLiteral("buttons-depressed-large-primary"));
        next->SetText(QStringLiteral("시작하기"));
        next->setGeometry(40, 330, 606, 52);
    }
};

// A question with two answers, laid out on a panel that fills the popup. The creation arguments
// are passed straight to the base class; the rest of the constructor only builds the content.
class TShotPopup final : public TFendixPopupForm
{
public:
    explicit TShotPopup(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
    {
        resize(360, 200);
        auto *back = new TFendixPanel(this);
        back->SetStyleId(QStringLiteral("panels-rounded-white"));
        back->setGeometry(0, 0, 360, 200);
        auto *text = new TFendixLabel(back);
        text->SetStyleId(QStringLiteral("labels-body1-medium-black"));
        text->SetText(QStringLiteral("주문을 거절할까요?"));
        text->SetAlignment(TAlignment::taCenter);
        text->setGeometry(20, 40, 320, 40);
        // The two buttons are placed symmetrically: 20 to 170 and 190 to 340 in a width of 360,
        // which leaves 20 pixels at both sides and between them.
        auto *no = new TFendixButton(back);
        no->SetStyleId(QStringLiteral("buttons-outlined-large-primary"));
        no->SetText(QStringLiteral("아니요"));
        no->setGeometry(20, 128, 150, 48);
        auto *yes = new TFendixButton(back);
        yes->SetStyleId(QStringLiteral("buttons-depressed-large-primary"));
        yes->SetText(QStringLiteral("거절"));
        yes->setGeometry(190, 128, 150, 48);
    }
};

// A popup with a title and its close button, as the program's popups make them.
class TClosablePopup final : public TFendixPopupForm
{
public:
    explicit TClosablePopup(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
    {
        // The panel has to come first, as the title and the close button are both created on it.
        // The background test also asserts that the button's parent is this panel.
        Panel = AddPopupPanel(this, 360, 200);
        AddPopupLabel(Panel, "lblTitle", QStringLiteral("labels-subtitle1"), {},
                      QRect(24, 24, 260, 32), TAlignment::taLeftJustify)
            ->SetText(QStringLiteral("고객센터"));
        // The button spans 304 to 336, so it ends 24 pixels before the right edge, the same
        // distance as the title has on the left. The title's box ends at 284 and does not reach
        // under it.
        Close = AddPopupCloseButton(Panel, "btnClose", QRect(304, 24, 32, 32));
    }

    // Kept so that the test can read the panel's normal back colour and compare the surroundings
    // of the cross with it.
    TFendixPanel *Panel;
    TFendixGlyphButton *Close;
};

// A filled circle with a white bar across its middle. The measures are fractions of the size, so
// the same drawing serves several resolutions: at 20 pixels the circle runs from 2 to 18 and the
// bar covers 6 to 14 across and 9 to 11 down.
QImage Glyph(int ASize, const QColor &AColor)
{
    QImage image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds undefined pixels, so it must be cleared before painting;
    // otherwise the area outside the circle would be random and the pictures would differ from run
    // to run.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(AColor);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(ASize * 0.1, ASize * 0.1, ASize * 0.8, ASize * 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(ASize * 0.3, ASize * 0.45, ASize * 0.4, ASize * 0.1));
    return image;
}

// A chevron pointing right (or left) in a grey stroke, as the paging buttons show.
QImage Arrow(int ASize, bool ARight)
{
    QImage image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8A, 0x8F, 0x99), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The chevron's ends lie on one of these two columns and its point on the other; swapping them
    // turns it round. At 16 pixels they are 5.6 and 10.4, with the heights at 3.2, 8 and 12.8.
    const double a = ASize * 0.35;
    const double b = ASize * 0.65;
    if (ARight)
        p.drawPolyline(
            QPolygonF({QPointF(a, ASize * 0.2), QPointF(b, ASize * 0.5), QPointF(a, ASize * 0.8)}));
    else
        p.drawPolyline(
            QPolygonF({QPointF(b, ASize * 0.2), QPointF(a, ASize * 0.5), QPointF(b, ASize * 0.8)}));
    return image;
}

// Three grey dots in a row for the pagination's skipped pages. The centres scale with the size, at
// 4, 8 and 12 across for 16 pixels, but the radius stays at 1.2 pixels whatever the size.
QImage Dots(int ASize)
{
    QImage image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x8F, 0x99));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(ASize * (0.25 + 0.25 * i), ASize * 0.5), 1.2, 1.2);
    return image;
}

// One entry of the picture table. The builder is stored as a function, so the same control can be
// made afresh for each style set and by tests that need it in another state.
struct TShot
{
    // Names the picture that Check compares. Two tests also look entries up by it ("table_view"
    // and "select_box"), so renaming one of those makes their first assertion fail.
    const char *Name;
    // The size of the form, not of the control. For entries that open a list it includes the room
    // below the box that the list needs to be seen in the picture.
    QSize Size;
    // Builds the control into AForm's back panel.
    std::function<void(TShotForm &, TFendixImageCollection &)> Build;
};

// The table is built on the first call and shared by later ones. The builders capture nothing and
// take the form and images as arguments, so they can be run again and again; what a run leaves
// behind is the static row list of the table view.
const std::vector<TShot> &Shots()
{
    static const std::vector<TShot> shots = {
        {"label",
         {220, 48},
         [](TShotForm &F, TFendixImageCollection &) {
             // The controls here are made with a plain new and the back panel as parent. They live
             // until the form goes out of scope in the test.
             auto *l = new TFendixLabel(F.Back);
             l->SetStyleId(QStringLiteral("labels-h2"));
             l->SetText(QStringLiteral("신규 주문 3건"));
             l->setGeometry(12, 4, 200, 40);
         }},
        {"link_label",
         {220, 40},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *l = new TFendixLinkLabel(F.Back);
             l->SetStyleId(QStringLiteral("labels-captions-medium-primary-underline"));
             l->SetText(QStringLiteral("이용약관 보기"));
             l->SetPadding(QMargins(4, 4, 4, 4));
             l->setGeometry(12, 4, 196, 32);
         }},
        {"button",
         {220, 64},
         [](TShotForm &F, TFendixImageCollection &AImages) {
             auto *b = new TFendixButton(F.Back);
             b->SetStyleId(QStringLiteral("buttons-depressed-large-primary"));
             b->SetText(QStringLiteral("주문 접수"));
             b->SetImageCollection(&AImages);
             // Index 0 is the "badge" image, the first one the fixture's constructor adds. Entries
             // with a literal 0 rely on that order, while the pagination looks its images up by
             // name.
             b->SetImageIndex(0);
             b->SetImageMargins(QMargins(0, 0, 8, 0));
             b->setGeometry(10, 6, 200, 52);
         }},
        {"check_button",
         {220, 56},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *b = new TFendixButton(F.Back);
             b->SetStyleId(QStringLiteral("buttons-outlined-medium-primary"));
             b->SetButtonType(TFendixButtonType::fbtCheck);
             b->SetChecked(true);
             b->SetText(QStringLiteral("포장"));
             b->setGeometry(10, 8, 96, 40);
             // A second button of the same type left unchecked, so that one picture shows both
             // states side by side.
             auto *c = new TFendixButton(F.Back);
             c->SetStyleId(QStringLiteral("buttons-outlined-medium-primary"));
             c->SetButtonType(TFendixButtonType::fbtCheck);
             c->SetText(QStringLiteral("배달"));
             c->setGeometry(114, 8, 96, 40);
         }},
        {"check_box",
         {240, 88},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *on = new TFendixCheckBox(F.Back);
             on->SetStyleId(QStringLiteral("checkboxes"));
             on->SetText(QStringLiteral("일회용품 안 받기"));
             on->SetChecked(true);
             on->setGeometry(8, 6, 224, 36);
             auto *off = new TFendixCheckBox(F.Back);
             off->SetStyleId(QStringLiteral("checkboxes"));
             off->SetText(QStringLiteral("포장 주문"));
             off->setGeometry(8, 46, 224, 36);
         }},
        {"toggle_switch",
         {240, 88},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *on = new TFendixToggleSwitch(F.Back);
             on->SetStyleId(QStringLiteral("toggle-switches"));
             on->SetText(QStringLiteral("영업 중"));
             on->SetChecked(true);
             on->setGeometry(12, 6, 216, 36);
             auto *off = new TFendixToggleSwitch(F.Back);
             off->SetStyleId(QStringLiteral("toggle-switches-grey-text"));
             off->SetText(QStringLiteral("자동 접수"));
             off->setGeometry(12, 46, 216, 36);
         }},
        {"radio",
         {240, 88},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *card = new TFendixRadio(F.Back);
             card->SetStyleId(QStringLiteral("radio"));
             card->SetTextAlignment(TAlignment::taRightJustify);
             card->SetText(QStringLiteral("카드 결제"));
             // Both radios carry the same group name and only this one is checked, which gives a
             // picture with one chosen and one free option.
             card->SetGroup(QStringLiteral("payment"));
             card->SetChecked(true);
             card->setGeometry(0, 6, 232, 36);
             auto *cash = new TFendixRadio(F.Back);
             cash->SetStyleId(QStringLiteral("radio"));
             cash->SetTextAlignment(TAlignment::taRightJustify);
             cash->SetText(QStringLiteral("현금 결제"));
             cash->SetGroup(QStringLiteral("payment"));
             cash->setGeometry(0, 46, 232, 36);
         }},
        {"tab_header",
         {420, 56},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *tabs = new TFendixTabHeader(F.Back);
             tabs->SetStyleId(QStringLiteral("tabs-sub-navigation"));
             // Six tabs at a size of 104 add up to 624, more than the header's 420, so the picture
             // covers a header whose tabs do not all fit.
             tabs->SetTabSize(104);
             tabs->setGeometry(0, 8, 420, 40);
             for (const char *text : {"전체", "신규", "처리 중", "완료", "취소", "예약"})
                 tabs->Tabs().Add()->SetText(QString::fromUtf8(text));
             // Set after the loop, since index 1 refers to a tab that has to exist by then.
             tabs->SetActiveTabIndex(1);
         }},
        {"table_view",
         {460, 200},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *table = new TFendixTableView(F.Back);
             table->SetStyleId(QStringLiteral("tables"));
             table->SetShowHeader(true);
             table->SetRowHeight(44);
             table->SetBorderRoundRadius(4);
             table->SetAutoFitWidth(true);
             table->setGeometry(10, 10, 440, 180);
             const char *const columns[][2] = {
                 {"time", "주문 시각"}, {"menu", "메뉴"}, {"price", "금액"}, {"paid", "결제"}};
             // The widths add up to 420 while the table is 440 wide, so the auto-fit switched on
             // above has 20 pixels to deal with.
             const int widths[] = {90, 180, 90, 60};
             for (int i = 0; i < 4; ++i) {
                 TTableColumn *column = table->Columns().Add();
                 column->SetFieldName(QString::fromLatin1(columns[i][0]));
                 column->SetText(QString::fromUtf8(columns[i][1]));
                 column->SetWidth(widths[i]);
                 // The last column, "paid", is a check field. The cell callback below must
                 // therefore give it a bool and the other three a string.
                 column->SetFieldType(i == 3 ? TTableFieldType::fftCheck
                                             : TTableFieldType::fftString);
                 column->SetAlignment(i >= 2 ? TAlignment::taCenter : TAlignment::taLeftJustify);
             }
             // Rows are the row numbers themselves; the list lives as long as the program.
             static TTableObjectList rows;
             // The builder runs once for each style set and again from the pointer test, all on
             // this one static list. Without the clear, each run would add five more rows. The
             // table is given the list's address, which is why the list cannot be a plain local.
             rows.clear();
             // The stored pointers are just the numbers 0 to 4 and must not be dereferenced; row 0
             // is even a null pointer. The callback leaves the object unnamed and works from the
             // row number alone.
             for (std::intptr_t i = 0; i < 5; ++i)
                 rows.append(reinterpret_cast<void *>(i));
             // Makes up the cell values from the row number, so the picture is the same on every
             // run. Row 4 gives the time 12:38, which still has two valid minute digits, and a
             // price of 18000 + 4 * 2500 = 28000 with Korean digit grouping. "paid" is true on
             // rows 0, 2 and 4. With seven more rows the minutes would pass 59.
             table->OnGetTableCellValue = [](QWidget *, void *, const QString &AField,
                                             TTableFieldType, int ARow, int,
                                             TTableCellValue &AValue) {
                 static const char *const menus[] = {"양념치킨 1마리", "후라이드 반반",
                                                     "떡볶이 세트", "김밥 3줄", "냉면 2그릇"};
                 if (AField == QLatin1String("time"))
                     AValue.Value = QStringLiteral("12:%1").arg(10 + ARow * 7);
                 else if (AField == QLatin1String("menu"))
                     AValue.Value = QString::fromUtf8(menus[ARow % 5]);
                 else if (AField == QLatin1String("price"))
                     AValue.Value = QStringLiteral("%1원").arg(
                         QLocale(QLocale::Korean).toString(18000 + ARow * 2500));
                 else
                     AValue.Value = ARow % 2 == 0;
             };
             // The callback is already in place when the rows are handed over, so the table can
             // ask for cell values from here on.
             table->SetObjects(&rows);
             table->SetUseShowRowFocus(true);
             // Row 1 is focused after the rows are set, so the index has a row to refer to. The
             // pointer test counts on exactly this row being the focused one and on row 2 not
             // being it.
             table->SetFocusedIndex(1);
         }},
        {"pagination",
         {420, 52},
         [](TShotForm &F, TFendixImageCollection &AImages) {
             auto *bar = new TFendixPagination(F.Back);
             bar->SetStyleIdPagingButton(QStringLiteral("buttons-pagination-paging"));
             bar->SetStyleIdPagePanel(QStringLiteral("buttons-pagination-paging"));
             bar->SetStyleIdPageNumber(QStringLiteral("buttons-pagination"));
             bar->SetButtonWidth(36);
             bar->SetButtonMargin(8);
             bar->SetImageCollection(&AImages);
             // The images are found by the names the fixture registers. The enabled and disabled
             // states get the same picture, so a difference between them in the shot comes from
             // elsewhere than the image.
             bar->SetImageIndexPrev(AImages.IndexOf(QStringLiteral("prev")));
             bar->SetImageIndexPrevDisabled(AImages.IndexOf(QStringLiteral("prev")));
             bar->SetImageIndexNext(AImages.IndexOf(QStringLiteral("next")));
             bar->SetImageIndexNextDisabled(AImages.IndexOf(QStringLiteral("next")));
             bar->SetImageIndexDot(AImages.IndexOf(QStringLiteral("dots")));
             bar->setGeometry(6, 8, 408, 36);
             // The count is set before the index. Index 9 of 20 pages lies far from both ends, so
             // the bar is shown in the middle of its range.
             bar->SetPageCount(20);
             bar->SetPageIndex(9);
         }},
        {"calendar",
         {324, 316},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *calendar = new TFendixCalendar(F.Back);
             calendar->SetStyleId(QStringLiteral("calendars"));
             // Seven days of 44 pixels make 308, exactly the width given to the calendar below.
             calendar->SetDayWidth(44);
             calendar->SetDayHeight(28);
             calendar->SetDayVerticalMargin(8);
             calendar->setGeometry(8, 8, 308, 300);
             // A fixed day instead of the computer's date; with the real one the marked day would
             // move and the golden image would stop matching. The 18th lies outside the selected
             // 9th to 13th, so the two markings do not cover each other.
             calendar->SetToday(QDate(2026, 3, 18));
             calendar->SetCurrentMonth(2026, 3);
             calendar->SetUseToDate(true);
             calendar->SelectDate(QDate(2026, 3, 9), QDate(2026, 3, 13));
         }},
        {"draw_button",
         {180, 56},
         [](TShotForm &F, TFendixImageCollection &AImages) {
             auto *b = new TFendixDrawButton(F.Back);
             b->SetStyleId(QStringLiteral("buttons-outlined"));
             b->SetText(QStringLiteral("가게 관리"));
             b->SetTextAlignment(TAlignment::taLeftJustify);
             b->SetTextMargins(QMargins(10, 12, 20, 12));
             b->SetImageCollection(&AImages);
             b->SetImageIndex(0);
             // The image goes to the right and the text to the left, so the picture shows both
             // alignments and their separate margins at once.
             b->SetImageAlignment(TAlignment::taRightJustify);
             b->SetImageMargins(QMargins(0, 8, 6, 8));
             b->setGeometry(12, 7, 156, 41);
         }},
        {"image",
         {80, 80},
         [](TShotForm &F, TFendixImageCollection &AImages) {
             auto *i = new TFendixImage(F.Back);
             i->SetImageCollection(&AImages);
             i->SetImageIndex(0);
             i->SetImageDrawingType(TImageDrawingType::idtFitAspect);
             i->setGeometry(8, 8, 64, 64);
         }},
        {"bevel",
         {160, 24},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *b = new TFendixBevel(F.Back);
             b->SetStyleId(QStringLiteral("bevels-dark-grey"));
             b->SetBorderWidth(2);
             // The height of 2 equals the border width, so the control is nothing but its line.
             b->setGeometry(8, 11, 144, 2);
         }},
        {"panel",
         {220, 80},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *p = new TFendixPanel(F.Back);
             p->SetStyleId(QStringLiteral("panels-outlined"));
             p->SetBorderRoundRadius(16);
             p->SetText(QStringLiteral("조리 중"));
             p->setGeometry(10, 10, 200, 60);
         }},
        {"text_balloon",
         {260, 90},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *b = new TFendixTextBalloon(F.Back);
             b->SetStyleId(QStringLiteral("balloons-white-regular-black"));
             b->SetBorderRoundRadius(16);
             b->SetPadding(QMargins(12, 12, 12, 12));
             b->SetMaxWidth(240);
             // Only the position is given, as the balloon takes its size from the text. With a
             // maximum width of 240 it ends at 250 at the latest, inside the 260 of the form.
             b->move(10, 10);
             b->SetAutoSize(true);
             b->SetText(QStringLiteral("5분 뒤 도착 예정입니다. 포장 부탁드려요."));
         }},
        {"edit",
         {300, 200},
         [](TShotForm &F, TFendixImageCollection &AImages) {
             auto *name = new TFendixEdit(F.Back);
             name->SetStyleId(QStringLiteral("edits"));
             name->SetLabelSpacing(12);
             name->SetTitleLabel(QStringLiteral("가게 이름"));
             name->SetText(QStringLiteral("한솥도시락 강남점"));
             name->SetShowButton(true);
             name->SetImageCollection(&AImages);
             name->InnerButton()->SetImageIndex(0);
             name->InnerButton()->resize(36, 36);
             name->setGeometry(12, 12, 276, 56);
             // A Korean composition on its way: the syllable being typed is drawn.
             QInputMethodEvent composing(QStringLiteral("배"), {});
             // sendEvent delivers at once, so the event may live on the stack. It carries the
             // syllable as preedit text only; nothing is committed, and the edit's own text stays
             // the shop name set above.
             QApplication::sendEvent(name->InnerEdit(), &composing);
             auto *phone = new TFendixEdit(F.Back);
             phone->SetStyleId(QStringLiteral("edits"));
             phone->SetLabelSpacing(12);
             phone->SetTitleLabelPosition(TEditTitleLabelPosition::etlpOut);
             phone->SetTitleLabel(QStringLiteral("전화번호"));
             phone->SetHintLabelInvalid(QStringLiteral("전화번호를 확인해 주세요"));
             phone->SetPlaceholder(QStringLiteral("숫자만 입력"));
             // The first edit ends at 68, so 38 pixels are left between the two and 50 below this
             // one. The title placed outside the edit and the hint for invalid input need that
             // room.
             phone->setGeometry(12, 106, 276, 44);
             // This handler rejects whatever is typed, so the Validate call after it puts the edit
             // in its invalid state and the picture shows the hint. It has to be assigned before
             // that call.
             phone->OnValidate = [](QObject *, const QString &, bool &AValid) { AValid = false; };
             phone->Validate();
         }},
        {"edit_suggestions",
         {300, 220},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *search = new TFendixEdit(F.Back);
             search->SetStyleId(QStringLiteral("edits"));
             search->SetLabelSpacing(12);
             search->SetShowTitleLabel(false);
             search->SetPlaceholder(QStringLiteral("동 이름으로 검색"));
             search->SetButtonBehavior(TEditButtonBehavior::ebbDropDown);
             search->DropDownPanel()->SetItems({QStringLiteral("서울 강남구 역삼동"),
                                                QStringLiteral("서울 강남구 삼성동"),
                                                QStringLiteral("서울 서초구 서초동")});
             // The string must match one of the items above for the list to have a selected row to
             // show.
             search->DropDownPanel()->SetSelectedString(QStringLiteral("서울 강남구 삼성동"));
             search->setGeometry(12, 12, 276, 44);
             // The list is opened while the form is still hidden; the test shows and grabs it
             // afterwards. The edit ends at 56, which leaves 164 of the form's 220 pixels for the
             // list.
             search->ShowDropDown();
         }},
        {"memo",
         {320, 170},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *memo = new TFendixMemoEdit(F.Back);
             memo->SetStyleId(QStringLiteral("edits-memo"));
             memo->SetTitleLabelPosition(TEditTitleLabelPosition::etlpOut);
             memo->SetTitleLabel(QStringLiteral("요청사항"));
             memo->SetText(QStringLiteral("문 앞에 두고 벨 눌러주세요.\n수저는 빼주세요."));
             memo->setGeometry(12, 36, 296, 90);
             // The second memo has no text and no title, so its placeholder is what there is to
             // see, while the first shows text over two lines.
             auto *empty = new TFendixMemoEdit(F.Back);
             empty->SetStyleId(QStringLiteral("edits-memo"));
             empty->SetShowTitleLabel(false);
             empty->SetPlaceholder(QStringLiteral("라이더에게 전할 말을 적어 주세요"));
             empty->setGeometry(12, 134, 296, 30);
         }},
        {"item_box",
         {280, 230},
         [](TShotForm &F, TFendixImageCollection &AImages) {
             auto *box = new TFendixDropDownItemBox(F.Back);
             box->SetStyleId(QStringLiteral("dropdownboxes"));
             box->SetStyleIdDropDownPanel(QStringLiteral("dropdownpanels"));
             box->SetStyleIdDropDownItem(QStringLiteral("dropdownitems"));
             box->SetImageCollection(&AImages);
             box->SetImageIndex(0);
             box->SetImageMargins(QMargins(0, 0, 10, 0));
             box->SetImageCollectionItems(&AImages);
             for (const QString &text :
                  {QStringLiteral("최신 주문순"), QStringLiteral("조리 시간순"),
                   QStringLiteral("배달 거리순"), QStringLiteral("결제 금액순")})
                 box->Items().Add(text);
             // Only the second item has an image of its own, so the open list shows items with and
             // without one. It is also the item selected next.
             box->Items().Items(1)->SetImageIndex(0);
             box->SetSelectedIndex(1);
             box->setGeometry(12, 12, 256, 44);
             box->SetOpened(true);
         }},
        {"select_box",
         {280, 220},
         [](TShotForm &F, TFendixImageCollection &) {
             auto *box = new TFendixDropDownSelectBox(F.Back);
             box->SetStyleId(QStringLiteral("dropdownboxes"));
             box->SetStyleIdDropDownPanel(QStringLiteral("dropdownpanels"));
             box->SetStyleIdDropDownItem(QStringLiteral("dropdownitems"));
             box->SetPlaceholder(QStringLiteral("카테고리 선택"));
             for (const QString &text : {QStringLiteral("한식"), QStringLiteral("중식"),
                                         QStringLiteral("분식"), QStringLiteral("치킨")})
                 box->Items().Add(text);
             // The indices are given out of order, 3 before 0. The test of the chosen row needs
             // both of these rows chosen: it hovers row 0 and takes row 3 as its pattern.
             box->SetSelectedIndices({3, 0});
             box->setGeometry(12, 12, 256, 44);
             box->SetOpened(true);
         }},
    };
    return shots;
}

// Surroundings shared by the tests. GoogleTest makes a new fixture for each test, so the host and
// the images start afresh; the animation driver is a single shared instance and has to be put back
// by hand.
class ControlShots : public ::testing::Test
{
protected:
    ControlShots()
    {
        AddShippedStyles(Scope.Host);
        // With animations jumping to their end, a picture grabbed right after show holds the final
        // state. Otherwise a switch or an opening list could be caught half way, and the
        // comparison would depend on timing.
        TAnimationDriver::Instance().SetJumpToEnd(true);
        // The badge comes in 20, 40 and 60 pixels, that is one, two and three times the same
        // drawing. It must stay the first image added, because the builders refer to it as index
        // 0.
        Images.Add(QStringLiteral("badge"),
                   {Glyph(20, QColor(0x2E, 0xB8, 0x72)), Glyph(40, QColor(0x2E, 0xB8, 0x72)),
                    Glyph(60, QColor(0x2E, 0xB8, 0x72))});
        Images.Add(QStringLiteral("prev"), {Arrow(16, false)});
        Images.Add(QStringLiteral("next"), {Arrow(16, true)});
        Images.Add(QStringLiteral("dots"), {Dots(16)});
    }
    // The driver outlives the fixture, so the setting is undone here; left on, it would carry over
    // into other tests of the same program.
    ~ControlShots() override { TAnimationDriver::Instance().SetJumpToEnd(false); }
    void Check(const QString &AName, const QString &ASet, const QImage &AImage)
    {
        CheckControlShot(AName, ASet, AImage);
    }

    // Declared first, so it is constructed before the screens and the images and destroyed after
    // them. The constructor's body fills it with styles, and the tests choose the style set
    // through it.
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TFendixImageCollection Images;
};

// Goes through the whole table once per style set. A new entry in the table is therefore drawn and
// checked here without changes to the test.
TEST_F(ControlShots, EachControlInBothStyleSets)
{
    for (const QString &set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        // The name is set before the form and its controls exist, so they are built under the
        // right set rather than switched afterwards.
        Scope.Host.FStyleName = set;
        for (const TShot &shot : Shots()) {
            // The main form is kept by the class, not by the fixture, so it is cleared before each
            // new form; the form of the previous round has already been destroyed.
            TFendixFormBase::SetMainForm(nullptr);
            TShotForm form(shot.Size);
            shot.Build(form, Images);
            // The order matters: the controls are built first, then the form is initialised with
            // them in place, and only then is it shown and grabbed.
            form.InitializeForm();
            form.show();
            Check(QString::fromLatin1(shot.Name), set, form.grab().toImage());
        }
    }
}

// The pointer resting on a row, the focused one (a product open in its editor) or another:
// the row is painted in the style set's focused or hovered colours and its text keeps its
// colour (no light wash over it).
TEST_F(ControlShots, TheRowUnderThePointerKeepsItsColoursInBothStyleSets)
{
    // A copy of the table; the iterator found below points into it, so it has to last to the end
    // of the test.
    std::vector<TShot> shots = Shots();
    const auto table = std::find_if(shots.begin(), shots.end(), [](const TShot &AShot) {
        // Wrapped in QLatin1String to compare the characters. Comparing the two const char
        // pointers directly would compare addresses.
        return QLatin1String(AShot.Name) == QLatin1String("table_view");
    });
    ASSERT_NE(table, shots.end());
    for (const QString &set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        Scope.Host.FStyleName = set;
        TFendixFormBase::SetMainForm(nullptr);
        TShotForm form(table->Size);
        table->Build(form, Images);
        form.InitializeForm();
        form.show();
        auto *view = form.findChild<TFendixTableView *>();
        ASSERT_NE(view, nullptr);
        TTableControl *strip = view->ContentStrip();
        // Has to equal the row height set in the table's builder, as the pointer positions and the
        // sampled pixels are worked out from it.
        const int rowHeight = 44;
        // Row 1 is the focused one.
        for (const int row : {1, 2}) {
            SCOPED_TRACE(set.toStdString() + " row " + std::to_string(row));
            // The middle of the row in the strip's own coordinates. Row 0 starts at 0 there, so
            // the header does not count: row 1 gives 22 + 44 = 66 and row 2 gives 110.
            const QPoint at(150, row * rowHeight + rowHeight / 2);
            // The enter event is sent by hand so the strip learns of the pointer even where no
            // real one moves over it. It needs the point in strip, window and screen coordinates.
            // The wait after the move lets queued events run before the hovered index is read.
            QEnterEvent enter(at, strip->mapTo(strip->window(), at), strip->mapToGlobal(at));
            QApplication::sendEvent(strip, &enter);
            QTest::mouseMove(strip, at);
            QTest::qWait(20);
            EXPECT_EQ(view->HoveredIndex(), row);
            // The colours are read from the strip alone, where row n starts at n * 44. The picture
            // saved below is of the whole form and serves only for looking at.
            const QImage shot = strip->grab().toImage();
            SaveShot(QStringLiteral("uikit"), QStringLiteral("table_view_pointer_row%1").arg(row),
                     set, form.grab().toImage());
            // Focus wins over hover: row 1 is hovered as well, as checked above, yet is expected
            // in the focused colours. Row 2 is the case with hover alone.
            const TColorStatusType state =
                row == 1 ? TColorStatusType::cstFocused : TColorStatusType::cstHovered;
            // Beside the short time text, the row's own back.
            EXPECT_EQ(shot.pixelColor(80, row * rowHeight + 8), view->ColorsBack().Color(state));
            // The text's strokes in the text colour itself.
            int strokes = 0;
            // Counts the pixels of the row that match the text colour exactly. Smoothed edges of
            // the letters blend with the back and do not count, but the cores of the strokes do. A
            // light wash over the row would shift those too and bring the count down, while a
            // limit of 10 leaves room for differences between fonts.
            for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
                for (int x = 0; x < shot.width(); ++x)
                    strokes += shot.pixelColor(x, y) == view->ColorsText().Color(state) ? 1 : 0;
            EXPECT_GT(strokes, 10);
            // Ends the hover before the next row is tried, and checks that leaving resets the
            // index to -1 instead of keeping the last row.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(strip, &leave);
            EXPECT_EQ(view->HoveredIndex(), -1);
        }
    }
}

// The scroll bars that belong to a control (a drop-down box's list, an edit's suggestions, a
// table) are the style set's bars, dark in the dark set, not the platform's light ones.
TEST_F(ControlShots, TheBarsOfListsAndTablesAreTheStyleSetsBars)
{
    for (const QString &set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        SCOPED_TRACE(set.toStdString());
        Scope.Host.FStyleName = set;
        TFendixFormBase::SetMainForm(nullptr);
        TShotForm form(QSize(640, 420));
        // One list of twelve names serves both the box and the edit, so that their lists are
        // longer than what they show at once.
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append(QStringLiteral("%1번 매장").arg(i));
        auto *box = new TFendixDropDownItemBox(form.Back);
        box->SetStyleId(QStringLiteral("dropdownboxes"));
        for (const QString &text : twelve)
            box->Items().Add(text);
        box->setGeometry(12, 12, 200, 44);
        auto *search = new TFendixEdit(form.Back);
        search->SetStyleId(QStringLiteral("edits"));
        search->SetButtonBehavior(TEditButtonBehavior::ebbDropDown);
        // Four of the twelve suggestions fit at a time, so this list has to scroll.
        search->DropDownPanel()->SetDropDownCount(4);
        search->DropDownPanel()->SetItems(twelve);
        search->setGeometry(224, 12, 200, 44);
        auto *table = new TFendixTableView(form.Back);
        table->SetStyleId(QStringLiteral("tables"));
        table->SetRowHeight(44);
        table->setGeometry(436, 12, 192, 180);
        table->Columns().Add()->SetFieldName(QStringLiteral("name"));
        static TTableObjectList rows;
        rows.clear();
        // Twenty rows of 44 pixels make 880 against a table 180 high, so the vertical bar is
        // needed. As in the shot table, the pointers are bare numbers, and the static list is
        // cleared because the loop fills it once per style set.
        for (std::intptr_t i = 0; i < 20; ++i)
            rows.append(reinterpret_cast<void *>(i));
        table->SetObjects(&rows);
        form.InitializeForm();
        form.show();
        // Keyboard focus goes only to widgets in the active window, and the edit is given focus
        // further down.
        QApplication::setActiveWindow(&form);
        // Each list open in turn, as staff open them (the box, then the edit they type into).
        const auto check = [&](const char *AName, const TFendixScrollBar *ABar) {
            SCOPED_TRACE(AName);
            // Lets pending layout and paint events finish, so that the bar has its place and look
            // before the picture is taken and the bar is examined.
            QCoreApplication::processEvents();
            SaveShot(QStringLiteral("uikit"), QStringLiteral("bars_%1").arg(QLatin1String(AName)),
                     set, form.grab().toImage());
            ExpectKitScrollBar(&form, ABar, set);
        };
        box->SetOpened(true);
        check("list", box->DropDownPanel()->ScrollBar());
        // The first list is closed before the edit opens its own, so the second picture is not
        // covered by it.
        box->SetOpened(false);
        search->InnerEdit()->setFocus();
        search->ShowDropDown();
        check("suggestions", search->DropDownPanel()->DropDownScrollBar());
        check("table", table->VerticalBar());
        // The table lets go of the static list before the next round clears and refills it.
        table->SetObjects(nullptr);
    }
}

// A right press on a bar brings the platform's menu of the bar (scroll here, top, bottom, ...):
// drawn in the style set's colours, not light in the dark set.
TEST_F(ControlShots, TheMenuOfABarTakesTheStyleSetsColours)
{
    for (const QString &set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        SCOPED_TRACE(set.toStdString());
        const bool dark = set == QLatin1String("dark");
        Scope.Host.FStyleName = set;
        TFendixFormBase::SetMainForm(nullptr);
        TShotForm form(QSize(240, 320));
        auto *bar = new TFendixScrollBar(Qt::Vertical, form.Back);
        bar->SetStyleId(QStringLiteral("scrollbars"));
        // A range of 1000 with a page of 100 gives the bar something to scroll.
        bar->SetMax(1000);
        bar->SetPageSize(100);
        bar->setGeometry(200, 10, 12, 300);
        form.InitializeForm();
        form.show();
        QCoreApplication::processEvents();
        // The menu runs modally: it is looked at from inside its run.
        bool looked = false;
        // Registered before the click, because the click may not return until the menu is closed.
        // The callback does the checking and then closes the menu, without which its modal run
        // would go on.
        WhenShown<QMenu>(
            [&](QMenu *AMenu) {
                looked = true;
                const QImage picture = AMenu->grab().toImage();
                SaveShot(QStringLiteral("uikit"), QStringLiteral("bar_menu"), set, picture);
                // Taken at mid-width and three pixels above the lower edge, below the text of the
                // last entry, so that it shows the menu's ground.
                const QColor ground = picture.pixelColor(picture.width() / 2, picture.height() - 3);
                // Lightness runs from 0 to 255 and is split at 128. In the dark set the ground
                // must lie below it and the text, checked next, at or above it; in the default set
                // it is the other way round. Testing both catches dark text on a dark ground.
                EXPECT_EQ(ground.lightness() < 128, dark) << ground.name().toStdString();
                EXPECT_EQ(AMenu->palette().color(QPalette::WindowText).lightness() < 128, !dark);
                AMenu->close();
            },
            5000);
        // The click goes to the window, not to the bar widget, so that Qt itself turns the right
        // press into a context menu request as for a real mouse. The position is therefore mapped
        // from the bar to the form.
        QTest::mouseClick(form.windowHandle(), Qt::RightButton, {},
                          bar->mapTo(&form, bar->rect().center()));
        // Waits up to 500 times 10 ms, about five seconds, in case the menu comes only after the
        // click has returned, and stops as soon as the callback has run. The check after the loop
        // fails if no menu came at all, since the checks in the callback would then have been
        // passed over silently.
        for (int i = 0; i < 500 && !looked; ++i)
            QTest::qWait(10);
        EXPECT_TRUE(looked);
    }
}

// A multi-select list with the pointer on a chosen row: the row takes the hover back, and its box
// is drawn as on a chosen row away from the pointer (ticked, in the checked colours).
TEST_F(ControlShots, AChosenRowStaysTickedUnderThePointerInBothStyleSets)
{
    std::vector<TShot> shots = Shots();
    const auto select = std::find_if(shots.begin(), shots.end(), [](const TShot &AShot) {
        return QLatin1String(AShot.Name) == QLatin1String("select_box");
    });
    ASSERT_NE(select, shots.end());
    for (const QString &set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        SCOPED_TRACE(set.toStdString());
        Scope.Host.FStyleName = set;
        TFendixFormBase::SetMainForm(nullptr);
        TShotForm form(select->Size);
        select->Build(form, Images);
        form.InitializeForm();
        form.show();
        auto *box = form.findChild<TFendixDropDownSelectBox *>();
        ASSERT_NE(box, nullptr);
        TFendixDropDownItemsPanel *panel = box->DropDownPanel();
        TFendixDropDownItemsContainer *rows = panel->ItemsContainer();
        // The rest compares check boxes, so the test stops here if the list does not draw them.
        ASSERT_TRUE(panel->ShowCheckboxes());
        // Rows 0 and 3 are chosen; the pointer rests on row 0.
        panel->SetHoveredIndex(0);
        // Taken from the container of the rows, so row n starts at n * rowPx, without an offset
        // for the panel around it.
        const QImage shot = rows->grab().toImage();
        SaveShot(QStringLiteral("uikit"), QStringLiteral("select_box_pointer_on_chosen"), set,
                 form.grab().toImage());
        const int rowPx = panel->RowPx();
        // Both samples lie three pixels from the right edge and from the top of their row, clear
        // of the text and the box. Row 0 is chosen and hovered and must have the hover back; row 3
        // is chosen only and has the focused one.
        EXPECT_EQ(shot.pixelColor(shot.width() - 3, 3), rows->ColorsBack().Hovered());
        EXPECT_EQ(shot.pixelColor(shot.width() - 3, 3 * rowPx + 3), rows->ColorsBack().Focused());
        // The box of row 3 (where its checked back shows, left of the text) is drawn the same
        // in row 0, pixel for pixel, tick included.
        const QColor boxBack = rows->StyleColorSet(TStylePart::spCheckBoxBack)->Checked();
        // Starts empty and grows to the smallest rectangle around the matching pixels, as uniting
        // an empty QRect with another gives the other. Matches at (10,12) and (29,31) would give a
        // square 20 wide and 20 high. The y values are relative to the row, so the same rectangle
        // can be laid over row 0.
        QRect square;
        for (int y = 0; y < rowPx; ++y)
            for (int x = 0; x < rowPx; ++x)
                if (shot.pixelColor(x, 3 * rowPx + y) == boxBack)
                    square |= QRect(x, y, 1, 1);
        // If the checked colour was not found the rectangle is empty, and the loops below would
        // compare nothing and pass. A size above 8 also rules out a few stray pixels.
        ASSERT_GT(square.width(), 8);
        ASSERT_GT(square.height(), 8);
        // The loops include the last row and column because bottom() and right() of a QRect are
        // the last pixels inside it.
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x) {
                // The rounded corners blend with the row's own back.
                const bool corner = std::min(x - square.left(), square.right() - x) < 5
                                    && std::min(y - square.top(), square.bottom() - y) < 5;
                // Only the four corners of 5 by 5 pixels are left out, since both distances must
                // be below 5. For a square from 10 to 29 across that concerns 10 to 14 and 25 to
                // 29, near the top or bottom edge; the straight edges are still compared.
                if (corner)
                    continue;
                // ASSERT ends the test at the first differing pixel; with EXPECT one wrong tick
                // could print hundreds of failures.
                ASSERT_EQ(shot.pixelColor(x, y), shot.pixelColor(x, 3 * rowPx + y))
                    << x << "," << y;
            }
    }
}

// The close cross stands on the popup's own background in both style sets: no square of another
// colour around it until the pointer comes.
TEST_F(ControlShots, APopupsCloseCrossStandsOnThePopupsBackground)
{
    for (const QString &set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        SCOPED_TRACE(set.toStdString());
        Scope.Host.FStyleName = set;
        TFendixFormBase::SetMainForm(nullptr);
        TFendixPopupForm::TCreateArgs args;
        // CreateForm returns a plain pointer, and the unique_ptr deletes the popup at the end of
        // each round, before the next style set is chosen.
        std::unique_ptr<TClosablePopup> popup(TFendixFormBase::CreateForm<TClosablePopup>(args));
        popup->show();
        const QImage shot = popup->grab().toImage();
        SaveShot(QStringLiteral("uikit"), QStringLiteral("popup_close"), set, shot);
        const QColor background = popup->Panel->ColorsBack().Normal();
        // Guards the colour used as the yardstick: the popup's panel must really have the back
        // colour of "panels-background" in this set. Otherwise cross and panel could agree on a
        // wrong colour and the check below would still pass.
        ASSERT_EQ(background, FendixStyles()
                                  .GetStyle(set, QStringLiteral("panels-background"))
                                  ->GetColor(QStringLiteral("colors.back.normal")));
        // The cross has to be a direct child of the panel whose colour was read, so that this
        // panel is what lies behind it.
        ASSERT_EQ(popup->Close->parentWidget(), popup->Panel);
        ExpectCloseCrossOnBackground(popup.get(), popup->Close, background);
    }
}

TEST_F(ControlShots, PopupAndWizardInBothStyleSets)
{
    for (const QString &set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        Scope.Host.FStyleName = set;
        TFendixFormBase::SetMainForm(nullptr);
        {
            // The block ends the popup's life before the main form is cleared again and the wizard
            // is made, so the two windows never exist together.
            TFendixPopupForm::TCreateArgs args;
            std::unique_ptr<TShotPopup> popup(TFendixFormBase::CreateForm<TShotPopup>(args));
            popup->show();
            Check(QStringLiteral("popup"), set, popup->grab().toImage());
        }
        TFendixFormBase::SetMainForm(nullptr);
        std::unique_ptr<TFrmPageWizard> wizard(TFendixFormBase::CreateForm<TFrmPageWizard>());
        // The page is kept as a plain pointer and handed to the wizard; nothing here deletes it,
        // unlike the wizard itself. It is added before the wizard is shown, so the grabbed picture
        // contains it.
        auto *page = TFendixFormBase::CreateForm<TShotPage>();
        wizard->AddPage(page);
        wizard->SetShowPrevButton(true);
        wizard->show();
        // Half size keeps the golden image small.
        Check(QStringLiteral("page_wizard"), set,
              wizard->grab().toImage().scaled(344, 234, Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation));
    }
}

} // namespace
