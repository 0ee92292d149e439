// The holders of the current project and of the soil-types catalogue, over
// the real core and catalogue objects.
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/Unit_LithexContainer.h"

#include "Family/Lithex/Unit_LithexLib.h"
#include "Family/TaluvoCore/Unit_Project.h"
#include "Tests/Family/TaluvoCore/CoreTestDoubles.h"

#include <gtest/gtest.h>

namespace {

// Pairs a fresh core project with a recording delegate attached at construction, so a test can
// later check whether that delegate is still attached.
struct TAttachedProject
{
    TRef<TTaluvoProject> Project = MakeCounted<TTaluvoProject>();
    TRef<TRecordingDelegate> Delegate = MakeCounted<TRecordingDelegate>();

    TAttachedProject() { Project->SetApplicationDelegate(Delegate); }
    // A change the delegate hears while it is attached.
    bool DelegateHearsChange()
    {
        // Clearing the log first makes only the following change count; raising the mesh's
        // approximate count by one is the change, and a non-empty log means the delegate still
        // heard it.
        Delegate->Log.clear();
        Project->GetSettings()->GetMesh()->SetApproxCount(Project->GetSettings()->GetMesh()->GetApproxCount() + 1);
        return !Delegate->Log.isEmpty();
    }
};

// The replaced project keeps its delegate because the container leaves that to the project
// manager, while clearing with nullptr detaches the held one and leaves no project and no model.
TEST(ProjectContainerTest, DroppingTheProjectDetachesItsDelegateReplacingItDoesNot)
{
    TAttachedProject first;
    TAttachedProject second;
    TProjectContainer container;
    container.SetProject(first.Project);
    EXPECT_EQ(container.Project().get(), static_cast<ITaluvoProject*>(first.Project.get()));
    container.SetProject(second.Project);
    EXPECT_TRUE(first.DelegateHearsChange()) << "the project manager detaches a replaced project itself";
    container.SetProject(nullptr);
    EXPECT_FALSE(second.DelegateHearsChange());
    EXPECT_FALSE(container.Project());
    EXPECT_FALSE(container.Model());
}

// Leaving the inner scope destroys the container, and the delegate no longer hears changes
// afterwards.
TEST(ProjectContainerTest, DestructionDetachesTheHeldProject)
{
    TAttachedProject held;
    {
        TProjectContainer container;
        container.SetProject(held.Project);
    }
    EXPECT_FALSE(held.DelegateHearsChange());
}

// A report picture's own container leaves the program's delegate on the
// live project, however it lets the project go.
TEST(ProjectContainerTest, ABorrowingContainerNeverDetachesTheDelegate)
{
    TAttachedProject held;
    {
        TProjectContainer container(TProjectHold::Borrowing);
        container.SetProject(held.Project);
        // Letting go with nullptr and taking the project again both leave the delegate attached,
        // as the final check shows.
        container.SetProject(nullptr);
        container.SetProject(held.Project);
    }
    EXPECT_TRUE(held.DelegateHearsChange());
}

TEST(LithexContainerTest, SoilTypeNeedsTheCatalogue)
{
    TLithexContainer container;
    // With no catalogue set, a lookup gives stUnknown; the same names resolve only after a default
    // catalogue is set.
    EXPECT_EQ(container.SoilType(QStringLiteral("Глина")), TSoilType::stUnknown);
    container.SetLithexLib(MakeCounted<TLithexLib>());
    EXPECT_EQ(container.SoilType(QStringLiteral("Глина")), TSoilType::stClay);
    EXPECT_EQ(container.SoilType(QStringLiteral("суглинок")), TSoilType::stLoam) << "looked up with option 1";
}

TEST(ColorTableRecTest, InitCopiesTitlesAndFunctionAndPointsToTheArrays)
{
    const uint32_t colors[2] = {0x0000FF, 0x00FF00};
    const double values[3] = {0.0, 1.0, 2.0};
    int param = 0;
    TColorTableRec rec;
    // The titles are compared by value, but the arrays and the parameter are compared by pointer,
    // so the record must point at the caller's arrays, which have to outlive it; the lambda
    // returns 2 for any value, so 1.5 gives 2.
    InitColorTableRec(
        rec, QStringLiteral("Плиты"), QStringLiteral("см"), [](double, void*) { return 2; }, &param, 1, colors, values,
        3);
    EXPECT_EQ(rec.Title1, QStringLiteral("Плиты"));
    EXPECT_EQ(rec.Title2, QStringLiteral("см"));
    ASSERT_TRUE(rec.DigitCountFunc);
    EXPECT_EQ(rec.DigitCountFunc(1.5, rec.DigitCountParam), 2);
    EXPECT_EQ(rec.DigitCountParam, &param);
    EXPECT_EQ(rec.AddDigitCount, 1);
    EXPECT_EQ(rec.Colors, colors);
    EXPECT_EQ(rec.Values, values);
    EXPECT_EQ(rec.ValueCount, 3);
}

} // namespace
