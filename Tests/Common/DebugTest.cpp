#include "Common/Debug.h"

#include "Common/Base/Interfaces.h"
#include "Source/App/Unit_DllLoader.h"
#include "Tests/Source/App/RegistryProbe/RegistryProbe.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(LoggerTest, AddWritesNoFile)
{
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    TLogger log(QStringLiteral("AppLog.txt"));
    EXPECT_EQ(log.FileName(), "");
    log.SetFileName(folder.filePath("Named.txt"));
    log.SetIsActive(true);
    log.Init();
    log.InitAnyway();
    log.Add(QStringLiteral("Шаг 1"));
    AppLog().Add(QStringLiteral("Шаг 2"));
    DebugLog().AddTimeMark(QStringLiteral("Шаг 3"));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QDir::setCurrent(before);
}

TEST(DebugHelperTest, GetUnitNamesReadsPackedShortStrings)
{
    const char packed[] = "\x06System\x07SysInit\x0B"
                          "Common.Base";
    EXPECT_EQ(TDebugHelper::GetUnitNames(packed, 3), QStringList({"System", "SysInit", "Common.Base"}));
    EXPECT_EQ(TDebugHelper::GetUnitNames(packed, 1), QStringList({"System"}));
    EXPECT_EQ(TDebugHelper::GetUnitNames(nullptr, 3), QStringList());
    EXPECT_EQ(TDebugHelper::GetUnitNames(packed, -1), QStringList());
}

struct IProbeLocal : virtual IInterface
{
    TALUVO_IID("{0E4B8C61-2F7D-4A9B-9C1E-6D2A4F8B3E71}");
};

class TProbeLocal final : public TInterfacedObject, public IProbeLocal
{
    TALUVO_INTERFACES(TProbeLocal, IProbeLocal)
};

TEST(DebugHelperTest, ImplementingObjectOfThisLibraryOnly)
{
    TRef<TProbeLocal> local = MakeCounted<TProbeLocal>();
    TRef<IProbeLocal> reference = local;
    EXPECT_EQ(TDebugHelper::GetImplementingObject(reference.get()), static_cast<TInterfacedObject*>(local.get()));
    EXPECT_EQ(local->GetRefCount(), 2) << "the query adds no reference";
    EXPECT_EQ(TDebugHelper::GetImplementingObject(nullptr), nullptr);

    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    {
        TRef<IRegistryProbe> foreign;
        CallFactory<TCreateRegistryProbe>("TaluvoProbeA", "CreateRegistryProbe", OutParam(foreign));
        ASSERT_TRUE(foreign);
        EXPECT_EQ(TDebugHelper::GetImplementingObject(foreign.get()), nullptr);
        EXPECT_EQ(foreign->LiveObjects(), 1);
    }
    TDllLoader::FreeInstance();
}

TEST(DebugHelperTest, SaveBmpReplacesFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("picture.bmp");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old contents") > 0);
    old.close();
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    EXPECT_TRUE(TDebugHelper::SaveBmp(image, file));
    const QImage read(file, "BMP");
    ASSERT_EQ(read.size(), QSize(3, 2));
    EXPECT_EQ(read.pixel(2, 1), qRgb(10, 200, 30));
    EXPECT_FALSE(TDebugHelper::SaveBmp(image, folder.filePath("missing/picture.bmp")));
}

} // namespace
