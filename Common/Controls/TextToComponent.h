// Showing a text that may be too long for its panel: the panel keeps the
// end of the text, which is the part that changes as the user types.
// Main thread only.
#pragma once

#include <QString>

class QLabel;

class TTextToComponent
{
public:
    TTextToComponent() = delete;

    // The whole text when it is at most the panel's width less 3 pixels wide
    // in the panel's font; else its last n - 1 characters, n being the text's
    // length scaled by the panel's width over the text's width (rounded,
    // halves to even).
    static void SetTextToPanel(const QString& s, QLabel* panel);
};
