#include "Family/Pedrol/Unit_SoilReferenceBookForm.h"

#include "Common/Controls/KVGridUnit.h"
#include "Common/Controls/Unit_InputController_Grids.h"
#include "Common/Unit_Util.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>

#include <array>
#include <cmath>

namespace {

// One column of the soils list: a text of the record (Text1, Text2) or one
// of its values, shown in its unit with the decimals the program's soils
// table uses for it.
struct TSoilColumn
{
    const char16_t* Title;
    int32_t Text; // 1 or 2 for the record's texts (the rest unused), 0 for a value
    TSoilValue Value;
    TShownUnit Unit;
    int32_t Digits;
    bool AllowMinus;
    double RelativeWidth;
};

constexpr std::array<TSoilColumn, 11> SoilColumns{{
    {u"ИГЭ", 1, TSoilValue::svVoidRatio, TShownUnit::suSame, 0, false, 0.07},
    {u"Наименование", 2, TSoilValue::svVoidRatio, TShownUnit::suSame, 0, false, 0.27},
    {u"e", 0, TSoilValue::svVoidRatio, TShownUnit::suSame, 2, false, 0.06},
    {u"Sr", 0, TSoilValue::svSr, TShownUnit::suSame, 2, false, 0.06},
    {u"IL", 0, TSoilValue::svIL, TShownUnit::suSame, 2, true, 0.06},
    {u"γ, кН/м³", 0, TSoilValue::svGamma, TShownUnit::suKilo, 1, false, 0.09},
    {u"γsat, кН/м³", 0, TSoilValue::svGammaSat, TShownUnit::suKilo, 1, false, 0.1},
    {u"φ, °", 0, TSoilValue::svPhi, TShownUnit::suDegree, 0, false, 0.07},
    {u"c, кПа", 0, TSoilValue::svC, TShownUnit::suKilo, 1, false, 0.08},
    {u"E, МПа", 0, TSoilValue::svE, TShownUnit::suMega, 1, false, 0.08},
    {u"ν", 0, TSoilValue::svNu, TShownUnit::suSame, 2, false, 0.06},
}};

const TSoilColumn* SoilColumn(int32_t aCol)
{
    return aCol >= 0 && aCol < static_cast<int32_t>(SoilColumns.size()) ? &SoilColumns[static_cast<size_t>(aCol)]
                                                                        : nullptr;
}

// A cell the catalogue leaves blank shows a dash, as the code's table does.
QString CatalogueValueText(double value, int32_t digits)
{
    return std::isnan(value) ? QStringLiteral("–") : TDoubleStrConverter::DoubleToStr(value, digits);
}

void CentreAllButColumn(int32_t leftColumn, int32_t aCol, int32_t aRow, TTextFormat& format)
{
    format = TTextFormat{TTextFormats::tfSingleLine, TTextFormats::tfVerticalCenter,
                         aCol == leftColumn && aRow > 0 ? TTextFormats::tfLeft : TTextFormats::tfCenter};
}

} // namespace

// The soils list in the grid: row 0 holds the titles, row i + 1 soil i.
class TSoilListAdapter final : public TKVGridDataAdapter
{
public:
    explicit TSoilListAdapter(std::vector<TSoilRecord> soils) : FSoils(std::move(soils)) {}

    std::vector<TSoilRecord>& Soils() { return FSoils; }
    int32_t SoilCount() const { return static_cast<int32_t>(FSoils.size()); }

    int32_t GetColCount() override { return static_cast<int32_t>(SoilColumns.size()); }
    int32_t GetRowCount() override { return SoilCount() + 1; }
    bool GetCanEditCell(int32_t aCol, int32_t aRow) override { return SoilColumn(aCol) && IsSoilRow(aRow); }

    QString GetData(int32_t aCol, int32_t aRow) override
    {
        const TSoilColumn* column = SoilColumn(aCol);
        if (!column)
            return {};
        if (aRow == 0)
            return QString::fromUtf16(column->Title);
        if (!IsSoilRow(aRow))
            return {};
        const TSoilRecord& soil = FSoils[static_cast<size_t>(aRow - 1)];
        if (column->Text != 0)
            return column->Text == 1 ? soil.Text1 : soil.Text2;
        return TDoubleStrConverter::DoubleToStr(ToShownUnit(SoilValue(soil, column->Value), column->Unit),
                                                column->Digits);
    }

