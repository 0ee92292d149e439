#include "Source/App/MainWindow/Unit_Ribbon.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int KLargeIconSize = 32;
constexpr int KSmallIconSize = 16;
constexpr int KRowsPerColumn = 3;

void SetRole(QWidget* widget, const char* role) { widget->setProperty("ribbonRole", QString::fromLatin1(role)); }

QToolButton* MakeButton(QAction* action, QWidget* parent, Qt::ToolButtonStyle style, int iconSize)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(style);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

QIcon RibbonIcon(const QString& name)
{
    const QString fileName = QStringLiteral(":/Icons/%1.svg").arg(name);
    if (!QFile::exists(fileName))
        return {};
    QSvgRenderer renderer(fileName);
    if (!renderer.isValid())
        return {};
    QIcon icon;
    for (int size : {KSmallIconSize, KLargeIconSize, 2 * KLargeIconSize}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// ---------------------------------------------------------------- group

TRibbonGroup::TRibbonGroup(const QString& caption, QWidget* parent) : QFrame(parent)
{
    SetRole(this, "group");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 1);
    layout->setSpacing(1);
    FItems = new QGridLayout;
    FItems->setContentsMargins(0, 0, 0, 0);
    FItems->setHorizontalSpacing(2);
    FItems->setVerticalSpacing(0);
    layout->addLayout(FItems, 1);
    FCaptionRow = new QHBoxLayout;
    FCaptionRow->setContentsMargins(0, 0, 0, 0);
    FCaption = new QLabel(caption, this);
    FCaption->setAlignment(Qt::AlignCenter);
    SetRole(FCaption, "groupCaption");
    FCaptionRow->addWidget(FCaption, 1);
    layout->addLayout(FCaptionRow);
}

QString TRibbonGroup::Caption() const { return FCaption->text(); }

void TRibbonGroup::NewColumn()
{
    if (FRow > 0)
        ++FColumn;
    FRow = 0;
}

QToolButton* TRibbonGroup::AddLargeButton(QAction* action)
{
    NewColumn();
    QToolButton* button = MakeButton(action, this, Qt::ToolButtonTextUnderIcon, KLargeIconSize);
    SetRole(button, "large");
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    FItems->addWidget(button, 0, FColumn++, KRowsPerColumn, 1);
    return button;
}

void TRibbonGroup::PlaceSmall(QWidget* widget)
{
    if (FRow == KRowsPerColumn)
        NewColumn();
    FItems->addWidget(widget, FRow++, FColumn, Qt::AlignLeft | Qt::AlignVCenter);
}

QToolButton* TRibbonGroup::AddSmallButton(QAction* action)
{
    QToolButton* button = MakeButton(action, this, Qt::ToolButtonTextBesideIcon, KSmallIconSize);
    SetRole(button, "small");
    PlaceSmall(button);
    return button;
}

QCheckBox* TRibbonGroup::AddCheckBox(QAction* action)
{
    auto* box = new QCheckBox(action->text(), this);
    box->setFocusPolicy(Qt::NoFocus);
    box->setToolTip(action->toolTip());
    box->setChecked(action->isChecked());
    box->setEnabled(action->isEnabled());
    // The action holds the state; the box shows it and runs the action.
    QObject::connect(box, &QCheckBox::clicked, action, [action, box] {
        box->setChecked(action->isChecked());
        action->trigger();
    });
    QObject::connect(action, &QAction::changed, box, [action, box] {
        box->setChecked(action->isChecked());
        box->setEnabled(action->isEnabled());
        box->setVisible(action->isVisible());
    });
    PlaceSmall(box);
    return box;
}

QLabel* TRibbonGroup::AddLabelledWidget(const QString& label, QWidget* widget)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* text = new QLabel(label, row);
    text->setBuddy(widget);
    layout->addWidget(text);
    widget->setParent(row);
    layout->addWidget(widget);
    PlaceSmall(row);
    return text;
}

void TRibbonGroup::AddSmallWidget(QWidget* widget)
{
    widget->setParent(this);
    PlaceSmall(widget);
}

void TRibbonGroup::AddSeparator()
{
    NewColumn();
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    SetRole(line, "separator");
    FItems->addWidget(line, 0, FColumn++, KRowsPerColumn, 1);
}

QToolButton* TRibbonGroup::SetDialogLauncher(QAction* action)
{
    QToolButton* button = MakeButton(action, this, Qt::ToolButtonIconOnly, 10);
    SetRole(button, "launcher");
    button->setFixedSize(14, 14);
    FCaptionRow->addWidget(button, 0, Qt::AlignBottom);
    return button;
}

