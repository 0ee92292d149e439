/*
 * Builds the calculation settings dialog in code and moves the project's settings between it and
 * the controls. Execute fills the controls through ReadSettings and runs the dialog modally. OK
 * runs Validate, then WriteSettings, and records the answer in FApplied. The two number fields go
 * through ReadNumber and ShowNumber, which convert units and use FShownValues to give back an
 * unchanged field's exact value. The three lists map enumeration ordinals straight to item indices
 * and raise ECEInvalidValue for an index that does not fit.
 */
#include "Source/App/MainWindow/UCalcSettings.h"

#include "Source/App/Unit_Messager.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Base/FloatToText.h"
#include "Common/Controls/Helper/Control.h"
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
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The millimetres in which the convergence limit is shown.
constexpr double MillimetresPerMetre = 1000;
// Decimals of both number fields as shown.
constexpr int32_t ShownDecimals = 2;

// Sets the object name and hands the widget back, so a control can be made and named in one
// expression; ValueOf puts this name into its error message.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The tooltip is set only when a hint is given.
QCheckBox* CheckBox(const char* name, const char* text, const char* hint = nullptr)
{
    auto* box = Named(new QCheckBox(QString::fromUtf8(text)), name);
    if (hint)
        box->setToolTip(QString::fromUtf8(hint));
    return box;
}

// Items are added in the order given, so item i answers to ordinal i in IndexOf and ValueOf.
QComboBox* List(const char* name, std::initializer_list<const char*> items)
{
    auto* list = Named(new QComboBox, name);
    for (const char* item : items)
        list->addItem(QString::fromUtf8(item));
    return list;
}

// Both the jet and the pile list are filled from these four items, so each of the two enumerations
// is read and written through the same indices.
const std::initializer_list<const char*> CalcMethodItems = {"Эффективный модуль", "Условный фундамент",
                                                            "Свайный фундамент (БЕЗ УЧЕТА влияния грунта)",
                                                            "Свайный фундамент (С УЧЕТОМ влияния грунта)"};

// The item index of a list whose items follow the enumeration's ordinals.
template <class E> int32_t IndexOf(E value, const QComboBox* list, const char* setter)
{
    // For example, ordinal 1 on this four-item list gives index 1, while ordinal 5, or any
    // negative one, raises ECEInvalidValue naming the setter.
    const int32_t index = static_cast<int32_t>(value);
    if (index < 0 || index >= list->count())
        throw ECEInvalidValue(QStringLiteral("TfrmCalcSettings.%1: Value").arg(QLatin1String(setter)));
    return index;
}

template <class E> E ValueOf(const QComboBox* list, const char* getter)
{
    // -1 means the list has no current item; the exception names the getter and the list's object
    // name.
    if (list->currentIndex() < 0)
        throw ECEInvalidValue(
            QStringLiteral("TfrmCalcSettings.%1: %2.ItemIndex").arg(QLatin1String(getter), list->objectName()));
    return static_cast<E>(list->currentIndex());
}

} // namespace

// BuildForm runs here, so every control exists before any property is read or set.
TfrmCalcSettings::TfrmCalcSettings(TMessager* messager, QWidget* parent) : QDialog(parent), FMessager(messager)
{
    BuildForm();
}

TfrmCalcSettings::~TfrmCalcSettings() = default;

