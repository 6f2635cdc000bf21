/*
 * Keeps a docked tool window showing the property frame that fits the active document's selection,
 * above a drop-down of the document's named, unhidden entities. Document messages and the
 * drop-down feed Refresh, which counts the selection and picks ShowEntity, ShowMultiSelection or
 * ShowOptions. Each of these goes through SetShownEntity and SetFrame, which swap the one widget
 * held in the scroll area. Entity frames are made and freed by their entities, while the
 * multi-selection and options frames belong to the window and are deleted later. A
 * TGeometryReference tracks the shown entity, so its destruction clears the frame and queues a
 * fresh Refresh.
 */
#include "shell/EntityFloat.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "document/Geometry.h"
#include "document/GeometryList.h"
#include "document/GeometryReference.h"
#include "shell/GeometryServer.h"
#include "shell/MultiSelect.h"
#include "shell/NoSelectFrame.h"
#include "platform/qt/QtMenus.h"

namespace sarnova {

namespace {

// Guarded pointer to the single window: it reads null again once the form is destroyed, so
// GetToolWindow can tell whether one exists.
QPointer<TEntityForm> GEntityForm;

// The frames the window makes itself; any other frame belongs to its entity.
bool IsOwnFrame(QWidget* Frame) {
    return qobject_cast<TMultiSelectFrame*>(Frame) || qobject_cast<TNoSelectionFrame*>(Frame);
}

}  // namespace

TEntityForm::TEntityForm(QWidget* Parent) : TToolWindowForm(Parent, "EntityForm", "Attributes") {
    resize(240, 480);
    auto* Top = new QWidget(VkDockPanel1);
    auto* TopRow = new QHBoxLayout(Top);
    TopRow->setContentsMargins(4, 4, 4, 4);
    TopRow->addWidget(new QLabel("Selection:", Top));
    ComboBox1 = new QComboBox(Top);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(false);
    TopRow->addWidget(ComboBox1, 1);
    Panel2 = new QFrame(VkDockPanel1);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* Area = new QVBoxLayout(Panel2);
    Area->setContentsMargins(0, 0, 0, 0);
    FrameArea = new QScrollArea(Panel2);
    FrameArea->setObjectName("FrameArea");
    FrameArea->setWidgetResizable(true);
    // A frame wider than the window scrolls sideways rather than losing its right-hand side.
    FrameArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FrameArea->setFrameShape(QFrame::NoFrame);
    Area->addWidget(FrameArea);
    Contents()->addWidget(Top);
    Contents()->addWidget(Panel2, 1);
    // The pick runs as a menu command, so anything SelectByName raises is handled the way menu
    // actions are.
    connect(ComboBox1, &QComboBox::activated, this,
            [this](int Index) { RunMenuCommand([&] { SelectionChosen(Index); }); });

    // Starts empty; SetShownEntity points it at each shown entity so that OnDestroyed fires only
    // for the entity whose frame is on screen.
    Reference = std::make_unique<TGeometryReference>(nullptr);
    Reference->OnDestroyed = [this](TGeometry* Entity) { EntityDestroyed(Entity); };
    Client->OnMessage = [this](TGeoMessage& Message) { HandleMessage(Message); };
    Refresh();
}

TEntityForm::~TEntityForm() {
    // The shown entity is released first so that it frees its own frame, and SetFrame(nullptr)
    // then deletes only a frame this window made.
    SetShownEntity(nullptr);
    SetFrame(nullptr);
}

void TEntityForm::HandleMessage(TGeoMessage& Message) {
    // BusyFlag is held for the whole handling, so a drop-down pick fired while the box is rebuilt
    // is refused by the Busy() check in SelectionChosen.
    TBusyScope Scope(BusyFlag);
    if (dynamic_cast<TGeoListChange*>(&Message) || dynamic_cast<TGeoSelectionChange*>(&Message) ||
        dynamic_cast<TGeoActiveListChange*>(&Message)) {
        Refresh();
    } else if (dynamic_cast<TGeoClearingSelection*>(&Message)) {
        // The selection is going away, so an entity frame is swapped for the options frame before
        // its entity stops being selected.
        if (ShownEntity()) ShowOptions();
    } else if (dynamic_cast<TGeoShowAttributesPanel*>(&Message)) {
        ShowToolWindow(this);
    }
}

void TEntityForm::Refresh() {
    TBusyScope Scope(BusyFlag);
    FillSelectionBox();
    TGeometryList* Document = ActiveDocument();
    // Without a document the count is 0, which falls to ShowOptions; that in turn clears the frame
    // when there is no document.
    const int Selected = Document ? Document->SelectedCount() : 0;
    if (Selected == 1)
        ShowEntity();
    else if (Selected >= 2)
        ShowMultiSelection();
    else
        ShowOptions();
}

void TEntityForm::FillSelectionBox() {
    TBusyScope Scope(BusyFlag);
    // Clearing and refilling would otherwise emit index-change signals for entries the user never
    // chose.
    const QSignalBlocker Quiet(ComboBox1);
    ComboBox1->clear();
    TGeometryList* Document = ActiveDocument();
    if (!Document) return;
    for (int I = 0; I < Document->Count(); ++I) {
        const TGeometry& E = Document->Items(I);
        // Unnamed or hidden entities are left out, so the box can be shorter than the document and
        // its indexes do not match document indexes.
        if (!E.GetName().empty() && E.GetDisplayState() != dsHidden)
            ComboBox1->addItem(QString::fromStdString(E.GetName()));
    }
}

void TEntityForm::ShowEntity() {
    TGeometryList* Document = ActiveDocument();
    SetShownEntity(Document ? Document->SingleSelection() : nullptr);
    const QSignalBlocker Quiet(ComboBox1);
    // MatchFixedString compares without case. An entity left out of the box yields -1, which
    // leaves the box blank instead of naming another entity.
    ComboBox1->setCurrentIndex(
        ShownEntity() ? ComboBox1->findText(QString::fromStdString(Reference->GetName()), Qt::MatchFixedString) : -1);
}

void TEntityForm::ShowMultiSelection() {
    SetShownEntity(nullptr);
    // An existing multi-selection frame is reused and only refilled, so changing which of several
    // entities are selected does not rebuild it.
    auto* Multi = qobject_cast<TMultiSelectFrame*>(Frame);
    if (!Multi) {
        Multi = CreateMultiSelectFrame(Panel2);
        SetFrame(Multi);
    }
    Multi->Fill(ActiveDocument());
    const QSignalBlocker Quiet(ComboBox1);
    ComboBox1->setCurrentIndex(-1);
}

void TEntityForm::ShowOptions() {
    SetShownEntity(nullptr);
    if (TGeometryList* Document = ActiveDocument()) {
        auto* Options = qobject_cast<TNoSelectionFrame*>(Frame);
        if (!Options) {
            Options = CreateNoSelectionFrame(Panel2);
            SetFrame(Options);
        }
        Options->Fill(Document);
    } else {
        SetFrame(nullptr);
    }
    const QSignalBlocker Quiet(ComboBox1);
    ComboBox1->setCurrentIndex(-1);
}

TGeometry* TEntityForm::ShownEntity() const { return Reference->GetGeometry(); }

void TEntityForm::SetShownEntity(TGeometry* Entity) {
    // Setting the same entity again returns early and keeps its frame as it is, with no rebuild
    // and no flicker.
    TGeometry* Shown = ShownEntity();
    if (Entity == Shown) return;
    if (Shown) {
        // The frame leaves the scroll area before the entity frees it, so the area never holds a
        // widget that is already gone.
        SetFrame(nullptr);
        Shown->FreeFrame();
    }
    Reference->SetGeometry(Entity);
    if (!Entity) return;
    IGeometryFrame* Made = Entity->CreateFrameFor(Panel2);
    // A frame that is not a QWidget ends up as a null frame, and the area stays empty for that
    // entity.
    SetFrame(dynamic_cast<QWidget*>(Made));
    Entity->UpdateFrame();
}

void TEntityForm::SetFrame(QWidget* AFrame) {
    if (AFrame == Frame) return;
    if (Frame) {
        // takeWidget is needed because QScrollArea deletes its old widget when a new one is set,
        // which would destroy frames the entities own.
        if (FrameArea->widget() == Frame) FrameArea->takeWidget();
        Frame->hide();
        // Not at once: the frame may be inside one of its own handlers.
        if (IsOwnFrame(Frame)) Frame->deleteLater();
    }
    Frame = AFrame;
    if (!Frame) return;
    FrameArea->setWidget(Frame);
    Frame->show();
    FitWidthToFrame();
}

void TEntityForm::FitWidthToFrame() {
    // A floating window grows to show the whole frame, as far as the screen allows; it never shrinks
    // under the user's hands, nor grows once it is back at the size the user left it.
    if (!isFloating() || HostSite() || !Frame || SizeChosen || !isVisible()) return;
    // Example: a frame hint of 300, a scroll bar of 15, a panel border of 1 (giving 2) and a
    // window 20 wider than its viewport give Wanted = 337. On a screen 1920 wide, Limit = 960, so
    // the window grows from 240 to 337.
    const int Wanted = Frame->minimumSizeHint().width() + FrameArea->verticalScrollBar()->sizeHint().width() +
                       2 * Panel2->frameWidth() + (width() - FrameArea->viewport()->width());
    const QScreen* Screen = screen();
    // Without a screen there is no cap, and Wanted is used as it is.
    const int Limit = Screen ? Screen->availableGeometry().width() / 2 : Wanted;
    const int Width = std::min(Wanted, Limit);
    if (Width > width()) GrowTo(QSize(Width, height()));
}

void TEntityForm::showEvent(QShowEvent* Event) {
    TToolWindowForm::showEvent(Event);
    // Fitting is tried again here because FitWidthToFrame does nothing while the window is hidden,
    // so a frame set before the first show is fitted now.
    FitWidthToFrame();
}

void TEntityForm::DocumentClosing(TGeometryList* Document) {
    auto* Multi = qobject_cast<TMultiSelectFrame*>(Frame);
    auto* Options = qobject_cast<TNoSelectionFrame*>(Frame);
    // Only the window's own frames keep a document. An entity frame is left to the entity
    // reference when that entity is destroyed.
    if ((Multi && Multi->GetDocument() == Document) || (Options && Options->GetDocument() == Document))
        ShowNoDocument();
    TToolWindowForm::DocumentClosing(Document);
}

void TEntityForm::ShowNoDocument() {
    SetShownEntity(nullptr);
    SetFrame(nullptr);
    const QSignalBlocker Quiet(ComboBox1);
    // Blocked so that clearing the box does not emit index-change signals.
    ComboBox1->clear();
}

void TEntityForm::EntityDestroyed(TGeometry* Entity) {
    SetFrame(nullptr);
    // The frame is dropped and freed at once. The queued Refresh then runs on a later event-loop
    // turn, after the destruction has finished, when the selection can be read safely.
    if (Entity) Entity->FreeFrame();
    // What fits next is worked out once the document is whole again.
    QMetaObject::invokeMethod(
        this, [this] { RunMenuCommand([this] { Refresh(); }); }, Qt::QueuedConnection);
}

void TEntityForm::SelectionChosen(int Index) {
    // Index -1 arrives when nothing is chosen, and a pick made during a refresh is ignored.
    if (Busy() || Index < 0) return;
    // Selects by the item's text, so of two entities with the same name, SelectByName decides
    // which one is selected.
    if (TGeometryList* Document = ActiveDocument()) Document->SelectByName(ComboBox1->itemText(Index).toStdString());
}

TEntityForm* GetEntityForm() { return GetToolWindow(GEntityForm); }

}  // namespace sarnova
