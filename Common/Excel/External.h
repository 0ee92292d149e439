// The public interfaces and enumerations of the Excel description library.
//
// A report builder describes a whole workbook in memory: sheets made of
// nested rectangular elements of cells, formats of single cells and of cell
// ranges, merged ranges and charts; the workbook generator
// (Common/Excel/Generator.h) then writes the description as an .xlsx file
// through the Excel layer (Platform/Office/Excel).
//
// Conventions of the whole library:
//   - every object is counted and reached through its interface; each
//     interface carries its GUID; methods are property accessors unless
//     named otherwise;
//   - value classes have Create with all values and CreateEmpty with the
//     defaults;
//   - cell coordinates are 0-based, column first; the generator adds 1 when
//     it addresses the spreadsheet, whose rows and columns count from 1;
//   - a weak link (a range's sheet and element, an element's parent, a range
//     options list's parent) is a raw pointer without a reference, returned
//     as a borrowed pointer; owned parts are returned as counted references;
//   - lists are the core's IInterfacedList<T> with a factory method that
//     makes a new item without adding it.
//
// Threading: a description is built and read by one thread at a time (the
// report job's worker thread); only the generator's progress and stop
// request are for other threads.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/InterfacedLists.h"

#include <QString>
#include <QVariant>

#include <cstdint>

enum class TCoordinateMeasurementUnits : uint8_t
{
    cmuFromApplication, // the spreadsheet's own unit: points
    cmuCells,           // cells of the sheet's grid
    cmuStdCells         // standard columns and rows of the sheet
};

enum class TLineStyle : uint8_t
{
    lsContinuous,
    lsDash,
    lsDashDot,
    lsDashDotDot,
    lsDot,
    lsDouble,
    lsSlantDashDot,
    lsLineStyleNone
};

// Thin is the last member, not the first.
enum class TLineWeight : uint8_t
{
    lwHairline,
    lwMedium,
    lwThick,
    lwThin
};

enum class TBorderCellEdgePosition : uint8_t
{
    bcepLeft,
    bcepTop,
    bcepRight,
    bcepBottom,
    bcepInsideHorizontal,
    bcepInsideVertical
};

enum class TAxisType : uint8_t
{
    atX,
    atY
};

enum class TCellOption : uint8_t
{
    coInterior,
    coFont
};

// The unassigned members leave the spreadsheet's alignment untouched.
enum class THorizontalAlignment : uint8_t
{
    haUnassigned,
    haLeft,
    haCenter,
    haRight
};

enum class TVerticalAlignment : uint8_t
{
    vaUnassigned,
    vaTop,
    vaCenter,
    vaBottom
};

enum class TChartType : uint8_t
{
    ctXYScatterLinesNoMarkers
};

enum class TLegendPosition : uint8_t
{
    lpLegendPositionBottom,
    lpLegendPositionCorner,
    lpLegendPositionLeft,
    lpLegendPositionRight,
    lpLegendPositionTop
};

// The spreadsheet's automatic colour index (-4105) as a border's
// 32-bit ColorIndex holds it.
constexpr uint32_t ReportExcelAutomaticColorIndex = 0xFFFFEFF7U;

struct IReportExcelSheet;
struct IReportExcelElement;
struct IReportExcelElementList;
struct IReportExcelRangeOptionsList;

// A rectangle of cells relative to an element (or to the sheet when Elem is
// nullptr); Col2 and Row2 are inclusive. The Abs* coordinates add the
// element's absolute position, accumulated through its Parent links.
struct IReportExcelRange : virtual IInterface
{
    TALUVO_IID("{799A0915-417D-442C-ACC2-D4EE8B4CCFB0}");
    virtual IReportExcelSheet* GetSheet() = 0;
    virtual void SetSheet(IReportExcelSheet* value) = 0;
    virtual IReportExcelElement* GetElem() = 0;
    virtual void SetElem(IReportExcelElement* value) = 0;
    virtual int32_t GetCol1() = 0;
    virtual void SetCol1(int32_t value) = 0;
    virtual int32_t GetRow1() = 0;
    virtual void SetRow1(int32_t value) = 0;
    virtual int32_t GetCol2() = 0;
    virtual void SetCol2(int32_t value) = 0;
    virtual int32_t GetRow2() = 0;
    virtual void SetRow2(int32_t value) = 0;
    virtual int32_t GetAbsCol1() = 0;
    virtual int32_t GetAbsRow1() = 0;
    virtual int32_t GetAbsCol2() = 0;
    virtual int32_t GetAbsRow2() = 0;
};

struct IReportExcelRangeList : virtual IInterfacedList<IReportExcelRange>
{
    TALUVO_IID("{102E9D97-2B58-4AFA-B8A7-D4A5062175D0}");
    virtual TRef<IReportExcelRange> CreateRange() = 0;
};