    // A text that is the value as shown changes nothing: the shown value is
    // rounded, the stored one is kept. A text that is not a number is
    // dropped; an empty one clears the value.
    void SetData(int32_t aCol, int32_t aRow, const QString& value) override
    {
        const TSoilColumn* column = SoilColumn(aCol);
        if (!column || !IsSoilRow(aRow) || value == GetData(aCol, aRow))
            return;
        TSoilRecord& soil = FSoils[static_cast<size_t>(aRow - 1)];
        if (column->Text != 0) {
            (column->Text == 1 ? soil.Text1 : soil.Text2) = value;
            return;
        }
        double shown = 0;
        if (TDoubleStrConverter::StrToDouble(value, shown))
            SoilValue(soil, column->Value) = FromShownUnit(shown, column->Unit);
    }

    void GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format) override
    {
        CentreAllButColumn(1, aCol, aRow, format);
    }
    double GetColRelativeWidth(int32_t aCol) override
    {
        const TSoilColumn* column = SoilColumn(aCol);
        return column ? column->RelativeWidth : 0;
    }

    static TicOptions CellOptions(int32_t aCol, int32_t, void*)
    {
        const TSoilColumn* column = SoilColumn(aCol);
        if (!column || column->Text != 0)
            return {TicOption::icoAllowChar};
        TicOptions options{TicOption::icoAllowDecimalSeparator};
        if (column->AllowMinus)
            options.Include(TicOption::icoAllowMinus);
        return options;
    }

private:
    bool IsSoilRow(int32_t aRow) const { return aRow >= 1 && aRow <= SoilCount(); }

    std::vector<TSoilRecord> FSoils;
};

// The rows of one kind of the catalogue, read only: e, c, phi, E.
class TTypicalRowsAdapter final : public TKVGridDataAdapter
{
public:
    void SetRows(std::vector<TTypicalSoilRow> rows) { FRows = std::move(rows); }

    int32_t GetColCount() override { return 4; }
    int32_t GetRowCount() override { return static_cast<int32_t>(FRows.size()) + 1; }
    QString GetData(int32_t aCol, int32_t aRow) override
    {
        static const std::array<QString, 4> titles{QStringLiteral("e"), QStringLiteral("c, кПа"),
                                                   QStringLiteral("φ, °"), QStringLiteral("E, МПа")};
        if (aCol < 0 || aCol >= GetColCount() || aRow < 0 || aRow >= GetRowCount())
            return {};
        if (aRow == 0)
            return titles[static_cast<size_t>(aCol)];
        const TTypicalSoilRow& row = FRows[static_cast<size_t>(aRow - 1)];
        const std::array<double, 4> values{row.VoidRatio, row.C, row.Phi, row.E};
        return CatalogueValueText(values[static_cast<size_t>(aCol)], aCol == 0 ? 2 : 0);
    }
    void GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format) override
    {
        CentreAllButColumn(-1, aCol, aRow, format);
    }
    double GetColRelativeWidth(int32_t) override { return 0.25; }

private:
    std::vector<TTypicalSoilRow> FRows;
};

TfrmSoilReferenceBook::TfrmSoilReferenceBook(QWidget* parent, std::vector<TSoilRecord> soils,
                                             TTypicalSoilCatalogue catalogue, const QString& catalogueError)
    : QDialog(parent), FCatalogue(std::move(catalogue)), FSoilsAdapter(MakeCounted<TSoilListAdapter>(std::move(soils))),
      FRowsAdapter(MakeCounted<TTypicalRowsAdapter>())
{
    setObjectName(QStringLiteral("frmSoilReferenceBook"));
    setWindowTitle(QStringLiteral("Справочник грунтов"));
    setModal(true);
    resize(940, 640);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(BuildSoilsPart());
    splitter->addWidget(BuildCataloguePart(catalogueError));
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(BuildFoot());

    if (FKinds->count() > 0)
        FKinds->setCurrentRow(0);
    RefreshSoils(FSoilsAdapter->SoilCount() > 0 ? 0 : -1);
}

