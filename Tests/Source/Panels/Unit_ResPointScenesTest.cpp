// The depth diagrams scene against the layer table of the calculation core
// loaded from the program folder, its builders of field pieces, modulus
// steps and the deepest depth, and the borehole column scene's painter calls;
// both scenes rendered through the real painters and looked at.
#include "Source/Panels/Unit_ResScenes.h"

#include "Tests/Painters/RecordingPainters.h"
#include "Tests/Source/Panels/ResultsDisplayTestSupport.h"
#include "Tests/Source/Panels/ResultsDoubles.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"

#include "Common/Unit_CommonExceptions.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace ResultsDisplayTest;

namespace {

using E = TEpureDataID;

double Id(E id) { return static_cast<double>(id); }

QString ScreenshotFile(const QString& name)
{
    QDir().mkpath(QStringLiteral(TALUVO_BIN_DIR "/../screenshots"));
    return QStringLiteral(TALUVO_BIN_DIR "/../screenshots/") + name + QStringLiteral(".png");
}

// The call's numbers as text, NaN as "nan", for whole-log comparisons.
QString CallText(const TPainterCall& call)
{
    QStringList parts{call.Name};
    for (double n : call.Numbers)
        parts << (std::isnan(n) ? QStringLiteral("nan") : QString::number(n, 'g', 12));
    for (const QString& text : call.Texts)
        parts << QStringLiteral("'%1'").arg(text);
    return parts.join(u' ');
}

QStringList LogText(const std::vector<TPainterCall>& calls)
{
    QStringList lines;
    for (const TPainterCall& call : calls)
        lines << CallText(call);
    return lines;
}

// The nine diagrams the scene manages, cleared, in the order it offers them.
QStringList NineClears()
{
    QStringList lines;
    for (E id : {E::edSzp, E::edSzg, E::edSzgSrc, E::edSzw, E::edSzgamma, E::edS, E::edKSzg})
        lines << QStringLiteral("AddEpure %1 0").arg(int(id));
    for (E id : {E::edSV, E::edDefModEff})
        lines << QStringLiteral("AddStepEpure %1 0").arg(int(id));
    return lines;
}

// ------------------------------------------------------------ the diagrams at a point of the small model

// The small model calculated once by the loaded core; the settings, the
// soil-types catalogue and the scene over it.
class EpuresSceneTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Calculated = LoadedProject();
        ASSERT_TRUE(Calculated);
        BuildSmallModel(Calculated.get());
        Calculate(Calculated.get());
    }
    static void TearDownTestSuite() { Calculated = nullptr; }

    void SetUp() override
    {
        ASSERT_TRUE(Calculated);
        FContainer.SetProject(Calculated);
        TRef<ILithexLib> lithex;
        ASSERT_TRUE(CallFactory<TCreateLithexLib>(QStringLiteral("Lithex"), "CreateLithexLib", OutParam(lithex)));
        FLithex.SetLithexLib(lithex);
        FSettings.SetPoint(6, 4);
    }

    const std::vector<TPainterCall>& Paint()
    {
        FPainter->ClearCalls();
        FScene->PaintTo(FPainter.get(), TSceneLayerType::sltAll);
        return FPainter->Calls();
    }
    // The one AddEpure / AddStepEpure call of a diagram.
    TPainterCall EpureCall(const QString& name, E id)
    {
        std::vector<TPainterCall> found;
        for (const TPainterCall& call : FPainter->CallsNamed(name))
            if (call.Numbers.at(0) == Id(id))
                found.push_back(call);
        EXPECT_EQ(found.size(), 1u) << name.toStdString() << " " << int(id);
        return found.empty() ? TPainterCall{} : found.front();
    }

    // The core's node at the point, as the scene finds it.
    struct TNodeAt
    {
        int32_t Area = -1, Plate = -1, Node = -1;
        TRef<ILayerwiseSummationNode> Summation;
        double Z0 = NAN;
    };
    TNodeAt NodeAt(double x, double y)
    {
        TNodeAt at;
        TRef<IResultsSoilNode> soilNode;
        double nodeX = NAN, nodeY = NAN, value = NAN;
        EXPECT_TRUE(Calculated->GetResults()->GetInfo()->FindNodeAtPoint(at.Area, at.Plate, x, y, at.Node, soilNode,
                                                                         nodeX, nodeY, value));
        EXPECT_TRUE(Supports<ILayerwiseSummationNode>(soilNode, at.Summation));
        at.Z0 = Calculated->GetResults()->GetArea(at.Area)->GetNodes()->GetItem(at.Node)->GetPosition()->GetZ();
        return at;
    }
    TRef<IBorehole> Interpolated(double x, double y)
    {
        return Calculated->GetModelTools()->GetBoreholeInterpolator()->GetBorehole(0, x, y);
    }

    static inline TRef<ITaluvoProject> Calculated;
    TProjectContainer FContainer;
    TLithexContainer FLithex;
    TResPntEpuresSceneSettings FSettings{&FContainer, &FLithex};
    TRef<TResEpuresScene> FScene = MakeCounted<TResEpuresScene>(&FSettings);
    TRef<TRecordingSedimarkPainter> FPainter = MakeCounted<TRecordingSedimarkPainter>();
};

