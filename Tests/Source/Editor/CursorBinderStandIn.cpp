#include "Tests/Source/Editor/CursorBinderStandIn.h"

#include "Source/Editor/Unit_CursorBinder.h"

namespace {

void Log(const std::string& entry)
{
    if (CursorBinderScript().Log)
        CursorBinderScript().Log->push_back("binder:" + entry);
}

} // namespace

TCursorBinderScript& CursorBinderScript()
{
    static TCursorBinderScript script;
    return script;
}

TCursorBinder::TCursorBinder(TSceneContainer*) {}

TCursorBinder::~TCursorBinder() = default;

void TCursorBinder::SetCursorPos(int32_t x, int32_t y)
{
    Log("SetCursorPos " + std::to_string(x) + " " + std::to_string(y));
    TCursorBinderScript& s = CursorBinderScript();
    s.HighLightingChanged = s.NextMoveChangesHighLighting;
    if (s.HighLightingChanged)
        s.HighLightingShown = !s.HighLightingShown;
}

bool TCursorBinder::HighLightingChanged()
{
    const TCursorBinderScript& s = CursorBinderScript();
    return s.CrossOn && s.HighLightingChanged;
}

void TCursorBinder::SkipHighLighting()
{
    Log("SkipHighLighting");
    CursorBinderScript().HighLightingShown = false;
}

bool TCursorBinder::GetCrossOn() { return CursorBinderScript().CrossOn; }

void TCursorBinder::SetCrossOn(bool value)
{
    Log(value ? "SetCrossOn 1" : "SetCrossOn 0");
    CursorBinderScript().CrossOn = value;
}
