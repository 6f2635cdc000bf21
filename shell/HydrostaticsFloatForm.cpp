/*
 * Keeps a tool window that shows one hull's hydrostatic particulars at a draught typed into an
 * eight-row grid, and draws that hull's waterplane and centre of buoyancy in the views. The hull
 * comes from the editable name box, the Select button or the document selection, and SetHull makes
 * it current and starts at half its height. The hydrostatic object is built on the first
 * Recalculate after each ForgetHydrostatics, and later draughts only query it. A zero-interval
 * timer finishes its tables between events, and another timer frees a discarded object once the
 * event loop is idle. A TGeometryReference reports edits and destruction of the hull.
 */
#include "shell/HydrostaticsFloatForm.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <GL/gl.h>

#include "document/Geometry.h"
#include "document/GeometryList.h"
#include "document/GeometryReference.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/Plane.h"
#include "foundation/PolyList.h"
#include "naval/HullSelection.h"
#include "naval/HydroTable.h"
#include "shell/GeometryServer.h"
#include "platform/qt/QtMenus.h"
#include "controls/VkGrid.h"
#include "platform/qt/OpenGLHelpers.h"

namespace sarnova {

namespace {

QPointer<THydrostaticsFloatForm> GHydrostaticsFloatForm;

// The rows of the grid: label and field.
const std::pair<const char*, double THydrostaticsData::*> Rows[] = {
    {"Draught", &THydrostaticsData::Draught}, {"Displacement", &THydrostaticsData::Displacement},
    {"LCB", &THydrostaticsData::LCB},         {"VCB", &THydrostaticsData::VCB},
    {"KMT", &THydrostaticsData::KMT},         {"CB", &THydrostaticsData::CB},
    {"CP", &THydrostaticsData::CP},           {"WettedArea", &THydrostaticsData::WettedArea},
};
// Must equal the number of entries in Rows: the grid size, labels and figure loop all index Rows
// up to it.
constexpr int RowCount = 8;
// The least width of the figures column.
constexpr int FiguresColumnWidth = 80;

// The waterplane as a translucent blue sheet: OpenGL blending and material around the plane's own
// rendering. Only an OpenGL view renders objects; other drawing targets skip it.
class TBlendedWaterplane : public IRenderable {
public:
    // Keeps a reference, so the plane must outlive this wrapper; DrawWaterplane creates both as
    // locals in the same scope.
    explicit TBlendedWaterplane(TPlane& APlane) : Plane(APlane) {}
    TMBox GetBounds() override { return Plane.GetBounds(); }
    void Render(IGraphics& View) override {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        SetGLColor(0xFF0000);
        const std::array<float, 4> Diffuse = ColorToGLColor(0xFF0000, 0.5f);
        const std::array<float, 4> Specular = ColorToGLColor(clWhite, 0.5f);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, Diffuse.data());
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, Specular.data());
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 110);
        glColor4f(Diffuse[0], Diffuse[1], Diffuse[2], Diffuse[3]);
        Plane.Render(View);
        // Blending is turned off again so that later drawing in the same view is not made
        // translucent.
        glDisable(GL_BLEND);
    }

private:
    TPlane& Plane;
};

}  // namespace

