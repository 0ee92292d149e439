// A fake soil reference book run by the test's script: it logs every call,
// counts its live books and lists, and lets the script change the list while
// the book is "shown".
#include "Tests/Source/App/ModuleFakes/ModuleFakes.h"

#include "Family/Interfaces/Exports.h"

#include <stdexcept>

namespace {

TBookScript* GScript = nullptr;

QString Quoted(const QString& text) { return u'"' + text + u'"'; }

class TFakeSoilList : public TInterfacedObject, public virtual ISoilList
{
    TALUVO_INTERFACES(TFakeSoilList, ISoilList)

public:
    TFakeSoilList() { ++GScript->LiveLists; }
    ~TFakeSoilList() override { --GScript->LiveLists; }

    int32_t GetCount() override { return static_cast<int32_t>(Records.size()); }
    void SetSoil(int32_t index, const TSoilRecord& soil) override
    {
        GScript->Calls << QStringLiteral("List.SetSoil(%1)").arg(index);
        if (index < 0 || index > GetCount())
            throw std::out_of_range("soil index");
        if (index == GetCount())
            Records.push_back(soil);
        else
            Records[index] = soil;
    }
    TSoilRecord GetSoil(int32_t index) override { return Records.at(static_cast<size_t>(index)); }

    std::vector<TSoilRecord> Records;
};

class TFakeBook : public TInterfacedObject, public virtual ISoilReferenceBook
{
    TALUVO_INTERFACES(TFakeBook, ISoilReferenceBook)

public:
    TFakeBook() : FList(MakeCounted<TFakeSoilList>()) { ++GScript->LiveBooks; }
    ~TFakeBook() override { --GScript->LiveBooks; }

    void SetMainWindowHandle(TWindowHandle handle) override
    {
        GScript->Calls << QStringLiteral("SetMainWindowHandle(%1)").arg(handle ? u"window" : u"nil");
    }
    void SetApplicationHandle(TWindowHandle handle) override
    {
        GScript->Calls << QStringLiteral("SetApplicationHandle(%1)").arg(handle ? u"window" : u"nil");
    }
    void SetStyle(const QString& path) override { GScript->Calls << QStringLiteral("SetStyle(%1)").arg(Quoted(path)); }
    void ApplyStyle() override { GScript->Calls << QStringLiteral("ApplyStyle()"); }
    void SetOption(int32_t option, bool value) override
    {
        GScript->Calls << QStringLiteral("SetOption(%1, %2)").arg(option).arg(value ? u"true" : u"false");
    }
    void SetMode(int32_t mode) override { GScript->Calls << QStringLiteral("SetMode(%1)").arg(mode); }
    TRef<ISoilList> GetSoilList() override
    {
        GScript->Calls << QStringLiteral("GetSoilList()");
        return FList;
    }
    void Execute() override
    {
        GScript->Calls << QStringLiteral("Execute()");
        GScript->Received = FList->Records;
        if (GScript->ThrowOnExecute)
            throw std::runtime_error("the book failed");
        if (GScript->OnExecute)
            GScript->OnExecute(FList->Records);
    }

private:
    TRef<TFakeSoilList> FList;
};

} // namespace

TALUVO_EXPORT void SetBookScript(TBookScript* script) { GScript = script; }

TALUVO_EXPORT void CreateSoilReferenceBook(ISoilReferenceBook** result)
{
    *result = GScript ? MakeCounted<TFakeBook>().Detach() : nullptr;
}
