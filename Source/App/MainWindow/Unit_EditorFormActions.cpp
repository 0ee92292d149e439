// The main window's actions, its ribbon and the result display controls.
#include "Source/App/MainWindow/Unit_EditorForm.h"

#include "Source/App/Debug/UndoForm.h"
#include "Source/App/MainWindow/Unit_Ribbon.h"
#include "Source/App/Unit_Messager.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Controls/Unit_InputController.h"
#include "Common/Graphics/Field2D/External.h"
#include "Common/Unit_CommonExceptions.h"
#include "Common/Unit_Util.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <exception>
#include <new>

namespace {

const QString KHelpFooter = QStringLiteral("Нажмите F1 для справки");

// The caption as a screen tip's header: no accelerator mark, no padding.
QString PlainCaption(const QString& caption) { return QString(caption).remove(QLatin1Char('&')).trimmed(); }

// A rich tool tip: the header in bold, the description, the footer.
QString ScreenTip(const QString& header, const QString& description)
{
    // The header and the description are HTML-escaped, so a caption holding '<' or '&' shows as
    // text and is not read as markup. The fixed footer goes in as it is.
    QString tip = QStringLiteral("<b>%1</b>").arg(header.toHtmlEscaped());
    // With an empty description the tip has only the bold header, the rule and the footer. No
    // empty line is left between them.
    if (!description.isEmpty())
        tip += QStringLiteral("<br>%1").arg(description.toHtmlEscaped());
    return tip + QStringLiteral("<hr><i>%1</i>").arg(KHelpFooter);
}

// The icon of an action: its name without the "act" prefix.
QString IconName(const char* actionName)
{
    // The name is Latin-1, as every object name passed to NewAction is.
    QString name = QString::fromLatin1(actionName);
    // "act" is tested before "ac" because every "act" name also starts with "ac". Testing "ac"
    // first would leave a stray 't'. For example, "actLoadDXF" gives "LoadDXF" and "acSmoothField"
    // gives "SmoothField".
    if (name.startsWith(QLatin1String("act")))
        return name.mid(3);
    // A name with neither prefix is used as the icon name unchanged.
    return name.startsWith(QLatin1String("ac")) ? name.mid(2) : name;
}

} // namespace

// ---------------------------------------------------------------- actions

void TEditorForm::RunGuarded(const std::function<void()>& effect)
{
    // Runs an effect and turns any exception into a logged, shown failure, so nothing thrown by an
    // action reaches the Qt event loop.
    try {
        effect();
    } catch (const Exception& e) {
        ShowFailure(e.Message());
    } catch (const std::bad_alloc&) {
        ShowFailure(QStringLiteral("Недостаточно памяти для выполнения операции."));
    } catch (const std::exception& e) {
        ShowFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowFailure(QStringLiteral("Непредвиденная ошибка."));
    }
}

// Reports a failure in two ways: it always writes a warning to the Qt log, and it shows an error
// dialog only when a messager is present.
void TEditorForm::ShowFailure(const QString& reason)
{
    // noquote keeps the reason from being wrapped in quotes and escaped in the log line.
    qWarning().noquote() << "The main window's operation failed:" << reason;
    if (FMessager)
        FMessager->ShowMessageCF(reason, TMsgDlgType::mtError);
}

// Every action in the window is made here. The name becomes the object name and, without its
// "act"/"ac" prefix, the icon name. The hint is both the status tip and the screen tip's
// description.
QAction* TEditorForm::NewAction(const char* name, const QString& caption, const QString& hint,
                                const QKeySequence& shortcut, const QString& screenTipHeader)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(hint);
    // When no header is given, the plain caption serves as the header. Actions with an empty
    // caption, such as actCalcSettings, pass a header so the tip still has a title.
    action->setToolTip(ScreenTip(screenTipHeader.isEmpty() ? PlainCaption(caption) : screenTipHeader, hint));
    // The icon is looked up by the derived name; for example, "actSaveProject" asks for
    // "SaveProject".
    action->setIcon(RibbonIcon(IconName(name)));
    // An empty key sequence leaves the action with no shortcut and its default context.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // WindowShortcut lets the key work anywhere inside this window, not only while a ribbon
        // button has focus.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // The window holds every action, so their shortcuts work wherever the
    // focus is in it.
    addAction(action);
    // The action is parented to the window, so the window owns it and deletes it with itself.
    return action;
}

// Creates the file, editor-state, result and developer actions in turn. This must run before
// BuildRibbon, which places these pointers on the ribbon.
void TEditorForm::CreateActions()
{
    // File actions come first; this group also holds undo/redo, screenshot, merge, section panel
    // and ortho.
    CreateFileActions();
    CreateEditorStateActions();
    CreateResultActions();
    CreateDeveloperActions();
}

