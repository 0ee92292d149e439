// A realistic foundation drawn from a script on the test host: mode
// switches as the ribbon makes them and mouse and key events in model
// coordinates (Tests/Fixtures/Editor/RealisticFoundation.txt). Afterwards
// the model is the one the script describes, the history holds the named
// steps in order, a save and a reload give the same model, and the plan's
// picture shows each plate's fill inside it and the background outside.
// The plan shows 0..79.9 x 0..59.9 m at 10 px per metre.
#include "Tests/Source/Editor/Host/EditorHost.h"

#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Editor/Unit_ObjSelectList.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

using namespace Unit_ObjectSelections;

namespace {

using ES = TMdlEditorStateType;
using TXY = std::pair<double, double>;
using TXYs = std::vector<TXY>;

// One object: its ID and its points (contour, columns, ends or position).
struct TShape
{
    // The ID the model gives the object; the test compares it with the deleted load's ID and with
    // the reloaded model's IDs.
    int32_t ID;
    TXYs Points;
};
// The objects of each kind in list order.
using TModelShapes = std::map<QString, std::vector<TShape>>;

// Copies X and Y of each point in list order. A null list gives an empty result, because the loop
// checks the pointer before each read.
TXYs Coords(IKVPointList* points)
{
    TXYs coords;
    for (int32_t i = 0; points && i < points->GetCount(); ++i)
        coords.emplace_back(points->GetItem(i)->GetX(), points->GetItem(i)->GetY());
    return coords;
}

// A kind gets a map entry only inside its loop, so a kind with no objects is missing rather than
// empty. ExpectSameShapes compares the number of kinds, so the expected map must name exactly the
// kinds that have objects.
TModelShapes Shapes(IModel& model)
{
    TModelShapes shapes;
    TRef<IPlateList> plates = model.GetPlates();
    for (int32_t i = 0; i < plates->GetCount(); ++i)
        shapes[QStringLiteral("plates")].push_back(
            {plates->GetItem(i)->GetID(), Coords(plates->GetItem(i)->GetContour().get())});
    TRef<IBoreholeList> boreholes = model.GetGeology()->GetBoreholes();
    for (int32_t i = 0; i < boreholes->GetCount(); ++i) {
        // Boreholes have a 3D position; only its X and Y are kept, as a one-point shape.
        TRef<IKVPoint3d> p = boreholes->GetItem(i)->GetPosition();
        shapes[QStringLiteral("boreholes")].push_back({boreholes->GetItem(i)->GetID(), {{p->GetX(), p->GetY()}}});
    }
    // Pile fields come as a jet-field list; each one is recorded by the points of its contour.
    TRef<IJetFieldList> piles = model.GetPileFields();
    for (int32_t i = 0; i < piles->GetCount(); ++i)
        shapes[QStringLiteral("pile fields")].push_back(
            {piles->GetItem(i)->GetID(), Coords(piles->GetItem(i)->GetContour()->GetPoints().get())});
    TRef<IJetFieldList> jets = model.GetJetFields();
    for (int32_t i = 0; i < jets->GetCount(); ++i) {
        // A field that does not answer as irregular is recorded with no points, and the
        // point-count check then fails for it.
        TRef<IJetFieldIrregular> field = QueryRef<IJetFieldIrregular>(jets->GetItem(i));
        shapes[QStringLiteral("irregular jet fields")].push_back(
            {jets->GetItem(i)->GetID(), field ? Coords(field->GetColumns().get()) : TXYs{}});
    }
    TRef<IPointLoadList> points = model.GetLoads()->GetPointLoads();
    for (int32_t i = 0; i < points->GetCount(); ++i) {
        TRef<IKVPoint> p = points->GetItem(i)->GetPosition();
        shapes[QStringLiteral("point loads")].push_back({points->GetItem(i)->GetID(), {{p->GetX(), p->GetY()}}});
    }
    TRef<ILinearLoadList> lines = model.GetLoads()->GetLinearLoads();
    for (int32_t i = 0; i < lines->GetCount(); ++i) {
        // A line load is recorded as two points, start then end.
        TRef<IKVPoint> a = lines->GetItem(i)->GetStartPoint()->GetPoint();
        TRef<IKVPoint> b = lines->GetItem(i)->GetEndPoint()->GetPoint();
        shapes[QStringLiteral("line loads")].push_back(
            {lines->GetItem(i)->GetID(), {{a->GetX(), a->GetY()}, {b->GetX(), b->GetY()}}});
    }
    TRef<IAreaLoadList> areas = model.GetLoads()->GetAreaLoads();
    for (int32_t i = 0; i < areas->GetCount(); ++i)
        shapes[QStringLiteral("area loads")].push_back(
            {areas->GetItem(i)->GetID(), Coords(areas->GetItem(i)->GetPolygon()->GetPoints().get())});
    return shapes;
}

// The points of each kind, to 1e-9; with IDs, the IDs as well.
void ExpectSameShapes(const TModelShapes& actual, const std::map<QString, std::vector<TXYs>>& expected)
{
    // The number of kinds must match first, so a kind the script should not create fails here
    // rather than being ignored.
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [kind, objects] : expected) {
        // Each failure below names the kind it happened in.
        SCOPED_TRACE(kind.toStdString());
        const auto found = actual.find(kind);
        ASSERT_NE(found, actual.end());
        ASSERT_EQ(found->second.size(), objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const TXYs& points = found->second[i].Points;
            // IDs are not compared in this function; the test compares them on their own after the
            // reload.
            ASSERT_EQ(points.size(), objects[i].size()) << "object " << i;
            for (size_t j = 0; j < points.size(); ++j) {
                // Each coordinate is checked separately with a 1e-9 tolerance, so a failure names
                // the object and point index.
                EXPECT_NEAR(points[j].first, objects[i][j].first, 1e-9) << "object " << i << " point " << j;
                EXPECT_NEAR(points[j].second, objects[i][j].second, 1e-9) << "object " << i << " point " << j;
            }
        }
    }
}