struct IReportExcelFont : virtual IInterface
{
    TALUVO_IID("{8289546F-17DA-4639-9850-B7E8D18B26DB}");
    virtual QString GetName() = 0;
    virtual void SetName(const QString& value) = 0;
    virtual int32_t GetSize() = 0; // points
    virtual void SetSize(int32_t value) = 0;
    virtual bool GetBold() = 0;
    virtual void SetBold(bool value) = 0;
    virtual bool GetItalic() = 0;
    virtual void SetItalic(bool value) = 0;
};

// Colours are the spreadsheet's colour values: red + 256 * green + 65536 * blue.
struct IReportExcelInterior : virtual IInterface
{
    TALUVO_IID("{D5A2077D-AB60-4B36-9A15-D1F8492D1F0F}");
    virtual int32_t GetColor() = 0;
    virtual void SetColor(int32_t value) = 0;
};

// While ColorIndex holds ReportExcelAutomaticColorIndex the generator writes
// Color; any other value is written as the palette index and Color is ignored.
struct IReportExcelBorder : virtual IInterface
{
    TALUVO_IID("{38C730C0-224B-4150-8CC7-B2EA72F99DF0}");
    virtual int32_t GetColor() = 0;
    virtual void SetColor(int32_t value) = 0;
    virtual uint32_t GetColorIndex() = 0;
    virtual void SetColorIndex(uint32_t value) = 0;
    virtual TLineWeight GetWeight() = 0;
    virtual void SetWeight(TLineWeight value) = 0;
    virtual TLineStyle GetLineStyle() = 0;
    virtual void SetLineStyle(TLineStyle value) = 0;
};

// The format of one cell or one range. An empty number format leaves the
// spreadsheet's format unchanged; IsAfterAutoFit writes the value only
// after the sheet's columns were fitted (cells only). Interior and Font are
// assigned exactly while their option is on; an assigned border draws its
// edge.
struct IReportExcelCellOptions : virtual IInterface
{
    TALUVO_IID("{772B7DB4-0018-415A-89C7-0C417849D924}");
    virtual QString GetNumberFormat() = 0;
    virtual void SetNumberFormat(const QString& value) = 0;
    virtual bool GetIsWrapText() = 0;
    virtual void SetIsWrapText(bool value) = 0;
    virtual bool GetIsAfterAutoFit() = 0;
    virtual void SetIsAfterAutoFit(bool value) = 0;
    virtual bool GetCellOption(TCellOption cellOption) = 0;
    // Switching on makes a new default object (also when already on).
    virtual void SetCellOption(TCellOption cellOption, bool value) = 0;
    virtual TRef<IReportExcelInterior> GetInterior() = 0;
    virtual TRef<IReportExcelFont> GetFont() = 0;
    virtual THorizontalAlignment GetHorizontalAlignment() = 0;
    virtual void SetHorizontalAlignment(THorizontalAlignment value) = 0;
    virtual TVerticalAlignment GetVerticalAlignment() = 0;
    virtual void SetVerticalAlignment(TVerticalAlignment value) = 0;
    virtual bool GetEdgePosition(TBorderCellEdgePosition edgePosition) = 0;
    // True puts a new default border (thin, continuous, automatic colour).
    virtual void SetEdgePosition(TBorderCellEdgePosition edgePosition, bool value) = 0;
    virtual TRef<IReportExcelBorder> GetBorder(TBorderCellEdgePosition edgePosition) = 0;
};

// A cell: its options and its value (a number, a text, a boolean; an
// invalid QVariant is no value).
struct IReportExcelCell : virtual IReportExcelCellOptions
{
    TALUVO_IID("{D1B53CA1-C4C8-4680-936A-73EAE6056EA8}");
    virtual QVariant GetValue() = 0;
    virtual void SetValue(const QVariant& value) = 0;
};

struct IReportExcelColumn : virtual IInterface
{
    TALUVO_IID("{9ED67C57-9FF3-4A04-93EC-A3D91020530E}");
    virtual bool GetIsAutoFit() = 0;
    virtual void SetIsAutoFit(bool value) = 0;
};

// A row's height: NaN leaves it unchanged; cmuFromApplication is points,
// cmuCells a multiple of the row's current height, cmuStdCells a multiple
// of the sheet's standard row height.
struct IReportExcelRow : virtual IInterface
{
    TALUVO_IID("{4BE8EACB-E4D1-450F-B76F-D7A819354B35}");
    virtual TCoordinateMeasurementUnits GetUnits() = 0;
    virtual void SetUnits(TCoordinateMeasurementUnits value) = 0;
    virtual double GetHeight() = 0;
    virtual void SetHeight(double value) = 0;
};

