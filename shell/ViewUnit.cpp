/*
 * Runs one document window: an OpenGL view of a geometry document, with its menus, its context
 * menu, a file manager for opening, saving, auto-saving and recent files, and an optional macro
 * editor. The view's events (drawing, point and rectangle selection, hints, mouse moves, keys) go
 * into the document, and the document's events (invalidate, messages, draw, modified) come back to
 * the view, the main window's status and the geometry server. The constructor's order matters:
 * menus before the file manager, the file manager before the settings, the document before the
 * first New. The destructor detaches every callback before the document and the file manager are
 * freed. After each open and save, a size and hash of the file is kept so that an undo back to it
 * can clear the modified flag.
 */
#include "shell/ViewUnit.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>

#include "controls/FormSave.h"
#include "document/GCustomPline.h"
#include "document/GeoFace.h"
#include "foundation/TextFile.h"
#include "document/GeoFaceMacro.h"
#include "document/Geometry.h"
#include "document/GeometryClasses.h"
#include "document/Settings.h"
#include "document/ui/AutoSaveTimer.h"
#include "document/ui/MirrorForm.h"
#include "document/ui/MoveForm.h"
#include "document/ui/RotateForm.h"
#include "document/ui/ScaleForm.h"
#include "foundation/Console.h"
#include "naval/ui/ExtentsUnit.h"
#include "naval/ui/HydrostaticsForm.h"
#include "naval/ui/LinesPlanUnit.h"
#include "naval/ui/PermForm.h"
#include "naval/ui/SecAreaForm.h"
#include "naval/ui/VolumesUnit.h"
#include "foundation/Keys.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtUserDialogs.h"
#include "shell/GeometryServer.h"
#include "platform/qt/QtMenus.h"
#include "shell/TextEdit.h"
#include "shell/ViewUnitFormats.h"
#include "views/OpenGLView.h"
#include "views/PlotterUnit.h"

namespace sarnova {

namespace {

// Shown when the document has no file name of its own. OpenFile also restores it after a failed
// open.
const char* const UnSavedFileName = "untitled.geo";
// Description and pattern separated by "|". Both the open and the save dialog of the file manager
// use it.
const char* const GeometryFilter = "Geometry File (*.geo)|*.geo";

// The format's title, extension and filter on Dialog; a kept dialog keeps its last file.
// The dialog starts in the folder of the document's file, as File > Open does; a file chosen before
// in this dialog still takes it to that file's folder.
void PrepareFormatDialog(TFileDialog& Dialog, const TFileFormat& Format, const std::string& DocumentFile) {
    // Title, extension and filter come from the format. The dialog's FileName is left as it was,
    // so a kept dialog offers its last file again.
    Dialog.Title = Format.Title;
    Dialog.DefaultExt = Format.DefaultExt;
    Dialog.Filter = Format.Filter;
    // For example, "/ships/hull.geo" gives "/ships". An untitled document gives an empty folder,
    // which leaves the choice to the dialog.
    Dialog.InitialDir = DocumentFile.empty() ? std::string() : std::filesystem::path(DocumentFile).parent_path().string();
}

}  // namespace

// Builds the view with fixed defaults. Colours, grid, axis icon, degradation and back-buffer
// copying are then overwritten by ApplySettings. Projection, depth and stencil bits, text mode,
// field of view, pixel-format flags, grid style and line sizes stay as set here.
TViewform::TViewform(TMainForm& AMainForm, IUserDialogs& ADialogs, QWidget* Parent)
    : QWidget(Parent), MainForm(AMainForm), Dialogs(ADialogs) {
    setObjectName("Viewform");

    OpenGLView1 = new TOpenGLView(this);
    OpenGLView1->setObjectName("OpenGLView1");
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(OpenGLView1);
    // Lets eventFilter see the view's key presses, so that Escape can end the editing of an
    // entity.
    OpenGLView1->installEventFilter(this);
    OpenGLView1->SetProjection(cmParallel);
    OpenGLView1->SetEnable(EnableFlag(TEnable::DepthTest));
    OpenGLView1->SetDepthBits(24);
    OpenGLView1->SetStencilBits(0);
    OpenGLView1->SetTextMode(tmBitmap);
    OpenGLView1->AxisIconColor = clWhite;
    OpenGLView1->EditIconColor = clGray;
    OpenGLView1->SnapIconColor = clLime;
    OpenGLView1->SetColor(clBlack);
    OpenGLView1->SetLineColor(clWhite);
    TViewGrid& Grid = OpenGLView1->GetGrid();
    Grid.SetGridSize(2.0);
    Grid.GridStyle = gsLines;
    Grid.SetMajorFrequency(10);
    Grid.MinorLineSize = 1;
    Grid.MajorLineSize = 1;
    Grid.SetEnabled(false);
    Grid.SetMinorColor(clGray);
    Grid.SetMajorColor(clGray);
    OpenGLView1->CopyBackBuffer = true;
    OpenGLView1->SetFieldOfView(35.0);
    OpenGLView1->DefaultLighting = true;
    OpenGLView1->SetAxisIcon(aiModelOrigin);
    OpenGLView1->AdaptiveDegration = adWhenRequired;
    OpenGLView1->AdaptiveDegrationThreshold = 250;
    OpenGLView1->SetPfdFlags(PfdFlag(TPFDFlag::DoubleBuffer) | PfdFlag(TPFDFlag::Draw_To_Window) |
                             PfdFlag(TPFDFlag::Support_OpenGL) | PfdFlag(TPFDFlag::Generic_Accelerated));

    // BuildMenus must come first. It creates InvertSelectionAction, which BuildPopupMenu relays
    // to, and FileMenuItems, which InstallFileManager hands to the file manager as its
    // recent-files list.
    BuildMenus();
    BuildPopupMenu();
    // Must precede ApplySettings, which sets the file manager's auto-save values.
    InstallFileManager();

    // Creation: the document, the settings, the class menus, an untitled document, the document's
    // events and view, the rotation mode and the fit to the model.
    FDocument = std::make_unique<TGeometryInterface>();
    // The document exists by now, so its project options are applied as well.
    ApplySettings();
    // Without a registry of geometry classes, Create stays empty and Tools keeps only the two
    // items BuildMenus gave it.
    if (GGeometryClasses) {
        GGeometryClasses->AddCreateMenuItems(CreateMenuItems, *FDocument);
        GGeometryClasses->AddToolsMenuItems(ToolsMenuItems, *FDocument);
    }
    new TQtMenuMirror(*Create1, CreateMenuItems);
    new TQtMenuMirror(*Tools1, ToolsMenuItems);
    // Starts the untitled file. OnNewFile is already installed and the document already exists.
    FileManager1->New();

    // Each of these handlers captures this. The destructor nulls all four before the document is
    // freed.
    FDocument->OnInvalidate = [this](TGeometryInterface*) { InvalidateView(); };
    FDocument->OnMessage = [this](TGeoMessage& Message) { DocumentMessage(Message); };
    FDocument->OnDraw = [this](IGraphics& View) { DocumentDraw(View); };
    FDocument->OnModifiedChange = [this](TGeometryInterface*) { DocumentModifiedChanged(); };
    FDocument->View = OpenGLView1;
    InstallViewEvents();
    // The first mode is the rotation mode from the settings, as StartRotateView sets it.
    OpenGLView1->SetInteractionMode(CurrentSettings().RotationMode);
    AddMacroMenuItems(CalculationMenuItems, *FDocument);
    new TQtMenuMirror(*Calculation1, CalculationMenuItems);
    // The view usually has no rendering context yet here, so this only sets FitPending and the fit
    // happens at the first draw.
    ZoomAll();

    // Active changes only on a real transition. Example: when another document is activated while
    // this one is active, Mine is false and FormDeactivate runs once. Activating this window again
    // calls FormActivate once.
    connect(MainForm.MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* Sub) {
        const bool Mine = Sub != nullptr && Sub->widget() == this;
        if (Mine && !Active)
            FormActivate();
        else if (!Mine && Active)
            FormDeactivate();
    });
    // aboutToBlock is emitted each time the event loop is about to wait, so the actions are
    // refreshed after every batch of events. The connection captures this and is cut in the
    // destructor.
    if (QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance())
        connect(Dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { UpdateActions(); });
    // Sets the enabled and checked states before the event loop first goes idle.
    UpdateActions();
}

