// The editor on the test host with the real panel supplier: the side panels
// ("Свойства" and "Структура") sit in a window of their own beside the host,
// shown and active, so typed keys and focus changes reach the panels' edits
// as a user's would. Objects are selected through the navigator's bus, as
// the selection manager selects them.
//
// Main thread only; the libraries are loaded from the program folder.
#pragma once

#include "Tests/Source/Editor/Host/EditorHost.h"

#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Panels/Unit_UIFrame.h"
#include "Source/Panels/Unit_VisioSets.h"

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Base/FormatSettings.h"
#include "Common/Controls/KVGridUnit.h"
#include "Common/Geometry/Classes.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// What a bus carried, in order.
class TBusLog : public TSubscriber
{
public:
    explicit TBusLog(TCommunicator* bus) : FBus(bus) { FBus->Subscribe(this); }
    void ProcessNotification() override { Heard.push_back(FBus->GetNotification()); }
    std::vector<TNotifType> Heard;

private:
    TCommunicator* FBus;
};

class TPanelsHost
{
public:
    TPanelsHost()
        : Host([this](TInfroStructPack* pack, TEditorFormBase* form) {
              auto supplier = std::make_unique<TVisioSupplier>(pack, form);
              Supplier = supplier.get();
              return supplier;
          })
    {
        SetFormatSettings(TFormatSettings::Russian());
        Side = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Side.get());
        QWidget* info = Host.Window->GetInfoPanel();
        info->setParent(Side.get());
        layout->addWidget(info);
        info->show();
        Side->resize(340, 720);
        Side->show();
        Side->activateWindow();
        Ready = QTest::qWaitForWindowActive(Side.get()) && Host.Scene && Host.Project && Supplier && Bus();
    }

    TObjDataCommunicator* Bus() const
    {
        return Supplier && Supplier->NavigatorSet()
                   ? dynamic_cast<TObjDataCommunicator*>(Supplier->NavigatorSet()->GetCommunicator())
                   : nullptr;
    }
    // The navigator's selection manager selects the one object: its
    // selection list goes to the bus with ntGUIRefresh.
    void SelectObject(TObjectType type, int32_t id) { Host.ModelEditor().GetSelectionsMngr()->SelectObject(id, type); }
    // The selection manager empties its selection.
    void SelectNothing() { Host.ModelEditor().GetSelectionsMngr()->Clear(); }
    // The bus's selection list becomes these objects, then the bus says so.
    void Select(std::initializer_list<TSelectionInfo> objects, TNotifType notification = TNotifType::ntGUIRefresh)
    {
        Bus()->GetSelectionInfoList().Clear();
        for (const TSelectionInfo& object : objects)
            Bus()->GetSelectionInfoList().Add(object);
        Bus()->Notify(notification);
    }
    TfrmUIComp& Frame() const { return *Supplier->UIFrame(); }
    QWidget* InfoPanel() const { return Host.Window->GetInfoPanel(); }
    IModel& Model() const { return Host.Model(); }
    IUndoManager& Undo() const { return Host.Undo(); }
    int Steps() const
    {
        return static_cast<int>(Host.Undo().GetHistoryText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    }
    // Made quietly: the undo history is cleared after.
    int32_t AddPlate(std::initializer_list<std::pair<double, double>> points)
    {
        TRef<IKVPolygon> contour = MakeCounted<TKVPolygon>();
        for (auto [x, y] : points)
            contour->GetPoints()->AddNew(x, y);
        TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
        contours->Add(contour);
        const int32_t id = Model().GetPlates()->CreatePlate(contours.get())->GetID();
        Quiet();
        return id;
    }
    void Quiet()
    {
        Host.Undo().Clear();
        Host.Project->SetModified(false);
    }
    // Focus, the whole text replaced by typed keys, then Return.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The grid's open in-place editor; nullptr when none.
    static QLineEdit* InplaceEditor(TKVGrid* grid)
    {
        for (QLineEdit* edit : grid->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    // F2 on the cell and the text typed into its editor, left open.
    static QLineEdit* TypeInCell(TKVGrid* grid, int32_t aCol, int32_t aRow, const QString& text)
    {
        grid->setFocus();
        grid->FocusCell(aCol, aRow);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = InplaceEditor(grid);
        if (editor) {
            editor->selectAll();
            QTest::keyClicks(editor, text);
        }
        return editor;
    }
    // Return in a grid's in-place editor; its commit is queued.
    static void PressEnter(QLineEdit* editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static void Paste(TKVGrid* grid, int32_t aCol, int32_t aRow, const QString& text)
    {
        grid->setFocus();
        grid->FocusCell(aCol, aRow);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    }
    // Lets queued messages (the invalid-value warning) be shown.
    static void Settle() { QTest::qWait(1); }

    // Declared first: the factory sets it while Host is made.
    TVisioSupplier* Supplier = nullptr;
    // Outlives Host, which may still reach the side panels while it ends.
    std::unique_ptr<QWidget> Side;
    TEditorHost Host;
    bool Ready = false;
};