class RealisticFoundation : public testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion in SetUp stops the test when the plan scene, project or painter libraries
        // could not be loaded.
        ASSERT_TRUE(Host.Scene && Host.Project && Host.Painter) << "libraries in the bin folder";
        Host.Painter->SetRealRect(0, 0, 79.9, 59.9);
        // The length-step rule uses a 0.5 m step, set before the script runs, so every drawn
        // length is taken with that step.
        Host.Editor->BindersPool()->GetLenStepBinder()->SetdL(0.5);
    }

    QPoint At(double x, double y) const { return Host.Pixel(x, y); }
    // A name missing from the table adds a non-fatal failure and returns esUnknown, so the script
    // goes on and later checks show what followed.
    static ES Mode(const QString& name)
    {
        static const std::map<QString, ES> modes{{QStringLiteral("esNavigator"), ES::esNavigator},
                                                 {QStringLiteral("esPlate"), ES::esPlate},
                                                 {QStringLiteral("esBoreHoles"), ES::esBoreHoles},
                                                 {QStringLiteral("esPileFields"), ES::esPileFields},
                                                 {QStringLiteral("esPntLoads"), ES::esPntLoads},
                                                 {QStringLiteral("esLineLoads"), ES::esLineLoads},
                                                 {QStringLiteral("esPlgnLoads"), ES::esPlgnLoads},
                                                 {QStringLiteral("esIrregJetFields"), ES::esIrregJetFields},
                                                 {QStringLiteral("esObjectsRotate"), ES::esObjectsRotate}};
        const auto found = modes.find(name);
        EXPECT_NE(found, modes.end()) << name.toStdString();
        return found == modes.end() ? ES::esUnknown : found->second;
    }
    // Runs the script; before each command the observer sees it.
    void RunScript(const std::function<void(const QStringList&)>& before)
    {
        // The script is read from the source tree through the compile-time TALUVO_SOURCE_DIR path.
        QFile file(QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/Editor/RealisticFoundation.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // Lines are trimmed first, so blank lines, lines of spaces and comment lines starting
            // with # are all skipped.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // Splitting skips empty parts, so several spaces between words still give one word
            // each.
            const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The observer runs before the command is carried out, so it sees the state the
            // command will act on, such as the selection just before a Delete.
            before(w);
            const auto n = [&](int i) { return w.value(i).toDouble(); };
            if (w[0] == QLatin1String("mode"))
                Host.ModelEditor().ActivateState(Mode(w[1]));
            else if (w[0] == QLatin1String("child"))
                Host.ModelEditor().ActivateChildState(Mode(w[1]));
            else if (w[0] == QLatin1String("click"))
                Host.Click(At(n(1), n(2)));
            else if (w[0] == QLatin1String("rclick"))
                Host.Click(At(n(1), n(2)), Qt::RightButton);
            else if (w[0] == QLatin1String("move"))
                Host.Move(At(n(1), n(2)));
            else if (w[0] == QLatin1String("drag")) {
                // A drag first hovers over the start point, then presses there, moves to the end
                // in steps and releases there, so the editor gets every move event between press
                // and release.
                Host.Move(At(n(1), n(2)));
                Host.Press(At(n(1), n(2)));
                Host.MoveInSteps(At(n(3), n(4)));
                Host.Release(At(n(3), n(4)));
            } else if (w[0] == QLatin1String("key"))
                Host.Key(w[1] == QLatin1String("Delete") ? Qt::Key_Delete : Qt::Key_Escape);
            else if (w[0] == QLatin1String("undo"))
                Host.ModelEditor().Undo();
            else
                ADD_FAILURE() << "unknown command: " << line.toStdString();
        }
    }
    QStringList History() const
    {
        QStringList captions;
        // The history text is one caption per CRLF-separated line. Empty lines are dropped, and
        // the first two characters of each line are cut off so only the caption is compared.
        for (const QString& line : Host.Undo().GetHistoryText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            captions << line.mid(2);
        return captions;
    }

    TEditorHost Host;
};