TViewform::~TViewform() {
    // Drops the idle connection, whose lambda would otherwise call UpdateActions on a window being
    // destroyed.
    if (QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance()) Dispatcher->disconnect(this);
    // The view outlives this body (it is a child widget): it must not draw or report into the document.
    OpenGLView1->OnRedraw = nullptr;
    OpenGLView1->OnPreviewRedraw = nullptr;
    OpenGLView1->OnSelectPoint = nullptr;
    OpenGLView1->OnSelectRect = nullptr;
    OpenGLView1->OnSelectionHint = nullptr;
    OpenGLView1->OnMouseLocation = nullptr;
    OpenGLView1->OnHintInformation = nullptr;
    OpenGLView1->OnMouseMove = nullptr;
    OpenGLView1->OnMouseLeave = nullptr;
    OpenGLView1->OnKeyDown = nullptr;
    // The popup menu is this window's child and goes with it, so the view must not keep a pointer
    // to it.
    OpenGLView1->PopupMenu = nullptr;
    OpenGLView1->SetEditorInterface(nullptr);
    // The timer gives the manager back its event, so it goes first.
    delete AutoSaveTimer;
    AutoSaveTimer = nullptr;
    // The steps below still touch the document; with these handlers nulled, nothing reaches the
    // view, the main window's status or the server through them.
    FDocument->OnMessage = nullptr;
    FDocument->OnDraw = nullptr;
    FDocument->OnInvalidate = nullptr;
    FDocument->OnModifiedChange = nullptr;
    FDocument->View = nullptr;
    // The editor runs on the document: it is saved and closed first.
    if (MacroEditor) MacroEditor->CloseWithDocument();
    // Told while the document pointer is still valid, one step before the document is freed.
    if (MainForm.GeometryServer) MainForm.GeometryServer->DocumentClosed(FDocument.get());
    // Entity menus hold items of the document's entities.
    RemoveEntityMenu();
    // The document goes before the file manager, whose callbacks also reach into the document. No
    // file operation runs after this point.
    FDocument.reset();
    FileManager1.reset();
    // Another window may be the active one by now: its status stays.
    if (Active) MainForm.ClearDocumentStatus();
}

// ---- Building ----

QAction* TViewform::MakeAction(const char* Name, const char* Caption, const QKeySequence& Shortcut,
                               std::function<void()> Execute) {
    // Keys reach the document window that holds the focus, not the other document windows.
    return CreateCommandAction(*this, Name, Caption, Shortcut, Qt::WidgetWithChildrenShortcut, std::move(Execute));
}

// Adds the main window's own QAction objects, so their checked and enabled states are shared with
// the main window and with every other document window.
QMenu* TViewform::AddEditorToolWindows(QMenu* Parent) {
    QMenu* Menu = Parent->addMenu("Editor Tool Windows");
    for (QAction* Action : MainForm.EditorToolWindows1->actions()) Menu->addAction(Action);
    return Menu;
}

