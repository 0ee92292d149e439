/*
 * Implements the field data managers: each holds a source list, an output list of the same length
 * and one cache entry per source, all kept index-aligned. Output, colour ranges and summary are
 * computed together on demand for the current source through the shared calculator. The
 * constructor wires that calculator to the default four-stop colour scheme and the shared
 * settings. The two concrete managers add and reload sources and leave the cache bookkeeping to
 * the template.
 */
#include "Common/Graphics/Field2D/DataManager.h"

#include "Common/Graphics/Field2D/ColorScheme/Colored.h"
#include "Common/Graphics/Field2D/Settings.h"
#include "Common/Unit_CommonExceptions.h"

#include <limits>

namespace {
// The default scale: blue, cyan, yellow, red (ARGB, alpha 0) in equal parts.
constexpr uint32_t DefaultStops[] = {0x000000FF, 0x0000FFFF, 0x00FFFF00, 0x00FF0000};
// With equal weights the four stops give pair sums 2, 2, 2 out of 6, so three segments [0, 1/3],
// [1/3, 2/3] and [2/3, 1].
constexpr double DefaultWeights[] = {1, 1, 1, 1};

// The two Calculate overloads let the template reach Calc or CalcPile by the source type alone.
void Calculate(IField2DCalculator* calculator, IField2DData* source, IOneField2DSettings* settings,
               TRef<IField2DColorData>& output, TRef<IField2DColorRangeList>& ranges)
{
    calculator->Calc(source, settings, output, ranges);
}

void Calculate(IField2DCalculator* calculator, IPileField2DData* source, IOneField2DSettings* settings,
               TRef<IPileField2DColorData>& output, TRef<IField2DColorRangeList>& ranges)
{
    calculator->CalcPile(source, settings, output, ranges);
}

// Three values per triangle, with a negative count read as none: 5 triangles give 15 values.
int32_t ValueCountOf(IField2DData* source) { return 3 * std::max(source->GetTriangleCount(), 0); }
int32_t ValueCountOf(IPileField2DData* source) { return source->GetPileCount(); }

// Smallest and largest value of the source, MUCoef applied; NaN for a source
// without values.
template <class TSource> TRef<IField2DDataSummary> SummaryOf(TSource* source)
{
    const auto [min, max] =
        TField2DCalculator::GetMinMax(source->GetValueArray(), ValueCountOf(source), source->GetMUCoef());
    return MakeCounted<TField2DDataSummary>(min, max);
}
} // namespace

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::TField2DDataManagerBase()
    : FSourceDatas(MakeCounted<TSourceList>()), FOutputDatas(MakeCounted<TOutputList>()),
      FSettings(MakeCounted<TField2DSettings>())
{
    // Built as the concrete class because SetColorData_ARGB is reached through it; afterwards it
    // is kept only as IField2DColorScheme.
    TRef<TField2DColorScheme_Colored> scheme = MakeCounted<TField2DColorScheme_Colored>();
    scheme->SetColorData_ARGB(DefaultStops, DefaultWeights, 4);
    FColorScheme = TRef<IField2DColorScheme>(static_cast<IField2DColorScheme_Colored*>(scheme.get()));
    // Built last: it takes the settings and scheme objects the manager holds, the same settings
    // object GetSettings hands out.
    FCalculator = MakeCounted<TField2DCalculator>(FSettings, FColorScheme);
}

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
TRef<TOutput> TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::GetCurrOutputData()
{
    // With no current source the result is nil and nothing is computed.
    if (!HasCurrSource())
        return nullptr;
    // A null output slot also forces a run; SourceAdded leaves one there.
    if (!FCaches[FCurrIndex].IsValid || !FOutputDatas->GetItem(FCurrIndex))
        Recalculate(FCurrIndex);
    return FOutputDatas->GetItem(FCurrIndex);
}

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
TRef<IField2DColorRangeList>
TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::GetCurrColorRangeList()
{
    if (!HasCurrSource())
        return nullptr;
    // A valid cache with nil ranges also recomputes, so if the calculator gives no ranges every
    // read runs it again.
    if (!FCaches[FCurrIndex].IsValid || !FCaches[FCurrIndex].ColorRanges)
        Recalculate(FCurrIndex);
    return FCaches[FCurrIndex].ColorRanges;
}

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
TRef<IField2DDataSummary>
TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::GetCurrDataSummary()
{
    if (!HasCurrSource())
        return nullptr;
    if (!FCaches[FCurrIndex].IsValid || !FCaches[FCurrIndex].Summary)
        Recalculate(FCurrIndex);
    return FCaches[FCurrIndex].Summary;
}

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
void TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::ClearSourceData()
{
    // All three containers are cleared together to keep indices aligned; FCurrIndex is left as is,
    // so the getters read nil until a source exists at that index again.
    FSourceDatas->Clear();
    FOutputDatas->Clear();
    FCaches.clear();
}

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
TRef<IOneField2DSettings>
TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::GetCurrFieldSettings()
{
    // Read without recomputing: the field settings come from AddSourceData and are never derived.
    return HasCurrSource() ? FCaches[FCurrIndex].FieldSettings : nullptr;
}

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
int32_t TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::SourceAdded(
    TRef<IOneField2DSettings> settings)
{
    // A nil output placeholder keeps the output list as long as the source list; the cache starts
    // stale, so the first read computes it.
    FOutputDatas->Add(nullptr);
    FCaches.push_back({false, nullptr, nullptr, std::move(settings)});
    // The new source's index; it is right only if the source list grew by one just before this
    // call.
    return static_cast<int32_t>(FCaches.size()) - 1;
}

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
TRef<TSource>
TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::SourceToChange(int32_t index)
{
    // Checked against the source list, which the caches match in length.
    if (index < 0 || index >= GetCount())
        throw ECEInvalidValue(QStringLiteral("TField2DDataManager.SetSourceData: Index"));
    return FSourceDatas->GetItem(index);
}

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
void TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::SourceChanged(int32_t index)
{
    // No bounds check here: callers pass an index SourceToChange has already accepted.
    TSourceCache& cache = FCaches[static_cast<size_t>(index)];
    cache.IsValid = false;
    cache.ColorRanges = nullptr;
    // The output slot is left; IsValid false makes the next read replace it.
    cache.Summary = nullptr;
}

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
bool TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::HasCurrSource() const
{
    return FCurrIndex >= 0 && static_cast<size_t>(FCurrIndex) < FCaches.size();
}

