/*
 * Writes the Word report of a project. Generate opens a document from the template, runs the
 * sections in a fixed order through the document's selection, and saves it under a new name in the
 * reports folder. Each section advances a progress value and writes headers, captions, tables from
 * the Word/Tables classes and pictures rendered by the graphics object. It returns false when the
 * job is stopped. FTabNum and FPicNum number tables and pictures across all sections, so the order
 * of the sections sets the numbering. The file name or failure text is kept under a lock, for the
 * main thread to read after Execute.
 */
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Word/Generator.h"

#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/ReportFiles.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Word/Tables.h"

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Platform/Office/Word/Document.h"

#include "Common/Base/Format.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// One paragraph look, which SetStyle applies to the selection before text is typed.
struct TStyle
{
    double Size;
    bool Bold;
    TWordAlignment Alignment;
    int32_t Color;
};

constexpr TWordAlignment KCentre = TWordAlignment::waCenter;
// Entry n of this table is style n. SetStyle clamps numbers outside 0..9 to the nearer end, so 12
// gives the last entry and -1 the first.
const TStyle KStyles[] = {
    {16, true, KCentre, 0},
    {14, true, KCentre, 0},
    {14, false, KCentre, 0},
    {14, false, KCentre, 0},
    {12, false, KCentre, 0},
    {12, false, TWordAlignment::waLeft, 0},
    {10, false, KCentre, 0},
    {14, false, TWordAlignment::waRight, 0},
    {14, false, TWordAlignment::waJustify, 0},
    {14, true, KCentre, 255},
};

// Every picture is rendered to this one name in the project's temporary folder, and the next
// CreatePicture removes and rewrites that file, so a picture is inserted before another is
// created.
const char* const KPictureFile = "rep_img.png";

// Describes a rendered picture for InsertPicture and WritePictureCaption: its file, its caption
// and its scale factor.
class TImageDataAdapter final : public TInterfacedObject, public virtual IImageData
{
    TALUVO_INTERFACES(TImageDataAdapter, IImageData)
public:
    TImageDataAdapter(QString fileName, TTaluvoReportWordGenerator* owner, QString text)
        : FFileName(std::move(fileName)), FOwn(owner), FText(std::move(text))
    {
    }
    QString GetFileName() override { return FFileName; }
    // The number is read from the generator when asked, not stored. It is the count of pictures
    // made so far, which matches this picture only while no later picture has been created.
    int32_t GetNumber() override { return FOwn->PictureCount(); }
    QString GetCaption() override { return FText; }
    double GetAspectRatio() override { return FAspectRatio; }
    void SetAspectRatio(double value) override { FAspectRatio = value; }

private:
    QString FFileName;
    TTaluvoReportWordGenerator* FOwn; // the generator, which outlives the item
    QString FText;
    double FAspectRatio = 1.0;
};

// Text for a method ordinal; WriteResults passes the Jet and pile calculation methods cast to int.
// Other values give an empty string, which WriteResults takes to mean that no line is printed.
QString MethodText(int32_t ordinal)
{
    switch (ordinal) {
    case 0:
        return QStringLiteral("эффективный модуль деформации");
    case 1:
        return QStringLiteral("условный фундамент.");
    case 2:
        return QStringLiteral("свайный фундамент без учета влияния грунта.");
    case 3:
        return QStringLiteral("свайный фундамент с учетом влияния грунта.");
    default:
        return {};
    }
}

// The number of groups of five a list of count items makes.
int32_t GroupCount(int32_t count) { return count > 0 ? (count + 4) / 5 : 0; }

} // namespace

// The template path is fixed at construction, from the running program's folder.
TTaluvoReportWordGenerator::TTaluvoReportWordGenerator() : FTemplateFile(ReportFiles::TemplateFile()) {}

TTaluvoReportWordGenerator::~TTaluvoReportWordGenerator() = default;

