/*
 * Implements the behaviour that every hull-lines property frame shares. The constructor builds the
 * widgets and wires the Update button, the Defaults button, the interactive checkbox and grid
 * edits to the click handlers, while subclasses supply the parameter table through the pure
 * virtuals. UpdateFromEntity refills the grid with Filling set and the grid's signals blocked, so
 * the refill is not taken as user edits. EditParameter parses the typed text, hands the value to
 * the entity with the interactive flag, and then refills the grid on every path. After
 * GeometryDestroyed clears Entity, UpdateFromEntity, EditParameter, GenerateNow and DefaultsClick
 * return early.
 */
#include "hulls/ui/HullLinesFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/ui/FrameParts.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/NumberText.h"
#include "controls/VkGroupBox.h"

namespace sarnova {

// QApplication keeps override cursors on a stack, so a TWaitCursor nested inside another, as
// GenerateNow's refresh within UpdateClick, pops only its own.
TWaitCursor::TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TWaitCursor::~TWaitCursor() { QApplication::restoreOverrideCursor(); }

THullLinesFrame::THullLinesFrame(TGeoHullLines& AEntity, const char* Title, const char* ObjectName, QWidget* Parent)
    : QWidget(Parent), Entity(&AEntity) {
    setObjectName(ObjectName);
    Layout = new QVBoxLayout(this);
    Label1 = NewFrameTitle(Title, this);
    Layout->addWidget(Label1);
    NameColor = new TFrameNameColor(&AEntity, this);
    Layout->addWidget(NameColor);

    auto* Parameters = new TVkGroupBox("Parameters", this);
    Parameters->setObjectName("VkGroupBox2");
    auto* Inner = new QVBoxLayout(Parameters);
    Inner->setContentsMargins(4, 16, 4, 4);
    auto* Buttons = new QHBoxLayout;
    SpeedButton1 = new QToolButton(Parameters);
    SpeedButton1->setText("Update");
    SpeedButton2 = new QToolButton(Parameters);
    SpeedButton2->setText("Defaults");
    CheckBox1 = new QCheckBox("Interactive update", Parameters);
    Buttons->addWidget(SpeedButton1);
    Buttons->addWidget(SpeedButton2);
    Buttons->addWidget(CheckBox1);
    Buttons->addStretch();
    Inner->addItem(Buttons);
    // An empty status while the entity is already generated.
    Panel2 = new QLabel(QString::fromUtf8(AEntity.Generated() ? "" : HullUngeneratedText), Parameters);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Inner->addWidget(Panel2);
    // One value column; UpdateFromEntity sets the rows.
    VkGrid1 = new QTableWidget(0, 1, Parameters);
    VkGrid1->setHorizontalHeaderLabels({"Value"});
    VkGrid1->horizontalHeader()->setStretchLastSection(true);
    VkGrid1->setMinimumHeight(360);
    Inner->addWidget(VkGrid1);
    Layout->addWidget(Parameters, 1);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { UpdateClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { DefaultsClick(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool On) { InteractiveClick(On); });
    // cellChanged also fires for programmatic setItem calls; the column is ignored because the
    // grid has only column 0.
    connect(VkGrid1, &QTableWidget::cellChanged, this, [this](int Row, int) {
        if (!Filling && VkGrid1->item(Row, 0)) EditParameter(Row, VkGrid1->item(Row, 0)->text());
    });
}

THullLinesFrame::~THullLinesFrame() = default;

// The frame outlives its entity, so the pointer and the name-and-colour part both drop it here.
void THullLinesFrame::GeometryDestroyed() {
    Entity = nullptr;
    NameColor->SetEntity(nullptr);
}

void THullLinesFrame::UpdateFromEntity() {
    if (Entity == nullptr) return;
    // Filling already covers RefreshControls, so subclass handlers that test it ignore the values
    // written there.
    Filling = true;
    NameColor->Refresh();
    RefreshControls();
    // Scoped to the end of the function, so setRowCount and setItem emit no cellChanged.
    const QSignalBlocker Block(VkGrid1);
    const int N = ParameterCount();
    // The row count follows ParameterCount at every refresh, so a generator whose count changes
    // gets a resized grid.
    VkGrid1->setRowCount(N);
    QStringList Names;
    for (int i = 0; i < N; ++i) {
        Names << QString::fromStdString(ParameterName(i));
        // Three decimals, so 12.5 shows as "12.500".
        auto* Item = new QTableWidgetItem(QString::fromStdString(FormatWithPoint("%.3f", {Parameter(i)})));
        Item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        VkGrid1->setItem(i, 0, Item);
    }
    VkGrid1->setVerticalHeaderLabels(Names);
    // Wide enough for the longest name and a value: a narrower tool window scrolls the frame
    // sideways instead of cutting the values off.
    VkGrid1->setMinimumWidth(VkGrid1->verticalHeader()->sizeHint().width() +
                             VkGrid1->fontMetrics().horizontalAdvance("-00000.000") + 2 * VkGrid1->frameWidth() +
                             VkGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
    // Runs while Filling is still set, so an override can write controls without triggering edits.
    RefreshUpdateButton();
    Filling = false;
}

void THullLinesFrame::RefreshUpdateButton() {
    // With interactive updates every edit already generates, so the button is off.
    SpeedButton1->setEnabled(!CheckBox1->isChecked());
    // The status follows the entity, also when an undo brings another state back.
    Panel2->setText(QString::fromUtf8(Entity->Generated() ? HullCompleteText : HullUngeneratedText));
}

void THullLinesFrame::ShowStatus(const std::string& Text) {
    Panel2->setText(QString::fromStdString(Text));
    // Paints at once, so the text shows even if a long generation follows before the event loop
    // runs again.
    Panel2->repaint();
}

void THullLinesFrame::GenerateNow() {
    if (Entity == nullptr) return;
    try {
        Entity->Generate();
    } catch (const std::exception& Error) {
        // A refused generation leaves the entity, and the values typed, as they were.
        UpdateFromEntity();
        // With no handler installed, a failure only refreshes the frame.
        if (GExceptionHandler) GExceptionHandler->HandleException(Error);
    }
}

// The views are invalidated in both branches.
void THullLinesFrame::AfterEdit() {
    if (CheckBox1->isChecked()) {
        GenerateNow();
    } else {
        SpeedButton1->setEnabled(true);
        Entity->SetUngenerated();
        ShowStatus(HullUngeneratedText);
    }
    Entity->InvalidateViews();
}

void THullLinesFrame::EditParameter(int Index, const QString& Text) {
    if (Entity == nullptr) return;
    // The wait cursor covers parsing, the edit and both refreshes.
    const TWaitCursor Wait;
    try {
        double Value = 0;
        // A field emptied or not a number says which field and what it wants. The error box ends the
        // sentence with its own full stop.
        if (!TryStrToFloat(Text.trimmed().replace(',', '.').toStdString(), Value))
            throw EConvertError(ParameterName(Index) + ": \"" + Text.toStdString() + "\" is not a number; type a number, as " +
                                FloatToStr(Parameter(Index)));
        const bool Interactive = CheckBox1->isChecked();
        // The entity gets the interactive flag and decides whether to generate.
        Entity->EditParameter(Index, Value, Interactive);
        // Without interactive updates the hull is now out of date.
        if (!Interactive) {
            SpeedButton1->setEnabled(true);
            ShowStatus(HullUngeneratedText);
        }
        Entity->InvalidateViews();
    } catch (const std::exception& Error) {
        // A refused value or hull: the last hull stays, with the parameters it was built from.
        UpdateFromEntity();
        if (GExceptionHandler) GExceptionHandler->HandleException(Error);
    }
    // The value as the setter left it, limits applied.
    UpdateFromEntity();
}

void THullLinesFrame::UpdateClick() {
    // Stays off after a successful generation until the next edit; after a failure,
    // RefreshUpdateButton turns it back on unless updates are interactive.
    SpeedButton1->setEnabled(false);
    const TWaitCursor Wait;
    GenerateNow();
}

void THullLinesFrame::DefaultsClick() {
    if (Entity == nullptr) return;
    // BeginChange and EndChange bracket the defaults and the ungenerated flag as one change of the
    // entity.
    Entity->BeginChange();
    SetDefaults();
    Entity->SetUngenerated();
    Entity->EndChange();
    UpdateFromEntity();
    // Written after the refresh, so the ungenerated text is what stays, whatever a
    // RefreshUpdateButton override put there.
    ShowStatus(HullUngeneratedText);
    SpeedButton1->setEnabled(true);
}

void THullLinesFrame::InteractiveClick(bool On) {
    SpeedButton1->setEnabled(!On);
    // Switching on generates only a hull that is not generated yet.
    if (On && Entity && !Entity->Generated()) GenerateNow();
}

}  // namespace sarnova