void TfrmCalcSettings::BuildForm()
{
    setObjectName(QStringLiteral("frmCalcSettings"));
    setWindowTitle(QStringLiteral("Настройки расчета"));
    // A tool window with the close box only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The lists are made before the layout is built, because BuildForm hands them to
    // BuildListGroup below.
    cbbModelJetCalcMethod = List("cbbModelJetCalcMethod", CalcMethodItems);
    cbbPilesCalcMethod = List("cbbPilesCalcMethod", CalcMethodItems);
    cbbLayerwiseSummationMethod = List("cbbLayerwiseSummationMethod", {"СНиП 2.02.01-83", "СП 22.13330.2016"});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(BuildPlateGroup());
    layout->addWidget(BuildMeshGroup());
    layout->addWidget(BuildConvergenceGroup());
    layout->addWidget(BuildDepthGroup());
    layout->addWidget(BuildListGroup("Модель учета Jet", cbbModelJetCalcMethod));
    layout->addWidget(BuildListGroup("Модель учета свай", cbbPilesCalcMethod));
    layout->addWidget(BuildListGroup("Норматив для послойного суммирования", cbbLayerwiseSummationMethod));
    layout->addWidget(BuildOtherGroup());
    layout->addStretch();

    btnDefault = Named(new QPushButton(QStringLiteral("По умолчанию")), "btnDefault");
    btnOk = Named(new QPushButton(QStringLiteral("OK")), "btnOk");
    btnCancel = Named(new QPushButton(QStringLiteral("Отмена")), "btnCancel");
    // None of the three becomes the default button through the focus, so Enter in a field does not
    // press one of them.
    for (QPushButton* button : {btnDefault, btnOk, btnCancel})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // The form's size, unless the fonts in force need more room.
    const QSize hint = sizeHint();
    // For example, a size hint of 240 by 560 gives a fixed size of 265 by 560.
    setFixedSize(std::max(265, hint.width()), std::max(516, hint.height()));

    // "По умолчанию" resets the controls only; the project changes only if OK follows.
    connect(btnDefault, &QPushButton::clicked, this, [this] { SetDefaults(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { ApplyAndClose(); });
    // Cancel rejects without WriteSettings, so FApplied stays false.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Digits and one decimal separator; the element count digits only.
    FInputController.AddElem(
        std::make_unique<TicInputElement>(edtEpsDF, TicOptions{TicOption::icoAllowDecimalSeparator}));
    // The input elements are added after the group builders, which create edtEpsDF, edtDepthStep
    // and seElemCount.
    FInputController.AddElem(
        std::make_unique<TicInputElement>(edtDepthStep, TicOptions{TicOption::icoAllowDecimalSeparator}));
    FInputController.AddElem(std::make_unique<TicInputElement>(seElemCount, TicOptions{}));
}

QGroupBox* TfrmCalcSettings::BuildPlateGroup()
{
    // The plate type is chosen on the ribbon; the hidden group carries the
    // project's value through OK.
    gbPlates = Named(new QGroupBox(QStringLiteral("Плиты")), "gbPlates");
    // The three radios share this box as their parent, so checking one unchecks the others.
    auto* rgPlateTypeBox = Named(new QGroupBox(QStringLiteral("Тип плит")), "rgPlateType");
    auto* radios = new QVBoxLayout(rgPlateTypeBox);
    const char* captions[] = {"Абсолютно жесткие", "Абсолютно гибкие", "Конечной жесткости"};
    // Radio i stands for the plate type of ordinal i, as SetPlateType casts the value straight to
    // the index.
    for (int i = 0; i < 3; ++i) {
        rgPlateType[i] = new QRadioButton(QString::fromUtf8(captions[i]));
        radios->addWidget(rgPlateType[i]);
    }
    auto* layout = new QVBoxLayout(gbPlates);
    layout->addWidget(rgPlateTypeBox);
    // Hidden, yet GetPlateType still reads the radios, so WriteSettings writes back the plate type
    // that ReadSettings put there.
    gbPlates->setVisible(false);
    return gbPlates;
}

QGroupBox* TfrmCalcSettings::BuildMeshGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Сетка"));
    seElemCount = Named(new QSpinBox, "seElemCount");
    // A count outside 10 to 1000 is clamped by the spin box, so SetElemCount(5) shows 10 and
    // GetElemCount then gives 10.
    seElemCount->setRange(10, 1000);
    seElemCount->setToolTip(
        QStringLiteral("Ориентировочное количество элементов, на которые разбивается многоугольник плиты"));
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(Named(new QLabel(QStringLiteral("Количество элементов")), "lblElemCount"));
    layout->addWidget(seElemCount);
    return group;
}

QGroupBox* TfrmCalcSettings::BuildConvergenceGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Параметр сходимости"));
    lblEpsDF = Named(new QLabel(QStringLiteral("Пред. отклонение по перемещениям, мм")), "lblEpsDF");
    edtEpsDF = Named(new QLineEdit, "edtEpsDF");
    edtEpsDF->setToolTip(QStringLiteral("Предельно допустимая невязка по перемещениям"));
    chbIsForbiddenSgSpGap = CheckBox("chbIsForbiddenSgSpGap", "Запрещать грунту отлипать от плиты");
    // Hidden, but read and written like the visible fields, so the project's value survives OK
    // unchanged.
    chbIsForbiddenSgSpGap->setVisible(false);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(lblEpsDF);
    layout->addWidget(edtEpsDF);
    layout->addWidget(chbIsForbiddenSgSpGap);
    return group;
}

