#include "Source/App/Debug/UDebugSettings.h"

#include "Source/App/Unit_FileDialogs.h"
#include "Source/App/Unit_Messager.h"

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Base/FloatToText.h"
#include "Common/Base/Format.h"
#include "Common/Controls/Helper/Control.h"
#include "Common/Unit_CommonExceptions.h"
#include "Common/Unit_CommonTypes.h"
#include "Common/Unit_Util.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {

// The view range of the slider's 0..100 positions (m).
constexpr double ViewZMin = 0;
constexpr double ViewZRange = 100;

template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QCheckBox* Check(const char* name, const char* text) { return Named(new QCheckBox(QString::fromUtf8(text)), name); }

QComboBox* Combo(const char* name, std::initializer_list<const char*> items)
{
    auto* combo = Named(new QComboBox, name);
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

// A text box shows its own name until a value is written into it.
QLineEdit* Edit(const char* name) { return Named(new QLineEdit(QLatin1String(name)), name); }

// A spin edit without limits.
QSpinBox* Spin(const char* name)
{
    auto* spin = Named(new QSpinBox, name);
    spin->setRange(INT_MIN, INT_MAX);
    return spin;
}

QPushButton* Button(const char* name, const char* text)
{
    auto* button = Named(new QPushButton(QString::fromUtf8(text)), name);
    button->setAutoDefault(false);
    return button;
}

QLabel* Label(const char* text) { return new QLabel(QString::fromUtf8(text)); }

QFormLayout* Form(QGroupBox* group)
{
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

QGroupBox* Group(const char* caption) { return new QGroupBox(QString::fromUtf8(caption)); }

QWidget* Page(std::initializer_list<QWidget*> groups)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (QWidget* group : groups)
        layout->addWidget(group);
    layout->addStretch();
    return page;
}

const std::initializer_list<const char*> CalcMethodItems = {
    "МГСУ", "Условный фундамент", "Свайный фундамент (БЕЗ грунта)", "Свайный фундамент (С грунтом)"};
const std::initializer_list<const char*> JetModelItems = {"Треугольники - по 3 узлам", "Треугольники - по 1 узлу"};
const std::initializer_list<const char*> PileTypeItems = {"Висящая", "Свая-стойка", "Свая-стойка (упрощ)"};

template <class E> E ComboValue(const QComboBox* combo, const char* message)
{
    if (combo->currentIndex() < 0)
        throw ECEInvalidValue(QString::fromUtf8(message));
    return static_cast<E>(combo->currentIndex());
}

template <class E> void SetComboValue(QComboBox* combo, E value, const char* message)
{
    const int index = static_cast<int>(value);
    if (index < 0 || index >= combo->count())
        throw ECEInvalidValue(QString::fromUtf8(message));
    combo->setCurrentIndex(index);
}

struct TFieldButton
{
    const char* Action;
    TFieldDataType Type;
};

const TFieldButton FieldButtons[] = {
    {"actFieldSef", TFieldDataType::dtSef},
    {"actFieldSp", TFieldDataType::dtSp},
    {"actFieldSc", TFieldDataType::dtSc},
    {"actSigZField", TFieldDataType::dtSigZ},
    {"actPressureField", TFieldDataType::dtPressure},
    {"actFieldFiX", TFieldDataType::dtFiX},
    {"actFieldFiY", TFieldDataType::dtFiY},
    {"actFieldQEps1", TFieldDataType::dtQEps1},
    {"actFieldQEps2", TFieldDataType::dtQEps2},
    {"actFieldQEps3", TFieldDataType::dtQEps3},
    {"actFieldMx", TFieldDataType::dtMx},
    {"actFieldMy", TFieldDataType::dtMy},
    {"actFieldMxy", TFieldDataType::dtMxy},
    {"actFieldSigXt", TFieldDataType::dtSigXt},
    {"actFieldSigYt", TFieldDataType::dtSigYt},
    {"actFieldSigXYt", TFieldDataType::dtSigXYt},
    {"actFieldSigXb", TFieldDataType::dtSigXb},
    {"actFieldSigYb", TFieldDataType::dtSigYb},
    {"actFieldSigXYb", TFieldDataType::dtSigXYb},
    {"actFieldStressJetPile", TFieldDataType::dtStressJetPile},
    {"actFieldStressJetSoil", TFieldDataType::dtStressJetSoil},
    {"actFieldDesignResistance", TFieldDataType::dtDesignResistance},
    {"actFieldDefMod0", TFieldDataType::dtDefMod0},
    {"actFieldDefModEff", TFieldDataType::dtDefModEff},
    {"actFieldSgGrad", TFieldDataType::dtSgGrad},
    {"actFieldSpGrad", TFieldDataType::dtSpGrad},
};

struct TPileFieldButton
{
    const char* Action;
    TPileFieldDataType Type;
};

const TPileFieldButton PileFieldButtons[] = {
    {"actFieldPileStiffness", TPileFieldDataType::pfdtStiffness},
    {"actFieldPileSettlement", TPileFieldDataType::pfdtSettlement},
    {"actFieldPileForce", TPileFieldDataType::pfdtForce},
};

// The action of a field button, or its name while the window gave none.
void ShowAction(QPushButton* button, QAction* action)
{
    button->setText(action ? action->text() : button->objectName());
    button->setToolTip(action ? action->toolTip() : QString());
    button->setEnabled(action && action->isEnabled());
}

} // namespace

