// The format scan and the dialog filters: the program folder's real
// formats, a test plug-in with hidden formats and equal positions beside a
// library without the export and a file that is no library, and the
// filter helpers over a table of cases.
#include "Source/App/Loader/Utils.h"

#include "Source/App/Unit_DllLoader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the loader's program folder at the given folder for the life of the object, and resets it
// to an empty folder on destruction, so a later test does not scan a folder left behind by this
// one.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QString& folder) { TDllLoader::SetProgramFolder(folder); }
    ~ProgramFolder() { TDllLoader::SetProgramFolder(QString()); }
};

// Walks the filter indexes 1, 2, 3 and so on through FindFormatItem until it returns null,
// collecting the extensions in filter order. It stops at the first gap, so it relies on the listed
// formats having consecutive indexes from 1. With three openable formats it reads indexes 1 to 3
// and stops at 4.
QStringList Exts(const TFormatItems& items, bool load)
{
    QStringList result;
    for (int32_t index = 1;; ++index) {
        const TFormatItem* item = FindFormatItem(items, index, load);
        if (!item)
            return result;
        result << item->Ext();
    }
}

} // namespace

TEST(LoaderUtilsTest, TheProgramFolderOffersTlxXmlTluToOpenAndTlxXmlToSave)
{
    const ProgramFolder folder(QStringLiteral(TALUVO_BIN_DIR));
    TFormatItems items;
    // Value-initialised parameters go to every loader found in the folder.
    EnumLoaders(TSaverLoaderParams{}, items);
    const QString openFilter = BuildFilter(items, true);
    const QString saveFilter = BuildFilter(items, false);
    EXPECT_EQ(Exts(items, true), (QStringList{"tlux", "xml", "tlu"}));
    EXPECT_EQ(Exts(items, false), (QStringList{"tlux", "xml"}));
    // The index counts caption-and-pattern pairs from 1, so 3 picks the third pair of the open
    // filter.
    EXPECT_EQ(GetFilterExt(openFilter, 3), QStringLiteral(".tlu"));
    EXPECT_EQ(GetFilterExt(saveFilter, 2), QStringLiteral(".xml"));
    const TFormatItem* tlux = FindFormatItem(items, 1, true);
    ASSERT_NE(tlux, nullptr);
    EXPECT_TRUE(tlux->LibName().endsWith(QStringLiteral("/libTaluvoSaverLoader.so")));
    // The filter entry starts with the caption, then the pattern in brackets, then the pattern
    // itself after a '|'.
    EXPECT_TRUE(openFilter.startsWith(tlux->Caption() + QStringLiteral("(*.tlux)|*.tlux|")));
}

// Builds a private folder holding the fake plug-in, a real library without the scan's export and a
// file that is not a library. That folder then becomes the program folder.
TEST(LoaderUtilsTest, HiddenFormatsAreListedNowhereAndEqualPositionsBothAppear)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_FORMATS_LIB), dir.filePath(QStringLiteral("libFakeFormats.so"))));
    // A library without the export and a file that does not load are skipped.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(TALUVO_BIN_DIR "/libLithex.so"), dir.filePath(QStringLiteral("libLithex.so"))));
    QFile garbage(dir.filePath(QStringLiteral("libGarbage.so")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a library");
    garbage.close();
    // Held loaded here, so its record of the parameters outlives the scan.
    TLoadedLibrary plugin(dir.filePath(QStringLiteral("libFakeFormats.so")));
    ASSERT_TRUE(plugin.IsLoaded());

    const ProgramFolder folder(dir.path());
    TFormatItems items;
    EnumLoaders(TSaverLoaderParams{}, items);
    // All five items come from the fake plug-in. The other two files add nothing.
    ASSERT_EQ(items.size(), 5u);
    // Two visible openable formats give four pieces when split on '|': caption, pattern, caption,
    // pattern.
    EXPECT_EQ(BuildFilter(items, true).split(QLatin1Char('|')).size(), 4);
    const QStringList opened = Exts(items, true);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.contains(QStringLiteral("one")) && opened.contains(QStringLiteral("two")));
    // A single savable format gives a single pair, with no trailing separator.
    EXPECT_EQ(BuildFilter(items, false), QStringLiteral("Для записи(*.sav)|*.sav"));
    for (const auto& item : items) {
        EXPECT_EQ(item->LibName(), dir.filePath(QStringLiteral("libFakeFormats.so")));
        // A hidden format gets filter index -1, so FindFormatItem and Exts never reach it.
        if (item->Flag() & FormatFlagHidden) {
            EXPECT_EQ(item->FilterIndex(), -1) << item->Ext().toStdString();
        }
    }
    // Sorted by position; the record went out as zeros.
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_LE(items[i - 1]->Pos(), items[i]->Pos());
    TSaverLoaderParams seen;
    // Calls the plug-in's export to copy the parameters it last received into seen. Since
    // TSaverLoaderParams{} went in, every value read back must be zero.
    reinterpret_cast<void (*)(TSaverLoaderParams*)>(plugin.Symbol("FakeFormatsLastParams"))(&seen);
    for (int32_t value : seen.Values)
        EXPECT_EQ(value, 0);
}

// With an empty folder there are no items, the open filter is an empty string and index 1 finds
// nothing.
TEST(LoaderUtilsTest, AFolderWithoutPluginsGivesEmptyFilters)
{
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    TFormatItems items;
    EnumLoaders(TSaverLoaderParams{}, items);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(BuildFilter(items, true), QString());
    EXPECT_EQ(FindFormatItem(items, 1, true), nullptr);
}

// Name names the generated test and must be unique. Index counts filter pairs from 1. Ext is the
// expected extension with its dot, or empty.
struct TFilterExtCase
{
    const char* Name;
    const char* Filter;
    int32_t Index;
    const char* Ext;
};

class GetFilterExtTest : public testing::TestWithParam<TFilterExtCase>
{
};

TEST_P(GetFilterExtTest, TakesTheExtensionOfTheEntrysPattern)
{
    const TFilterExtCase& c = GetParam();
    EXPECT_EQ(GetFilterExt(QString::fromUtf8(c.Filter), c.Index), QString::fromUtf8(c.Ext));
}

// Index 0 and an index past the last pair both give an empty result, as does a pattern with no dot
// or an empty filter. For "*.tar.gz" only the text after the last dot counts, giving ".gz".
INSTANTIATE_TEST_SUITE_P(Cases, GetFilterExtTest,
                         testing::Values(TFilterExtCase{"First", "Проект(*.tlux)|*.tlux|XML(*.xml)|*.xml", 1, ".tlux"},
                                         TFilterExtCase{"Second", "Проект(*.tlux)|*.tlux|XML(*.xml)|*.xml", 2, ".xml"},
                                         TFilterExtCase{"BeyondTheList", "Проект(*.tlux)|*.tlux", 2, ""},
                                         TFilterExtCase{"IndexZero", "Проект(*.tlux)|*.tlux", 0, ""},
                                         TFilterExtCase{"PatternWithoutDot", "Все|*", 1, ""},
                                         TFilterExtCase{"LastDotCounts", "Архив|*.tar.gz", 1, ".gz"},
                                         TFilterExtCase{"EmptyFilter", "", 1, ""}),
                         [](const testing::TestParamInfo<TFilterExtCase>& info) {
                             // gtest builds each case's test name from the case's Name field.
                             return std::string(info.param.Name);
                         });