QGroupBox* TfrmCalcSettings::BuildDepthGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Параметры сжимаемой толщи"));
    chkConstantHc = CheckBox("chkConstantHc", "Постоянная глубина сж. толщи для плиты",
                             "Постоянная глубина сжимаемой толщи для плиты");
    lblDepthStep = Named(new QLabel(QStringLiteral("Шаг по глубине, м")), "lblDepthStep");
    edtDepthStep = Named(new QLineEdit, "edtDepthStep");
    edtDepthStep->setToolTip(
        QStringLiteral("Шаг по глубине определяет точность аппроксимации напряжений в грунтовом массиве"));
    auto* layout = new QGridLayout(group);
    // The check box spans both columns of row 0; the label and its field share row 1.
    layout->addWidget(chkConstantHc, 0, 0, 1, 2);
    layout->addWidget(lblDepthStep, 1, 0);
    layout->addWidget(edtDepthStep, 1, 1);
    return group;
}

QGroupBox* TfrmCalcSettings::BuildListGroup(const char* caption, QComboBox* list)
{
    auto* group = new QGroupBox(QString::fromUtf8(caption));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(list);
    return group;
}

QGroupBox* TfrmCalcSettings::BuildOtherGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Другое"));
    chbIsSkipSchemeCheck = CheckBox("chbIsSkipSchemeCheck", "Пропустить проверку схемы", "Пропустить проверку схемы");
    chbIsPilesSimplified =
        CheckBox("chbIsPilesSimplified", "Упрощенный расчёт жесткости свай", "Упрощенный расчёт жесткости свай");
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(chbIsSkipSchemeCheck);
    layout->addWidget(chbIsPilesSimplified);
    return group;
}

// Centred on the parent's top-level window each time it shows, after the base class has shown it.
void TfrmCalcSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (parentWidget())
        TControlHelper::CenterForm(parentWidget()->window(), this);
}

// --- Execute, OK, defaults ---

bool TfrmCalcSettings::Execute(TProjectContainer* projectContainer)
{
    // Kept before the check, so WriteSettings later uses this container.
    FProjectContainer = projectContainer;
    if (!FProjectContainer || !FProjectContainer->Project())
        return false;
    // Reset on each run, so an OK of an earlier run does not carry over.
    FApplied = false;
    // Can raise ECEInvalidValue from a list setter, in which case the dialog never opens.
    ReadSettings();
    // The result of exec is not used; only ApplyAndClose sets FApplied.
    exec();
    return FApplied;
}

void TfrmCalcSettings::ApplyAndClose()
{
    // On a failed check the dialog stays open and the user can correct the field.
    if (!Validate())
        return;
    // The project is checked again; FApplied becomes true whether or not anything was written.
    if (FProjectContainer && FProjectContainer->Project())
        WriteSettings();
    FApplied = true;
    accept();
}

bool TfrmCalcSettings::Validate()
{
    // Each value is paired with the label whose text names its field in the message.
    const std::pair<QLabel*, double> fields[] = {{lblEpsDF, GetConvergDF()}, {lblDepthStep, GetDepthStep()}};
    for (const auto& [label, value] : fields) {
        // An empty field (NaN) leaves the choice to the core.
        if (std::isnan(value) || value > 0)
            continue;
        if (FMessager)
            FMessager->ShowMessageCF(InvalidValueText(label->text()), TMsgDlgType::mtWarning);
        return false;
    }
    return true;
}

void TfrmCalcSettings::SetDefaults()
{
    SetElemCount(100);
    SetPlateType(TPlateType::ptRigid);
    // 0.0002 m, shown as "0.20" mm.
    SetConvergDF(0.0002);
    SetConstantHc(false);
    SetDepthStep(0.2);
    SetModelJetCalcMethod(TJetCalcMethod::jcmMGSU);
    SetPilesCalcMethod(TPileCalcMethod::pcmPile);
    SetLayerwiseSummationMethod(TLayerwiseSummationMethod::lsmSP_22_13330_2011);
    // The same check box as SetConstantHc above, and the same value.
    SetIsOneHcForPlate(false);
    SetIsForbiddenSgSpGap(false);
    SetIsSkipSchemeCheck(false);
    SetPileStiffnessMethod(TPileStiffnessMethod::psmNode);
}

