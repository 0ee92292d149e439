// The plan the snapping tests run on: the root plan scene of the plan-scene
// library and a project of the core library, both loaded from the program
// folder, drawn by the model painter's recording twin over a buffer
// viewport of 1000 x 800 px showing 0..50 x 0..40 m (20 px per metre, the
// origin at pixel (0, 800)).
#pragma once

#include "Source/App/Unit_DllLoader.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"
#include "Tests/Painters/RecordingPainters.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

class TSnappingPlan
{
public:
    TSnappingPlan()
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        TRef<IPlateScene> scene;
        CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene));
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(Project));
        Scene = QueryRef<IModelScene>(scene);
        EXPECT_TRUE(Scene && Project) << "the libraries are in " TALUVO_BIN_DIR;
        if (!Scene || !Project)
            return;
        Painter->SetBufferViewport(0, 0, 1000, 800);
        Painter->SetRealRect(0, 0, 50, 40);
        Scene->SetGraph(Painter);
        Scene->SetProject(Project);
        Container.SetScene(Scene);
        Projects.SetProject(Project);
    }
    // Everything the libraries made is released before they are unloaded.
    ~TSnappingPlan()
    {
        Container.SetScene(nullptr);
        Projects.SetProject(nullptr);
        Scene = nullptr;
        Project = nullptr;
        TDllLoader::FreeInstance();
    }
    TSnappingPlan(const TSnappingPlan&) = delete;
    TSnappingPlan& operator=(const TSnappingPlan&) = delete;

    static QPoint Pixel(double x, double y) { return {int(std::lround(x * 20)), int(std::lround(800 - y * 20))}; }

    IModel& Model() { return *Project->GetModel(); }
    void AddPlate(double x, double y, double width, double height)
    {
        TRef<IKVPolygon> contour = MakeCounted<TKVPolygon>();
        for (auto [px, py] : {std::pair{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}})
            contour->GetPoints()->AddNew(px, py);
        TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
        contours->Add(contour);
        Model().GetPlates()->CreatePlate(contours.get());
    }
    // One underlay of the given lines, in one group.
    void AddUnderlay(std::initializer_list<std::array<double, 4>> lines)
    {
        TRef<ISubstrate> underlay = Project->GetAuxGeometry()->GetSubstrates()->AddSubstrate(QStringLiteral("dxf"));
        TRef<ISubstrateGroup> group = underlay->AddGroup();
        for (const auto& l : lines)
            group->AddLine(l[0], l[1], l[2], l[3]);
        underlay->FitFrame();
    }

    TRef<IModelScene> Scene;
    TRef<TRecordingTaluvoPainter> Painter = MakeCounted<TRecordingTaluvoPainter>();
    TRef<ITaluvoProject> Project;
    TSceneContainer Container;
    TProjectContainer Projects;
};