TfrmSoilReferenceBook::~TfrmSoilReferenceBook() = default;

const std::vector<TSoilRecord>& TfrmSoilReferenceBook::GetSoils() const { return FSoilsAdapter->Soils(); }

void TfrmSoilReferenceBook::accept()
{
    FSoilsGrid->FixEditedData();
    QDialog::accept();
}

QWidget* TfrmSoilReferenceBook::BuildSoilsPart()
{
    auto* box = new QGroupBox(QStringLiteral("Грунты"));
    FSoilsGrid = new TKVGrid(box);
    FSoilsGrid->setObjectName(QStringLiteral("grdSoils"));
    FSoilsGrid->SetFixedCols(0);
    FSoilsGrid->SetData(TRef<IKVGridData>(FSoilsAdapter.get()));
    FInputController.AddElem(
        std::make_unique<TicGridInputElement>(FSoilsGrid, &TSoilListAdapter::CellOptions, nullptr));
    connect(FSoilsGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });

    QPushButton* add = AddButton(QStringLiteral("btnAdd"), QStringLiteral("Добавить"));
    connect(add, &QPushButton::clicked, this, [this] { AddSoil(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    FDeleteButton = AddButton(QStringLiteral("btnDelete"), QStringLiteral("Удалить"));
    connect(FDeleteButton, &QPushButton::clicked, this, [this] { DeleteSoil(); });
    buttons->addWidget(FDeleteButton);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(box);
    layout->addWidget(FSoilsGrid, 1);
    layout->addLayout(buttons);
    return box;
}

QWidget* TfrmSoilReferenceBook::BuildCataloguePart(const QString& catalogueError)
{
    auto* box = new QGroupBox(QStringLiteral("Типовые грунты"));
    FCatalogueMessage = new QLabel(catalogueError, box);
    FCatalogueMessage->setObjectName(QStringLiteral("lblCatalogueMessage"));
    FCatalogueMessage->setWordWrap(true);
    FCatalogueMessage->setStyleSheet(QStringLiteral("color: #b00000;"));
    FCatalogueMessage->setVisible(!catalogueError.isEmpty());

    FKinds = new QListWidget(box);
    FKinds->setObjectName(QStringLiteral("lstKinds"));
    for (const TTypicalSoilKind& kind : FCatalogue.Kinds)
        FKinds->addItem(kind.Caption());
    connect(FKinds, &QListWidget::currentRowChanged, this, [this] { KindChanged(); });

    FRowsGrid = new TKVGrid(box);
    FRowsGrid->setObjectName(QStringLiteral("grdTypicalRows"));
    FRowsGrid->SetFixedCols(0);
    FRowsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FRowsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FRowsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FRowsGrid->SetData(TRef<IKVGridData>(FRowsAdapter.get()));
    connect(FRowsGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });

    FApplyButton = AddButton(QStringLiteral("btnApply"), QStringLiteral("Применить к грунту"));
    connect(FApplyButton, &QPushButton::clicked, this, [this] { ApplyTypicalRow(); });
    FAddFromCatalogueButton =
        AddButton(QStringLiteral("btnAddFromCatalogue"), QStringLiteral("Добавить из справочника"));
    connect(FAddFromCatalogueButton, &QPushButton::clicked, this, [this] { AddSoilFromCatalogue(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FApplyButton);
    buttons->addWidget(FAddFromCatalogueButton);
    buttons->addStretch(1);

    auto* lists = new QHBoxLayout;
    lists->addWidget(FKinds, 2);
    lists->addWidget(FRowsGrid, 3);
    lists->addLayout(buttons);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(FCatalogueMessage);
    layout->addLayout(lists, 1);
    return box;
}

QWidget* TfrmSoilReferenceBook::BuildFoot()
{
    auto* foot = new QWidget;
    auto* layout = new QHBoxLayout(foot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    QPushButton* ok = AddButton(QStringLiteral("btnOK"), QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton* cancel = AddButton(QStringLiteral("btnCancel"), QStringLiteral("Отмена"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    return foot;
}

// Enter belongs to the grid's in-place editor: no button is a default one.
QPushButton* TfrmSoilReferenceBook::AddButton(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

int32_t TfrmSoilReferenceBook::SelectedSoil() const
{
    const int32_t soil = FSoilsGrid->GetRow() - 1;
    return soil >= 0 && soil < FSoilsAdapter->SoilCount() ? soil : -1;
}

int32_t TfrmSoilReferenceBook::SelectedKind() const
{
    const int32_t kind = FKinds->currentRow();
    return kind >= 0 && kind < static_cast<int32_t>(FCatalogue.Kinds.size()) ? kind : -1;
}

int32_t TfrmSoilReferenceBook::SelectedTypicalRow() const
{
    const int32_t kind = SelectedKind();
    const int32_t row = FRowsGrid->GetRow() - 1;
    if (kind < 0 || row < 0 || row >= static_cast<int32_t>(FCatalogue.Kinds[static_cast<size_t>(kind)].Rows.size()))
        return -1;
    return row;
}

void TfrmSoilReferenceBook::KindChanged()
{
    const int32_t kind = SelectedKind();
    FRowsAdapter->SetRows(kind < 0 ? std::vector<TTypicalSoilRow>{} : FCatalogue.Kinds[static_cast<size_t>(kind)].Rows);
    FRowsGrid->SetData(TRef<IKVGridData>(FRowsAdapter.get()));
    FRowsGrid->FocusCell(0, 1);
    UpdateActions();
}

void TfrmSoilReferenceBook::AddSoil()
{
    FSoilsGrid->FixEditedData();
    FSoilsAdapter->Soils().push_back(TSoilDerivation::NewSoil(QString()));
    RefreshSoils(FSoilsAdapter->SoilCount() - 1);
}

void TfrmSoilReferenceBook::DeleteSoil()
{
    FSoilsGrid->FixEditedData();
    const int32_t soil = SelectedSoil();
    if (soil < 0)
        return;
    std::vector<TSoilRecord>& soils = FSoilsAdapter->Soils();
    soils.erase(soils.begin() + soil);
    RefreshSoils(std::min(soil, FSoilsAdapter->SoilCount() - 1));
}

void TfrmSoilReferenceBook::ApplyTypicalRow()
{
    FSoilsGrid->FixEditedData();
    const int32_t soil = SelectedSoil();
    const int32_t row = SelectedTypicalRow();
    if (soil < 0 || row < 0)
        return;
    const TTypicalSoilKind& kind = FCatalogue.Kinds[static_cast<size_t>(SelectedKind())];
    TSoilDerivation::ApplyTypicalRow(kind, kind.Rows[static_cast<size_t>(row)],
                                     FSoilsAdapter->Soils()[static_cast<size_t>(soil)]);
    RefreshSoils(soil);
}

void TfrmSoilReferenceBook::AddSoilFromCatalogue()
{
    FSoilsGrid->FixEditedData();
    const int32_t row = SelectedTypicalRow();
    if (row < 0)
        return;
    const TTypicalSoilKind& kind = FCatalogue.Kinds[static_cast<size_t>(SelectedKind())];
    TSoilRecord soil = TSoilDerivation::NewSoil(kind.SoilName);
    TSoilDerivation::ApplyTypicalRow(kind, kind.Rows[static_cast<size_t>(row)], soil);
    FSoilsAdapter->Soils().push_back(std::move(soil));
    RefreshSoils(FSoilsAdapter->SoilCount() - 1);
}

void TfrmSoilReferenceBook::RefreshSoils(int32_t focusedSoil)
{
    const int32_t col = std::max(FSoilsGrid->GetCol(), 0);
    FSoilsGrid->SetData(TRef<IKVGridData>(FSoilsAdapter.get()));
    if (focusedSoil >= 0)
        FSoilsGrid->FocusCell(col, focusedSoil + 1);
    UpdateActions();
}

void TfrmSoilReferenceBook::UpdateActions()
{
    const bool hasRow = SelectedTypicalRow() >= 0;
    FDeleteButton->setEnabled(SelectedSoil() >= 0);
    FApplyButton->setEnabled(hasRow && SelectedSoil() >= 0);
    FAddFromCatalogueButton->setEnabled(hasRow);
}