// Holds back the signals of every control of the window, and lets them go
// as they were.
class TfrmDebugSettings::THeldSignals
{
public:
    explicit THeldSignals(QWidget* window)
    {
        for (QWidget* child : window->findChildren<QWidget*>())
            FHeld.emplace_back(child, child->blockSignals(true));
    }
    ~THeldSignals()
    {
        for (auto& [child, was] : FHeld)
            if (child)
                child->blockSignals(was);
    }
    THeldSignals(const THeldSignals&) = delete;
    THeldSignals& operator=(const THeldSignals&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> FHeld;
};

QAction* TFieldActionProvider::GetFieldAction(TFieldDataType type) const
{
    const auto it = FFieldActions.find(type);
    return it == FFieldActions.end() ? nullptr : it->second.data();
}

QAction* TFieldActionProvider::GetPileFieldAction(TPileFieldDataType type) const
{
    const auto it = FPileActions.find(type);
    return it == FPileActions.end() ? nullptr : it->second.data();
}

TfrmDebugSettings::TfrmDebugSettings(TMessager* messager, IFileDialogs* fileDialogs, QWidget* parent)
    : QDialog(parent), FMessager(messager), FFileDialogs(fileDialogs)
{
    BuildForm();
    ConnectImmediateActions();
}

TfrmDebugSettings::~TfrmDebugSettings() = default;

// ------------------------------------------------------------ the window

void TfrmDebugSettings::BuildForm()
{
    setObjectName(QStringLiteral("frmDebugSettings"));
    setWindowTitle(QStringLiteral("Отладочные настройки"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma")));

    pgcMain = Named(new QTabWidget, "pgcMain");
    // Every page's caption stays in sight.
    pgcMain->setUsesScrollButtons(false);
    pgcMain->addTab(Named(BuildMeshPage(), "tstMesh"), QStringLiteral("Сетка"));
    pgcMain->addTab(Named(BuildDebugPage(), "tstDebug"), QStringLiteral("Отладка"));
    pgcMain->addTab(Named(BuildCalcPage(), "tstCalc"), QStringLiteral("Расчёт"));
    pgcMain->addTab(Named(BuildModelPage(), "tstModel"), QStringLiteral("Модель"));
    pgcMain->addTab(Named(BuildBCPage(), "tstBC"), QStringLiteral("ГУ"));
    pgcMain->addTab(Named(BuildPlatePage(), "tstPlate"), QStringLiteral("Плита"));
    pgcMain->addTab(Named(BuildFieldsPage(), "tstFields"), QStringLiteral("Поля"));
    pgcMain->setCurrentIndex(2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgcMain);
    const QSize hint = sizeHint();
    resize(std::max(266, hint.width()), std::max(790, hint.height()));
}

QWidget* TfrmDebugSettings::BuildMeshPage()
{
    cbxMeshMethod =
        Combo("cbxMeshMethod", {"По размеру", "По количеству (полигон)", "По количеству (максимум в плите)"});
    edtMeshSideSize = Edit("edtMeshSideSize");
    edtMeshApproxCount = Edit("edtMeshApproxCount");
    chbMeshIsLinearLoadsChangeMesh = Check("chbMeshIsLinearLoadsChangeMesh", "Линейные нагрузки меняют сетку (МКЭ)");
    chbMeshIsVisible = Check("chbMeshIsVisible", "Отрисовывать сетку");
    chbMeshIsNewNodesForPiles = Check("chbMeshIsNewNodesForPiles", "Новые узлы для свай");

    QGroupBox* mesh = Group("Сетка");
    QFormLayout* form = Form(mesh);
    form->addRow(Label("Метод задания"), cbxMeshMethod);
    form->addRow(Label("Размер сетки"), edtMeshSideSize);
    form->addRow(Label("Количество"), edtMeshApproxCount);
    form->addRow(chbMeshIsLinearLoadsChangeMesh);
    form->addRow(chbMeshIsVisible);
    QGroupBox* other = Group("Другое");
    Form(other)->addRow(chbMeshIsNewNodesForPiles);
    return Page({mesh, other});
}

QWidget* TfrmDebugSettings::BuildDebugPage()
{
    chbDebugIsSaveIterations = Check("chbDebugIsSaveIterations", "Сохранять итерации");
    cbxDebugCurrIterIndex = Named(new QComboBox, "cbxDebugCurrIterIndex");
    edtDebugAlphaBlend = Edit("edtDebugAlphaBlend");
    chbDebugIsDecreasePolygonCount = Check("chbDebugIsDecreasePolygonCount", "Уменьшать количество полигонов");
    chbDebugIsNewCalcStop = Check("chbDebugIsNewCalcStop", "Новый способ останавливать расчёт");
    chbDebugIsSkipSchemeCheck = Check("chbDebugIsSkipSchemeCheck", "Пропустить проверку схемы");
    edtDebugCurrPlateIndex = Spin("edtDebugCurrPlateIndex");
    edtDebugCurrAreaIndex = Spin("edtDebugCurrAreaIndex");
    edtDebugCurrPlgnIndex = Spin("edtDebugCurrPlgnIndex");
    edtDebugCurrElemIndex = Spin("edtDebugCurrElemIndex");
    chbDebugIsShowPileNums = Check("chbDebugIsShowPileNums", "Показывать номера свай (результаты)");
    QPushButton* summary = Button("btnGetIterPlateSummary", "btnGetIterPlateSummary");
    connect(summary, &QPushButton::clicked, this, [this] { ShowPlateSummary(); });

    QGroupBox* debug = Group("Отладочная");
    QFormLayout* form = Form(debug);
    form->addRow(chbDebugIsSaveIterations);
    form->addRow(Label("Итерация"), cbxDebugCurrIterIndex);
    form->addRow(Label("Непрозрачность"), edtDebugAlphaBlend);
    form->addRow(chbDebugIsDecreasePolygonCount);
    form->addRow(chbDebugIsNewCalcStop);
    form->addRow(chbDebugIsSkipSchemeCheck);
    // The labels beside the indices are check boxes that nothing reads.
    form->addRow(Check("chbDebugCurrPlateIndex", "Индекс плиты"), edtDebugCurrPlateIndex);
    form->addRow(Check("chbDebugCurrAreaIndex", "Индекс области"), edtDebugCurrAreaIndex);
    form->addRow(Check("chbDebugCurrPlgnIndex", "Индекс полигона"), edtDebugCurrPlgnIndex);
    form->addRow(Check("chbDebugCurrElemIndex", "Индекс элемента"), edtDebugCurrElemIndex);
    form->addRow(chbDebugIsShowPileNums);
    form->addRow(summary);
    return Page({debug});
}

QWidget* TfrmDebugSettings::BuildCalcPage()
{
    cbxCalcMethod =
        Combo("cbxCalcMethod", {"Простые итерации", "U-автометод", "P-автометод", "PU-автометод", "Nimbra-style"});
    cbxCoeffReductionMethod = Combo("cbxCoeffReductionMethod", {"Половинным делением", "По нормам"});
    chbCalcIsUseResultingForce = Check("chbCalcIsUseResultingForce", "Использовать равнодействущую");
    chbCalcIsUseResultingForce->setEnabled(false);
    chbCalcIsGrowingProgress = Check("chbCalcIsGrowingProgress", "Прогресс расчёта монотонный");
    chbCalcIsDivideCalcLayersBySoil = Check("chbCalcIsDivideCalcLayersBySoil", "Разделять расчётные слои по грунту");
    cbxCalcCondition =
        Combo("cbxCalcCondition", {"|Sps - Sgs| 1 side", "|Sps - Sgs|/|Sps|", "|Ku-F*|", "|Ku-F| / |F|", "|Ku-F|",
                                   "|Ku-Fz|", "None", "|Sps - Sgs| original", "|Sps - Sgs| unbalanced"});
    chbIsCalcLSLower = Check("chbIsCalcLSLower", "Обрезка минимума напряжений");
    chbIsCalcLSLower->setEnabled(false);
    cbxCalcLSUpper = Combo("cbxCalcLSUpper",
                           {"Отключить обрезку максимума", "Включить обрезку максимума",
                            "Обрезка максимума по минимуму", "Обрезка максимума по максимуму", "Обрезка по соседям"});
    edtCalcNormEps = Edit("edtCalcNormEps");
    edtCalcNormEpsForAM = Edit("edtCalcNormEpsForAM");
    QPushButton* defaults = Button("btnCalcDefaultNormParams", "Default");
    connect(defaults, &QPushButton::clicked, this, [this] { ApplyDefaultNormParams(); });
    edtCalcCrossPolygonsEps = Edit("edtCalcCrossPolygonsEps");
    chbCalcIsRoundValues = Check("chbCalcIsRoundValues", "Округлять величины");
    edtCalcRoundValuesDigits = Edit("edtCalcRoundValuesDigits");
    cbxCalcPileStiffnessMethod = Combo("cbxCalcPileStiffnessMethod", {"Новые узлы", "Итерации", "Упрощенный",
                                                                      "Упрощенный (минимум)", "Упрощенный (среднее)"});
    edtSoilDh = Edit("edtSoilDh");
    edtSoilDh->setEnabled(false);
    edtSoilECoef = Edit("edtSoilECoef");
    edtSoilKCoef = Edit("edtSoilKCoef");
    chbSoilIsSetCoSRToMin = Check("chbSoilIsSetCoSRToMin", "Жесткость грунта по минимуму");
    chbSoilIsSurfaceCoefForSpSc = Check("chbSoilIsSurfaceCoefForSpSc", "Применять коэфф. пов-ти для усл. ф-та");
    chbSoilIsUseReactionCalcPrecision = Check("chbSoilIsUseReactionCalcPrecision", "Считать реакцию грунта по-новому");
    cbxSoilReactionCalcPrecision =
        Combo("cbxSoilReactionCalcPrecision", {"Давления (1)", "Реакция (2)", "Реакция (4)", "Реакция (2 или 4)"});
    cbxSoilDesignRBottomType =
        Combo("cbxSoilDesignRBottomType", {"Среднее в слое", "Минимальное в слое", "Сразу под подошвой"});
    chbSoilIsFixSzgammaForCF = Check("chbSoilIsFixSzgammaForCF", "Считать глубину для szgamma правильно");
    cbxSoilLayerwiseSummationMethod = Combo("cbxSoilLayerwiseSummationMethod", {"СНиП 2.02.01-83", "СП 22.13330.2016"});

    QGroupBox* calc = Group("Расчёт");
    QFormLayout* form = Form(calc);
    form->addRow(cbxCalcMethod);
    form->addRow(cbxCoeffReductionMethod);
    form->addRow(chbCalcIsUseResultingForce);
    form->addRow(chbCalcIsGrowingProgress);
    form->addRow(chbCalcIsDivideCalcLayersBySoil);
    form->addRow(Label("Шаг в грунте:"), edtSoilDh);
    form->addRow(Label("E2/E1"), edtSoilECoef);
    form->addRow(Label("K"), edtSoilKCoef);
    form->addRow(chbSoilIsSetCoSRToMin);
    form->addRow(chbSoilIsSurfaceCoefForSpSc);
    form->addRow(chbSoilIsUseReactionCalcPrecision);
    form->addRow(cbxSoilReactionCalcPrecision);
    form->addRow(Label("R - подошва"), cbxSoilDesignRBottomType);
    form->addRow(chbSoilIsFixSzgammaForCF);
    form->addRow(cbxSoilLayerwiseSummationMethod);

    QGroupBox* condition = Group("Условие сходимости");
    QFormLayout* conditionForm = Form(condition);
    conditionForm->addRow(cbxCalcCondition);
    conditionForm->addRow(chbIsCalcLSLower);
    conditionForm->addRow(cbxCalcLSUpper);
    conditionForm->addRow(Label("Eps"), edtCalcNormEps);
    conditionForm->addRow(Label("Eps автометода"), edtCalcNormEpsForAM);
    conditionForm->addRow(defaults);

    QGroupBox* crossing = Group("Пересечение полигонов");
    Form(crossing)->addRow(Label("Eps"), edtCalcCrossPolygonsEps);
    QGroupBox* rounding = Group("Округление величин");
    QFormLayout* roundingForm = Form(rounding);
    roundingForm->addRow(chbCalcIsRoundValues);
    roundingForm->addRow(Label("Кол-во цифр"), edtCalcRoundValuesDigits);
    QGroupBox* piles = Group("Сваи");
    Form(piles)->addRow(Label("Расчёт жесткости сваи"), cbxCalcPileStiffnessMethod);
    return Page({calc, condition, crossing, rounding, piles});
}

QWidget* TfrmDebugSettings::BuildModelPage()
{
    cbxModelJetCalcMethod = Combo("cbxModelJetCalcMethod", CalcMethodItems);
    cbxModelPileCalcMethod = Combo("cbxModelPileCalcMethod", CalcMethodItems);
    chbModelIsCutJetFromSoil = Check("chbModelIsCutJetFromSoil", "Вырезать Jet из грунта");
    cbxModelRegularJetModelType = Combo("cbxModelRegularJetModelType", JetModelItems);
    cbxModelIrregularJetModelType = Combo("cbxModelIrregularJetModelType", JetModelItems);
    cbxPileCountType = Combo("cbxPileCountType", {"Одна", "Куст"});
    cbxPileType = Combo("cbxPileType", PileTypeItems);
    QComboBox* pileArea = Combo("cbxPileAreaType", PileTypeItems);
    pileArea->setEnabled(false);
    QPushButton* load = Button("btnLoadPointLoads", "Загрузить сосредоточенные силы из файла");
    QPushButton* save = Button("btnSaveMesh", "Сохранить сетку в файл");
    connect(load, &QPushButton::clicked, this, [this] { LoadPointLoads(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveMesh(); });

    QGroupBox* jet = Group("Jet");
    QFormLayout* jetForm = Form(jet);
    jetForm->addRow(Label("Метод"), cbxModelJetCalcMethod);
    jetForm->addRow(chbModelIsCutJetFromSoil);
    jetForm->addRow(Label("Рег. Jet"), cbxModelRegularJetModelType);
    jetForm->addRow(Label("Нерег. Jet"), cbxModelIrregularJetModelType);
    QGroupBox* piles = Group("Сваи");
    QFormLayout* pileForm = Form(piles);
    pileForm->addRow(Label("Метод"), cbxModelPileCalcMethod);
    pileForm->addRow(Label("Количество"), cbxPileCountType);
    pileForm->addRow(Label("Тип сваи"), cbxPileType);
    pileForm->addRow(Label("Площадь сваи"), pileArea);
    QGroupBox* files = Group("Файлы");
    QFormLayout* filesForm = Form(files);
    filesForm->addRow(load);
    filesForm->addRow(save);
    return Page({jet, piles, files});
}

QWidget* TfrmDebugSettings::BuildBCPage()
{
    edtBCLineNums = Edit("edtBCLineNums");
    edtBCUZ = Edit("edtBCUZ");
    edtBCFiX = Edit("edtBCFiX");
    edtBCFiY = Edit("edtBCFiY");
    QPushButton* set = Button("btnBCSet", "Задать");
    connect(set, &QPushButton::clicked, this, [this] { SetBoundaryConditions(); });
    QGroupBox* bc = Group("Граничные условия");
    QFormLayout* form = Form(bc);
    form->addRow(Label("Линии:"), edtBCLineNums);
    form->addRow(Label("UZ:"), edtBCUZ);
    form->addRow(Label("FiX:"), edtBCFiX);
    form->addRow(Label("FiY:"), edtBCFiY);
    form->addRow(set);
    return Page({bc});
}

QWidget* TfrmDebugSettings::BuildPlatePage()
{
    chbPlateIsOneForAll = Check("chbPlateIsOneForAll", "Один тип для всех плит");
    chbPlateIsSoilEnabled = Check("chbPlateIsSoilEnabled", "Учёт грунта включен");
    chbPlateIsBCEnabled = Check("chbPlateIsBCEnabled", "Учёт граничных условий включен");
    QComboBox* plateType = Combo("cbxPlateType", {"Абсолютно гибкая", "Абсолютно жёсткая"});
    plateType->setEnabled(false);
    edtMergePlateIDs = Edit("edtMergePlateIDs");
    QPushButton* mergeAll = Button("btnMergeAllPlates", "Слить все плиты");
    QPushButton* merge = Button("btnMergePlates", "Слить плиты");
    connect(mergeAll, &QPushButton::clicked, this, [this] { MergePlates(true); });
    connect(merge, &QPushButton::clicked, this, [this] { MergePlates(false); });

    QGroupBox* plate = Group("Плита");
    QFormLayout* form = Form(plate);
    form->addRow(chbPlateIsOneForAll);
    form->addRow(Label("Тип плит"), plateType);
    form->addRow(chbPlateIsSoilEnabled);
    form->addRow(chbPlateIsBCEnabled);
    form->addRow(mergeAll);
    form->addRow(edtMergePlateIDs, merge);
    return Page({plate});
}

QWidget* TfrmDebugSettings::BuildFieldsPage()
{
    cbxFieldsCalculationType =
        Combo("cbxFieldsCalculationType", {"Однородные треугольники", "Треугольники", "Изолинии"});
    edtFieldsRangeCount = Edit("edtFieldsRangeCount");
    chbFieldsIsEqualSteps = Check("chbFieldsIsEqualSteps", "Ровные шаги (как в Nimbra)");
    chbFieldsIsUseExtremums = Check("chbFieldsIsUseExtremums", "");
    edtFieldsMaximum = Edit("edtFieldsMaximum");
    edtFieldsMinimum = Edit("edtFieldsMinimum");
    QPushButton* useExtremums = Button("btnFieldsUseExtremums", "OK");
    connect(useExtremums, &QPushButton::clicked, this, [this] { ApplyUseExtremums(); });
    for (QWidget* disabled :
         std::initializer_list<QWidget*>{cbxFieldsCalculationType, edtFieldsRangeCount, chbFieldsIsUseExtremums,
                                         edtFieldsMaximum, edtFieldsMinimum, useExtremums})
        disabled->setEnabled(false);
    edtFieldsViewZ = Edit("edtFieldsViewZ");
    tbrFieldViewZ = Named(new QSlider(Qt::Horizontal), "tbrFieldViewZ");
    tbrFieldViewZ->setRange(0, 100);
    tbrFieldViewZ->setTickInterval(10);
    tbrFieldViewZ->setTickPosition(QSlider::TicksBelow);
    tbrFieldViewZ->setValue(100);
    QPushButton* applyZ = Button("btnFieldsViewZ", "OK");
    connect(applyZ, &QPushButton::clicked, this, [this] { ApplyViewZ(); });
    chbFieldIsViewZAuto = Check("chbFieldIsViewZAuto", "Авто");
    chbFieldIsFlatFields = Check("chbFieldIsFlatFields", "Сглаживать поля");
    chbFieldIsShowBoreholeMesh = Check("chbFieldIsShowBoreholeMesh", "Отображать сетку скважин");
    chbFieldIsShowJetMesh = Check("chbFieldIsShowJetMesh", "Отображать сетку Jet");

    auto* precision = new QHBoxLayout;
    precision->addWidget(Label("Точность:"));
    for (const char* sign : {"0", "+", "-"}) {
        auto* button = new QPushButton(QLatin1String(sign));
        button->setEnabled(false);
        button->setMaximumWidth(32);
        precision->addWidget(button);
    }
    precision->addStretch();
    auto* zRow = new QHBoxLayout;
    zRow->addWidget(edtFieldsViewZ);
    zRow->addWidget(applyZ);

    QGroupBox* fields = Group("Поля");
    QFormLayout* form = Form(fields);
    form->addRow(Label("Метод расчёта"), cbxFieldsCalculationType);
    form->addRow(Label("Кол-во отрезков"), edtFieldsRangeCount);
    form->addRow(chbFieldsIsEqualSteps);
    form->addRow(chbFieldsIsUseExtremums, useExtremums);
    form->addRow(Label("Максимум"), edtFieldsMaximum);
    form->addRow(Label("Минимум"), edtFieldsMinimum);
    form->addRow(precision);
    form->addRow(Label("Координата Z"), zRow);
    form->addRow(tbrFieldViewZ);
    form->addRow(chbFieldIsViewZAuto);
    form->addRow(chbFieldIsFlatFields);
    QGroupBox* other = Group("Другое");
    QFormLayout* otherForm = Form(other);
    otherForm->addRow(chbFieldIsShowBoreholeMesh);
    otherForm->addRow(chbFieldIsShowJetMesh);

    // The result-field buttons, captioned by the main window's actions.
    QGroupBox* plateFields = Group("Поля");
    auto* plateButtons = new QVBoxLayout(plateFields);
    for (const TFieldButton& b : FieldButtons) {
        QPushButton* button = Button(b.Action, b.Action);
        FFieldButtons[button] = b.Type;
        plateButtons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, type = b.Type] {
            if (QAction* action = FFieldActions ? FFieldActions->GetFieldAction(type) : nullptr)
                action->trigger();
        });
    }
    QGroupBox* pileFields = Group("Сваи");
    auto* pileButtons = new QVBoxLayout(pileFields);
    for (const TPileFieldButton& b : PileFieldButtons) {
        QPushButton* button = Button(b.Action, b.Action);
        FPileFieldButtons[button] = b.Type;
        pileButtons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, type = b.Type] {
            if (QAction* action = FFieldActions ? FFieldActions->GetPileFieldAction(type) : nullptr)
                action->trigger();
        });
    }
    auto* buttons = new QWidget;
    auto* buttonsLayout = new QVBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->addWidget(plateFields);
    buttonsLayout->addWidget(pileFields);
    FFieldButtonsArea = new QScrollArea;
    FFieldButtonsArea->setWidget(buttons);
    FFieldButtonsArea->setWidgetResizable(true);
    FFieldButtonsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFieldButtonsArea->setFrameShape(QFrame::NoFrame);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fields);
    layout->addWidget(other);
    layout->addWidget(FFieldButtonsArea, 1);
    return page;
}

