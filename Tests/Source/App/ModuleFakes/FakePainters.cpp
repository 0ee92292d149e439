// Fake painter libraries over the recording painters: each painter logs its
// creation, its set-up calls and the link its extension is given.
#include "Tests/Painters/RecordingPainters.h"
#include "Tests/Source/App/ModuleFakes/ModuleFakes.h"

#include "Family/Interfaces/Exports.h"

namespace {

class TLoggingExtension : public TInterfacedObject, public virtual IPainterExtension
{
    TALUVO_INTERFACES(TLoggingExtension, IPainterExtension)

public:
    explicit TLoggingExtension(QStringList& log) : FLog(log) {}
    void SetLink(TRef<IInterface> link) override
    {
        FLog << (link ? QStringLiteral("Extension.SetLink(object)") : QStringLiteral("Extension.SetLink(nil)"));
    }
    void SetSource(TRef<IInterface>) override { FLog << QStringLiteral("Extension.SetSource"); }
    void SetHcLayerCount(int32_t) override { FLog << QStringLiteral("Extension.SetHcLayerCount"); }

private:
    // The painter's log; the painter holds the extension, so it outlives
    // every call the painter's users make through it.
    QStringList& FLog;
};

class TFakeModelPainter : public TRecordingTaluvoPainter, public virtual IRecordedLog
{
    TALUVO_INTERFACES_INHERITED(TFakeModelPainter, TRecordingTaluvoPainter, IRecordedLog)

public:
    explicit TFakeModelPainter(int32_t reserved) : FExtension(MakeCounted<TLoggingExtension>(FLog))
    {
        FLog << QStringLiteral("CreatePainter(%1)").arg(reserved);
    }
    TRef<IPainterExtension> GetExtension() override { return FExtension; }
    void SetDrawMode(int32_t mode) override { FLog << QStringLiteral("SetDrawMode(%1)").arg(mode); }
    void SetSectionFlag(bool value) override
    {
        FLog << QStringLiteral("SetSectionFlag(%1)").arg(value ? u"true" : u"false");
    }
    QStringList RecordedCalls() override { return FLog; }

private:
    QStringList FLog;
    TRef<IPainterExtension> FExtension;
};

class TFakeSettlementPainter : public TRecordingSedimarkPainter, public virtual IRecordedLog
{
    TALUVO_INTERFACES_INHERITED(TFakeSettlementPainter, TRecordingSedimarkPainter, IRecordedLog)

public:
    TFakeSettlementPainter() : FExtension(MakeCounted<TLoggingExtension>(FLog))
    {
        FLog << QStringLiteral("CreateSedimarkPainter()");
    }
    TRef<IPainterExtension> GetExtension() override { return FExtension; }
    QStringList RecordedCalls() override { return FLog; }

private:
    QStringList FLog;
    TRef<IPainterExtension> FExtension;
};

} // namespace

TALUVO_EXPORT void CreatePainter(IBasePainter** result, int32_t reserved)
{
    *result = MakeCounted<TFakeModelPainter>(reserved).Detach();
}

TALUVO_EXPORT void CreateSedimarkPainter(IBasePainter** result)
{
    *result = MakeCounted<TFakeSettlementPainter>().Detach();
}
