// A recording report picture library for the project previews: it keeps
// every call it gets in one log (read through the export
// RecordedPreviewCalls while the library stays loaded) and draws a plain
// picture of the size its settings hold for the model and field kinds.
#include "Source/DLLs/Ostrel/OstrelBase/Ostrina.h"

#include "Family/Interfaces/Exports.h"

#include <QImage>
#include <QStringList>

namespace {

// One log for the library object and both settings objects, in call order; it stays filled until
// RecordedPreviewCalls reads and empties it.
QStringList GLog;

void Log(const QString& line) { GLog << line; }

// One class serves both kinds: FKind starts each logged line, e.g. "Field.SetImageSize(300, 150)".
// Only the image size is kept; the rect always reads 0,0 to 20,20, auto-fit false and model
// drawing true, whatever was set.
class TFieldSettings final : public TInterfacedObject, public virtual IResultsFieldSettings
{
    TALUVO_INTERFACES(TFieldSettings, IResultsFieldSettings, IModelFieldSettings)
public:
    explicit TFieldSettings(QString kind) : FKind(std::move(kind)) {}

    void SetImageSize(int32_t width, int32_t height) override
    {
        Log(QStringLiteral("%1.SetImageSize(%2, %3)").arg(FKind).arg(width).arg(height));
        // CreateImage reads these to size its picture; until this is called they stay 200 by 200.
        Width = width, Height = height;
    }
    void GetImageSize(int32_t& width, int32_t& height) override { width = Width, height = Height; }
    void SetRealRect(double, double, double, double) override {}
    void GetRealRect(double& x1, double& y1, double& x2, double& y2) override { x1 = y1 = 0, x2 = y2 = 20; }
    void SetAutoFit(bool value) override { Log(QStringLiteral("%1.SetAutoFit(%2)").arg(FKind).arg(value)); }
    bool GetAutoFit() override { return false; }
    void SetNeedDrawModel(bool value) override { Log(QStringLiteral("%1.SetNeedDrawModel(%2)").arg(FKind).arg(value)); }
    bool GetNeedDrawModel() override { return true; }
    void SetFieldType(TFieldType value) override
    {
        Log(QStringLiteral("%1.SetFieldType(%2)").arg(FKind).arg(int(value)));
    }
    TFieldType GetFieldType() override { return TFieldType::gftUnknown; }

    int32_t Width = 200, Height = 200;

private:
    QString FKind;
};

class TPreviewOstrel final : public TInterfacedObject, public virtual IOstrelExt
{
    TALUVO_INTERFACES(TPreviewOstrel, IOstrelExt, IOstrel)
public:
    void SetTempDir(const QString& dir) override
    {
        FTempDir = dir;
        Log(QStringLiteral("SetTempDir"));
    }
    void SetImageFileName(const QString& name) override
    {
        FImageFileName = name;
        Log(QStringLiteral("SetImageFileName(%1)").arg(name));
    }
    // Only the model and field settings exist here; the soil section, diagram point and borehole
    // settings come back null.
    TRef<IModelFieldSettings> GetModelFieldSettings() override { return FModel; }
    TRef<IResultsFieldSettings> GetResultsFieldSettings() override { return FField; }
    TRef<ISoilSectionSettings> GetSoilSectionSettings() override { return nullptr; }
    TRef<IDiagramsPointSettings> GetDiagramsPointSettings() override { return nullptr; }
    TRef<IBoreHoleSettings> GetBoreHoleSettings() override { return nullptr; }
    bool CreateImage(TImageType imageType) override
    {
        Log(QStringLiteral("CreateImage(%1)").arg(int(imageType)));
        // Field images use the field settings, every other image type the model settings. Example:
        // after Field.SetImageSize(300, 150), CreateImage(itField) saves a 300 by 150 dark green
        // picture.
        const TFieldSettings* settings = imageType == TImageType::itField ? FField.get() : FModel.get();
        QImage picture(settings->Width, settings->Height, QImage::Format_RGB32);
        picture.fill(imageType == TImageType::itField ? Qt::darkGreen : Qt::darkBlue);
        // No separator is put between folder and name, so the folder given to SetTempDir needs its
        // own trailing one. Before any SetImageFileName the name is Image.bmp. The result is
        // whether the BMP could be written.
        return picture.save(FTempDir + FImageFileName, "BMP");
    }
    TRef<ITaluvoPainter> GetPlatePainter() override { return nullptr; }
    void SetPlatePainter(TRef<ITaluvoPainter>) override {}
    TRef<ISedimarkPainter> GetSettlementPainter() override { return nullptr; }
    void SetSettlementPainter(TRef<ISedimarkPainter>) override {}
    void SetLithexLib(TRef<ILithexLib>) override {}
    void SetProject(TRef<ITaluvoProject> project) override
    {
        // The project itself is not kept; only whether one was given goes into the log.
        Log(QStringLiteral("SetProject(%1)").arg(project ? QStringLiteral("object") : QStringLiteral("nil")));
    }

private:
    QString FTempDir;
    QString FImageFileName = QStringLiteral("Image.bmp");
    TRef<TFieldSettings> FModel = MakeCounted<TFieldSettings>(QStringLiteral("Model"));
    TRef<TFieldSettings> FField = MakeCounted<TFieldSettings>(QStringLiteral("Field"));
};

} // namespace

// Each call makes a new object with its own settings, while all of them write to the one log.
TALUVO_EXPORT void CreateOstrina(IOstrelExt** result) { *result = MakeCounted<TPreviewOstrel>().Detach(); }

// The calls so far, one per line; the log is emptied.
TALUVO_EXPORT void RecordedPreviewCalls(QString* calls)
{
    *calls = GLog.join(QLatin1Char('\n'));
    // Emptied after reading, so the next read holds only the calls made since this one.
    GLog.clear();
}