// One Russian format setting, built on first use and shared by every Format call. The
// initialisation of a local static is thread-safe.
const TFormatSettings& TTaluvoReportWordGenerator::ReportFormat()
{
    static const TFormatSettings settings = TFormatSettings::Russian();
    return settings;
}

// The temporary folder is passed on only when a project is already set, so SetProject comes first.
// Each of the four image settings that exists is sized to 1024 by 768.
void TTaluvoReportWordGenerator::SetGraphics(TRef<IOstrel> graphics)
{
    FGraphics = std::move(graphics);
    if (!FGraphics)
        return;
    if (FProject)
        FGraphics->SetTempDir(FProject->GetTempDir());
    const TRef<ISettingsBase> sized[] = {FGraphics->GetModelFieldSettings(), FGraphics->GetResultsFieldSettings(),
                                         FGraphics->GetSoilSectionSettings(), FGraphics->GetDiagramsPointSettings()};
    for (const TRef<ISettingsBase>& settings : sized)
        if (settings)
            settings->SetImageSize(1024, 768);
}

void TTaluvoReportWordGenerator::Execute()
{
    // The stop flag and the progress are reset, so the job can be run again. Any exception that
    // escapes Generate becomes a general failure text, and the progress ends at 1 in both cases.
    FTerminated.store(false);
    FProgress.store(0);
    try {
        Generate();
    } catch (...) {
        SetResult({}, QStringLiteral("Не удалось сформировать отчет"));
    }
    FProgress.store(1);
}

QString TTaluvoReportWordGenerator::GetFileName()
{
    // The lock pairs with SetResult, so a read never sees a string while it is being assigned.
    std::lock_guard lock(FResultLock);
    return FFileName;
}

QString TTaluvoReportWordGenerator::GetFailureText()
{
    std::lock_guard lock(FResultLock);
    return FFailureText;
}

void TTaluvoReportWordGenerator::SetResult(const QString& fileName, const QString& failure)
{
    std::lock_guard lock(FResultLock);
    FFileName = fileName;
    FFailureText = failure;
}

// --- writing through the selection ---

void TTaluvoReportWordGenerator::SetStyle(int32_t n)
{
    // Every style uses Calibri. The styles differ in size, weight, alignment and colour.
    const TStyle& style = KStyles[std::clamp(n, 0, 9)];
    TWordSelection& s = FWordDoc->Selection();
    s.SetFontName(QStringLiteral("Calibri"));
    s.SetFontSize(style.Size);
    s.SetFontBold(style.Bold);
    s.SetAlignment(style.Alignment);
    s.SetFontColor(style.Color);
}

void TTaluvoReportWordGenerator::WriteText(const QString& text, int32_t style)
{
    SetStyle(style);
    FWordDoc->Selection().TypeText(text);
    FWordDoc->Selection().TypeParagraph();
}

// The empty paragraph typed first leaves a blank line above the header, which uses style 1.
void TTaluvoReportWordGenerator::WriteHeader(const QString& text)
{
    FWordDoc->Selection().TypeParagraph();
    SetStyle(1);
    FWordDoc->Selection().TypeText(text);
    FWordDoc->Selection().TypeParagraph();
}

void TTaluvoReportWordGenerator::InsertPageBreak() { FWordDoc->Selection().InsertPageBreak(); }

// The picture is scaled by the same factor in both directions, so its proportions stay. With 0.8,
// a 500 by 400 point picture becomes 400 by 320. The centring applies to the paragraph that holds
// the picture.
void TTaluvoReportWordGenerator::InsertPicture(IImageData* data)
{
    TWordSelection& s = FWordDoc->Selection();
    s.TypeParagraph();
    TWordInlineShape shape = s.AddPicture(data->GetFileName());
    s.SetAlignment(TWordAlignment::waCenter);
    const float factor = static_cast<float>(data->GetAspectRatio());
    shape.SetWidth(static_cast<float>(shape.Width() * factor));
    shape.SetHeight(static_cast<float>(shape.Height() * factor));
    s.TypeParagraph();
}

