/*
 * Lets a project container drop or replace its project while keeping the cached model in step with
 * it, and fills a legend record field by field from the caller's values.
 */
#include "Source/Shell/Unit_Containers.h"

TProjectContainer::~TProjectContainer()
{
    FModel = nullptr;
    // The delegate is detached while the project is still held; a borrowing container never
    // detaches it.
    if (FProject && FHold == TProjectHold::Owning)
        FProject->SetApplicationDelegate(nullptr);
    FProject = nullptr;
}

void TProjectContainer::SetProject(TRef<ITaluvoProject> value)
{
    if (FProject && !value && FHold == TProjectHold::Owning)
        FProject->SetApplicationDelegate(nullptr);
    // The model is cleared first, so a nil value leaves no model of the previous project behind.
    FModel = nullptr;
    FProject = std::move(value);
    if (FProject)
        FModel = FProject->GetModel();
}

void InitColorTableRec(TColorTableRec& rec, const QString& title1, const QString& title2,
                       const TDigitCountFunc& digitCountFunc, void* digitCountParam, int32_t addDigitCount,
                       const uint32_t* colors, const double* values, int32_t valueCount)
{
    rec.Title1 = title1;
    rec.Title2 = title2;
    rec.DigitCountFunc = digitCountFunc;
    rec.DigitCountParam = digitCountParam;
    rec.AddDigitCount = addDigitCount;
    rec.Colors = colors;
    rec.Values = values;
    rec.ValueCount = valueCount;
}
