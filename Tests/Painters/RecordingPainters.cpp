#include "Tests/Painters/RecordingPainters.h"

#include "Common/Geometry/Geometry.h"

// ---- The shared log and mapping ---------------------------------------------

TRecordingPainterBase::TRecordingPainterBase() { FMapping.SetScreenRect(0, 1, 1, 0); }

int TRecordingPainterBase::Count(const QString& name) const
{
    int count = 0;
    for (const TPainterCall& call : FCalls)
        count += call.Name == name ? 1 : 0;
    return count;
}

std::vector<TPainterCall> TRecordingPainterBase::CallsNamed(const QString& name) const
{
    std::vector<TPainterCall> calls;
    for (const TPainterCall& call : FCalls)
        if (call.Name == name)
            calls.push_back(call);
    return calls;
}

QStringList TRecordingPainterBase::Names() const
{
    QStringList names;
    for (const TPainterCall& call : FCalls)
        names << call.Name;
    return names;
}

void TRecordingPainterBase::SetRealRect(double x1, double y1, double x2, double y2)
{
    Log(u"SetRealRect", {x1, y1, x2, y2});
    FMapping.SetRealRect(x1, y1, x2, y2);
}

void TRecordingPainterBase::SetViewport(TWindowHandle wnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Log(u"SetViewport", {double(x1), double(y1), double(x2), double(y2)});
    FWindow = wnd;
    FViewport[0] = x1;
    FViewport[1] = y1;
    FViewport[2] = x2;
    FViewport[3] = y2;
    FMapping.SetScreenRect(x1, y1, x2, y2);
}

void TRecordingPainterBase::SetBufferViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Log(u"SetBufferViewport", {double(x1), double(y1), double(x2), double(y2)});
    FWindow = nullptr;
    const int32_t w = x2 - x1;
    const int32_t h = y2 - y1;
    FViewport[0] = 0;
    FViewport[1] = h;
    FViewport[2] = w;
    FViewport[3] = 0;
    FMapping.SetScreenRect(0, h, w, 0);
}

void TRecordingPainterBase::BeginPaint()
{
    Log(u"BeginPaint");
    FIsPainting = true;
}

void TRecordingPainterBase::EndPaint()
{
    Log(u"EndPaint");
    FIsPainting = false;
}

void TRecordingPainterBase::ScaleByScreenPoint(int32_t x, int32_t y, double k)
{
    Log(u"ScaleByScreenPoint", {double(x), double(y), k});
    FMapping.ScaleByScreenPoint(x, y, k);
}

void TRecordingPainterBase::TranslateByScreen(int32_t dx, int32_t dy)
{
    Log(u"TranslateByScreen", {double(dx), double(dy)});
    FMapping.TranslateByScreen(dx, dy);
}

void TRecordingPainterBase::Log(QStringView name, std::vector<double> numbers, QStringList texts)
{
    FCalls.push_back({name.toString(), std::move(numbers), std::move(texts)});
}

void TRecordingPainterBase::AppendPoints(std::vector<double>& numbers, IKVPointList* points)
{
    if (!points)
        return;
    for (int32_t i = 0; i < points->GetCount(); ++i)
        if (TRef<IKVPoint> p = points->GetItem(i)) {
            numbers.push_back(p->GetX());
            numbers.push_back(p->GetY());
        }
}

void TRecordingPainterBase::AppendPoints(std::vector<double>& numbers, IKVPolygon* polygon)
{
    if (polygon)
        AppendPoints(numbers, polygon->GetPoints().get());
}

// ---- The model painter ------------------------------------------------------

TRecordingTaluvoPainter::TRecordingTaluvoPainter() : FExtension(MakeCounted<TPainterExtension>()) {}

void TRecordingTaluvoPainter::SetBoreHoleViewMode(int32_t mode)
{
    Log(u"SetBoreHoleViewMode", {double(mode)});
    Mapping().SetEqualAxes(mode != 0);
}

void TRecordingTaluvoPainter::LogContour(QStringView name, IKVPointList* points, std::vector<double> numbers,
                                         QStringList texts)
{
    AppendPoints(numbers, points);
    Log(name, std::move(numbers), std::move(texts));
}

void TRecordingTaluvoPainter::DrawContourSelection(IKVPointList* points)
{
    LogContour(u"DrawContourSelection", points);
}
void TRecordingTaluvoPainter::DrawMeasureArea(IKVPointList* contour) { LogContour(u"DrawMeasureArea", contour); }