// One format applied to one range; both parts are owned.
struct IReportExcelRangeOptions : virtual IInterface
{
    TALUVO_IID("{2A47FEFB-1680-4836-9828-05160913C181}");
    virtual TRef<IReportExcelRange> GetRange() = 0;
    virtual TRef<IReportExcelCellOptions> GetOptions() = 0;
    virtual void SetRangeData(IReportExcelSheet* sheet, IReportExcelElement* elem, int32_t col1, int32_t row1,
                              int32_t col2, int32_t row2) = 0;
};

// The range formats of one element (its Parent, a weak link).
struct IReportExcelRangeOptionsList : virtual IInterfacedList<IReportExcelRangeOptions>
{
    TALUVO_IID("{A8122084-9AAB-4E9E-8345-40DFF228D7C3}");
    virtual IReportExcelElement* GetParent() = 0;
    virtual void SetParent(IReportExcelElement* value) = 0;
    virtual TRef<IReportExcelRangeOptions> CreateRangeOptions() = 0;
    // New range options relative to the parent element, on the first sheet
    // found from the parent up through the Parent links; appended.
    virtual TRef<IReportExcelRangeOptions> AddNewLocal(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
};

struct IReportExcelCoordinate : virtual IInterface
{
    TALUVO_IID("{1048C5A2-33A6-4E59-8AD8-F2270DF63758}");
    virtual int32_t GetCol() = 0;
    virtual void SetCol(int32_t value) = 0;
    virtual int32_t GetRow() = 0;
    virtual void SetRow(int32_t value) = 0;
};

// A grid of ColCount x RowCount cell slots at Pos inside its Parent, with
// child elements and range formats. Cell indices outside the grid raise
// EArgumentOutOfRangeException. Col2 and Row2 are one past the last column
// and row, relative to the parent.
struct IReportExcelElement : virtual IInterface
{
    TALUVO_IID("{5A845466-C9F6-4E39-A4BD-472D971F5AD1}");
    virtual IReportExcelElement* GetParent() = 0;
    virtual void SetParent(IReportExcelElement* value) = 0;
    virtual TRef<IReportExcelCoordinate> GetPos() = 0;
    virtual int32_t GetColCount() = 0;
    virtual void SetColCount(int32_t value) = 0;
    virtual int32_t GetRowCount() = 0;
    virtual void SetRowCount(int32_t value) = 0;
    // Makes the slot a valid cell first when it holds none.
    virtual TRef<IReportExcelCell> GetCell(int32_t col, int32_t row) = 0;
    virtual void SetCell(int32_t col, int32_t row, TRef<IReportExcelCell> value) = 0;
    // The value of the slot's cell; no value (an invalid QVariant) for an
    // empty slot. SetValue makes the cell when the slot holds none.
    virtual QVariant GetValue(int32_t col, int32_t row) = 0;
    virtual void SetValue(int32_t col, int32_t row, const QVariant& value) = 0;
    virtual TRef<IReportExcelElementList> GetElements() = 0;
    virtual TRef<IReportExcelRangeOptionsList> GetRangeOptions() = 0;
    virtual int32_t GetCol1() = 0;
    virtual int32_t GetRow1() = 0;
    virtual int32_t GetCol2() = 0;
    virtual int32_t GetRow2() = 0;
    virtual bool IsValidCell(int32_t col, int32_t row) = 0;
};

struct IReportExcelElementList : virtual IInterfacedList<IReportExcelElement>
{
    TALUVO_IID("{AEC3134E-228B-4947-9789-51FCA2128860}");
    virtual TRef<IReportExcelElement> CreateElement(IReportExcelElement* parent) = 0;
};

// A sheet: the root element, at (0, 0), with a name and a column and row
// setting per column and row. Changing its size discards all column and row
// settings made before.
struct IReportExcelSheet : virtual IReportExcelElement
{
    TALUVO_IID("{400E57FA-D23F-4486-A840-AC9406FA548E}");
    virtual QString GetName() = 0;
    virtual void SetName(const QString& value) = 0;
    virtual TRef<IReportExcelColumn> GetCol(int32_t index) = 0;
    virtual TRef<IReportExcelRow> GetRow(int32_t index) = 0;
    virtual int32_t GetRefCount() = 0;
};

struct IReportExcelSheetList : virtual IInterfacedList<IReportExcelSheet>
{
    TALUVO_IID("{CA7D05D7-2121-4D3E-892B-2832E294DBE0}");
    virtual TRef<IReportExcelElement> CreateElement(IReportExcelElement* parent) = 0;
    virtual TRef<IReportExcelSheet> CreateSheet() = 0;
};

struct IReportExcelGridLines : virtual IInterface
{
    TALUVO_IID("{CF19B310-31CA-425A-BB72-62AD002C1228}");
    virtual TRef<IReportExcelBorder> GetBorder() = 0;
};

struct IReportExcelAxis : virtual IInterface
{
    TALUVO_IID("{DA561551-B90F-43BB-A5CE-4D3233E45654}");
    virtual bool GetHasTitle() = 0;
    virtual void SetHasTitle(bool value) = 0;
    virtual QString GetTitleCaption() = 0;
    virtual void SetTitleCaption(const QString& value) = 0;
    virtual TRef<IReportExcelFont> GetTitleFont() = 0;
    virtual TRef<IReportExcelBorder> GetBorder() = 0;
    virtual bool GetHasMajorGridLines() = 0;
    virtual void SetHasMajorGridLines(bool value) = 0;
    virtual TRef<IReportExcelGridLines> GetMajorGridLines() = 0;
    virtual bool GetIsReversePlotOrder() = 0;
    virtual void SetIsReversePlotOrder(bool value) = 0;
};

// A data series; each range must name its sheet and cells.
struct IReportExcelSeries : virtual IInterface
{
    TALUVO_IID("{C90F4B98-BA99-4C84-B7FF-F479D0982A62}");
    virtual QString GetName() = 0;
    virtual void SetName(const QString& value) = 0;
    virtual TRef<IReportExcelRange> GetXRange() = 0;
    virtual TRef<IReportExcelRange> GetYRange() = 0;
};

struct IReportExcelSeriesList : virtual IInterfacedList<IReportExcelSeries>
{
    TALUVO_IID("{0125C4FC-5EE0-4C9A-80F4-855ED1A17475}");
    virtual TRef<IReportExcelSeries> CreateSeries() = 0;
};

// NaN marks a value that is not given.
struct IReportExcelChartGeometry : virtual IInterface
{
    TALUVO_IID("{54189C9F-D3B4-492E-AF9D-68CBABF4AB24}");
    virtual TCoordinateMeasurementUnits GetUnits() = 0;
    virtual void SetUnits(TCoordinateMeasurementUnits value) = 0;
    virtual double GetLeft() = 0;
    virtual void SetLeft(double value) = 0;
    virtual double GetTop() = 0;
    virtual void SetTop(double value) = 0;
    virtual double GetWidth() = 0;
    virtual void SetWidth(double value) = 0;
    virtual double GetHeight() = 0;
    virtual void SetHeight(double value) = 0;
};

// A chart embedded in its Parent sheet (held with a counted reference).
struct IReportExcelChart : virtual IInterface
{
    TALUVO_IID("{D5EB1362-0BAB-4F59-94A1-E60BFFD864DE}");
    virtual TChartType GetChartType() = 0;
    virtual void SetChartType(TChartType value) = 0;
    virtual bool GetHasTitle() = 0;
    virtual void SetHasTitle(bool value) = 0;
    virtual QString GetTitle() = 0;
    virtual void SetTitle(const QString& value) = 0;
    virtual TRef<IReportExcelSheet> GetParent() = 0;
    virtual void SetParent(TRef<IReportExcelSheet> value) = 0;
    virtual TRef<IReportExcelChartGeometry> GetGeometry() = 0;
    virtual bool GetHasLegend() = 0;
    virtual void SetHasLegend(bool value) = 0;
    virtual TLegendPosition GetLegendPosition() = 0;
    virtual void SetLegendPosition(TLegendPosition value) = 0;
    // The same object every time for one type.
    virtual TRef<IReportExcelAxis> GetAxis(TAxisType axisType) = 0;
    virtual TRef<IReportExcelSeriesList> GetSeriesList() = 0;
};

struct IReportExcelChartList : virtual IInterfacedList<IReportExcelChart>
{
    TALUVO_IID("{2C4ABDBC-1C20-4D48-9FB8-67635017DF96}");
    virtual TRef<IReportExcelChart> CreateChart() = 0;
};

// Writes a described workbook to an .xlsx file. Generate runs on one
// (worker) thread; GetProgress and Terminate may be called from another
// thread while it runs. GetErrorMessage is read after Generate returned.
struct IReportExcelGenerator : virtual IInterface
{
    TALUVO_IID("{45BBB705-51C9-4163-9AB7-FB79AE55918B}");
    virtual TRef<IReportExcelSheetList> GetSheets() = 0;
    virtual TRef<IReportExcelChartList> GetCharts() = 0;
    virtual TRef<IReportExcelRangeList> GetMergeRanges() = 0;
    // True when the workbook was written (or there was nothing to write);
    // False on failure or stop, with the reason in GetErrorMessage.
    virtual bool Generate() = 0;
    virtual double GetProgress() = 0;
    // Sets the stop flag and nothing else.
    virtual void Terminate() = 0;
    // The .xlsx file the workbook is written to.
    virtual QString GetFileName() = 0;
    virtual void SetFileName(const QString& value) = 0;
    // Why the last Generate returned False; empty after a success or a stop.
    virtual QString GetErrorMessage() = 0;
};
