/*
 * Checks that a caption is fitted to its box in a set order: the given font if the text fits, then
 * a smaller size down to a minimum, and finally a cut ending in three dots. The first tests call
 * CaptionFit::Fit directly, while the later ones go through a real button and read back what it
 * drew. Box widths are derived from measured text rather than fixed pixel counts, so most
 * expectations do not depend on the exact metrics of the installed font.
 */
#include "TestSupport/QtApplication.h"
#include "app/desktop/CaptionFit.h"
#include "frame/bars/CZEVButton.h"
#include "frame/bars/IBarButtonOwner.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QFontMetricsF>
#include <QRect>
#include <QVariantList>
#include <QVariantMap>

namespace {

// Minimal owner for the buttons under test: it never flashes, ignores releases and supplies no
// fonts, so the button has to work with a null font list.
class QuietOwner : public IBarButtonOwner {
public:
    bool ButtonFlashOn() const override { return false; }
    void ButtonReleased() override {}
    IListFonts* ButtonFonts() const override { return nullptr; }
};

class CaptionFitTest : public testing::Test {
protected:
    // Fonts, font metrics and widgets need a Qt application object, so this runs before each test
    // body.
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    static QFont RuleFont(double points)
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        font.setPointSizeF(points);
        return font;
    }
};

TEST_F(CaptionFitTest, ACaptionThatFitsKeepsTheRulesFont)
{
    const QFont rule = RuleFont(14);
    const CaptionFit::Fitted fitted = CaptionFit::Fit(rule, QStringLiteral("OK"), QRect(0, 0, 200, 40), nullptr);
    EXPECT_EQ(fitted.text, QStringLiteral("OK"));
    EXPECT_DOUBLE_EQ(fitted.font.pointSizeF(), 14.0);
    EXPECT_FALSE(fitted.elided);
}

TEST_F(CaptionFitTest, ACaptionTooLongShrinksThenIsCutWithDots)
{
    const QFont rule = RuleFont(19.5);
    const QString caption = QStringLiteral("Acknowledge");
    const QFontMetricsF atRule(rule);
    const QFontMetricsF atMinimum(RuleFont(CaptionFit::kMinPointSize));
    // A box that takes the caption only at a smaller size: the largest that fits.
    const int width = static_cast<int>(std::ceil(atRule.horizontalAdvance(caption) * 0.7));
    // The box is 0.7 of the caption's width at 19.5 points, rounded up: a caption 100 wide gets a
    // box of 70, which forces a smaller size.
    const CaptionFit::Fitted smaller = CaptionFit::Fit(rule, caption, QRect(0, 0, width, 40), nullptr);
    EXPECT_EQ(smaller.text, caption);
    EXPECT_LT(smaller.font.pointSizeF(), 19.5);
    EXPECT_GE(smaller.font.pointSizeF(), CaptionFit::kMinPointSize);
    EXPECT_LE(QFontMetricsF(smaller.font).horizontalAdvance(caption), width);
    QFont larger = smaller.font;
    // One step up must overflow the box, which proves that the fit stopped at the largest size
    // that works and did not just pick any smaller one.
    larger.setPointSizeF(smaller.font.pointSizeF() + CaptionFit::kStepPoints);
    EXPECT_GT(QFontMetricsF(larger).horizontalAdvance(caption), width);

    // Too long even at the smallest size: cut at its end with "...".
    const int narrow = static_cast<int>(atMinimum.horizontalAdvance(caption) * 0.6);
    // Only 0.6 of the width at the minimum size is offered, so shrinking alone cannot succeed: 50
    // wide at the minimum leaves a box of 30.
    const CaptionFit::Fitted cut = CaptionFit::Fit(rule, caption, QRect(0, 0, narrow, 40), nullptr);
    EXPECT_DOUBLE_EQ(cut.font.pointSizeF(), CaptionFit::kMinPointSize);
    EXPECT_TRUE(cut.elided);
    EXPECT_TRUE(cut.text.endsWith(QStringLiteral("...")));
    // Dropping the three dots must leave a prefix of the caption, so text is lost only from the
    // end.
    EXPECT_TRUE(caption.startsWith(cut.text.chopped(3)));
    EXPECT_LE(QFontMetricsF(cut.font).horizontalAdvance(cut.text), narrow);
}

