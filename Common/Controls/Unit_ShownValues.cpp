#include "Common/Controls/Unit_ShownValues.h"

#include "Common/Controls/Helper/Control.h"

void TShownValues::Remember(QWidget* control, double value)
{
    QString text;
    if (TControlHelper::GetValue(control, text))
        FShown[control] = {text, value};
    else
        FShown.erase(control);
}

std::optional<double> TShownValues::Unchanged(QWidget* control) const
{
    const auto it = FShown.find(control);
    QString text;
    if (it == FShown.end() || !TControlHelper::GetValue(control, text) || text != it->second.Text)
        return std::nullopt;
    return it->second.Value;
}
