// Point loads read from a developer's text file.
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/TaluvoCore/Unit_Project.h"
#include "Tests/Family/TaluvoCore/CalculationTestModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DebugToolsTest : public testing::Test
{
protected:
    // Writes the text to loads.txt in the temporary folder and returns its full path. Each call
    // replaces what an earlier call wrote. A failed open counts as a test failure, but the path is
    // still returned. The file closes when it goes out of scope, so the text is on disk before
    // anyone reads it.
    QString WriteFile(const char* text)
    {
        const QString name = FDir.filePath(QStringLiteral("loads.txt"));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return name;
    }

    // Every file the tests write lives in this folder, and the folder is deleted with the fixture.
    QTemporaryDir FDir;
    TRef<TTaluvoProject> FProject = MakeCounted<TTaluvoProject>();
};

TEST_F(DebugToolsTest, LoadsEveryLineAsOneStep)
{
    // The comment line and the blank line give no load. "1 2 1000" is a load with no moments.
    // "3,5;4 -2e3 10 20" is expected to read a comma as the decimal point and a semicolon as a
    // separator: X 3.5, Y 4, Fz -2000, and My 20 in the fifth column.
    const QString name = WriteFile("# X Y Fz Mx My\n1 2 1000\n\n3,5;4 -2e3 10 20\n");
    ASSERT_TRUE(FProject->GetDebugTools()->LoadPointLoads(name));
    TRef<IPointLoadList> loads = FProject->GetModel()->GetLoads()->GetPointLoads();
    ASSERT_EQ(loads->GetCount(), 2);
    EXPECT_DOUBLE_EQ(loads->GetItem(1)->GetPosition()->GetX(), 3.5);
    EXPECT_DOUBLE_EQ(loads->GetItem(1)->GetFz(), -2e3);
    EXPECT_DOUBLE_EQ(loads->GetItem(1)->GetMy(), 20);
    // One undo removes both loads, so the whole file went in as a single undo step.
    FProject->GetUndoManager()->Undo();
    EXPECT_EQ(loads->GetCount(), 0);
}

TEST_F(DebugToolsTest, BadFilesAddNothing)
{
    EXPECT_FALSE(FProject->GetDebugTools()->LoadPointLoads(FDir.filePath(QStringLiteral("missing.txt"))));
    // The first line is valid, but the non-number on the second line rejects the whole file; the
    // count check below confirms that no load from it stayed.
    EXPECT_FALSE(FProject->GetDebugTools()->LoadPointLoads(WriteFile("1 2 3\n4 five 6\n")));
    // A line with only two columns has no Fz and is rejected.
    EXPECT_FALSE(FProject->GetDebugTools()->LoadPointLoads(WriteFile("1 2\n")));
    EXPECT_EQ(FProject->GetModel()->GetLoads()->GetPointLoads()->GetCount(), 0);
    // Without a calculation there are no results, so SaveMesh returns false and must not create
    // the file.
    EXPECT_FALSE(FProject->GetDebugTools()->SaveMesh(FDir.filePath(QStringLiteral("mesh.txt")), 0))
        << "no results, no mesh";
    EXPECT_FALSE(QFile::exists(FDir.filePath(QStringLiteral("mesh.txt"))));
}

TEST_F(DebugToolsTest, MeshOfTheResultsIsWrittenNodeByNode)
{
    TCalculationTestModel model(FProject);
    model.AddBorehole(0, 0, 10, {{model.AddSoil(20e6, 18e3), 10}});
    model.AddPlate(0, 0, 6, 4, 9, 100e3);
    model.Calculate();
    const QString name = FDir.filePath(QStringLiteral("mesh.txt"));
    ASSERT_TRUE(FProject->GetDebugTools()->SaveMesh(name, 0));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    TRef<IResultsMesh> mesh = FProject->GetResults()->GetArea(0)->GetMesh();
    const int32_t nodes = mesh->GetNodeCount(), elements = mesh->GetElementCount();
    // The expected layout is an "area" line, a node-count line, one line per node, an
    // element-count line, then one line per element.
    ASSERT_EQ(lines.size(), 3 + nodes + elements);
    EXPECT_EQ(lines[0], QStringLiteral("area 0"));
    EXPECT_EQ(lines[1], QStringLiteral("nodes %1").arg(nodes));
    // On a node line, the second space-separated field is expected to be the node's X.
    EXPECT_DOUBLE_EQ(lines[2].split(QLatin1Char(' '))[1].toDouble(), mesh->GetNode(0).X);
    EXPECT_EQ(lines[2 + nodes], QStringLiteral("elements %1").arg(elements));
}

} // namespace
