// The number <-> text engine runs for every grid cell painted and every value
// of a report: its cost per call, on a spread of magnitudes.
#include "Common/Base/FloatToText.h"
#include "Common/Helper/Str.h"
#include "Common/Unit_Util.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

const TFormatSettings Russian = TFormatSettings::Russian();

std::vector<double> SampleValues()
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-4, 7);
    std::vector<double> values(1024);
    for (double& value : values)
        value = mantissa(random) * std::pow(10.0, exponent(random));
    return values;
}

std::vector<QString> SampleTexts(TFloatFormat format, int32_t precision, int32_t digits)
{
    std::vector<QString> texts;
    for (const double value : SampleValues())
        texts.push_back(FloatToStrF(value, format, precision, digits, Russian));
    return texts;
}

void BM_FormatFixed(benchmark::State& state)
{
    const std::vector<double> values = SampleValues();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FloatToStrF(values[i++ % values.size()], TFloatFormat::ffFixed, 8, 3, Russian));
}
BENCHMARK(BM_FormatFixed);

void BM_FormatNumber(benchmark::State& state)
{
    const std::vector<double> values = SampleValues();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FloatToStrF(values[i++ % values.size()], TFloatFormat::ffNumber, 15, 2, Russian));
}
BENCHMARK(BM_FormatNumber);

void BM_FormatGeneral(benchmark::State& state)
{
    const std::vector<double> values = SampleValues();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FloatToStrF(values[i++ % values.size()], TFloatFormat::ffGeneral, 15, 0, Russian));
}
BENCHMARK(BM_FormatGeneral);

// The result formatter: number format with zero truncation.
void BM_ConvertFloatToStrD(benchmark::State& state)
{
    SetFormatSettings(Russian);
    const std::vector<double> values = SampleValues();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(TStrHelper::ConvertFloatToStrD(values[i++ % values.size()], 3));
}
BENCHMARK(BM_ConvertFloatToStrD);

void BM_ParseStrict(benchmark::State& state)
{
    const std::vector<QString> texts = SampleTexts(TFloatFormat::ffFixed, 8, 3);
    size_t i = 0;
    double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TryStrToFloat(texts[i++ % texts.size()], value, Russian));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseStrict);

// The converter on grouped texts, which first drops the separators.
void BM_ParseTypedGrouped(benchmark::State& state)
{
    SetFormatSettings(Russian);
    const std::vector<QString> texts = SampleTexts(TFloatFormat::ffNumber, 15, 2);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(TDoubleStrConverter::StrToDouble(texts[i++ % texts.size()]));
}
BENCHMARK(BM_ParseTypedGrouped);

} // namespace

BENCHMARK_MAIN();
