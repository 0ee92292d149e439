// The results display of the tests' doubles: it shows nothing, answers
// nothing and is never active. Each double derives from it and overrides
// what it records or answers.
#pragma once

#include "Source/Editor/Unit_ModelEditorBase.h"

class TNullResultsManager : public TResultsManagerBase
{
public:
    void SetFieldDataType(TFieldDataType) override {}
    TFieldDataType GetFieldDataType() override { return TFieldDataType::dtUnknown; }
    void SetPileFieldDataType(TPileFieldDataType) override {}
    TPileFieldDataType GetPileFieldDataType() override { return TPileFieldDataType::pfdtUnknown; }
    void SetResReportDisplayAbility(bool) override {}
    TRef<IOneField2DSettings> GetCurrFieldSettings() override { return nullptr; }
    void SetOnFieldTypeChanged(TFieldTypeChangedEvent) override {}
    TRef<IField2DDataSummary> GetCurrDataSummary() override { return nullptr; }
    TRef<IOneField2DSettings> GetCurrPileFieldSettings() override { return nullptr; }
    TRef<IField2DDataSummary> GetCurrPileDataSummary() override { return nullptr; }
    void Initialize() override {}
    void Activate() override {}
    void DeActivate() override {}
    void Refresh() override {}
    void RefreshActivity() override {}
    bool GetActive() override { return false; }
};