template <class TSource, class TSourceList, class TOutput, class TOutputList, class TManager>
void TField2DDataManagerBase<TSource, TSourceList, TOutput, TOutputList, TManager>::Recalculate(int32_t index)
{
    TSourceCache& cache = FCaches[static_cast<size_t>(index)];
    const TRef<TSource> source = FSourceDatas->GetItem(index);
    TRef<TOutput> output;
    TRef<IField2DColorRangeList> ranges;
    // Results go into locals first and reach the cache and output slot only after Calculate and
    // SummaryOf return, so an exception leaves both as they were.
    Calculate(FCalculator.get(), source.get(), cache.FieldSettings.get(), output, ranges);
    TRef<IField2DDataSummary> summary = source ? SummaryOf(source.get()) : nullptr;
    FOutputDatas->SetItem(index, output);
    cache.ColorRanges = std::move(ranges);
    cache.Summary = std::move(summary);
    cache.IsValid = true;
}

// The member definitions live in this file, so the two manager shapes used below are instantiated
// here.
template class TField2DDataManagerBase<IField2DData, TField2DDataList, IField2DColorData, TField2DColorDataList,
                                       IField2DDataManager>;
template class TField2DDataManagerBase<IPileField2DData, TPileField2DDataList, IPileField2DColorData,
                                       TPileField2DColorDataList, IPileField2DDataManager>;

int32_t TField2DDataManager::AddSourceData(const QString& title, const QString& measureUnit, double muCoef,
                                           TRef<IOneField2DSettings> settings, PLPoint pointArray, PDouble valueArray,
                                           int32_t triangleCount)
{
    // The source goes in first; if AddNew raises, SourceAdded is not reached and the lists stay
    // aligned.
    GetSourceDatas()->AddNew(title, measureUnit, muCoef, pointArray, valueArray, triangleCount);
    return SourceAdded(std::move(settings));
}

void TField2DDataManager::SetSourceData(int32_t index, PLPoint pointArray, PDouble valueArray, int32_t triangleCount)
{
    // SourceToChange raises before anything changes for a bad index; the caches are dropped only
    // after SetData returns.
    SourceToChange(index)->SetData(pointArray, valueArray, triangleCount);
    SourceChanged(index);
}

int32_t TPileField2DDataManager::AddSourceData(const QString& title, const QString& measureUnit, double muCoef,
                                               TRef<IOneField2DSettings> settings, PLPoint pointArray,
                                               PDouble diameterArray, PDouble quadSideArray, PDouble valueArray,
                                               int32_t pileCount)
{
    GetSourceDatas()->AddNew(title, measureUnit, muCoef, pointArray, diameterArray, quadSideArray, valueArray,
                             pileCount);
    return SourceAdded(std::move(settings));
}

void TPileField2DDataManager::SetSourceData(int32_t index, PLPoint pointArray, PDouble diameterArray,
                                            PDouble quadSideArray, PDouble valueArray, int32_t pileCount)
{
    // Same order as the triangle manager: bounds check, reload, then stale caches.
    SourceToChange(index)->SetData(pointArray, diameterArray, quadSideArray, valueArray, pileCount);
    SourceChanged(index);
}