bool TRecordingTaluvoPainter::CalcGridParams(int32_t minStepX, int32_t minStepY, double& x0, double& y0, double& dx,
                                             double& dy)
{
    Log(u"CalcGridParams", {double(minStepX), double(minStepY)});
    x0 = GridAnswer.X0;
    y0 = GridAnswer.Y0;
    dx = GridAnswer.DX;
    dy = GridAnswer.DY;
    return GridAnswer.Result;
}

void TRecordingTaluvoPainter::DrawPolygonSelection(IKVPointList* contour, int32_t state)
{
    LogContour(u"DrawPolygonSelection", contour, {double(state)});
}
void TRecordingTaluvoPainter::DrawPlateSelection(IKVPointList* contour) { LogContour(u"DrawPlateSelection", contour); }
void TRecordingTaluvoPainter::DrawJetFieldSelection(IKVPointList* contour, int32_t state)
{
    LogContour(u"DrawJetFieldSelection", contour, {double(state)});
}

void TRecordingTaluvoPainter::DrawPlate(IKVPolygon* polygon)
{
    std::vector<double> numbers;
    AppendPoints(numbers, polygon);
    Log(u"DrawPlate", numbers);
}

void TRecordingTaluvoPainter::DrawPlateContour(IKVPolygon* polygon)
{
    std::vector<double> numbers;
    AppendPoints(numbers, polygon);
    Log(u"DrawPlateContour", numbers);
}

void TRecordingTaluvoPainter::DrawPileGroup(IKVPolygon* contour, IInterface* groupData, double size2, double size1,
                                            int32_t shapeType)
{
    std::vector<double> numbers{size2, size1, double(shapeType)};
    AppendPoints(numbers, contour);
    TRef<IKVPointList> columns;
    if (Supports<IKVPointList>(groupData, columns))
        AppendPoints(numbers, columns.get());
    Log(u"DrawPileGroup", numbers);
}

void TRecordingTaluvoPainter::DrawPlgnLoad(IKVPolygon* polygon)
{
    std::vector<double> numbers;
    AppendPoints(numbers, polygon);
    Log(u"DrawPlgnLoad", numbers);
}

void TRecordingTaluvoPainter::DrawPlgnLoadContour(IKVPolygon* polygon, const QString& caption)
{
    std::vector<double> numbers;
    AppendPoints(numbers, polygon);
    Log(u"DrawPlgnLoadContour", numbers, {caption});
}

void TRecordingTaluvoPainter::DrawLines(const TLPoint* points, const uint32_t* colors, int32_t count)
{
    std::vector<double> numbers;
    for (int32_t i = 0; points && colors && i < count; ++i)
        numbers.insert(numbers.end(), {points[2 * i].X, points[2 * i].Y, points[2 * i + 1].X, points[2 * i + 1].Y,
                                       double(colors[2 * i]), double(colors[2 * i + 1])});
    Log(u"DrawLines", numbers);
}

void TRecordingTaluvoPainter::DrawSoilArea(const QString& ige, const QString& name, int32_t hatchIndex,
                                           IKVPointList* contour)
{
    LogContour(u"DrawSoilArea", contour, {double(hatchIndex)}, {ige, name});
}

void TRecordingTaluvoPainter::DrawSoilCaption(const QString& ige, const QString& name, IKVPointList* contour)
{
    LogContour(u"DrawSoilCaption", contour, {}, {ige, name});
}

void TRecordingTaluvoPainter::DrawWaterLayer(IKVPolygon* polygon)
{
    std::vector<double> numbers;
    AppendPoints(numbers, polygon);
    Log(u"DrawWaterLayer", numbers);
}

void TRecordingTaluvoPainter::DrawSectionPolyline(IKVPointList* groundLine, double x1, double x2, double level)
{
    LogContour(u"DrawSectionPolyline", groundLine, {x1, x2, level});
}

void TRecordingTaluvoPainter::DrawTriangles(const TLPoint* points, const uint32_t* colors, int32_t triangleCount)
{
    std::vector<double> numbers;
    for (int32_t t = 0; points && colors && t < triangleCount; ++t) {
        for (int k = 0; k < 3; ++k)
            numbers.insert(numbers.end(), {points[3 * t + k].X, points[3 * t + k].Y});
        for (int k = 0; k < 3; ++k)
            numbers.push_back(double(colors[3 * t + k]));
    }
    Log(u"DrawTriangles", numbers);
}

