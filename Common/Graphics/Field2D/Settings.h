// The colouring settings of a data manager: calculation type, number of
// colour ranges and the kind of steps. Plain values, no notification.
#pragma once

#include "Common/Graphics/Field2D/External.h"

class TField2DSettings : public TInterfacedObject, public IField2DSettings
{
    TALUVO_INTERFACES(TField2DSettings, IField2DSettings)

public:
    TF2DCalculationType GetCalculationType() override { return FCalculationType; }
    void SetCalculationType(TF2DCalculationType value) override { FCalculationType = value; }
    int32_t GetRangeCount() override { return FRangeCount; }
    void SetRangeCount(int32_t value) override { FRangeCount = value; }
    bool GetIsEqualSteps() override { return FIsEqualSteps; }
    void SetIsEqualSteps(bool value) override { FIsEqualSteps = value; }
    void Assign(IField2DSettings* source) override;

private:
    TF2DCalculationType FCalculationType = TF2DCalculationType::f2dctIsolines;
    int32_t FRangeCount = 10;
    bool FIsEqualSteps = false;
};