// The default flags at the plate centre: the core's layer table as the
// diagrams, the settlement running down to zero, the six other diagrams
// cleared, the deepest depth, the interpolated soil column, the plate base.
TEST_F(EpuresSceneTest, PlateCentreDrawsTheCoreLayerTable)
{
    Paint();
    const TNodeAt at = NodeAt(6, 4);
    ASSERT_TRUE(at.Summation);
    ILayerwiseSummationNode* node = at.Summation.get();
    const int32_t n = node->GetLayerCount();
    ASSERT_GT(n, 3);

    std::vector<double> depths{node->GetLayer(0)->GetZTop()};
    std::vector<double> szp{node->GetLayer(0)->GetSzpTop()};
    std::vector<double> kszg{node->GetLayer(0)->GetKSzgTop()};
    for (int32_t i = 0; i < n; ++i) {
        depths.push_back(node->GetLayer(i)->GetZBottom());
        szp.push_back(node->GetLayer(i)->GetSzpBottom());
        kszg.push_back(node->GetLayer(i)->GetKSzgBottom());
    }
    auto expected = [&](E id, const std::vector<double>& values) {
        std::vector<double> numbers{Id(id), double(n + 1)};
        numbers.insert(numbers.end(), depths.begin(), depths.end());
        numbers.insert(numbers.end(), values.begin(), values.end());
        return numbers;
    };
    EXPECT_EQ(EpureCall(QStringLiteral("AddEpure"), E::edSzp).Numbers, expected(E::edSzp, szp));
    EXPECT_EQ(EpureCall(QStringLiteral("AddEpure"), E::edKSzg).Numbers, expected(E::edKSzg, kszg));

    // The settlement of the soil at each depth: the node's settlement at the
    // top, nothing left at the bottom of the summation.
    const TPainterCall s = EpureCall(QStringLiteral("AddEpure"), E::edS);
    ASSERT_EQ(s.Numbers.size(), size_t(2 * (n + 1) + 2));
    const double* sDepths = s.Numbers.data() + 2;
    const double* sValues = sDepths + n + 1;
    EXPECT_EQ(std::vector<double>(sDepths, sDepths + n + 1), depths);
    EXPECT_GT(node->GetSettlement(), 0.001);
    EXPECT_EQ(sValues[0], node->GetSettlement());
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(sValues[i + 1], node->GetSettlement() - node->GetLayer(i)->GetSettlementSum());
        EXPECT_LE(sValues[i + 1], sValues[i] + 1e-12) << i;
    }
    EXPECT_NEAR(sValues[n], 0, 1e-9);

    for (E id : {E::edSzg, E::edSzgSrc, E::edSzw, E::edSzgamma})
        EXPECT_EQ(EpureCall(QStringLiteral("AddEpure"), id).Numbers, (std::vector<double>{Id(id), 0}));
    for (E id : {E::edSV, E::edDefModEff})
        EXPECT_EQ(EpureCall(QStringLiteral("AddStepEpure"), id).Numbers, (std::vector<double>{Id(id), 0}));
    for (const QString& name : {QStringLiteral("AddEpure"), QStringLiteral("AddStepEpure")})
        for (const TPainterCall& call : FPainter->CallsNamed(name))
            for (E untouched : {E::edKaddSzg, E::edSigmaCol, E::edDS})
                EXPECT_NE(call.Numbers.at(0), Id(untouched));
    ASSERT_EQ(FPainter->Count(QStringLiteral("SetEpureOrder")), 1);
    EXPECT_EQ(FPainter->CallsNamed(QStringLiteral("SetEpureOrder")).front().Numbers,
              (std::vector<double>{Id(E::edSzp), Id(E::edS), Id(E::edKSzg)}));

    // The deepest depth: the plate base lies below the node's level.
    const double hc = node->GetHcData()->GetHc();
    const double offset = at.Z0 - PlateBase;
    ASSERT_EQ(FPainter->Count(QStringLiteral("SetMaxDepth")), 1);
    const double maxDepth = FPainter->CallsNamed(QStringLiteral("SetMaxDepth")).front().Numbers.at(0);
    EXPECT_GE(maxDepth, 1.6 * hc + offset);
    EXPECT_GE(maxDepth, depths.back());
    EXPECT_EQ(maxDepth, std::max(1.6 * hc + offset, depths.back()));
    EXPECT_EQ(FPainter->Extension()->GetHcLayerCount(), node->GetHcLayerIndex() + 1);
    ASSERT_EQ(FPainter->Count(QStringLiteral("DrawSoilNodeCaption")), 1);
    const TPainterCall caption = FPainter->CallsNamed(QStringLiteral("DrawSoilNodeCaption")).front();
    EXPECT_EQ(caption.Numbers, (std::vector<double>{depths.front(), hc}));

    // One soil layer per interpolated layer, the last one to the bottom;
    // the catalogue knows every soil of the model, so each keeps its hatch.
    TRef<ISoilLayerList> layers = Interpolated(6, 4)->GetSoilLayers();
    ASSERT_EQ(layers->GetCount(), 3);
    const std::vector<TPainterCall> soilLayers = FPainter->CallsNamed(QStringLiteral("DrawSoilLayer"));
    ASSERT_EQ(soilLayers.size(), 3u);
    const std::vector<TPainterCall> labels = FPainter->CallsNamed(QStringLiteral("DrawDepthLabel"));
    ASSERT_EQ(labels.size(), 4u); // three layer tops and the plate base
    double top = 0;
    for (int32_t i = 0; i < 3; ++i) {
        TRef<ISoilLayer> layer = layers->GetItem(i);
        const double thickness = i == 2 ? NAN : layer->GetThickness();
        EXPECT_EQ(soilLayers[size_t(i)].Numbers.at(0), top);
        if (i == 2)
            EXPECT_TRUE(std::isnan(soilLayers[size_t(i)].Numbers.at(1)));
        else
            EXPECT_EQ(soilLayers[size_t(i)].Numbers.at(1), thickness);
        EXPECT_EQ(soilLayers[size_t(i)].Numbers.at(2), double(FLithex.SoilType(layer->GetSoil()->GetName())));
        EXPECT_NE(soilLayers[size_t(i)].Numbers.at(2), 0);
        EXPECT_EQ(soilLayers[size_t(i)].Numbers.at(3), layer->GetSoil()->GetShading()->GetIndex());
        EXPECT_EQ(soilLayers[size_t(i)].Texts, (QStringList{layer->GetSoil()->GetIGE(), layer->GetSoil()->GetName()}));
        EXPECT_EQ(labels[size_t(i)].Numbers.at(0), top);
        EXPECT_EQ(labels[size_t(i)].Texts.at(0), QString::number(at.Z0 - top, 'f', 2).replace(u'.', u','));
        top += layer->GetThickness();
    }
    EXPECT_EQ(FPainter->Count(QStringLiteral("DrawCaption")), 3);

    // The plate base below the interpolated borehole's mouth.
    const double mouth = Interpolated(6, 4)->GetPosition()->GetZ();
    ASSERT_EQ(FPainter->Count(QStringLiteral("DrawDepthLine")), 1);
    const TPainterCall baseLine = FPainter->CallsNamed(QStringLiteral("DrawDepthLine")).front();
    EXPECT_EQ(baseLine.Numbers.at(0), mouth - PlateBase);
    EXPECT_TRUE(std::isnan(baseLine.Numbers.at(1)));
    EXPECT_EQ(labels[3].Numbers.at(0), mouth - PlateBase);
    EXPECT_EQ(labels[3].Texts.at(0), QStringLiteral("-1,50"));
    // The boreholes' ground water 2.5 m below the mouth has no aquitard:
    // no mark.
    TRef<IWaterLayerList> water = Interpolated(6, 4)->GetWaterLayers();
    ASSERT_EQ(water->GetCount(), 1);
    EXPECT_EQ(water->GetItem(0)->GetGroundwaterLevelRel(), 2.5);
    EXPECT_TRUE(std::isnan(water->GetItem(0)->GetAquitardLevelRel()));
    EXPECT_EQ(FPainter->Count(QStringLiteral("DrawPointMark")), 0);
    EXPECT_EQ(FPainter->Count(QStringLiteral("DrawProfile")), 0);
    ASSERT_EQ(FPainter->Count(QStringLiteral("DrawDepthScale")), 1);
    EXPECT_EQ(FPainter->CallsNamed(QStringLiteral("DrawDepthScale")).front().Numbers, (std::vector<double>{at.Z0, 1}));
}