TEST_F(CaptionFitTest, BarButtonsDrawWhatFitsAndSayWhatTheyDrew)
{
    QuietOwner owner;
    const QString caption = QStringLiteral("Engine room");
    enum class Expect { RuleSize, Smaller, Cut };
    // Widths by how much of the caption at the rule's size the box takes.
    const struct {
        // With a caption 100 wide at the rule's size, the shares give boxes of 150, 92 and 30.
        double share;
        Expect expect;
    } cases[] = {{1.5, Expect::RuleSize}, {0.92, Expect::Smaller}, {0.3, Expect::Cut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        CZEVButton button(1021, owner);
        button.resize(100, 40);
        // Subtracting the caption box leaves a rectangle as wide as the button's horizontal
        // margins: a box of 90 in a button of 100 leaves 10. Adding that back below gives the
        // caption box the intended share, provided the margins do not change with the button's
        // size.
        const QRect border = button.rect().adjusted(0, 0, -button.CaptionBox().width(), 0);
        // The button is passed as the paint device so that points convert to pixels at its
        // resolution.
        const double atRule = QFontMetricsF(button.RuleFont(), &button).horizontalAdvance(caption);
        button.resize(static_cast<int>(atRule * c.share) + border.width(), 40);
        button.SetButtonText(caption.toStdU16String());
        const CaptionFit::Fitted& drawn = button.DrawnCaption();
        const QRect box = button.CaptionBox();
        EXPECT_LE(QFontMetricsF(drawn.font, &button).horizontalAdvance(drawn.text), box.width());
        switch (c.expect) {
        case Expect::RuleSize:
            EXPECT_EQ(drawn.text, caption);
            EXPECT_DOUBLE_EQ(drawn.font.pointSizeF(), button.RuleFont().pointSizeF());
            break;
        case Expect::Smaller:
            EXPECT_EQ(drawn.text, caption);
            EXPECT_LT(drawn.font.pointSizeF(), button.RuleFont().pointSizeF());
            EXPECT_GE(drawn.font.pointSizeF(), CaptionFit::kMinPointSize);
            break;
        case Expect::Cut:
            EXPECT_TRUE(drawn.elided);
            EXPECT_TRUE(drawn.text.endsWith(QStringLiteral("...")));
            EXPECT_DOUBLE_EQ(drawn.font.pointSizeF(), CaptionFit::kMinPointSize);
            break;
        }
        // The same for a check that reads the widget.
        const QVariantList recorded = button.property("drawnTexts").toList();
        // Fatal on purpose, because front() on an empty list is invalid.
        ASSERT_EQ(recorded.size(), 1);
        const QVariantMap entry = recorded.front().toMap();
        EXPECT_EQ(entry.value(QStringLiteral("text")).toString(), drawn.text);
        EXPECT_EQ(entry.value(QStringLiteral("fullText")).toString(), caption);
        EXPECT_EQ(entry.value(QStringLiteral("box")).toRect(), box);
        EXPECT_EQ(entry.value(QStringLiteral("elided")).toBool(), drawn.elided);
    }
}

TEST_F(CaptionFitTest, AResizedButtonFitsItsCaptionAgain)
{
    QuietOwner owner;
    CZEVButton button(1021, owner);
    button.resize(40, 40);
    // Qt holds back resize events for a hidden widget until it is shown, so the button must be
    // visible for the second resize to reach it at once.
    button.show();
    button.SetButtonText(u"Acknowledge");
    // Confirms the starting state; without a cut here, the later checks would not show that the
    // resize caused a new fit.
    EXPECT_TRUE(button.DrawnCaption().elided);
    button.resize(400, 40);
    EXPECT_FALSE(button.DrawnCaption().elided);
    EXPECT_EQ(button.DrawnCaption().text, QStringLiteral("Acknowledge"));
}

} // namespace