void TfrmCalcSettings::ReadSettings()
{
    // Needs a project; Execute checks for one before calling this.
    TRef<ISettings> settings = FProjectContainer->Project()->GetSettings();
    TRef<ISettingsCalc> calc = settings->GetCalc();
    TRef<ISettingsSoil> soil = settings->GetSoil();
    TRef<ISettingsModel> model = settings->GetModel();
    // A plate type outside the three radios leaves them as they were.
    SetPlateType(settings->GetPlate()->GetPlateType());
    SetElemCount(settings->GetMesh()->GetApproxCount());
    SetConvergDF(calc->GetNormEps());
    SetConstantHc(calc->GetIsOneHcForPlate());
    SetDepthStep(soil->GetLayerParams()->GetDh());
    SetModelJetCalcMethod(model->GetJetCalcMethod());
    SetPilesCalcMethod(model->GetPileCalcMethod());
    SetLayerwiseSummationMethod(soil->GetLayerwiseSummationMethod());
    // Writes the check box SetConstantHc has just set, from the same project value, so the two
    // calls agree.
    SetIsOneHcForPlate(calc->GetIsOneHcForPlate());
    SetIsForbiddenSgSpGap(calc->GetIsForbiddenSgSpGap());
    SetIsSkipSchemeCheck(settings->GetDebug()->GetIsSkipSchemeCheck());
    SetPileStiffnessMethod(calc->GetPileStiffnessMethod());
}

void TfrmCalcSettings::WriteSettings()
{
    TRef<ISettings> settings = FProjectContainer->Project()->GetSettings();
    TRef<ISettingsCalc> calc = settings->GetCalc();
    TRef<ISettingsSoil> soil = settings->GetSoil();
    TRef<ISettingsModel> model = settings->GetModel();
    settings->GetPlate()->SetPlateType(GetPlateType());
    settings->GetMesh()->SetApproxCount(GetElemCount());
    // An empty field gives NaN, which is written as it is.
    calc->SetNormEps(GetConvergDF());
    calc->SetIsOneHcForPlate(GetConstantHc());
    soil->GetLayerParams()->SetDh(GetDepthStep());
    model->SetJetCalcMethod(GetModelJetCalcMethod());
    model->SetPileCalcMethod(GetPilesCalcMethod());
    soil->SetLayerwiseSummationMethod(GetLayerwiseSummationMethod());
    // The same check box as in SetIsOneHcForPlate above, so the project gets the same value twice.
    calc->SetIsOneHcForPlate(GetIsOneHcForPlate());
    calc->SetIsForbiddenSgSpGap(GetIsForbiddenSgSpGap());
    settings->GetDebug()->SetIsSkipSchemeCheck(GetIsSkipSchemeCheck());
    calc->SetPileStiffnessMethod(GetPileStiffnessMethod());
}

// --- Numbers ---

double TfrmCalcSettings::ReadNumber(QLineEdit* edit, double coef) const
{
    // A field the user did not change gives back the value it was filled with, not its two-decimal
    // text; 0.000234 m shows as "0.23" mm and is still read as 0.000234.
    if (const std::optional<double> shown = FShownValues.Unchanged(edit))
        return *shown;
    // NaN when the text holds no number, as for an empty field.
    const double typed = TDoubleStrConverter::StrToDouble(edit->text());
    // Typed text is in the shown unit: "0.20" in the convergence field divided by 1000 gives
    // 0.0002 m.
    return std::isnan(typed) ? typed : typed / coef;
}

void TfrmCalcSettings::ShowNumber(QLineEdit* edit, double value, double coef)
{
    // 0.0002 m times 1000 is shown as "0.20"; NaN empties the field.
    edit->setText(std::isnan(value) ? QString() : FloatToStrF(value * coef, TFloatFormat::ffFixed, 15, ShownDecimals));
    // Remembered after the text is set, so FShownValues pairs this value with the text now shown.
    FShownValues.Remember(edit, value);
}

// --- Properties ---

TPlateType TfrmCalcSettings::GetPlateType() const
{
    // When neither the first nor the third radio is checked, including when none is, the answer is
    // ptFlexible.
    if (rgPlateType[0]->isChecked())
        return TPlateType::ptRigid;
    if (rgPlateType[2]->isChecked())
        return TPlateType::ptFiniteElement;
    return TPlateType::ptFlexible;
}

