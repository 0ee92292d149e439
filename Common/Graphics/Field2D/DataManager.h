// The field data managers: the single entry through which result displays
// colour fields. A manager keeps its source fields (one per result quantity),
// the field settings given with each, one shared colouring setup (settings,
// colour scheme, calculator), and per source a lazily computed cache: the
// coloured output, the colour ranges and the min/max summary. Reading a
// current item computes the current source's caches when they are missing or
// stale. Changing the shared settings or the scheme does not invalidate
// caches; setting a source's data anew does.
//
// Each result scene or report picture owns its own manager; one thread at a time.
#pragma once

#include "Common/Graphics/Field2D/Calculator.h"
#include "Common/Graphics/Field2D/ColorData.h"
#include "Common/Graphics/Field2D/Data.h"

#include <vector>

// What the triangle and the pile managers share; TSource and TOutput are the
// field and coloured-output interfaces, TSourceList and TOutputList the
// classes of their lists.
template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
class TField2DDataManagerBase : public TInterfacedObject, public TManager
{
public:
    TField2DDataManagerBase();

    TRef<IField2DSettings> GetSettings() override { return FSettings; }
    int32_t GetCount() override { return FSourceDatas->GetCount(); }
    int32_t GetCurrIndex() override { return FCurrIndex; }
    // Stored without a check; an index that names no source reads nil.
    void SetCurrIndex(int32_t value) override { FCurrIndex = value; }
    TRef<TOutput> GetCurrOutputData() override;
    TRef<IField2DColorRangeList> GetCurrColorRangeList() override;
    TRef<IField2DDataSummary> GetCurrDataSummary() override;
    // Drops every source with its caches and field settings; CurrIndex stays.
    void ClearSourceData() override;

    TSourceList* GetSourceDatas() { return FSourceDatas.get(); }
    // The field settings of the current source; nil when there is none.
    TRef<IOneField2DSettings> GetCurrFieldSettings();

protected:
    // Appends the caches of the source just added to the source list.
    int32_t SourceAdded(TRef<IOneField2DSettings> settings);
    // The source at index for a change of its data; raises ECEInvalidValue
    // "TField2DDataManager.SetSourceData: Index" outside the sources.
    TRef<TSource> SourceToChange(int32_t index);
    // Marks source index stale after its data changed.
    void SourceChanged(int32_t index);

private:
    struct TSourceCache
    {
        bool IsValid = false;
        TRef<IField2DColorRangeList> ColorRanges;
        TRef<IField2DDataSummary> Summary;
        TRef<IOneField2DSettings> FieldSettings;
    };

    bool HasCurrSource() const;
    // Computes all caches of source index together; on failure they keep
    // their state and the source stays stale.
    void Recalculate(int32_t index);

    TRef<TSourceList> FSourceDatas;
    TRef<TOutputList> FOutputDatas;
    std::vector<TSourceCache> FCaches;
    int32_t FCurrIndex = 0;
    TRef<IField2DSettings> FSettings;
    TRef<IField2DColorScheme> FColorScheme;
    TRef<IField2DCalculator> FCalculator;
};

class TField2DDataManager : public TField2DDataManagerBase<IField2DData, TField2DDataList, IField2DColorData,
                                                           TField2DColorDataList, IField2DDataManager>
{
    TALUVO_INTERFACES(TField2DDataManager, IField2DDataManager)

public:
    int32_t AddSourceData(const QString& title, const QString& measureUnit, double muCoef,
                          TRef<IOneField2DSettings> settings, PLPoint pointArray, PDouble valueArray,
                          int32_t triangleCount) override;
    void SetSourceData(int32_t index, PLPoint pointArray, PDouble valueArray, int32_t triangleCount) override;
};

class TPileField2DDataManager
    : public TField2DDataManagerBase<IPileField2DData, TPileField2DDataList, IPileField2DColorData,
                                     TPileField2DColorDataList, IPileField2DDataManager>
{
    TALUVO_INTERFACES(TPileField2DDataManager, IPileField2DDataManager)

public:
    int32_t AddSourceData(const QString& title, const QString& measureUnit, double muCoef,
                          TRef<IOneField2DSettings> settings, PLPoint pointArray, PDouble diameterArray,
                          PDouble quadSideArray, PDouble valueArray, int32_t pileCount) override;
    void SetSourceData(int32_t index, PLPoint pointArray, PDouble diameterArray, PDouble quadSideArray,
                       PDouble valueArray, int32_t pileCount) override;
};
