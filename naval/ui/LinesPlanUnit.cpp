/*
 * Builds the lines plan window: a menu and toolbar of commands, a tabbed panel of plan settings,
 * and an OpenGL view the plan draws into. Setup queries the document for the plan's surfaces, adds
 * them, sets the reflection plane and contour spacing from the plan's extents, updates the plan
 * and then mirrors its settings into the controls. Each control writes one setting back through
 * Change or LayoutClick. These do nothing while RefreshControls is setting the controls, and
 * otherwise run the handler and redraw. The view's callbacks hand drawing, handle picking and
 * left-button drags to the plan, and the destructor clears them. Commands turn the plan into a
 * polyline entity in the document, export it as DXF, print it or copy the view.
 */
#include "naval/ui/LinesPlanUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <filesystem>

#include "document/GContoursSetup.h"
#include "document/GCustomPline.h"
#include "document/GeometryList.h"
#include "foundation/TextUtils.h"
#include "document/GeometryQuery.h"
#include "foundation/Contours.h"
#include "foundation/GeomBox.h"
#include "foundation/PolyList.h"
#include "naval/GPList.h"
#include "naval/Linesplan.h"
#include "platform/Screen.h"
#include "foundation/UserDialogs.h"
#include "platform/qt/QtPrinter.h"
#include "document/GeoFace.h"
#include "controls/ColCombo.h"
#include "platform/qt/QtMenus.h"
#include "controls/ToolIcons.h"
#include "controls/VkSpin.h"
#include "views/OpenGLView.h"