// Actions made here belong to this window. The actions taken from MainForm are shared by all
// document windows.
void TViewform::BuildMenus() {
    SaveAsAction = MakeAction("SaveAsAction", "Save &as...", {}, [this] { SaveAs(); });
    PrintSettingsAction = MakeAction("PrintSettingsAction", "Print Settings...", {}, [this] { PrintSettings(); });
    // Toggles editing only when exactly one entity is selected, so F2 both starts and ends the
    // editing of that entity.
    EditAction = MakeAction("EditAction", "Edit Object", QKeySequence(Qt::Key_F2), [this] {
        if (FDocument->SelectedCount() != 1) return;
        TGeometry* Entity = FDocument->SingleSelection();
        if (Entity) Entity->SetEditing(!Entity->Editing());
    });
    SelectAllAction = MakeAction("SelectAllAction", "Select &All", QKeySequence("Ctrl+A"),
                                 [this] { FDocument->SelectAll(); });
    SelectNoneAction1 = MakeAction("SelectNoneAction1", "Select &None", QKeySequence("Ctrl+N"),
                                   [this] { FDocument->ClearSelection(); });
    InvertSelectionAction = MakeAction("InvertSelectionAction", "&Invert Selection", QKeySequence("Ctrl+I"),
                                       [this] { FDocument->InvertSelection(); });
    CopyClipAction = MakeAction("CopyClipAction", "Copy View to Windows Clipboard", {},
                                [this] { OpenGLView1->CopyToClipboard(); });
    ForceRedrawAction =
        MakeAction("ForceRedrawAction", "Force Redraw", QKeySequence("Ctrl+W"), [this] { OpenGLView1->Render(); });

    File1 = new QMenu("&File", this);
    File1->setObjectName("File1");
    File1->addAction(MainForm.NewFileAction);
    File1->addAction(MainForm.OpenFileAction);
    File1->addAction(MainForm.SaveAction);
    File1->addAction(SaveAsAction);
    // Each format becomes one item. A format that is not available gets a greyed item.
    Import1 = File1->addMenu("&Import");
    Import1->setObjectName("Import1");
    for (const TFileFormat& Format : ImportFormats()) AddFormatItem(*Import1, Format, &TViewform::ImportFormat);
    Export1 = File1->addMenu("Export");
    Export1->setObjectName("Export1");
    for (const TFileFormat& Format : ExportFormats()) AddFormatItem(*Export1, Format, &TViewform::ExportFormat);
    File1->addAction(MainForm.PrintAction);
    File1->addAction(MainForm.PrintToScaleAction);
    File1->addAction(PrintSettingsAction);
    File1->addAction(MainForm.ExitAction);
    // The recent files: after the hidden "MRU" item, in front of Exit.
    FileMenuItems.Add("MRU").Visible = false;
    new TQtMenuMirror(*File1, FileMenuItems, MainForm.ExitAction);

    Edit1 = new QMenu("&Edit", this);
    Edit1->setObjectName("Edit1");
    // The Edit menu mixes the main window's Undo, Redo, Copy, Paste and Delete with this window's
    // own selection actions.
    for (QAction* Action : {MainForm.UndoAction, MainForm.RedoAction, EditAction, MainForm.CopyAction,
                            MainForm.PasteAction, MainForm.DeleteAction, SelectAllAction, SelectNoneAction1,
                            InvertSelectionAction})
        Edit1->addAction(Action);
    AddEditorToolWindows(Edit1);
    Edit1->addAction(CopyClipAction);
    Edit1->addAction(ForceRedrawAction);

    Create1 = new QMenu("&Create", this);
    Create1->setObjectName("Create1");

    // The calculation windows. The reports and the permeability plot work on any document. The
    // document's macro items follow them.
    Calculation1 = new QMenu("Calculation", this);
    Calculation1->setObjectName("Calculation1");
    HydrostaticsAction =
        MakeAction("HydrostaticsAction", "Hydrostatics...", {}, [this] { OpenHydrostaticTable(FDocument.get()); });
    SectionAreaCurveAction = MakeAction("SectionAreaCurveAction", "Section Area Curves...", {},
                                        [this] { OpenSectionAreaCurve(FDocument.get()); });
    QAction* EntityExtentsAction = MakeAction("EntityExtentsAction", "Entity Extents...", {},
                                              [this] { ShowEntityExtents(FDocument.get()); });
    QAction* CompartmentVolumesAction = MakeAction("CompartmentVolumesAction", "Compartment Volumes...", {},
                                                   [this] { ShowCompartmentVolumes(FDocument.get()); });
    PermeabilityPlotAction = MakeAction("PermeabilityPlotAction", "Permeability Plot...", {},
                                        [this] { OpenPermeabilityPlot(FDocument.get()); });
    LinesPlanAction = MakeAction("LinesPlanAction", "Generate Lines Plan...", {},
                                 [this] { ShowLinesPlanForm(FDocument.get(), Dialogs); });
    for (QAction* Action : {HydrostaticsAction, SectionAreaCurveAction, EntityExtentsAction, CompartmentVolumesAction,
                            PermeabilityPlotAction, LinesPlanAction}) {
        // Lines Plan starts greyed, the others start enabled. UpdateActions later sets
        // Hydrostatics, Section Area Curves and Lines Plan from the document. Entity Extents,
        // Compartment Volumes and Permeability Plot are never greyed.
        Action->setEnabled(Action != LinesPlanAction);
        Calculation1->addAction(Action);
    }
    // A greyed calculation says in the status bar what it waits for, when the menu opens and when
    // its item is pointed at.
    const auto ShowNeeds = [this] {
        if (const std::string Needs = CalculationNeeds(); !Needs.empty()) MainForm.ShowStatusMessage(Needs);
    };
    // The states are refreshed first, so the hint matches the greyed items the menu is about to
    // show.
    connect(Calculation1, &QMenu::aboutToShow, this, [this, ShowNeeds] {
        UpdateActions();
        ShowNeeds();
    });
    // hovered fires for every item, so the hint is limited to greyed ones.
    connect(Calculation1, &QMenu::hovered, this, [ShowNeeds](QAction* Item) {
        if (!Item->isEnabled()) ShowNeeds();
    });

    Tools1 = new QMenu("&Tools", this);
    Tools1->setObjectName("Tools1");
    Tools1->addAction(MainForm.StatusBarAction);
    Tools1->addAction(MainForm.MacroAction);
}

// The handler keeps a reference to Format, so the format list must outlive the menu item. Run is
// ImportFormat or ExportFormat, called through RunMenuCommand.
void TViewform::AddFormatItem(QMenu& Menu, const TFileFormat& Format, void (TViewform::*Run)(const TFileFormat&)) {
    QAction* Item = Menu.addAction(Format.Caption);
    Item->setEnabled(Format.Available());
    connect(Item, &QAction::triggered, this,
            [this, &Format, Run] { RunMenuCommand([this, &Format, Run] { (this->*Run)(Format); }); });
}

