// The library as the program uses it: libTaluvoSaverLoader.so and
// libTaluvoCore.so loaded from the program folder, the formats the dialogs
// list, loads and saves through both exports inside the program's load
// bracket, the drawing import, and failures reported, never raised.
#include "Family/TaluvoSaverLoader/Unit_SaverLoader.h"

#include "Family/Interfaces/Loaders.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Source/App/Unit_DllLoader.h"
#include "Tests/Common/Base/InterfaceRules.h"
#include "Tests/Family/TaluvoSaverLoader/ProjectCompare.h"
#include "Tests/Family/TaluvoSaverLoader/ProjectTestModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <dlfcn.h>

namespace {

QString Fixture(const char* folder, const char* name)
{
    return QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/%1/%2").arg(QLatin1String(folder), QLatin1String(name));
}

class SaverLoaderLibraryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    }
    // Every object the libraries made is gone before they are unloaded.
    void TearDown() override { TDllLoader::FreeInstance(); }

    QString Path(const char* name) const { return FDir.filePath(QString::fromUtf8(name)); }

    static TRef<ITaluvoProject> CoreProject()
    {
        TRef<ITaluvoProject> project;
        EXPECT_TRUE(CallFactory<TCreateProject>("TaluvoCore", "CreateProject", OutParam(project)));
        return project;
    }
    static TRef<ISaverLoader> Native()
    {
        TRef<ISaverLoader> loader;
        EXPECT_TRUE(CallFactory<TCreateSaverLoader>("TaluvoSaverLoader", "CreateSaverLoader", OutParam(loader)));
        return loader;
    }
    static TRef<IFormatSaverLoader> PlugIn()
    {
        TRef<IFormatSaverLoader> loader;
        EXPECT_TRUE(CallFactory<TKVCreateSaverLoader>("TaluvoSaverLoader", "KVCreateSaverLoader", OutParam(loader),
                                                      TSaverLoaderParams{}));
        return loader;
    }
    static TRef<ISaverLoaderReport> Report(const TRef<IInterface>& loader)
    {
        return QueryRef<ISaverLoaderReport>(loader);
    }
    // A project of the core holding the test model, saved through the plug-in.
    QString SavedTestModel(const char* name, int32_t saveFormat)
    {
        TRef<ITaluvoProject> project = CoreProject();
        BuildTestModel(*project);
        EXPECT_TRUE(PlugIn()->SaveProject(project.get(), Path(name), saveFormat));
        return Path(name);
    }

    QTemporaryDir FDir;
};

// ---------------------------------------------------------------- formats

struct TFormatItem
{
    QString Caption, Ext;
    int32_t Pos, Flag;
};

// The dialogs' lists as the project manager builds them: every format of
// the plug-in, sorted by position; the open dialog takes the load formats,
// the save dialog the save formats, neither takes the hidden ones.
std::vector<TFormatItem> DialogList(IFormatSaverLoader& loader, bool isLoad)
{
    std::vector<TFormatItem> items;
    for (int32_t i = 0; i < loader.GetFormatCount(); ++i) {
        const QString ext = loader.GetFormatExt(i);
        const int32_t pos = loader.GetFormatPos(i);
        const int32_t flag = loader.GetFormatFlag(i);
        items.push_back({loader.GetFormatCaption(i), ext, pos, flag});
    }
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.Pos < b.Pos; });
    std::erase_if(items, [&](const TFormatItem& item) {
        return (item.Flag & FormatFlagHidden) || bool(item.Flag & FormatFlagLoad) != isLoad;
    });
    return items;
}

QStringList Filters(const std::vector<TFormatItem>& items)
{
    QStringList filters;
    for (const TFormatItem& item : items)
        filters << QStringLiteral("%1(*.%2)|*.%2").arg(item.Caption, item.Ext);
    return filters;
}