// Without the soil-types catalogue every soil is of unknown type and drawn
// with shading 1.
TEST_F(EpuresSceneTest, SoilOfUnknownTypeIsDrawnWithShadingOne)
{
    FLithex.SetLithexLib(nullptr);
    Paint();
    const std::vector<TPainterCall> soilLayers = FPainter->CallsNamed(QStringLiteral("DrawSoilLayer"));
    ASSERT_EQ(soilLayers.size(), 3u);
    for (const TPainterCall& call : soilLayers) {
        EXPECT_EQ(call.Numbers.at(2), 0);
        EXPECT_EQ(call.Numbers.at(3), 1);
    }
}

// Every flag on: each diagram the scene manages is added in the fixed
// order; the borehole's natural stresses at the layer bounds, the layer
// settlement per metre, the moduli of the node's column within the zone.
TEST_F(EpuresSceneTest, EveryFlagOnAddsEveryDiagramInOrder)
{
    for (int32_t id = 0; id < EpureDataIDCount; ++id)
        FSettings.SetEpVis(static_cast<E>(id), true);
    Paint();
    EXPECT_EQ(FPainter->CallsNamed(QStringLiteral("SetEpureOrder")).at(0).Numbers,
              (std::vector<double>{Id(E::edSzp), Id(E::edSzg), Id(E::edSzgSrc), Id(E::edSzw), Id(E::edSzgamma),
                                   Id(E::edS), Id(E::edKSzg), Id(E::edSV), Id(E::edDefModEff)}));
    const TNodeAt at = NodeAt(6, 4);
    ILayerwiseSummationNode* node = at.Summation.get();
    const int32_t n = node->GetLayerCount();

    TRef<IBoreholeStresses> stresses;
    ASSERT_TRUE(Supports<IBoreholeStresses>(Interpolated(6, 4), stresses));
    const TPainterCall szw = EpureCall(QStringLiteral("AddEpure"), E::edSzw);
    ASSERT_EQ(szw.Numbers.size(), size_t(2 * (n + 1) + 2));
    bool waterSeen = false;
    for (int32_t k = 0; k <= n; ++k) {
        const double depth = szw.Numbers[size_t(2 + k)];
        EXPECT_EQ(szw.Numbers[size_t(2 + n + 1 + k)], stresses->GetSzw(0, depth));
        waterSeen = waterSeen || stresses->GetSzw(0, depth) > 0;
    }
    EXPECT_TRUE(waterSeen);
    const TPainterCall szgSrc = EpureCall(QStringLiteral("AddEpure"), E::edSzgSrc);
    EXPECT_EQ(szgSrc.Numbers.at(size_t(2 + 2 * n + 1)), stresses->GetSzg(0, szgSrc.Numbers.at(size_t(2 + n))));

    // n steps of layer settlement per metre of layer.
    const TPainterCall sv = EpureCall(QStringLiteral("AddStepEpure"), E::edSV);
    ASSERT_EQ(sv.Numbers.size(), size_t(4 * n + 2));
    EXPECT_EQ(sv.Numbers[1], n);
    for (int32_t i = 0; i < n; ++i) {
        TRef<ILayerwiseSummationLayer> layer = node->GetLayer(i);
        const double thickness = layer->GetZBottom() - layer->GetZTop();
        const double value = thickness == 0 ? 0 : layer->GetLayerSettlement() / thickness;
        EXPECT_EQ(sv.Numbers[size_t(2 + i)], layer->GetZTop());
        EXPECT_EQ(sv.Numbers[size_t(2 + n + i)], layer->GetZBottom());
        EXPECT_EQ(sv.Numbers[size_t(2 + 2 * n + i)], value);
        EXPECT_EQ(sv.Numbers[size_t(2 + 3 * n + i)], value);
    }

    // The node column's moduli: the steps cover the zone without gaps.
    const TPainterCall modulus = EpureCall(QStringLiteral("AddStepEpure"), E::edDefModEff);
    const auto steps = static_cast<size_t>(modulus.Numbers.at(1));
    ASSERT_GE(steps, 2u);
    EXPECT_EQ(modulus.Numbers[2], node->GetLayer(0)->GetZTop());
    EXPECT_EQ(modulus.Numbers[2 + 2 * steps - 1], node->GetLayer(n - 1)->GetZBottom());
    for (size_t k = 1; k < steps; ++k)
        EXPECT_EQ(modulus.Numbers[2 + k], modulus.Numbers[2 + steps + k - 1]);
    EXPECT_EQ(modulus.Numbers[2 + 2 * steps + steps - 1], 30e6); // the sand at the bottom
}

// A point outside every calculation area after a point inside: only the
// nine diagrams are cleared, so the painter keeps none of the last point's.
TEST_F(EpuresSceneTest, PointOutsideEveryAreaClearsTheDiagramsAndDrawsNothingElse)
{
    Paint();
    ASSERT_GT(FPainter->Calls().size(), 20u);
    FSettings.SetPoint(40, 40);
    EXPECT_EQ(LogText(Paint()), NineClears());
    FSettings.SetPoint(6, 4);
    FScene->DeActivate();
    EXPECT_TRUE(Paint().empty());
}

// A settlement painter that fails on a caption, or in any of the calls
// whose failure the scene swallows.
class TFailingSedimarkPainter : public TRecordingSedimarkPainter
{
public:
    void DrawSoilLayer(const QString& ige, const QString& name, double top, double thickness, int32_t soilType,
                       int32_t shading) override
    {
        TRecordingSedimarkPainter::DrawSoilLayer(ige, name, top, thickness, soilType, shading);
        throw Exception(QStringLiteral("soil layer"));
    }
    bool CalcDepthGrid(int32_t minStep, double& origin, double& step) override
    {
        TRecordingSedimarkPainter::CalcDepthGrid(minStep, origin, step);
        throw Exception(QStringLiteral("depth grid"));
    }
    void DrawCaption(const QString& ige, const QString& name, double top, double thickness) override
    {
        TRecordingSedimarkPainter::DrawCaption(ige, name, top, thickness);
        if (FailOnCaption)
            throw Exception(QStringLiteral("caption"));
    }
    bool FailOnCaption = false;
};

// The soil layer and depth grid failures are swallowed and the picture goes
// on; a failing caption ends the render, and the scene keeps neither the
// painter nor the project afterwards.
TEST_F(EpuresSceneTest, PainterFailures)
{
    TRef<TProjectDouble> project = MakeCounted<TProjectDouble>(Calculated);
    FContainer.SetProject(project);
    TRef<TFailingSedimarkPainter> painter = MakeCounted<TFailingSedimarkPainter>();
    FScene->PaintTo(painter.get(), TSceneLayerType::sltAll);
    EXPECT_EQ(painter->Count(QStringLiteral("DrawSoilLayer")), 3);
    EXPECT_EQ(painter->Count(QStringLiteral("DrawCaption")), 3);
    EXPECT_EQ(painter->Count(QStringLiteral("DrawDepthScale")), 0);
    EXPECT_EQ(painter->Count(QStringLiteral("SetEpureOrder")), 1);

    painter->FailOnCaption = true;
    painter->ClearCalls();
    const int32_t projectReferences = project->GetRefCount();
    FScene->SetGraph(painter);
    const int32_t painterReferences = painter->GetRefCount();
    FScene->ReBuildAndRender();
    EXPECT_TRUE(FScene->GetLastRenderOutcome().Failed);
    EXPECT_EQ(FScene->GetLastRenderOutcome().Error, QStringLiteral("caption"));
    EXPECT_EQ(painter->Count(QStringLiteral("SetEpureOrder")), 0);
    EXPECT_EQ(painter->GetRefCount(), painterReferences);
    EXPECT_EQ(project->GetRefCount(), projectReferences);
    FScene->SetGraph(nullptr);
}