// PopupInvertSelection is a separate action that only triggers InvertSelectionAction. It can
// therefore be greyed in the popup while an entity is edited, without greying the Edit menu's
// item.
void TViewform::BuildPopupMenu() {
    PopupInvertSelection = new QAction(InvertSelectionAction->text(), this);
    PopupInvertSelection->setObjectName("PopupInvertSelection");
    connect(PopupInvertSelection, &QAction::triggered, InvertSelectionAction, &QAction::trigger);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Select1 = PopupMenu1->addMenu("&Select");
    Select1->setObjectName("Select1");
    Select1->addAction(SelectAllAction);
    Select1->addAction(SelectNoneAction1);
    Select1->addAction(PopupInvertSelection);
    Select1->addSeparator();
    // Select All, Select None, the relayed Invert, the separator and this submenu make Select1's
    // first five actions. PopupMenu1Popup keeps exactly those five.
    ByType1 = Select1->addMenu("By Type");
    ByType1->setObjectName("ByType1");
    // Each caption is paired with the document's member that selects that kind of entity.
    const std::pair<const char*, void (TGeometryInterface::*)()> Kinds[] = {
        {"Select Polylines", &TGeometryInterface::SelectPolylines},
        {"Select BSplines", &TGeometryInterface::SelectBSplines},
        {"Select Curves", &TGeometryInterface::SelectCurves},
        {"Select Polyline Groups", &TGeometryInterface::SelectPolyLists},
        {"Select Meshes", &TGeometryInterface::SelectMeshes},
        {"Select BSpline Surfaces", &TGeometryInterface::SelectBSplineSurfaces},
        {"Select Surfaces", &TGeometryInterface::SelectSurfaces},
        {"Select Planes", &TGeometryInterface::SelectPlanes},
        {"Select Arcs", &TGeometryInterface::SelectArcs},
        {"Select Circles", &TGeometryInterface::SelectCircles},
        {"Select Polygon Groups", &TGeometryInterface::SelectPolygons},
        {"Select Open Groups", &TGeometryInterface::SelectOpenGroups},
        {"Select Closed Groups", &TGeometryInterface::SelectClosedGroups},
        {"Select Openings", &TGeometryInterface::SelectOpenings},
    };
    // Select is copied through an init-capture, because a structured binding cannot be captured
    // directly before C++20.
    for (auto [Caption, Select] : Kinds)
        ByType1->addAction(MakeAction("", Caption, {}, [this, Select = Select] { ((*FDocument).*Select)(); }));
    PopupMenu1->addSeparator();

    QMenu* View1 = PopupMenu1->addMenu("&View");
    View1->setObjectName("View1");
    View1->addAction(MakeAction("ViewXYAction", "(X/Y) Waterlines", {}, [this] { OpenGLView1->ViewXY(); }));
    View1->addAction(MakeAction("ViewYZAction", "(Y/Z) Stations", {}, [this] { OpenGLView1->ViewYZ(); }));
    View1->addAction(MakeAction("ViewZXAction", "(X/Z) Buttocks", {}, [this] { OpenGLView1->ViewZX(); }));
    View1->addAction(MakeAction("ViewForeEndAction", "View Fore End", {}, [this] { OpenGLView1->ViewForeEnd(); }));
    View1->addAction(MakeAction("ViewAftEndAction", "View Aft End", {}, [this] { OpenGLView1->ViewAftEnd(); }));
    // Toggles between parallel and perspective. The check mark is set from the view's projection
    // in UpdateActions, not here.
    PerspectiveAction = MakeAction("PerspectiveAction", "Perspective", {}, [this] {
        OpenGLView1->SetProjection(OpenGLView1->GetProjection() == cmParallel ? cmPerspective : cmParallel);
    });
    PerspectiveAction->setCheckable(true);
    View1->addAction(PerspectiveAction);
    PopupMenu1->addSeparator();

    ShowHide1 = PopupMenu1->addMenu("Show / Hide");
    ShowHide1->setObjectName("ShowHide1");
    ShowHide1->addAction(MakeAction("ShowAllAction", "Show All", {}, [this] { FDocument->ShowAll(); }));
    ShowHide1->addAction(MakeAction("HideAllAction", "Hide All", {}, [this] { FDocument->HideAll(); }));
    ShowHide1->addSeparator();
    ShowHide1->addAction(MakeAction("HideSelectedAction", "Hide Selected", QKeySequence("Ctrl+H"),
                                    [this] { FDocument->HideSelected(); }));
    ShowHide1->addAction(MakeAction("HideUnselectedAction", "Hide Unselected", QKeySequence("Ctrl+U"),
                                    [this] { FDocument->HideUnselected(); }));
    QMenu* SnapOptions1 = PopupMenu1->addMenu("Snap Options");
    SnapOptions1->setObjectName("SnapOptions1");
    SnapOptions1->addActions({MainForm.PointSnapAction, MainForm.CurveSnapAction, MainForm.SurfaceEdgeSnapAction,
                              MainForm.PolylineListSnapAction, MainForm.PolygonListSnapAction});
    AddEditorToolWindows(PopupMenu1);
    PopupMenu1->addSeparator();
    // The popup's entity items are rebuilt each time the menu opens, so they follow the current
    // selection and names.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { RunMenuCommand([this] { PopupMenu1Popup(); }); });
}

// The two geometry dialogs are kept as members. The same OpenDialog1 also serves the .geo import,
// so both remember the last file.
void TViewform::InstallFileManager() {
    OpenDialog1.Title = "Open Geometry File";
    OpenDialog1.Filter = GeometryFilter;
    OpenDialog1.DefaultExt = "geo";
    SaveDialog1.Title = "Save Geometry File";
    SaveDialog1.Filter = GeometryFilter;
    SaveDialog1.DefaultExt = "geo";

    FileManager1 = std::make_unique<TFileManager>(Dialogs);
    FileManager1->UnSavedName = UnSavedFileName;
    FileManager1->RegistryKey = "GeoFiles";
    FileManager1->MRUMenu = &FileMenuItems;
    FileManager1->OpenDialog = &OpenDialog1;
    FileManager1->SaveDialog = &SaveDialog1;
    // The document has no name of its own until it is loaded or saved: DocumentFileName stands for
    // the untitled one.
    FileManager1->OnNewFile = [this](TFileManager*) { FDocument->Clear(); };
    // Closing a file empties the document in the same way as a new file.
    FileManager1->OnCloseFile = [this](TFileManager*) { FDocument->Clear(); };
    // The stamp is dropped first: if LoadFromFile throws, no stamp of the earlier file is left to
    // match against. Render then ZoomAll shows the whole loaded model.
    FileManager1->OnOpenFile = [this](TFileManager*, const std::string& Name) {
        SavedFile.reset();
        FDocument->LoadFromFile(Name);
        RememberSavedFile(Name);
        OpenGLView1->Render();
        ZoomAll();
    };
    // The stamp is taken from the file just written, so Undo can later compare the document with
    // it.
    FileManager1->OnSaveFile = [this](TFileManager*, const std::string& Name) {
        SavedFile.reset();
        FDocument->SaveToFile(Name);
        RememberSavedFile(Name);
    };
    // A copy for auto-save: the plain list writer leaves the document's name, history and flag alone.
    FileManager1->OnAutoSaveFile = [this](TFileManager*, const std::string& Name) {
        static_cast<TGeometryList&>(*FDocument).SaveToFile(Name);
    };
    // The chosen recent file goes to the main window's open, not into this window's document.
    FileManager1->OnMRUOpenFile = [this](TFileManager*, const std::string& Name) { MainForm.OpenDocumentFile(Name); };
    // The title is the short name only, without the folder.
    FileManager1->OnUpDateFileName = [this](TFileManager*, const std::string&, const std::string& ShortName) {
        setWindowTitle(QString::fromStdString(ShortName));
    };
    // Deleted explicitly in the destructor before the file manager, not left to the parent.
    AutoSaveTimer = new TAutoSaveTimer(*FileManager1, this);
    // Called once every hook and dialog is in place.
    FileManager1->Loaded();
}

