/*
 * Tests the attributes window, which shows a frame for whatever is selected. With nothing selected
 * it shows the options frame. With one entity it shows that entity's own frame, and with several
 * it shows the multi-selection frame. A name combo box lists the named, visible entities. The
 * AttributesWindow fixture builds a document window and adds curves and boxes to it. Shown<T> lets
 * events settle before asking which frame is showing. The OptionsFrame fixture tests the options
 * frame alone, against a test document window that logs each call. Both fixtures hold a
 * TSettingsKeeper, which saves the global settings and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>

#include <memory>
#include <string>
#include <vector>

#include "controls/ControlsTestSupport.h"
#include "document/GPline.h"
#include "document/GUnknown.h"
#include "document/GeoFace.h"
#include "document/Settings.h"
#include "document/ui/DefaultGeometryFrame.h"
#include "document/ui/GUnknownFrame.h"
#include "document/ui/PlineFrame.h"
#include "foundation/Polyline.h"
#include "shell/EntityFloat.h"
#include "shell/MultiSelect.h"
#include "shell/NoSelectFrame.h"
#include "shell/ShellTestSupport.h"
#include "shell/TestDocumentWindow.h"
#include "controls/VkColorListBox.h"
#include "controls/VkColorPanel.h"
#include "controls/VkSpin.h"
#include "controls/VkVectorPanel.h"
#include "tests/shell/DocumentWindowFixture.h"
#include "views/ViewGrid.h"

namespace sarnova {
namespace {

// Puts the settings back as they were, in memory and in the store, so that no later test sees the
// options a test chose.
class TSettingsKeeper {
public:
    // Copies the settings object and the separate global values while they still hold their values
    // from before the test.
    TSettingsKeeper()
        : Settings(*GSettings),
          X(GXContourColor),
          Y(GYContourColor),
          Z(GZContourColor),
          Units(GDesignUnits),
          Mass(GDesignMassUnit),
          Density(GWaterDensity) {}
    // Restores everything the constructor copied, then saves, so the store matches memory again.
    ~TSettingsKeeper() {
        *GSettings = Settings;
        GXContourColor = X;
        GYContourColor = Y;
        GZContourColor = Z;
        GDesignUnits = Units;
        GDesignMassUnit = Mass;
        GWaterDensity = Density;
        GSettings->Save();
    }

private:
    TSarnovaSettings Settings;
    TColor X, Y, Z;
    std::uint8_t Units, Mass;
    double Density;
};

// Each test gets a new document window and the entity form, with the default and curve frames
// registered.
class AttributesWindow : public test::TDocumentWindowFixture {
protected:
    void SetUp() override {
        test::TDocumentWindowFixture::SetUp();
        RegisterDefaultFrames();
        RegisterCurveUi();
        W = NewWindow();
        Form_ = GetEntityForm();
    }
    TGeometryInterface& Doc() { return W->GetDocument(); }
    // Builds a two-point polyline with the given name and colour, adds it to the document, and
    // returns the entity the document now owns.
    TGeoPline& Curve(const std::string& Name, TColor Colour = clBlack) {
        auto Entity = std::make_unique<TGeoPline>();
        Entity->Polyline().AddPoint(0, 0, 0);
        Entity->Polyline().AddPoint(1, 2, 3);
        Entity->SetName(Name);
        Entity->SetColor(Colour);
        return *static_cast<TGeoPline*>(Doc().Add(std::move(Entity)));
    }
    TGeometry& Box(const std::string& Name) { return *Doc().Add(std::make_unique<TBoxEntity>(Name)); }
    template <class T>
    T* Shown() {
        // Lets pending events run first, because the form changes frames in response to selection
        // changes. The result is null when a frame of some other type is showing.
        Settle();
        return dynamic_cast<T*>(Form_->ShownFrame());
    }
    // Lists the combo box's captions in order.
    std::vector<std::string> ComboItems() {
        std::vector<std::string> Items;
        for (int I = 0; I < Form_->ComboBox1->count(); ++I)
            Items.push_back(Form_->ComboBox1->itemText(I).toStdString());
        return Items;
    }

    // Declared as a member, so it is made before SetUp runs and restores the settings only after
    // the fixture is torn down.
    TSettingsKeeper Keeper;
    TViewform* W = nullptr;
    TEntityForm* Form_ = nullptr;
};

TEST_F(AttributesWindow, TheFrameFollowsTheSelection) {
    TGeoPline& P = Curve("P");
    TGeometry& B = Box("B");
    Box("H").SetDisplayState(dsHidden);
    Box("");
    ASSERT_NE(Shown<TNoSelectionFrame>(), nullptr);
    // The hidden box and the nameless box are left out of the list.
    EXPECT_EQ(ComboItems(), (std::vector<std::string>{"P", "B"}));
    EXPECT_EQ(Form_->ComboBox1->currentIndex(), -1);

    Doc().SelectOnly(&P);
    ASSERT_NE(Shown<TPlineFrame>(), nullptr);
    EXPECT_EQ(Form_->ShownEntity(), &P);
    EXPECT_EQ(Form_->ComboBox1->currentText(), "P");

    Doc().SelectOnly(&B);
    auto* Default = Shown<TDefaultGeometryFrame>();
    ASSERT_NE(Default, nullptr);
    EXPECT_EQ(P.GetFrame(), nullptr);  // the curve freed its frame
    EXPECT_EQ(Default->Edit1->text(), "B");
    EXPECT_EQ(Form_->ComboBox1->currentText(), "B");

    P.SetSelected(true);
    // With two entities selected the multi-selection frame appears, the box's frame is freed, and
    // the combo box shows no single name.
    auto* Multi = Shown<TMultiSelectFrame>();
    ASSERT_NE(Multi, nullptr);
    EXPECT_EQ(B.GetFrame(), nullptr);
    EXPECT_EQ(Form_->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(Multi->Heading->text(), "Multiple Selection");

    // Choosing a name selects only that entity and shows its frame.
    emit Form_->ComboBox1->activated(0);
    EXPECT_TRUE(P.GetSelected());
    EXPECT_FALSE(B.GetSelected());
    EXPECT_NE(Shown<TPlineFrame>(), nullptr);
}

TEST_F(AttributesWindow, AFreedEntityTakesItsFrameWithIt) {
    TGeometry& B = Box("B");
    TGeometry& C = Box("C");
    Doc().SelectOnly(&B);
    ASSERT_NE(Shown<TDefaultGeometryFrame>(), nullptr);
    // Deleting the selection: the options come before the entity goes.
    Doc().DeleteSelected();
    EXPECT_NE(Shown<TNoSelectionFrame>(), nullptr);

    // Freed by other means, the entity's frame goes at once and the options follow.
    Doc().SelectOnly(&C);
    ASSERT_NE(Shown<TDefaultGeometryFrame>(), nullptr);
    // Deleting the shown entity directly clears ShownEntity at once. The options frame only
    // appears after events settle.
    Doc().DeleteGeometry(&C);
    EXPECT_EQ(Form_->ShownEntity(), nullptr);
    EXPECT_NE(Shown<TNoSelectionFrame>(), nullptr);

    // A closing document leaves the window empty.
    Box("D").SetSelected(true);
    ASSERT_NE(Shown<TDefaultGeometryFrame>(), nullptr);
    // The scripted No answers the question the closing window asks, so the close goes ahead.
    Dialogs.Answer(TModalResult::mrNo);
    SubWindow(W)->close();
    Settle();
    EXPECT_EQ(Form_->ShownFrame(), nullptr);
    EXPECT_EQ(Form_->ComboBox1->count(), 0);
}

TEST_F(AttributesWindow, TheDefaultFrameRenamesAtEveryKeystrokeAndSetsTheColour) {
    Box("P");
    TGeometry& B = Box("B");
    Doc().SelectOnly(&B);
    auto* Frame = Shown<TDefaultGeometryFrame>();
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->EntityClass->text().toStdString(), B.GetDescription());
    Frame->Edit1->setText("P");
    // setText does not emit textEdited, so the test emits it by hand, just as typing would.
    emit Frame->Edit1->textEdited("P");
    EXPECT_EQ(B.GetName(), "P1");  // a name borne by another entity is made unique
    Frame->VkColorPanel1->SetColor(clRed);
    // The change handler is called directly after the panel's colour is set.
    Frame->VkColorPanel1Change();
    EXPECT_EQ(B.GetColor(), clRed);
}

TEST_F(AttributesWindow, ThePlaceholderShowsItsStoredBlock) {
    auto Unknown = std::make_unique<TGeoUnknown>();
    Unknown->BlockKeyword = "TFutureSurface";
    Unknown->StoredLines = {"Name=Deck", "Rows=3"};
    TGeometry* Entity = Doc().Add(std::move(Unknown));
    Doc().SelectOnly(Entity);
    auto* Frame = Shown<TGUnknownFrame>();
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->EntityClass->text(), "Unknown Data");
    // The text shows the keyword in square brackets, followed by the stored lines, one per row.
    EXPECT_EQ(Frame->Memo1->toPlainText(), "[TFutureSurface]\nName=Deck\nRows=3");
    EXPECT_TRUE(Frame->Memo1->isReadOnly());
}

TEST_F(AttributesWindow, SeveralEntitiesShowWhatTheyShareAndChangeTogether) {
    TGeoPline& Red = Curve("Red", clRed);
    TGeoPline& Blue = Curve("Blue", clBlue);
    TGeometry& Plain = Box("Plain");
    Red.SetMirrored(true);
    Blue.SetDrawCurvature(true);
    Red.SetSelected(true);
    Plain.SetSelected(true);
    auto* Frame = Shown<TMultiSelectFrame>();
    ASSERT_NE(Frame, nullptr);
    // A curve and another entity: the curvature box shows the curve's state.
    EXPECT_EQ(Frame->CurvatureCheckBox->checkState(), Qt::Unchecked);
    Blue.SetSelected(true);
    Red.SetSelected(false);
    Frame = Shown<TMultiSelectFrame>();
    EXPECT_EQ(Frame->CurvatureCheckBox->checkState(), Qt::Checked);
    // With no surface selected, the divisions field shows 0.
    EXPECT_EQ(Frame->UDivisionsEdit->GetValueI(), 0);  // no surface selected

    Red.SetSelected(true);
    Plain.SetSelected(false);
    Frame = Shown<TMultiSelectFrame>();
    // The red and blue curves differ in colour, so the panel shows 0xFFFFFF.
    EXPECT_EQ(Frame->VkColorPanel1->GetColor(), 0xFFFFFFu);
    ASSERT_TRUE(Frame->MirroredCheckBox->IsGrayed());
    // The curves differ in mirroring, so the box is grayed. A click leaves both curves and the
    // grayed state as they were.
    Frame->MirroredCheckBox->click();  // grayed: nothing changes
    EXPECT_TRUE(Red.Mirrored());
    EXPECT_FALSE(Blue.Mirrored());
    EXPECT_TRUE(Frame->MirroredCheckBox->IsGrayed());

    Frame->ContoursCheckBox->click();
    EXPECT_TRUE(Red.DrawContours());
    EXPECT_TRUE(Blue.DrawContours());
    Frame->VkColorPanel1->SetColor(clGreen);
    // Calling the panel's change handler applies the colour to every selected entity. The frame
    // shown afterwards reads back green.
    Frame->VkColorPanel1->OnChange(Frame->VkColorPanel1);
    EXPECT_EQ(Red.GetColor(), clGreen);
    EXPECT_EQ(Blue.GetColor(), clGreen);
    EXPECT_EQ(Shown<TMultiSelectFrame>()->VkColorPanel1->GetColor(), clGreen);
}

TEST_F(AttributesWindow, AnOptionWrittenThroughTheFrameReachesTheStoreAndTheViews) {
    auto* Options = Shown<TNoSelectionFrame>();
    ASSERT_NE(Options, nullptr);
    GSettings->GridEnabled = true;
    // Fill loads the frame from the settings changed just above.
    Options->Fill(&Doc());
    ASSERT_TRUE(Options->GridCheckBox->isChecked());
    // The view's grid takes the setting only when ApplySettings runs, so the test applies it
    // before checking the view.
    W->ApplySettings();
    ASSERT_TRUE(W->GetView().GetGrid().GetEnabled());
    Options->GridCheckBox->click();
    EXPECT_FALSE(GSettings->GridEnabled);
    EXPECT_FALSE(W->GetView().GetGrid().GetEnabled());
    // A new settings object reads from the store, so this shows the click was also saved.
    EXPECT_FALSE(TSarnovaSettings().GridEnabled);  // a fresh load from the store
}

// ---- The options frame on its own, with windows that log what they are asked ----

class OptionsFrame : public ::testing::Test {
protected:
    // Loads the settings once per suite if no earlier test has done so.
    static void SetUpTestSuite() {
        if (!GSettings) InitializeSettings();
    }
    void SetUp() override {
        Keeper = std::make_unique<TSettingsKeeper>();
        GSettings->SetDefaults();
        // The factory records the window it makes, so the test can read the calls logged on that
        // window.
        GDocumentWindowFactory = [this](TMainForm&) { return Window = new TTestDocumentWindow; };
        Main = std::make_unique<TMainForm>();
        Main->NewDocument();
        Frame = std::make_unique<TNoSelectionFrame>(nullptr);
        // Fill logs calls of its own, so the log is cleared to make Applied() count only the
        // test's own calls.
        Frame->Fill(&Window->List);
        Window->Calls.clear();
    }
    void TearDown() override {
        // The frame was filled from the window's list, so it goes before the main form that owns
        // the window. The settings are restored last.
        Frame.reset();
        Main.reset();
        GDocumentWindowFactory = nullptr;
        Keeper.reset();
        Settle();
    }
    int Applied() const {
        // Counts how often the frame made the window apply the settings.
        return static_cast<int>(std::count(Window->Calls.begin(), Window->Calls.end(), "ApplySettings"));
    }
    // Finds a group's button by its caption, or gives nullptr when no button has that caption.
    static QAbstractButton* Button(QButtonGroup* Group, const char* Caption) {
        for (QAbstractButton* B : Group->buttons())
            if (B->text() == Caption) return B;
        return nullptr;
    }

    std::unique_ptr<TSettingsKeeper> Keeper;
    std::unique_ptr<TMainForm> Main;
    TTestDocumentWindow* Window = nullptr;
    std::unique_ptr<TNoSelectionFrame> Frame;
};

TEST_F(OptionsFrame, AnEvenLayerCountIsRaisedByOne) {
    // Typing 18 is enough to trigger the check. The frame stores 19, shows 19 and saves it.
    Frame->LayerCountEdit->GetEdit()->setText("18");
    EXPECT_EQ(GSettings->CurvatureLayersCount, 19);
    EXPECT_EQ(Frame->LayerCountEdit->GetEdit()->text(), "19");
    EXPECT_EQ(TSarnovaSettings().CurvatureLayersCount, 19);
}

TEST_F(OptionsFrame, ControlsAreEnabledByTheOptionsTheyDependOn) {
    // Snapping depends on 3D editing, and the delay field depends on adaptive degradation. Fill
    // picks up both options.
    GSettings->ProjectOptions = 0;
    GSettings->AdaptiveDegradationOption = adWhenRequired;
    Frame->Fill(&Window->List);
    EXPECT_FALSE(Frame->GridSnapCheckBox->isEnabled());
    EXPECT_FALSE(Frame->ObjectSnapCheckBox->isEnabled());
    EXPECT_TRUE(Frame->DegradationDelayEdit->isEnabled());
    // "Never" turns degradation off and disables the delay field.
    Button(Frame->DegradationButtons, "Never")->click();
    EXPECT_EQ(GSettings->AdaptiveDegradationOption, adNever);
    EXPECT_FALSE(Frame->DegradationDelayEdit->isEnabled());
    // Clicking the 3D editing box sets ProjectOptions to po3DEditing and enables grid snapping.
    Frame->Edit3DCheckBox->click();
    EXPECT_EQ(GSettings->ProjectOptions, po3DEditing);
    EXPECT_TRUE(Frame->GridSnapCheckBox->isEnabled());
    GSettings->AdaptiveDegradationOption = adWhenRequired;
    Frame->Fill(&Window->List);
    EXPECT_TRUE(Frame->DegradationDelayEdit->isEnabled());
    // Filling again selects the radio button that matches the stored option.
    EXPECT_TRUE(Button(Frame->DegradationButtons, "When Required Delay:")->isChecked());
}

TEST_F(OptionsFrame, AChosenColourIsStoredAndEveryWindowRedraws) {
    TVkColorListBox* List = Frame->VkColorListBox1;
    ASSERT_EQ(List->count(), 15);
    EXPECT_EQ(List->item(12)->text(), "Axis Color");
    EXPECT_EQ(List->ItemColor(12), GSettings->AxisIconColor);
    List->setCurrentRow(12);
    // Sets up the answer to the colour dialog before the double-click opens it. The answer picks
    // red and accepts.
    test::WhenModal([](QWidget* Dialog) {
        auto* Colours = qobject_cast<QColorDialog*>(Dialog);
        Colours->setCurrentColor(QColor(255, 0, 0));
        Colours->accept();
    });
    test::SendMouse(List->viewport(), QEvent::MouseButtonDblClick, List->visualItemRect(List->item(12)).center());
    EXPECT_EQ(GSettings->AxisIconColor, clRed);
    EXPECT_EQ(List->ItemColor(12), clRed);
    // The colour is stored, shown in the list, saved, and applied to the window once.
    EXPECT_EQ(Applied(), 1);
    EXPECT_EQ(TSarnovaSettings().AxisIconColor, clRed);
}

TEST_F(OptionsFrame, UnitsAreSavedWithoutApplyingAndResetPointsTheLightDown) {
    // The "Feet" button stores 3 in GDesignUnits but does not apply the settings.
    Button(Frame->DesignUnitButtons, "Feet")->click();
    EXPECT_EQ(GDesignUnits, 3);
    EXPECT_EQ(Applied(), 0);
    GDesignUnits = 0;
    // Loading fresh settings writes the saved value back over the cleared global.
    TSarnovaSettings().Load();
    EXPECT_EQ(GDesignUnits, 3);

    // Starts from a direction whose Z is 0, so the reset's effect can be seen.
    GSettings->ZebraVector = {1, 0, 0};
    Frame->ResetButton->click();
    EXPECT_EQ(GSettings->ZebraVector.Z, 1);
    EXPECT_EQ(Frame->VkVectorPanel1->GetDirection().Z, 1);
    EXPECT_EQ(TSarnovaSettings().ZebraVector.Z, 1);
    // Reset changes the setting, the panel and the store, and applies the settings once.
    EXPECT_EQ(Applied(), 1);
}

TEST_F(OptionsFrame, AColourSchemeSetsEveryDrawingColourAndRefillsTheList) {
    // An off-scheme background makes it visible that the scheme overwrote it.
    GSettings->BackColor = 0x123456;
    Frame->Fill(&Window->List);
    Frame->ClassicSchemeButton->click();
    EXPECT_NE(GSettings->BackColor, 0x123456u);
    // After the scheme, each of the 15 rows matches the setting it stands for.
    for (int I = 0; I < 15; ++I) EXPECT_EQ(Frame->VkColorListBox1->ItemColor(I), ColorListSetting(I)) << I;
    EXPECT_EQ(Applied(), 1);
}

TEST(ColorListBox, FindsNamesIgnoringCaseAndReportsTheUsersChange) {
    TVkColorListBox List;
    List.SetColorByName("Background", clBlack);
    List.SetColorByName("Selected", clYellow);
    // Names match regardless of case, so this call updates the first item and adds no third one.
    List.SetColorByName("BACKGROUND", clWhite);  // the same item
    EXPECT_EQ(List.count(), 2);
    EXPECT_EQ(List.IndexOfName("selected"), 1);
    EXPECT_EQ(List.IndexOfName("Missing"), -1);
    EXPECT_EQ(List.ItemColor(0), clWhite);
    List.SetItemColor(1, clBlue);
    EXPECT_EQ(List.ItemColor(1), clBlue);

    int Index = -1;
    std::string Name;
    TColor Colour = 0;
    List.OnChange = [&](QObject*, int I, const std::string& N, TColor C) {
        Index = I;
        Name = N;
        Colour = C;
    };
    // With no current row, EditColor opens no dialog and reports nothing.
    List.EditColor();  // no current item: no dialog
    EXPECT_EQ(Index, -1);
    List.setCurrentRow(1);
    test::WhenModal([](QWidget* Dialog) {
        auto* Colours = qobject_cast<QColorDialog*>(Dialog);
        Colours->setCurrentColor(QColor(0, 255, 0));
        Colours->accept();
    });
    List.EditColor();
    EXPECT_EQ(Index, 1);
    EXPECT_EQ(Name, "Selected");
    // OnChange reports the row, its name and the colour picked in the dialog.
    EXPECT_EQ(Colour, RGBColor(0, 255, 0));
}

TEST(StateReview, KeepsTheFirstValueAndNotesADifference) {
    TStateReview Review;
    TGrayableCheckBox Box("Mirrored", nullptr);
    Box.setChecked(true);
    // A review with no values leaves the check box alone.
    Review.ApplyToCheckBox(Box);  // no value: left as it was
    EXPECT_TRUE(Box.isChecked());
    Review.AddBoolean(false);
    Review.ApplyToCheckBox(Box);
    EXPECT_EQ(Box.checkState(), Qt::Unchecked);
    Review.AddBoolean(false);
    EXPECT_FALSE(Review.Mixed);
    Review.AddBoolean(true);
    Review.AddBoolean(false);
    // Once a different value arrives, Mixed is set and stays set. BooleanValue keeps the first
    // value, which was false.
    EXPECT_TRUE(Review.Mixed);
    EXPECT_FALSE(Review.BooleanValue);
    Review.ApplyToCheckBox(Box);
    EXPECT_TRUE(Box.IsGrayed());
    Box.click();
    // A grayed box stays grayed when clicked.
    EXPECT_TRUE(Box.IsGrayed());

    TStateReview Colours;
    Colours.AddColor(clRed);
    Colours.AddColor(clRed);
    EXPECT_FALSE(Colours.Mixed);
    Colours.AddColor(clBlue);
    EXPECT_TRUE(Colours.Mixed);
    // Mixed colours still keep the first colour seen, red.
    EXPECT_EQ(Colours.ColorValue, clRed);
}

}  // namespace
}  // namespace sarnova