// The number comes from the generator's current picture count, so the caption must be written
// before another picture is created.
void TTaluvoReportWordGenerator::WritePictureCaption(IImageData* data)
{
    SetStyle(2);
    FWordDoc->Selection().TypeText(Format(u"Рис %d. %s", {data->GetNumber(), data->GetCaption()}, ReportFormat()));
    FWordDoc->Selection().TypeParagraph();
}

// The file is removed before the picture is rendered, so a picture that
// was not made never shows an older one.
TRef<IImageData> TTaluvoReportWordGenerator::CreatePicture(int32_t kind)
{
    // Gives null when there are no graphics or no project, for an unknown kind, or when rendering
    // fails or leaves no file. Only a picture that was made advances FPicNum.
    if (!FGraphics || !FProject)
        return nullptr;
    const QString fileName = FProject->GetTempDir() + QString::fromLatin1(KPictureFile);
    FGraphics->SetImageFileName(QString::fromLatin1(KPictureFile));
    QFile::remove(fileName);
    // The defaults are a results field of plate settlement at 0.8 scale, and each kind overrides
    // what differs. Kinds 1 and 5 give the same settlement field, and 3 and 4 the same
    // compressible-depth field. Kind 6 renders the formula image at half scale.
    TImageType type = TImageType::itField;
    QString caption;
    double aspect = 0.8;
    TFieldType field = TFieldType::gftPlateSettlement;
    switch (kind) {
    case 0:
        type = TImageType::itModel, caption = QStringLiteral("План расположения плит"), aspect = 1.0;
        break;
    case 1:
    case 5:
        caption = QStringLiteral("Оcадка плиты, см"); // the second letter is a Latin c
        break;
    case 2:
        field = TFieldType::gftSzp, caption = QStringLiteral("Давление под плитой, кПа");
        break;
    case 3:
    case 4:
        field = TFieldType::gftHc, caption = QStringLiteral("Глубина сжимаемой толщи, м");
        break;
    case 6:
        type = TImageType::itDesignRFormula, caption = QStringLiteral("Формула расчетного сопротивления"), aspect = 0.5;
        break;
    default:
        return nullptr;
    }
    // Auto-fit, and for fields the field type, are set on the settings the graphics object renders
    // with. The formula image changes neither.
    if (type == TImageType::itModel) {
        if (const TRef<IModelFieldSettings> settings = FGraphics->GetModelFieldSettings())
            settings->SetAutoFit(true);
    } else if (type == TImageType::itField) {
        if (const TRef<IResultsFieldSettings> settings = FGraphics->GetResultsFieldSettings()) {
            settings->SetAutoFit(true);
            settings->SetFieldType(field);
        }
    }
    if (!FGraphics->CreateImage(type) || !QFileInfo(fileName).isFile())
        return nullptr;
    ++FPicNum;
    const TRef<IImageData> item = MakeCounted<TImageDataAdapter>(fileName, this, caption);
    item->SetAspectRatio(aspect);
    return item;
}

// Id 0 gives the geology table and id 1 the borehole positions. An id of 15000 or more gives the
// points of the first contour of plate index id − 15000, so 15003 gives plate index 3. Any other
// id, a missing plate or a plate without contours gives null.
TRef<ITableData> TTaluvoReportWordGenerator::CreateTable(int32_t id)
{
    if (id == 0)
        return MakeCounted<TGeologyTable>(FProject);
    if (id == 1)
        return MakeCounted<TBoreholesPosTable>(FProject);
    if (id >= 15000) {
        const TRef<IPlate> plate = FProject->GetModel()->GetPlates()->GetItem(id - 15000);
        const TRef<IKVPolygonList> contours = plate ? plate->GetContours() : nullptr;
        if (!contours || contours->GetCount() == 0)
            return nullptr;
        return MakeCounted<TPointListTable>(FProject, contours->GetItem(0)->GetPoints());
    }
    return nullptr;
}