void TViewform::InstallViewEvents() {
    OpenGLView1->PopupMenu = PopupMenu1;
    OpenGLView1->OnRedraw = [this](void*, IGraphics& View) {
        // A fit asked for before the view had its rendering context runs once it draws.
        if (FitPending) {
            FitPending = false;
            // Deferred to the next event-loop turn, so the fit does not run inside the draw that
            // is under way.
            QTimer::singleShot(0, this, [this] { OpenGLView1->ZoomAll(); });
        }
        FDocument->Draw(View);
    };
    OpenGLView1->OnPreviewRedraw = [this](void*, IGraphics& View) { FDocument->DrawPreview(View); };
    OpenGLView1->OnSelectPoint = [this](IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
        // Only left-button clicks select, and none while an entity is being edited. A click that
        // hits nothing switches the view to a dragged selection rectangle.
        if (!(Shift & ssLeft) || FDocument->GetEditedGeometry() != nullptr) return;
        if (!FDocument->SelectAtPoint({X, Y}, View, Shift)) Action = saDragRectangle;
    };
    OpenGLView1->OnSelectRect = [this](IGraphics& View, const TRect& Rect, TShiftState Shift) {
        FDocument->SelectInRect(Rect, View, Shift);
    };
    OpenGLView1->OnSelectionHint = [this](void*, int X, int Y, std::string& Hint) {
        Hint = FDocument->EntityHintAt({X, Y}, *OpenGLView1);
    };
    OpenGLView1->OnMouseLocation = [this](void*, double X, double Y, double Z) {
        MouseLocation = {X, Y, Z};
        // A window under the mouse that is not the active one does not speak for the status bar.
        if (Active) MainForm.ShowCoordinates(*this);
    };
    OpenGLView1->OnHintInformation = [this](void*, const std::string& Text) { MainForm.ShowStatusMessage(Text); };
    OpenGLView1->OnMouseMove = [this](void*, TShiftState, int X, int Y) {
        // The highlight under the mouse is kept only when poHighlight is in the project options.
        // OnMouseLeave clears it.
        if (CurrentSettings().ProjectOptions & poHighlight) FDocument->UpdateHighlight({X, Y}, *OpenGLView1);
    };
    OpenGLView1->OnMouseLeave = [this](void*) { FDocument->ClearHighlight(); };
    OpenGLView1->OnKeyDown = [this](void*, TKeyCode& Key, TShiftState Shift) {
        // Delete with no Shift, Ctrl or Alt, and only while the view itself has the focus.
        if (Key == VK_DELETE && !(Shift & (ssShift | ssCtrl | ssAlt)) && OpenGLView1->hasFocus()) DeleteSelection();
    };
}

// ---- Settings ----

void TViewform::ApplySettings() {
    // Called by the constructor and whenever the settings are applied again. It overwrites the
    // view's construction defaults.
    const TSarnovaSettings& S = CurrentSettings();
    QPalette Palette = palette();
    Palette.setColor(QPalette::Window, ColorToQColor(S.BackColor));
    setPalette(Palette);
    OpenGLView1->SetColor(S.BackColor);
    OpenGLView1->SetLineColor(S.DrawColor);
    OpenGLView1->SnapIconColor = S.SnapIconColor;
    OpenGLView1->AxisIconColor = S.AxisIconColor;
    OpenGLView1->EditIconColor = S.EditIconColor;
    TViewGrid& Grid = OpenGLView1->GetGrid();
    Grid.SetMajorColor(S.MajorGridColor);
    Grid.SetMinorColor(S.MinorGridColor);
    OpenGLView1->SetAxisIcon(S.AxisIcon);
    Grid.SetEnabled(S.GridEnabled);
    Grid.SetGridSize(S.GridSize);
    Grid.SetMajorFrequency(S.MajorGridFrequency);
    OpenGLView1->AdaptiveDegration = S.AdaptiveDegradationOption;
    // A negative interval becomes 0 before the unsigned conversion. For example, -5 gives 0 rather
    // than 4294967291.
    OpenGLView1->AdaptiveDegrationThreshold = static_cast<std::uint32_t>(std::max(0, S.AdaptiveDegradationInterval));
    OpenGLView1->CopyBackBuffer = S.CorrectNVIDIABackBufferProblem;

    FileManager1->SetAutoSaveEnabled(S.AutoSaveEnabled);
    FileManager1->SetAutoSaveInterval(S.AutoSaveInterval);
    // Checked because the document could be missing at this point.
    if (FDocument) FDocument->SetProjectOptions(S.ProjectOptions);
    const TInteractionMode Mode = OpenGLView1->GetInteractionMode();
    // Only a rotating mode follows the settings. A zoom, pan or select mode that is in use stays.
    if (Mode == imRotateWorld || Mode == imRotateView) OpenGLView1->SetInteractionMode(S.RotationMode);
    // An open macro editor takes the new editor font and colours too.
    if (MacroEditor) MacroEditor->ApplyEditorSettings();
    OpenGLView1->UpdateCursor();
    // Without a rendering context there is nothing to draw yet. The first redraw uses the new
    // values.
    if (OpenGLView1->IsContextReady()) OpenGLView1->Render();
}

// ---- Window events ----

void TViewform::closeEvent(QCloseEvent* Event) {
    // Starts as false, so an exception, Cancel or a failed save all keep the window open.
    bool MayClose = false;
    try {
        // The macro is asked about first: the document's query empties the document once answered.
        if (!MacroEditor || MacroEditor->DocumentCloseQuery()) {
            // Brings the file manager's flag up to date, since the document may be changed without
            // its modified flag being set.
            FileManager1->Modified = IsModified();
            MayClose = FileManager1->CloseQuery();
        }
    } catch (const std::exception& Error) {
        // A save that failed keeps the window and its document.
        if (GExceptionHandler) GExceptionHandler->HandleException(Error);
    }
    Event->setAccepted(MayClose);
}

// At most one macro editor shows at a time: the editors of all other document windows are hidden.
void TViewform::FormActivate() {
    Active = true;
    OpenGLView1->PopupAutoPopup = true;
    MainForm.ShowDocumentStatus(*this);
    for (IDocumentWindow* W : MainForm.DocumentWindows())
        if (auto* Other = dynamic_cast<TViewform*>(W); Other && Other != this) Other->HideMacroEditor();
    // The server's active document follows the active window.
    if (MainForm.GeometryServer) MainForm.GeometryServer->SetActiveDocument(FDocument.get());
}

bool TViewform::IsMacroEditorShowing() const { return MacroEditor && MacroEditor->isVisible(); }