THydrostaticsFloatForm::THydrostaticsFloatForm(QWidget* Parent)
    : TToolWindowForm(Parent, "HydrostaticsFloatForm", "Hydrostatics"),
      HullRef(std::make_unique<TGeometryReference>(nullptr)),
      WaterPlane(XYPlane) {
    auto* Top = new QWidget(VkDockPanel1);
    Top->setObjectName("Panel1");
    auto* TopLayout = new QHBoxLayout(Top);
    TopLayout->setContentsMargins(2, 2, 2, 2);
    ComboBox1 = new QComboBox(Top);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    UpdateButton = new QPushButton("Update", Top);
    UpdateButton->setObjectName("UpdateButton");
    SelectButton = new QPushButton("Select", Top);
    SelectButton->setObjectName("SelectButton");
    SelectButton->setEnabled(false);
    TopLayout->addWidget(ComboBox1, 1);
    TopLayout->addWidget(UpdateButton);
    TopLayout->addWidget(SelectButton);

    VkGrid1 = new TVkGrid(VkDockPanel1);
    VkGrid1->setObjectName("VkGrid1");
    VkGrid1->SetSize(2, RowCount);
    VkGrid1->SetFixedColumns(1);
    VkGrid1->SetFixedRows(0);
    VkGrid1->Column(0).SetWidth(80);
    VkGrid1->FloatFormat().SetFormat(ffFixed);
    VkGrid1->FloatFormat().SetDigits(3);
    VkGrid1->Column(1).SetFormat(lfNumeric);
    for (int R = 0; R < RowCount; ++R) VkGrid1->Cell(0, R).SetValue(Rows[R].first);
    // Only the draught can be chosen, and typed over.
    VkGrid1->OnSelectCell = [](TVkGridModel*, int Col, int Row, bool& CanSelect) { CanSelect = Col == 1 && Row == 0; };
    VkGrid1->OnEditCell = [this](TVkGridModel*, int Col, int Row, TVkValue& Value) {
        // Editing the draught cell goes through SetDraught, so typing the same value again does
        // not recompute.
        if (Col == 1 && Row == 0) SetDraught(Value.AsDouble());
    };
    CompleteTables = new QTimer(this);
    CompleteTables->setSingleShot(true);
    // A single-shot timer with zero interval fires on the next turn of the event loop after
    // pending input and paint events.
    CompleteTables->setInterval(0);
    connect(CompleteTables, &QTimer::timeout, this, [this] {
        // A piece at a time, the user's input and the views' drawing taken between them.
        if (Hydrostatics && !Hydrostatics->CompleteTablesStep()) CompleteTables->start();
    });
    ReleaseForgotten = new QTimer(this);
    ReleaseForgotten->setSingleShot(true);
    ReleaseForgotten->setInterval(0);
    connect(ReleaseForgotten, &QTimer::timeout, this, [this] { Forgotten.reset(); });
    MethodLabel = new QLabel(VkDockPanel1);
    MethodLabel->setObjectName("MethodLabel");
    MethodLabel->setWordWrap(true);
    Contents()->addWidget(Top);
    Contents()->addWidget(VkGrid1, 1);
    Contents()->addWidget(MethodLabel);
    // Floating, the window is as high as its rows need; made shorter (docked in a short panel), its
    // rows scroll.
    VkGrid1->SetScrollBars(ssVertical);
    // Each row is counted with its 3-pixel border. Example: rows 18 high give 8 × 21 = 168, and
    // adding top 30, 4, label 16 and title bar 20 gives 238.
    UndockHeight = RowCount * (VkGrid1->GetRowHeight() + 3) + Top->sizeHint().height() + 4 +
                   MethodLabel->sizeHint().height() + style()->pixelMetric(QStyle::PM_TitleBarHeight);
    resize(240, UndockHeight);

    HullRef->OnChanged = [this](TGeometry*) {
        // An edited hull makes the kept tables stale, so they are dropped before recomputing at
        // the same draught.
        ForgetHydrostatics();
        Recalculate();
    };
    HullRef->OnDestroyed = [this](TGeometry*) { SetHull(nullptr); };
    connect(ComboBox1, &QComboBox::activated, this,
            [this] { RunMenuCommand([this] { SelectHullByName(ComboBox1->currentText().toStdString()); }); });
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        RunMenuCommand([this] {
            // An empty box is ignored. Otherwise the box is reset to the current hull's name, so
            // unmatched text does not stay in it.
            if (ComboBox1->currentText().isEmpty()) return;
            SelectHullByName(ComboBox1->currentText().toStdString());
            ShowHullName();
        });
    });
    connect(UpdateButton, &QPushButton::clicked, this, [this] {
        RunMenuCommand([this] {
            SelectHullByName(ComboBox1->currentText().toStdString());
            // Forgets even when the name names the current hull, so Update always rebuilds the
            // figures.
            ForgetHydrostatics();
            Recalculate();
        });
    });
    connect(SelectButton, &QPushButton::clicked, this, [this] { RunMenuCommand([this] { SelectFromDocument(); }); });

    if (Client) {
        Client->OnMessage = [this](TGeoMessage& Message) { HandleMessage(Message); };
        Client->OnDraw = [this](IGraphics& View) { DrawWaterplane(View); };
    }
    ShowEmpty();
    FillHullNames();
    // FillHullNames runs before SelectFromDocument so that the chosen hull's name is shown over a
    // filled list.
    SelectFromDocument();
}

THydrostaticsFloatForm::~THydrostaticsFloatForm() {
    // The reference must not call back into a window that is going.
    HullRef->OnChanged = nullptr;
    HullRef->OnDestroyed = nullptr;
}