TEST_F(SaverLoaderLibraryTest, TheOpenDialogListsTluxXmlTluAndTheSaveDialogTluxXml)
{
    TRef<IFormatSaverLoader> loader = PlugIn();
    ASSERT_TRUE(loader);
    EXPECT_EQ(Filters(DialogList(*loader, true)),
              (QStringList{QStringLiteral("Проект Taluvo (*.tlux)|*.tlux"),
                           QStringLiteral("Проект Taluvo в формате XML (*.xml)|*.xml"),
                           QStringLiteral("Проект Taluvo прежней версии (*.tlu)|*.tlu")}));
    EXPECT_EQ(Filters(DialogList(*loader, false)),
              (QStringList{QStringLiteral("Проект Taluvo (*.tlux)|*.tlux"),
                           QStringLiteral("Проект Taluvo в формате XML (*.xml)|*.xml")}));
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < loader->GetFormatCount(); ++i) {
        EXPECT_TRUE(loader->IsProjectFormat(i)) << i;
        positions.push_back(loader->GetFormatPos(i));
    }
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end()) << "positions are distinct";
    EXPECT_EQ(loader->GetFormatFlag(loader->GetFormatCount()), FormatFlagHidden) << "no format: in no dialog";
}

// ---------------------------------------------------------------- loads and saves

struct TPlugInFormat
{
    const char* Name;
    const char* FileName;
    int32_t SaveIndex;
    int32_t LoadIndex;
};

class PlugInRoundTripTest : public SaverLoaderLibraryTest, public testing::WithParamInterface<TPlugInFormat>
{
};

TEST_P(PlugInRoundTripTest, LoadsWhatItSavedAndSaysInWhichFormat)
{
    TRef<ITaluvoProject> original = CoreProject();
    BuildTestModel(*original);
    TRef<IFormatSaverLoader> saver = PlugIn();
    saver->SetTempDir(original->GetTempDir());
    ASSERT_TRUE(saver->SaveProject(original.get(), Path(GetParam().FileName), GetParam().SaveIndex));
    EXPECT_EQ(Report(saver)->GetLastFormat(), saver->GetFormatExt(GetParam().SaveIndex));

    TRef<ITaluvoProject> loaded = CoreProject();
    TRef<IFormatSaverLoader> loader = PlugIn();
    bool ok = false;
    AsProgramLoads(*loaded,
                   [&] { ok = loader->LoadProject(loaded.get(), Path(GetParam().FileName), GetParam().LoadIndex); });
    ASSERT_TRUE(ok) << Report(loader)->GetLastError().toStdString();
    EXPECT_EQ(Report(loader)->GetLastFormat(), loader->GetFormatExt(GetParam().LoadIndex));
    ExpectSameProject(*original, *loaded);
    EXPECT_TRUE(loaded->GetUndoManager()->GetUndoText().isEmpty()) << "the load left no undo step";
    EXPECT_TRUE(loaded->GetUndoManager()->GetIsActive());
}