// Only the whole-picture pass draws, and only through a settlement painter.
TEST_F(EpuresSceneTest, DrawsOnlyInTheWholePicturePassThroughTheSettlementPainter)
{
    for (int32_t layer = 0; layer < 7; ++layer) {
        FPainter->ClearCalls();
        FScene->PaintTo(FPainter.get(), static_cast<TSceneLayerType>(layer));
        EXPECT_EQ(FPainter->Calls().empty(), static_cast<TSceneLayerType>(layer) != TSceneLayerType::sltAll) << layer;
    }
    TRef<TRecordingTaluvoPainter> modelPainter = MakeCounted<TRecordingTaluvoPainter>();
    FScene->PaintTo(modelPainter.get(), TSceneLayerType::sltAll);
    EXPECT_TRUE(modelPainter->Calls().empty());
}

// ------------------------------------------------------------ the effective modulus over a jet field

// The small model with a jet field of the effective modulus under the left
// half of the plate, its columns from the plate base 6 m down, calculated
// once by the loaded core.
struct TModulusNodeCase
{
    const char* Name;
    double X, Y;
    bool InField;
};

class EffectiveModulusDiagramTest : public testing::TestWithParam<TModulusNodeCase>
{
protected:
    static void SetUpTestSuite()
    {
        Calculated = LoadedProject();
        ASSERT_TRUE(Calculated);
        BuildSmallModel(Calculated.get());
        TRef<IJetField> field = Calculated->GetModel()->GetJetFields()->CreateRegularField();
        field->GetContour()->Assign(TCalculationTestModel::Rectangle(PlateX0, PlateY0, 6, PlateY1).get());
        QueryRef<IJetFieldRegular>(field)->SetStep(1.5);
        field->SetDepth(PlateBase);
        field->SetLength(6);
        for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
            field->GetJetSoil(i)->SetE(300e6);
            field->GetJetSoil(i)->SetD(0.6);
        }
        Calculate(Calculated.get());
    }
    static void TearDownTestSuite() { Calculated = nullptr; }

    static inline TRef<ITaluvoProject> Calculated;
};

// Every step of "Эффективный модуль деформации" is, at every level inside
// it, the modulus the calculation took there: the reinforced soil's inside
// the field, the natural soil's outside it.
TEST_P(EffectiveModulusDiagramTest, StepsAreTheModulusTheCalculationTook)
{
    ASSERT_TRUE(Calculated);
    const TModulusNodeCase& c = GetParam();
    TProjectContainer container;
    container.SetProject(Calculated);
    TLithexContainer lithex;
    TResPntEpuresSceneSettings settings{&container, &lithex};
    settings.SetPoint(c.X, c.Y);
    settings.SetEpVis(E::edDefModEff, true);
    TRef<TResEpuresScene> scene = MakeCounted<TResEpuresScene>(&settings);
    TRef<TRecordingSedimarkPainter> painter = MakeCounted<TRecordingSedimarkPainter>();
    scene->PaintTo(painter.get(), TSceneLayerType::sltAll);

    int32_t area = -1, plate = -1, node = -1;
    TRef<IResultsSoilNode> soilNode;
    double nodeX = NAN, nodeY = NAN, value = NAN;
    TRef<IResults> results = Calculated->GetResults();
    ASSERT_TRUE(results->GetInfo()->FindNodeAtPoint(area, plate, c.X, c.Y, node, soilNode, nodeX, nodeY, value));
    const double z0 = results->GetArea(area)->GetNodes()->GetItem(node)->GetPosition()->GetZ();
    TRef<IStressCalculator> moduli = Calculated->GetModelTools()->GetStressCalculator();
    ASSERT_TRUE(moduli);

    std::vector<TPainterCall> calls;
    for (const TPainterCall& call : painter->CallsNamed(QStringLiteral("AddStepEpure")))
        if (call.Numbers.at(0) == Id(E::edDefModEff))
            calls.push_back(call);
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<double>& numbers = calls.front().Numbers;
    const auto count = static_cast<size_t>(numbers.at(1));
    ASSERT_GE(count, 2u);
    ASSERT_EQ(numbers.size(), 2 + 4 * count);
    int32_t reinforced = 0;
    for (size_t k = 0; k < count; ++k) {
        const double top = numbers[2 + k], bottom = numbers[2 + count + k], step = numbers[2 + 2 * count + k];
        ASSERT_LT(top, bottom) << k;
        EXPECT_EQ(numbers[2 + 3 * count + k], step) << k;
        for (const double f : {0.01, 0.5, 0.99}) {
            const double z = z0 - (top + f * (bottom - top));
            EXPECT_EQ(step, moduli->GetDefModEff(area, node, z)) << "step " << k << " at level " << z;
        }
        const double natural = moduli->GetDefMod0(area, node, z0 - (top + bottom) / 2);
        ASSERT_TRUE(std::isfinite(natural)) << k;
        if (step > 1.5 * natural)
            ++reinforced;
        else
            EXPECT_EQ(step, natural) << k;
    }
    // Inside the field the columns reinforce the loam and the sand they
    // cross; outside, nothing is.
    EXPECT_EQ(reinforced > 0, c.InField) << reinforced;

    // The picture, to be looked at: the steps beside the soil column.
    TRef<IBasePainter> picture;
    CallFactory<TCreateSedimarkPainter>(QStringLiteral("SedimarkGraphics"), "CreateSedimarkPainter", OutParam(picture));
    ASSERT_TRUE(picture);
    picture->SetBufferViewport(0, 0, 800, 600);
    scene->SetGraph(picture);
    scene->ReBuildAndRender();
    scene->SetGraph(nullptr);
    EXPECT_FALSE(scene->GetLastRenderOutcome().Failed) << scene->GetLastRenderOutcome().Error.toStdString();
    picture->SaveToFile(ScreenshotFile(QStringLiteral("EffectiveModulusDiagram") + QLatin1String(c.Name)));
}

INSTANTIATE_TEST_SUITE_P(Nodes, EffectiveModulusDiagramTest,
                         testing::Values(TModulusNodeCase{"InsideTheJetField", 3, 4, true},
                                         TModulusNodeCase{"OutsideTheJetField", 9, 4, false}),
                         [](const testing::TestParamInfo<TModulusNodeCase>& info) {
                             return std::string(info.param.Name);
                         });

// ------------------------------------------------------------ the deepest depth