namespace sarnova {

namespace {

// The extended colours the colour boxes offer after the sixteen standard ones.
constexpr std::pair<TColor, const char*> ExtendedColors[] = {
    {clMoneyGreen, "MoneyGreen"}, {clSkyBlue, "SkyBlue"}, {clCream, "Cream"}, {clMedGray, "MedGray"}};

}  // namespace

// BuildControls must run before InstallViewEvents, because it creates OpenGLView1, which the
// events are installed on.
TLinesPlanForm::TLinesPlanForm(IUserDialogs& ADialogs, QWidget* Parent)
    : QDialog(Parent), Dialogs(ADialogs), FPlan(std::make_unique<TLinesPlan>()) {
    setObjectName("LinesPlanForm");
    setWindowTitle("Lines Plan");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(960, 680);
    FPlan->PickDistance = 10;
    BuildControls();
    InstallViewEvents();
}

TLinesPlanForm::~TLinesPlanForm() {
    // The view is a child widget and outlives this body: it must not reach the plan.
    OpenGLView1->OnRedraw = nullptr;
    OpenGLView1->OnSelectPoint = nullptr;
    OpenGLView1->OnMouseDown = nullptr;
    OpenGLView1->OnMouseMove = nullptr;
    OpenGLView1->OnMouseUp = nullptr;
}

void TLinesPlanForm::BuildControls() {
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    // Every command is a window-wide action, so its shortcut works wherever the focus is in the
    // window.
    auto Command = [this](const char* Name, const char* Caption, std::function<void()> Execute) {
        return CreateCommandAction(*this, Name, Caption, {}, Qt::WindowShortcut, std::move(Execute));
    };
    auto* Menu = new QMenuBar(this);
    QMenu* File1 = Menu->addMenu("&File");
    ConvertToPolylineList1 = Command("ConvertToPolylineList1", "&Convert to Polyline List...",
                                     [this] { ConvertToPolylineList(); });
    ExportasDXF1 = Command("ExportasDXF1", "Export as DXF...", [this] { ExportAsDXF(); });
    Print1 = Command("Print1", "Print...", [this] { Print(); });
    CopytoClipboard1 = Command("CopytoClipboard1", "&Copy to Clipboard", [this] { CopyToClipboard(); });
    PrinterSettings1 = Command("PrinterSettings1", "Printer &Settings", [this] { PrinterSettings(); });
    Close1 = Command("Close1", "Close", [this] { close(); });
    // Esc closes the window as it closes a dialog, also from the view, which takes every key.
    Close1->setShortcut(QKeySequence(Qt::Key_Escape));
    Print1->setShortcut(QKeySequence("Ctrl+P"));
    CopytoClipboard1->setShortcut(QKeySequence("Ctrl+C"));
    File1->addAction(ConvertToPolylineList1);
    File1->addAction(ExportasDXF1);
    File1->addSeparator();
    File1->addAction(Print1);
    File1->addAction(CopytoClipboard1);
    File1->addSeparator();
    File1->addAction(PrinterSettings1);
    File1->addSeparator();
    File1->addAction(Close1);
    Layout->setMenuBar(Menu);

    auto* Bar = new QToolBar(this);
    Bar->setObjectName("ToolBar1");
    Bar->setIconSize(QSize(25, 25));
    Layout->addWidget(Bar);
    // Each toolbar button is also a window action with the hint as its caption and tooltip. The
    // lambda captures Bar and Command by reference and is used only while this method runs.
    auto Button = [&](const char* Name, const char* Hint, const char* Icon, std::function<void()> Execute) {
        QAction* Action = Command(Name, Hint, std::move(Execute));
        Action->setIcon(ToolIcon(Icon));
        Action->setToolTip(Hint);
        Bar->addAction(Action);
        return Action;
    };
    ToolButton1 = Button("ToolButton1", "Convert to Polyline List", "entities", [this] { ConvertToPolylineList(); });
    ToolButton12 = Button("ToolButton12", "Export as DXF", "save", [this] { ExportAsDXF(); });
    ToolButton2 = Button("ToolButton2", "Print", "print", [this] { Print(); });
    ToolButton3 = Button("ToolButton3", "Copy to Clipboard", "copy", [this] { CopyToClipboard(); });
    Bar->addSeparator();

    OpenGLView1 = new TOpenGLView(this);
    OpenGLView1->setObjectName("OpenGLView1");
    // A plan set up before the window shows is fitted once the view can draw, at its real size.
    connect(OpenGLView1, &QOpenGLWidget::frameSwapped, this, [this] {
        if (!OpenGLView1->IsContextReady()) return;
        // Setup sets FitWhenReady when the view could not yet draw, so the first swapped frame
        // fits the plan at the view's real size.
        if (FitWhenReady) {
            FitWhenReady = false;
            FitAndKeep();
        } else if (FittedCamera && OpenGLView1->size() != FittedSize) {
            if (*OpenGLView1->GetCamera().SaveState() == *FittedCamera)
                FitAndKeep();
            else
                FittedCamera.reset();
        }
    });
    ToolButton5 = Button("ToolButton5", "Zoom In", "zoom-in", [this] { OpenGLView1->ZoomIn(); });
    ToolButton6 = Button("ToolButton6", "Zoom Out", "zoom-out", [this] { OpenGLView1->ZoomOut(); });
    ToolButton7 = Button("ToolButton7", "Zoom All", "zoom-all", [this] { OpenGLView1->ZoomAll(); });
    ToolButton10 = Button("ToolButton10", "Zoom Previous", "zoom-previous", [this] { OpenGLView1->ZoomPrevious(); });
    // Render is needed after a mode change because OnRedraw reads the mode on each draw to decide
    // whether label lines are being edited.
    auto Mode = [this](TInteractionMode M) {
        return [this, M] {
            OpenGLView1->SetInteractionMode(M);
            OpenGLView1->Render();
        };
    };
    ToolButton9 = Button("ToolButton9", "Zoom", "zoom", Mode(imZoom));
    ToolButton8 = Button("ToolButton8", "Zoom to Window", "zoom-window", Mode(imZoomWindow));
    ToolButton11 = Button("ToolButton11", "Pan", "pan", Mode(imPan));
    ToolButton14 = Button("ToolButton14", "Edit Contour Text Lines", "select", Mode(imUser));
    // The group makes the four mode buttons exclusive. Pan is checked to match the view's starting
    // mode, imPan.
    auto* Group = new QActionGroup(this);
    for (QAction* A : {ToolButton9, ToolButton8, ToolButton11, ToolButton14}) {
        A->setCheckable(true);
        Group->addAction(A);
    }
    ToolButton11->setChecked(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(BuildOptionsPage(), "Options");
    PageControl1->addTab(BuildLayoutPage(), "Layout");
    PageControl1->addTab(BuildContoursPage(), "Contours");
    // Wide enough for the longest caption of its pages.
    PageControl1->setFixedWidth(std::max(260, PageControl1->sizeHint().width()));

    OpenGLView1->SetProjection(cmParallel);
    OpenGLView1->SetColor(clBlack);
    OpenGLView1->SetLineColor(clWhite);
    OpenGLView1->GetGrid().SetEnabled(false);
    OpenGLView1->SetAxisIcon(aiModelOrigin);
    OpenGLView1->SetTextMode(tmBitmap);
    OpenGLView1->SetInteractionMode(imPan);
    OpenGLView1->AdaptiveDegration = adWhenRequired;
    OpenGLView1->AdaptiveDegrationThreshold = 250;
    OpenGLView1->CopyBackBuffer = true;

    auto* Body = new QHBoxLayout;
    Body->setContentsMargins(0, 0, 0, 0);
    Body->addWidget(PageControl1);
    Body->addWidget(OpenGLView1, 1);
    Layout->addLayout(Body, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    Layout->addWidget(StatusBar1);
}

QWidget* TLinesPlanForm::BuildOptionsPage() {
    auto* Page = new QWidget;
    auto* Column = new QVBoxLayout(Page);
    // The box calls the plan's setter through the member pointer with its new state. It then
    // updates enabling, since some settings switch other controls on or off.
    auto Check = [this](QLayout* In, const char* Name, const char* Caption, void (TLinesPlan::*Set)(bool)) {
        auto* Box = new QCheckBox(Caption, this);
        Box->setObjectName(Name);
        In->addWidget(Box);
        connect(Box, &QCheckBox::clicked, this, [this, Set](bool On) {
            Change([this, Set, On] {
                ((*FPlan).*Set)(On);
                EnableDependentControls();
            });
        });
        return Box;
    };
    auto* Options = new QGroupBox(" Options ", Page);
    auto* OptionsLayout = new QVBoxLayout(Options);
    CheckBox5 = Check(OptionsLayout, "CheckBox5", "Generate Grid", &TLinesPlan::SetShowGrid);
    CheckBox8 = Check(OptionsLayout, "CheckBox8", "Border", &TLinesPlan::SetShowBorder);
    CheckBox9 = Check(OptionsLayout, "CheckBox9", "Information Box", &TLinesPlan::SetShowInfoBox);
    CheckBox10 = Check(OptionsLayout, "CheckBox10", "Grid Identifiers (Text)", &TLinesPlan::SetShowGridText);
    CheckBox11 = Check(OptionsLayout, "CheckBox11", "Contour Identifiers (Text)", &TLinesPlan::SetShowContourText);
    CheckBox1 = Check(OptionsLayout, "CheckBox1", "Surface Edges", &TLinesPlan::SetShowSurfaceEdges);
    Column->addWidget(Options);

    auto* Reverse = new QGroupBox(" Reverse Views ", Page);
    auto* ReverseLayout = new QVBoxLayout(Reverse);
    CheckBox6 = Check(ReverseLayout, "CheckBox6", "Flip Waterlines", &TLinesPlan::SetFlipWaterlines);
    CheckBox7 = Check(ReverseLayout, "CheckBox7", "Flip Sections", &TLinesPlan::SetFlipSections);
    Column->addWidget(Reverse);

    auto* Colours = new QGroupBox(" Colours ", Page);
    auto* ColourGrid = new QGridLayout(Colours);
    auto Colour = [&](const char* Name, const char* Caption, void (TLinesPlan::*Set)(TColor)) {
        auto* Box = new TColorComboBox(this);
        Box->setObjectName(Name);
        // The boxes offer 16 + 4 = 20 colours. Indices below 16 are left to the box's standard
        // colours, and index 17 gives SkyBlue.
        Box->OnGetColorNum = [](QObject*, int& Num) { Num = 16 + static_cast<int>(std::size(ExtendedColors)); };
        Box->OnGetColor = [](QObject*, int Index, TColor& Color, std::string& ColorName) {
            if (Index < 16) return;
            Color = ExtendedColors[Index - 16].first;
            ColorName = ExtendedColors[Index - 16].second;
        };
        Box->Loaded();
        Box->OnChange = [this, Box, Set](QObject*) { Change([this, Box, Set] { ((*FPlan).*Set)(Box->GetSelectedColor()); }); };
        const int Row = ColourGrid->rowCount();
        ColourGrid->addWidget(new QLabel(Caption, Colours), Row, 0);
        ColourGrid->addWidget(Box, Row, 1);
        return Box;
    };
    ColorBox1 = Colour("ColorBox1", "Grid Lines:", &TLinesPlan::SetGridColor);
    ColorBox2 = Colour("ColorBox2", "Waterlines:", &TLinesPlan::SetWaterlineColor);
    ColorBox3 = Colour("ColorBox3", "Sections:", &TLinesPlan::SetSectionColor);
    ColorBox4 = Colour("ColorBox4", "Buttocks:", &TLinesPlan::SetButtockColor);
    ColorBox5 = Colour("ColorBox5", "Surfaces:", &TLinesPlan::SetSurfaceColor);
    Column->addWidget(Colours);

    auto* Parameters = new QGroupBox(" Generation Parameters ", Page);
    auto* ParameterGrid = new QGridLayout(Parameters);
    // A float spin edit with a 0.01 step, whose change runs Set through Change and so redraws the
    // view.
    auto Spin = [&](QGroupBox* In, QGridLayout* Grid, const char* Name, const char* Caption, float Min, float Max,
                    std::function<void(float)> Set) {
        auto* Edit = new TVkSpinEdit(this);
        Edit->setObjectName(Name);
        Edit->SetSpinType(spFloat);
        Edit->MinValue = Min;
        Edit->MaxValue = Max;
        Edit->SetIncrement(0.01f);
        Edit->OnChange = [this, Edit, Set](QObject*) { Change([Edit, Set] { Set(Edit->GetValue()); }); };
        const int Row = Grid->rowCount();
        Grid->addWidget(new QLabel(Caption, In), Row, 0);
        Grid->addWidget(Edit, Row, 1);
        return Edit;
    };
    VkSpinEdit4 = Spin(Parameters, ParameterGrid, "VkSpinEdit4", "Grid Text Size:", 0, 1000,
                       [this](float V) { FPlan->SetGridTextSize(V); });
    VkSpinEdit5 = Spin(Parameters, ParameterGrid, "VkSpinEdit5", "Contour Text Size:", 0, 1000,
                       [this](float V) { FPlan->SetContourTextSize(V); });
    Column->addWidget(Parameters);
    Column->addStretch(1);

    // The layout page's spin edits are made here too, so that one helper serves both pages.
    auto* Dimensions = new QGroupBox(" Layout Dimension ", this);
    // BuildLayoutPage finds this group by its object name, so the two names must stay equal.
    Dimensions->setObjectName("LayoutDimension");
    auto* DimensionGrid = new QGridLayout(Dimensions);
    VkSpinEdit1 = Spin(Dimensions, DimensionGrid, "VkSpinEdit1", "View Border Distance:", 0, 1000,
                       [this](float V) { FPlan->SetViewGap(V); });
    // The plane is a coordinate that Setup sets to the extents' centre X, so it may be negative,
    // hence the wide range both ways.
    VkSpinEdit2 = Spin(Dimensions, DimensionGrid, "VkSpinEdit2", "Section Reflection Plane:", -1000000, 1000000,
                       [this](float V) { FPlan->SetReflectionPlane(V); });
    auto* Polygonisation = new QGroupBox(" Polygonisation Quality ", this);
    Polygonisation->setObjectName("PolygonisationQuality");
    auto* PolygonisationGrid = new QGridLayout(Polygonisation);
    // The handler ignores the float it is passed and reads the integer value, because the edit is
    // switched to integers just below.
    VkSpinEdit6 = Spin(Polygonisation, PolygonisationGrid, "VkSpinEdit6", "Surface Polygonisation Density:", 1, 100,
                       [this](float) { FPlan->SetDensity(VkSpinEdit6->GetValueI()); });
    VkSpinEdit6->SetSpinType(spInteger);
    VkSpinEdit6->SetIncrement(1);
    VkSpinEdit6->ChangeWhileDragging = false;
    // Starts at 1, inside the 1..100 range. RefreshControls later shows the plan's own density.
    VkSpinEdit6->SetValueQuietly(1);
    return Page;
}

QWidget* TLinesPlanForm::BuildLayoutPage() {
    auto* Page = new QWidget;
    auto* Column = new QVBoxLayout(Page);
    // This works only because BuildOptionsPage has already made the group, as the addTab order
    // ensures. Adding the group here moves it onto this page.
    Column->addWidget(findChild<QGroupBox*>("LayoutDimension"));
    auto* Orientation = new QGroupBox(" Orientation ", Page);
    auto* OrientationLayout = new QVBoxLayout(Orientation);
    // The layout code of each button: Above 0, Overlayed 1, Right 2, Centred 3. RefreshControls
    // maps the codes back with the same table.
    const std::tuple<QRadioButton**, const char*, const char*, std::uint8_t> Buttons[] = {
        {&RadioButton1, "RadioButton1", "Sections Above", 0},
        {&RadioButton2, "RadioButton2", "Sections Centred", 3},
        {&RadioButton3, "RadioButton3", "Sections Right", 2},
        {&RadioButton4, "RadioButton4", "Sections Overlayed over Buttocks", 1}};
    for (auto [Field, Name, Caption, Layout] : Buttons) {
        auto* Button = new QRadioButton(Caption, Orientation);
        Button->setObjectName(Name);
        OrientationLayout->addWidget(Button);
        // The init-capture copies the structured binding into the lambda, since a C++17 lambda
        // cannot capture a binding directly.
        connect(Button, &QRadioButton::clicked, this, [this, Layout = Layout] { LayoutClick(Layout); });
        *Field = Button;
    }
    Column->addWidget(Orientation);
    Column->addStretch(1);
    return Page;
}

QWidget* TLinesPlanForm::BuildContoursPage() {
    auto* Page = new QWidget;
    auto* Column = new QVBoxLayout(Page);
    // The Setup Contours button joins the polygonisation group, and the whole group then moves to
    // the Contours page.
    auto* Polygonisation = findChild<QGroupBox*>("PolygonisationQuality");
    auto* Setup = new QPushButton("Setup Contours", Polygonisation);
    Setup->setObjectName("BitBtn1");
    // Going through Change redraws the view after the contour setup.
    connect(Setup, &QPushButton::clicked, this, [this] { Change([this] { SetupContours(); }); });
    static_cast<QGridLayout*>(Polygonisation->layout())->addWidget(Setup, 1, 0, 1, 2);
    Column->addWidget(Polygonisation);
    Column->addStretch(1);
    return Page;
}

void TLinesPlanForm::InstallViewEvents() {
    // The editing flag is set again on every draw, so the plan always follows the current
    // interaction mode.
    OpenGLView1->OnRedraw = [this](void*, IGraphics& View) {
        FPlan->EditingLabelLines = OpenGLView1->GetInteractionMode() == imUser;
        FPlan->Draw(View);
    };
    OpenGLView1->OnSelectPoint = [this](IGraphics& View, int X, int Y, TShiftState, TSelectAction& Action) {
        FPlan->SelectHandle(View, X, Y, Action);
        OpenGLView1->Render();
    };
    // Only the left button starts a drag. Dragging makes moves and releases without a preceding
    // left press do nothing.
    OpenGLView1->OnMouseDown = [this](void*, TMouseButton Button, TShiftState, int X, int Y) {
        if (Button != mbLeft) return;
        Dragging = true;
        FPlan->MouseDown(X, Y, *OpenGLView1);
    };
    OpenGLView1->OnMouseMove = [this](void*, TShiftState, int X, int Y) {
        if (!Dragging) return;
        FPlan->MouseMove(X, Y, *OpenGLView1);
        OpenGLView1->Render();
    };
    OpenGLView1->OnMouseUp = [this](void*, TMouseButton, TShiftState, int X, int Y) {
        if (!Dragging) return;
        FPlan->MouseUp(X, Y, *OpenGLView1);
        Dragging = false;
    };
}

// Refreshing is set while RefreshControls sets the controls, and any handler that fires then must
// not write back into the plan, so it returns at once.
void TLinesPlanForm::Change(const std::function<void()>& Handler) {
    if (Refreshing) return;
    RunMenuCommand(Handler);
    OpenGLView1->Render();
}

// A new layout moves the views, so the whole plan is zoomed to fit.
void TLinesPlanForm::LayoutClick(std::uint8_t Layout) {
    if (Refreshing) return;
    RunMenuCommand([this, Layout] {
        FPlan->SetLayout(Layout);
        OpenGLView1->ZoomAll();
    });
}

// The contour setup works over the plan's extents. ContoursChanged afterwards lets the plan take
// the edited contours.
void TLinesPlanForm::SetupContours() {
    ShowContourSetupForBox(FPlan->Contours(), FPlan->GetExtents());
    FPlan->ContoursChanged();
}

void TLinesPlanForm::Setup(TGeometryList* ADocument) {
    Document = ADocument;
    if (const auto* Doc = dynamic_cast<const TGeometryInterface*>(Document); Doc && !Doc->GetFileName().empty())
        setWindowTitle(QString::fromStdString("Lines Plan - " + std::filesystem::path(Doc->GetFileName()).filename().string()));
    // With no document the plan gets no surfaces, but it is still updated and the controls still
    // show its settings.
    if (Document) {
        auto Query = GenerateLinesPlanQuery();
        Document->Query(*Query, true);
        for (int I = 0; I < Query->Count(); ++I) FPlan->AddSurface(Query->Item(I).Instance);
        // The plan keeps pointers into the query's objects: they live as long as the window.
        FQuery = std::move(Query);
    }
    const TMBox Box = FPlan->GetExtents();
    // The reflection plane starts at the centre X of the extents, read after all surfaces are
    // added.
    FPlan->SetReflectionPlane(BoxCentre(Box).X);
    SetContourSpacing(Box, FPlan->Contours(), 1, 1, 1);
    FPlan->Update();
    // The fit is left to the first swapped frame only when the view cannot draw yet. ZoomAll runs
    // either way.
    FitWhenReady = !OpenGLView1->IsContextReady();
    OpenGLView1->ZoomAll();
    // Runs last, so the controls show the values just set, such as the reflection plane.
    RefreshControls();
}

// The size and camera are kept so that a later resize can tell whether the user has moved the
// camera since this fit.
void TLinesPlanForm::FitAndKeep() {
    OpenGLView1->FitAll();
    FittedSize = OpenGLView1->size();
    FittedCamera = OpenGLView1->GetCamera().SaveState();
}

void TLinesPlanForm::RefreshControls() {
    // Refreshing is held for this method, so the handlers that the controls fire while being set
    // do nothing.
    const TFlagScope Setting(Refreshing);
    TLinesPlan& P = *FPlan;
    // Any layout code other than 1, 2 or 3 checks Sections Above, which is code 0.
    switch (P.GetLayout()) {
        case 1: RadioButton4->setChecked(true); break;
        case 2: RadioButton3->setChecked(true); break;
        case 3: RadioButton2->setChecked(true); break;
        default: RadioButton1->setChecked(true); break;
    }
    ColorBox1->SetSelectedColor(P.GetGridColor());
    ColorBox2->SetSelectedColor(P.GetWaterlineColor());
    ColorBox3->SetSelectedColor(P.GetSectionColor());
    ColorBox4->SetSelectedColor(P.GetButtockColor());
    ColorBox5->SetSelectedColor(P.GetSurfaceColor());
    CheckBox1->setChecked(P.GetShowSurfaceEdges());
    CheckBox5->setChecked(P.GetShowGrid());
    CheckBox6->setChecked(P.GetFlipWaterlines());
    CheckBox7->setChecked(P.GetFlipSections());
    CheckBox8->setChecked(P.GetShowBorder());
    CheckBox9->setChecked(P.GetShowInfoBox());
    CheckBox10->setChecked(P.GetShowGridText());
    CheckBox11->setChecked(P.GetShowContourText());
    VkSpinEdit1->SetValue(static_cast<float>(P.GetViewGap()));
    VkSpinEdit2->SetValue(static_cast<float>(P.GetReflectionPlane()));
    VkSpinEdit6->SetValueI(P.GetDensity());
    VkSpinEdit4->SetValue(static_cast<float>(P.GetGridTextSize()));
    VkSpinEdit5->SetValue(static_cast<float>(P.GetContourTextSize()));
    EnableDependentControls();
}

// The information box needs the border, grid text needs the grid, and the grid text size needs
// both the grid and its text.
void TLinesPlanForm::EnableDependentControls() {
    const TLinesPlan& P = *FPlan;
    CheckBox9->setEnabled(P.GetShowBorder());
    CheckBox10->setEnabled(P.GetShowGrid());
    VkSpinEdit4->setEnabled(P.GetShowGrid() && P.GetShowGridText());
    VkSpinEdit5->setEnabled(P.GetShowContourText());
}

void TLinesPlanForm::ConvertToPolylineList() {
    // Without a document nothing is converted and the window stays open.
    if (!Document) return;
    auto Entity = std::make_unique<TGeoPList>();
    // The new entity gets a copy of the plan's polylines. It is then added to the document,
    // redrawn, and the window closes.
    Entity->Polylines().Assign(*FPlan->ToPolylineList());
    InListUpdate(*Document, [&] { Document->Add(std::move(Entity))->Redraw(); });
    close();
}

void TLinesPlanForm::ExportAsDXF() {
    TSaveDialog Dialog;
    Dialog.Title = "Export to DXF";
    Dialog.DefaultExt = "dxf";
    Dialog.Filter = "AutoCAD DXF (*.dxf)|*.dxf";
    // It starts in the document's folder, as File > Open does, not in the program's working folder.
    if (const auto* Doc = dynamic_cast<const TGeometryInterface*>(Document); Doc && !Doc->GetFileName().empty())
        Dialog.InitialDir = std::filesystem::path(Doc->GetFileName()).parent_path().string();
    // Cancelling the dialog writes nothing and leaves the status bar unchanged.
    if (!Dialogs.ExecuteSaveDialog(Dialog)) return;
    THourGlassCursor Cursor;
    FPlan->SaveToDXF(Dialog.FileName);
    StatusBar1->showMessage(QString::fromStdString("Lines plan exported as DXF to " + Dialog.FileName));
}

void TLinesPlanForm::Print() {
    // The sheet fills the page: the dialog already shows the page turned the way the sheet is longer.
    bool Accepted = false;
    // Accepted is set by the dialog callback, so the printed message appears only when the user
    // confirmed the printer dialog.
    OpenGLView1->PrintFitted("Lines Plan", GetPrinter(), [this, &Accepted] {
        QPrintDialog Dialog(&GetPrinter(), this);
        Accepted = Dialog.exec() == QDialog::Accepted;
        return Accepted;
    });
    if (!Accepted) return;
    StatusBar1->showMessage(QString::fromStdString(PrintedMessage(GetPrinter(), "Lines plan")));
}

void TLinesPlanForm::CopyToClipboard() { OpenGLView1->CopyToClipboard(); }

// This edits the printer that Print also uses, so the page settings carry over to printing.
void TLinesPlanForm::PrinterSettings() {
    QPageSetupDialog Dialog(&GetPrinter(), this);
    Dialog.exec();
}

// A counting query only, enough to tell whether at least one surface could go into a plan.
bool CanGenerateLinesPlan(TGeometryList* Document) {
    if (!Document) return false;
    auto Query = GenerateLinesPlanQuery();
    Query->CountOnly = true;
    Document->Query(*Query, true);
    return Query->Count() > 0;
}

// Setup runs before exec, so the plan is built before the window shows. Its fit waits for the view
// to be able to draw.
void ShowLinesPlanForm(TGeometryList* Document, IUserDialogs& Dialogs) {
    TLinesPlanForm Form(Dialogs, QApplication::activeWindow());
    Form.Setup(Document);
    Form.exec();
}

}  // namespace sarnova