INSTANTIATE_TEST_SUITE_P(Formats, PlugInRoundTripTest,
                         testing::Values(TPlugInFormat{"Native", "p.tlux", 3, 0}, TPlugInFormat{"Xml", "p.xml", 4, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SaverLoaderLibraryTest, TheNativeLoaderReadsEveryProjectFormatAndSaysWhich)
{
    const QString files[] = {SavedTestModel("a.tlux", 3), SavedTestModel("b.xml", 4),
                             Fixture("ProjectFiles", "Old.tlu")};
    const char* formats[] = {"tlux", "xml", "tlu"};
    for (int i = 0; i < 3; ++i) {
        TRef<ITaluvoProject> project = CoreProject();
        TRef<ISaverLoader> loader = Native();
        AsProgramLoads(*project, [&] { loader->Load(files[i], project.get()); });
        EXPECT_TRUE(Report(loader)->GetLastSucceeded()) << Report(loader)->GetLastError().toStdString();
        EXPECT_EQ(Report(loader)->GetLastFormat(), QLatin1String(formats[i]));
        EXPECT_GT(project->GetModel()->GetPlates()->GetCount(), 0) << formats[i];
    }
}

TEST_F(SaverLoaderLibraryTest, ADrawingIsAddedToTheUnderlays)
{
    TRef<ITaluvoProject> project = CoreProject();
    BuildTestModel(*project);
    const int32_t before = project->GetAuxGeometry()->GetSubstrates()->GetCount();
    TRef<ISaverLoader> loader = Native();
    loader->SetTempDir(project->GetTempDir());
    loader->Load(Fixture("Dxf", "Plan.dxf"), project.get());
    EXPECT_EQ(Report(loader)->GetLastFormat(), QStringLiteral("dxf"));
    ASSERT_EQ(project->GetAuxGeometry()->GetSubstrates()->GetCount(), before + 1);
    EXPECT_EQ(project->GetAuxGeometry()->GetSubstrates()->GetItem(before)->GetName(), QStringLiteral("Plan"));
    EXPECT_GT(project->GetModel()->GetPlates()->GetCount(), 0) << "the model stays";
}

// The library whose code made an object (its virtual table lies there).
std::string LibraryOf(IInterface* object)
{
    Dl_info info = {};
    const void* table = *reinterpret_cast<void* const*>(object);
    if (!dladdr(table, &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName().toStdString();
}

void ExpectCorePoints(IKVPointList* points, const char* owner)
{
    for (int32_t i = 0; points && i < points->GetCount(); ++i)
        EXPECT_EQ(LibraryOf(points->GetItem(i).get()), "libTaluvoCore.so") << owner << " " << i;
}

// The program unloads the loader's library right after a load: the project
// keeps objects of the core's making only.
TEST_F(SaverLoaderLibraryTest, ALoadedProjectHoldsThePointsOfTheCoresMaking)
{
    const QString file = SavedTestModel("p.tlux", 3);
    TRef<ITaluvoProject> project = CoreProject();
    TRef<ISaverLoader> loader = Native();
    AsProgramLoads(*project, [&] { loader->Load(file, project.get()); });
    ASSERT_TRUE(Report(loader)->GetLastSucceeded());
    TRef<IModel> model = project->GetModel();
    for (int32_t i = 0; i < model->GetPlates()->GetCount(); ++i) {
        TRef<IKVPolygonList> polygons = model->GetPlates()->GetItem(i)->GetPolygons();
        for (int32_t j = 0; j < polygons->GetCount(); ++j)
            ExpectCorePoints(polygons->GetItem(j)->GetPoints().get(), "plate");
    }
    TRef<IAreaLoadList> areaLoads = model->GetLoads()->GetAreaLoads();
    for (int32_t i = 0; i < areaLoads->GetCount(); ++i)
        ExpectCorePoints(areaLoads->GetItem(i)->GetPolygon()->GetPoints().get(), "area load");
    for (TRef<IJetFieldList> fields : {model->GetJetFields(), model->GetPileFields()})
        for (int32_t i = 0; i < fields->GetCount(); ++i) {
            TRef<IJetField> field = fields->GetItem(i);
            if (TRef<IJetFieldIrregular> irregular = QueryRef<IJetFieldIrregular>(field))
                ExpectCorePoints(irregular->GetColumns().get(), "columns");
            else
                ExpectCorePoints(field->GetContour()->GetPoints().get(), "field contour");
        }
    TRef<ISubstrateList> substrates = project->GetAuxGeometry()->GetSubstrates();
    for (int32_t i = 0; i < substrates->GetCount(); ++i)
        ExpectCorePoints(substrates->GetItem(i)->GetFrame().get(), "frame");
    TRef<IKVPointList> line = project->GetAuxGeometry()->GetSectionLineSource()->GetLinePoints();
    ASSERT_TRUE(line);
    EXPECT_EQ(LibraryOf(line.get()), "libTaluvoCore.so") << "the section line's list";
    ExpectCorePoints(line.get(), "section line");
}

// The native open as the program does it: the loader's library loaded by
// name, asked for a loader, unloaded after the load; the project goes on
// using what it loaded (the sanitizer build catches a use of unmapped code).
TEST_F(SaverLoaderLibraryTest, TheLoadedProjectOutlivesTheLoadersLibrary)
{
    const QString file = SavedTestModel("p.tlux", 3);
    TDllLoader::FreeInstance(); // the registry's hold on the loader's library
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<ITaluvoProject> project = CoreProject();
    const QByteArray path = QStringLiteral(TALUVO_BIN_DIR "/libTaluvoSaverLoader.so").toLocal8Bit();
    void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << dlerror();
    {
        auto create = reinterpret_cast<TCreateSaverLoader>(dlsym(library, "CreateSaverLoader"));
        ASSERT_TRUE(create);
        TRef<ISaverLoader> loader;
        create(OutParam(loader));
        AsProgramLoads(*project, [&] { loader->Load(file, project.get()); });
        ASSERT_TRUE(Report(loader)->GetLastSucceeded());
    }
    ASSERT_EQ(dlclose(library), 0);
    EXPECT_EQ(dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library is really unloaded";

    TRef<ISectionLineSource> section = project->GetAuxGeometry()->GetSectionLineSource();
    TRef<IKVPointList> line = section->GetLinePoints();
    ASSERT_TRUE(line);
    ASSERT_EQ(line->GetCount(), 2);
    EXPECT_EQ(line->GetItem(1)->GetX(), 18);
    line->GetItem(0)->SetX(-7);
    line->AddNew(30, 9);
    EXPECT_EQ(line->GetCount(), 3);
    TRef<IKVPointList> copy = line->Clone(true);
    EXPECT_EQ(copy->GetItem(0)->GetX(), -7);
    section->SetLinePoints(nullptr);
    line = nullptr;
    copy = nullptr;
    EXPECT_GT(project->GetModel()->GetPlates()->GetCount(), 0);
    project = nullptr;
}

// ---------------------------------------------------------------- failures

TEST_F(SaverLoaderLibraryTest, FailuresAreReportedAndNeverRaised)
{
    TRef<ITaluvoProject> project = CoreProject();
    TRef<ISaverLoader> native = Native();
    EXPECT_NO_THROW(native->Load(Path("Нет такого.tlux"), project.get()));
    EXPECT_FALSE(Report(native)->GetLastSucceeded());
    EXPECT_EQ(Report(native)->GetLastError(),
              QStringLiteral("Не удалось прочитать файл «Нет такого.tlux»: файл не найден."));
    EXPECT_TRUE(Report(native)->GetLastFormat().isEmpty());
    EXPECT_NO_THROW(native->Load(Fixture("Dxf", "Plan.dxf"), nullptr));
    EXPECT_FALSE(Report(native)->GetLastSucceeded());
    EXPECT_EQ(project->GetModel()->GetPlates()->GetCount(), 0);

    TRef<IFormatSaverLoader> plugIn = PlugIn();
    const QString file = SavedTestModel("p.tlux", 3);
    EXPECT_FALSE(plugIn->LoadProject(project.get(), file, 3)) << "format 3 saves";
    EXPECT_FALSE(plugIn->SaveProject(project.get(), Path("q.tlu"), 2)) << "format 2 loads";
    EXPECT_FALSE(plugIn->LoadProject(project.get(), file, 1)) << "a .tlux file is not XML";
    EXPECT_TRUE(Report(plugIn)->GetLastError().startsWith(QStringLiteral("Не удалось прочитать файл «p.tlux»")));
    EXPECT_FALSE(plugIn->SaveProject(project.get(), Path("missing/q.tlux"), 3));
    EXPECT_TRUE(Report(plugIn)->GetLastError().startsWith(QStringLiteral("Не удалось сохранить файл «q.tlux»")));
    EXPECT_FALSE(plugIn->SaveProject(nullptr, Path("q.tlux"), 3));
    EXPECT_FALSE(QFile::exists(Path("q.tlu")));
    EXPECT_EQ(project->GetModel()->GetPlates()->GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, InterfaceRules,
    testing::Values(InterfaceRulesCase{"TSaverLoader",
                                       [] { return TRef<IInterface>(MakeCounted<TSaverLoader>()); },
                                       {Probe<ISaverLoaderReport>()}},
                    InterfaceRulesCase{"TFormatSaverLoader",
                                       [] { return TRef<IInterface>(MakeCounted<TFormatSaverLoader>()); },
                                       {Probe<ISaverLoaderReport>()}}),
    [](const auto& info) { return info.param.Name; });

} // namespace
