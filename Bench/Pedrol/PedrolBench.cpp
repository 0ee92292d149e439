// The soil reference book's start: reading the catalogue file, and one whole
// Execute of the book from libPedrol.so (catalogue read, dialog built and
// shown, closed at once) on the offscreen platform.
#include "Family/Interfaces/SoilReferenceBook.h"
#include "Family/Pedrol/Unit_TypicalSoils.h"
#include "Source/App/Unit_DllLoader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <limits>

namespace {

const QString ProgramFolder = QStringLiteral(TALUVO_BIN_DIR);

void BM_LoadTypicalSoils(benchmark::State& state)
{
    const QString path = TTypicalSoilsFile::PathBesideProgramFolder(ProgramFolder);
    for (auto _ : state) {
        TTypicalSoilCatalogue catalogue;
        if (!TTypicalSoilsFile::Load(path, catalogue)) {
            state.SkipWithError("TypicalSoils.json not found");
            return;
        }
        benchmark::DoNotOptimize(catalogue.Kinds.data());
    }
}
BENCHMARK(BM_LoadTypicalSoils)->Unit(benchmark::kMillisecond);

void CloseBookWhenShown()
{
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("frmSoilReferenceBook") && widget->isVisible())
                static_cast<QDialog*>(widget)->reject();
    });
}

void BM_ExecuteBookWithTwentySoils(benchmark::State& state)
{
    TDllLoader::SetProgramFolder(ProgramFolder);
    TRef<ISoilReferenceBook> book;
    CallFactory<TCreateSoilReferenceBook>(QStringLiteral("Pedrol"), "CreateSoilReferenceBook", OutParam(book));
    if (!book) {
        state.SkipWithError("libPedrol.so not found");
        return;
    }
    TRef<ISoilList> list = book->GetSoilList();
    for (int32_t i = 0; i < 20; ++i)
        list->SetSoil(i, {i + 1,
                          QStringLiteral("ИГЭ-%1").arg(i + 1),
                          QStringLiteral("Суглинок"),
                          {0.7, 0.8, 0.3, -1, 19500, 19000, -1, 0.35, 20000, 1.5e7, 0.35, -1, -1, -1}});
    for (auto _ : state) {
        CloseBookWhenShown();
        book->Execute();
    }
    list = nullptr;
    book = nullptr;
    TDllLoader::FreeInstance();
}
BENCHMARK(BM_ExecuteBookWithTwentySoils)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