void TTaluvoReportWordGenerator::InsertTable(ITableData* data)
{
    // Null table data, or data with no rows or no columns, adds nothing.
    if (!data || data->GetColCount() <= 0 || data->GetRowCount() <= 0)
        return;
    TWordSelection& s = FWordDoc->Selection();
    s.SetKeepWithNext(false);
    TWordTable& table = s.AddTable(data->GetRowCount(), data->GetColCount());
    for (TWordBorder border : {TWordBorder::wbTop, TWordBorder::wbLeft, TWordBorder::wbBottom, TWordBorder::wbRight,
                               TWordBorder::wbHorizontal, TWordBorder::wbVertical})
        table.SetBorder(border, true);
    table.SetRowsAlignment(TWordAlignment::waCenter);
    const int32_t rows = data->GetRowCount(), cols = data->GetColCount();
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            // Word counts rows and columns from 1 and the data from 0. The data is indexed by
            // column first, then row.
            table.SetCellText(r + 1, c + 1, data->GetData(c, r).toString());
            const TCellFormat format = data->GetCellFormat(c, r);
            table.SetCellAlignment(r + 1, c + 1,
                                   format.Alignment == KAlignLeft    ? TWordAlignment::waLeft
                                   : format.Alignment == KAlignRight ? TWordAlignment::waRight
                                                                     : TWordAlignment::waCenter);
            // A colour of -1 means no shading. In the same way, a width of -1 below leaves that
            // column's width unchanged.
            if (format.Color != -1)
                table.SetCellShading(r + 1, c + 1, format.Color);
        }
    }
    // Column widths are set only when the data also answers ITableColWidth.
    if (const TRef<ITableColWidth> widths = QueryRef<ITableColWidth>(data))
        for (int32_t c = 0; c < cols; ++c)
            if (const double width = widths->GetColWidth(c); width != -1)
                table.SetColumnWidth(c + 1, static_cast<float>(width));
    // Merging runs as a second pass, after every cell has its text, alignment and shading and the
    // widths are set. The merge counts are the extra rows and columns a cell spans: counts of 1
    // and 2 at (r, c) join Word cell (r+1, c+1) to (r+2, c+3).
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            const int32_t mergeRows = data->GetMergeRowCount(c, r), mergeCols = data->GetMergeColCount(c, r);
            if (mergeRows != 0 || mergeCols != 0)
                table.Merge(r + 1, c + 1, r + 1 + mergeRows, c + 1 + mergeCols);
        }
}

// A lone table is captioned "Таблица N", and a table in a group of several "Таблица N.k", with k
// counted from 1. The caller advances FTabNum after the whole group.
void TTaluvoReportWordGenerator::WriteTableCaption(int32_t groupCount, int32_t index)
{
    if (groupCount == 1)
        WriteText(Format(u"Таблица %d", {FTabNum}, ReportFormat()), 7);
    else
        WriteText(Format(u"Таблица %d.%d", {FTabNum, index + 1}, ReportFormat()), 7);
}

// --- the report ---