void TEditorForm::CreateFileActions()
{
    // Each file action gets its caption, its hint and, where it has one, a standard Ctrl key.
    actNewProject = NewAction("actNewProject", QStringLiteral("Новый"), QStringLiteral("Новый проект"),
                              QKeySequence(Qt::CTRL | Qt::Key_N));
    actOpenProject = NewAction("actOpenProject", QStringLiteral("Открыть"),
                               QStringLiteral("Открыть существующий проект"), QKeySequence(Qt::CTRL | Qt::Key_O));
    actSaveProject = NewAction("actSaveProject", QStringLiteral("Сохранить"), QStringLiteral("Сохранить проект"),
                               QKeySequence(Qt::CTRL | Qt::Key_S));
    actSaveProjectAs =
        NewAction("actSaveProjectAs", QStringLiteral("Сохранить как..."),
                  QStringLiteral("Сохранить проект под новым именем"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    // A checkable option rather than a command: its mark is read by actLoadLastExecute and set by
    // ReadLoadLastProjectSettings.
    actLoadLast = NewAction("actLoadLast", QStringLiteral("Загружать последний проект"),
                            QStringLiteral("Автоматически загружать последний поект при запуске приложения"));
    actLoadLast->setCheckable(true);
    actLoadDXF = NewAction("actLoadDXF", QStringLiteral("Импорт из &DXF"), QString());
    actExit = NewAction("actExit", QStringLiteral("Выход"), QStringLiteral("Завершение работы"));
    actHelp = NewAction("actHelp", QStringLiteral("Справка"), QString(), QKeySequence(Qt::Key_F1));
    actAbout = NewAction("actAbout", QStringLiteral("О программе"), QString());
    actAppSettings = NewAction("actAppSettings", QStringLiteral("Настройки"), QStringLiteral("Настройки приложения"));
    // The calculation settings action has no caption. It becomes the dialog launcher of the
    // "Расчет" group, and its screen tip takes the header "Расчет".
    actCalcSettings =
        NewAction("actCalcSettings", QString(), QStringLiteral("Настройки расчета"), {}, QStringLiteral("Расчет"));
    actCalc =
        NewAction("actCalc", QStringLiteral("Расчет "), QStringLiteral("Запуск расчета"), {}, QStringLiteral("Расчет"));
    actReport = NewAction("actReport", QStringLiteral("Отчёт"), QStringLiteral("Генерирование отчета"));
    actUndo = NewAction("actUndo", QStringLiteral("Отменить"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    actRedo = NewAction("actRedo", QStringLiteral("Вернуть"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    // The window's filter runs undo and redo; their shortcuts are shown only.
    for (QAction* action : {actUndo, actRedo})
        action->setShortcutContext(Qt::WidgetShortcut);
    actScreenShot = NewAction("actScreenShot", QString(), QStringLiteral("Скопировать изображение в буфер обмена"), {},
                              QStringLiteral("Снимок"));
    actGluePlates = NewAction("actGluePlates", QStringLiteral("Склеить"), QStringLiteral("Слияние ВСЕХ смежных плит"),
                              {}, QStringLiteral("Слить"));
    actShowSectionPnl =
        NewAction("actShowSectionPnl", QStringLiteral("Показать"),
                  QStringLiteral("Управление видимостью панели сечения грунта"), {}, QStringLiteral("Показать"));
    actShowSectionPnl->setCheckable(true);
    // F8 toggles ortho drawing. Being checkable, its mark is the switch's value, which
    // actOrtoLinesExecute copies to the editor settings.
    actOrtoLines = NewAction("actOrtoLines", QString(), QStringLiteral("Линии параллельные координатным осям"),
                             QKeySequence(Qt::Key_F8), QStringLiteral("Ортогональное черчение"));
    actOrtoLines->setCheckable(true);

    // Wires an action to a parameterless IProjectManager member through a member-function pointer.
    // The call runs inside FileCommand, so the editor's pending edits are committed before the
    // manager acts.
    auto fileCommand = [this](QAction* action, void (IProjectManager::*command)()) {
        OnTriggered(action,
                    [this, command] { FileCommand([command](IProjectManager& manager) { (manager.*command)(); }); });
    };
    fileCommand(actNewProject, &IProjectManager::NewProject);
    fileCommand(actOpenProject, &IProjectManager::OpenProject);
    // Save and Save As go through FileCommand too, written as lambdas that call the manager
    // directly.
    OnTriggered(actSaveProject, [this] { FileCommand([](IProjectManager& manager) { manager.SaveProject(); }); });
    OnTriggered(actSaveProjectAs, [this] { FileCommand([](IProjectManager& manager) { manager.SaveProjectAs(); }); });
    OnTriggered(actLoadLast, [this] { actLoadLastExecute(); });
    OnTriggered(actLoadDXF, [this] { actLoadDXFExecute(); });
    // close() goes through the window's normal close path rather than quitting the application
    // directly.
    OnTriggered(actExit, [this] { close(); });
    // Help and About do nothing when no application object is available.
    OnTriggered(actHelp, [this] {
        if (const TRef<IPlateApplication> app = Application())
            app->RunHelp();
    });
    OnTriggered(actAbout, [this] {
        if (const TRef<IPlateApplication> app = Application())
            app->ShowFormAbout();
    });
    // The settings commands pass fixed numeric codes through ExecAppCommand to the application.
    OnTriggered(actAppSettings, [this] { ExecAppCommand(3); });
    OnTriggered(actCalcSettings, [this] { ExecAppCommand(6); });
    // The remaining actions forward to their *Execute handlers further down, with no extra wiring
    // here.
    OnTriggered(actCalc, [this] { actCalcExecute(); });
    OnTriggered(actReport, [this] { actReportExecute(); });
    OnTriggered(actUndo, [this] { actUndoExecute(); });
    OnTriggered(actRedo, [this] { actRedoExecute(); });
    OnTriggered(actScreenShot, [this] { actScreenShotExecute(); });
    OnTriggered(actGluePlates, [this] { actGluePlatesExecute(); });
    OnTriggered(actShowSectionPnl, [this] { actShowSectionPnlExecute(); });
    OnTriggered(actOrtoLines, [this] { actOrtoLinesExecute(); });
}

void TEditorForm::CreateEditorStateActions()
{
    // One row per editor-state action. Action refers to the form's member pointer, so filling a
    // row fills the member. Child chooses ActivateChildState over ActivateState.
    struct TStateAction
    {
        // The member is a reference, so the table can be const while row.Action is still assigned
        // through it. A const struct does not make what a reference member refers to const.
        QAction*& Action;
        const char* Name;
        QString Caption;
        QString Hint;
        QString Header;
        TMdlEditorStateType State;
        bool Child;
    };
    using S = TMdlEditorStateType;
    // The order of the rows decides only the order of creation. Placement on the ribbon is set by
    // BuildModelPage.
    const TStateAction table[] = {
        {actSoils,
         "actSoils",
         QStringLiteral("Грунты"),
         QStringLiteral("Редактирование списка грунтов"),
         {},
         S::esSoils,
         false},
        {actBoreHoles,
         "actBoreHoles",
         QStringLiteral("Скважины"),
         QStringLiteral("Создание скважин"),
         {},
         S::esBoreHoles,
         false},
        {actSoilSectionView, "actSoilSectionView", QStringLiteral("Создать"),
         QStringLiteral("Создание сечения грунтового массива"), QStringLiteral("Создание сечения грунта"),
         S::esSoilSectionCreator, false},
        {actPlateCreate,
         "actPlateCreate",
         QStringLiteral("Плита"),
         QStringLiteral("Создание плит"),
         {},
         S::esPlate,
         false},
        {actPointLoad,
         "actPointLoad",
         QStringLiteral("В точке"),
         QStringLiteral("Создание точечных воздействий"),
         {},
         S::esPntLoads,
         false},
        {actLineLoad,
         "actLineLoad",
         QStringLiteral("На линию"),
         QStringLiteral("Создание нагрузок на линию"),
         {},
         S::esLineLoads,
         false},
        {actPlgnLoad,
         "actPlgnLoad",
         QStringLiteral("На область"),
         QStringLiteral("Создание нагрузок на область"),
         {},
         S::esPlgnLoads,
         false},
        {actJetFields,
         "actJetFields",
         QStringLiteral("Регулярно"),
         QStringLiteral("Создание группы ГЦЭ с регулярной схемой установки"),
         {},
         S::esJetFields,
         false},
        {actIrregJetCreate,
         "actIrregJetCreate",
         QStringLiteral("Нерегулярно"),
         QStringLiteral("Создание группы ГЦЭ с нерегулярной схемой установки"),
         {},
         S::esIrregJetFields,
         false},
        {actPileField,
         "actPileField",
         QStringLiteral("Регулярно"),
         QStringLiteral("Создание группы свай с регулярной схемой установки"),
         {},
         S::esPileFields,
         false},
        {actIrregPileField,
         "actIrregPileField",
         QStringLiteral("Нерегулярно"),
         QStringLiteral("Создание группы свай с нерегулярной схемой установки"),
         {},
         S::esIrregPileFields,
         false},
        {actTranslate,
         "actTranslate",
         QStringLiteral("Перенос"),
         QStringLiteral("Перенос выделеной группы объектов"),
         {},
         S::esObjectsTranslate,
         true},
        {actRotate,
         "actRotate",
         QStringLiteral("Поворот"),
         QStringLiteral("Поворот выделеной группы объектов"),
         {},
         S::esObjectsRotate,
         true},
        {actScale, "actScale", QStringLiteral("Масштаб      "),
         QStringLiteral("Масштабирование выделеной группы объектов"), QStringLiteral("Масштаб"), S::esObjectsScale,
         true},
        {actMeasureLine,
         "actMeasureLine",
         QStringLiteral("Линейка"),
         QStringLiteral("Определение расстояния между двумя точками"),
         {},
         S::esMeasureLine,
         false},
        {actMeasurePolyLine,
         "actMeasurePolyLine",
         QStringLiteral("Полилиния"),
         QStringLiteral("Определение длины ломаной линии"),
         {},
         S::esMeasurePolyLine,
         false},
        {actMeasureArea,
         "actMeasureArea",
         QStringLiteral("Область"),
         QStringLiteral("Определение площади и периметра"),
         {},
         S::esMeasureArea,
         false},
        {actResDiags,
         "actResDiags",
         QStringLiteral("Диаграммы"),
         QStringLiteral("Построение диаграмм расчетных параметров в выбранной точке"),
         {},
         S::esResDiagramsPnt,
         false},
    };
    // For each row, creates the action, makes it checkable and routes its trigger to
    // ToggleEditorState with the row's state and child flag.
    for (const TStateAction& row : table) {
        row.Action = NewAction(row.Name, row.Caption, row.Hint, {}, row.Header);
        row.Action->setCheckable(true);
        // The values are copied out of the row so the lambda captures them by value. The table is
        // local and is gone once this function returns.
        QAction* action = row.Action;
        const TMdlEditorStateType state = row.State;
        const bool child = row.Child;
        OnTriggered(action, [this, action, state, child] { ToggleEditorState(action, state, child); });
    }
    // Plates are drawn from the ribbon like every other object; the
    // polyline measure stays off it.
    actMeasurePolyLine->setVisible(false);
    // Checking one of the two unchecks the other; neither need be checked.
    FTransformGroup = new QActionGroup(this);
    // With ExclusiveOptional, clicking the checked one of these two actions unchecks it and leaves
    // both off. This is unlike the plain Exclusive groups below.
    FTransformGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    FTransformGroup->addAction(actTranslate);
    FTransformGroup->addAction(actScale);
}

void TEditorForm::CreateResultActions()
{
    // One row per ribbon result field. The Header column gives the tip title where it differs from
    // the caption.
    struct TFieldAction
    {
        QAction*& Action;
        const char* Name;
        QString Caption;
        QString Hint;
        QString Header;
        TFieldDataType Type;
    };
    using F = TFieldDataType;
    const TFieldAction fields[] = {
        {actSettlementField, "actSettlementField", QStringLiteral("Осадка"), QStringLiteral("Осадка"),
         QStringLiteral("S       "), F::dtSettlement},
        {actSzpField, "actSzpField", QStringLiteral("P"), QStringLiteral("Давление под плитой"), {}, F::dtSzp},
        {actPlateSettlementField,
         "actPlateSettlementField",
         QStringLiteral("Sp "),
         QStringLiteral("Осадка плиты"),
         {},
         F::dtPlateSettlement},
        {actHcField, "actHcField", QStringLiteral("Hc "), QStringLiteral("Глубина сжимаемой толщи"), {}, F::dtHc},
        {actCoSRField, "actCoSRField", QStringLiteral(" K "), QStringLiteral("Коэффиицент постели"), {}, F::dtCoSR},
    };
    // Each field action toggles its field through ToggleField and is registered with
    // FFieldActionProvider. SetFieldResultsTypeButtonState later finds it by type there.
    for (const TFieldAction& row : fields) {
        row.Action = NewAction(row.Name, row.Caption, row.Hint, {}, row.Header);
        row.Action->setCheckable(true);
        QAction* action = row.Action;
        const TFieldDataType type = row.Type;
        OnTriggered(action, [this, action, type] { ToggleField(action, type); });
        FFieldActionProvider.SetFieldAction(type, action);
    }
    // The developer-only fields register in the same provider, so the results manager can mark
    // them the same way as the ribbon ones.
    CreateDeveloperFieldActions();
    actFieldPileForce = NewAction("actFieldPileForce", QStringLiteral("Сваи - F"), QStringLiteral("Усилия в сваях"));
    actFieldPileSettlement =
        NewAction("actFieldPileSettlement", QStringLiteral("Сваи - S"), QStringLiteral("Осадка свай"));
    // The pile field actions are made separately because they take TPileFieldDataType, and they
    // register through SetPileFieldAction.
    for (auto [action, type] : {std::pair{actFieldPileForce, TPileFieldDataType::pfdtForce},
                                std::pair{actFieldPileSettlement, TPileFieldDataType::pfdtSettlement}}) {
        action->setCheckable(true);
        OnTriggered(action, [this, action, type] { TogglePileField(action, type); });
        FFieldActionProvider.SetPileFieldAction(type, action);
    }

    const QString more = QStringLiteral("Увеличить количество знаков после запятой");
    const QString fewer = QStringLiteral("Уменьшить количество знаков после запятой");
    const QString limits =
        QStringLiteral("Включение / отключение пользовательских настроек границ отображаемого интервала");
    // The plate and pile digit buttons share captions and hints; the pile flag in ChangeDigits
    // tells them apart.
    actFieldAccuracyPlus = NewAction("actFieldAccuracyPlus", QStringLiteral("+0.0"), more);
    actFieldAccuracyMinus = NewAction("actFieldAccuracyMinus", QStringLiteral("-0.0"), fewer);
    actPileFieldAccuracyPlus = NewAction("actPileFieldAccuracyPlus", QStringLiteral("+0.0"), more);
    actPileFieldAccuracyMinus = NewAction("actPileFieldAccuracyMinus", QStringLiteral("-0.0"), fewer);
    actFieldUserDefinedLims = NewAction("actFieldUserDefinedLims", QStringLiteral("Границы"), limits);
    actPileFieldUserDefinedLims = NewAction("actPileFieldUserDefinedLims", QStringLiteral("Границы"), limits);
    OnTriggered(actFieldAccuracyPlus, [this] { ChangeDigits(false, +1); });
    OnTriggered(actFieldAccuracyMinus, [this] { ChangeDigits(false, -1); });
    OnTriggered(actPileFieldAccuracyPlus, [this] { ChangeDigits(true, +1); });
    OnTriggered(actPileFieldAccuracyMinus, [this] { ChangeDigits(true, -1); });
    // One limits switch for plate results and one for pile results, both checkable.
    for (auto [action, pile] :
         {std::pair{actFieldUserDefinedLims, false}, std::pair{actPileFieldUserDefinedLims, true}}) {
        action->setCheckable(true);
        // The slot's argument is the mark Qt has already flipped. Restoring !checked undoes that
        // flip, so the mark only moves when RefreshLimitControls reads the new setting.
        OnTriggered(action, [this, action, pile](bool checked) {
            // The mark follows the settings (RefreshLimitControls).
            action->setChecked(!checked);
            ToggleUserLimits(pile);
        });
    }

    actIsoBands = NewAction("actIsoBands", QStringLiteral("Изополосы"), QStringLiteral("Изополосы"));
    acSmoothField = NewAction("acSmoothField", QStringLiteral("Непрерывно"), QStringLiteral("Непрерывно"));
    actTriField = NewAction("actTriField", QStringLiteral("Треугольники"), QStringLiteral("Треугольники"));
    // A default QActionGroup is exclusive, so at most one paint mode is checked. Checking one
    // programmatically unchecks the others.
    FPaintModeGroup = new QActionGroup(this);
    // The captions map to calculation types in this way: iso-bands to f2dctIsolines, smooth to
    // f2dctTriangle, triangles to f2dctWholeTriangle. RefreshAnalysisControls applies the same
    // mapping in reverse.
    for (auto [action, type] : {std::pair{actIsoBands, TF2DCalculationType::f2dctIsolines},
                                std::pair{acSmoothField, TF2DCalculationType::f2dctTriangle},
                                std::pair{actTriField, TF2DCalculationType::f2dctWholeTriangle}}) {
        action->setCheckable(true);
        FPaintModeGroup->addAction(action);
        // The lambda captures only the type; the group, not the handler, keeps the marks
        // consistent.
        OnTriggered(action, [this, type] { SetPaintMode(type); });
    }
    actSoftPlates = NewAction("actSoftPlates", QStringLiteral("Абсолютно гибкие"), QStringLiteral("Абсолютно гибкие"));
    actRigidPlates =
        NewAction("actRigidPlates", QStringLiteral("Абсолютно жесткие"), QStringLiteral("Абсолютно жесткие"));
    actFiniteStiffnessPlates = NewAction("actFiniteStiffnessPlates", QStringLiteral("Конечной жесткости"),
                                         QStringLiteral("Конечной жесткости"));
    // The three plate stiffness choices form a second exclusive group, wired to SetPlateType.
    FPlateTypeGroup = new QActionGroup(this);
    for (auto [action, type] :
         {std::pair{actSoftPlates, TPlateType::ptFlexible}, std::pair{actRigidPlates, TPlateType::ptRigid},
          std::pair{actFiniteStiffnessPlates, TPlateType::ptFiniteElement}}) {
        action->setCheckable(true);
        FPlateTypeGroup->addAction(action);
        OnTriggered(action, [this, type] { SetPlateType(type); });
    }
}

void TEditorForm::CreateDeveloperFieldActions()
{
    // The fields the developer window shows, off the ribbon; captioned by
    // their symbols.
    using F = TFieldDataType;
    // Each name is also the source of the action's caption, so renaming an entry changes what the
    // developer window shows.
    const std::pair<const char*, TFieldDataType> fields[] = {
        {"actFieldSef", F::dtSef},
        {"actFieldSp", F::dtSp},
        {"actFieldSc", F::dtSc},
        {"actSigZField", F::dtSigZ},
        {"actPressureField", F::dtPressure},
        {"actFieldFiX", F::dtFiX},
        {"actFieldFiY", F::dtFiY},
        {"actFieldQEps1", F::dtQEps1},
        {"actFieldQEps2", F::dtQEps2},
        {"actFieldQEps3", F::dtQEps3},
        {"actFieldMx", F::dtMx},
        {"actFieldMy", F::dtMy},
        {"actFieldMxy", F::dtMxy},
        {"actFieldSigXt", F::dtSigXt},
        {"actFieldSigYt", F::dtSigYt},
        {"actFieldSigXYt", F::dtSigXYt},
        {"actFieldSigXb", F::dtSigXb},
        {"actFieldSigYb", F::dtSigYb},
        {"actFieldSigXYb", F::dtSigXYb},
        {"actFieldStressJetPile", F::dtStressJetPile},
        {"actFieldStressJetSoil", F::dtStressJetSoil},
        {"actFieldDesignResistance", F::dtDesignResistance},
        {"actFieldDefMod0", F::dtDefMod0},
        {"actFieldDefModEff", F::dtDefModEff},
        {"actFieldSgGrad", F::dtSgGrad},
        {"actFieldSpGrad", F::dtSpGrad},
    };
    for (auto [name, type] : fields) {
        // remove() deletes every occurrence of each text. For example, "actFieldSef" gives "Sef",
        // and "actSigZField" gives "SigZ". A name without "Field", such as "actFieldFiX" → "FiX",
        // loses only its prefixes.
        const QString symbol = QString::fromLatin1(name).remove(QLatin1String("act")).remove(QLatin1String("Field"));
        QAction* action = NewAction(name, symbol, QString());
        action->setCheckable(true);
        // The structured binding is copied into the init-capture "type = type" because structured
        // bindings cannot be captured directly before C++20.
        OnTriggered(action, [this, action, type = type] { ToggleField(action, type); });
        FFieldActionProvider.SetFieldAction(type, action);
    }
    // Pile stiffness is a developer-only pile field, registered in the same provider as the ribbon
    // pile fields.
    QAction* stiffness = NewAction("actFieldPileStiffness", QStringLiteral("Сваи - C"), QString());
    stiffness->setCheckable(true);
    OnTriggered(stiffness, [this, stiffness] { TogglePileField(stiffness, TPileFieldDataType::pfdtStiffness); });
    FFieldActionProvider.SetPileFieldAction(TPileFieldDataType::pfdtStiffness, stiffness);
}

void TEditorForm::CreateDeveloperActions()
{
    // The developer shortcuts all use Shift+Ctrl+Alt plus a letter, so they stay clear of the
    // ordinary Ctrl shortcuts.
    const auto shortcut = [](Qt::Key key) { return QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | key); };
    // These actions have no caption or hint and are not placed on the ribbon. They are reached
    // only through their keys, which work because NewAction adds every action to the window.
    actOpenDebugSettings = NewAction("actOpenDebugSettings", QString(), QString(), shortcut(Qt::Key_D));
    actOpenUndoWnd = NewAction("actOpenUndoWnd", QString(), QString(), shortcut(Qt::Key_U));
    actShowHideBetaLogo = NewAction("actShowHideBetaLogo", QString(), QString(), shortcut(Qt::Key_B));
    actMainMenuOpen = NewAction("actMainMenuOpen", QString(), QString(), QKeySequence(Qt::CTRL | Qt::Key_M));
    // The application button's key tip "F".
    actMainMenuOpen->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_M), QKeySequence(Qt::ALT | Qt::Key_F)});
    actDebugScreenShotSize = NewAction("actDebugScreenShotSize", QString(), QString(), shortcut(Qt::Key_S));
    actWindowSize1300x800 = NewAction("actWindowSize1300x800", QString(), QString(), shortcut(Qt::Key_A));
    actWindowSize1130x800 = NewAction("actWindowSize1130x800", QString(), QString(), shortcut(Qt::Key_P));
    actWindowSize1280x720 = NewAction("actWindowSize1280x720", QString(), QString(), shortcut(Qt::Key_V));
    OnTriggered(actOpenDebugSettings, [this] { actOpenDebugSettingsExecute(); });
    OnTriggered(actOpenUndoWnd, [this] { actOpenUndoWndExecute(); });
    // Toggles the beta logo panel from its current visibility; no setting records the change.
    OnTriggered(actShowHideBetaLogo, [this] { pnlBetaLogo->setVisible(!pnlBetaLogo->isVisible()); });
    // Opens the ribbon's application menu, the same menu BuildApplicationMenu fills.
    OnTriggered(actMainMenuOpen, [this] { FRibbon->OpenApplicationMenu(); });
    // Each window-size action calls SetWindowSize with a fixed width and height.
    OnTriggered(actDebugScreenShotSize, [this] { SetWindowSize(1300, 1040); });
    OnTriggered(actWindowSize1300x800, [this] { SetWindowSize(1300, 800); });
    OnTriggered(actWindowSize1130x800, [this] { SetWindowSize(1300, 800); });
    OnTriggered(actWindowSize1280x720, [this] { SetWindowSize(1280, 720); });
}

// ---------------------------------------------------------------- ribbon

void TEditorForm::BuildRibbon()
{
    // The ribbon must exist before the pages, the menu and the quick-access bar are filled. All
    // actions must already be created by CreateActions.
    FRibbon = new TRibbon(this);
    BuildModelPage();
    BuildAnalysisPage();
    BuildApplicationMenu();
    // The quick-access bar holds the same QAction objects as the ribbon and menu. Enabling or
    // retexting one, as RefreshUndpoRedoStatus does, updates every place it appears.
    for (QAction* action : {actNewProject, actOpenProject, actSaveProject, actSaveProjectAs, actAppSettings, actUndo,
                            actRedo, actScreenShot})
        FRibbon->QuickAccessBar()->addAction(action);
    // The recent-file handler runs inside RunGuarded, so a failed open is shown as an error
    // instead of escaping the click.
    FRibbon->OnRecentItemClick = [this](const QString& fileName) {
        // Capturing by reference is valid because the effect runs at once inside RunGuarded, while
        // fileName is still alive.
        RunGuarded([&] {
            if (const TRef<IPlateApplication> app = Application())
                if (const TRef<IProjectManager> manager = app->GetProjectManager())
                    manager->OpenProjectAs(fileName);
        });
    };
    // Connected after the pages are built, so page changes made while building do not reach
    // rbnBaseTabChange. Initialize calls it itself for page 0.
    connect(FRibbon, &QTabWidget::currentChanged, this,
            [this](int index) { RunGuarded([&] { rbnBaseTabChange(index); }); });
    // The ribbon takes the main window's menu-bar area.
    setMenuWidget(FRibbon);
}

void TEditorForm::BuildModelPage()
{
    // The model page is added first, so it has tab index 0; rbnBaseTabChange treats any index
    // other than 1 as this page.
    TRibbonPage* page = FRibbon->AddPage(QStringLiteral("Расчетная схема"), QStringLiteral("rbnpgModel"));
    TRibbonGroup* geology = page->AddGroup(QStringLiteral("Геология"));
    geology->AddLargeButton(actSoils);
    geology->AddLargeButton(actBoreHoles);
    TRibbonGroup* plates = page->AddGroup(QStringLiteral("Плиты"));
    plates->AddLargeButton(actPlateCreate);
    plates->AddSeparator();
    // The merge button shows its icon only; its caption remains in the screen tip.
    plates->AddLargeButton(actGluePlates)->setToolButtonStyle(Qt::ToolButtonIconOnly);
    TRibbonGroup* loads = page->AddGroup(QStringLiteral("Нагрузки"));
    for (QAction* action : {actPointLoad, actLineLoad, actPlgnLoad})
        loads->AddSmallButton(action);
    TRibbonGroup* jets = page->AddGroup(QStringLiteral("ГЦЭ"));
    jets->AddLargeButton(actJetFields);
    jets->AddLargeButton(actIrregJetCreate);
    TRibbonGroup* piles = page->AddGroup(QStringLiteral("Сваи"));
    piles->AddLargeButton(actPileField);
    piles->AddLargeButton(actIrregPileField);
    TRibbonGroup* editing = page->AddGroup(QStringLiteral("Редактирование"));
    for (QAction* action : {actTranslate, actRotate, actScale})
        editing->AddSmallButton(action);
    TRibbonGroup* section = page->AddGroup(QStringLiteral("Сечение"));
    section->AddLargeButton(actSoilSectionView);
    // The section panel switch is shown as a check box driven by the checkable actShowSectionPnl.
    section->AddCheckBox(actShowSectionPnl);
    TRibbonGroup* measuring = page->AddGroup(QStringLiteral("Измерение"));
    measuring->AddLargeButton(actMeasureLine);
    // actMeasurePolyLine is not placed here; it exists only so SetEditorButtonState can mark it.
    measuring->AddLargeButton(actMeasureArea);
}

void TEditorForm::BuildAnalysisPage()
{
    // The analysis page is the second page added, which gives it index 1, the index
    // rbnBaseTabChange tests for.
    TRibbonPage* page = FRibbon->AddPage(QStringLiteral("Анализ"), QStringLiteral("rbnpgAnalysis"));
    TRibbonGroup* calculation = page->AddGroup(QStringLiteral("Расчет"));
    // The dialog launcher in the group's corner runs actCalcSettings.
    calculation->SetDialogLauncher(actCalcSettings);
    for (QAction* action : {actSoftPlates, actRigidPlates, actFiniteStiffnessPlates})
        calculation->AddSmallButton(action);
    calculation->AddSeparator();
    calculation->AddLargeButton(actCalc);

    TRibbonGroup* results = page->AddGroup(QStringLiteral("Результаты"));
    results->AddLargeButton(actSettlementField);
    // setText changes only this tool button. The action keeps its caption "P", which is still used
    // for its screen tip header.
    results->AddLargeButton(actSzpField)->setText(QStringLiteral("Давление"));
    // Text written on the buttons; '&' marks the key-tip letter of each.
    const std::pair<QAction*, QString> lettered[] = {{actPlateSettlementField, QStringLiteral("&Sp ")},
                                                     {actHcField, QStringLiteral("&Hc ")},
                                                     {actCoSRField, QStringLiteral(" &K ")}};
    for (const auto& [action, text] : lettered)
        results->AddSmallButton(action)->setText(text);
    results->AddSeparator();
    results->AddSmallButton(actFieldPileForce)->setText(QStringLiteral("Сваи - &F"));
    results->AddSmallButton(actFieldPileSettlement);
    results->AddSeparator();
    results->AddLargeButton(actResDiags);

    // Creates the spin box and the limit edits, which must exist before the two result groups
    // below add them.
    BuildResultLimitEdits();
    TRibbonGroup* plateResults = page->AddGroup(QStringLiteral("Результаты (плита)"));
    plateResults->AddSmallButton(actFieldAccuracyPlus);
    plateResults->AddSmallButton(actFieldAccuracyMinus);
    // The range count spin box sits only in the plate results group; pile results have no interval
    // control.
    plateResults->AddSmallWidget(rseFieldRangeCount);
    plateResults->AddSeparator();
    plateResults->AddCheckBox(actFieldUserDefinedLims);
    // The labels are padded with spaces to line up the edits; '&' in the maximum label marks its
    // key-tip letter.
    plateResults->AddLabelledWidget(QStringLiteral("Мин    "), edtFieldUserMin);
    plateResults->AddLabelledWidget(QStringLiteral("&Mакс"), edtFieldUserMax);
    plateResults->AddSeparator();
    for (QAction* action : {actIsoBands, acSmoothField, actTriField})
        plateResults->AddSmallButton(action);

    TRibbonGroup* pileResults = page->AddGroup(QStringLiteral("Результаты (сваи)"));
    pileResults->AddSmallButton(actPileFieldAccuracyPlus);
    pileResults->AddSmallButton(actPileFieldAccuracyMinus);
    pileResults->AddSeparator();
    pileResults->AddCheckBox(actPileFieldUserDefinedLims);
    pileResults->AddLabelledWidget(QStringLiteral(" Мин     "), edtPileFieldUserMin);
    pileResults->AddLabelledWidget(QStringLiteral(" &Mакс "), edtPileFieldUserMax);

    TRibbonGroup* report = page->AddGroup(QStringLiteral("Отчет"));
    report->AddLargeButton(actReport);
}

void TEditorForm::BuildResultLimitEdits()
{
    // Creates the interval-count spin box and the four limit edits that BuildAnalysisPage places
    // on the ribbon.
    rseFieldRangeCount = new TRibbonSpinEdit(this);
    rseFieldRangeCount->setObjectName(QStringLiteral("rseFieldRangeCount"));
    // The range 1 to 48 matches the clamp in rseFieldRangeCountChange, so a value from the spin
    // box is never altered there.
    rseFieldRangeCount->setRange(1, 48);
    // The value is set before the signal is connected, so this first value never writes to the
    // project settings.
    rseFieldRangeCount->setValue(1);
    rseFieldRangeCount->setToolTip(
        ScreenTip(QStringLiteral("Интервалы"), QStringLiteral("Количество интервалов цветовой шкалы")));
    rseFieldRangeCount->setStatusTip(QStringLiteral("Количество интервалов цветовой шкалы"));
    connect(rseFieldRangeCount, &QSpinBox::valueChanged, this, [this](int value) { rseFieldRangeCountChange(value); });

    const QString minHint = QStringLiteral("Минимальное значение отображаемой величины");
    const QString maxHint = QStringLiteral("Максимальное значение отображаемой величины");
    // Makes one limit edit, stored into the given member, that applies the limits of its kind when
    // Enter is pressed.
    auto newEdit = [this](QLineEdit*& edit, const char* name, const QString& hint, bool pile) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        // The fixed width keeps the ribbon layout steady whatever number the edit shows.
        edit->setFixedWidth(64);
        edit->setStatusTip(hint);
        edit->setToolTip(ScreenTip(PlainCaption(hint), hint));
        // Only Enter applies the typed limits; leaving the edit without pressing Enter changes
        // nothing.
        connect(edit, &QLineEdit::returnPressed, this, [this, pile] { ApplyUserLimits(pile); });
    };
    newEdit(edtFieldUserMin, "edtFieldUserMin", minHint, false);
    newEdit(edtFieldUserMax, "edtFieldUserMax", maxHint, false);
    newEdit(edtPileFieldUserMin, "edtPileFieldUserMin", minHint, true);
    newEdit(edtPileFieldUserMax, "edtPileFieldUserMax", maxHint, true);
    // The plate limits take digits, a leading minus and one decimal
    // separator only.
    const TicOptions options{TicOption::icoAllowMinus, TicOption::icoAllowDecimalSeparator};
    // FInputController must already exist when the ribbon is built; ownership of each element
    // passes to it through the unique_ptr.
    FInputController->AddElem(std::make_unique<TicInputElement>(edtFieldUserMin, options));
    FInputController->AddElem(std::make_unique<TicInputElement>(edtFieldUserMax, options));
}

void TEditorForm::BuildApplicationMenu()
{
    // The application menu already exists within the ribbon; this only adds to it.
    QMenu* menu = FRibbon->ApplicationMenu();
    FRibbon->ApplicationButton()->setToolTip(ScreenTip(QStringLiteral("Главное меню"), QString()));
    // The separator sets the project commands apart from the items that come before them.
    menu->addSeparator();
    for (QAction* action : {actNewProject, actOpenProject, actLoadLast, actSaveProject, actSaveProjectAs})
        menu->addAction(action);
    menu->addSeparator();
    menu->addAction(actLoadDXF);
    // Help and About are grouped in a submenu named "mnuHelp".
    QMenu* help = menu->addMenu(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(actHelp);
    help->addAction(actAbout);
    menu->addAction(actExit);
}

// ---------------------------------------------------------------- action effects

void TEditorForm::ToggleEditorState(QAction* action, TMdlEditorStateType state, bool child)
{
    // The click acts on the mark it found; the editor sets the new mark.
    const bool wasChecked = !action->isChecked();
    // Example: an unchecked button is clicked, Qt checks it, so wasChecked is false and the mark
    // is set back to unchecked before ActivateState runs. With no editor, the mark is simply
    // restored and nothing else happens.
    action->setChecked(wasChecked);
    // Everything after the mark depends on the editor; without one, the click has no effect.
    TModelEditorBase* editor = ModelEditor();
    if (!editor)
        return;
    // A click on a marked button leaves that state, whether it was a child state or not.
    if (wasChecked)
        editor->DeActivateState(state);
    else if (child)
        editor->ActivateChildState(state);
    else
        editor->ActivateState(state);
}

// Shows a plate result field, or hides it when its button was already marked. The mark is restored
// as in ToggleEditorState and is left to SetFieldResultsTypeButtonState.
void TEditorForm::ToggleField(QAction* action, TFieldDataType type)
{
    const bool wasChecked = !action->isChecked();
    action->setChecked(wasChecked);
    if (TResultsManagerBase* results = ResultsManager())
        results->SetFieldDataType(wasChecked ? TFieldDataType::dtUnknown : type);
}

// The same toggle for pile fields; pfdtUnknown turns the pile display off.
void TEditorForm::TogglePileField(QAction* action, TPileFieldDataType type)
{
    const bool wasChecked = !action->isChecked();
    action->setChecked(wasChecked);
    if (TResultsManagerBase* results = ResultsManager())
        results->SetPileFieldDataType(wasChecked ? TPileFieldDataType::pfdtUnknown : type);
}

// Maps an editor state to its ribbon button and sets the button's mark. States without a button,
// such as the navigator, reach the default case and change nothing.
void TEditorForm::SetEditorButtonState(TMdlEditorStateType mdlEditorState, bool active)
{
    using S = TMdlEditorStateType;
    QAction* action = nullptr;
    switch (mdlEditorState) {
    case S::esSoils:
        action = actSoils;
        break;
    case S::esBoreHoles:
        action = actBoreHoles;
        break;
    // The soil section and the section creator share one button, so either state marks it.
    case S::esSoilSection:
    case S::esSoilSectionCreator:
        action = actSoilSectionView;
        break;
    case S::esPlate:
        action = actPlateCreate;
        break;
    case S::esResDiagramsPnt:
        action = actResDiags;
        break;
    case S::esObjectsTranslate:
        action = actTranslate;
        break;
    case S::esObjectsScale:
        action = actScale;
        break;
    case S::esObjectsRotate:
        action = actRotate;
        break;
    case S::esPntLoads:
        action = actPointLoad;
        break;
    case S::esPlgnLoads:
        action = actPlgnLoad;
        break;
    case S::esLineLoads:
        action = actLineLoad;
        break;
    case S::esJetFields:
        action = actJetFields;
        break;
    case S::esMeasureLine:
        action = actMeasureLine;
        break;
    case S::esMeasurePolyLine:
        action = actMeasurePolyLine;
        break;
    case S::esMeasureArea:
        action = actMeasureArea;
        break;
    case S::esPileFields:
        action = actPileField;
        break;
    case S::esIrregJetFields:
        action = actIrregJetCreate;
        break;
    case S::esIrregPileFields:
        action = actIrregPileField;
        break;
    default:
        return;
    }
    // setChecked does not emit triggered, so marking here never calls ToggleEditorState back.
    action->setChecked(active);
}

void TEditorForm::SetFieldResultsTypeButtonState(TFieldDataType fieldDataType, bool active)
{
    // GetFieldAction is null-checked, so a type without a registered action is ignored.
    if (QAction* action = FFieldActionProvider.GetFieldAction(fieldDataType))
        action->setChecked(active);
}

void TEditorForm::SetPileFieldResultsTypeButtonState(TPileFieldDataType pileFieldDataType, bool active)
{
    if (QAction* action = FFieldActionProvider.GetPileFieldAction(pileFieldDataType))
        action->setChecked(active);
}

// Runs a project-manager command after committing the editor's pending edits, so a save, new or
// open sees the values just typed. Without a manager the command is skipped, though the commit
// still happens.
void TEditorForm::FileCommand(const std::function<void(IProjectManager&)>& command)
{
    if (TModelEditorBase* editor = ModelEditor())
        editor->FixEditedData();
    const TRef<IPlateApplication> app = Application();
    // A missing application and a missing manager both end in a null reference here, so either
    // skips the command.
    if (const TRef<IProjectManager> manager = app ? app->GetProjectManager() : nullptr)
        command(*manager);
}

// Passes a numeric code to the application unchanged; nothing happens without an application.
void TEditorForm::ExecAppCommand(uint8_t command)
{
    if (const TRef<IPlateApplication> app = Application())
        app->ExecAppCommand(command);
}

void TEditorForm::actLoadLastExecute()
{
    const TRef<IPlateApplication> app = Application();
    // Unlike the other checkable actions, this one keeps the mark Qt just set, and that mark is
    // written straight into the recent-projects list.
    if (const TRef<IRecentProjectsList> list = app ? app->GetRecentProjectsList() : nullptr)
        list->SetLoadLast(actLoadLast->isChecked());
}

void TEditorForm::actLoadDXFExecute()
{
    // After the import, the editor returns to the navigator state and the plan is repainted, so
    // the imported objects appear.
    ExecAppCommand(7);
    if (TModelEditorBase* editor = ModelEditor())
        editor->ActivateState(TMdlEditorStateType::esNavigator);
    RepaintPlan();
}

void TEditorForm::actCalcExecute()
{
    // Leaving any drawing state before the run ends whatever editing was in progress.
    if (TModelEditorBase* editor = ModelEditor())
        editor->ActivateState(TMdlEditorStateType::esNavigator);
    if (const TRef<IPlateApplication> app = Application())
        app->RunExecutor(3);
    // Repaints once the executor returns, so results produced by the run can be shown.
    RepaintPlan();
}

void TEditorForm::actReportExecute()
{
    // Starts the report through the executor; no repaint follows, unlike actCalcExecute.
    if (const TRef<IPlateApplication> app = Application())
        app->RunExecutor(1);
}

void TEditorForm::actUndoExecute()
{
    if (TModelEditorBase* editor = ModelEditor())
        editor->Undo();
    // The undo/redo buttons are refreshed after each step, since the texts and availability change
    // with every undo or redo.
    RefreshUndpoRedoStatus();
    // An open undo window is told its data changed, so it shows the new history.
    if (FUndoForm)
        FUndoForm->InvalidateData();
}

void TEditorForm::actRedoExecute()
{
    if (TModelEditorBase* editor = ModelEditor())
        editor->Redo();
    RefreshUndpoRedoStatus();
    if (FUndoForm)
        FUndoForm->InvalidateData();
}

void TEditorForm::actGluePlatesExecute()
{
    // Without a project there is nothing to merge, and no undo group is opened.
    const TRef<ITaluvoProject> project = Project();
    if (!project)
        return;
    if (TModelEditorBase* editor = ModelEditor())
        editor->Initialize();
    const TRef<IUndoManager> undo = project->GetUndoManager();
    // The merge is recorded as one undo group, so a single undo reverses the whole merge.
    undo->BeginGroup(QStringLiteral("Слияние плит"));
    try {
        project->MergeAllPlates();
    } catch (...) {
        undo->EndGroup();
        throw;
    }
    undo->EndGroup();
    RepaintPlan();
}

void TEditorForm::actShowSectionPnlExecute()
{
    // The mark follows the panel (AdjustGUIForMonitor).
    const bool wasChecked = !actShowSectionPnl->isChecked();
    actShowSectionPnl->setChecked(wasChecked);
    const TRef<IPlateApplication> app = Application();
    if (!app)
        return;
    if (!wasChecked) {
        // Showing the panel only activates its subsystem; the editor state is not touched.
        app->ActivateSubsystem(1);
        return;
    }
    app->DeActivateSubsystem(1);
    TModelEditorBase* editor = ModelEditor();
    // Hiding the panel also ends section creation if that is the active state, since that state
    // works with the panel.
    if (editor && editor->GetActiveState() == TMdlEditorStateType::esSoilSectionCreator)
        editor->DeActivateState(TMdlEditorStateType::esSoilSectionCreator);
}

void TEditorForm::actOrtoLinesExecute()
{
    // Reads the mark Qt has already toggled and stores it as the editor's ortho switch; nothing
    // happens without an editor.
    if (TModelEditorBase* editor = ModelEditor())
        editor->Settings().SetSwitch(TModelEdtrSettingsSwitchType::estOrtoLines, actOrtoLines->isChecked());
}

void TEditorForm::actOpenDebugSettingsExecute()
{
    const QString place = QStringLiteral("TEditorForm.actOpenDebugSettingsExecute: ");
    // Each link in the chain is checked in order, and the first one missing throws ECEInvalidValue
    // naming it, which RunGuarded-style handling would show as the message.
    if (!FInfroStructPack)
        throw ECEInvalidValue(place + QStringLiteral("FInfroStructPack"));
    if (!FInfroStructPack->GetProjectContainer())
        throw ECEInvalidValue(place + QStringLiteral("FInfroStructPack.ProjectContainer"));
    const TRef<ITaluvoProject> project = FInfroStructPack->GetProjectContainer()->Project();
    if (!project)
        throw ECEInvalidValue(place + QStringLiteral("FInfroStructPack.ProjectContainer.Project"));
    if (!ResultsManager())
        throw ECEInvalidValue(place + QStringLiteral("FInfroStructPack.ResultsManager"));
    // All links are present, yet a missing form ends the call quietly.
    if (!FDebugSettingsForm)
        return;
    FDebugSettingsForm->Open(project, ResultsManager());
    const TRef<ISettings> settings = project->GetSettings();
    const TRef<ISettingsDebug> debug = settings ? settings->GetDebug() : nullptr;
    // An alpha of 255 leaves the window's opacity unchanged. Any other value is scaled to 0–1; for
    // example, 128 gives 128 / 255 ≈ 0.502.
    if (debug && debug->GetAlphaBlend() != 255)
        setWindowOpacity(debug->GetAlphaBlend() / 255.0);
}

void TEditorForm::actOpenUndoWndExecute()
{
    // The undo window opens on the project container. Nothing happens if either the form or the
    // pack is missing.
    if (FUndoForm && FInfroStructPack)
        FUndoForm->Open(FInfroStructPack->GetProjectContainer());
}

void TEditorForm::SetWindowSize(int width, int height)
{
    // The state is cleared first so that a maximised or full-screen window can take the new size.
    setWindowState(Qt::WindowNoState);
    resize(width, height);
    // The window is then placed at the screen's top-left corner.
    move(0, 0);
}

// ---------------------------------------------------------------- result display controls

void TEditorForm::ChangeDigits(bool pile, int step)
{
    // Changes the extra decimal digits of the current plate or pile field by step. Nothing happens
    // without a project, a results manager or current settings.
    TResultsManagerBase* results = ResultsManager();
    if (!Project() || !results)
        return;
    const TRef<IOneField2DSettings> settings =
        pile ? results->GetCurrPileFieldSettings() : results->GetCurrFieldSettings();
    if (!settings)
        return;
    const int32_t digits = settings->GetAddDigitCount();
    // The count stays within 0 to 5. For example, at 5 a +1 step is refused, and at 0 a −1 step is
    // refused. At 3, +1 gives 4.
    if ((digits <= 0 && step < 0) || (digits >= 5 && step > 0))
        return;
    settings->SetAddDigitCount(digits + step);
    // Refresh redraws the field with the new precision.
    results->Refresh();
}

void TEditorForm::rseFieldRangeCountChange(int value)
{
    const TRef<ITaluvoProject> project = Project();
    const TRef<ISettings> settings = project ? project->GetSettings() : nullptr;
    const TRef<ISettingsFields> fields = settings ? settings->GetFields() : nullptr;
    const TRef<IField2DSettings> field = fields ? fields->GetField2DSettings() : nullptr;
    if (!field)
        return;
    // The clamp repeats the spin box's 1 to 48 range for any value that reaches this method.
    field->SetRangeCount(std::clamp(value, 1, 48));
    // The results are refreshed only when the range count was stored, since the function returns
    // early otherwise.
    if (TResultsManagerBase* results = ResultsManager())
        results->Refresh();
}

void TEditorForm::SetPaintMode(TF2DCalculationType calculationType)
{
    const TRef<ITaluvoProject> project = Project();
    const TRef<ISettings> settings = project ? project->GetSettings() : nullptr;
    const TRef<ISettingsFields> fields = settings ? settings->GetFields() : nullptr;
    if (const TRef<IField2DSettings> field = fields ? fields->GetField2DSettings() : nullptr)
        field->SetCalculationType(calculationType);
    if (TResultsManagerBase* results = ResultsManager())
        results->Refresh();
}

void TEditorForm::SetPlateType(TPlateType plateType)
{
    const TRef<ITaluvoProject> project = Project();
    const TRef<ISettings> settings = project ? project->GetSettings() : nullptr;
    // Only the setting changes here; no refresh follows, unlike SetPaintMode.
    if (const TRef<ISettingsPlate> plate = settings ? settings->GetPlate() : nullptr)
        plate->SetPlateType(plateType);
}

void TEditorForm::ToggleUserLimits(bool pile)
{
    TResultsManagerBase* results = ResultsManager();
    if (!Project() || !results)
        return;
    const TRef<IOneField2DSettings> settings =
        pile ? results->GetCurrPileFieldSettings() : results->GetCurrFieldSettings();
    if (!settings)
        return;
    // Both flags follow the minimum flag. Turning on uses !GetIsUseMinimum, and the maximum flag
    // is set to the same value.
    const bool use = !settings->GetIsUseMinimum();
    if (use) {
        // The edits show the data's range while the switch is off: that
        // range becomes the user's limits.
        const auto [min, max] = CurrDataRange(pile);
        // Example: data from 0.3 to 12.7 with the switch off. The edits already show 0.3 and 12.7,
        // so turning on stores them as the user's minimum and maximum. With no data summary, both
        // would be NaN.
        settings->SetMinimum(min);
        settings->SetMaximum(max);
    }
    settings->SetIsUseMinimum(use);
    settings->SetIsUseMaximum(use);
    // RefreshLimitControls moves the switch's mark to the new setting and enables or disables the
    // edits to match.
    RefreshLimitControls(pile);
    results->Refresh();
}

void TEditorForm::ApplyUserLimits(bool pile)
{
    TResultsManagerBase* results = ResultsManager();
    if (!results)
        return;
    const TRef<IOneField2DSettings> settings =
        pile ? results->GetCurrPileFieldSettings() : results->GetCurrFieldSettings();
    if (!settings)
        return;
    // Example: min "10" and max "2" are stored as 2 and 10. The edits are not rewritten until
    // RefreshLimitControls runs.
    double first = TDoubleStrConverter::StrToDouble((pile ? edtPileFieldUserMin : edtFieldUserMin)->text());
    double second = TDoubleStrConverter::StrToDouble((pile ? edtPileFieldUserMax : edtFieldUserMax)->text());
    if (first > second)
        std::swap(first, second);
    settings->SetMinimum(first);
    settings->SetMaximum(second);
    // The field is redrawn within the new limits.
    results->Refresh();
}

void TEditorForm::RefreshLimitControls(bool pile)
{
    // Syncs one switch and its two edits with the current field's settings, for plate results or
    // pile results.
    QAction* toggle = pile ? actPileFieldUserDefinedLims : actFieldUserDefinedLims;
    QLineEdit* edits[2] = {pile ? edtPileFieldUserMin : edtFieldUserMin, pile ? edtPileFieldUserMax : edtFieldUserMax};
    TResultsManagerBase* results = ResultsManager();
    const TRef<IOneField2DSettings> settings = !Project() || !results ? nullptr
                                               : pile                 ? results->GetCurrPileFieldSettings()
                                                                      : results->GetCurrFieldSettings();
    // A field counts only when a type other than Unknown is selected for its kind.
    const bool hasField = results && (pile ? results->GetPileFieldDataType() != TPileFieldDataType::pfdtUnknown
                                           : results->GetFieldDataType() != TFieldDataType::dtUnknown);
    // With no settings or no field shown, the switch is disabled and unchecked and both edits are
    // emptied and disabled.
    if (!settings || !hasField) {
        toggle->setEnabled(false);
        toggle->setChecked(false);
        for (QLineEdit* edit : edits) {
            edit->clear();
            edit->setEnabled(false);
        }
        return;
    }
    toggle->setEnabled(true);
    // The mark comes from the minimum flag only; ToggleUserLimits keeps both flags equal.
    toggle->setChecked(settings->GetIsUseMinimum());
    // Off, the edits show the current data's range and the settings are
    // left alone; on, the user's limits, a missing one becoming the data's.
    auto [min, max] = CurrDataRange(pile);
    if (toggle->isChecked()) {
        // NaN stands for an unset limit; it is filled from the data's range and saved. Example:
        // minimum NaN, data from 0.3 to 12.7 gives a stored minimum of 0.3.
        if (std::isnan(settings->GetMinimum()))
            settings->SetMinimum(min);
        if (std::isnan(settings->GetMaximum()))
            settings->SetMaximum(max);
        min = settings->GetMinimum();
        max = settings->GetMaximum();
    }
    // Both values are shown with two decimals, whichever source they came from.
    edits[0]->setText(TDoubleStrConverter::DoubleToStr(min, 2));
    edits[1]->setText(TDoubleStrConverter::DoubleToStr(max, 2));
    // The edits take input only while user limits are on.
    for (QLineEdit* edit : edits)
        edit->setEnabled(toggle->isChecked());
}

// Returns the current field's minimum and maximum, from the pile or the plate data summary.
std::pair<double, double> TEditorForm::CurrDataRange(bool pile)
{
    TResultsManagerBase* results = ResultsManager();
    const TRef<IField2DDataSummary> summary = !results ? nullptr
                                              : pile   ? results->GetCurrPileDataSummary()
                                                       : results->GetCurrDataSummary();
    // With no results manager or no summary, both ends are NaN.
    if (!summary)
        return {NAN, NAN};
    return {summary->GetMinimum(), summary->GetMaximum()};
}

void TEditorForm::SetResControlsEnableStatus(bool enabled)
{
    // Enables or disables the plate result controls together, including the report action.
    for (QAction* action : {actSettlementField, actPlateSettlementField, actHcField, actCoSRField, actSzpField,
                            actResDiags, actFieldAccuracyPlus, actFieldAccuracyMinus, actFieldUserDefinedLims,
                            actIsoBands, acSmoothField, actTriField, actReport})
        action->setEnabled(enabled);
    rseFieldRangeCount->setEnabled(enabled);
    // The plate limit edits also need the user-limits switch to be checked.
    for (QLineEdit* edit : {edtFieldUserMin, edtFieldUserMax})
        edit->setEnabled(enabled && actFieldUserDefinedLims->isChecked());
    const TRef<ITaluvoProject> project = Project();
    const TRef<IResults> results = project ? project->GetResults() : nullptr;
    // The pile controls need results that hold at least one pile. With zero piles they stay
    // disabled even when enabled is true.
    const bool piles = enabled && results && results->GetPileCount() > 0;
    for (QAction* action :
         {actFieldPileForce, actFieldPileSettlement, actPileFieldAccuracyPlus, actPileFieldAccuracyMinus})
        action->setEnabled(piles);
}

void TEditorForm::RefreshAnalysisControls()
{
    // Copies the project's display settings onto the analysis page's controls. The page is left as
    // it is unless the whole chain to the field settings exists.
    const TRef<ITaluvoProject> project = Project();
    const TRef<ISettings> settings = project ? project->GetSettings() : nullptr;
    const TRef<ISettingsFields> fields = settings ? settings->GetFields() : nullptr;
    const TRef<IField2DSettings> field = fields ? fields->GetField2DSettings() : nullptr;
    if (!field)
        return;
    {
        // The blocker stops valueChanged, so setting the spin box does not call
        // rseFieldRangeCountChange and refresh the results again.
        const QSignalBlocker quiet(rseFieldRangeCount);
        rseFieldRangeCount->setValue(field->GetRangeCount());
    }
    // setChecked inside the exclusive groups unchecks the other choices and does not emit
    // triggered. SetPaintMode and SetPlateType are therefore not called back.
    switch (field->GetCalculationType()) {
    case TF2DCalculationType::f2dctWholeTriangle:
        actTriField->setChecked(true);
        break;
    case TF2DCalculationType::f2dctTriangle:
        acSmoothField->setChecked(true);
        break;
    case TF2DCalculationType::f2dctIsolines:
        actIsoBands->setChecked(true);
        break;
    }
    // settings is non-null here, because field was obtained through it.
    if (const TRef<ISettingsPlate> plate = settings->GetPlate())
        switch (plate->GetPlateType()) {
        case TPlateType::ptFlexible:
            actSoftPlates->setChecked(true);
            break;
        case TPlateType::ptRigid:
            actRigidPlates->setChecked(true);
            break;
        case TPlateType::ptFiniteElement:
            actFiniteStiffnessPlates->setChecked(true);
            break;
        }
}

// Called when the ribbon page changes: index 1 is the analysis page, and any other index counts as
// the model page.
void TEditorForm::rbnBaseTabChange(int index)
{
    const bool analysis = index == 1;
    // The icon is cleared first and the one for the new page is set near the end.
    btnSlide->setIcon(QIcon());
    // The key input channel is activated only when entering the analysis page.
    if (analysis)
        ActivateKeyInputChannel();
    if (TModelEditorBase* editor = ModelEditor())
        editor->ActivateState(TMdlEditorStateType::esNavigator);
    lblInfoCaption->setText(analysis ? QStringLiteral("Результаты") : QStringLiteral("Свойства"));
    if (TResultsManagerBase* results = ResultsManager())
        results->SetResReportDisplayAbility(analysis);
    btnSlide->setIcon(RibbonIcon(analysis ? QStringLiteral("SlideResults") : QStringLiteral("SlideProperties")));
    // The analysis controls are refreshed from the settings on entry, so they match the project
    // loaded at that moment.
    if (analysis)
        RefreshAnalysisControls();
    RefreshInfoLabels();
    RepaintPlan();
}

// ---------------------------------------------------------------- life cycle, caption, undo

void TEditorForm::Initialize()
{
    // The model page's setup is run directly once, and only then is the tab set to 0.
    rbnBaseTabChange(0);
    {
        // Blocking the ribbon's signals keeps setCurrentIndex from calling rbnBaseTabChange a
        // second time.
        const QSignalBlocker quiet(FRibbon);
        FRibbon->setCurrentIndex(0);
    }
    if (TResultsManagerBase* results = ResultsManager())
        results->SetOnFieldTypeChanged([this](TResultsManagerBase*) {
            RefreshLimitControls(false);
            RefreshLimitControls(true);
        });
    // Both sets are refreshed once now for the current state, before any field change has
    // happened.
    RefreshLimitControls(false);
    RefreshLimitControls(true);
    // The flag is set last, after the page and the limit controls are in step.
    FInitialized = true;
}

void TEditorForm::DeInitialize() { FInitialized = false; }

void TEditorForm::RefreshUndpoRedoStatus()
{
    const TRef<ITaluvoProject> project = Project();
    const TRef<IUndoManager> undo = project ? project->GetUndoManager() : nullptr;
    // Without an undo manager both texts are empty, and so both actions are disabled.
    const QString texts[2] = {undo ? undo->GetUndoText() : QString(), undo ? undo->GetRedoText() : QString()};
    QAction* actions[2] = {actUndo, actRedo};
    for (int i = 0; i < 2; ++i) {
        // An action is enabled only while its text is non-empty. The text doubles as the status
        // tip and the tip's description.
        actions[i]->setEnabled(!texts[i].isEmpty());
        actions[i]->setStatusTip(texts[i]);
        // Without an undo manager the tool tip is a plain caption, not a rich screen tip.
        actions[i]->setToolTip(undo ? ScreenTip(PlainCaption(actions[i]->text()), texts[i])
                                    : PlainCaption(actions[i]->text()));
    }
}

void TEditorForm::RefreshCaption()
{
    const TRef<IPlateApplication> app = Application();
    // With no application, the title is left unchanged.
    if (!app)
        return;
    const TRef<IProjectManager> manager = app->GetProjectManager();
    const QString fullTitle = manager ? manager->FullTitle() : QString();
    QString title = app->GetProductNameShort();
    // Example: a short name "App" and full title "plan.prj" give "App - plan.prj". An empty full
    // title leaves only the short name.
    if (!fullTitle.isEmpty())
        title += QStringLiteral(" - ") + fullTitle;
    setWindowTitle(title);
}

void TEditorForm::RefreshRecentProjsList()
{
    // The old items are cleared first, even when no list is available.
    FRibbon->ClearRecentItems();
    const TRef<IPlateApplication> app = Application();
    const TRef<IRecentProjectsList> list = app ? app->GetRecentProjectsList() : nullptr;
    if (!list)
        return;
    // Each item goes on top: the list's first, most recent, ends first.
    for (int32_t i = list->GetCount() - 1; i >= 0; --i)
        FRibbon->AddRecentItem(list->GetRecentProjName(i));
}

void TEditorForm::ReadLoadLastProjectSettings()
{
    const TRef<IPlateApplication> app = Application();
    if (const TRef<IRecentProjectsList> list = app ? app->GetRecentProjectsList() : nullptr)
        actLoadLast->setChecked(list->GetLoadLast());
}
