// DXF drawings into underlays: the kinds of entities taken, their layers
// and placing, the import as one undoable step, and drawings that are
// damaged, foreign or made to break the reader.
#include "Family/TaluvoSaverLoader/Unit_DxfImport.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Tests/Family/TaluvoSaverLoader/ProjectTestModel.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

QString Fixture(const char* name) { return QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/Dxf/") + name; }

QByteArray FixtureBytes(const char* name)
{
    QFile file(Fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TCounts
{
    size_t Lines = 0, Points = 0, Circles = 0, Texts = 0;
    friend bool operator==(const TCounts&, const TCounts&) = default;
};

TCounts CountsOf(const ProjectFile::TSubstrateGroupData& group)
{
    return {group.Lines.size(), group.Points.size(), group.Circles.size(), group.Texts.size()};
}

TCounts CountsOf(const ProjectFile::TSubstrateData& data)
{
    TCounts total;
    for (const auto& group : data.Groups) {
        const TCounts counts = CountsOf(group);
        total = {total.Lines + counts.Lines, total.Points + counts.Points, total.Circles + counts.Circles,
                 total.Texts + counts.Texts};
    }
    return total;
}

void PrintTo(const TCounts& c, std::ostream* os)
{
    *os << c.Lines << " lines, " << c.Points << " points, " << c.Circles << " circles, " << c.Texts << " texts";
}

// ---------------------------------------------------------------- a plan

class DxfPlanTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FProject = NewProject();
        ImportDxfFile(*FProject, Fixture("Plan.dxf"));
        FSubstrates = FProject->GetAuxGeometry()->GetSubstrates();
        ASSERT_EQ(FSubstrates->GetCount(), 1);
        FPlan = FSubstrates->GetItem(0);
    }

    TRef<ITaluvoProject> FProject;
    TRef<ISubstrateList> FSubstrates;
    TRef<ISubstrate> FPlan;
};

TCounts CountsOf(ISubstrateGroup& group)
{
    return {size_t(group.GetLineCount()), size_t(group.GetPointCount()), size_t(group.GetCircleCount()),
            size_t(group.GetTextCount())};
}

TEST_F(DxfPlanTest, BecomesOneUnderlayWithAGroupPerLayerAndItsFrame)
{
    EXPECT_EQ(FPlan->GetName(), QStringLiteral("Plan"));
    ASSERT_EQ(FPlan->GetGroupCount(), 3);
    // Walls: four lines. Axes: a closed polyline of four sides, and an
    // old-style polyline of a half circle (18 chords) and a side. Layer 0: a
    // quarter arc (9 chords), a point, two circles, a text and the two lines
    // of a multi-line text. The block's line, the paper-space line, the
    // insert and the hatch are left out.
    EXPECT_EQ(CountsOf(*FPlan->GetGroup(0)), (TCounts{4, 0, 0, 0}));
    EXPECT_EQ(CountsOf(*FPlan->GetGroup(1)), (TCounts{23, 0, 0, 0}));
    EXPECT_EQ(CountsOf(*FPlan->GetGroup(2)), (TCounts{9, 1, 2, 3}));

    // The frame spans the primitives: the half circle reaches y = -1, the
    // mirrored circle's centre lies at x = -3.
    TRef<IKVPointList> frame = FPlan->GetFrame();
    ASSERT_EQ(frame->GetCount(), 4);
    const double expected[4][2] = {{-3, -1}, {20, -1}, {20, 10}, {-3, 10}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(frame->GetItem(i)->GetX(), expected[i][0], 1e-9) << i;
        EXPECT_NEAR(frame->GetItem(i)->GetY(), expected[i][1], 1e-9) << i;
    }
}

TEST_F(DxfPlanTest, PlacesCirclesAndTextsInPlan)
{
    TRef<ISubstrateGroup> group = FPlan->GetGroup(2);
    double x, y, r;
    group->GetCircle(1, x, y, r);
    EXPECT_DOUBLE_EQ(x, -3) << "a circle of extrusion (0, 0, -1) is mirrored";
    EXPECT_DOUBLE_EQ(y, 4);
    EXPECT_DOUBLE_EQ(r, 0.5);

    const TSubstrateText text = group->GetText(0);
    EXPECT_EQ(text.Text, QStringLiteral("Ось ⌀12 Б"));
    EXPECT_DOUBLE_EQ(text.X, 2);
    EXPECT_DOUBLE_EQ(text.Y, 9);
    EXPECT_DOUBLE_EQ(text.Height, 0.5);
    EXPECT_NEAR(text.Angle, std::numbers::pi / 2, 1e-12);

    const TSubstrateText first = group->GetText(1), second = group->GetText(2);
    EXPECT_EQ(first.Text, QStringLiteral("Первая"));
    EXPECT_EQ(second.Text, QStringLiteral("Вторая"));
    EXPECT_DOUBLE_EQ(first.X, 12);
    EXPECT_DOUBLE_EQ(first.Y, 9 - 0.4) << "the top line's baseline lies a height below the attachment point";
    EXPECT_DOUBLE_EQ(second.Y, 9 - 0.4 - 0.4 * 5 / 3);
}

TEST_F(DxfPlanTest, IsOneUndoableStep)
{
    TRef<IUndoManager> undo = FProject->GetUndoManager();
    EXPECT_EQ(undo->GetUndoText(), QStringLiteral("Импорт DXF"));
    undo->Undo();
    EXPECT_EQ(FSubstrates->GetCount(), 0);
    undo->Redo();
    ASSERT_EQ(FSubstrates->GetCount(), 1);
    EXPECT_EQ(FSubstrates->GetItem(0), FPlan);
    EXPECT_EQ(FPlan->GetGroupCount(), 3);
}

TEST(DxfImportTest, ADrawingThatCannotBeReadAddsNothing)
{
    TRef<ITaluvoProject> project = NewProject();
    EXPECT_THROW(ImportDxfFile(*project, Fixture("Missing.dxf")), EProjectFileError);
    EXPECT_EQ(project->GetAuxGeometry()->GetSubstrates()->GetCount(), 0);
    EXPECT_TRUE(project->GetUndoManager()->GetUndoText().isEmpty());
}

// ---------------------------------------------------------------- damaged drawings

std::string Pairs(std::initializer_list<std::pair<int, std::string>> pairs)
{
    std::string text;
    for (const auto& [code, value] : pairs)
        text += std::to_string(code) + "\n" + value + "\n";
    return text;
}

std::string Entities(const std::string& body)
{
    return Pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + body + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

const std::string GoodLine = Pairs({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});

std::string LightPolyline(const std::string& count)
{
    return Pairs({{0, "LWPOLYLINE"}, {8, "0"}, {90, count}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "3"}, {20, "4"}});
}

std::string RandomBytes(unsigned seed, size_t size)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// The first lines of the plan, an odd number of them.
std::string CutPlan()
{
    const QList<QByteArray> lines = FixtureBytes("Plan.dxf").split('\n');
    return lines.mid(0, 201).join('\n').toStdString();
}

struct TDamagedDrawing
{
    const char* Name;
    std::string Bytes;
    // nullptr: read, with Counts; else a part of the failure's message.
    const char* Failure;
    TCounts Counts;
};

const TDamagedDrawing DamagedDrawings[] = {
    {"Empty", "", "файл пуст", {}},
    {"RandomBytes", RandomBytes(3, 5000), "не является чертежом DXF", {}},
    {"BinaryDxf", "AutoCAD Binary DXF\r\n\x1a" + RandomBytes(4, 100), "двоичные", {}},
    {"CodeThatIsNoNumber", Pairs({{0, "SECTION"}}) + "abc\nENTITIES\n", "строка 3", {}},
    {"OddNumberOfLines", "0\nSECTION\n2", "не является чертежом DXF", {}},
    {"CutAfterAnOddLine", CutPlan(), "не является чертежом DXF", {}},
    {"NothingToShow", Entities(Pairs({{0, "INSERT"}, {2, "B"}, {0, "HATCH"}, {0, "3DFACE"}})), "нет отрезков", {}},
    {"OnlyInBlocks", Pairs({{0, "SECTION"}, {2, "BLOCKS"}}) + GoodLine + Pairs({{0, "ENDSEC"}}), "нет отрезков", {}},
    {"LetterInACoordinate", Entities(Pairs({{0, "LINE"}, {10, "1,5"}, {20, "0"}}) + GoodLine), nullptr, {1, 0, 0, 0}},
    {"NotANumberAndInfinity",
     Entities(Pairs({{0, "LINE"}, {10, "nan"}}) + Pairs({{0, "CIRCLE"}, {40, "1e999"}}) +
              Pairs({{0, "POINT"}, {10, "2"}, {20, "3"}})),
     nullptr,
     {0, 1, 0, 0}},
    {"HugeVertexCount", Entities(LightPolyline("2000000000")), nullptr, {1, 0, 0, 0}},
    {"NegativeVertexCount", Entities(LightPolyline("-5")), nullptr, {1, 0, 0, 0}},
    {"VertexCountBeyondInteger", Entities(LightPolyline("99999999999")), "нет отрезков", {}},
    {"PolylineWithoutEnd",
     Entities(
         Pairs({{0, "POLYLINE"}, {70, "0"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {0, "VERTEX"}, {10, "2"}, {20, "0"}})),
     nullptr,
     {1, 0, 0, 0}},
    {"StrayVerticesAndMeshes",
     Entities(Pairs({{0, "VERTEX"},
                     {10, "5"},
                     {20, "5"},
                     {0, "POLYLINE"},
                     {70, "64"},
                     {0, "VERTEX"},
                     {10, "0"},
                     {20, "0"},
                     {0, "VERTEX"},
                     {10, "1"},
                     {20, "1"},
                     {0, "SEQEND"}}) +
              GoodLine),
     nullptr,
     {1, 0, 0, 0}},
    {"LongText",
     Entities(Pairs({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, std::string(5000, 'x')}})),
     nullptr,
     {0, 0, 0, 1}},
    {"ZeroRadiusAndEmptyText",
     Entities(Pairs({{0, "CIRCLE"}, {40, "0"}, {0, "ARC"}, {40, "-1"}, {0, "TEXT"}, {1, "  "}}) + GoodLine),
     nullptr,
     {1, 0, 0, 0}},
};

class DamagedDrawingTest : public testing::TestWithParam<TDamagedDrawing>
{
};

TEST_P(DamagedDrawingTest, IsRefusedWithAReasonOrReadForWhatIsSound)
{
    const QByteArray bytes = QByteArray::fromStdString(GetParam().Bytes);
    if (!GetParam().Failure) {
        ProjectFile::TSubstrateData data;
        ASSERT_NO_THROW(data = ReadDxf(bytes, QStringLiteral("d")));
        EXPECT_EQ(CountsOf(data), GetParam().Counts);
        return;
    }
    try {
        ReadDxf(bytes, QStringLiteral("d"));
        ADD_FAILURE() << "read";
    } catch (const EProjectFileError& error) {
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8(GetParam().Failure))) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, DamagedDrawingTest, testing::ValuesIn(DamagedDrawings),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DxfReadTest, ALongTextIsCutAtACharacterBoundary)
{
    std::string text = "a";
    for (int i = 0; i < 700; ++i)
        text += "\xD0\x96"; // "Ж" in UTF-8
    const auto data =
        ReadDxf(QByteArray::fromStdString(Entities(Pairs({{0, "TEXT"}, {40, "1"}, {1, text}}))), QStringLiteral("d"));
    ASSERT_EQ(data.Groups.size(), 1u);
    EXPECT_EQ(data.Groups[0].Texts.at(0).Text, QStringLiteral("a") + QString(499, QChar(u'Ж')));
}

} // namespace
