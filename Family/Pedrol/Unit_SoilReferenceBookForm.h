// TfrmSoilReferenceBook: the dialog "Справочник грунтов". The upper half is
// the exchange list of soils (name, IGE and the values the program exchanges,
// in degrees, kPa, MPa and kN/m3), editable in place with the numeric input
// filter, with buttons to add and delete soils. The lower half is the
// catalogue of typical soils: the kinds with their liquidity-index bands and
// the rows of the chosen kind, which are applied to the chosen soil or added
// as a new soil. "OK" accepts the edited soils (GetSoils); "Отмена", Esc and
// the close button reject them.
//
// The dialog works on its own copy of the soils. Main thread only.
#pragma once

#include "Family/Pedrol/Unit_SoilValues.h"
#include "Family/Pedrol/Unit_TypicalSoils.h"

#include "Common/Base/Interfaces.h"
#include "Common/Controls/Unit_InputController.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class TKVGrid;
class TSoilListAdapter;
class TTypicalRowsAdapter;

class TfrmSoilReferenceBook : public QDialog
{
public:
    // catalogueError is shown in place of an empty catalogue when not empty.
    TfrmSoilReferenceBook(QWidget* parent, std::vector<TSoilRecord> soils, TTypicalSoilCatalogue catalogue,
                          const QString& catalogueError);
    ~TfrmSoilReferenceBook() override;

    // The soils as edited so far.
    const std::vector<TSoilRecord>& GetSoils() const;

    void accept() override;

private:
    QWidget* BuildSoilsPart();
    QWidget* BuildCataloguePart(const QString& catalogueError);
    QWidget* BuildFoot();
    QPushButton* AddButton(const QString& name, const QString& caption);

    // The chosen soil, kind and catalogue row; -1 when none.
    int32_t SelectedSoil() const;
    int32_t SelectedKind() const;
    int32_t SelectedTypicalRow() const;

    void KindChanged();
    void AddSoil();
    void DeleteSoil();
    void ApplyTypicalRow();
    void AddSoilFromCatalogue();
    // Shows the list again after a change of its length and makes row the
    // current soil.
    void RefreshSoils(int32_t focusedSoil);
    void UpdateActions();

    TTypicalSoilCatalogue FCatalogue;
    TRef<TSoilListAdapter> FSoilsAdapter;
    TRef<TTypicalRowsAdapter> FRowsAdapter;
    TKVGrid* FSoilsGrid = nullptr;
    TKVGrid* FRowsGrid = nullptr;
    QListWidget* FKinds = nullptr;
    QLabel* FCatalogueMessage = nullptr;
    QPushButton* FDeleteButton = nullptr;
    QPushButton* FApplyButton = nullptr;
    QPushButton* FAddFromCatalogueButton = nullptr;
    TicInputController FInputController;
};
