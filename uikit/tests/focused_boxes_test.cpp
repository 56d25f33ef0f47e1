#include "support/KitTestSupport.h"

#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixFormBases.h"
#include "UFendixMemoEdits.h"

#include <QApplication>
#include <QPointer>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct TFocusedBoxCase
{
    const char *Name;
    std::function<QWidget *(QWidget *)> Make;
};

class FocusedBoxes : public ::testing::TestWithParam<TFocusedBoxCase>
{
protected:
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
};

// A page of a window that stays may be freed while one of its boxes holds the focus: the focus
// leaves the freed box, and the box's own watch of the application's focus is gone before its
// parts are (the sanitizers tell otherwise).
TEST_P(FocusedBoxes, AreFreedWhileTheyHoldTheFocusWithoutWatchingIt)
{
    TFendixFormBase form;
    form.resize(400, 300);
    QWidget *box = GetParam().Make(&form);
    box->setGeometry(10, 60, 200, 60);
    form.show();
    QApplication::setActiveWindow(&form);
    ClickOn(box, QPoint(20, 20));
    ASSERT_TRUE(box->hasFocus());
    delete box;
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FocusedBoxes,
                         ::testing::Values(TFocusedBoxCase{"DropDownItemBox",
                                                           [](QWidget *AParent) -> QWidget * {
                                                               return new TFendixDropDownItemBox(
                                                                   AParent);
                                                           }},
                                           TFocusedBoxCase{"EditBox",
                                                           [](QWidget *AParent) -> QWidget * {
                                                               return new TFendixEdit(AParent);
                                                           }},
                                           TFocusedBoxCase{"MemoEdit",
                                                           [](QWidget *AParent) -> QWidget * {
                                                               return new TFendixMemoEdit(AParent);
                                                           }}),
                         NamedCase<TFocusedBoxCase>);

} // namespace
