#include "Source/App/Unit_AppSettingsForm.h"

#include "Source/App/Unit_Messager.h"

#include "Common/Unit_CommonExceptions.h"
#include "Common/Unit_Util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<double, 4> MsrTolerances{0.001, 0.01, 0.1, 1};
constexpr int CursorToleranceItemCount = 4;
constexpr int MinCursorTolerance = 1;
constexpr int MaxCursorTolerance = 100;
constexpr int DefaultMsrToleranceItem = 1;

template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QCheckBox* CheckBox(const char* name, const char* text) { return Named(new QCheckBox(QString::fromUtf8(text)), name); }

QLabel* Label(const char* name, const char* text) { return Named(new QLabel(QString::fromUtf8(text)), name); }

// A positive number in the decimal form in force.
bool ReadStep(const QLineEdit* edit, double& value)
{
    return TDoubleStrConverter::StrToDouble(edit->text(), value) && std::isfinite(value) && value > 0;
}

// A whole number of pixels in the accepted range.
bool ReadCursorTolerance(const QComboBox* combo, int32_t& value)
{
    bool ok = false;
    value = combo->currentText().trimmed().toInt(&ok);
    return ok && value >= MinCursorTolerance && value <= MaxCursorTolerance;
}

} // namespace

TfrmAppSettings::TfrmAppSettings(TMessager* messager, QWidget* parent) : QDialog(parent), FMessager(messager)
{
    BuildForm();
}

TfrmAppSettings::~TfrmAppSettings() = default;

double TfrmAppSettings::MsrToleranceOfItem(int index)
{
    return index >= 0 && index < static_cast<int>(MsrTolerances.size()) ? MsrTolerances[index] : std::nan("");
}

void TfrmAppSettings::BuildForm()
{
    setObjectName(QStringLiteral("frmAppSettings"));
    setWindowTitle(QStringLiteral("Настройки"));

    FPages = new QTabWidget;
    tsGrid = Named(BuildGridPage(), "tsGrid");
    tsSceneSett = Named(BuildScenePage(), "tsSceneSett");
    FPages->addTab(tsGrid, QStringLiteral("Привязка"));
    FPages->addTab(tsSceneSett, QStringLiteral("Отображение"));

    btnDefault = Named(new QPushButton(QStringLiteral("По умолчанию")), "btnDefault");
    btnOk = Named(new QPushButton(QStringLiteral("OK")), "btnOk");
    btnCancel = Named(new QPushButton(QStringLiteral("Отмена")), "btnCancel");
    btnApply = Named(new QPushButton(QStringLiteral("Применить")), "btnApply");
    for (QPushButton* button : {btnDefault, btnOk, btnCancel, btnApply})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(FPages);
    layout->addLayout(buttons);
    // The form's size, unless the fonts in force need more room.
    const QSize hint = sizeHint();
    setFixedSize(std::max(367, hint.width()), std::max(306, hint.height()));

    connect(btnDefault, &QPushButton::clicked, this, [this] { SetDefaults(); });
    connect(btnApply, &QPushButton::clicked, this, [this] {
        if (Apply() && FModelScene)
            FModelScene->Repaint();
    });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (!Apply())
            return;
        if (FModelScene)
            FModelScene->Repaint();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QCheckBox* box : {chkIsAdaptive, chkBoreHolesVis, chkPntLoadsVis, chkLineLoadsVis, chkAreaLoads})
        connect(box, &QCheckBox::clicked, this, [this] { AdjustEnabling(); });

    // Digits and the decimal separator only: a step is never negative.
    FInputController.AddElem(
        std::make_unique<TicInputElement>(edtStepX, TicOptions{TicOption::icoAllowDecimalSeparator}));
    FInputController.AddElem(
        std::make_unique<TicInputElement>(edtStepBind, TicOptions{TicOption::icoAllowDecimalSeparator}));
}

