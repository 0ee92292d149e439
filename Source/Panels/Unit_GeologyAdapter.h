// TKVGeologyAdapter: the data adapter of the soils table. One row per soil of
// the project (row 0 the titles), one column per soil property; it gives the
// grid its counts, titles, hints, cell texts, colours, alignment and the
// in-place list of soil-type names, and writes edited and pasted texts into
// the project's soils.
//
// Two project settings shape the table and are read again at every call
// that depends on them: the weight shown (unit weight γ or density ρ) and
// whether the saturated weight is derived by the core (wstAuto, 13 columns)
// or entered (wstManual, 9 columns). Values are stored in SI units and shown
// in the table's units (MPa, kN/m³ or g/cm³, degrees, kPa).
//
// A text that cannot be stored (not a number, or negative where typing
// allows no minus) is refused: the soil keeps its value and OnInvalidValue
// gets the message naming the column, at once for a typed text and once at
// the end of a paste (the first refused column). The first value written
// into an empty table makes the soil "Грунт", together with that value one
// undo step "Создание грунта"; a paste, with the soils it adds, is one undo
// step "Изменение характеристик грунтов".
//
// Main thread only. The adapter borrows the editor's context object and
// reads the project and the soil-types library through it at each call.
#pragma once

#include "Common/Controls/Unit_KVGridAdapters.h"

#include "Family/Interfaces/TaluvoCore/Types.h"

#include <QBrush>
#include <QString>

#include <cstdint>
#include <functional>

class TInfroStructPack;
struct ISoil;
struct IProjectSoilList;
struct IUndoManager;

class TKVGeologyAdapter : public TKVGridDataAdapter, public virtual IKVGridSetLocking
{
    TALUVO_INTERFACES(TKVGeologyAdapter, IKVGridSetLocking, IKVGridGeometry, IKVGridStyleCell, IKVGridData)
public:
    using TNotifyEvent = std::function<void()>;
    using TInvalidValueEvent = std::function<void(const QString& message)>;

    TKVGeologyAdapter(TInfroStructPack* infroStructPack, TNotifyEvent onSoilNameChanged, TNotifyEvent onNeedsRefresh);

    // Called with the message when a written text is refused.
    void SetOnInvalidValue(TInvalidValueEvent value) { FOnInvalidValue = std::move(value); }

    int32_t GetColCount() override;
    int32_t GetRowCount() override;
    void SetColCount(int32_t) override {}
    void SetRowCount(int32_t value) override;
    bool GetCanEditCell(int32_t aCol, int32_t aRow) override;
    QString GetData(int32_t aCol, int32_t aRow) override;
    void SetData(int32_t aCol, int32_t aRow, const QString& value) override;
    TRef<IKVItemList> GetItemList(int32_t aCol, int32_t aRow) override;
    int32_t GetColKind(int32_t aCol) override;
    void BeginPaste() override;
    void EndPaste() override;
    const QBrush* GetCellBrush(int32_t aCol, int32_t aRow) override;
    void GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format) override;
    void GetCellMargins(int32_t aCol, int32_t aRow, QMargins& margins) override;
    QString GetCellHint(int32_t aCol, int32_t aRow) override;
    double GetColRelativeWidth(int32_t aCol) override;

    void LockSetData() override { FSetDataLocked = true; }
    void UnlockSetData() override { FSetDataLocked = false; }

    // The soil properties a column can hold.
    enum class TSoilColumn : uint8_t
    {
        scNone,
        scIGE,
        scName,
        scE,
        scNu,
        scWeight,
        scVoidRatio,
        scPorosity,
        scSr,
        scW,
        scWeightSat,
        scPhi,
        scC,
        scIL
    };
    // The property of a column under the project's saturation setting;
    // scNone outside the table.
    TSoilColumn ColumnOf(int32_t aCol);

private:
    // Reads both settings from the project; they stay as they were without
    // a project.
    void ReadSettings();
    TRef<IProjectSoilList> SoilList() const;
    TRef<IUndoManager> UndoManager() const;
    TRef<ISoil> SoilOfRow(int32_t aRow) const;
    QString Title(TSoilColumn column) const;
    QString Hint(TSoilColumn column) const;
    QString ValueText(ISoil& soil, TSoilColumn column);
    // Whether the soil-types library recognises the soil's type name.
    bool IsTypeKnown(ISoil& soil) const;
    bool IsGreyCell(int32_t aCol, ISoil& soil);
    // The value a text stores in the column (SI units); false, with the
    // message sent, when the text is refused.
    bool ReadValue(TSoilColumn column, const QString& text, double& value);
    void StoreValue(ISoil& soil, TSoilColumn column, const QString& text, double value);
    // Creates the first soil "Грунт" and stores the text in it, as one undo
    // step.
    void CreateFirstSoil(IProjectSoilList& soils, TSoilColumn column, const QString& text, double value);
    void RefuseValue(TSoilColumn column);

    TRef<IKVItemList> FKVItemList;
    TInfroStructPack* FInfroStructPack;
    TNotifyEvent FOnSoilNameChanged;
    TNotifyEvent FOnNeedsRefresh;
    TInvalidValueEvent FOnInvalidValue;
    TDensityType FDensityType = TDensityType::dtWeight;
    TWeightSatType FWeightSatType = TWeightSatType::wstAuto;
    QBrush FBrush;
    bool FSetDataLocked = false;
    // The undo group of a paste, open between BeginPaste and EndPaste.
    TRef<IUndoManager> FPasteUndo;
    bool FPasting = false;
    QString FRefusedInPaste;
};