TEST_F(RealisticFoundation, DrawnFromTheScript)
{
    int32_t deletedLoadID = -1;
    RunScript([&](const QStringList& command) {
        // The words are joined again, so only the exact command "key Delete" triggers the capture.
        if (command.join(QLatin1Char(' ')) == QLatin1String("key Delete")) {
            TObjSelectList& list = *Host.ModelEditor().GetSelectionsMngr()->GetObjSelectList();
            // The ID is recorded only when exactly one object is selected; otherwise it stays -1
            // and the ID check below fails.
            if (list.GetSelectionsCount() == 1)
                deletedLoadID = list.GetFirsrtSelection()->GetObjectID();
        }
    });

    // The first plate is an L-shaped raft: the 5..35 x 5..15 strip plus the 5..25 x 15..25 leg,
    // with the 25..35 x 15..25 corner cut out. The second plate is the small plate at 40..52 x
    // 5..17.
    const std::map<QString, std::vector<TXYs>> expected{
        {QStringLiteral("plates"),
         {{{5, 5}, {35, 5}, {35, 15}, {25, 15}, {25, 25}, {5, 25}}, {{52, 5}, {52, 17}, {40, 17}, {40, 5}}}},
        {QStringLiteral("boreholes"), {{{3, 3}}, {{37, 3}}, {{38, 28}}, {{3, 27}}}},
        {QStringLiteral("pile fields"), {{{7, 7}, {23, 7}, {23, 13}, {7, 13}}}},
        {QStringLiteral("irregular jet fields"), {{{28, 19}, {31, 19}, {34, 19}, {28, 22}, {31, 22}, {34, 22}}}},
        {QStringLiteral("point loads"), {{{10, 10}}, {{20, 10}}, {{15, 20}}}},
        {QStringLiteral("line loads"), {{{5, 5}, {35, 5}}, {{5, 25}, {25, 25}}}},
        {QStringLiteral("area loads"), {{{42, 7}, {50, 7}, {50, 15}, {42, 15}}}}};
    const TModelShapes shapes = Shapes(Host.Model());
    ExpectSameShapes(shapes, expected);
    // The size is asserted before index 1 is read.
    ASSERT_EQ(shapes.at(QStringLiteral("point loads")).size(), 3u);
    // The second point load has the ID that was selected at Delete, so the final undo restored
    // that same object rather than creating a new one.
    EXPECT_EQ(shapes.at(QStringLiteral("point loads"))[1].ID, deletedLoadID) << "the same load is back";

    const QString added = QStringLiteral("Добавление объекта");
    QStringList steps{QStringLiteral("Создание плиты"), QStringLiteral("Создание плиты")};
    steps << added << added << added << added << QStringLiteral("Создание поля свай")
          << QStringLiteral("Создание поля Jet") << added << added << added << added << added << added << added << added
          << QStringLiteral("Создание полосовой нагрузки") << QStringLiteral("Создание полосовой нагрузки")
          << QStringLiteral("Создание распределенной нагрузки") << QStringLiteral("Перенос объектов")
          << QStringLiteral("Поворот объектов") << QStringLiteral("Удаление объектов");
    // Both lists are joined with '|' into one string, so a mismatch shows the whole order of steps
    // in one message.
    EXPECT_EQ(History().join(QLatin1Char('|')).toStdString(), steps.join(QLatin1Char('|')).toStdString());
    // The redo text names the deletion, so the script's last undo took back the Delete.
    EXPECT_EQ(Host.Undo().GetRedoText(), QStringLiteral("Удаление объектов")) << "the deletion was undone";

    // The temporary folder and the saved file are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Foundation.tlux"));
    ASSERT_TRUE(Host.Project->SaveToFile(file));
    TRef<ITaluvoProject> reloaded;
    // The reload uses a new project from the core library's factory, separate from the host's
    // project, so it sees only what the file holds.
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(reloaded));
    ASSERT_TRUE(reloaded && reloaded->LoadFromFile(file));
    const TModelShapes again = Shapes(*reloaded->GetModel());
    ExpectSameShapes(again, expected);
    // The index stays below both sizes, so a count mismatch already reported cannot cause an
    // out-of-range read here.
    for (const auto& [kind, objects] : shapes)
        for (size_t i = 0; i < objects.size() && i < again.at(kind).size(); ++i)
            EXPECT_EQ(again.at(kind)[i].ID, objects[i].ID) << kind.toStdString() << " " << i;
    reloaded = nullptr;

    // Before the grab, the cursor is moved to (70, 50), a point outside every object.
    Host.Move(At(70, 50));
    const QImage picture = Host.Window->grab().toImage();
    // The grabbed picture is also written to the temp folder.
    picture.save(QDir::temp().filePath(QStringLiteral("TaluvoRealisticFoundation.png")));
    // At 10 px per metre, the .25 m offsets place each sample 2.5 px inside a cell, away from the
    // outlines on whole metres. For example, x 33.25 is pixel 332.5, clear of the raft edge at
    // 350.
    const QRgb background = picture.pixel(At(70.25, 50.25));
    // (33.25, 17.25) lies in the cut-out 25..35 x 15..25, so it must match the background.
    EXPECT_EQ(picture.pixel(At(33.25, 17.25)), background) << "the raft's cut-out corner";
    // (30.25, 10.25) lies in the raft's 5..35 x 5..15 strip, outside the pile field at 7..23 x
    // 7..13.
    EXPECT_NE(picture.pixel(At(30.25, 10.25)), background) << "the raft's fill";
    // (10.25, 20.25) lies in the 5..25 x 15..25 leg.
    EXPECT_NE(picture.pixel(At(10.25, 20.25)), background) << "the raft's fill in its other leg";
    // (41.25, 6.25) lies inside the 40..52 x 5..17 plate but outside the 42..50 x 7..15 area load.
    EXPECT_NE(picture.pixel(At(41.25, 6.25)), background) << "the small plate's fill";
}

} // namespace