QWidget* TfrmAppSettings::BuildGridPage()
{
    auto* page = new QWidget;

    auto* grid = new QGroupBox(QStringLiteral("Настройки сетки"));
    chkIsAdaptive = CheckBox("chkIsAdaptive", "Адаптивная сетка");
    lblStepX = Label("lblStepX", "Шаг сетки, м");
    edtStepX = Named(new QLineEdit, "edtStepX");
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->addWidget(chkIsAdaptive, 0, 0, 1, 2);
    gridLayout->addWidget(lblStepX, 1, 0);
    gridLayout->addWidget(edtStepX, 1, 1);

    auto* cursor = new QGroupBox(QStringLiteral("Привязка курсора"));
    lblCursorTolerance = Label("lblCursorTolerance", "Расстояние экранной привязки, пкс");
    cbbCursorTolerance = Named(new QComboBox, "cbbCursorTolerance");
    cbbCursorTolerance->setEditable(true);
    cbbCursorTolerance->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < CursorToleranceItemCount; ++i)
        cbbCursorTolerance->addItem(QString::number(10 + 5 * i));
    auto* cursorLayout = new QGridLayout(cursor);
    cursorLayout->addWidget(lblCursorTolerance, 0, 0);
    cursorLayout->addWidget(cbbCursorTolerance, 0, 1);

    auto* step = new QGroupBox(QStringLiteral("Кратный шаг линии"));
    chkStepBind = CheckBox("chkStepBind", "Использовать кратный шаг");
    lblStepBind = Label("lblStepBind", "Величина шага, м");
    edtStepBind = Named(new QLineEdit, "edtStepBind");
    lblMsrTolerance = Label("lblMsrTolerance", "Точность, м");
    cbbMsrTolerance = Named(new QComboBox, "cbbMsrTolerance");
    cbbMsrTolerance->addItems(
        {QStringLiteral("0,001"), QStringLiteral("0,01"), QStringLiteral("0,1"), QStringLiteral("1")});
    cbbMsrTolerance->setCurrentIndex(DefaultMsrToleranceItem);
    auto* stepLayout = new QGridLayout(step);
    stepLayout->addWidget(chkStepBind, 0, 0, 1, 2);
    stepLayout->addWidget(lblStepBind, 1, 0);
    stepLayout->addWidget(edtStepBind, 1, 1);
    stepLayout->addWidget(lblMsrTolerance, 2, 0);
    stepLayout->addWidget(cbbMsrTolerance, 2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    for (QGroupBox* group : {grid, cursor, step}) {
        group->layout()->setContentsMargins(8, 4, 8, 4);
        group->layout()->setSpacing(4);
        layout->addWidget(group);
    }
    layout->addStretch();
    return page;
}

QWidget* TfrmAppSettings::BuildScenePage()
{
    auto* page = new QWidget;
    chkBoreHolesVis = CheckBox("chkBoreHolesVis", "Скважины");
    chkBHCaptions = CheckBox("chkBHCaptions", "Название");
    chkPlates = CheckBox("chkPlates", "Плиты");
    chkPntLoadsVis = CheckBox("chkPntLoadsVis", "Сосредоточенные нагрузки");
    chkPntLoadsCaptions = CheckBox("chkPntLoadsCaptions", "Величина");
    chkLineLoadsVis = CheckBox("chkLineLoadsVis", "Нагрузки на линию");
    chkLineLdsCaption = CheckBox("chkLineLdsCaption", "Величина");
    chkAreaLoads = CheckBox("chkAreaLoads", "Нагрузки на область");
    chkAreaLdsCaption = CheckBox("chkAreaLdsCaption", "Величина");
    chkJetVis = CheckBox("chkJetVis", "Поля Jet");
    chkPiles = CheckBox("chkPiles", "Свайные поля");

    const std::array<std::pair<QCheckBox*, QCheckBox*>, 7> rows{{{chkBoreHolesVis, chkBHCaptions},
                                                                 {chkPlates, nullptr},
                                                                 {chkPntLoadsVis, chkPntLoadsCaptions},
                                                                 {chkLineLoadsVis, chkLineLdsCaption},
                                                                 {chkAreaLoads, chkAreaLdsCaption},
                                                                 {chkJetVis, nullptr},
                                                                 {chkPiles, nullptr}}};
    auto* layout = new QGridLayout(page);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        layout->addWidget(rows[row].first, row, 0);
        if (rows[row].second)
            layout->addWidget(rows[row].second, row, 1);
    }
    layout->setRowStretch(static_cast<int>(rows.size()), 1);

    using enum TModelObjType;
    FSceneChecks = {{chkBoreHolesVis, false, moBoreHole},
                    {chkBHCaptions, true, moBoreHole},
                    {chkPlates, false, moPlate},
                    {chkPntLoadsVis, false, moPntLoad},
                    {chkPntLoadsCaptions, true, moPntLoad},
                    {chkLineLoadsVis, false, moLineLoad},
                    {chkLineLdsCaption, true, moLineLoad},
                    {chkAreaLoads, false, moPlgnLoad},
                    {chkAreaLdsCaption, true, moPlgnLoad},
                    {chkJetVis, false, moJetField},
                    {chkPiles, false, moPileField}};
    return page;
}

bool TfrmAppSettings::Execute()
{
    FDataApplied = false;
    FillControls();
    exec();
    FEditorSettings = nullptr;
    FModelScene = nullptr;
    return FDataApplied;
}

void TfrmAppSettings::FillControls()
{
    const TRef<IBindSettings> binder = FEditorSettings ? FEditorSettings->GetBinderSettings() : nullptr;
    FPages->setTabVisible(FPages->indexOf(tsGrid), binder != nullptr);
    if (binder)
        FillBinderControls(*binder);
    if (const TRef<IModelSceneSettings> scene = FModelScene ? FModelScene->GetSettings() : nullptr) {
        for (const TSceneCheck& check : FSceneChecks)
            check.Box->setChecked(check.Caption ? scene->GetObjectCaptionVisible(check.ObjType)
                                                : scene->GetObjectVisible(check.ObjType));
    }
    AdjustEnabling();
    FPages->setCurrentWidget(tsSceneSett);
}

