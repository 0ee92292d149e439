// DXF drawings into underlays: the kinds of entities taken, their layers
// and placing, the import as one undoable step, and drawings that are
// damaged, foreign or made to break the reader.
#include "Family/TaluvoSaverLoader/Unit_DxfImport.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/TaluvoSaverLoader/Unit_SaverLoader.h"
#include "Tests/Family/TaluvoSaverLoader/ProjectTestModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// The path is built from the source folder fixed at compile time.
QString Fixture(const char* name) { return QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/Dxf/") + name; }

// A file that cannot be opened yields an empty array rather than an error.
QByteArray FixtureBytes(const char* name)
{
    QFile file(Fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The defaulted equality compares all four counts, so an expected TCounts can be checked with
// EXPECT_EQ.
struct TCounts
{
    size_t Lines = 0, Points = 0, Circles = 0, Texts = 0;
    friend bool operator==(const TCounts&, const TCounts&) = default;
};

TCounts CountsOf(const ProjectFile::TSubstrateGroupData& group)
{
    return {group.Lines.size(), group.Points.size(), group.Circles.size(), group.Texts.size()};
}

// Adds up the counts of every group of an imported drawing.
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

// Google Test calls this overload to print a TCounts in failure messages.
void PrintTo(const TCounts& c, std::ostream* os)
{
    *os << c.Lines << " lines, " << c.Points << " points, " << c.Circles << " circles, " << c.Texts << " texts";
}

// ---------------------------------------------------------------- a plan

class DxfPlanTest : public testing::Test
{
protected:
    // The ASSERT stops the test here unless the import made exactly one underlay, so the tests can
    // read FPlan without checking it.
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

// The same counts read from a live group of the project, with the interface's int32 counts turned
// into size_t.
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
    // quarter arc (9 chords), a point, two circles, a text, the two lines
    // of a multi-line text and the line of the block placed by the insert.
    // The paper-space line and the hatch without boundary are left out.
    EXPECT_EQ(CountsOf(*FPlan->GetGroup(0)), (TCounts{4, 0, 0, 0}));
    // 23 lines are the 4 sides of the closed polyline plus 18 chords and 1 side of the old-style
    // one.
    EXPECT_EQ(CountsOf(*FPlan->GetGroup(1)), (TCounts{23, 0, 0, 0}));
    // The 10 lines are 9 arc chords plus the block's line. The 3 texts are the single text plus
    // the two lines of the multi-line text.
    EXPECT_EQ(CountsOf(*FPlan->GetGroup(2)), (TCounts{10, 1, 2, 3}));

    // The frame spans the primitives: the half circle reaches y = -1, the
    // mirrored circle's centre lies at x = -3, the block's line placed at
    // (5, 5) ends at (205, 205).
    TRef<IKVPointList> frame = FPlan->GetFrame();
    ASSERT_EQ(frame->GetCount(), 4);
    // The corners are expected counter-clockwise from the lower left.
    const double expected[4][2] = {{-3, -1}, {205, -1}, {205, 205}, {-3, 205}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(frame->GetItem(i)->GetX(), expected[i][0], 1e-9) << i;
        EXPECT_NEAR(frame->GetItem(i)->GetY(), expected[i][1], 1e-9) << i;
    }
}

TEST_F(DxfPlanTest, PlacesCirclesAndTextsInPlan)
{
    TRef<ISubstrateGroup> group = FPlan->GetGroup(2);
    double x, y, r;
    // Circle index 1 is the circle whose extrusion points down.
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
    // Each following line lies 5/3 of the height lower: 9 - 0.4 - 0.667 = 7.933.
    EXPECT_DOUBLE_EQ(second.Y, 9 - 0.4 - 0.4 * 5 / 3);
}

// Redo must bring back the same substrate object, which is compared by identity, and not a copy.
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

// A file that cannot be read throws EProjectFileError and leaves neither an underlay nor an undo
// entry.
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
    // Writes each pair as a code line followed by a value line; {{0, "LINE"}} becomes "0\nLINE\n".
    std::string text;
    for (const auto& [code, value] : pairs)
        text += std::to_string(code) + "\n" + value + "\n";
    return text;
}

std::string Entities(const std::string& body)
{
    // Wraps the body in an ENTITIES section and ends the file with EOF.
    return Pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + body + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

std::string Block(const std::string& name, const std::string& body)
{
    // Every block has its base point at the origin.
    return Pairs({{0, "BLOCK"}, {2, name}, {10, "0"}, {20, "0"}}) + body + Pairs({{0, "ENDBLK"}});
}

std::string WithBlocks(const std::string& blocks, const std::string& entities)
{
    return Pairs({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + Pairs({{0, "ENDSEC"}}) + Entities(entities);
}

std::string Insert(const std::string& name, const std::string& columns = "1", const std::string& rows = "1")
{
    // Places the block at the origin with column and row counts under codes 70 and 71 and spacings
    // of 1 under 44 and 45.
    return Pairs({{0, "INSERT"}, {2, name}, {10, "0"}, {20, "0"}, {70, columns}, {71, rows}, {44, "1"}, {45, "1"}});
}

// Blocks B0 to B<count - 1>, each placing the next; the last holds a line.
std::string BlockChain(int count)
{
    // For count 3, B0 places B1, B1 places B2 and B2 holds the line, so a count of n nests n
    // blocks deep.
    std::string blocks;
    for (int i = 0; i + 1 < count; ++i)
        blocks += Block("B" + std::to_string(i), Insert("B" + std::to_string(i + 1)));
    return blocks +
           Block("B" + std::to_string(count - 1), Pairs({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}));
}

// A readable line on layer 0 from (0, 0) to (1, 1). It is added to broken drawings so that their
// sound part still has something to read.
const std::string GoodLine = Pairs({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});

// The vertex count under code 90 is given as text, while only two vertices follow, so the declared
// count can disagree with the data.
std::string LightPolyline(const std::string& count)
{
    return Pairs({{0, "LWPOLYLINE"}, {8, "0"}, {90, count}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "3"}, {20, "4"}});
}

std::string RandomBytes(unsigned seed, size_t size)
{
    // A fixed seed makes the same bytes on every run; each 32-bit draw is cut to a char.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// The first lines of the plan, an odd number of them.
std::string CutPlan()
{
    // Keeps the first 201 lines. An odd count ends on a code whose value line is missing.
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

// Each entry is either read, with the counts its sound part must give, or refused with a message
// containing the text shown. The limits are checked by numbers: 31623 × 31623 = 1000014129 copies.
// B placed 3 times, each placing A a million times with two lines, gives 6000000 objects, above
// 4000000. A chain of 70 blocks is deeper than 64 levels, while a chain of 60 is read.
const TDamagedDrawing DamagedDrawings[] = {
    {"Empty", "", "файл пуст", {}},
    {"RandomBytes", RandomBytes(3, 5000), "не является чертежом DXF", {}},
    {"BinaryDxf", "AutoCAD Binary DXF\r\n\x1a" + RandomBytes(4, 100), "двоичные", {}},
    {"CodeThatIsNoNumber", Pairs({{0, "SECTION"}}) + "abc\nENTITIES\n", "строка 3", {}},
    {"OddNumberOfLines", "0\nSECTION\n2", "не является чертежом DXF", {}},
    {"CutAfterAnOddLine", CutPlan(), "не является чертежом DXF", {}},
    {"NothingToShow",
     Entities(Pairs({{0, "HATCH"}, {0, "3DFACE"}, {0, "3DFACE"}})),
     "нет отрезков, полилиний, окружностей, дуг, точек или текстов; не импортировано объектов: 2 (3DFACE: 2)",
     {}},
    {"InsertOfAMissingBlock",
     Entities(Pairs({{0, "INSERT"}, {2, "B"}}) + GoodLine),
     "вставлен блок «B», которого нет",
     {}},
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
    {"BlockPlacingItself",
     WithBlocks(Block("A", Insert("A") + GoodLine), Insert("A")),
     "блок «A» содержит сам себя",
     {}},
    {"BlocksPlacingEachOther",
     WithBlocks(Block("A", Insert("b")) + Block("B", Insert("a")), Insert("A")),
     "содержит сам себя",
     {}},
    {"ArrayOfABillionCopies",
     WithBlocks(Block("A", GoodLine), Insert("A", "31623", "31623")),
     "блок «A» вставлен массивом из 1000014129 копий",
     {}},
    {"NestingTooDeep", WithBlocks(BlockChain(70), Insert("B0")), "глубже 64 уровней", {}},
    {"NestingDeepButAllowed", WithBlocks(BlockChain(60), Insert("B0")), nullptr, {1, 0, 0, 0}},
    {"TooManyOnceBlocksArePlaced",
     WithBlocks(Block("A", GoodLine + GoodLine) + Block("B", Insert("A", "1000", "1000")), Insert("B", "3", "1")),
     "больше 4000000 объектов",
     {}},
    {"BlockNamedInAnotherCaseWithBlanks", WithBlocks(Block("Mark", GoodLine), Insert(" MARK ")), nullptr, {1, 0, 0, 0}},
    {"BlockWithTwoNamesPlacingItself",
     WithBlocks(Pairs({{0, "BLOCK"}, {2, "A"}, {2, "C"}}) + Insert("C") + Pairs({{0, "ENDBLK"}}), Insert("C")),
     "блок «C» содержит сам себя",
     {}},
    // Placing costs work even where nothing is drawn.
    {"ArraysOfArraysOfBlocksThatDrawNothing",
     WithBlocks(Block("I", Pairs({{0, "IMAGE"}})) + Block("J", Insert("I", "1000", "1000")),
                Insert("J", "1000", "1000") + GoodLine),
     "больше 4000000 объектов",
     {}},
    {"ArrayCountsBelowOne", WithBlocks(Block("A", GoodLine), Insert("A", "0", "-3")), nullptr, {1, 0, 0, 0}},
    {"BlockInPaperSpaceIsNotPlaced",
     WithBlocks(Block("A", GoodLine), Pairs({{0, "INSERT"}, {67, "1"}, {2, "A"}}) + GoodLine),
     nullptr,
     {1, 0, 0, 0}},
    {"DimensionWithoutPicture",
     Entities(Pairs({{0, "DIMENSION"}, {2, "*D9"}, {70, "0"}}) + GoodLine),
     nullptr,
     {1, 0, 0, 0}},
    {"HatchPathCountsThatLie",
     Entities(Pairs({{0, "HATCH"},
                     {91, "2"},
                     {92, "2"},
                     {72, "0"},
                     {73, "1"},
                     {93, "1000"},
                     {10, "0"},
                     {20, "0"},
                     {10, "4"},
                     {20, "0"},
                     {10, "4"},
                     {20, "3"},
                     {92, "1"},
                     {93, "5"},
                     {72, "1"},
                     {10, "0"}})),
     nullptr,
     {3, 0, 0, 0}},
    {"SplineCountsThatLie",
     Entities(Pairs({{0, "SPLINE"},
                     {71, "1"},
                     {72, "2000000000"},
                     {73, "7"},
                     {74, "-1"},
                     {40, "0"},
                     {40, "0"},
                     {40, "1"},
                     {40, "2"},
                     {40, "2"},
                     {10, "0"},
                     {20, "0"},
                     {10, "1"},
                     {20, "0"},
                     {10, "1"},
                     {20, "1"}})),
     nullptr,
     {2, 0, 0, 0}},
    {"SplineWhoseKnotsDoNotFitIsItsControlPolygon",
     Entities(Pairs({{0, "SPLINE"},
                     {71, "3"},
                     {40, "0"},
                     {40, "1"},
                     {10, "0"},
                     {20, "0"},
                     {10, "1"},
                     {20, "0"},
                     {10, "1"},
                     {20, "1"}})),
     nullptr,
     {2, 0, 0, 0}},
    {"ZeroRadiusAndEmptyText",
     Entities(Pairs({{0, "CIRCLE"}, {40, "0"}, {0, "ARC"}, {40, "-1"}, {0, "TEXT"}, {1, "  "}}) + GoodLine),
     nullptr,
     {1, 0, 0, 0}},
};

// Takes each damaged drawing as its parameter and has no members of its own.
class DamagedDrawingTest : public testing::TestWithParam<TDamagedDrawing>
{
};

// A drawing without a Failure text must be read and give exactly its counts. Any other drawing
// must throw EProjectFileError with that text in its message; an exception of another type escapes
// and fails the test.
TEST_P(DamagedDrawingTest, IsRefusedWithAReasonOrReadForWhatIsSound)
{
    const QByteArray bytes = QByteArray::fromStdString(GetParam().Bytes);
    if (!GetParam().Failure) {
        TDxfDrawing drawing;
        // The drawing is declared outside the macro so the result is still in scope after it.
        ASSERT_NO_THROW(drawing = ReadDxf(bytes, QStringLiteral("d")));
        EXPECT_EQ(CountsOf(drawing.Substrate), GetParam().Counts);
        return;
    }
    try {
        ReadDxf(bytes, QStringLiteral("d"));
        ADD_FAILURE() << "read";
    } catch (const EProjectFileError& error) {
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8(GetParam().Failure))) << error.what();
    }
}

// Each instance is named after its drawing's Name, so a failure shows which drawing it was.
INSTANTIATE_TEST_SUITE_P(Drawings, DamagedDrawingTest, testing::ValuesIn(DamagedDrawings),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DxfReadTest, ALongTextIsCutAtACharacterBoundary)
{
    // One ASCII letter followed by 700 two-byte letters.
    std::string text = "a";
    for (int i = 0; i < 700; ++i)
        text += "\xD0\x96"; // "Ж" in UTF-8
    const auto data =
        ReadDxf(QByteArray::fromStdString(Entities(Pairs({{0, "TEXT"}, {40, "1"}, {1, text}}))), QStringLiteral("d"))
            .Substrate;
    ASSERT_EQ(data.Groups.size(), 1u);
    // The expected text is "a" and 499 of the letters, 500 characters in all, with no half of a
    // byte sequence left at the end.
    EXPECT_EQ(data.Groups[0].Texts.at(0).Text, QStringLiteral("a") + QString(499, QChar(u'Ж')));
}

// ---------------------------------------------------------------- survey drawings of another writer

// The drawings of Tests/Fixtures/Dxf/survey_drawings.py, written by ezdxf
// into a folder of the suite, each with what ezdxf makes of it (the
// oracle: block references, arrays and dimensions resolved, curves
// flattened finely).
class SurveyDrawings
{
public:
    // The function-local static runs the script once per test process, on first use, and the
    // folder lives until the process ends.
    static const QString& Folder()
    {
        static SurveyDrawings drawings;
        return drawings.FFolder;
    }

private:
    SurveyDrawings()
    {
        // The script is given up to 120 s. A failure is recorded without stopping the test, and
        // the folder is still returned, so the later reads fail on missing files.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/Dxf/survey_drawings.py"), FDir.path()});
        if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            ADD_FAILURE() << "ezdxf could not write the drawings: " << python.readAllStandardError().toStdString();
        FFolder = FDir.path() + u'/';
    }

    // QTemporaryDir removes its folder when it is destroyed, so it lives as long as the static
    // object that holds it.
    QTemporaryDir FDir;
    QString FFolder;
};

// A small drawing that would expand into tens of millions of chords (a
// block of a bulged 2 000-vertex polyline placed by an array) is refused
// by what it would draw, counted before anything is made; the wider array
// passes the count of entities and is refused all the same.
class ExpandingDrawingTest : public testing::TestWithParam<const char*>
{
};

TEST_P(ExpandingDrawingTest, IsRefusedByTheLinesItWouldDraw)
{
    // Each parameter runs the script again with --expanding into a folder of its own.
    QTemporaryDir folder;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/Dxf/survey_drawings.py"),
                  QStringLiteral("--expanding"), folder.path()});
    ASSERT_TRUE(python.waitForFinished(120000) && python.exitCode() == 0)
        << python.readAllStandardError().toStdString();
    QFile file(folder.filePath(QString::fromLatin1(GetParam()) + QStringLiteral(".dxf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file must stay under 100 KiB, so the refusal comes from what the drawing would produce
    // rather than from its size.
    EXPECT_LT(bytes.size(), 100 * 1024) << "a small drawing";
    try {
        ReadDxf(bytes, QStringLiteral("d"));
        ADD_FAILURE() << "read";
    } catch (const EProjectFileError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("больше чем из 4000000 отрезков"))) << error.what();
    }
}

// The two parameters are the narrow and the wide array of the expanding block.
INSTANTIATE_TEST_SUITE_P(Drawings, ExpandingDrawingTest, testing::Values("Expanding", "ExpandingWide"));

using TPoint2 = std::array<double, 2>;

// One primitive of the oracle: Kind is line, point, circle, text or curve, and any other kind is
// matched as a multi-line text's line.
struct TOracleItem
{
    QString Kind;
    std::vector<TPoint2> Points;
    double Radius = 0;
    QString Text;
    double Angle = 0;
};

// Extent scales the matching tolerance, and Items is indexed in the same order as Layers.
struct TOracle
{
    double Extent = 0;
    QStringList Layers;
    std::vector<std::vector<TOracleItem>> Items; // per layer
};

// A failed open is recorded without stopping the test and leaves Extent at 0, which the test's
// ASSERT_GT then stops. Each item is filed under the position of its layer's name in Layers.
TOracle ReadOracle(const QString& name)
{
    QFile file(SurveyDrawings::Folder() + name + QStringLiteral(".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    TOracle oracle;
    oracle.Extent = root[QStringLiteral("extent")].toDouble();
    for (const QJsonValue& layer : root[QStringLiteral("layers")].toArray())
        oracle.Layers << layer.toString();
    oracle.Items.resize(size_t(oracle.Layers.size()));
    for (const QJsonValue& value : root[QStringLiteral("items")].toArray()) {
        TOracleItem item;
        item.Kind = value[QStringLiteral("kind")].toString();
        for (const QJsonValue& p : value[QStringLiteral("points")].toArray())
            item.Points.push_back({p[0].toDouble(), p[1].toDouble()});
        item.Radius = value[QStringLiteral("radius")].toDouble();
        item.Text = value[QStringLiteral("text")].toString();
        item.Angle = value[QStringLiteral("angle")].toDouble();
        oracle.Items[size_t(oracle.Layers.indexOf(value[QStringLiteral("layer")].toString()))].push_back(item);
    }
    return oracle;
}

double Distance(const TPoint2& a, const TPoint2& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// Projects p onto the segment and clamps t to [0, 1]; a zero-length segment uses a. For p = (1,
// 1), a = (0, 0) and b = (2, 0), t is 0.5 and the distance is 1.
double DistanceToSegment(const TPoint2& p, const TPoint2& a, const TPoint2& b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1], length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2, 0.0, 1.0) : 0;
    return Distance(p, {a[0] + t * dx, a[1] + t * dy});
}

// An empty chain is infinitely far away, and a chain of one point is measured to that point.
double DistanceToChain(const TPoint2& p, const std::vector<TPoint2>& chain)
{
    double best = chain.empty() ? INFINITY : Distance(p, chain[0]);
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        best = std::min(best, DistanceToSegment(p, chain[i], chain[i + 1]));
    return best;
}

// Sums the lengths of the chain's segments; a chain of fewer than two points has length 0.
double ChainLength(const std::vector<TPoint2>& chain)
{
    double length = 0;
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        length += Distance(chain[i], chain[i + 1]);
    return length;
}

// std::remainder brings the difference into [-pi, pi], so 0.1 and 2 pi - 0.1 are 0.2 apart.
double AngleBetween(double a, double b) { return std::abs(std::remainder(a - b, 2 * std::numbers::pi)); }

// Matches one layer's primitives with the oracle's items of that layer:
// every item is found among the primitives (lines, points, circles and
// texts where they are, curves by chords whose ends lie on them and whose
// lengths add up to the curve's), and no primitive is left over.
class TLayerMatch
{
public:
    // One used flag per primitive of each kind, all false at the start.
    TLayerMatch(const ProjectFile::TSubstrateGroupData& group, double tolerance)
        : FGroup(group), FTolerance(tolerance), FLineUsed(group.Lines.size()), FPointUsed(group.Points.size()),
          FCircleUsed(group.Circles.size()), FTextUsed(group.Texts.size())
    {
    }

    // Curves are matched last, so they can only take the lines that no line item has claimed.
    // Lines left over are judged in CheckCurves, while points, circles and texts left over are
    // counted here.
    void Check(const std::vector<TOracleItem>& items)
    {
        std::vector<const TOracleItem*> curves;
        for (const TOracleItem& item : items) {
            if (item.Kind == QLatin1String("curve"))
                curves.push_back(&item);
            else
                EXPECT_TRUE(Find(item)) << item.Kind.toStdString() << " at " << item.Points[0][0] << ", "
                                        << item.Points[0][1] << " " << item.Text.toStdString();
        }
        CheckCurves(curves);
        EXPECT_EQ(std::count(FPointUsed.begin(), FPointUsed.end(), false), 0) << "points left over";
        EXPECT_EQ(std::count(FCircleUsed.begin(), FCircleUsed.end(), false), 0) << "circles left over";
        EXPECT_EQ(std::count(FTextUsed.begin(), FTextUsed.end(), false), 0) << "texts left over";
    }

private:
    bool Near(const TPoint2& a, const TPoint2& b) const { return Distance(a, b) <= FTolerance; }

    // Marks the first unused primitive that passes the test, so repeated oracle items each need a
    // primitive of their own.
    template <typename T, typename Test> bool Take(const std::vector<T>& ours, std::vector<bool>& used, Test test)
    {
        for (size_t i = 0; i < ours.size(); ++i)
            if (!used[i] && test(ours[i])) {
                used[i] = true;
                return true;
            }
        return false;
    }

    bool Find(const TOracleItem& item)
    {
        const TPoint2& p = item.Points[0];
        if (item.Kind == QLatin1String("line"))
            return Take(FGroup.Lines, FLineUsed, [&](const std::array<double, 4>& l) {
                const TPoint2 a{l[0], l[1]}, b{l[2], l[3]};
                // A line matches in either direction.
                return (Near(a, p) && Near(b, item.Points[1])) || (Near(b, p) && Near(a, item.Points[1]));
            });
        if (item.Kind == QLatin1String("point"))
            return Take(FGroup.Points, FPointUsed, [&](const TPoint2& q) { return Near(q, p); });
        if (item.Kind == QLatin1String("circle"))
            return Take(FGroup.Circles, FCircleUsed, [&](const std::array<double, 3>& c) {
                return Near({c[0], c[1]}, p) && std::abs(c[2] - item.Radius) <= FTolerance;
            });
        if (item.Kind == QLatin1String("text"))
            return Take(FGroup.Texts, FTextUsed, [&](const TSubstrateText& t) {
                return t.Text == item.Text && Near({t.X, t.Y}, p) && AngleBetween(t.Angle, item.Angle) < 1e-9;
            });
        // A multi-line text's line starts on the line through its attachment
        // point across the text.
        return Take(FGroup.Texts, FTextUsed, [&](const TSubstrateText& t) {
            // Only the offset along the text's direction must be within tolerance; the offset
            // across is free. For an angle of 0 with p = (12, 9), a text at (12, 8.6) has an along
            // offset of 0.
            const double along = (t.X - p[0]) * std::cos(item.Angle) + (t.Y - p[1]) * std::sin(item.Angle);
            return t.Text == item.Text && std::abs(along) <= FTolerance && AngleBetween(t.Angle, item.Angle) < 1e-9;
        });
    }

    // Each unclaimed line goes to the first curve that has both of its ends within tolerance of
    // the curve's chain, and the line's length and ends are added to that curve.
    void CheckCurves(const std::vector<const TOracleItem*>& curves)
    {
        std::vector<double> covered(curves.size());
        std::vector<std::vector<TPoint2>> ends(curves.size());
        for (size_t i = 0; i < FGroup.Lines.size(); ++i) {
            if (FLineUsed[i])
                continue;
            const auto& l = FGroup.Lines[i];
            const TPoint2 a{l[0], l[1]}, b{l[2], l[3]};
            const auto on = std::find_if(curves.begin(), curves.end(), [&](const TOracleItem* c) {
                return DistanceToChain(a, c->Points) <= FTolerance && DistanceToChain(b, c->Points) <= FTolerance;
            });
            if (on == curves.end()) {
                ADD_FAILURE() << "a line from " << a[0] << ", " << a[1] << " to " << b[0] << ", " << b[1]
                              << " is on no curve of the drawing";
                continue;
            }
            const auto k = size_t(on - curves.begin());
            covered[k] += Distance(a, b);
            ends[k].push_back(a);
            ends[k].push_back(b);
        }
        for (size_t k = 0; k < curves.size(); ++k) {
            const std::vector<TPoint2>& chain = curves[k]->Points;
            const double length = ChainLength(chain);
            // Chords of ten degrees are at most 0.13 % shorter than the arc.
            EXPECT_GT(covered[k], length * 0.998) << "curve " << k << " from " << chain[0][0] << ", " << chain[0][1];
            // The upper bound catches chords that are doubled or overlap, which would push the sum
            // past the curve's length.
            EXPECT_LT(covered[k], length + FTolerance * 10) << "curve " << k;
            // Both ends of each curve must be met by the end of some chord.
            for (const TPoint2& end : {chain.front(), chain.back()})
                EXPECT_TRUE(std::any_of(ends[k].begin(), ends[k].end(), [&](const TPoint2& e) { return Near(e, end); }))
                    << "curve " << k << " does not reach " << end[0] << ", " << end[1];
        }
    }

    // Only a reference is held, so the group must outlive the match; in the test the group belongs
    // to a drawing that lives through the whole call.
    const ProjectFile::TSubstrateGroupData& FGroup;
    double FTolerance;
    std::vector<bool> FLineUsed, FPointUsed, FCircleUsed, FTextUsed;
};

class SurveyDrawingTest : public testing::TestWithParam<const char*>
{
};

TEST_P(SurveyDrawingTest, PlacesEveryPrimitiveWhereTheWriterDrawsIt)
{
    const QString name = QString::fromLatin1(GetParam());
    QFile file(SurveyDrawings::Folder() + name + QStringLiteral(".dxf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file name is passed to ReadDxf along with the bytes.
    const TDxfDrawing drawing = ReadDxf(file.readAll(), name);
    const TOracle oracle = ReadOracle(name);
    // A zero extent means the oracle could not be read, and it would also make the tolerance zero.
    ASSERT_GT(oracle.Extent, 0);
    EXPECT_TRUE(drawing.Omitted.empty()) << OmittedReport(drawing.Omitted).toStdString();
    // Groups and oracle layers correspond by position, so the reader must keep the writer's order
    // of layers.
    ASSERT_EQ(drawing.Substrate.Groups.size(), size_t(oracle.Layers.size())) << "a group per layer";
    for (size_t i = 0; i < drawing.Substrate.Groups.size(); ++i) {
        SCOPED_TRACE("layer " + oracle.Layers[qsizetype(i)].toStdString());
        // The tolerance is a millionth of the drawing's extent; an extent of 1000 gives 0.001.
        TLayerMatch(drawing.Substrate.Groups[i], 1e-6 * oracle.Extent).Check(oracle.Items[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Writer, SurveyDrawingTest, testing::Values("Blocks", "Curves"),
                         [](const auto& info) { return std::string(info.param); });

TEST(DxfOmittedTest, TheLoadReportNamesTheKindsLeftOut)
{
    TRef<ITaluvoProject> project = NewProject();
    TRef<TSaverLoader> loader = MakeCounted<TSaverLoader>();
    loader->Load(SurveyDrawings::Folder() + QStringLiteral("Omitted.dxf"), project.get());
    EXPECT_TRUE(loader->GetLastSucceeded()) << loader->GetLastError().toStdString();
    // The counts listed in the warning add up to the total: 1 + 2 = 3.
    EXPECT_EQ(loader->GetLastWarning(), QStringLiteral("Не импортировано объектов: 3 (IMAGE: 1, 3DSOLID: 2)"));
    EXPECT_EQ(project->GetAuxGeometry()->GetSubstrates()->GetCount(), 1);

    // A drawing that keeps everything says nothing.
    loader->Load(SurveyDrawings::Folder() + QStringLiteral("Blocks.dxf"), project.get());
    EXPECT_TRUE(loader->GetLastSucceeded());
    EXPECT_TRUE(loader->GetLastWarning().isEmpty());
}

} // namespace
