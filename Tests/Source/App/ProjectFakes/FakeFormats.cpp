// A format plug-in for the format scan: two load formats at one position,
// a hidden format (flag 2), a hidden load format (flag 3) and one save
// format. It keeps the parameter record it was last called with, for a
// caller that holds the library loaded to read it.
#include "Family/Interfaces/Exports.h"
#include "Family/Interfaces/Loaders.h"

#include <array>

namespace {

struct TFormat
{
    const char16_t* Caption;
    const char* Ext;
    int32_t Pos;
    int32_t Flag;
};

constexpr std::array<TFormat, 5> CFormats{{
    {u"Первый", "one", 5, 1},
    {u"Второй", "two", 5, 1},
    {u"Скрытый", "hid", 1, 2},
    {u"Скрытый для чтения", "hdl", 2, 3},
    {u"Для записи", "sav", 3, 0},
}};

TSaverLoaderParams GLastParams{{-1, -1, -1, -1}};

class TFakeFormats final : public TInterfacedObject, public virtual IFormatSaverLoader
{
    TALUVO_INTERFACES(TFakeFormats, IFormatSaverLoader)
public:
    int32_t GetFormatCount() override { return int32_t(CFormats.size()); }
    QString GetFormatCaption(int32_t index) override { return QString::fromUtf16(CFormats.at(index).Caption); }
    QString GetFormatExt(int32_t index) override { return QString::fromLatin1(CFormats.at(index).Ext); }
    int32_t GetFormatPos(int32_t index) override { return CFormats.at(index).Pos; }
    int32_t GetFormatFlag(int32_t index) override { return CFormats.at(index).Flag; }
    void SetTempDir(const QString&) override {}
    bool IsProjectFormat(int32_t) override { return false; }
    bool LoadProject(ITaluvoProject*, const QString&, int32_t) override { return false; }
    bool SaveProject(ITaluvoProject*, const QString&, int32_t) override { return false; }
};

} // namespace

TALUVO_EXPORT void KVCreateSaverLoader(IFormatSaverLoader** result, TSaverLoaderParams params)
{
    GLastParams = params;
    *result = MakeCounted<TFakeFormats>().Detach();
}

TALUVO_EXPORT void FakeFormatsLastParams(TSaverLoaderParams* params) { *params = GLastParams; }