void TfrmAppSettings::FillBinderControls(IBindSettings& binder)
{
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    binder.GetGridParams(x0, y0, dx, dy);
    chkIsAdaptive->setChecked(binder.GetIsGridAdaptive());
    edtStepX->setText(TDoubleStrConverter::DoubleToStr(dx, 2));

    // A distance typed earlier that is no item shows as typed.
    const int32_t distance = binder.GetCursorScreenTolerance();
    const int32_t item = (distance - 10) / 5;
    if (item >= 0 && item < CursorToleranceItemCount && 10 + 5 * item == distance)
        cbbCursorTolerance->setCurrentIndex(item);
    else
        cbbCursorTolerance->setEditText(QString::number(distance));

    const bool stepBind = binder.GetIsStepBindActive();
    chkStepBind->setChecked(stepBind);
    edtStepBind->setText(TDoubleStrConverter::DoubleToStr(binder.GetLineStep(), 2));
    lblStepBind->setEnabled(stepBind);
    edtStepBind->setEnabled(stepBind);

    for (int i = 0; i < cbbMsrTolerance->count(); ++i)
        if (MsrToleranceOfItem(i) == binder.GetMeasureTolerance())
            cbbMsrTolerance->setCurrentIndex(i);
    binder.SetMeasureTolerance(MsrToleranceOfItem(cbbMsrTolerance->currentIndex()));
}

void TfrmAppSettings::AdjustEnabling()
{
    lblStepX->setEnabled(!chkIsAdaptive->isChecked());
    edtStepX->setEnabled(!chkIsAdaptive->isChecked());
    chkBHCaptions->setEnabled(chkBoreHolesVis->isChecked());
    chkPntLoadsCaptions->setEnabled(chkPntLoadsVis->isChecked());
    chkLineLdsCaption->setEnabled(chkLineLoadsVis->isChecked());
    chkAreaLdsCaption->setEnabled(chkAreaLoads->isChecked());
}

void TfrmAppSettings::SetDefaults()
{
    chkIsAdaptive->setChecked(true);
    edtStepX->setText(TDoubleStrConverter::DoubleToStr(0.5, 2));
    cbbCursorTolerance->setCurrentIndex(0);
    chkStepBind->setChecked(true);
    edtStepBind->setText(TDoubleStrConverter::DoubleToStr(0.1, 2));
    cbbMsrTolerance->setCurrentIndex(DefaultMsrToleranceItem);
    for (const TSceneCheck& check : FSceneChecks)
        check.Box->setChecked(check.Box != chkPntLoadsCaptions && check.Box != chkLineLdsCaption);
    AdjustEnabling();
}

void TfrmAppSettings::RefuseField(const QLabel* label)
{
    if (FMessager)
        FMessager->ShowMessageCF(InvalidValueText(label->text()), TMsgDlgType::mtWarning);
}

bool TfrmAppSettings::Validate()
{
    if (!FEditorSettings || !FEditorSettings->GetBinderSettings())
        return true;
    double step = 0;
    int32_t distance = 0;
    // A field the user cannot reach now is not held against Apply.
    if (edtStepX->isEnabled() && !ReadStep(edtStepX, step)) {
        RefuseField(lblStepX);
        return false;
    }
    if (!ReadCursorTolerance(cbbCursorTolerance, distance)) {
        RefuseField(lblCursorTolerance);
        return false;
    }
    if (edtStepBind->isEnabled() && !ReadStep(edtStepBind, step)) {
        RefuseField(lblStepBind);
        return false;
    }
    return true;
}

bool TfrmAppSettings::Apply()
{
    if (!Validate())
        return false;
    FDataApplied = true;
    if (const TRef<IBindSettings> binder = FEditorSettings ? FEditorSettings->GetBinderSettings() : nullptr)
        ApplyBinder(*binder);
    if (const TRef<IModelSceneSettings> scene = FModelScene ? FModelScene->GetSettings() : nullptr) {
        for (const TSceneCheck& check : FSceneChecks) {
            if (check.Caption)
                scene->SetObjectCaptionVisible(check.ObjType, check.Box->isChecked());
            else
                scene->SetObjectVisible(check.ObjType, check.Box->isChecked());
        }
    }
    return true;
}

void TfrmAppSettings::ApplyBinder(IBindSettings& binder)
{
    binder.SetIsGridAdaptive(chkIsAdaptive->isChecked());
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    binder.GetGridParams(x0, y0, dx, dy);
    double step = 0;
    if (ReadStep(edtStepX, step))
        dx = dy = step;
    binder.SetGridParams(0, 0, dx, dy);

    int32_t distance = 0;
    if (ReadCursorTolerance(cbbCursorTolerance, distance))
        binder.SetCursorScreenTolerance(distance);
    binder.SetIsStepBindActive(chkStepBind->isChecked());
    if (ReadStep(edtStepBind, step))
        binder.SetLineStep(step);
    if (cbbMsrTolerance->currentIndex() >= 0)
        binder.SetMeasureTolerance(MsrToleranceOfItem(cbbMsrTolerance->currentIndex()));
    if (binder.GetMeasureTolerance() > binder.GetLineStep())
        binder.SetLineStep(binder.GetMeasureTolerance());
}