class NodeDouble final : public TInterfacedObject, public ILayerwiseSummationNode
{
    TALUVO_INTERFACES(NodeDouble, IResultsSoilNode, ILayerwiseSummationNode)

public:
    class Hc final : public TInterfacedObject, public IHcData
    {
        TALUVO_INTERFACES(Hc, IHcData)

    public:
        explicit Hc(double value) : FValue(value) {}
        double GetHc() override { return FValue; }
        int32_t GetHcCondition() override { return 0; }

    private:
        double FValue;
    };
    class Layer final : public TInterfacedObject, public ILayerwiseSummationLayer
    {
        TALUVO_INTERFACES(Layer, IResultsSettlementLayer, ILayerwiseSummationLayer)

    public:
        Layer(double top, double bottom) : FTop(top), FBottom(bottom) {}
        double GetZTop() override { return FTop; }
        double GetZBottom() override { return FBottom; }
        double GetSzpTop() override { return 0; }
        double GetSzpBottom() override { return 0; }
        double GetSzgTop() override { return 0; }
        double GetSzgBottom() override { return 0; }
        double GetLayerSettlement() override { return 0; }
        double GetSettlementSum() override { return 0; }
        double GetSzgammaTop() override { return 0; }
        double GetSzgammaBottom() override { return 0; }
        double GetKSzgTop() override { return 0; }
        double GetKSzgBottom() override { return 0; }
        double GetThickness() override { return FBottom - FTop; }
        double GetGammaAvg() override { return 0; }
        double GetEAvg() override { return 0; }
        double GetSzpAvg() override { return 0; }
        double GetSzgammaBase() override { return 0; }

    private:
        double FTop, FBottom;
    };

    // Layers given by their bounds; Hc nil when NaN.
    NodeDouble(std::vector<double> bounds, double hc) : FBounds(std::move(bounds)), FHc(hc) {}
    double GetSettlement() override { return 0; }
    double GetCondFoundationSettlement() override { return 0; }
    TRef<IHcData> GetHcData() override { return std::isnan(FHc) ? nullptr : MakeCounted<Hc>(FHc); }
    int32_t GetLayerCount() override { return FBounds.empty() ? 0 : int32_t(FBounds.size()) - 1; }
    TRef<ILayerwiseSummationLayer> GetLayer(int32_t i) override
    {
        return MakeCounted<Layer>(FBounds.at(size_t(i)), FBounds.at(size_t(i) + 1));
    }
    int32_t GetHcLayerIndex() override { return -1; }

private:
    std::vector<double> FBounds;
    double FHc;
};

struct TMaxDepthCase
{
    const char* Name;
    std::vector<double> Bounds; // of the summation layers
    double Hc;
    double Offset;
    double Expected;
};

class EpuresMaxDepth : public testing::TestWithParam<TMaxDepthCase>
{
};

TEST_P(EpuresMaxDepth, DeepestOfLayersAndCompressibleDepth)
{
    const TMaxDepthCase& c = GetParam();
    TRef<NodeDouble> node = MakeCounted<NodeDouble>(c.Bounds, c.Hc);
    EXPECT_DOUBLE_EQ(TResEpuresScene::MaxDepth(node.get(), c.Offset), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EpuresMaxDepth,
                         testing::Values(
                             // Hc 10 m under a plate based 2 m below the node's level.
                             TMaxDepthCase{"HcUnderDeeperPlate", {0, 4, 8, 12}, 10, 2, 18},
                             TMaxDepthCase{"LayersDeeperThanHc", {0, 10, 25}, 10, 2, 25},
                             TMaxDepthCase{"NoLayersHcZeroNoPlate", {}, 0, 0, 15},
                             // The rule holds when the node lies above a deeper plate base.
                             TMaxDepthCase{"NoLayersHcZeroUnderDeeperPlate", {}, 0, 2, 2},
                             TMaxDepthCase{"NoHcDataUsesLayers", {0, 5, 9}, NAN, 0, 9},
                             TMaxDepthCase{"NothingKnown", {}, NAN, 0, 15}),
                         [](const testing::TestParamInfo<TMaxDepthCase>& info) {
                             return std::string(info.param.Name);
                         });

// ------------------------------------------------------------ field pieces and modulus steps

// A project of its own with three soils; boreholes and fields made per case.
class PointBuildersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FProject = LoadedProject();
        ASSERT_TRUE(FProject);
        TCalculationTestModel model{FProject};
        for (double e : {10e6, 20e6, 30e6})
            FSoils.push_back(model.AddSoil(e, 18e3));
    }

    IModel* Model() { return FProject->GetModel().get(); }
    // Layers top down: soil index (-1 none, -2 a soil outside the project)
    // and thickness.
    TRef<IBorehole> Borehole(const std::vector<std::pair<int, double>>& layers, double mouth = 0)
    {
        TRef<IBorehole> borehole = Model()->GetGeology()->GetBoreholes()->CreateBorehole(0, 0);
        borehole->GetPosition()->SetZ(mouth);
        for (auto [soil, thickness] : layers) {
            TRef<ISoil> s = soil >= 0    ? FSoils.at(size_t(soil))
                            : soil == -2 ? Model()->GetGeology()->GetSoils()->CreateSoil()
                                         : nullptr;
            borehole->GetSoilLayers()->AddLayer(s, thickness);
        }
        return borehole;
    }
    // A field with its top at level top, length long; per-soil diameters
    // 0.5, 0.6, 0.7.
    TRef<IJetField> Field(bool pile, double top, double length)
    {
        TRef<IJetFieldList> list = pile ? Model()->GetPileFields() : Model()->GetJetFields();
        TRef<IJetField> field = list->CreateRegularField();
        field->SetDepth(top);
        field->SetLength(length);
        for (int32_t i = 0; i < field->GetJetSoilCount(); ++i)
            field->GetJetSoil(i)->SetD(0.5 + 0.1 * i);
        return field;
    }
    TRef<IProjectSoilList> Soils() { return Model()->GetGeology()->GetSoils(); }

    TRef<ITaluvoProject> FProject;
    std::vector<TRef<ISoil>> FSoils;
};

struct TJetCase
{
    const char* Name;
    std::vector<std::pair<int, double>> Layers;
    bool Pile;
    double Top; // level of the field top, the mouth at 0
    double Length;
    std::vector<double> Thicknesses;
    std::vector<double> Diameters;
};

class JetDataTest : public PointBuildersTest, public testing::WithParamInterface<TJetCase>
{
};