void TfrmDebugSettings::RefreshFieldButtons()
{
    for (auto& [button, type] : FFieldButtons)
        ShowAction(button, FFieldActions ? FFieldActions->GetFieldAction(type) : nullptr);
    for (auto& [button, type] : FPileFieldButtons)
        ShowAction(button, FFieldActions ? FFieldActions->GetPileFieldAction(type) : nullptr);
    // The buttons' captions are never cut: the list is as wide as they are.
    QWidget* buttons = FFieldButtonsArea->widget();
    buttons->adjustSize();
    FFieldButtonsArea->setMinimumWidth(buttons->sizeHint().width() +
                                       FFieldButtonsArea->verticalScrollBar()->sizeHint().width());
    const QSize hint = sizeHint();
    resize(std::max(width(), hint.width()), std::max(height(), hint.height()));
}

// The immediate actions follow the user's edits: transfers hold the
// controls' signals back.
void TfrmDebugSettings::ConnectImmediateActions()
{
    connect(cbxDebugCurrIterIndex, &QComboBox::currentIndexChanged, this, [this] { ApplyCurrIterIndex(); });
    for (QSpinBox* spin : {edtDebugCurrAreaIndex, edtDebugCurrPlgnIndex, edtDebugCurrElemIndex, edtDebugCurrPlateIndex})
        connect(spin, &QSpinBox::valueChanged, this, [this, spin] { ApplyDebugIndex(spin); });
    connect(chbDebugIsShowPileNums, &QCheckBox::clicked, this, [this](bool checked) {
        if (FSettings)
            FSettings->GetDebug()->SetIsShowPileNums(checked);
        Refresh();
    });
    connect(cbxFieldsCalculationType, &QComboBox::currentIndexChanged, this, [this] {
        if (FSettings && cbxFieldsCalculationType->currentIndex() >= 0)
            FSettings->GetFields()->GetField2DSettings()->SetCalculationType(GetFieldsCalculationType());
        Refresh();
    });
    connect(chbFieldIsFlatFields, &QCheckBox::clicked, this, [this] { Refresh(); });
    connect(chbFieldIsViewZAuto, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ApplyViewZ();
    });
    connect(edtFieldsViewZ, &QLineEdit::textChanged, this, [this] {
        if (FIsViewZSyncOn)
            SyncViewZ(edtFieldsViewZ, ReadNumber(edtFieldsViewZ));
    });
    connect(tbrFieldViewZ, &QSlider::valueChanged, this, [this](int position) {
        if (FIsViewZSyncOn)
            SyncViewZ(tbrFieldViewZ, TbrViewZ_GUI2Real(position));
    });
}