bool TTaluvoReportWordGenerator::Generate()
{
    // Numbering and the stored result are reset on each run. A template that cannot be opened ends
    // the run with Word's message as the failure text.
    FPicNum = 0;
    FTabNum = 1;
    FProgress.store(0);
    SetResult({}, {});
    bool result = false;
    try {
        FWordDoc = TWordDocument::FromTemplate(FTemplateFile);
    } catch (const EWordError& e) {
        SetResult({}, e.Message());
        FProgress.store(1);
        return false;
    }
    if (FProject) {
        using TSection = bool (TTaluvoReportWordGenerator::*)();
        // The sections run in this order, which is also the order of table and picture numbers. A
        // section that returns false, or a stop request, ends the loop with result false: nothing
        // is saved and no failure text is set, so a stopped job reports neither a file nor a
        // reason.
        const TSection sections[] = {
            &TTaluvoReportWordGenerator::WriteTitlePage,       &TTaluvoReportWordGenerator::WriteStatus,
            &TTaluvoReportWordGenerator::WriteSoils,           &TTaluvoReportWordGenerator::WriteBoreholes,
            &TTaluvoReportWordGenerator::WritePlates,          &TTaluvoReportWordGenerator::WriteLoads,
            &TTaluvoReportWordGenerator::WriteJetFields,       &TTaluvoReportWordGenerator::WriteResults,
            &TTaluvoReportWordGenerator::WriteDesignResistance};
        result = true;
        for (TSection section : sections) {
            bool goOn = true;
            try {
                goOn = (this->*section)();
            } catch (...) {
                // A section that fails is left; the report goes on with the next.
            }
            if (!goOn || Stopped()) {
                result = false;
                break;
            }
        }
    } else {
        SetResult({}, QStringLiteral("Нет проекта для отчета"));
    }
    if (result) {
        // An empty name means the reports folder could not be made. It is raised as an EWordError,
        // so the same handler records the failure.
        const QString fileName =
            ReportFiles::NewReportFile(ReportFiles::ProjectBaseName(FProject.get()), QStringLiteral("docx"));
        try {
            if (fileName.isEmpty())
                throw EWordError(QStringLiteral("Не удалось создать папку отчетов"));
            FWordDoc->SaveAs(fileName);
            SetResult(fileName, {});
        } catch (const EWordError& e) {
            SetResult({}, e.Message());
            result = false;
        }
    }
    // The document is released in every case that reaches this point, whether it was saved or not.
    FWordDoc.reset();
    FProgress.store(1);
    return result;
}

