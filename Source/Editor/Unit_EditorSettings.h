// The plate editor's settings as the application sees them: the snapping
// settings of the cursor binder, edited by the application settings dialog
// and kept in the application's settings file.
//
// Implemented by the plate editor (one settings object per editor). Main
// thread only.
#pragma once

#include "Common/Base/Interfaces.h"

#include <cstdint>

struct IBindSettings : virtual IInterface
{
    TALUVO_IID("{9B18CEA2-8517-427F-A842-605A9752C508}");
    // The snapping grid's origin and steps, metres; all 0 without binders.
    virtual void GetGridParams(double& x0, double& y0, double& dx, double& dy) = 0;
    virtual void SetGridParams(double x0, double y0, double dx, double dy) = 0;
    // False without binders.
    virtual void SetIsGridAdaptive(bool value) = 0;
    virtual bool GetIsGridAdaptive() = 0;
    // The program-wide snapping distance in pixels, shared by every binder.
    virtual int32_t GetCursorScreenTolerance() = 0;
    virtual void SetCursorScreenTolerance(int32_t value) = 0;
    // The length step of line snapping, metres; NaN without binders.
    virtual void SetLineStep(double value) = 0;
    virtual double GetLineStep() = 0;
    // Whether line-step snapping is on.
    virtual void SetIsStepBindActive(bool value) = 0;
    virtual bool GetIsStepBindActive() = 0;
    // The program-wide measuring precision, metres.
    virtual double GetMeasureTolerance() = 0;
    virtual void SetMeasureTolerance(double value) = 0;
};

struct IEditorSettings : virtual IInterface
{
    TALUVO_IID("{8BE23514-CAAC-498E-A9AB-51CE87F7204F}");
    virtual TRef<IBindSettings> GetBinderSettings() = 0;
};