void TfrmCalcSettings::SetPlateType(TPlateType value)
{
    // An ordinal at 3 or above is out of range and leaves the radios alone.
    const auto index = static_cast<size_t>(value);
    if (index < std::size(rgPlateType))
        rgPlateType[index]->setChecked(true);
}

int32_t TfrmCalcSettings::GetElemCount() const { return seElemCount->value(); }
void TfrmCalcSettings::SetElemCount(int32_t value) { seElemCount->setValue(value); }

// The project holds metres and the field shows millimetres, hence the factor 1000.
double TfrmCalcSettings::GetConvergDF() const { return ReadNumber(edtEpsDF, MillimetresPerMetre); }
void TfrmCalcSettings::SetConvergDF(double value) { ShowNumber(edtEpsDF, value, MillimetresPerMetre); }

bool TfrmCalcSettings::GetConstantHc() const { return chkConstantHc->isChecked(); }
void TfrmCalcSettings::SetConstantHc(bool value) { chkConstantHc->setChecked(value); }

// The depth step is shown in metres, so the factor is 1.
double TfrmCalcSettings::GetDepthStep() const { return ReadNumber(edtDepthStep, 1); }
void TfrmCalcSettings::SetDepthStep(double value) { ShowNumber(edtDepthStep, value, 1); }

TJetCalcMethod TfrmCalcSettings::GetModelJetCalcMethod() const
{
    // Raises ECEInvalidValue when the list has no current item.
    return ValueOf<TJetCalcMethod>(cbbModelJetCalcMethod, "GetModelJetCalcMethod");
}
void TfrmCalcSettings::SetModelJetCalcMethod(TJetCalcMethod value)
{
    // Raises ECEInvalidValue, with the list unchanged, when the ordinal has no item.
    cbbModelJetCalcMethod->setCurrentIndex(IndexOf(value, cbbModelJetCalcMethod, "SetModelJetCalcMethod"));
}

TPileCalcMethod TfrmCalcSettings::GetPilesCalcMethod() const
{
    return ValueOf<TPileCalcMethod>(cbbPilesCalcMethod, "GetPilesCalcMethod");
}
void TfrmCalcSettings::SetPilesCalcMethod(TPileCalcMethod value)
{
    cbbPilesCalcMethod->setCurrentIndex(IndexOf(value, cbbPilesCalcMethod, "SetPilesCalcMethod"));
}

TLayerwiseSummationMethod TfrmCalcSettings::GetLayerwiseSummationMethod() const
{
    return ValueOf<TLayerwiseSummationMethod>(cbbLayerwiseSummationMethod, "GetLayerwiseSummationMethod");
}
void TfrmCalcSettings::SetLayerwiseSummationMethod(TLayerwiseSummationMethod value)
{
    cbbLayerwiseSummationMethod->setCurrentIndex(
        IndexOf(value, cbbLayerwiseSummationMethod, "SetLayerwiseSummationMethod"));
}

bool TfrmCalcSettings::GetIsOneHcForPlate() const { return chkConstantHc->isChecked(); }
void TfrmCalcSettings::SetIsOneHcForPlate(bool value) { chkConstantHc->setChecked(value); }

bool TfrmCalcSettings::GetIsForbiddenSgSpGap() const { return chbIsForbiddenSgSpGap->isChecked(); }
void TfrmCalcSettings::SetIsForbiddenSgSpGap(bool value) { chbIsForbiddenSgSpGap->setChecked(value); }

bool TfrmCalcSettings::GetIsSkipSchemeCheck() const { return chbIsSkipSchemeCheck->isChecked(); }
void TfrmCalcSettings::SetIsSkipSchemeCheck(bool value) { chbIsSkipSchemeCheck->setChecked(value); }

TPileStiffnessMethod TfrmCalcSettings::GetPileStiffnessMethod() const
{
    // Only these two values come back from the dialog.
    return chbIsPilesSimplified->isChecked() ? TPileStiffnessMethod::psmSimple : TPileStiffnessMethod::psmNode;
}
void TfrmCalcSettings::SetPileStiffnessMethod(TPileStiffnessMethod value)
{
    // Any value other than psmSimple clears the box.
    chbIsPilesSimplified->setChecked(value == TPileStiffnessMethod::psmSimple);
}
