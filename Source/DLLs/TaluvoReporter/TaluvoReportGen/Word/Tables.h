// The tables of the Word report. Each reads the project through the core's
// interfaces when the table builder asks for a cell; numbers are printed
// with the report's format settings (decimal ','). Tables of a group of
// five take the group number g and show the items 5g .. 5g + 4 of their
// list; a group past the end has no columns.
#pragma once

#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Word/Generator.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"

// The shading of header cells (light grey).
constexpr int32_t KHeaderShading = 15987699;
// Alignment codes for the cell formats the tables hand to the table builder.
constexpr uint8_t KAlignLeft = 8;
constexpr uint8_t KAlignRight = 12;
constexpr uint8_t KAlignCentre = 2;

// A number as the report prints it: fixed, digits decimals, ','; NaN empty.
QString ReportNumber(double value, int32_t digits);

// Common base of the report tables, holding the project that every cell is read from when the
// builder asks for it.
class TReportItem : public TInterfacedObject
{
public:
    explicit TReportItem(TRef<ITaluvoProject> project) : FProject(std::move(project)) {}

protected:
    TRef<ITaluvoProject> FProject;
};

// The defaults: no columns, no rows, empty content, centre without shading,
// no merges, every width left to the document.
class TTableDataAdapter : public TReportItem, public virtual ITableData, public virtual ITableColWidth
{
    TALUVO_INTERFACES(TTableDataAdapter, ITableData, ITableColWidth)
public:
    using TReportItem::TReportItem;
    int32_t GetColCount() override { return 0; }
    int32_t GetRowCount() override { return 0; }
    QVariant GetData(int32_t, int32_t) override { return {}; }
    TCellFormat GetCellFormat(int32_t, int32_t) override { return {}; }
    int32_t GetMergeColCount(int32_t, int32_t) override { return 0; }
    int32_t GetMergeRowCount(int32_t, int32_t) override { return 0; }
    double GetColWidth(int32_t) override { return -1; }

protected:
    // Grey header row, the given data column left aligned (-1 none).
    static TCellFormat HeaderFormat(int32_t col, int32_t row, int32_t leftColumn);
};

// Borehole-independent soil layers: six columns, with data column 1 left aligned under the grey
// header.
class TGeologyTable final : public TTableDataAdapter
{
public:
    using TTableDataAdapter::TTableDataAdapter;
    int32_t GetColCount() override { return 6; }
    int32_t GetRowCount() override;
    QVariant GetData(int32_t col, int32_t row) override;
    TCellFormat GetCellFormat(int32_t col, int32_t row) override { return HeaderFormat(col, row, 1); }
    double GetColWidth(int32_t col) override;
};

class TBoreholesPosTable final : public TTableDataAdapter
{
public:
    using TTableDataAdapter::TTableDataAdapter;
    int32_t GetColCount() override { return 4; }
    int32_t GetRowCount() override;
    QVariant GetData(int32_t col, int32_t row) override;
    TCellFormat GetCellFormat(int32_t col, int32_t row) override { return HeaderFormat(col, row, -1); }
    // The first column is 245 wide and the other three 85 each, 500 in all.
    double GetColWidth(int32_t col) override { return col == 0 ? 245 : 85; }
};

class TBoreholeSoilTable final : public TTableDataAdapter
{
public:
    // The group number g selects boreholes 5g .. 5g + 4 of the project's list.
    TBoreholeSoilTable(TRef<ITaluvoProject> project, int32_t group);
    // Two leading columns and then one per borehole in the group, e.g. three boreholes give 5
    // columns; a group past the end keeps FBoreCount at 0 and the table has no columns at all.
    int32_t GetColCount() override { return FBoreCount > 0 ? FBoreCount + 2 : 0; }
    int32_t GetRowCount() override;
    QVariant GetData(int32_t col, int32_t row) override;
    TCellFormat GetCellFormat(int32_t col, int32_t row) override { return HeaderFormat(col, row, 1); }
    double GetColWidth(int32_t col) override;

private:
    TRef<IBoreholeList> Boreholes();
    // Index of the group's first borehole; FBoreCount is how many of the up to five exist.
    int32_t FStartBore;
    int32_t FBoreCount = 0;
};

class TPlateParamsTable final : public TTableDataAdapter
{
public:
    // Fixed 2 x 5 table for the single plate FPlateNum; unlike most tables its cell format is its
    // own rather than HeaderFormat.
    TPlateParamsTable(TRef<ITaluvoProject> project, int32_t plateNum)
        : TTableDataAdapter(std::move(project)), FPlateNum(plateNum)
    {
    }
    int32_t GetColCount() override { return 2; }
    int32_t GetRowCount() override { return 5; }
    QVariant GetData(int32_t col, int32_t row) override;
    TCellFormat GetCellFormat(int32_t col, int32_t row) override;
    double GetColWidth(int32_t col) override { return col == 0 ? 150 : 100; }

private:
    int32_t FPlateNum;
};

// One row per contour point after the header row, in three columns.
class TPointListTable : public TTableDataAdapter
{
public:
    TPointListTable(TRef<ITaluvoProject> project, TRef<IKVPointList> points)
        : TTableDataAdapter(std::move(project)), FContourPoints(std::move(points))
    {
    }
    int32_t GetColCount() override { return 3; }
    // A null point list still yields the header row alone, so the count is never below 1.
    int32_t GetRowCount() override { return (FContourPoints ? FContourPoints->GetCount() : 0) + 1; }
    QVariant GetData(int32_t col, int32_t row) override;
    TCellFormat GetCellFormat(int32_t col, int32_t row) override { return HeaderFormat(col, row, -1); }
    double GetColWidth(int32_t col) override { return col == 0 ? 50 : 100; }

protected:
    TRef<IKVPointList> FContourPoints;
};

