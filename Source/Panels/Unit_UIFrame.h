// TfrmUIComp: the hidden frame that holds every panel the editor lends to
// the main window's side panels (the properties panel, the model tree
// panel, the plan image panel). The frame itself is never shown: a panel
// controller moves one of its top-level panels into a panel of the main
// window while it is active and gives it back (re-parented to the frame,
// hidden) when it ends.
//
// The panels are built in code with fixed object names, so a controller
// and a test find each control by its name as well as through the fields
// below. Fields of panels that are not built are nullptr.
//
// Main thread only. The frame owns its panels and its two paint controls;
// a lent panel stays a descendant of the frame's ownership only while it is
// in the frame, so the supplier gives every panel back before it frees the
// frame.
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class TKVGrid;
class TPaintControl;

class TfrmUIComp : public QWidget
{
public:
    TfrmUIComp();
    ~TfrmUIComp() override;

    // The drawing surface of the borehole column, filling pnlHoleDraw.
    TPaintControl* HolePaintControl() const { return FHolePaintControl; }
    // The drawing surface of the depth diagrams, filling pnlResDiagramsPaint.
    TPaintControl* DiagrammPaintControl() const { return FDiagrammPaintControl; }

    // The borehole panel.
    QWidget* pnlBoreHole = nullptr;
    QWidget* pnlHoleDraw = nullptr;
    QTabWidget* pgcBoreHoleData = nullptr;
    TKVGrid* drwgrdHoleSoils = nullptr;
    TKVGrid* drwgrdHoleWater = nullptr;
    QToolButton* btnHoleSoilDel = nullptr;
    QToolButton* btnHoleSoilAdd = nullptr;
    QToolButton* btnHoleSoilInsert = nullptr;
    QToolButton* btnHoleWaterDel = nullptr;
    QToolButton* btnHoleWaterAdd = nullptr;
    QToolButton* btnHoleWaterIns = nullptr;
    QLineEdit* edtHoleX = nullptr;
    QLineEdit* edtHoleY = nullptr;
    QLineEdit* edtHoleZ = nullptr;
    QLineEdit* edtHoleCaption = nullptr;
    QPushButton* btnHoleDel = nullptr;

    // The plate panel.
    QWidget* pnlPlate = nullptr;
    QLineEdit* edtPlateCaption = nullptr;
    QLineEdit* edtPlateDepth = nullptr;
    QLineEdit* edtPlateLoading = nullptr;
    QLineEdit* edtPlateArea = nullptr;
    QLineEdit* edtTotalPlateLoad = nullptr;
    QLineEdit* edtPlateE = nullptr;
    QLineEdit* edtPlate_v = nullptr;
    QLineEdit* edtPlateH = nullptr;
    TKVGrid* drwgrdPlatePnts = nullptr;
    QPushButton* btnPlateDel = nullptr;

    // The point-load panel.
    QWidget* pnlLoad = nullptr;
    QLineEdit* edtLoadX = nullptr;
    QLineEdit* edtLoadY = nullptr;
    QLineEdit* edtLoadValue = nullptr;
    QLineEdit* edtLoadMx = nullptr;
    QLineEdit* edtLoadMy = nullptr;
    QPushButton* btnPntLoadDel = nullptr;

    // The line-load panel.
    QWidget* pnlLineLoad = nullptr;
    QLineEdit* edtLineLoadX1 = nullptr;
    QLineEdit* edtLineLoadY1 = nullptr;
    QLineEdit* edtLineLoadX2 = nullptr;
    QLineEdit* edtLineLoadY2 = nullptr;
    QLineEdit* edtLineLoadF1 = nullptr;
    QLineEdit* edtLineLoadF2 = nullptr;
    QPushButton* btnLineLoadDel = nullptr;

    // The area-load panel.
    QWidget* pnlPlgnLoad = nullptr;
    QLineEdit* edtPlgnLoading = nullptr;
    TKVGrid* drwgrdPlgnLoadPnts = nullptr;
    QPushButton* btnPlgnLoadDel = nullptr;

    // The entry panels over the plan: a caption and a display each (two for
    // scaling and rotation).
    QWidget* pnlMeasure = nullptr;
    QLabel* lblMeasure = nullptr;
    QLabel* edtMeasure = nullptr;
    QWidget* pnlShift = nullptr;
    QLabel* lblShift = nullptr;
    QLabel* pnlShiftDXDY = nullptr;
    QWidget* pnlScaleNew = nullptr;
    QLabel* lblScalePnt = nullptr;
    QLabel* pnlScalePnt = nullptr;
    QLabel* lblScaleVal = nullptr;
    QLabel* pnlScaleVal = nullptr;
    QWidget* pnlRotNew = nullptr;
    QLabel* lblRotXY = nullptr;
    QLabel* pnlRotXY = nullptr;
    QLabel* lblRotAngle = nullptr;
    QLabel* pnlRotAngleNew = nullptr;

    // The results text and the splitter that holds it over a filler, so the
    // user sizes the text's height.
    QSplitter* splResReport = nullptr;
    QTextEdit* redtResReport = nullptr;