// ------------------------------------------------------------ Open, close

bool TfrmDebugSettings::Open(TRef<ITaluvoProject> project, TResultsManagerBase* resultManager)
{
    // Whatever way Open is left, the window holds nothing of the core.
    struct TLetGo
    {
        TfrmDebugSettings* Form;
        ~TLetGo()
        {
            Form->FProject = nullptr;
            Form->FSettings = nullptr;
            Form->FResultManager = nullptr;
            Form->FLimitsSource = nullptr;
        }
    } letGo{this};

    FProject = std::move(project);
    FSettings = FProject ? FProject->GetSettings() : nullptr;
    FResultManager = resultManager;
    if (!FSettings)
        throw ECEInvalidValue(QStringLiteral("TfrmDebugSettings.Open: FSettings"));
    MoveDataIntf2Form(*FProject->GetSettings());
    PrepareIterationList();
    RefreshFieldButtons();
    exec();
    Refresh();
    return true;
}

void TfrmDebugSettings::done(int result)
{
    // No cancel: every way of closing writes every control back, and a
    // control that cannot be read keeps the window open.
    if (isVisible() && FSettings && !TryMoveBack())
        return;
    QDialog::done(result);
}

bool TfrmDebugSettings::TryMoveBack()
{
    try {
        MoveDataForm2Intf(*FProject->GetSettings());
        return true;
    } catch (const ECEInvalidValue& e) {
        if (FMessager)
            FMessager->ShowMessageCF(e.Message(), TMsgDlgType::mtWarning);
        return false;
    }
}