bool TTaluvoReportWordGenerator::WriteTitlePage()
{
    // Page numbers at the right are added before any text. The line with the project's file name
    // is left out for a project that has no file name.
    FProgress.store(0.1);
    FWordDoc->AddPageNumbers(TWordAlignment::waRight, true);
    TWordSelection& s = FWordDoc->Selection();
    SetStyle(0);
    s.TypeText(QStringLiteral("Расчетная схема Taluvo Pro"));
    if (Stopped())
        return false;
    s.TypeParagraph();
    const QString fileName = FProject->GetFileName();
    if (!fileName.isEmpty()) {
        s.TypeParagraph();
        SetStyle(2);
        s.TypeText(fileName);
    }
    s.TypeParagraph();
    SetStyle(2);
    s.TypeText(QStringLiteral("Дата формирования отчета: ") +
               QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    s.TypeParagraph();
    return true;
}

bool TTaluvoReportWordGenerator::WriteStatus()
{
    const TRef<IResults> results = FProject->GetResults();
    // A status of 0, which is also the value when there are no results, and statuses 2 and 3 print
    // a warning in style 9. Any other status prints nothing.
    const int32_t status = results ? results->GetStatus() : 0;
    const char* text = status == 0   ? "Результаты недействительны"
                       : status == 2 ? "Расчет прерван пользователем"
                       : status == 3 ? "Отсутствие сходимости"
                                     : nullptr;
    if (text) {
        SetStyle(9);
        FWordDoc->Selection().TypeText(QString::fromUtf8(text));
    }
    return !Stopped();
}

bool TTaluvoReportWordGenerator::WriteSoils()
{
    FProgress.store(0.2);
    WriteHeader(QStringLiteral("Исходные данные"));
    // An empty style-7 paragraph separates the header from the first caption.
    WriteText(QString(), 7);
    WriteTableCaption(1, 0);
    ++FTabNum;
    WriteText(QStringLiteral("Физико-механических характеристики грунтов"), 2);
    if (Stopped())
        return false;
    SetStyle(5);
    InsertTable(CreateTable(0).get());
    return true;
}

bool TTaluvoReportWordGenerator::WriteBoreholes()
{
    FProgress.store(0.3);
    WriteTableCaption(1, 0);
    ++FTabNum;
    WriteText(QStringLiteral("Координаты скважин"), 2);
    SetStyle(5);
    InsertTable(CreateTable(1).get());
    if (Stopped())
        return false;
    // The number of thickness tables is found by making tables for groups 0, 1, … until one has no
    // columns. All the groups share one table number, and FTabNum advances once, after the loop.
    int32_t groups = 0;
    while (MakeCounted<TBoreholeSoilTable>(FProject, groups)->GetColCount() > 0)
        ++groups;
    for (int32_t g = 0; g < groups; ++g) {
        WriteTableCaption(groups, g);
        WriteText(QStringLiteral("Мощность слоев грунта по скважинам, м."), 2);
        SetStyle(5);
        InsertTable(MakeCounted<TBoreholeSoilTable>(FProject, g).get());
        if (Stopped())
            return false;
    }
    ++FTabNum;
    return true;
}

bool TTaluvoReportWordGenerator::WritePlates()
{
    FProgress.store(0.4);
    const TRef<IPlateList> plates = FProject->GetModel()->GetPlates();
    const int32_t count = plates->GetCount();
    // With no plates, the section writes nothing, not even the page break.
    if (count <= 0)
        return true;
    InsertPageBreak();
    WriteHeader(QStringLiteral("Плиты"));
    if (const TRef<IImageData> picture = CreatePicture(0)) {
        InsertPicture(picture.get());
        WritePictureCaption(picture.get());
        WriteText(QString(), 5);
    }
    if (Stopped())
        return false;
    // Missing plate slots are skipped but keep their index, so the captions number plates by
    // position: the second plate is captioned N.2 even when the first is missing.
    for (int32_t i = 0; i < count; ++i) {
        if (!plates->GetItem(i))
            continue;
        WriteTableCaption(count, i);
        WriteText(Format(u"Плита %d. Координаты точек.", {i + 1}, ReportFormat()), 2);
        if (Stopped())
            return false;
        SetStyle(4);
        const TRef<ITableData> points = CreateTable(15000 + i);
        SetStyle(5);
        InsertTable(points.get());
        SetStyle(4);
        const TRef<ITableData> parameters = MakeCounted<TPlateParamsTable>(FProject, i);
        SetStyle(5);
        InsertTable(parameters.get());
        if (Stopped())
            return false;
    }
    ++FTabNum;
    return true;
}

bool TTaluvoReportWordGenerator::WriteLoads()
{
    FProgress.store(0.5);
    const TRef<ILoadCollection> loads = FProject->GetModel()->GetLoads();
    const TRef<IAreaLoadList> areas = loads->GetAreaLoads();
    const int32_t areaCount = areas->GetCount();
    // Each area load gets its own captioned table under one number. The intensity is held in Pa
    // and printed in kPa with two decimals: 25000 is printed as 25 to two places.
    if (areaCount > 0) {
        for (int32_t i = 0; i < areaCount; ++i) {
            if (Stopped())
                return false;
            const TRef<IAreaLoad> area = areas->GetItem(i);
            WriteTableCaption(areaCount, i);
            WriteText(Format(u"Нагрузка на область %d.", {i + 1}, ReportFormat()), 2);
            WriteText(
                Format(u"Интенсивность нагрузки: %s кПа.", {ReportNumber(area->GetValue() / 1000, 2)}, ReportFormat()),
                2);
            WriteText(QStringLiteral("Координаты точек."), 2);
            SetStyle(5);
            InsertTable(MakeCounted<TLoadAreaTable>(FProject, area).get());
        }
        ++FTabNum;
    }
    // Linear and point loads each get one table with a number of its own, after the area loads.
    const TRef<ILinearLoadList> lines = loads->GetLinearLoads();
    if (lines->GetCount() > 0) {
        if (Stopped())
            return false;
        WriteTableCaption(1, 0);
        ++FTabNum;
        WriteText(QStringLiteral("Нагрузки, распределённые на линию."), 2);
        SetStyle(5);
        InsertTable(MakeCounted<TLoadLinearTable>(FProject, lines).get());
    }
    const TRef<IPointLoadList> points = loads->GetPointLoads();
    if (points->GetCount() > 0) {
        if (Stopped())
            return false;
        WriteTableCaption(1, 0);
        ++FTabNum;
        WriteText(QStringLiteral("Сосредоточенные нагрузки."), 2);
        SetStyle(5);
        InsertTable(MakeCounted<TLoadPointTable>(FProject, points).get());
    }
    return true;
}

bool TTaluvoReportWordGenerator::WriteJetFields()
{
    FProgress.store(0.6);
    const TRef<IJetFieldList> fields = FProject->GetModel()->GetJetFields();
    const int32_t count = fields->GetCount();
    // Each jet field gets three tables numbered N.1 to N.3 under one number, and then FTabNum
    // advances. A field missing from the list is skipped without using up a number.
    for (int32_t i = 0; i < count; ++i) {
        const TRef<IJetField> field = fields->GetItem(i);
        if (!field)
            continue;
        WriteText(Format(u"Таблица %d.1", {FTabNum}, ReportFormat()), 7);
        WriteText(Format(u"Поле Jet%d.", {i + 1}, ReportFormat()), 2);
        if (Stopped())
            return false;
        SetStyle(5);
        InsertTable(MakeCounted<TJetParamTable>(FProject, field).get());
        if (Stopped())
            return false;
        WriteText(Format(u"Таблица %d.2", {FTabNum}, ReportFormat()), 7);
        WriteText(QStringLiteral("Характеристики в слоях."), 2);
        SetStyle(5);
        InsertTable(MakeCounted<TJetSoilsTable>(FProject, field).get());
        if (Stopped())
            return false;
        WriteText(Format(u"Таблица %d.3", {FTabNum}, ReportFormat()), 7);
        WriteText(QStringLiteral("Координаты точек."), 2);
        const TRef<IKVPolygon> contour = field->GetContour();
        SetStyle(5);
        // For a field without a contour, the point table gets null points.
        InsertTable(MakeCounted<TPointListTable>(FProject, contour ? contour->GetPoints() : nullptr).get());
        ++FTabNum;
    }
    return true;
}

bool TTaluvoReportWordGenerator::WriteResults()
{
    FProgress.store(0.7);
    const TRef<IResults> results = FProject->GetResults();
    // Without valid results, the section adds nothing and the report goes on to the next section.
    if (!results || !results->IsValid())
        return true;
    InsertPageBreak();
    WriteHeader(QStringLiteral("Результаты"));
    const TRef<ISettings> settings = FProject->GetSettings();
    const TRef<ISettingsPlate> plate = settings->GetPlate();
    QString sentence = QStringLiteral("В расчете плиты моделируется разными методами");
    // The sentence names the plate model only when one setting holds for all plates; otherwise the
    // general sentence stays.
    if (plate->GetIsOneForAll()) {
        switch (plate->GetPlateType()) {
        case TPlateType::ptFlexible:
            sentence = QStringLiteral("При анализе плита считается абсолютно гибкой.");
            break;
        case TPlateType::ptRigid:
            sentence = QStringLiteral("При анализе плита считается абсолютно жесткой.");
            break;
        case TPlateType::ptFiniteElement:
            sentence = QStringLiteral("При анализе плита считается телом с конечной жесткостью.");
            break;
        }
    }
    WriteText(sentence, 8);
    const TRef<IModel> model = FProject->GetModel();
    // A method line is written only when the model has fields of that kind and MethodText knows
    // the method.
    const QString jet = MethodText(static_cast<int32_t>(settings->GetModel()->GetJetCalcMethod()));
    if (model->GetJetFields()->GetCount() > 0 && !jet.isEmpty())
        WriteText(QStringLiteral("Модель учета Jet: ") + jet, 8);
    const QString pile = MethodText(static_cast<int32_t>(settings->GetModel()->GetPileCalcMethod()));
    if (model->GetPileFields()->GetCount() > 0 && !pile.isEmpty())
        WriteText(QStringLiteral("Модель учета свайных групп: ") + pile, 8);
    // GroupCount splits the plates into groups of five, one table each: 7 plates give 2 groups,
    // captioned N.1 and N.2.
    const int32_t groups = GroupCount(model->GetPlates()->GetCount());
    for (int32_t g = 0; g < groups; ++g) {
        WriteTableCaption(groups, g);
        WriteText(QStringLiteral("Результаты по плитам"), 2);
        SetStyle(5);
        InsertTable(MakeCounted<TPlateResultsTable>(FProject, g).get());
    }
    ++FTabNum;
    // Kinds 1 to 3 are the settlement, pressure and depth pictures. The progress moves to 0.8,
    // 0.85 and 0.9 as each is attempted.
    for (int32_t kind = 1; kind <= 3; ++kind) {
        FProgress.store(0.75 + 0.05 * kind);
        if (Stopped())
            return false;
        if (const TRef<IImageData> picture = CreatePicture(kind)) {
            InsertPicture(picture.get());
            WritePictureCaption(picture.get());
        }
    }
    return true;
}

bool TTaluvoReportWordGenerator::WriteDesignResistance()
{
    FProgress.store(0.9);
    const TRef<IResults> results = FProject->GetResults();
    if (!results || !results->IsValid())
        return true;
    // The section is written only if some plate's design resistance R is a number. Plates without
    // a result or without a resistance are skipped here and in the lines below.
    const int32_t resultCount = results->GetPlateResultCount();
    auto resistanceOf = [&](int32_t i) -> TRef<IDesignResistance> {
        const TRef<IPlateResult> result = results->GetPlateResult(i);
        return result ? result->GetDesignResistance() : nullptr;
    };
    bool any = false;
    for (int32_t i = 0; i < resultCount && !any; ++i)
        if (const TRef<IDesignResistance> r = resistanceOf(i))
            any = !std::isnan(r->GetR());
    if (!any)
        return true;
    InsertPageBreak();
    WriteHeader(QStringLiteral("Вычисление расчетного сопротивления"));
    if (const TRef<IImageData> picture = CreatePicture(6))
        InsertPicture(picture.get());
    const int32_t groups = GroupCount(FProject->GetModel()->GetPlates()->GetCount());
    for (int32_t g = 0; g < groups; ++g) {
        WriteTableCaption(groups, g);
        WriteText(QStringLiteral("Параметры по плитам"), 2);
        SetStyle(5);
        InsertTable(MakeCounted<TDesignRTable>(FProject, g).get());
    }
    ++FTabNum;
    for (int32_t i = 0; i < resultCount; ++i) {
        const TRef<IDesignResistance> r = resistanceOf(i);
        if (!r)
            continue;
        WriteText(Format(u"Плита %d:", {i + 1}, ReportFormat()), 5);
        // Each line repeats the values that enter R. The unit weights, the cohesion and R are
        // divided by 1000, because R is printed in kPa.
        WriteText(Format(u"R = %.2f*%.2f/%.1f * [%.3f*%.3f*%.2f*%.2f + %.3f*%.2f*%.2f + (%.3f-1)*%.2f*%.2f + "
                         u"%.3f*%.2f] = %.1f ",
                         {r->GetGammaC1(), r->GetGammaC2(), r->GetK(), r->GetMGamma(), r->GetKz(), r->GetB(),
                          r->GetGammaII() / 1000, r->GetMq(), r->GetD1(), r->GetGammaIIAbove() / 1000, r->GetMq(),
                          r->GetDb(), r->GetGammaIIAbove() / 1000, r->GetMc(), r->GetCII() / 1000, r->GetR() / 1000},
                         ReportFormat()) +
                      QStringLiteral("кПа"),
                  5);
    }
    // The comparison table takes the number after the per-plate parameter tables, and FTabNum then
    // advances past it.
    WriteTableCaption(1, 0);
    WriteText(QStringLiteral("Расчетное сопротивление"), 2);
    SetStyle(5);
    InsertTable(MakeCounted<TComparsionDesignRTable>(FProject).get());
    ++FTabNum;
    return true;
}
