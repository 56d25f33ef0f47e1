/*
 * Checks when a control takes its style from a design-time JSON file. The fixture writes a file
 * with the single style x before each test, and a test that wants design-time behaviour calls
 * EnableDesignTimeStyles before it creates controls. That switch outlasts the controls, so
 * TearDown turns it off again.
 */
#include "support/KitTestSupport.h"

#include "UComponentStyles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns nothing because ASSERT_TRUE needs a void function. The file is closed when it goes out
// of scope, so the text is on disk when the caller goes on.
void Write(const QString &APath, const char *AText)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText);
}

class TRadio final : public TFendixControl
{
public:
    using TFendixControl::TFendixControl;
    TStyleClass StyleClass() const override { return TStyleClass::scRadio; }
};

class DesignTimeStyles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath(QStringLiteral("styles.json"));
        Write(Path, R"({"x": {"font": {"height": 10},
                              "colors": {"back": {"normal": "#102030"},
                                         "checked": {"normal": "#0a0b0c"},
                                         "check": {"normal": "#ffffff"}}}})");
    }
    void TearDown() override { DisableDesignTimeStyles(); }
    QTemporaryDir Dir;
    QString Path;
    TScopedTestHost Scope;
};

// Design-time styles are not enabled here, so the file's back colour #102030 must not replace the
// colour set by hand, neither through Assign nor through AdjustStyle.
TEST_F(DesignTimeStyles, RunTimeNeverReadsTheDesignFile)
{
    QWidget parent;
    TFendixControl source(&parent);
    TFendixControl copy(&parent);
    source.SetStyleId(QStringLiteral("x"));
    copy.ColorsBack().SetNormal(QColor(1, 2, 3));
    source.ColorsBack().SetNormal(QColor(1, 2, 3));
    copy.Assign(source);
    copy.AdjustStyle(QStringLiteral("x"));
    EXPECT_EQ(copy.StyleId(), QStringLiteral("x"));
    EXPECT_EQ(copy.ColorsBack().Normal(), QColor(1, 2, 3));
}

TEST_F(DesignTimeStyles, DesignerReadsTheFileOnceAndKeepsHeightsUnscaled)
{
    EnableDesignTimeStyles(Path);
    QWidget parent;
    SetScaleFactorOf(&parent, 2.0);
    TFendixControl control(&parent);
    // With a factor of 2 a scaled font would be 20 pixels high; the file's 10 is expected
    // unchanged.
    SetScaleFactorOf(&control, 2.0);
    control.SetStyleId(QStringLiteral("x"));
    EXPECT_EQ(control.ColorsBack().Normal(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(control.font().pixelSize(), 10);

    // The file changes: the designer keeps what it read.
    Write(Path, R"({"y": {"colors": {"back": {"normal": "#ffffff"}}}})");
    // Style y exists in the rewritten file alone, so the control keeps the back colour of x
    // instead of turning white.
    control.SetStyleId(QStringLiteral("y"));
    EXPECT_EQ(control.ColorsBack().Normal(), QColor(0x10, 0x20, 0x30));
}

TEST_F(DesignTimeStyles, RadioReadsCheckedAtDesignTime)
{
    EnableDesignTimeStyles(Path);
    QWidget parent;
    TRadio radio(&parent);
    radio.SetStyleId(QStringLiteral("x"));
    // The expected colour is the file's "checked" entry, not the white of "check".
    EXPECT_EQ(radio.ColorsObject().Normal(), QColor(0x0A, 0x0B, 0x0C));
}

} // namespace