void THydrostaticsFloatForm::HandleMessage(TGeoMessage& Message) {
    // A message for another list, or with no list, means the hull is no longer in the document
    // being shown, and it is let go.
    if (Hull && (Message.List == nullptr || !Message.List->Contains(Hull))) SetHull(nullptr);
    if (dynamic_cast<TGeoSelectionChange*>(&Message) && Message.HasSender()) {
        TGeometry* Selected = SelectedHull(Message.List);
        // Enabled only for a selected hull that differs from the current one, since Select would
        // change nothing otherwise.
        SelectButton->setEnabled(Selected != nullptr && Selected != Hull);
    }
    if (dynamic_cast<TGeoListChange*>(&Message) || dynamic_cast<TGeoActiveListChange*>(&Message)) FillHullNames();
}

void THydrostaticsFloatForm::FillHullNames() {
    // clear() also wipes an editable box's text, so the typed or shown name is saved and put back
    // afterwards.
    const QString Text = ComboBox1->currentText();
    ComboBox1->clear();
    if (TGeometryList* Document = ActiveDocument())
        for (int I = 0; I < Document->Count(); ++I) {
            TGeometry& E = Document->Items(I);
            if (!E.GetName().empty() && IsHullObject(E)) ComboBox1->addItem(QString::fromStdString(E.GetName()));
        }
    ComboBox1->setEditText(Text);
    ComboBox1->lineEdit()->setCursorPosition(0);
}

void THydrostaticsFloatForm::SetHull(TGeometry* Entity) {
    // The same non-null hull changes nothing, but nullptr always clears and resets the figures,
    // even when no hull is set.
    if (Entity == Hull && Entity != nullptr) return;
    ForgetHydrostatics();
    if (Entity != nullptr && IsHullObject(*Entity)) {
        Hull = Entity;
        // The reference is set only on a change, so that its callbacks follow this hull.
        if (HullRef->GetGeometry() != Entity) HullRef->SetGeometry(Entity);
        ShowHullName();
        const TMBox B = Entity->GetExtents();
        // Half the height as the cell shows it, so that the figures are those of the draught read
        // there, as the hydrostatic table's are of the draught typed.
        Draught = std::round((B.Max.Z + B.Min.Z) / 2 * 1000) / 1000;
        Recalculate();
        return;
    }
    Hull = nullptr;
    if (HullRef->GetGeometry() != nullptr) HullRef->SetGeometry(nullptr);
    ShowHullName();
    ShowEmpty();
}

void THydrostaticsFloatForm::ShowHullName() {
    const QString Name = QString::fromStdString(HullName());
    ComboBox1->setEditText(Name);
    ComboBox1->lineEdit()->setCursorPosition(0);
    ComboBox1->setToolTip(Name);
}

std::string THydrostaticsFloatForm::HullName() const {
    if (!Hull) return "";
    const std::string Name = Hull->GetName();
    // An unnamed hull shows "(description)". Such text can still be typed back without effect,
    // since SelectHullByName first compares it with this name.
    return Name.empty() ? "(" + Hull->GetDescription() + ")" : Name;
}

void THydrostaticsFloatForm::SelectHullByName(const std::string& Text) {
    // Compared in upper case, so typing the current hull's name in other letter case keeps the
    // hull and its tables.
    if (Text.empty() || UpperCase(Text) == UpperCase(HullName())) return;
    TGeometryList* Document = ActiveDocument();
    TGeometry* Entity = Document ? Document->FindByName(Text) : nullptr;
    // A name that matches nothing, or names an object that is not a hull, is ignored and the
    // current hull stays.
    if (Entity && Entity != Hull && IsHullObject(*Entity)) SetHull(Entity);
}

void THydrostaticsFloatForm::SelectFromDocument() {
    TGeometryList* Document = ActiveDocument();
    if (!Document) return;
    TGeometry* Entity = SelectedHull(Document);
    if (Entity && Entity != Hull) SetHull(Entity);
}

void THydrostaticsFloatForm::SetDraught(double Value) {
    // Compares exactly, so a value that differs only by rounding still triggers a recompute.
    if (Value == Draught) return;
    Draught = Value;
    Recalculate();
}

void THydrostaticsFloatForm::ForgetHydrostatics() {
    // At most one is kept waiting: one forgotten before goes now.
    if (Hydrostatics) {
        Forgotten = std::move(Hydrostatics);
        ReleaseForgotten->start();
    }
    // Stopping the timer keeps a pending step from running against the object just moved away.
    CompleteTables->stop();
    Refusal.clear();
    // Clearing Made and Refusal lets the next ComputeHydrostatics try the hull again.
    Made = false;
}

bool THydrostaticsFloatForm::MakingTables() const { return CompleteTables->isActive(); }