void TfrmDebugSettings::keyPressEvent(QKeyEvent* event)
{
    // The window closes when Esc is released, not when it goes down.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmDebugSettings::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// ------------------------------------------------------------ transfers

void TfrmDebugSettings::MoveDataIntf2Form(ISettings& settings)
{
    THeldSignals held(this);
    MoveMeshIntf2Form(settings);
    MovePlateIntf2Form(settings);
    MoveFieldsIntf2Form(settings);
    MoveDebugIntf2Form(settings);
    MoveCalcIntf2Form(settings);
    MoveSoilIntf2Form(settings);
    MoveModelIntf2Form(settings);
}

void TfrmDebugSettings::MoveDataForm2Intf(ISettings& settings)
{
    CheckForm();
    THeldSignals held(this);
    MoveMeshForm2Intf(settings);
    MovePlateForm2Intf(settings);
    MoveFieldsForm2Intf(settings);
    MoveDebugForm2Intf(settings);
    MoveCalcForm2Intf(settings);
    MoveSoilForm2Intf(settings);
    MoveModelForm2Intf(settings);
}

// Every getter that can refuse, before anything is written.
void TfrmDebugSettings::CheckForm() const
{
    GetMeshMethod();
    GetFieldsCalculationType();
    GetDebugAlphaBlend();
    GetCalcMethod();
    GetCalcCoeffReductionMethod();
    GetCalcNormType();
    GetCalcLSUpper();
    GetCalcPileStiffnessMethod();
    GetSoilReactionCalcPrecision();
    GetSoilDesignRBottomType();
    GetLayerwiseSummationMethod();
    GetModelJetCalcMethod();
    GetModelPileCalcMethod();
    GetModelRegularJetModelType();
    GetModelIrregularJetModelType();
    GetModelPileCountType();
    GetModelPileType();
}

void TfrmDebugSettings::MoveMeshIntf2Form(ISettings& settings)
{
    TRef<ISettingsMesh> mesh = settings.GetMesh();
    SetMeshMethod(mesh->GetMethod());
    WriteNumber(edtMeshSideSize, mesh->GetSideSize(), 2);
    WriteInteger(edtMeshApproxCount, mesh->GetApproxCount());
    chbMeshIsLinearLoadsChangeMesh->setChecked(mesh->GetIsLinearLoadsChangeMesh());
    chbMeshIsVisible->setChecked(mesh->GetIsVisible());
    chbMeshIsNewNodesForPiles->setChecked(mesh->GetIsNewNodesForPiles());
}

void TfrmDebugSettings::MoveMeshForm2Intf(ISettings& settings)
{
    TRef<ISettingsMesh> mesh = settings.GetMesh();
    mesh->SetMethod(GetMeshMethod());
    mesh->SetSideSize(ReadNumber(edtMeshSideSize));
    mesh->SetApproxCount(ReadInteger(edtMeshApproxCount));
    mesh->SetIsLinearLoadsChangeMesh(chbMeshIsLinearLoadsChangeMesh->isChecked());
    mesh->SetIsVisible(chbMeshIsVisible->isChecked());
    mesh->SetIsNewNodesForPiles(chbMeshIsNewNodesForPiles->isChecked());
}

void TfrmDebugSettings::MovePlateIntf2Form(ISettings& settings)
{
    TRef<ISettingsPlate> plate = settings.GetPlate();
    chbPlateIsOneForAll->setChecked(plate->GetIsOneForAll());
    chbPlateIsSoilEnabled->setChecked(plate->GetIsSoilEnabled());
    chbPlateIsBCEnabled->setChecked(plate->GetIsBCEnabled());
}

void TfrmDebugSettings::MovePlateForm2Intf(ISettings& settings)
{
    TRef<ISettingsPlate> plate = settings.GetPlate();
    plate->SetIsOneForAll(chbPlateIsOneForAll->isChecked());
    plate->SetIsSoilEnabled(chbPlateIsSoilEnabled->isChecked());
    plate->SetIsBCEnabled(chbPlateIsBCEnabled->isChecked());
}

void TfrmDebugSettings::MoveFieldsIntf2Form(ISettings& settings)
{
    TRef<ISettingsFields> fields = settings.GetFields();
    TRef<IField2DSettings> field2D = fields->GetField2DSettings();
    SetFieldsCalculationType(field2D->GetCalculationType());
    WriteInteger(edtFieldsRangeCount, field2D->GetRangeCount());
    ReadFieldUserLimits(settings);
    chbFieldsIsEqualSteps->setChecked(field2D->GetIsEqualSteps());
    SyncViewZ(nullptr, fields->GetViewZ());
    chbFieldIsViewZAuto->setChecked(fields->GetIsViewZAuto());
    chbFieldIsFlatFields->setChecked(fields->GetIsFlatFields());
    chbFieldIsShowBoreholeMesh->setChecked(fields->GetIsShowBoreholeMesh());
    chbFieldIsShowJetMesh->setChecked(fields->GetIsShowJetMesh());
}

void TfrmDebugSettings::MoveFieldsForm2Intf(ISettings& settings)
{
    TRef<ISettingsFields> fields = settings.GetFields();
    TRef<IField2DSettings> field2D = fields->GetField2DSettings();
    field2D->SetCalculationType(GetFieldsCalculationType());
    field2D->SetRangeCount(ReadInteger(edtFieldsRangeCount));
    WriteFieldUserLimits();
    field2D->SetIsEqualSteps(chbFieldsIsEqualSteps->isChecked());
    fields->SetViewZ(ReadNumber(edtFieldsViewZ));
    fields->SetIsViewZAuto(chbFieldIsViewZAuto->isChecked());
    fields->SetIsFlatFields(chbFieldIsFlatFields->isChecked());
    fields->SetIsShowBoreholeMesh(chbFieldIsShowBoreholeMesh->isChecked());
    fields->SetIsShowJetMesh(chbFieldIsShowJetMesh->isChecked());
}

void TfrmDebugSettings::MoveDebugIntf2Form(ISettings& settings)
{
    TRef<ISettingsDebug> debug = settings.GetDebug();
    chbDebugIsSaveIterations->setChecked(debug->GetIsSaveIterations());
    cbxDebugCurrIterIndex->setCurrentIndex(debug->GetCurrIterIndex());
    SetDebugAlphaBlend(debug->GetAlphaBlend());
    chbDebugIsDecreasePolygonCount->setChecked(debug->GetIsDecreasePolygonCount());
    chbDebugIsNewCalcStop->setChecked(debug->GetIsNewCalcStop());
    chbDebugIsSkipSchemeCheck->setChecked(debug->GetIsSkipSchemeCheck());
    edtDebugCurrPlateIndex->setValue(debug->GetCurrPlateIndex());
    edtDebugCurrAreaIndex->setValue(debug->GetCurrAreaIndex());
    edtDebugCurrPlgnIndex->setValue(debug->GetCurrPlgnIndex());
    edtDebugCurrElemIndex->setValue(debug->GetCurrElemIndex());
    chbDebugIsShowPileNums->setChecked(debug->GetIsShowPileNums());
}

void TfrmDebugSettings::MoveDebugForm2Intf(ISettings& settings)
{
    TRef<ISettingsDebug> debug = settings.GetDebug();
    debug->SetIsSaveIterations(chbDebugIsSaveIterations->isChecked());
    debug->SetCurrIterIndex(cbxDebugCurrIterIndex->currentIndex());
    debug->SetAlphaBlend(GetDebugAlphaBlend());
    debug->SetIsDecreasePolygonCount(chbDebugIsDecreasePolygonCount->isChecked());
    debug->SetIsNewCalcStop(chbDebugIsNewCalcStop->isChecked());
    debug->SetIsSkipSchemeCheck(chbDebugIsSkipSchemeCheck->isChecked());
    debug->SetCurrPlateIndex(edtDebugCurrPlateIndex->value());
    debug->SetCurrAreaIndex(edtDebugCurrAreaIndex->value());
    debug->SetCurrPlgnIndex(edtDebugCurrPlgnIndex->value());
    debug->SetCurrElemIndex(edtDebugCurrElemIndex->value());
    debug->SetIsShowPileNums(chbDebugIsShowPileNums->isChecked());
}

void TfrmDebugSettings::MoveCalcIntf2Form(ISettings& settings)
{
    TRef<ISettingsCalc> calc = settings.GetCalc();
    SetCalcMethod(calc->GetMethod());
    SetCalcCoeffReductionMethod(calc->GetCoeffReductionMethod());
    chbCalcIsUseResultingForce->setChecked(calc->GetIsUseResultingForce());
    chbCalcIsGrowingProgress->setChecked(calc->GetIsGrowingProgress());
    SetCalcNormType(calc->GetNormType());
    SetCalcLSLower(calc->GetLSLower());
    SetCalcLSUpper(calc->GetLSUpper());
    WriteNumber(edtCalcNormEps, calc->GetNormEps(), 8);
    WriteNumber(edtCalcNormEpsForAM, calc->GetNormEpsForAM(), 8);
    chbCalcIsDivideCalcLayersBySoil->setChecked(calc->GetIsDivideCalcLayersBySoil());
    WriteNumber(edtCalcCrossPolygonsEps, calc->GetCrossPolygonsEps(), 8);
    chbCalcIsRoundValues->setChecked(calc->GetIsRoundValues());
    WriteInteger(edtCalcRoundValuesDigits, calc->GetRoundValuesDigits());
    SetCalcPileStiffnessMethod(calc->GetPileStiffnessMethod());
}

void TfrmDebugSettings::MoveCalcForm2Intf(ISettings& settings)
{
    TRef<ISettingsCalc> calc = settings.GetCalc();
    calc->SetMethod(GetCalcMethod());
    calc->SetCoeffReductionMethod(GetCalcCoeffReductionMethod());
    calc->SetIsUseResultingForce(chbCalcIsUseResultingForce->isChecked());
    calc->SetIsGrowingProgress(chbCalcIsGrowingProgress->isChecked());
    calc->SetNormType(GetCalcNormType());
    calc->SetLSLower(GetCalcLSLower());
    calc->SetLSUpper(GetCalcLSUpper());
    calc->SetNormEps(ReadNumber(edtCalcNormEps));
    calc->SetNormEpsForAM(ReadNumber(edtCalcNormEpsForAM));
    calc->SetIsDivideCalcLayersBySoil(chbCalcIsDivideCalcLayersBySoil->isChecked());
    calc->SetCrossPolygonsEps(ReadNumber(edtCalcCrossPolygonsEps));
    calc->SetIsRoundValues(chbCalcIsRoundValues->isChecked());
    calc->SetRoundValuesDigits(ReadInteger(edtCalcRoundValuesDigits));
    calc->SetPileStiffnessMethod(GetCalcPileStiffnessMethod());
}

void TfrmDebugSettings::MoveSoilIntf2Form(ISettings& settings)
{
    TRef<ISettingsSoil> soil = settings.GetSoil();
    TRef<ISoilLayerParams> layers = soil->GetLayerParams();
    WriteNumber(edtSoilDh, layers->GetDh(), 3);
    WriteNumber(edtSoilECoef, layers->GetECoef(), 3);
    WriteNumber(edtSoilKCoef, layers->GetKCoef(), 3);
    chbSoilIsSetCoSRToMin->setChecked(soil->GetIsSetCoSRToMin());
    chbSoilIsSurfaceCoefForSpSc->setChecked(soil->GetIsSurfaceCoefForSpSc());
    chbSoilIsUseReactionCalcPrecision->setChecked(soil->GetIsUseReactionCalcPrecision());
    SetSoilReactionCalcPrecision(soil->GetReactionCalcPrecision());
    SetSoilDesignRBottomType(soil->GetDesignRBottomType());
    chbSoilIsFixSzgammaForCF->setChecked(soil->GetIsFixSzgammaForCF());
    SetLayerwiseSummationMethod(soil->GetLayerwiseSummationMethod());
}

void TfrmDebugSettings::MoveSoilForm2Intf(ISettings& settings)
{
    TRef<ISettingsSoil> soil = settings.GetSoil();
    TRef<ISoilLayerParams> layers = soil->GetLayerParams();
    layers->SetDh(ReadNumber(edtSoilDh));
    layers->SetECoef(ReadNumber(edtSoilECoef));
    layers->SetKCoef(ReadNumber(edtSoilKCoef));
    soil->SetIsSetCoSRToMin(chbSoilIsSetCoSRToMin->isChecked());
    soil->SetIsSurfaceCoefForSpSc(chbSoilIsSurfaceCoefForSpSc->isChecked());
    soil->SetIsUseReactionCalcPrecision(chbSoilIsUseReactionCalcPrecision->isChecked());
    soil->SetReactionCalcPrecision(GetSoilReactionCalcPrecision());
    soil->SetDesignRBottomType(GetSoilDesignRBottomType());
    soil->SetIsFixSzgammaForCF(chbSoilIsFixSzgammaForCF->isChecked());
    soil->SetLayerwiseSummationMethod(GetLayerwiseSummationMethod());
}

void TfrmDebugSettings::MoveModelIntf2Form(ISettings& settings)
{
    TRef<ISettingsModel> model = settings.GetModel();
    SetModelJetCalcMethod(model->GetJetCalcMethod());
    SetModelPileCalcMethod(model->GetPileCalcMethod());
    chbModelIsCutJetFromSoil->setChecked(model->GetIsCutJetFromModel());
    SetModelRegularJetModelType(model->GetRegularJetModelType());
    SetModelIrregularJetModelType(model->GetIrregularJetModelType());
    SetModelPileCountType(model->GetPileCountType());
    SetModelPileType(model->GetPileType());
}

void TfrmDebugSettings::MoveModelForm2Intf(ISettings& settings)
{
    TRef<ISettingsModel> model = settings.GetModel();
    model->SetJetCalcMethod(GetModelJetCalcMethod());
    model->SetPileCalcMethod(GetModelPileCalcMethod());
    model->SetIsCutJetFromModel(chbModelIsCutJetFromSoil->isChecked());
    model->SetRegularJetModelType(GetModelRegularJetModelType());
    model->SetIrregularJetModelType(GetModelIrregularJetModelType());
    model->SetPileCountType(GetModelPileCountType());
    model->SetPileType(GetModelPileType());
}

// The user limits live in every per-field object; the window shows those
// of the first one and gives them back to that one only.
void TfrmDebugSettings::ReadFieldUserLimits(ISettings& settings)
{
    FLimitsSource = nullptr;
    TRef<ISettingsFields> fields = settings.GetFields();
    if (fields->GetOneFieldSettingsCount() < 1)
        return;
    FLimitsSource = fields->GetOneFieldSettings(0);
    FLimitsUseRead = FLimitsSource->GetIsUseMinimum();
    chbFieldsIsUseExtremums->setChecked(FLimitsUseRead);
    WriteNumber(edtFieldsMinimum, FLimitsSource->GetMinimum(), 2);
    WriteNumber(edtFieldsMaximum, FLimitsSource->GetMaximum(), 2);
}

void TfrmDebugSettings::WriteFieldUserLimits()
{
    if (!FLimitsSource)
        return;
    // The use flags change only with the box, so flags that differ are kept.
    if (chbFieldsIsUseExtremums->isChecked() != FLimitsUseRead) {
        FLimitsSource->SetIsUseMinimum(chbFieldsIsUseExtremums->isChecked());
        FLimitsSource->SetIsUseMaximum(chbFieldsIsUseExtremums->isChecked());
        FLimitsUseRead = chbFieldsIsUseExtremums->isChecked();
    }
    FLimitsSource->SetMinimum(ReadNumber(edtFieldsMinimum));
    FLimitsSource->SetMaximum(ReadNumber(edtFieldsMaximum));
}

void TfrmDebugSettings::PrepareIterationList()
{
    THeldSignals held(this);
    cbxDebugCurrIterIndex->clear();
    TRef<IResults> results = FProject ? FProject->GetResults() : nullptr;
    TRef<IResultsInfo> info = results ? results->GetInfo() : nullptr;
    TRef<IResultsIterations> iterations = info ? info->GetIterations() : nullptr;
    const int32_t count = iterations ? iterations->GetIterationCount() : 0;
    for (int32_t i = 0; i < count; ++i)
        cbxDebugCurrIterIndex->addItem(Format(u"Итерация %2d", {i}));
    cbxDebugCurrIterIndex->setCurrentIndex(count - 1);
}

// ------------------------------------------------------------ numbers

void TfrmDebugSettings::WriteNumber(QLineEdit* edit, double value, int32_t digits)
{
    TControlHelper::WriteFloatValueD(edit, value, 1, digits);
    FShownValues.Remember(edit, value);
}

double TfrmDebugSettings::ReadNumber(QLineEdit* edit) const
{
    if (const std::optional<double> shown = FShownValues.Unchanged(edit))
        return *shown;
    return TControlHelper::ReadFloatValue(edit, 1, true);
}

void TfrmDebugSettings::WriteInteger(QLineEdit* edit, int32_t value) { edit->setText(QString::number(value)); }

int32_t TfrmDebugSettings::ReadInteger(const QLineEdit* edit)
{
    bool ok = false;
    const int32_t value = edit->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

uint8_t TfrmDebugSettings::GetDebugAlphaBlend() const
{
    bool ok = false;
    const int32_t value = edtDebugAlphaBlend->text().trimmed().toInt(&ok);
    if (!ok)
        throw ECEInvalidValue(QStringLiteral("«Непрозрачность»"));
    return static_cast<uint8_t>(value & 0xFF);
}

void TfrmDebugSettings::SetDebugAlphaBlend(uint8_t value) { WriteInteger(edtDebugAlphaBlend, value); }

// ------------------------------------------------------------ view Z

double TfrmDebugSettings::TbrViewZ_GUI2Real(int32_t position) const
{
    const int32_t min = tbrFieldViewZ->minimum(), max = tbrFieldViewZ->maximum();
    if (min == max)
        throw ECEInvalidValue(
            QStringLiteral("TfrmDebugSettings.TbrViewZ_GUI2Real: tbrFieldViewZ.Min, tbrFieldViewZ.Max"));
    return ViewZRange * (position - min) / (max - min) + ViewZMin;
}

int32_t TfrmDebugSettings::TbrViewZ_Real2GUI(double z) const
{
    const int32_t min = tbrFieldViewZ->minimum(), max = tbrFieldViewZ->maximum();
    return RoundHalfToEven((max - min) / ViewZRange * (z - ViewZMin) + min);
}

void TfrmDebugSettings::SyncViewZ(QObject* sender, double z)
{
    {
        FIsViewZSyncOn = false;
        struct TSwitchBack
        {
            bool& Switch;
            ~TSwitchBack() { Switch = true; }
        } switchBack{FIsViewZSyncOn};
        if (sender != edtFieldsViewZ) {
            edtFieldsViewZ->setText(std::isnan(z) ? QString() : FloatToStrF(z, TFloatFormat::ffFixed, 15, 2));
            FShownValues.Remember(edtFieldsViewZ, z);
        }
        // A box that holds no number leaves the slider where it is.
        if (sender != tbrFieldViewZ && !std::isnan(z))
            tbrFieldViewZ->setValue(TbrViewZ_Real2GUI(z));
    }
    if (chbFieldIsViewZAuto->isChecked())
        ApplyViewZ();
}

void TfrmDebugSettings::ApplyViewZ()
{
    if (!FSettings)
        return;
    FSettings->GetFields()->SetViewZ(ReadNumber(edtFieldsViewZ));
    Refresh();
}

// ------------------------------------------------------------ actions

void TfrmDebugSettings::Refresh()
{
    if (FResultManager)
        FResultManager->Refresh();
}

void TfrmDebugSettings::ApplyCurrIterIndex()
{
    if (FSettings)
        FSettings->GetDebug()->SetCurrIterIndex(cbxDebugCurrIterIndex->currentIndex());
    Refresh();
}

void TfrmDebugSettings::ApplyDebugIndex(QSpinBox* spin)
{
    if (FSettings) {
        TRef<ISettingsDebug> debug = FSettings->GetDebug();
        if (spin == edtDebugCurrAreaIndex)
            debug->SetCurrAreaIndex(spin->value());
        else if (spin == edtDebugCurrPlgnIndex)
            debug->SetCurrPlgnIndex(spin->value());
        else // the element box, and the plate box re-applies the element index
            debug->SetCurrElemIndex(edtDebugCurrElemIndex->value());
    }
    Refresh();
}

void TfrmDebugSettings::ApplyDefaultNormParams()
{
    if (!FSettings || cbxCalcCondition->currentIndex() < 0)
        return;
    TRef<ISettingsCalc> calc = FSettings->GetCalc();
    calc->SetDefaultNormParams(GetCalcNormType());
    WriteNumber(edtCalcNormEps, calc->GetNormEps(), 8);
    WriteNumber(edtCalcNormEpsForAM, calc->GetNormEpsForAM(), 8);
}

void TfrmDebugSettings::ApplyUseExtremums()
{
    if (!FSettings)
        return;
    TRef<IField2DSettings> field2D = FSettings->GetFields()->GetField2DSettings();
    field2D->SetCalculationType(GetFieldsCalculationType());
    field2D->SetRangeCount(ReadInteger(edtFieldsRangeCount));
    WriteFieldUserLimits();
    Refresh();
}

void TfrmDebugSettings::SetBoundaryConditions()
{
    const TArrInt lines = StrToArrInt(edtBCLineNums->text());
    if (lines.empty() || !FProject)
        return;
    TRef<IModel> model = FProject->GetModel();
    TRef<IPlateList> plates = model ? model->GetPlates() : nullptr;
    if (!plates || plates->GetCount() < 1)
        return;
    TRef<IKVPolygonList> polygons = plates->GetItem(0)->GetPolygons();
    if (!polygons || polygons->GetCount() < 1)
        return;
    const int32_t n = polygons->GetItem(0)->GetPoints()->GetCount();
    const double values[] = {TDoubleStrConverter::StrToDouble(edtBCUZ->text()),
                             TDoubleStrConverter::StrToDouble(edtBCFiX->text()),
                             TDoubleStrConverter::StrToDouble(edtBCFiY->text())};
    TRef<IBoundaryConditions> conditions = model->GetBoundaryConditions();
    for (const int32_t j : lines) {
        if (j > n - 1)
            continue;
        TRef<IBoundaryCondition> bc = conditions->GetCondition(j, j < n - 1 ? j + 1 : 0);
        for (int32_t component = 0; component < 3; ++component)
            bc->SetValue(component, values[component]);
    }
}

void TfrmDebugSettings::MergePlates(bool all)
{
    if (!FProject)
        return;
    if (all)
        FProject->MergeAllPlates();
    else
        FProject->MergePlatesByIDs(StrToArrInt(edtMergePlateIDs->text()));
}

void TfrmDebugSettings::LoadPointLoads()
{
    TFileDialogParams params;
    if (!FProject || !FFileDialogs || !FFileDialogs->ExecuteOpen(params))
        return;
    if (TRef<IDebugTools> tools = FProject->GetDebugTools())
        tools->LoadPointLoads(params.FileName);
}

void TfrmDebugSettings::SaveMesh()
{
    TFileDialogParams params;
    if (!FProject || !FFileDialogs || !FFileDialogs->ExecuteSave(params))
        return;
    if (TRef<IDebugTools> tools = FProject->GetDebugTools())
        tools->SaveMesh(params.FileName, 0);
}

void TfrmDebugSettings::ShowPlateSummary()
{
    TRef<IResults> results = FProject ? FProject->GetResults() : nullptr;
    if (!results || !results->IsValid())
        return;
    TRef<IPlateSummary> s =
        results->GetInfo()->GetPlateSummary(edtDebugCurrPlateIndex->value(), cbxDebugCurrIterIndex->currentIndex());
    if (!s || !FMessager)
        return;
    const QString text =
        Format(u"PMin - PMax - PAvg:\r\n%.1f кПа - %.1f кПа - %.1f кПа\r\n"
               u"SgMin - SgMax - SgAvg - SgGrd:\r\n%.2f см - %.2f см - %.2f см - %.3f\r\n"
               u"SpMin - SpMax - SpAvg - SpGrd:\r\n%.2f см - %.2f см - %.2f см - %.3f\r\n"
               u"HMin - HMax - HAvg:\r\n%.2f м - %.2f м - %.2f м",
               {s->GetPMin() / 1000, s->GetPMax() / 1000, s->GetPAvg() / 1000, s->GetSgMin() * 100, s->GetSgMax() * 100,
                s->GetSgAvg() * 100, s->GetSgGrad(), s->GetSpMin() * 100, s->GetSpMax() * 100, s->GetSpAvg() * 100,
                s->GetSpGrad(), s->GetHMin(), s->GetHMax(), s->GetHAvg()});
    FMessager->MessageDlg(text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK});
}

// ------------------------------------------------------------ lists

TMeshMethod TfrmDebugSettings::GetMeshMethod() const
{
    return ComboValue<TMeshMethod>(cbxMeshMethod, "TfrmDebugSettings.GetMeshMethod: cbxMeshMethod.ItemIndex");
}
void TfrmDebugSettings::SetMeshMethod(TMeshMethod value)
{
    SetComboValue(cbxMeshMethod, value, "TfrmDebugSettings.SetMeshMethod: Value");
}
TF2DCalculationType TfrmDebugSettings::GetFieldsCalculationType() const
{
    return ComboValue<TF2DCalculationType>(
        cbxFieldsCalculationType, "TfrmDebugSettings.GetFieldsCalculationType: cbxFieldsCalculationType.ItemIndex");
}
void TfrmDebugSettings::SetFieldsCalculationType(TF2DCalculationType value)
{
    SetComboValue(cbxFieldsCalculationType, value, "TfrmDebugSettings.SetFieldsCalculationType: Value");
}
TCalcMethod TfrmDebugSettings::GetCalcMethod() const
{
    return ComboValue<TCalcMethod>(cbxCalcMethod, "TfrmDebugSettings.GetCalcMethod: cbxCalcMethod.ItemIndex");
}
void TfrmDebugSettings::SetCalcMethod(TCalcMethod value)
{
    SetComboValue(cbxCalcMethod, value, "TfrmDebugSettings.SetCalcMethod: Value");
}
TCoeffReductionMethod TfrmDebugSettings::GetCalcCoeffReductionMethod() const
{
    return ComboValue<TCoeffReductionMethod>(
        cbxCoeffReductionMethod, "TfrmDebugSettings.GetCalcCoeffReductionMethod: cbxCoeffReductionMethod.ItemIndex");
}
void TfrmDebugSettings::SetCalcCoeffReductionMethod(TCoeffReductionMethod value)
{
    SetComboValue(cbxCoeffReductionMethod, value, "TfrmDebugSettings.SetCalcCoeffReductionMethod: Value");
}
TCalcNormType TfrmDebugSettings::GetCalcNormType() const
{
    return ComboValue<TCalcNormType>(cbxCalcCondition, "TfrmDebugSettings.GetCalcNormType: cbxCalcCondition.ItemIndex");
}
void TfrmDebugSettings::SetCalcNormType(TCalcNormType value)
{
    SetComboValue(cbxCalcCondition, value, "TfrmDebugSettings.SetCalcNormType: Value");
}
TCalcLSLower TfrmDebugSettings::GetCalcLSLower() const
{
    return chbIsCalcLSLower->isChecked() ? TCalcLSLower::clslOn : TCalcLSLower::clslOff;
}
void TfrmDebugSettings::SetCalcLSLower(TCalcLSLower value)
{
    if (value != TCalcLSLower::clslOn && value != TCalcLSLower::clslOff)
        throw ECEInvalidValue(QStringLiteral("TfrmDebugSettings.SetCalcLSLower: Value"));
    chbIsCalcLSLower->setChecked(value == TCalcLSLower::clslOn);
}
TCalcLSUpper TfrmDebugSettings::GetCalcLSUpper() const
{
    return ComboValue<TCalcLSUpper>(cbxCalcLSUpper, "TfrmDebugSettings.GetCalcLSUpper: cbxCalcLSUpper.ItemIndex");
}
void TfrmDebugSettings::SetCalcLSUpper(TCalcLSUpper value)
{
    SetComboValue(cbxCalcLSUpper, value, "TfrmDebugSettings.SetCalcLSUpper: Value");
}
TPileStiffnessMethod TfrmDebugSettings::GetCalcPileStiffnessMethod() const
{
    return ComboValue<TPileStiffnessMethod>(
        cbxCalcPileStiffnessMethod,
        "TfrmDebugSettings.GetCalcPileStiffnessMethod: cbxCalcPileStiffnessMethod.ItemIndex");
}
void TfrmDebugSettings::SetCalcPileStiffnessMethod(TPileStiffnessMethod value)
{
    SetComboValue(cbxCalcPileStiffnessMethod, value, "TfrmDebugSettings.SetCalcPileStiffnessMethod: Value");
}
TSoilReactionCalcPrecision TfrmDebugSettings::GetSoilReactionCalcPrecision() const
{
    return ComboValue<TSoilReactionCalcPrecision>(
        cbxSoilReactionCalcPrecision,
        "TfrmDebugSettings.GetSoilReactionCalcPrecision: cbxSoilReactionCalcPrecision.ItemIndex");
}
void TfrmDebugSettings::SetSoilReactionCalcPrecision(TSoilReactionCalcPrecision value)
{
    SetComboValue(cbxSoilReactionCalcPrecision, value, "TfrmDebugSettings.SetSoilReactionCalcPrecision: Value");
}
TDesignRBottomType TfrmDebugSettings::GetSoilDesignRBottomType() const
{
    return ComboValue<TDesignRBottomType>(
        cbxSoilDesignRBottomType, "TfrmDebugSettings.GetSoilDesignRBottomType: cbxSoilDesignRBottomType.ItemIndex");
}
void TfrmDebugSettings::SetSoilDesignRBottomType(TDesignRBottomType value)
{
    SetComboValue(cbxSoilDesignRBottomType, value, "TfrmDebugSettings.SetSoilDesignRBottomType: Value");
}
TLayerwiseSummationMethod TfrmDebugSettings::GetLayerwiseSummationMethod() const
{
    return ComboValue<TLayerwiseSummationMethod>(
        cbxSoilLayerwiseSummationMethod,
        "TfrmDebugSettings.GetLayerwiseSummationMethod: cbxSoilLayerwiseSummationMethod.ItemIndex");
}
void TfrmDebugSettings::SetLayerwiseSummationMethod(TLayerwiseSummationMethod value)
{
    SetComboValue(cbxSoilLayerwiseSummationMethod, value, "TfrmDebugSettings.SetLayerwiseSummationMethod: Value");
}
// The getter's text names the list as the developers always have
// ("cbxJetCalcMethod").
TJetCalcMethod TfrmDebugSettings::GetModelJetCalcMethod() const
{
    return ComboValue<TJetCalcMethod>(cbxModelJetCalcMethod,
                                      "TfrmDebugSettings.GetModelJetCalcMethod: cbxJetCalcMethod.ItemIndex");
}
void TfrmDebugSettings::SetModelJetCalcMethod(TJetCalcMethod value)
{
    SetComboValue(cbxModelJetCalcMethod, value, "TfrmDebugSettings.SetModelJetCalcMethod: Value");
}
TPileCalcMethod TfrmDebugSettings::GetModelPileCalcMethod() const
{
    return ComboValue<TPileCalcMethod>(cbxModelPileCalcMethod,
                                       "TfrmDebugSettings.GetModelPileCalcMethod: cbxModelPileCalcMethod.ItemIndex");
}
void TfrmDebugSettings::SetModelPileCalcMethod(TPileCalcMethod value)
{
    SetComboValue(cbxModelPileCalcMethod, value, "TfrmDebugSettings.SetModelPileCalcMethod: Value");
}
TJetModelType TfrmDebugSettings::GetModelRegularJetModelType() const
{
    return ComboValue<TJetModelType>(cbxModelRegularJetModelType,
                                     "TfrmDebugSettings.GetModelRegularJetModelType: cbxModelRegularJetModelType");
}
void TfrmDebugSettings::SetModelRegularJetModelType(TJetModelType value)
{
    SetComboValue(cbxModelRegularJetModelType, value, "TfrmDebugSettings.SetModelRegularJetModelType: Value");
}
TJetModelType TfrmDebugSettings::GetModelIrregularJetModelType() const
{
    return ComboValue<TJetModelType>(cbxModelIrregularJetModelType,
                                     "TfrmDebugSettings.GetModelIrregularJetModelType: cbxModelIrregularJetModelType");
}
void TfrmDebugSettings::SetModelIrregularJetModelType(TJetModelType value)
{
    SetComboValue(cbxModelIrregularJetModelType, value, "TfrmDebugSettings.SetModelIrregularJetModelType: Value");
}
TPileCountType TfrmDebugSettings::GetModelPileCountType() const
{
    return ComboValue<TPileCountType>(cbxPileCountType,
                                      "TfrmDebugSettings.GetModelPileCountType: cbxPileCountType.ItemIndex");
}
void TfrmDebugSettings::SetModelPileCountType(TPileCountType value)
{
    SetComboValue(cbxPileCountType, value, "TfrmDebugSettings.SetModelPileCountType: Value");
}
TPileType TfrmDebugSettings::GetModelPileType() const
{
    return ComboValue<TPileType>(cbxPileType, "TfrmDebugSettings.GetModelPileType: cbxPileType.ItemIndex");
}
void TfrmDebugSettings::SetModelPileType(TPileType value)
{
    SetComboValue(cbxPileType, value, "TfrmDebugSettings.SetModelPileType: Value");
}