// ---------------------------------------------------------------- spin edit

TRibbonSpinEdit::TRibbonSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setKeyboardTracking(false);
    setFocusPolicy(Qt::ClickFocus);
}

QValidator::State TRibbonSpinEdit::validate(QString& text, int& pos) const
{
    const QValidator::State state = QSpinBox::validate(text, pos);
    bool isNumber = false;
    text.trimmed().toInt(&isNumber);
    return state == QValidator::Invalid && isNumber ? QValidator::Intermediate : state;
}

void TRibbonSpinEdit::fixup(QString& input) const
{
    bool isNumber = false;
    const int typed = input.trimmed().toInt(&isNumber);
    if (isNumber)
        input = QString::number(std::clamp(typed, minimum(), maximum()));
}

// ---------------------------------------------------------------- page

TRibbonPage::TRibbonPage(QWidget* parent) : QWidget(parent)
{
    SetRole(this, "page");
    FGroups = new QHBoxLayout(this);
    FGroups->setContentsMargins(2, 2, 2, 2);
    FGroups->setSpacing(0);
    FGroups->addStretch(1);
}

TRibbonGroup* TRibbonPage::AddGroup(const QString& caption)
{
    auto* group = new TRibbonGroup(caption, this);
    FGroups->insertWidget(FGroups->count() - 1, group);
    FGroupList.push_back(group);
    return group;
}

// ---------------------------------------------------------------- ribbon

TRibbon::TRibbon(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("rbnBase"));
    setDocumentMode(true);
    setFocusPolicy(Qt::NoFocus);
    tabBar()->setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    FApplicationButton = new QToolButton(this);
    FApplicationButton->setObjectName(QStringLiteral("btnApplicationMenu"));
    FApplicationButton->setText(QStringLiteral("Файл"));
    FApplicationButton->setFocusPolicy(Qt::NoFocus);
    FApplicationMenu = new QMenu(FApplicationButton);
    FApplicationMenu->setObjectName(QStringLiteral("mnuApplication"));
    QObject::connect(FApplicationButton, &QToolButton::clicked, this, [this] { OpenApplicationMenu(); });
    setCornerWidget(FApplicationButton, Qt::TopLeftCorner);

    FQuickAccessBar = new QToolBar(this);
    FQuickAccessBar->setObjectName(QStringLiteral("qatBase"));
    FQuickAccessBar->setIconSize(QSize(KSmallIconSize, KSmallIconSize));
    FQuickAccessBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FQuickAccessBar->setFocusPolicy(Qt::NoFocus);
    setCornerWidget(FQuickAccessBar, Qt::TopRightCorner);
}

TRibbonPage* TRibbon::AddPage(const QString& caption, const QString& objectName)
{
    auto* page = new TRibbonPage(this);
    page->setObjectName(objectName);
    addTab(page, caption);
    return page;
}

void TRibbon::OpenApplicationMenu()
{
    if (FApplicationMenu->isVisible())
        return;
    FApplicationMenu->popup(FApplicationButton->mapToGlobal(QPoint(0, FApplicationButton->height())));
}

void TRibbon::ClearRecentItems()
{
    for (QAction* item : FApplicationMenu->actions())
        if (item->property("recentItem").toBool()) {
            FApplicationMenu->removeAction(item);
            item->deleteLater();
        }
}

void TRibbon::AddRecentItem(const QString& fileName)
{
    QAction* top = nullptr;
    for (QAction* item : FApplicationMenu->actions())
        if (item->property("recentFile").isValid()) {
            top = item;
            break;
        }
    if (!top) {
        QAction* title = FApplicationMenu->addSection(QStringLiteral("Последние проекты"));
        title->setProperty("recentItem", true);
    }
    auto* item = new QAction(fileName, FApplicationMenu);
    item->setProperty("recentItem", true);
    item->setProperty("recentFile", fileName);
    QObject::connect(item, &QAction::triggered, this, [this, fileName] {
        if (OnRecentItemClick)
            OnRecentItemClick(fileName);
    });
    FApplicationMenu->insertAction(top, item);
}

QStringList TRibbon::RecentItems() const
{
    QStringList items;
    for (QAction* item : FApplicationMenu->actions())
        if (item->property("recentFile").isValid())
            items << item->property("recentFile").toString();
    return items;
}