TEST_P(JetDataTest, PiecesThroughTheBoreholeLayers)
{
    const TJetCase& c = GetParam();
    TRef<IBorehole> borehole = Borehole(c.Layers);
    TRef<IJetField> field = Field(c.Pile, c.Top, c.Length);
    ASSERT_EQ(field->GetJetSoilCount(), 3);
    TJetPieces pieces;
    ASSERT_TRUE(TResEpuresScene::GetJetData(borehole.get(), field.get(), c.Pile, Soils().get(), pieces));
    ASSERT_EQ(pieces.Thicknesses.size(), c.Thicknesses.size());
    for (size_t i = 0; i < c.Thicknesses.size(); ++i) {
        EXPECT_DOUBLE_EQ(pieces.Thicknesses[i], c.Thicknesses[i]) << i;
        EXPECT_DOUBLE_EQ(pieces.Diameters[i], c.Diameters[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JetDataTest,
    testing::Values(
        // 1 m below the top, 10 m long, through layers of 3, 5 and 20 m.
        TJetCase{"PileThroughThreeLayers", {{0, 3}, {1, 5}, {2, 20}}, true, -1, 10, {2, 5, 3}, {0.5, 0.5, 0.5}},
        TJetCase{"JetThroughThreeLayers", {{0, 3}, {1, 5}, {2, 20}}, false, -1, 10, {2, 5, 3}, {0.5, 0.6, 0.7}},
        TJetCase{"JetBelowTheLastLayer", {{0, 3}, {1, 5}}, false, -1, 10, {2, 5, 3}, {0.5, 0.6, 0.6}},
        TJetCase{"JetWhollyBelowTheColumn", {{0, 3}}, false, -5, 2, {2}, {0.5}},
        TJetCase{
            "NaNThicknessLayerSkipped", {{0, 3}, {2, NAN}, {1, 5}, {2, 20}}, false, -1, 10, {2, 5, 3}, {0.5, 0.6, 0.7}},
        TJetCase{"FieldEndingOnALayerBottom", {{0, 3}, {1, 5}, {2, 20}}, false, 0, 8, {3, 5}, {0.5, 0.6}},
        // The part above the mouth is one piece in the first soil.
        TJetCase{"FieldTopAboveTheMouth", {{0, 3}, {1, 5}, {2, 20}}, false, 1, 4, {4}, {0.5}}),
    [](const testing::TestParamInfo<TJetCase>& info) { return std::string(info.param.Name); });

// A jet-grouting field in a soil that is none of the project's raises; a
// pile field takes its first record and does not look.
TEST_F(PointBuildersTest, JetInASoilOutsideTheProjectRaises)
{
    TRef<IBorehole> borehole = Borehole({{0, 3}, {-2, 5}});
    TJetPieces pieces;
    EXPECT_THROW(TResEpuresScene::GetJetData(borehole.get(), Field(false, -1, 4).get(), false, Soils().get(), pieces),
                 ECEInvalidValue);
    EXPECT_TRUE(TResEpuresScene::GetJetData(borehole.get(), Field(true, -1, 4).get(), true, Soils().get(), pieces));
    EXPECT_EQ(pieces.Thicknesses, (std::vector<double>{2, 2}));
}

struct TModulusCase
{
    const char* Name;
    std::vector<std::pair<int, double>> Column;
    std::vector<double> ZoneBounds; // of the summation layers
    std::vector<double> Depths1, Depths2;
    std::vector<double> Values; // the modulus at each step's middle
};

class DefModEffTest : public PointBuildersTest, public testing::WithParamInterface<TModulusCase>
{
};

// The steps follow the column's layers; each takes the modulus the
// calculation gives inside it, here one that grows by 1 MPa a metre.
TEST_P(DefModEffTest, StepsOfTheColumnWithinTheZone)
{
    const TModulusCase& c = GetParam();
    TRef<NodeDouble> node = MakeCounted<NodeDouble>(c.ZoneBounds, 5);
    TEpureSteps steps;
    ASSERT_TRUE(TResEpuresScene::GetDefModEffData(
        Borehole(c.Column).get(), node.get(), [](double depth) { return depth * 1e6; }, steps));
    EXPECT_EQ(steps.Depths1, c.Depths1);
    EXPECT_EQ(steps.Depths2, c.Depths2);
    EXPECT_EQ(steps.Values, c.Values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefModEffTest,
    testing::Values(
        TModulusCase{
            "ZoneWithinTheColumn", {{0, 2}, {1, 4}, {2, 20}}, {1, 3, 10}, {1, 2, 6}, {2, 6, 10}, {1.5e6, 4e6, 8e6}},
        // The second layer starts at the zone's bottom: the walk ends there.
        TModulusCase{"LayerStartingAtTheZoneBottom", {{0, 2}, {1, 4}, {2, 20}}, {0, 2}, {0}, {2}, {1e6}},
        // The last layer's step ends at the zone's bottom, even above its own.
        TModulusCase{"LastLayerEndsAtTheZoneBottom", {{0, 2}, {1, 3}}, {0.5, 4, 12}, {0.5, 2}, {2, 12}, {1.25e6, 7e6}}),
    [](const testing::TestParamInfo<TModulusCase>& info) { return std::string(info.param.Name); });

TEST_F(PointBuildersTest, NoModulusStepsWithoutAColumnOrZoneOrModuli)
{
    const TResEpuresScene::TModulusAt modulusAt = [](double) { return 1e6; };
    TEpureSteps steps;
    TRef<NodeDouble> noLayers = MakeCounted<NodeDouble>(std::vector<double>{}, 5);
    EXPECT_FALSE(TResEpuresScene::GetDefModEffData(Borehole({{0, 2}}).get(), noLayers.get(), modulusAt, steps));
    TRef<NodeDouble> zone = MakeCounted<NodeDouble>(std::vector<double>{0, 1}, 5);
    EXPECT_FALSE(TResEpuresScene::GetDefModEffData(nullptr, zone.get(), modulusAt, steps));
    EXPECT_FALSE(TResEpuresScene::GetDefModEffData(Borehole({{0, 2}}).get(), zone.get(), nullptr, steps));
}

// ------------------------------------------------------------ the borehole column

class BoreHoleSceneTest : public PointBuildersTest
{
protected:
    void SetUp() override
    {
        PointBuildersTest::SetUp();
        for (size_t i = 0; i < FSoils.size(); ++i) {
            FSoils[i]->SetName(QStringLiteral("Soil%1").arg(i));
            FSoils[i]->SetIGE(QStringLiteral("ИГЭ-%1").arg(i + 1));
            FSoils[i]->GetShading()->SetIndex(int32_t(3 + 2 * i));
        }
        FScene->SetGraph(FPainter);
    }
    void TearDown() override { FScene->SetGraph(nullptr); }

    TBoreHoleContainer FContainer;
    TRef<TBoreHoleScene> FScene = MakeCounted<TBoreHoleScene>(&FContainer);
    TRef<TRecordingTaluvoPainter> FPainter = MakeCounted<TRecordingTaluvoPainter>();
};

struct TColumnCase
{
    const char* Name;
    double Mouth;
    std::vector<std::pair<int, double>> Layers;
    // Groundwater and aquitard levels below the mouth, one water layer each.
    std::vector<std::pair<double, double>> Water;
    double GridStep;
    bool GridFound;
    QStringList Log;
};

class BoreHoleColumnTest : public BoreHoleSceneTest, public testing::WithParamInterface<TColumnCase>
{
};

TEST_P(BoreHoleColumnTest, OnePassLog)
{
    const TColumnCase& c = GetParam();
    TRef<IBorehole> borehole = Borehole(c.Layers, c.Mouth);
    for (auto [groundwater, aquitard] : c.Water)
        borehole->GetWaterLayers()->AddLayer(groundwater, aquitard, NAN, NAN, 0);
    FContainer.SetBoreHole(borehole);
    FPainter->GridAnswer = {c.GridFound, 0, 7, 1, c.GridStep};
    FScene->PaintTo(FPainter.get(), TSceneLayerType::sltAll);
    EXPECT_EQ(LogText(FPainter->Calls()), c.Log);
}

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList result;
    for (const char* line : lines)
        result << QString::fromUtf8(line);
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoreHoleColumnTest,
    testing::Values(
        TColumnCase{"NoLayers",
                    100,
                    {},
                    {},
                    2,
                    true,
                    Lines({"SetRealRect 0 101 1 90", "DrawSoilArea 0 0 100 1 100 1 89 0 89 '' ''",
                           "CalcGridParams 20 20", "DrawDepthScale 7 2"})},
        TColumnCase{
            "ZeroLayerTakesNoRoom",
            10,
            {{0, 2}, {1, 0}, {2, 3}},
            {},
            1,
            true,
            Lines({"SetRealRect 0 11 1 5", "DrawSoilArea 3 0 10 1 10 1 8 0 8 'ИГЭ-1' 'Soil0'",
                   "DrawSoilCaption 0 10 1 10 1 8 0 8 'ИГЭ-1' 'Soil0'",
                   "DrawSoilArea 7 0 8 1 8 1 5 0 5 'ИГЭ-3' 'Soil2'", "DrawSoilCaption 0 8 1 8 1 5 0 5 'ИГЭ-3' 'Soil2'",
                   "CalcGridParams 20 20", "DrawDepthScale 7 1"})},
        TColumnCase{"LayerWithoutSoilIsEmptyWithoutCaption",
                    0,
                    {{-1, 4}},
                    {},
                    1,
                    true,
                    Lines({"SetRealRect 0 1 1 -4", "DrawSoilArea 0 0 0 1 0 1 -4 0 -4 '' ''", "CalcGridParams 20 20",
                           "DrawDepthScale 7 1"})},
        TColumnCase{"WaterWithBothLevelsOnly",
                    5,
                    {{-1, 10}},
                    {{2, 6}, {3, 3}, {4, NAN}},
                    1,
                    true,
                    Lines({"SetRealRect 0 6 1 -5", "DrawSoilArea 0 0 5 1 5 1 -5 0 -5 '' ''",
                           "DrawWaterLayer 0 3 1 3 1 -1 0 -1", "CalcGridParams 20 20", "DrawDepthScale 7 1"})},
        TColumnCase{"GridStepBelowOneDrawnAsOne",
                    0,
                    {{-1, 4}},
                    {},
                    0.2,
                    true,
                    Lines({"SetRealRect 0 1 1 -4", "DrawSoilArea 0 0 0 1 0 1 -4 0 -4 '' ''", "CalcGridParams 20 20",
                           "DrawDepthScale 7 1"})},
        TColumnCase{"NoGridNoScale",
                    0,
                    {{-1, 4}},
                    {},
                    1,
                    false,
                    Lines({"SetRealRect 0 1 1 -4", "DrawSoilArea 0 0 0 1 0 1 -4 0 -4 '' ''", "CalcGridParams 20 20"})}),
    [](const testing::TestParamInfo<TColumnCase>& info) { return std::string(info.param.Name); });

// A render over the seven layers issues the column's calls in every pass;
// no borehole or a settlement painter: nothing.
TEST_F(BoreHoleSceneTest, EveryPassDrawsTheColumn)
{
    FContainer.SetBoreHole(Borehole({{0, 2}, {1, 3}}, 10));
    FScene->ReBuildAndRender();
    EXPECT_FALSE(FScene->GetLastRenderOutcome().Failed);
    EXPECT_EQ(FPainter->Count(QStringLiteral("SetRealRect")), 7);
    EXPECT_EQ(FPainter->Count(QStringLiteral("DrawSoilArea")), 14);
    EXPECT_EQ(FPainter->Count(QStringLiteral("DrawSoilCaption")), 14);
    EXPECT_EQ(FPainter->Count(QStringLiteral("DrawDepthScale")), 7);

    TRef<TRecordingSedimarkPainter> settlementPainter = MakeCounted<TRecordingSedimarkPainter>();
    FScene->PaintTo(settlementPainter.get(), TSceneLayerType::sltAll);
    EXPECT_TRUE(settlementPainter->Calls().empty());
    FContainer.SetBoreHole(nullptr);
    FPainter->ClearCalls();
    FScene->PaintTo(FPainter.get(), TSceneLayerType::sltAll);
    EXPECT_TRUE(FPainter->Calls().empty());
}

// ------------------------------------------------------------ through the real painters

// The most frequent colour of a pixel rectangle.
QRgb DominantColour(const QImage& image, const QRect& rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// A three-soil borehole with a water-bearing layer through the real model
// painter: each soil's band has its own hatch tint, unlike the empty
// column, and the water changes only the rows of its band.
TEST_F(BoreHoleSceneTest, ThreeSoilColumnWithWaterThroughTheModelPainter)
{
    TRef<IBasePainter> painter;
    CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(painter), 0);
    ASSERT_TRUE(painter);
    painter->SetBufferViewport(0, 0, 300, 600);
    FScene->SetGraph(painter);
    auto render = [&](const QString& name) {
        FScene->ReBuildAndRender();
        EXPECT_FALSE(FScene->GetLastRenderOutcome().Failed);
        painter->SaveToFile(ScreenshotFile(name));
        return QImage(ScreenshotFile(name)).convertToFormat(QImage::Format_RGB32);
    };
    auto rows = [&](double level1, double level2) {
        const int x1 = int(std::lround(painter->PhysToScreenX(0.1)));
        const int x2 = int(std::lround(painter->PhysToScreenX(0.3)));
        const int y1 = int(std::lround(painter->PhysToScreenY(level1)));
        const int y2 = int(std::lround(painter->PhysToScreenY(level2)));
        return QRect(QPoint(x1, std::min(y1, y2)), QPoint(x2, std::max(y1, y2)));
    };

    TRef<IBorehole> borehole = Borehole({{0, 3}, {1, 4}, {2, 5}});
    FContainer.SetBoreHole(borehole);
    const QImage dry = render(QStringLiteral("BoreHoleColumnDry"));
    borehole->GetWaterLayers()->AddLayer(2, 6, NAN, NAN, 0);
    const QImage wet = render(QStringLiteral("BoreHoleColumn"));
    FContainer.SetBoreHole(Borehole({{-1, 3}, {-1, 4}, {-1, 5}}));
    const QImage empty = render(QStringLiteral("BoreHoleColumnEmpty"));
    ASSERT_EQ(wet.size(), QSize(300, 600));

    // Bands clear of the water: 0.5-1.5, 6.3-6.8 and 9-11 m down.
    const QRect bands[] = {rows(-0.5, -1.5), rows(-6.3, -6.8), rows(-9, -11)};
    QRgb tints[3];
    for (int i = 0; i < 3; ++i) {
        tints[i] = DominantColour(wet, bands[i]);
        EXPECT_NE(tints[i], DominantColour(empty, bands[i])) << i;
    }
    EXPECT_NE(tints[0], tints[1]);
    EXPECT_NE(tints[1], tints[2]);
    EXPECT_NE(tints[0], tints[2]);

    // The water changes pixels only within its band, 2 to 6 m down, and
    // its groundwater mark standing on the upper level.
    const int top = int(std::lround(painter->PhysToScreenY(-2)));
    const int bottom = int(std::lround(painter->PhysToScreenY(-6)));
    int changed = 0;
    for (int y = 0; y < wet.height(); ++y)
        for (int x = 0; x < wet.width(); ++x)
            if (wet.pixel(x, y) != dry.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(y >= top - 24 && y <= bottom + 2) << x << " " << y;
            }
    EXPECT_GT(changed, 1000);
    const QRect waterBand = rows(-3.2, -3.8);
    EXPECT_NE(DominantColour(wet, waterBand), DominantColour(dry, waterBand));
}

// The diagrams at the plate centre through the real settlement painter,
// then a point outside every area: the painter shows no diagram, as a new
// painter that never had one.
TEST_F(EpuresSceneTest, DiagramsThroughTheSettlementPainter)
{
    auto newPainter = [] {
        TRef<IBasePainter> painter;
        CallFactory<TCreateSedimarkPainter>(QStringLiteral("SedimarkGraphics"), "CreateSedimarkPainter",
                                            OutParam(painter));
        EXPECT_TRUE(painter);
        painter->SetBufferViewport(0, 0, 800, 600);
        return painter;
    };
    auto render = [&](IBasePainter* painter, const QString& name) {
        FScene->SetGraph(TRef<IBasePainter>(painter));
        FScene->ReBuildAndRender();
        EXPECT_FALSE(FScene->GetLastRenderOutcome().Failed);
        painter->SaveToFile(ScreenshotFile(name));
        FScene->SetGraph(nullptr);
        return QImage(ScreenshotFile(name)).convertToFormat(QImage::Format_RGB32);
    };
    FSettings.SetEpVis(E::edSV, true);
    TRef<IBasePainter> painter = newPainter();
    const QImage centre = render(painter.get(), QStringLiteral("ResEpuresCentre"));
    FSettings.SetPoint(40, 40);
    const QImage outside = render(painter.get(), QStringLiteral("ResEpuresOutside"));
    const QImage fresh = render(newPainter().get(), QStringLiteral("ResEpuresNeverDrawn"));
    EXPECT_NE(centre, fresh);
    EXPECT_EQ(outside, fresh);
}

// The small model's results under a copy of its model with a jet-grouting
// field reaching 11 m below the described soil column and a pile field, both
// around the plate centre: every field's pieces are drawn, the one below
// the column in the last soil, and the rest of the picture follows.
TEST_F(EpuresSceneTest, FieldsThroughAndBelowTheColumn)
{
    TRef<ITaluvoProject> withFields = LoadedProject();
    BuildSmallModel(withFields.get());
    IModel* model = withFields->GetModel().get();
    auto addField = [&](TRef<IJetFieldList> list, double length, double diameter0) {
        TRef<IJetField> field = list->CreateRegularField();
        field->GetContour()->Assign(TCalculationTestModel::Rectangle(4, 2, 8, 6).get());
        field->SetDepth(PlateBase);
        field->SetLength(length);
        for (int32_t i = 0; i < field->GetJetSoilCount(); ++i)
            field->GetJetSoil(i)->SetD(diameter0 + 0.1 * i);
        return field;
    };
    addField(model->GetJetFields(), 40, 0.5);
    addField(model->GetPileFields(), 10, 0.9);
    TRef<TProjectDouble> project = MakeCounted<TProjectDouble>(Calculated);
    project->ModelSource = withFields;
    FContainer.SetProject(project);

    TRef<IBorehole> borehole = withFields->GetModelTools()->GetBoreholeInterpolator()->GetBorehole(0, 6, 4);
    TRef<ISoilLayerList> layers = borehole->GetSoilLayers();
    ASSERT_EQ(layers->GetCount(), 3);
    const double fill = layers->GetItem(0)->GetThickness();
    const double loam = layers->GetItem(1)->GetThickness();
    const double sand = layers->GetItem(2)->GetThickness();
    const double top = borehole->GetPosition()->GetZ() - PlateBase;
    ASSERT_GT(top, fill);

    Paint();
    const QStringList names = FPainter->Names();
    ASSERT_EQ(FPainter->Count(QStringLiteral("DrawProfile")), 2);
    const std::vector<TPainterCall> profiles = FPainter->CallsNamed(QStringLiteral("DrawProfile"));
    const std::vector<double>& jet = profiles[0].Numbers;
    ASSERT_EQ(jet.size(), 4u + 6u);
    EXPECT_EQ(jet[0], top);
    EXPECT_TRUE(std::isnan(jet[1]) && std::isnan(jet[2]));
    EXPECT_EQ(jet[3], 3);
    EXPECT_NEAR(jet[4], fill + loam - top, 1e-12);
    EXPECT_NEAR(jet[5], sand, 1e-12);
    EXPECT_NEAR(jet[6], top + 40 - (fill + loam + sand), 1e-12);
    EXPECT_EQ((std::vector<double>(jet.begin() + 7, jet.end())), (std::vector<double>{0.6, 0.7, 0.7}));
    const std::vector<double>& pile = profiles[1].Numbers;
    ASSERT_EQ(pile.size(), 4u + 4u);
    EXPECT_NEAR(pile[4], fill + loam - top, 1e-12);
    EXPECT_NEAR(pile[5], top + 10 - (fill + loam), 1e-12);
    EXPECT_EQ(pile[6], 0.9);
    EXPECT_EQ(pile[7], 0.9);
    EXPECT_GT(names.lastIndexOf(QStringLiteral("SetEpureOrder")), names.lastIndexOf(QStringLiteral("DrawProfile")));
    EXPECT_EQ(FPainter->Count(QStringLiteral("DrawSoilNodeCaption")), 1);

    TRef<IBasePainter> painter;
    CallFactory<TCreateSedimarkPainter>(QStringLiteral("SedimarkGraphics"), "CreateSedimarkPainter", OutParam(painter));
    ASSERT_TRUE(painter);
    painter->SetBufferViewport(0, 0, 800, 600);
    FScene->SetGraph(painter);
    FScene->ReBuildAndRender();
    FScene->SetGraph(nullptr);
    EXPECT_FALSE(FScene->GetLastRenderOutcome().Failed) << FScene->GetLastRenderOutcome().Error.toStdString();
    painter->SaveToFile(ScreenshotFile(QStringLiteral("ResEpuresWithFields")));
}

} // namespace
