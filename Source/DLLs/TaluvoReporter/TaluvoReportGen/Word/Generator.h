// The Word report of the whole project: title page, calculation status,
// soils, boreholes, plates with the plan picture, loads, jet-grouting
// fields, results with the field pictures, design resistance. Text goes in
// through the Word layer's selection with one of ten paragraph styles,
// tables come from the table objects of Word/Tables.h, pictures are
// rendered by the report picture object into the project's working folder.
// The finished document is saved in the reports folder.
//
// Threading: the program sets the project and the picture object on the
// main thread, then runs Execute once on a worker thread; GetName,
// GetProgressStage, IsUnfinished and Terminate may be called from the main
// thread meanwhile (progress and stop flag are atomics). GetFileName and
// GetFailureText are read after Execute returned. Numbers are printed with
// the report's own format settings (decimal ','); nothing process-wide is
// changed.
#pragma once

#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"

#include "Family/Interfaces/Executor.h"

#include "Common/Base/FormatSettings.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

class TWordDocument;

// How the table builder lays out one cell: alignment code (8 left, 12
// right, any other centre) and shading colour (-1 none).
struct TCellFormat
{
    uint8_t Alignment = 2;
    int32_t Color = -1;
};

// A table of the report, answered cell by cell when the builder asks.
struct ITableData : virtual IInterface
{
    TALUVO_IID("{0FEB2293-9DFF-4D10-9C2B-D26DA8C1F7F6}");
    virtual int32_t GetColCount() = 0;
    // The header row included.
    virtual int32_t GetRowCount() = 0;
    // The cell's content; the builder prints it as text.
    virtual QVariant GetData(int32_t col, int32_t row) = 0;
    virtual TCellFormat GetCellFormat(int32_t col, int32_t row) = 0;
    // Further columns and rows merged into this cell.
    virtual int32_t GetMergeColCount(int32_t col, int32_t row) = 0;
    virtual int32_t GetMergeRowCount(int32_t col, int32_t row) = 0;
};

struct ITableColWidth : virtual IInterface
{
    TALUVO_IID("{10D970D3-8A72-4DE1-82DA-DC61239B6612}");
    // Points; -1 leaves the width to the document.
    virtual double GetColWidth(int32_t col) = 0;
};

// A picture rendered for the report.
struct IImageData : virtual IInterface
{
    TALUVO_IID("{603D8ABC-1F1C-4F4C-83B5-4064B29C812B}");
    virtual QString GetFileName() = 0;
    // The picture's number: the count of pictures made so far.
    virtual int32_t GetNumber() = 0;
    virtual QString GetCaption() = 0;
    virtual double GetAspectRatio() = 0;
    virtual void SetAspectRatio(double value) = 0;
};

class TTaluvoReportWordGenerator final : public TInterfacedObject,
                                         public virtual ITaluvoReportGenerator,
                                         public virtual IExecutorController,
                                         public virtual IReportDocument
{
    TALUVO_INTERFACES(TTaluvoReportWordGenerator, ITaluvoReportGenerator, IExecutorController, IReportDocument)
public:
    TTaluvoReportWordGenerator();
    ~TTaluvoReportWordGenerator() override;

    // ITaluvoReportGenerator
    TRef<ITaluvoProject> GetProject() override { return FProject; }
    void SetProject(TRef<ITaluvoProject> project) override { FProject = std::move(project); }
    void SetGraphics(TRef<IOstrel> graphics) override;
    bool Generate() override;
    bool IsValid() override { return FProject != nullptr; }

    // IExecutorController
    QString GetName() override { return QStringLiteral("Подготовка отчета"); }
    double GetProgressStage() override { return FProgress.load(); }
    bool IsUnfinished() override { return FTerminated.load() || FProgress.load() < 1; }
    int32_t GetNameLineCount() override { return 1; }
    void Execute() override;
    void Terminate() override { FTerminated.store(true); }

    // IReportDocument
    QString GetFileName() override;
    QString GetFailureText() override;

    // The template the document starts from (the program's one unless set).
    void SetTemplateFile(const QString& fileName) { FTemplateFile = fileName; }
    // The picture count, for the picture items.
    int32_t PictureCount() const { return FPicNum; }
    // The report's number settings: decimal ','.
    static const TFormatSettings& ReportFormat();

private:
    void SetStyle(int32_t n);
    void WriteText(const QString& text, int32_t style);
    void WriteHeader(const QString& text);
    void InsertPageBreak();
    void InsertPicture(IImageData* data);
    void WritePictureCaption(IImageData* data);
    // nil when the picture was not made.
    TRef<IImageData> CreatePicture(int32_t kind);
    TRef<ITableData> CreateTable(int32_t id);
    void InsertTable(ITableData* data);
    void WriteTableCaption(int32_t groupCount, int32_t index);
    bool Stopped() const { return FTerminated.load(); }
    void SetResult(const QString& fileName, const QString& failure);

    bool WriteTitlePage();
    bool WriteStatus();
    bool WriteSoils();
    bool WriteBoreholes();
    bool WritePlates();
    bool WriteLoads();
    bool WriteJetFields();
    bool WriteResults();
    bool WriteDesignResistance();

    TRef<ITaluvoProject> FProject;
    TRef<IOstrel> FGraphics;
    std::atomic<bool> FTerminated{false};
    std::atomic<double> FProgress{0};
    int32_t FPicNum = 0;
    int32_t FTabNum = 1;
    std::unique_ptr<TWordDocument> FWordDoc; // only while Generate runs
    QString FTemplateFile;
    std::mutex FResultLock;
    QString FFileName;
    QString FFailureText;
};
