// The ribbon of the main window: a row of tabs, each a page of captioned
// groups of tool buttons bound to actions. Large buttons show a 32 px icon
// above their text, small ones a 16 px icon beside it, three to a column.
// The tab row carries the application-menu button on its left and the
// quick-access bar on its right; the application menu ends with the recent
// projects.
//
// Icons are the program's own SVG pictures, drawn through Qt SVG. The look
// comes from a style sheet set on the ribbon alone (the rest of the window
// keeps the application's style); its selectors use object names and the
// "ribbonRole" property of the ribbon's parts.
//
// Main thread only. The actions are borrowed: their owner outlives the
// ribbon's buttons.
#pragma once

#include <QFrame>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

// A picture of the program's resources (":/Icons/<name>.svg") as an icon
// drawn at 16, 32 and 64 px; an empty icon when there is no such picture.
QIcon RibbonIcon(const QString& name);

// A captioned group of buttons and small controls.
class TRibbonGroup : public QFrame
{
public:
    TRibbonGroup(const QString& caption, QWidget* parent);

    QToolButton* AddLargeButton(QAction* action);
    QToolButton* AddSmallButton(QAction* action);
    // A check box that shows and runs the checkable action.
    QCheckBox* AddCheckBox(QAction* action);
    // A small row holding a label and a control.
    QLabel* AddLabelledWidget(const QString& label, QWidget* widget);
    void AddSmallWidget(QWidget* widget);
    // A vertical line; the next small item starts a new column.
    void AddSeparator();
    // The small button beside the caption that opens the group's dialog.
    QToolButton* SetDialogLauncher(QAction* action);

    QString Caption() const;

private:
    void PlaceSmall(QWidget* widget);
    void NewColumn();

    QGridLayout* FItems = nullptr;
    QHBoxLayout* FCaptionRow = nullptr;
    QLabel* FCaption = nullptr;
    int FColumn = 0;
    int FRow = 0;
};

// A spin edit whose typed value outside its range is taken as the nearest
// limit when the typing ends (100 typed into 1..48 gives 48), where a
// plain spin box would refuse the keystroke. The value changes once, when
// the typing ends.
class TRibbonSpinEdit : public QSpinBox
{
public:
    explicit TRibbonSpinEdit(QWidget* parent);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& input) const override;
};

// One tab of the ribbon: its groups from left to right.
class TRibbonPage : public QWidget
{
public:
    explicit TRibbonPage(QWidget* parent);
    TRibbonGroup* AddGroup(const QString& caption);
    // Left to right.
    const std::vector<TRibbonGroup*>& Groups() const { return FGroupList; }

private:
    QHBoxLayout* FGroups = nullptr;
    std::vector<TRibbonGroup*> FGroupList;
};

class TRibbon : public QTabWidget
{
public:
    explicit TRibbon(QWidget* parent);

    TRibbonPage* AddPage(const QString& caption, const QString& objectName);
    TRibbonPage* Page(int index) const { return static_cast<TRibbonPage*>(widget(index)); }

    QToolButton* ApplicationButton() const { return FApplicationButton; }
    QMenu* ApplicationMenu() const { return FApplicationMenu; }
    QToolBar* QuickAccessBar() const { return FQuickAccessBar; }
    // Opens the application menu below its button.
    void OpenApplicationMenu();

    // The recent projects at the end of the application menu; each item
    // added goes on top of the list. A chosen item calls OnRecentItemClick
    // with its file name.
    void ClearRecentItems();
    void AddRecentItem(const QString& fileName);
    // The items from the top.
    QStringList RecentItems() const;
    std::function<void(const QString& fileName)> OnRecentItemClick;

private:
    QToolButton* FApplicationButton = nullptr;
    QMenu* FApplicationMenu = nullptr;
    QToolBar* FQuickAccessBar = nullptr;
};
