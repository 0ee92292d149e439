/*
 * Tests that SetTextToPanel shows a text whole when it fits the label's width and otherwise keeps
 * only as much of its end as fits.
 */
#include "Common/Controls/TextToComponent.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SetTextToPanel, ShowsATextThatFitsWhole)
{
    QLabel panel;
    const QString text = "12,5;-3";
    // Exactly the width less 3 pixels still fits.
    panel.resize(panel.fontMetrics().horizontalAdvance(text) + 3, 20);
    TTextToComponent::SetTextToPanel(text, &panel);
    EXPECT_EQ(panel.text(), text);
}

TEST(SetTextToPanel, KeepsTheEndOfATextTooWide)
{
    QLabel panel;
    const QString text = "1234567890;1234567890";
    const int textWidth = panel.fontMetrics().horizontalAdvance(text);
    panel.resize(textWidth / 2, 20);
    TTextToComponent::SetTextToPanel(text, &panel);
    // n is the number of characters a width-proportional share allows; at half width and 21
    // characters, about 10. The panel is expected to keep one fewer than n.
    const auto n = static_cast<qsizetype>(std::nearbyint(double(text.size()) * panel.width() / textWidth));
    EXPECT_EQ(panel.text(), text.right(n - 1));
    EXPECT_LT(panel.text().size(), text.size());
    EXPECT_TRUE(text.endsWith(panel.text()));
    // A width of 1 pixel fits nothing, so the panel shows empty text.
    panel.resize(1, 20);
    TTextToComponent::SetTextToPanel(text, &panel);
    EXPECT_EQ(panel.text(), "");
}

} // namespace