// The editor is made once, on first use, as a child of the top-level window, and is shown again
// later. The DocumentWindow pointer clears itself if this window goes first.
void TViewform::ShowMacroEditor() {
    if (!MacroEditor) {
        // A window of the main window's, as the tool windows and tables are: a click on the main window
        // leaves it in front. Typed as a (modeless) dialog, as the window system marks only such windows
        // as belonging to another; it keeps its minimise and maximise buttons. Typed so from the start:
        // typed after its place was restored, the window system took that place for its frame's, and the
        // editor came back lower at every start. It closes with its document.
        MacroEditor = new TTextEditForm(Dialogs, window(),
                                        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        MacroEditor->SetDocument(FDocument.get());
        MacroEditor->DocumentWindow = this;
        // Moves the new editor so that it lies on the screen.
        FitOnScreen(*MacroEditor);
    }
    MacroEditor->show();
    MacroEditor->raise();
    MacroEditor->activateWindow();
}

void TViewform::HideMacroEditor() {
    if (MacroEditor) MacroEditor->hide();
}

// The entity submenu holds items of this document's entities, so it is removed when another window
// takes over.
void TViewform::FormDeactivate() {
    MainForm.ClearDocumentStatus();
    Active = false;
    OpenGLView1->PopupAutoPopup = false;
    RemoveEntityMenu();
}

// Looks only at the three items that can be greyed. It returns an empty string when all three are
// enabled; otherwise it returns the fixed hint below.
std::string TViewform::CalculationNeeds() const {
    std::string Waiting;
    for (const QAction* Action : {HydrostaticsAction, SectionAreaCurveAction, LinesPlanAction})
        if (!Action->isEnabled())
            Waiting += (Waiting.empty() ? "" : ", ") + Action->text().remove("...").remove("Generate ").toStdString();
    if (Waiting.empty()) return {};
    // Short enough for the status bar of a 1024-pixel screen; the grey items are named in the menu.
    return "To calculate, select a hull first: the arrow, then a click on it";
}

void TViewform::UpdateActions() {
    PerspectiveAction->setChecked(OpenGLView1->GetProjection() == cmPerspective);
    // While the view is dragging, the calculation items keep their states, and the hull checks are
    // not run on every idle pass.
    if (!(OpenGLView1->GetStateFlags() & vfDragging)) {
        const bool Hull = CanOpenHydrostaticTable(FDocument.get());
        HydrostaticsAction->setEnabled(Hull);
        SectionAreaCurveAction->setEnabled(Hull);
        LinesPlanAction->setEnabled(CanGenerateLinesPlan(FDocument.get()));
    }
    // Edit Object is enabled only for exactly one selected entity, matching the test inside its
    // action.
    EditAction->setEnabled(FDocument->SelectedCount() == 1);
}

// ---- The document's events ----

void TViewform::InvalidateView() { OpenGLView1->Invalidate(); }

// Two message kinds are handled here as well. Every message, those two included, is then passed on
// to the server.
void TViewform::DocumentMessage(TGeoMessage& Message) {
    if (dynamic_cast<TGeoClearSarnovaPopup*>(&Message))
        RemoveEntityMenu();
    else if (dynamic_cast<TGeoShowAttributesPanel*>(&Message))
        MainForm.PropertiesAction->trigger();
    if (MainForm.GeometryServer) MainForm.GeometryServer->DispatchMessage(Message);
}

void TViewform::DocumentDraw(IGraphics& View) {
    if (MainForm.GeometryServer) MainForm.GeometryServer->BroadcastDraw(View);
}

// The file manager's flag mirrors the document's flag. The status bar is redrawn only for the
// active window.
void TViewform::DocumentModifiedChanged() {
    FileManager1->Modified = FDocument->GetModified();
    if (Active) MainForm.ShowDocumentStatus(*this);
}

// ---- Context menu ----

void TViewform::RemoveEntityMenu() {
    // The entity submenu is the only item ever put before Select1. A first item that is Select1's
    // own, or an empty menu, means there is nothing to remove.
    const QList<QAction*> Items = PopupMenu1->actions();
    if (Items.isEmpty() || Items.first() == Select1->menuAction()) return;
    PopupMenu1->removeAction(Items.first());
    // Not at once: the menu may be inside one of its own item's clicks.
    Items.first()->deleteLater();
}

// Rebuilt on each show: the old entity submenu is removed, the name list is rebuilt, and a new
// entity submenu is added for the current selection.
void TViewform::PopupMenu1Popup() {
    RemoveEntityMenu();
    const bool Editing = FDocument->GetEditedGeometry() != nullptr;
    PopupInvertSelection->setEnabled(!Editing);
    ByType1->menuAction()->setEnabled(!Editing);
    ShowHide1->menuAction()->setEnabled(!Editing);

    QList<QAction*> SelectItems = Select1->actions();
    // Removes the entity names left from the last show, keeping the five fixed items.
    for (qsizetype I = 5; I < SelectItems.size(); ++I) {
        Select1->removeAction(SelectItems[I]);
        SelectItems[I]->deleteLater();
    }
    if (!Editing) {
        // The list ends where the menu would fill the screen, in rows of 21 pixels.
        const int Height = screen() ? screen()->geometry().height() : 0;
        // Example: a 1080-pixel screen gives 51. Five fixed items and one separator come first, so
        // the list stops after 45 names. With no screen, Limit is 1 and the list stops after its
        // first name.
        const qsizetype Limit = std::max(1, Height / 21);
        for (int I = 0; I < FDocument->Count(); ++I) {
            TGeometry& Entity = FDocument->Items(I);
            if (Entity.GetName().empty() || Entity.IsHidden()) continue;
            // The separator goes in only before the first name, while the count is still exactly
            // five.
            if (Select1->actions().size() == 5) Select1->addSeparator();
            const std::string Name = Entity.GetName();
            QString Caption = QString::fromStdString(Name);
            // "&" is doubled, so a name such as "A&B" shows literally instead of underlining B.
            QAction* Item = Select1->addAction(Caption.replace("&", "&&"));
            Item->setCheckable(true);
            Item->setChecked(Entity.GetSelected());
            connect(Item, &QAction::triggered, this,
                    [this, Name] { RunMenuCommand([this, Name] { SelectObject(Name); }); });
            if (Select1->actions().size() % Limit == 0) break;
        }
    }

    // A null menu means the selection offers no entity submenu. Inserting in front of the first
    // item keeps it where RemoveEntityMenu looks for it.
    if (TMenuItem* EntityMenu = FDocument->SelectionPopupMenu()) {
        const QList<QAction*> Items = PopupMenu1->actions();
        QAction* First = Items.isEmpty() ? nullptr : Items.first();
        QAction* EntityItem = CreateMenuItemAction(*PopupMenu1, *EntityMenu);
        PopupMenu1->insertAction(First, EntityItem);
        AddRenderItem(EntityItem->menu());
    }
}

// Adds a checkable Render item only for a single selected entity that has cpRenderable. The check
// mark shows whether it is drawn rendered.
void TViewform::AddRenderItem(QMenu* EntityMenu) {
    // A single entity that may be shown shaded is shaded from its own menu, as the Entities window's
    // "Render Entities" does for all.
    TGeometry* Entity = FDocument->SelectedCount() == 1 ? FDocument->SingleSelection() : nullptr;
    if (!EntityMenu || !Entity || !(Entity->GetCapabilities() & cpRenderable)) return;
    EntityMenu->addSeparator();
    QAction* Render = EntityMenu->addAction("Render");
    Render->setObjectName("RenderEntityItem");
    Render->setCheckable(true);
    Render->setChecked(Entity->GetDisplayState() == dsRendered);
    TGeometryInterface* Document = FDocument.get();
    connect(Render, &QAction::triggered, this, [Document, Entity](bool On) {
        RunMenuCommand([&] {
            // The handler keeps raw pointers. The entity may have been deleted between the menu
            // opening and the click, so it is looked up in the document first.
            if (!Document->Contains(Entity)) return;
            InListUpdate(*Document, [&] { Entity->SetDisplayState(On ? dsRendered : dsNormal); });
        });
    });
}

void TViewform::SelectObject(const std::string& Name) {
    // The entity found becomes the whole selection.
    if (TGeometry* Entity = FDocument->FindByName(Name)) FDocument->SelectOnly(Entity);
}

// ---- What the main window asks ----

TGeometryList* TViewform::Document() { return FDocument.get(); }

// The order in which the main window places this window's menus.
std::vector<QMenu*> TViewform::Menus() { return {File1, Edit1, Create1, Calculation1, Tools1}; }

std::string TViewform::DocumentFileName() const {
    return FDocument->GetFileName().empty() ? std::string(UnSavedFileName) : FDocument->GetFileName();
}

// A failed open gives the name back to the untitled file, syncs the modified flag with the
// document, and rethrows for the caller to report.
void TViewform::OpenFile(const std::string& Name) {
    FileManager1->SetFileName(Name);
    try {
        FileManager1->DoOpenFile();
    } catch (...) {
        FileManager1->SetFileName(UnSavedFileName);
        FileManager1->Modified = FDocument->GetModified();
        throw;
    }
}

std::string TViewform::FileName() const { return FDocument->GetFileName(); }

// True when either the file manager's flag or the document's own change state says so.
bool TViewform::IsModified() const { return FileManager1->Modified || FDocument->IsChanged(); }
bool TViewform::CanUndo() const { return FDocument->CanUndo(); }
bool TViewform::CanRedo() const { return FDocument->CanRedo(); }
TInteractionMode TViewform::GetInteractionMode() const { return OpenGLView1->GetInteractionMode(); }
void TViewform::SetInteractionMode(TInteractionMode Mode) { OpenGLView1->SetInteractionMode(Mode); }

void TViewform::Save() {
    // The file manager's name is set from the document first, so a loaded file is saved under its
    // own name and an untitled one under UnSavedFileName.
    FileManager1->SetFileName(DocumentFileName());
    FileManager1->Save();
}

void TViewform::SaveAs() {
    FileManager1->SetFileName(DocumentFileName());
    FileManager1->SaveAs();
}

// Does nothing when the print dialog is cancelled. The selection is cleared before the view
// prints, and the printed title uses the file name without its folder.
void TViewform::Print() {
    QPrintDialog PrintDialog1(&GetPrinter(), this);
    if (PrintDialog1.exec() != QDialog::Accepted) return;
    FDocument->ClearSelection();
    const std::string Name = std::filesystem::path(DocumentFileName()).filename().string();
    OpenGLView1->Print("Sarnova - " + Name);
    MainForm.ShowStatusMessage(PrintedMessage(GetPrinter(), Name));
}

bool TViewform::CanPrintToScale() const { return HasPrintableEntities(*FDocument); }

void TViewform::PrintToScale() { ShowScalePrinting(*FDocument, Dialogs); }

void TViewform::PrintSettings() {
    QPageSetupDialog PrinterSetupDialog1(&GetPrinter(), this);
    PrinterSetupDialog1.exec();
}

bool TViewform::eventFilter(QObject* Watched, QEvent* Event) {
    // Only key presses on the view count, and only while the document exists.
    if (Watched != OpenGLView1 || Event->type() != QEvent::KeyPress || !FDocument) return false;
    const auto* Key = static_cast<QKeyEvent*>(Event);
    // Escape with no mouse button held ends the editing of an entity. Returning true keeps the key
    // from the view; every other key passes through.
    if (Key->key() != Qt::Key_Escape || QGuiApplication::mouseButtons() != Qt::NoButton) return false;
    TGeometry* Edited = FDocument->GetEditedGeometry();
    if (!Edited) return false;
    RunMenuCommand([Edited] { Edited->SetEditing(false); });
    return true;
}

void TViewform::Undo() {
    FDocument->Undo();
    // Saving empties the history, so only an undo that empties it can be back at the file; the
    // document written out again says whether it is.
    if (SavedFile && !FDocument->CanUndo() && (FDocument->GetModified() || FileManager1->Modified) &&
        WrittenAsSaved()) {
        FileManager1->Modified = false;
        FDocument->SetModified(false);
    }
}

// The size and hash of the file as it now lies on disk. If it cannot be read, no stamp is kept,
// and Undo then never clears the modified flag.
void TViewform::RememberSavedFile(const std::string& Name) {
    try {
        const std::string Text = ReadFileText(Name);
        SavedFile = TFileStamp{Text.size(), std::hash<std::string>{}(Text)};
    } catch (const std::exception&) {
        SavedFile.reset();
    }
}

// Writes the document to a temporary file and compares it with the stamp. The window's address
// makes the name distinct for each window, and the plain list writer leaves the document's name
// and flags alone.
bool TViewform::WrittenAsSaved() const {
    const std::filesystem::path Copy =
        std::filesystem::temp_directory_path() /
        ("sarnova-undone-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".geo");
    bool Same = false;
    try {
        static_cast<TGeometryList&>(*FDocument).SaveToFile(Copy);
        const std::string Text = ReadFileText(Copy);
        // Equal only when a stamp exists and both the size and the hash match.
        Same = SavedFile && Text.size() == SavedFile->Size && std::hash<std::string>{}(Text) == SavedFile->Hash;
    } catch (const std::exception&) {
        Same = false;
    }
    std::error_code Ignored;
    // The error_code overload never throws, so a copy that cannot be removed does not change the
    // answer.
    std::filesystem::remove(Copy, Ignored);
    return Same;
}

void TViewform::Redo() { FDocument->Redo(); }

void TViewform::CopySelection() {
    // Copies the selection to the shared clipboard when one exists.
    if (GClipboard) GClipboard->TransferFrom(*FDocument, tmCopySelected, true);
}

void TViewform::PasteClipboard() {
    // Pastes from the shared clipboard into this document when one exists.
    if (GClipboard) FDocument->TransferFrom(*GClipboard, tmMoveSelected, false);
}

// The view gets the focus first. An edited entity is sent the Delete key itself, between the begin
// and end of overlay drawing. Otherwise the selected entities are deleted.
void TViewform::DeleteSelection() {
    OpenGLView1->setFocus();
    if (TGeometry* Edited = FDocument->GetEditedGeometry()) {
        TKeyCode Key = VK_DELETE;
        OpenGLView1->BeginOverlayDraw();
        try {
            Edited->KeyDown(Key, 0);
        } catch (...) {
            // The overlay drawing is ended on an exception too, before the exception goes on to
            // the caller.
            OpenGLView1->EndOverlayDraw();
            throw;
        }
        OpenGLView1->EndOverlayDraw();
    } else {
        FDocument->DeleteSelected();
    }
}

void TViewform::ZoomIn() {
    FDocument->ClearHighlight();
    OpenGLView1->ZoomIn();
}

void TViewform::ZoomOut() {
    FDocument->ClearHighlight();
    OpenGLView1->ZoomOut();
}

// Before the view has a rendering context, the fit is kept in FitPending and runs from the first
// redraw.
void TViewform::ZoomAll() {
    FDocument->ClearHighlight();
    if (OpenGLView1->IsContextReady())
        OpenGLView1->ZoomAll();
    else
        FitPending = true;
}

void TViewform::ZoomPrevious() {
    FDocument->ClearHighlight();
    OpenGLView1->ZoomPrevious();
}

void TViewform::ZoomSelection() {
    // With nothing selected, the view keeps its zoom.
    if (FDocument->SelectedCount() == 0) return;
    OpenGLView1->ZoomToBox(FDocument->GetFocusExtents(*OpenGLView1));
}

void TViewform::StartZoom() {
    // Each zoom, pan, rotate or select mode clears the document's highlight before the view
    // changes its mode.
    FDocument->ClearHighlight();
    OpenGLView1->SetInteractionMode(imZoom);
}

void TViewform::StartZoomWindow() {
    FDocument->ClearHighlight();
    OpenGLView1->SetInteractionMode(imZoomWindow);
}

void TViewform::StartPan() {
    FDocument->ClearHighlight();
    OpenGLView1->SetInteractionMode(imPan);
}

void TViewform::StartRotateView() {
    FDocument->ClearHighlight();
    OpenGLView1->SetInteractionMode(CurrentSettings().RotationMode);
}

void TViewform::StartSelectEdit() {
    FDocument->ClearHighlight();
    OpenGLView1->SetInteractionMode(imUser);
}

// The dialog function starts from the identity matrix and fills in the matrix and the copy flag. A
// false answer, as on cancel, leaves the selection untouched.
void TViewform::TransformSelection(bool (*Execute)(TMMatrix& Transform, bool& Copy)) {
    TMMatrix Transform = IdentityMatrix;
    bool Copy = false;
    if (Execute(Transform, Copy)) FDocument->TransformSelected(Transform, Copy);
}

void TViewform::TranslateSelection() { TransformSelection(ExecuteMoveDialog); }
void TViewform::ScaleSelection() { TransformSelection(ExecuteScaleDialog); }
void TViewform::RotateSelection() { TransformSelection(ExecuteRotateDialog); }
void TViewform::MirrorSelection() { TransformSelection(ExecuteMirrorDialog); }

void TViewform::ImportFormat(const TFileFormat& Format) {
    if (!Format.Available()) return;
    // Starts as true, so an asking procedure without a file dialog counts as imported for
    // izAfterImport.
    bool Imported = true;
    if (Format.Dialog == TFormatDialog::fdNone) {
        Format.AskingProcedure(Dialogs, *FDocument);
    } else {
        TOpenDialog Own;
        // A .geo import shares File > Open's dialog, and a DXF import uses the kept ImpDxf, so
        // both remember their last file. Every other format gets a fresh dialog each time.
        TOpenDialog& Dialog = Format.Dialog == TFormatDialog::fdGeometry ? OpenDialog1
                              : Format.Dialog == TFormatDialog::fdDxf    ? ImpDxf
                                                                         : Own;
        PrepareFormatDialog(Dialog, Format, FDocument->GetFileName());
        Imported = Dialogs.ExecuteOpenDialog(Dialog);
        if (Imported) Format.Procedure(Dialog.FileName, *FDocument);
    }
    // Example: with izAfterImport and a cancelled dialog, there is no zoom. With izAlways, the
    // view fits even after a cancel.
    if (Format.Zoom == TImportZoom::izAlways || (Imported && Format.Zoom == TImportZoom::izAfterImport)) ZoomAll();
}

void TViewform::ExportFormat(const TFileFormat& Format) {
    if (!Format.Available()) return;
    if (Format.Dialog == TFormatDialog::fdNone) {
        Format.AskingProcedure(Dialogs, *FDocument);
        return;
    }
    TSaveDialog Own;
    // DXF exports reuse the kept ExpDxf. Other formats get a fresh dialog each time.
    TSaveDialog& Dialog = Format.Dialog == TFormatDialog::fdDxf ? ExpDxf : Own;
    PrepareFormatDialog(Dialog, Format, FDocument->GetFileName());
    if (Dialogs.ExecuteSaveDialog(Dialog)) Format.Procedure(Dialog.FileName, *FDocument);
}

void TViewform::ShowUndoInformation() {
    // Without an exception handler, the caption is empty.
    const std::string Caption = GExceptionHandler ? GExceptionHandler->ApplicationTitle : std::string();
    FDocument->GetUndoManager().ShowInformationForm(Dialogs, Caption);
}

void RegisterDocumentWindow() {
    // Each document window the main window asks for is made here, with the program's user dialogs.
    GDocumentWindowFactory = [](TMainForm& MainForm) -> QWidget* {
        return new TViewform(MainForm, ProgramUserDialogs());
    };
}

}  // namespace sarnova