// Keeps the area load alongside the point list that the base class prints.
class TLoadAreaTable final : public TPointListTable
{
public:
    TLoadAreaTable(TRef<ITaluvoProject> project, TRef<IAreaLoad> area);

private:
    TRef<IAreaLoad> FArea;
};

class TLoadLinearTable final : public TTableDataAdapter
{
public:
    TLoadLinearTable(TRef<ITaluvoProject> project, TRef<ILinearLoadList> loads)
        : TTableDataAdapter(std::move(project)), FLinearLoad(std::move(loads))
    {
    }
    int32_t GetColCount() override { return 7; }
    // The list must be non-null here, since it is dereferenced without a check; the extra row is
    // the header.
    int32_t GetRowCount() override { return FLinearLoad->GetCount() + 1; }
    QVariant GetData(int32_t col, int32_t row) override;
    TCellFormat GetCellFormat(int32_t col, int32_t row) override { return HeaderFormat(col, row, -1); }
    // Seven equal columns of 71, 497 in all.
    double GetColWidth(int32_t) override { return 71; }

private:
    TRef<ILinearLoadList> FLinearLoad;
};

class TLoadPointTable final : public TTableDataAdapter
{
public:
    TLoadPointTable(TRef<ITaluvoProject> project, TRef<IPointLoadList> loads)
        : TTableDataAdapter(std::move(project)), FPointLoad(std::move(loads))
    {
    }
    int32_t GetColCount() override { return 6; }
    int32_t GetRowCount() override { return FPointLoad->GetCount() + 1; }
    QVariant GetData(int32_t col, int32_t row) override;
    TCellFormat GetCellFormat(int32_t col, int32_t row) override { return HeaderFormat(col, row, -1); }
    // Six equal columns of 83, 498 in all.
    double GetColWidth(int32_t) override { return 83; }

private:
    TRef<IPointLoadList> FPointLoad;
};

class TJetSoilsTable final : public TTableDataAdapter
{
public:
    TJetSoilsTable(TRef<ITaluvoProject> project, TRef<IJetField> field)
        : TTableDataAdapter(std::move(project)), FField(std::move(field))
    {
    }
    int32_t GetColCount() override { return 3; }
    // One row per jet soil after the header row; the field must be non-null.
    int32_t GetRowCount() override { return FField->GetJetSoilCount() + 1; }
    QVariant GetData(int32_t col, int32_t row) override;
    TCellFormat GetCellFormat(int32_t col, int32_t row) override { return HeaderFormat(col, row, -1); }
    // A 200-wide label column and two of 75, 350 in all.
    double GetColWidth(int32_t col) override { return col == 0 ? 200 : 75; }

private:
    TRef<IJetField> FField;
};

class TJetParamTable final : public TTableDataAdapter
{
public:
    TJetParamTable(TRef<ITaluvoProject> project, TRef<IJetField> field)
        : TTableDataAdapter(std::move(project)), FField(std::move(field))
    {
    }
    int32_t GetColCount() override { return 2; }
    // Six fixed rows of field parameters in two 125-wide columns (250 in all).
    int32_t GetRowCount() override { return 6; }
    QVariant GetData(int32_t col, int32_t row) override;
    TCellFormat GetCellFormat(int32_t col, int32_t row) override { return HeaderFormat(col, row, -1); }
    double GetColWidth(int32_t) override { return 125; }

private:
    TRef<IJetField> FField;
};

// The plate result, design-resistance parameter tables: a group of five plates.
class TPlateGroupTable : public TTableDataAdapter
{
public:
    // The group number g selects plates 5g .. 5g + 4; derived tables supply only the rows.
    TPlateGroupTable(TRef<ITaluvoProject> project, int32_t group);
    // One label column plus one per plate, e.g. five plates give 6 columns; an empty group gives
    // 0.
    int32_t GetColCount() override { return FPlateCount > 0 ? FPlateCount + 1 : 0; }
    // Column 0 holds the row labels and is the left-aligned one.
    TCellFormat GetCellFormat(int32_t col, int32_t row) override { return HeaderFormat(col, row, 0); }
    double GetColWidth(int32_t col) override;

protected:
    QVariant Header(int32_t col) const;
    int32_t FStartPlate;
    int32_t FPlateCount = 0;
};

class TPlateResultsTable final : public TPlateGroupTable
{
public:
    using TPlateGroupTable::TPlateGroupTable;
    int32_t GetRowCount() override { return 10; }
    QVariant GetData(int32_t col, int32_t row) override;
    // Only the cell at column 0, row 7 merges, by GetColCount() - 1, e.g. 5 for five plates in six
    // columns, so that row reads as one band across the table.
    int32_t GetMergeColCount(int32_t col, int32_t row) override { return col == 0 && row == 7 ? GetColCount() - 1 : 0; }
};

class TDesignRTable final : public TPlateGroupTable
{
public:
    using TPlateGroupTable::TPlateGroupTable;
    int32_t GetRowCount() override { return 14; }
    QVariant GetData(int32_t col, int32_t row) override;
};

// Three columns whose widths all stay with the document, since GetColWidth is not overridden and
// the -1 default applies.
class TComparsionDesignRTable final : public TTableDataAdapter
{
public:
    using TTableDataAdapter::TTableDataAdapter;
    int32_t GetColCount() override { return 3; }
    int32_t GetRowCount() override;
    QVariant GetData(int32_t col, int32_t row) override;
    TCellFormat GetCellFormat(int32_t col, int32_t row) override { return HeaderFormat(col, row, 0); }
};