    // The depth diagrams panel: the title, the diagram buttons, the paint
    // panel and the point text.
    QWidget* pnlResDiagrams = nullptr;
    QLabel* pnlResDiagramsTitle = nullptr;
    QWidget* pnlResDiagramsInstr = nullptr;
    QToolButton* btnSzp = nullptr;
    QToolButton* btnSzg = nullptr;
    QToolButton* btnKSzg = nullptr;
    QToolButton* btnSzgamma = nullptr;
    QToolButton* btnSV = nullptr;
    QToolButton* btnS = nullptr;
    QToolButton* btnDefModEff = nullptr;
    QToolButton* btnSzgSat = nullptr;
    QToolButton* btnSzgWater = nullptr;
    QWidget* pnlResDiagramsPaint = nullptr;
    QTextEdit* redtPntRep = nullptr;

    // The model tree panel and its tree, lent to the main window's model
    // tree panel for the editor's whole life.
    QWidget* pnlModelTree = nullptr;
    QTreeWidget* tvModel = nullptr;

    // The regular jet-grouting field panel.
    QWidget* pnlJet = nullptr;
    QLineEdit* edtRegJetName = nullptr;
    QLineEdit* edtJetCount = nullptr;
    QLineEdit* edtJetDepth = nullptr;
    QLineEdit* edtJetLength = nullptr;
    QComboBox* cbbJetScheme = nullptr;
    QLineEdit* edtJetStep = nullptr;
    QLineEdit* edtJetStep1 = nullptr;
    QLineEdit* edtJetX0 = nullptr;
    QLineEdit* edtJetY0 = nullptr;
    QLineEdit* edtJetAngle = nullptr;
    TKVGrid* drwgrdJetCoords = nullptr;
    TKVGrid* drwgrdJetLayers = nullptr;
    QPushButton* btnJetFieldCloneLayerData = nullptr;
    QPushButton* btnJetFieldDel = nullptr;

    // The irregular jet-grouting field panel.
    QWidget* pnlIrrJet = nullptr;
    QLineEdit* edtIrrJetName = nullptr;
    QLineEdit* edtIrrJetCount = nullptr;
    QLineEdit* edtIrrJetDepth = nullptr;
    QLineEdit* edtIrrJetLength = nullptr;
    TKVGrid* drwgrdIrrJetCoords = nullptr;
    TKVGrid* drwgrdIrrJetLayers = nullptr;
    QPushButton* btnIrrJetFieldCloneLayerData = nullptr;
    QPushButton* btnIrrJetFieldDel = nullptr;

    // The regular pile field panel.
    QWidget* pnlPiles = nullptr;
    QLineEdit* edtRegPilesName = nullptr;
    QLineEdit* edtPilesCount = nullptr;
    QLineEdit* edtPilesDepth = nullptr;
    QLineEdit* edtPilesLength = nullptr;
    QComboBox* cbbPilesScheme = nullptr;
    QLineEdit* edtPilesStep = nullptr;
    QLineEdit* edtPileStep1 = nullptr;
    QLineEdit* edtPilesX0 = nullptr;
    QLineEdit* edtPilesY0 = nullptr;
    QLineEdit* edtPilesAngle = nullptr;
    QComboBox* cbbPilesSection = nullptr;
    QLineEdit* edtPilesD = nullptr;
    QLineEdit* edtPilesE = nullptr;
    TKVGrid* drwgrdPilesCoords = nullptr;
    QPushButton* btnPilesDel = nullptr;

    // The irregular pile field panel.
    QWidget* pnlIrrPile = nullptr;
    QLineEdit* edtIrrPilesName = nullptr;
    QLineEdit* edtIrrPileCount = nullptr;
    QLineEdit* edtIrrPileDepth = nullptr;
    QLineEdit* edtIrrPileLength = nullptr;
    QComboBox* cbbIrrPilesSection = nullptr;
    QLineEdit* edtIrrPileD = nullptr;
    QLineEdit* edtIrrPileE = nullptr;
    TKVGrid* drwgrdIrrPileCoords = nullptr;
    QPushButton* btnIrrPileFieldDel = nullptr;

    // The edit buttons of the irregular field panels (stay down while the
    // field's edit mode is on); nullptr for a panel not built.
    QToolButton* btnEditIrregJetField = nullptr;
    QToolButton* btnEditIrregPileField = nullptr;

    // Hides every panel lent out and moves it back into the frame.
    void TakeBackPanels();

    // The caption label a panel shows beside a control (its buddy); nullptr
    // when it has none.
    static QLabel* CaptionOf(const QWidget* control);

private:
    void BuildBoreHolePanel();
    void BuildPlatePanel();
    void BuildPointLoadPanel();
    void BuildLineLoadPanel();
    void BuildAreaLoadPanel();
    void BuildResDiagramsPanel();
    void BuildModelTreePanel();
    void BuildEntryPanels();
    void BuildResReportPanel();
    void BuildPileFieldPanels();
    void BuildJetFieldPanels();

    TPaintControl* FHolePaintControl = nullptr;
    TPaintControl* FDiagrammPaintControl = nullptr;
    // The top-level panels, watched so a panel its borrower freed is known.
    std::vector<QPointer<QWidget>> FPanels;
};
