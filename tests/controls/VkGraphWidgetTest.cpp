// The chart control in its window: painting, mouse events, printing, the desktop clipboard and the
// properties dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "shell/ShellTestSupport.h"
#include "controls/VkGraph.h"
#include "controls/VkGraphForm.h"

namespace sarnova {
namespace {

void FillChart(TVkGraphCore& Graph) {
    // Adds A with two points and B with one inside one update bracket, so the extents and the
    // redraw come once, at EndUpdate.
    TVkSeriesList& List = Graph.GetSeriesList();
    List.BeginUpdate();
    TVkSeries& A = List.AddNew("A");
    A.AddXY(1, 2);
    A.AddXY(3, 4);
    List.AddNew("B").AddXY(5, 6);
    List.EndUpdate();
}

void SendMouse(QWidget& W, QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    // sendEvent delivers the event at once, bypassing the queue, so the widget's handlers have run
    // when the call returns.
    QMouseEvent Event(Type, QPointF(At), W.mapToGlobal(QPointF(At)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(&W, &Event);
}

TEST(VkGraphWidget, PaintsTheChartAndPansWithTheMouse) {
    TVkGraph Graph;
    FillChart(Graph);
    Graph.resize(420, 300);
    Graph.show();
    Settle();
    ASSERT_NE(Graph.GetPopupMenu(), nullptr);  // loaded when first shown
    Graph.repaint();
    // The image covers just the contents rectangle; its corner is the white background and a pixel
    // just inside the plot's top edge must be aqua.
    const QImage Image = Graph.RenderImage();
    EXPECT_EQ(Image.size(), Graph.contentsRect().size());
    EXPECT_EQ(Image.pixelColor(1, 1), QColor(Qt::white));
    const TRect Plot = Graph.GetPlotRect();
    ASSERT_GT(Plot.Right - Plot.Left, 100);
    EXPECT_EQ(Image.pixelColor((Plot.Left + Plot.Right) / 2, Plot.Top + 3), QColor(0, 255, 255));  // clAqua

    Graph.SetMouseMode(lgmPan);
    EXPECT_EQ(Graph.cursor().shape(), Qt::OpenHandCursor);
    const double Min = Graph.GetXAxis().GetMin(), Max = Graph.GetXAxis().GetMax();
    // Plot coordinates are relative to the contents rectangle, so this offset turns them into
    // widget positions for the mouse events.
    const QPoint Origin = Graph.contentsRect().topLeft();
    const int Width = Plot.Right - Plot.Left;
    const QPoint Start = Origin + QPoint(Plot.Left + 10, Plot.Top + 10);
    // Press, move right by half the plot width with the button held, then release; dragging must
    // end with the release.
    SendMouse(Graph, QEvent::MouseButtonPress, Start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Graph, QEvent::MouseMove, Start + QPoint(Width / 2, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(Graph, QEvent::MouseButtonRelease, Start + QPoint(Width / 2, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(Graph.GetDragging());
    // Dragging right moves the X range left by the same share of its span: with a range of 0 .. 10
    // the half-width drag shifts it by 5 to -5 .. 5; Width / 2 is the same integer half the mouse
    // moved.
    const double Shift = (Max - Min) * (Width / 2) / Width;
    EXPECT_NEAR(Graph.GetXAxis().GetMin(), Min - Shift, 1e-9);
    EXPECT_NEAR(Graph.GetXAxis().GetMax(), Max - Shift, 1e-9);
}

TEST(VkGraphWidget, PrintsToPdf) {
    TVkGraph Graph;
    FillChart(Graph);
    const auto Path = std::filesystem::temp_directory_path() / "sarnova-chart.pdf";
    QPrinter Printer(QPrinter::HighResolution);
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(QString::fromStdString(Path.string()));
    // Printing to a PDF file must set the document name from the application's display name and
    // leave no override cursor behind.
    Graph.Print(Printer);
    EXPECT_EQ(Printer.docName(), QGuiApplication::applicationDisplayName() + " - Graph");
    std::ifstream In(Path, std::ios::binary);
    std::string Head(5, '\0');
    In.read(Head.data(), 5);
    EXPECT_EQ(Head, "%PDF-");
    // The "%PDF-" header and a size above 1000 bytes show that a page was written, not just an
    // empty file.
    EXPECT_GT(std::filesystem::file_size(Path), 1000u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    std::filesystem::remove(Path);
}

TEST(VkGraphWidget, CopiesTextPicturesAndItsFormatToTheDesktopClipboard) {
    // Held by a unique_ptr so the source chart can be destroyed partway through the test.
    auto Source = std::make_unique<TVkGraph>();
    FillChart(*Source);
    Source->CopyToClipboard();
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    ASSERT_NE(Data, nullptr);
    // Each series is its name line, one tab-separated X Y line per point, then two empty lines,
    // all ending in CR LF.
    EXPECT_EQ(Data->text().toStdString(), "A\r\n1\t2\r\n3\t4\r\n\r\n\r\nB\r\n5\t6\r\n\r\n\r\n");
    EXPECT_EQ(qvariant_cast<QImage>(Data->imageData()).size(),
              QSize(Source->GetClientWidth(), Source->GetClientHeight()));
    EXPECT_TRUE(Data->data("application/pdf").startsWith("%PDF"));
    EXPECT_TRUE(Data->hasFormat(ChartClipboardMimeType));

    TVkGraph Target;
    // Paste reads the chart's own clipboard format and brings in both series.
    Target.Paste();
    EXPECT_EQ(Target.GetSeriesList().Count(), 2);
    // Once the source chart is destroyed its format is no longer offered, and a second Paste
    // leaves the count at two.
    Source.reset();
    EXPECT_FALSE(Target.HasChartFormat());
    Target.Paste();
    EXPECT_EQ(Target.GetSeriesList().Count(), 2);
}

class GraphForm : public ::testing::Test {
protected:
    TVkGraphCore Graph;
    TVkGraphForm Form;

    template <class T>
    T* Control(const char* Name) {
        // Looks the control up by object name, records a failure when it is missing, and then
        // returns null.
        T* Result = Form.findChild<T*>(Name);
        EXPECT_NE(Result, nullptr) << Name;
        return Result;
    }
};

TEST_F(GraphForm, AxisSpinEditsAndAutoBoxes) {
    FillChart(Graph);
    Form.SetGraph(&Graph);
    auto* Auto = Control<QCheckBox>("CheckBox1");
    auto* Minimum = Control<QDoubleSpinBox>("VkSpinEdit2");
    EXPECT_TRUE(Auto->isChecked());
    EXPECT_EQ(Minimum->value(), Graph.GetXAxis().GetMin());
    // Typing a minimum unchecks Auto and fixes the axis; clicking Auto brings back the automatic
    // minimum, which the box then shows.
    Minimum->setValue(-3);
    EXPECT_FALSE(Auto->isChecked());
    EXPECT_FALSE(Graph.GetXAxis().GetAutoMin());
    EXPECT_EQ(Graph.GetXAxis().GetMin(), -3);
    Auto->click();
    EXPECT_TRUE(Graph.GetXAxis().GetAutoMin());
    EXPECT_EQ(Minimum->value(), 1);  // the automatic minimum again
    // The title box writes straight into the Y axis title.
    Control<QLineEdit>("Edit1")->setText("Area");
    EXPECT_EQ(Graph.GetYAxis().GetTitle(), "Area");
}

// In German, where a point groups thousands, the axis boxes still show their figure with a point and
// read a typed point or comma as the decimal sign, as every other field of the program does: "62.5"
// is never 625.
TEST(GraphFormInGerman, AxisBoxesReadAPointOrACommaAsTheDecimal) {
    // The default locale is saved here and restored at the end; the inner block destroys the form
    // and chart before that.
    const QLocale Before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        TVkGraphCore Graph;
        FillChart(Graph);
        TVkGraphForm Form;
        Form.SetGraph(&Graph);
        auto* Maximum = Form.findChild<QDoubleSpinBox*>("VkSpinEdit6");
        ASSERT_NE(Maximum, nullptr);
        const struct {
            const char* Typed;
            double Read;
        } Cases[] = {{"62.5", 62.5}, {"62,5", 62.5}, {"1250", 1250}, {" 7,125 ", 7.125}};
        for (const auto& C : Cases) {
            // Each entry is typed over the selected text and committed by interpretText; the axis
            // maximum must take its value and stop being automatic.
            Maximum->selectAll();
            QTest::keyClicks(Maximum, C.Typed);
            Maximum->interpretText();
            EXPECT_EQ(Graph.GetYAxis().GetMax(), C.Read) << C.Typed;
            EXPECT_FALSE(Graph.GetYAxis().GetAutoMax()) << C.Typed;
        }
        // A letter is not taken; the figure stays.
        Maximum->selectAll();
        QTest::keyClicks(Maximum, "x");
        Maximum->interpretText();
        EXPECT_EQ(Graph.GetYAxis().GetMax(), 7.125);
        Maximum->setValue(50);
        // Set in code, the figure shows six decimals with a point, not the German comma.
        EXPECT_EQ(Maximum->text(), "50.000000");
    }
    QLocale::setDefault(Before);
}

TEST_F(GraphForm, SeriesPageEditsAndDeletesSeries) {
    Graph.GetSeriesList().AddNew("Only");
    Form.SetGraph(&Graph);
    auto* Delete = Control<QPushButton>("DelButt");
    EXPECT_FALSE(Delete->isEnabled());
    Delete->setEnabled(true);
    // With one series Delete starts disabled, and even when enabled by hand a click removes
    // nothing.
    Delete->click();  // fewer than two series: nothing
    EXPECT_EQ(Graph.GetSeriesList().Count(), 1);

    Graph.GetSeriesList().AddNew("Second");
    // A series added outside the form shows in its list only after RefreshControls.
    Form.RefreshControls();
    auto* List = Control<QListWidget>("SeriesListBox");
    ASSERT_EQ(List->count(), 2);
    EXPECT_EQ(List->item(1)->text(), "Series[1]: Second");
    // The name box renames the series shown, the first one, and updates its list entry at once.
    Control<QLineEdit>("Edit5")->setText("First");
    EXPECT_EQ(Graph.GetSeriesList().GetSeries(0).GetName(), "First");
    EXPECT_EQ(List->item(0)->text(), "Series[0]: First");
    EXPECT_TRUE(Delete->isEnabled());
    // Deleting removes the shown first series, and the form then shows the one left.
    Delete->click();
    ASSERT_EQ(Graph.GetSeriesList().Count(), 1);
    EXPECT_EQ(Graph.GetSeriesList().GetSeries(0).GetName(), "Second");
    EXPECT_EQ(Form.GetShownSeries(), &Graph.GetSeriesList().GetSeries(0));
}

}  // namespace
}  // namespace sarnova
