#include "Common/Controls/TextToComponent.h"

#include <QFontMetrics>
#include <QLabel>

#include <cmath>

void TTextToComponent::SetTextToPanel(const QString& s, QLabel* panel)
{
    if (!panel)
        return;
    const int textWidth = panel->fontMetrics().horizontalAdvance(s);
    if (textWidth <= panel->width() - 3) {
        panel->setText(s);
        return;
    }
    const auto n = static_cast<qsizetype>(std::nearbyint(static_cast<double>(s.size()) * panel->width() / textWidth));
    panel->setText(n - 1 > 0 ? s.right(n - 1) : QString());
}