void THydrostaticsFloatForm::ComputeHydrostatics(THydrostaticsData& R, double AtDraught) {
    ResetHydrostatics(R);
    std::string Method;
    if (!Made && Hull) {
        // Made once for the hull as it is: a draught change only asks it.
        try {
            // Made is set even when this throws, so a refused hull is not retried at each draught;
            // its reason is kept in Refusal.
            Hydrostatics = HullHydrostaticsOfEntity(*Hull, AtDraught);
            // The figures of this draught first, the rest once they are shown.
            if (Hydrostatics) {
                Hydrostatics->TablesAsFarAsNeeded();
                CompleteTables->start();
            }
        } catch (const EError& E) {
            Refusal = E.what();
        }
        Made = true;
    }
    try {
        // A stored refusal is rethrown so that it reaches the same catch as a failure at this
        // draught, with cleared figures and the reason.
        if (!Refusal.empty()) throw EError(Refusal);
        if (Hull && Hydrostatics) {
            Hydrostatics->AtDraught(AtDraught, R);
            Method = HydrostaticsMethodText(*Hydrostatics);
            // Why some figures are blank.
            if (!R.Note.empty()) Method += "\n" + R.Note;
        }
    } catch (const EError& E) {
        // A refused hull shows no figures, and says why.
        ResetHydrostatics(R);
        // Keeps the draught after clearing, so the editable cell still shows what was typed.
        R.Draught = AtDraught;
        Method = E.what();
    }
    MethodLabel->setText(QString::fromStdString(Method));
}

void THydrostaticsFloatForm::Recalculate() {
    THydrostaticsData R;
    ResetHydrostatics(R);
    ComputeHydrostatics(R, Draught);
    ShowHydrostatics(R);
    // Stored for DrawWaterplane, which runs later when the views redraw.
    WaterPlane = R.WaterPlane;
    CentreOfBuoyancy = {R.LCB, R.TCB, R.VCB};
    // The views are invalidated so they redraw with the new waterplane and centre.
    if (TGeometryList* Document = Client ? Client->ActiveDocument() : nullptr) Document->InvalidateViews();
}

void THydrostaticsFloatForm::ShowEmpty() {
    THydrostaticsData R;
    ResetHydrostatics(R);
    MethodLabel->setText("");
    ShowHydrostatics(R);
}

void THydrostaticsFloatForm::ShowHydrostatics(const THydrostaticsData& R) {
    // Updates are batched so the grid is redrawn once instead of once for each of the eight cells.
    VkGrid1->BeginUpdate();
    int Widest = 0;
    for (int I = 0; I < RowCount; ++I) {
        // A figure that does not exist at this draught is left blank.
        const double Value = R.*Rows[I].second;
        TVkCell& Cell = VkGrid1->Cell(1, I);
        Cell.SetFormat(std::isnan(Value) ? lfGeneral : lfNumeric);
        if (std::isnan(Value))
            Cell.SetValue(TVkValue());
        else
            Cell.SetValue(Value);
        Widest = std::max(Widest, VkGrid1->ScreenTextWidth(VkGrid1->GetFont(), VkGrid1->Cell(1, I).DisplayText()));
    }
    // The figures column fits its widest figure, so no leading digit is cut off.
    VkGrid1->Column(1).SetWidth(std::max(FiguresColumnWidth, Widest + 12));
    VkGrid1->EndUpdate();
}

void THydrostaticsFloatForm::DrawWaterplane(IGraphics& View) {
    if (!Hull) return;
    // Marks the centre of buoyancy with a handle of size 10.
    View.EditHandle(10, CentreOfBuoyancy.X, CentreOfBuoyancy.Y, CentreOfBuoyancy.Z);
    const TColor LineColor = View.GetLineColor();
    TPlane Plane;
    Plane.SetPlane(WaterPlane);
    // The plane is clipped to the hull's current extents, not to those it had at the last
    // Recalculate.
    Plane.SetExtents(Hull->GetExtents());
    TBlendedWaterplane Sheet(Plane);
    View.RenderObject(Sheet);
    Plane.Draw(View);
    // Plane.Draw may change the line colour, so the view's own colour is restored for the drawing
    // that follows.
    View.SetLineColor(LineColor);
}

// Losing the document also loses the hull, so the window clears to empty figures.
void THydrostaticsFloatForm::ShowNoDocument() { SetHull(nullptr); }

THydrostaticsFloatForm* GetHydrostaticsFloatForm() { return GetToolWindow(GHydrostaticsFloatForm); }

}  // namespace sarnova
