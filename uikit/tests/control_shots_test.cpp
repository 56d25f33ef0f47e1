#include "support/KitTestSupport.h"

#include "UAnimationDriver.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixDrawButtons.h"
#include "UFendixFormBases.h"
#include "UFendixImageCollections.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixStyles.h"
#include "UFendixTextBalloons.h"
#include "UFrmPageWizard.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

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
    explicit TShotForm(const QSize &ASize)
    {
        resize(ASize);
        Back = new TFendixPanel(this);
        Back->SetStyleId(QStringLiteral("panels-background"));
        Back->setGeometry(0, 0, ASize.width(), ASize.height());
    }
    TFendixPanel *Back;
};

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

QImage Glyph(int ASize, const QColor &AColor)
{
    QImage image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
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

struct TShot
{
    const char *Name;
    QSize Size;
    // Builds the control into AForm's back panel.
    std::function<void(TShotForm &, TFendixImageCollection &)> Build;
};

const std::vector<TShot> &Shots()
{
    static const std::vector<TShot> shots = {
        {"label",
         {220, 48},
         [](TShotForm &F, TFendixImageCollection &) {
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
             auto *c = new TFendixButton(F.Back);
             c->SetStyleId(QStringLiteral("buttons-outlined-medium-primary"));
             c->SetButtonType(TFendixButtonType::fbtCheck);
             c->SetText(QStringLiteral("배달"));
             c->setGeometry(114, 8, 96, 40);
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
             b->move(10, 10);
             b->SetAutoSize(true);
             b->SetText(QStringLiteral("5분 뒤 도착 예정입니다. 포장 부탁드려요."));
         }},
    };
    return shots;
}

// Pixels whose channels differ by more than 48, as a share of all pixels; 1 for a size change.
double DifferentShare(const QImage &AActual, const QImage &AGolden)
{
    if (AActual.size() != AGolden.size())
        return 1.0;
    const QImage a = AActual.convertToFormat(QImage::Format_ARGB32);
    const QImage g = AGolden.convertToFormat(QImage::Format_ARGB32);
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = g.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 48 || qAbs(qGreen(p) - qGreen(q)) > 48
                || qAbs(qBlue(p) - qBlue(q)) > 48)
                ++different;
        }
    return double(different) / double(a.width() * a.height());
}

class ControlShots : public ::testing::Test
{
protected:
    ControlShots()
    {
        AddShippedStyles(Scope.Host);
        TAnimationDriver::Instance().SetJumpToEnd(true);
        Images.Add(QStringLiteral("badge"),
                   {Glyph(20, QColor(0x2E, 0xB8, 0x72)), Glyph(40, QColor(0x2E, 0xB8, 0x72)),
                    Glyph(60, QColor(0x2E, 0xB8, 0x72))});
    }
    ~ControlShots() override { TAnimationDriver::Instance().SetJumpToEnd(false); }
    // Saves AImage for a look and, for the default set, compares it with its golden image.
    void Check(const QString &AName, const QString &ASet, const QImage &AImage)
    {
        const QString outDir = qEnvironmentVariable("DALVENOR_BINARY_DIR", QDir::tempPath());
        const QString shot =
            QDir(outDir).filePath(QStringLiteral("uikit_shot_%1_%2.png").arg(AName, ASet));
        EXPECT_TRUE(AImage.save(shot)) << shot.toStdString();
        if (ASet != QStringLiteral("default"))
            return;
        const QString sourceDir =
            qEnvironmentVariable("DALVENOR_SOURCE_DIR", QStringLiteral(DALVENOR_TEST_SOURCE_DIR));
        const QString golden =
            QDir(sourceDir).filePath(QStringLiteral("uikit/tests/golden/%1.png").arg(AName));
        if (qEnvironmentVariableIsSet("DALVENOR_UPDATE_GOLDEN")) {
            EXPECT_TRUE(AImage.save(golden)) << golden.toStdString();
            return;
        }
        const QImage expected(golden);
        ASSERT_FALSE(expected.isNull()) << "no golden image " << golden.toStdString();
        EXPECT_LE(DifferentShare(AImage, expected), 0.02) << AName.toStdString();
    }

    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TFendixImageCollection Images;
};

} // namespace

TEST_F(ControlShots, EachControlInBothStyleSets)
{
    for (const QString set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        Scope.Host.FStyleName = set;
        for (const TShot &shot : Shots()) {
            TFendixFormBase::SetMainForm(nullptr);
            TShotForm form(shot.Size);
            shot.Build(form, Images);
            form.InitializeForm();
            form.show();
            Check(QString::fromLatin1(shot.Name), set, form.grab().toImage());
        }
    }
}

TEST_F(ControlShots, PopupAndWizardInBothStyleSets)
{
    for (const QString set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        Scope.Host.FStyleName = set;
        TFendixFormBase::SetMainForm(nullptr);
        {
            TFendixPopupForm::TCreateArgs args;
            std::unique_ptr<TShotPopup> popup(TFendixFormBase::CreateForm<TShotPopup>(args));
            popup->show();
            Check(QStringLiteral("popup"), set, popup->grab().toImage());
        }
        TFendixFormBase::SetMainForm(nullptr);
        std::unique_ptr<TFrmPageWizard> wizard(TFendixFormBase::CreateForm<TFrmPageWizard>());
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
