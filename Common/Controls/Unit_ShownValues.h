// The numbers a form has shown in its fields, each with the text it was
// shown as. A field whose text is still that text reads back the exact
// number, so a value the user never touched is written back as it was and
// not as its rounded text (0.000004 m shown "0,00" mm stays 0.000004).
//
// Main thread only. The widgets are borrowed; a widget that goes is simply
// never asked for again.
#pragma once

#include <QString>

#include <map>
#include <optional>

class QWidget;

class TShownValues
{
public:
    // The widget's current text now shows value.
    void Remember(QWidget* control, double value);
    // The remembered number while the widget's text is the one it was shown
    // with; nothing after the text changed or when nothing was remembered.
    std::optional<double> Unchanged(QWidget* control) const;

private:
    struct TShown
    {
        QString Text;
        double Value = 0;
    };
    std::map<const QWidget*, TShown> FShown;
};