void TRecordingTaluvoPainter::DrawPileField2D(const TLPoint* points, const double* diameters, const double* quadSides,
                                              const uint32_t* colors, int32_t pileCount, bool showNumbers)
{
    std::vector<double> numbers;
    for (int32_t i = 0; points && i < pileCount; ++i)
        numbers.insert(numbers.end(), {points[i].X, points[i].Y, diameters ? diameters[i] : std::nan(""),
                                       quadSides ? quadSides[i] : std::nan(""), colors ? double(colors[i]) : 0});
    numbers.push_back(double(showNumbers));
    Log(u"DrawPileField2D", numbers);
}

void TRecordingTaluvoPainter::DrawColorTables(const TColorTableRec* tables, int32_t count)
{
    std::vector<double> numbers;
    QStringList texts;
    for (int32_t i = 0; tables && i < count; ++i) {
        const TColorTableRec& t = tables[i];
        numbers.insert(numbers.end(), {double(t.AddDigitCount), double(t.ValueCount)});
        for (int32_t v = 0; t.Values && v < t.ValueCount; ++v)
            numbers.push_back(t.Values[v]);
        for (int32_t c = 0; t.Colors && c < t.ValueCount - 1; ++c)
            numbers.push_back(double(t.Colors[c]));
        texts << t.Title1 << t.Title2;
    }
    Log(u"DrawColorTables", numbers, texts);
}

void TRecordingTaluvoPainter::DrawLegendLines(const QString* lines, int32_t count)
{
    QStringList texts;
    for (int32_t i = 0; lines && i < count; ++i)
        texts << lines[i];
    Log(u"DrawLegendLines", {double(count)}, texts);
}

void TRecordingTaluvoPainter::DrawDebugContour(IKVPointList* points) { LogContour(u"DrawDebugContour", points); }
void TRecordingTaluvoPainter::DrawDebugMarkedContour(IKVPointList* points)
{
    LogContour(u"DrawDebugMarkedContour", points);
}

// ---- The settlement painter -------------------------------------------------

TRecordingSedimarkPainter::TRecordingSedimarkPainter() : FExtension(MakeCounted<TPainterExtension>())
{
    Mapping().SetEqualAxes(false);
}

void TRecordingSedimarkPainter::AddEpure(TEpureDataID id, const double* depths, const double* values, int32_t count)
{
    std::vector<double> numbers{double(id), double(count)};
    for (int32_t i = 0; depths && i < count; ++i)
        numbers.push_back(depths[i]);
    for (int32_t i = 0; values && i < count; ++i)
        numbers.push_back(values[i]);
    Log(u"AddEpure", numbers);
}

void TRecordingSedimarkPainter::AddStepEpure(TEpureDataID id, const double* depths1, const double* depths2,
                                             const double* values1, const double* values2, int32_t count)
{
    std::vector<double> numbers{double(id), double(count)};
    for (const double* array : {depths1, depths2, values1, values2})
        for (int32_t i = 0; array && i < count; ++i)
            numbers.push_back(array[i]);
    Log(u"AddStepEpure", numbers);
}

void TRecordingSedimarkPainter::SetEpureOrder(const TEpureDataID* ids, int32_t count)
{
    std::vector<double> numbers;
    for (int32_t i = 0; ids && i < count; ++i)
        numbers.push_back(double(ids[i]));
    Log(u"SetEpureOrder", numbers);
}

void TRecordingSedimarkPainter::DrawProfile(const double* thicknesses, const double* diameters, double topDepth,
                                            double value1, double value2, int32_t count)
{
    std::vector<double> numbers{topDepth, value1, value2, double(count)};
    for (int32_t i = 0; thicknesses && i < count; ++i)
        numbers.push_back(thicknesses[i]);
    for (int32_t i = 0; diameters && i < count; ++i)
        numbers.push_back(diameters[i]);
    Log(u"DrawProfile", numbers);
}

bool TRecordingSedimarkPainter::CalcDepthGrid(int32_t minStep, double& origin, double& step)
{
    Log(u"CalcDepthGrid", {double(minStep)});
    origin = DepthGridAnswer.Origin;
    step = DepthGridAnswer.Step;
    return DepthGridAnswer.Result;
}
