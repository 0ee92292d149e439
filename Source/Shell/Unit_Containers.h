// The holders through which the application, the editor, the report
// controllers and the report picture library share the current project and
// the application interface, and the initialiser of a field legend's colour scale.
//
// Each owner makes its own container instances. A container holds counted
// references and frees nothing else. Main thread only.
#pragma once

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Source/Shell/Unit_AppInterfaces.h"

#include "Common/Base/Interfaces.h"

// Whether a project container owns the project's tie to the program: an
// owning container detaches the project's application delegate when it lets
// the project go; a borrowing one (a report picture's) never does, so the
// program keeps hearing the live project.
enum class TProjectHold : uint8_t
{
    Owning,
    Borrowing
};

class TProjectContainer
{
public:
    explicit TProjectContainer(TProjectHold hold = TProjectHold::Owning) : FHold(hold) {}
    TProjectContainer(const TProjectContainer&) = delete;
    TProjectContainer& operator=(const TProjectContainer&) = delete;
    // An owning container detaches the held project's application delegate.
    ~TProjectContainer();

    const TRef<ITaluvoProject>& Project() const { return FProject; }
    // The project's model, cached when the project is set.
    const TRef<IModel>& Model() const { return FModel; }
    // nil after a project first detaches that project's delegate (owning
    // containers only); replacing one project by another does not (the
    // project manager does it).
    void SetProject(TRef<ITaluvoProject> value);

private:
    TProjectHold FHold;
    TRef<ITaluvoProject> FProject;
    TRef<IModel> FModel;
};

// The holder of the one application's interface.
class TPlateAppContainer
{
public:
    TPlateAppContainer() = default;
    TPlateAppContainer(const TPlateAppContainer&) = delete;
    TPlateAppContainer& operator=(const TPlateAppContainer&) = delete;

    const TRef<IPlateApplication>& Application() const { return FPlateApplication; }
    void SetApplication(TRef<IPlateApplication> value) { FPlateApplication = std::move(value); }

private:
    TRef<IPlateApplication> FPlateApplication;
};

// Fills a legend record; the titles and the function are copies, the
// arrays are the caller's and are only pointed to.
void InitColorTableRec(TColorTableRec& rec, const QString& title1, const QString& title2,
                       const TDigitCountFunc& digitCountFunc, void* digitCountParam, int32_t addDigitCount,
                       const uint32_t* colors, const double* values, int32_t valueCount);
