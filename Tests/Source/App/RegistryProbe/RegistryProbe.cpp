// A probe library: its factory returns a counted object through one out
// parameter; its globals are its own.
#include "Tests/Source/App/RegistryProbe/RegistryProbe.h"

#include "Family/Interfaces/Exports.h"

namespace {
int32_t GCounter = 0;
int32_t GLive = 0;
void (*GUnloadLog)(const char*) = nullptr;

class TRegistryProbe final : public TInterfacedObject, public IRegistryProbe, public IRegistryProbeName
{
    TALUVO_INTERFACES(TRegistryProbe, IRegistryProbe, IRegistryProbeName)
public:
    TRegistryProbe() { ++GLive; }
    ~TRegistryProbe() override { --GLive; }
    int32_t IncrementGlobal() override { return ++GCounter; }
    int32_t LiveObjects() override { return GLive; }
    void SetUnloadLog(void (*log)(const char*)) override { GUnloadLog = log; }
    const char* Name() override { return PROBE_NAME; }
};

__attribute__((destructor)) void ReportUnload()
{
    if (GUnloadLog)
        GUnloadLog(PROBE_NAME);
}
} // namespace

TALUVO_EXPORT void CreateRegistryProbe(IRegistryProbe** result) { *result = MakeCounted<TRegistryProbe>().Detach(); }
