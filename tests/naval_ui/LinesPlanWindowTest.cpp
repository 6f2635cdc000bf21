// The lines-plan window on a Wigley-hull B-spline surface (under Xvfb): the sheet on screen, the
// option controls, the layouts and the conversion into a polyline-list entity.
#include <gtest/gtest.h>

#include <QTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "entities/GBSurf.h"
#include "foundation/PolyList.h"
#include "naval/GPList.h"
#include "naval/HullMeshes.h"
#include "naval/Linesplan.h"
#include "naval/ui/LinesPlanUnit.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/qt/QtPrinter.h"
#include "controls/VkSpin.h"
#include "views/OpenGLView.h"

namespace sarnova::test {
namespace {

// What a PDF file draws, read from the file alone: the page's media box and the box of every stroked
// path of its first page, in points, through the transformations of the content stream.
struct TPdfPage {
    double Width = 0, Height = 0;
    // The extremes start inverted so the first stroked point sets all four; with no strokes Left
    // stays above Right.
    double Left = 1e300, Bottom = 1e300, Right = -1e300, Top = -1e300;
    int Strokes = 0;
};

// Returns a page with zero size, zero strokes and inverted extremes when the file cannot be
// opened, so the print test's stroke count fails rather than the read crashing.
TPdfPage ReadPdfStrokes(const QString& FileName) {
    QFile File(FileName);
    TPdfPage Page;
    if (!File.open(QIODevice::ReadOnly)) return Page;
    const QByteArray Pdf = File.readAll();
    const qsizetype Media = Pdf.indexOf("/MediaBox");
    if (Media >= 0) {
        // Reads at most 80 bytes after the opening bracket; the first two numbers (the lower-left
        // corner) are read and dropped, and the third and fourth are taken as Width and Height.
        std::istringstream Box(Pdf.mid(Pdf.indexOf('[', Media) + 1, 80).toStdString());
        double X0 = 0, Y0 = 0;
        Box >> X0 >> Y0 >> Page.Width >> Page.Height;
    }
    // Every stream: Flate-packed ones unpacked, the content streams read as operators.
    for (qsizetype At = Pdf.indexOf("stream"); At >= 0; At = Pdf.indexOf("stream", At + 6)) {
        // Skips a match that is the tail of an "endstream" keyword, which the plain search for
        // "stream" also finds.
        if (At >= 3 && Pdf.mid(At - 3, 3) == "end") continue;
        // The stream's dictionary is the last one opened before the keyword; only it is searched
        // for the Flate filter.
        const qsizetype Dict = Pdf.lastIndexOf("<<", At);
        const bool Packed = Pdf.mid(Dict, At - Dict).contains("FlateDecode");
        qsizetype Start = At + 6;
        while (Start < Pdf.size() && (Pdf[Start] == '\r' || Pdf[Start] == '\n')) ++Start;
        const qsizetype End = Pdf.indexOf("endstream", Start);
        // An unterminated stream ends the scan, and the box gathered so far is returned.
        if (End < 0) break;
        QByteArray Data = Pdf.mid(Start, End - Start);
        // qUncompress expects a four-byte big-endian length header ahead of raw zlib data, so one
        // is prepended; a stream that fails to unpack yields empty data and adds nothing.
        if (Packed) Data = qUncompress(QByteArray("\x00\x10\x00\x00", 4) + Data);
        std::istringstream Ops(Data.toStdString());
        using TMatrix = std::array<double, 6>;
        // The graphics-state stack for q/Q: each q pushes the current matrix and each Q restores
        // it, so a transform inside q…Q does not leak to later paths.
        std::vector<TMatrix> Saved;
        TMatrix M{1, 0, 0, 1, 0, 0};
        std::vector<double> Numbers;
        std::vector<std::pair<double, double>> Path;
        for (std::string Word; Ops >> Word;) {
            char* Rest = nullptr;
            const double Value = std::strtod(Word.c_str(), &Rest);
            // A word counts as an operand only if the whole word parses as a number; anything else
            // is treated as an operator.
            if (Rest != Word.c_str() && *Rest == 0) {
                Numbers.push_back(Value);
                continue;
            }
            // Maps a user-space point to page space with the current matrix, as x' = a·x + c·y +
            // e, y' = b·x + d·y + f.
            const auto Point = [&](double X, double Y) {
                Path.emplace_back(M[0] * X + M[2] * Y + M[4], M[1] * X + M[3] * Y + M[5]);
            };
            const std::size_t N = Numbers.size();
            if (Word == "q") {
                Saved.push_back(M);
            } else if (Word == "Q" && !Saved.empty()) {
                M = Saved.back();
                Saved.pop_back();
            } else if (Word == "cm" && N >= 6) {
                const double* A = &Numbers[N - 6];
                // Concatenates the operand matrix in front of the current one, new = A × M; for
                // example, "1 0 0 1 10 20 cm" on the identity gives M[4] = 10 and M[5] = 20,
                // shifting later points by (10, 20).
                M = {A[0] * M[0] + A[1] * M[2], A[0] * M[1] + A[1] * M[3], A[2] * M[0] + A[3] * M[2],
                     A[2] * M[1] + A[3] * M[3], A[4] * M[0] + A[5] * M[2] + M[4], A[4] * M[1] + A[5] * M[3] + M[5]};
            } else if ((Word == "m" || Word == "l") && N >= 2) {
                Point(Numbers[N - 2], Numbers[N - 1]);
            } else if (Word == "c" && N >= 6) {
                // For a Bézier curve only the end point is kept, so the box follows the curve's
                // end points and not its control points.
                Point(Numbers[N - 2], Numbers[N - 1]);
            } else if (Word == "re" && N >= 4) {
                // A rectangle adds its two opposite corners, which with an axis-aligned matrix
                // bound it fully.
                Point(Numbers[N - 4], Numbers[N - 3]);
                Point(Numbers[N - 4] + Numbers[N - 2], Numbers[N - 3] + Numbers[N - 1]);
            } else if (Word == "S" || Word == "s" || Word == "B" || Word == "b" || Word == "B*" || Word == "b*") {
                for (const auto& [X, Y] : Path) {
                    Page.Left = std::min(Page.Left, X);
                    Page.Right = std::max(Page.Right, X);
                    Page.Bottom = std::min(Page.Bottom, Y);
                    Page.Top = std::max(Page.Top, Y);
                }
                Page.Strokes += !Path.empty();
                Path.clear();
            } else if (Word == "n" || Word == "f" || Word == "F" || Word == "f*") {
                Path.clear();  // a clip or a fill: no line drawn
            }
            // Operands belong only to the operator that follows them, so each operator clears them
            // whether it used them or not.
            Numbers.clear();
        }
        // The next search starts six bytes past this "endstream", beyond its embedded "stream", so
        // the stream's own data is never rescanned.
        At = End;
    }
    return Page;
}

// Each test gets a fresh document holding a single B-spline surface, unselected until the test
// selects it.
class LinesPlanWindow : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        auto Entity = std::make_unique<TGeoBSurf>();
        AssignBSplineSurface(Entity->Surface(), *WigleySurface(10, 2, 1));
        // The document takes ownership of the entity; Hull keeps a non-owning pointer for
        // selecting it.
        Hull = Doc.Add(std::move(Entity));
    }

    // Passed to every form so that file and message dialogs are answered from a script instead of
    // blocking.
    TScriptedUserDialogs Dialogs;
    TGeometryInterface Doc;
    TGeometry* Hull = nullptr;
};

TEST_F(LinesPlanWindow, NeedsASelectedSurface) {
    // With the only surface unselected there is nothing to draw a plan of.
    EXPECT_FALSE(CanGenerateLinesPlan(&Doc));
    Hull->SetSelected(true);
    EXPECT_TRUE(CanGenerateLinesPlan(&Doc));
}

TEST_F(LinesPlanWindow, ShowsTheThreeViewsOfTheHull) {
    Hull->SetSelected(true);
    TLinesPlanForm Form(Dialogs);
    Form.Setup(&Doc);
    ASSERT_EQ(Form.Plan().SurfaceCount(), 1);
    Form.show();
    TOpenGLView& View = *Form.OpenGLView1;
    // Polls for up to about 2 s (200 rounds of 10 ms) for the GL context.
    for (int I = 0; I < 200 && !(View.GetStateFlags() & vfContextReady); ++I)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(View.GetStateFlags() & vfContextReady) << "no OpenGL context: run the GUI tests under xvfb-run";
    // Without the axis icon, its pixels cannot hide a contour pixel from the colour check.
    View.SetAxisIcon(aiNone);
    View.ZoomAll();
    View.Render();
    const QImage Shot = View.grabFramebuffer();
    // Saved to the temp folder so a failed colour check can be looked at.
    EXPECT_TRUE(Shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / "LinesPlan.png").string())));
    // Every view's contours show in their own colour somewhere along their first line.
    TLinesPlan& Plan = Form.Plan();
    for (TLinesPlanView* V : {&Plan.WaterlinesView(), &Plan.StationsView(), &Plan.ButtocksView()}) {
        ASSERT_GT(V->Contours().Count(), 0);
        const TPolyline& Line = *V->Contours().Items(0);
        // The colour is packed with red in the low byte, then green, then blue.
        const QColor Want(V->ContourColor & 0xFF, (V->ContourColor >> 8) & 0xFF, (V->ContourColor >> 16) & 0xFF);
        bool Seen = false;
        for (int K = 0; K < Line.Count() && !Seen; ++K) {
            const TPoint P = View.WorldToScreen(Line.Point(K)->X, Line.Point(K)->Y, Line.Point(K)->Z);
            // A 3 × 3 neighbourhood around each projected point absorbs one pixel of rounding
            // between projection and rasterisation.
            for (int DY = -1; DY <= 1 && !Seen; ++DY)
                for (int DX = -1; DX <= 1 && !Seen; ++DX)
                    Seen = Shot.rect().contains(P.X + DX, P.Y + DY) && Shot.pixelColor(P.X + DX, P.Y + DY) == Want;
        }
        // The view kind names which of the three views failed.
        EXPECT_TRUE(Seen) << "view " << int(V->GetKind());
    }
}

TEST_F(LinesPlanWindow, ThePlanIsFittedToTheViewWhenTheWindowFirstShows) {
    Hull->SetSelected(true);
    TLinesPlanForm Form(Dialogs);
    // The size is set before Setup and show so the first fit works on the final view size.
    Form.resize(900, 600);
    Form.Setup(&Doc);
    TOpenGLView& View = *Form.OpenGLView1;
    // The plan is fitted once the first frame reaches the screen; on a busy machine that can take a while.
    int Swaps = 0;
    // Counts frames actually presented, since the fit happens only after the first frame is
    // swapped.
    QObject::connect(&View, &QOpenGLWidget::frameSwapped, &View, [&Swaps] { ++Swaps; });
    Form.show();
    // Waits up to 1000 × 10 ms, about 10 s, for both a context and a first swapped frame.
    for (int I = 0; I < 1000 && !((View.GetStateFlags() & vfContextReady) && Swaps > 0); ++I) QTest::qWait(10);
    ASSERT_TRUE(View.GetStateFlags() & vfContextReady) << "no OpenGL context: run the GUI tests under xvfb-run";
    ASSERT_GT(Swaps, 0) << "no frame reached the screen in 10 s";
    // A few more event rounds let the fit queued after the first frame take effect.
    for (int I = 0; I < 20; ++I) QApplication::processEvents(QEventLoop::AllEvents, 10);
    // The whole sheet on screen, and filling the view one way or the other.
    View.MeasureExtents();
    const TMBox Box = View.GetModelExtents();
    int Left = View.width(), Right = 0, Top = View.height(), Bottom = 0;
    // Projects all eight corners of the model box; their screen box is what must fit.
    for (double X : {Box.Min.X, Box.Max.X})
        for (double Y : {Box.Min.Y, Box.Max.Y})
            for (double Z : {Box.Min.Z, Box.Max.Z}) {
                const TPoint P = View.WorldToScreen(X, Y, Z);
                Left = std::min(Left, P.X);
                Right = std::max(Right, P.X);
                Top = std::min(Top, P.Y);
                Bottom = std::max(Bottom, P.Y);
            }
    // One pixel of slack on each side allows for rounding at the view's edge.
    EXPECT_GE(Left, -1);
    EXPECT_LE(Right, View.width() + 1);
    EXPECT_GE(Top, -1);
    EXPECT_LE(Bottom, View.height() + 1);
    // The fit must use over 80 % of at least one dimension; in a 900-pixel-wide view the sheet
    // must span more than 720 pixels.
    EXPECT_TRUE(Right - Left > View.width() * 8 / 10 || Bottom - Top > View.height() * 8 / 10)
        << Left << " " << Right << " " << Top << " " << Bottom << " in " << View.width() << " x " << View.height();
}

TEST_F(LinesPlanWindow, OptionsFollowTheirControls) {
    Hull->SetSelected(true);
    TLinesPlanForm Form(Dialogs);
    Form.Setup(&Doc);
    EXPECT_TRUE(Form.CheckBox10->isEnabled());
    // Turning the grid off disables the controls that only apply with a grid, CheckBox10 and
    // VkSpinEdit4.
    Form.CheckBox5->click();
    EXPECT_FALSE(Form.Plan().GetShowGrid());
    EXPECT_FALSE(Form.CheckBox10->isEnabled());
    EXPECT_FALSE(Form.VkSpinEdit4->isEnabled());
    EXPECT_FALSE(Form.CheckBox9->isEnabled());
    // Turning the border on enables CheckBox9, which depends on the border.
    Form.CheckBox8->click();
    EXPECT_TRUE(Form.Plan().GetShowBorder());
    EXPECT_TRUE(Form.CheckBox9->isEnabled());

    // Each radio button selects one layout number; RadioButton1 comes last so the plan ends on
    // layout 0.
    const std::pair<QRadioButton*, int> Layouts[] = {
        {Form.RadioButton4, 1}, {Form.RadioButton3, 2}, {Form.RadioButton2, 3}, {Form.RadioButton1, 0}};
    for (auto [Button, Layout] : Layouts) {
        Button->click();
        EXPECT_EQ(Form.Plan().GetLayout(), Layout) << Button->text().toStdString();
    }
    Form.VkSpinEdit1->SetValue(3.5f);
    EXPECT_DOUBLE_EQ(Form.Plan().GetViewGap(), 3.5);
    // The controls show what the plan holds.
    Form.Plan().SetLayout(2);
    Form.Plan().SetFlipSections(true);
    Form.RefreshControls();
    EXPECT_TRUE(Form.RadioButton3->isChecked());
    EXPECT_TRUE(Form.CheckBox7->isChecked());
}

// File > Print... to a PDF file, as a user prints the sheet: the page turned and the sheet fitted so
// that its lines fill most of the printable area, whatever the page the dialog was given.
TEST_F(LinesPlanWindow, APrintedSheetFillsThePrintableArea) {
    Hull->SetSelected(true);
    TLinesPlanForm Form(Dialogs);
    Form.resize(900, 600);
    Form.Setup(&Doc);
    Form.CheckBox8->click();  // with its border, as the sheet is usually printed
    Form.show();
    TOpenGLView& View = *Form.OpenGLView1;
    for (int I = 0; I < 200 && !(View.GetStateFlags() & vfContextReady); ++I)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(View.GetStateFlags() & vfContextReady) << "no OpenGL context: run the GUI tests under xvfb-run";
    QTemporaryDir Folder;
    // The printer is shared, so its output file, format and page size are set again on each pass.
    QPrinter& Printer = GetPrinter();
    for (const QPageLayout::Orientation Given : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        const QString File = Folder.filePath(Given == QPageLayout::Portrait ? "portrait.pdf" : "landscape.pdf");
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(File);
        Printer.setPageSize(QPageSize(QPageSize::A4));
        // The print dialog is answered as a user answers it: the page as the dialog shows it, or
        // turned the other way by the user, then Print.
        QTimer::singleShot(0, [&Printer, Given] {
            for (QWidget* Top : QApplication::topLevelWidgets())
                if (auto* Dialog = qobject_cast<QPrintDialog*>(Top); Dialog && Dialog->isVisible()) {
                    Dialog->accept();
                    Printer.setPageOrientation(Given);
                }
        });
        // Runs the dialog and the printing before returning, so the PDF can be read straight
        // after.
        Form.Print1->trigger();
        const TPdfPage Page = ReadPdfStrokes(File);
        ASSERT_GT(Page.Strokes, 10) << File.toStdString();
        // The printable area in points, the same unit as the strokes read from the PDF.
        const QRectF Paper = Printer.pageLayout().paintRectPoints();
        // The stroked box's area against the printable area; on a 500 × 800 pt printable area the
        // lines must span more than 280,000 pt².
        const double Drawn = (Page.Right - Page.Left) * (Page.Top - Page.Bottom);
        EXPECT_GT(Drawn / (Paper.width() * Paper.height()), 0.7)
            << File.toStdString() << ": " << Page.Right - Page.Left << " x " << Page.Top - Page.Bottom << " on "
            << Page.Width << " x " << Page.Height;
        // Nothing runs off the page.
        EXPECT_GE(Page.Left, -1);
        EXPECT_GE(Page.Bottom, -1);
        EXPECT_LE(Page.Right, Page.Width + 1);
        EXPECT_LE(Page.Top, Page.Height + 1);
    }
}

TEST_F(LinesPlanWindow, TheCaptionsOfItsPagesAreWhole) {
    // No Setup: only the controls' layout is checked, so no plan is needed.
    TLinesPlanForm Form(Dialogs);
    Form.show();
    // Events are processed so the layout has sized the buttons before they are measured.
    QApplication::processEvents();
    for (int Page = 0; Page < Form.PageControl1->count(); ++Page) {
        Form.PageControl1->setCurrentIndex(Page);
        QApplication::processEvents();
        for (QAbstractButton* Button : Form.PageControl1->widget(Page)->findChildren<QAbstractButton*>()) {
            if (Button->isVisible()) {
                // A button narrower than its size hint would cut off part of its caption.
                EXPECT_GE(Button->width(), Button->sizeHint().width()) << Button->text().toStdString();
            }
        }
    }
}

// The window names its document, Esc closes it also from the view, and an export says what it wrote
// where.
TEST_F(LinesPlanWindow, NamesItsDocumentClosesOnEscAndSaysWhatItWrote) {
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "sarnova-lines-plan-window";
    std::filesystem::create_directories(Folder);
    // Saving gives the document a file name, used in the window title and as the export dialog's
    // starting folder.
    Doc.SaveToFile(Folder / "wigley.geo");
    Hull->SetSelected(true);
    TLinesPlanForm Form(Dialogs);
    Form.Setup(&Doc);
    EXPECT_EQ(Form.windowTitle().toStdString(), "Lines Plan - wigley.geo");
    Form.show();
    QApplication::processEvents();
    const std::string Dxf = (Folder / "plan.dxf").string();
    // Scripts the answer of the next file dialog, so the export writes to this path without user
    // input.
    Dialogs.ChooseFile(Dxf);
    Form.ExportasDXF1->trigger();
    ASSERT_EQ(Dialogs.ShownFileDialogs.size(), 1u);
    // The export dialog starts in the folder of the saved document.
    EXPECT_EQ(Dialogs.ShownFileDialogs[0].InitialDir, Folder.string());
    EXPECT_TRUE(std::filesystem::exists(Dxf));
    EXPECT_EQ(Form.StatusBar1->currentMessage().toStdString(), "Lines plan exported as DXF to " + Dxf);
    Form.activateWindow();
    (void)QTest::qWaitForWindowActive(&Form, 5000);
    Form.OpenGLView1->setFocus();
    // Esc is sent to the view, not the form, so the close must work from inside the view too.
    QTest::keyClick(Form.OpenGLView1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(Form.isVisible());
    // The folder is removed so runs do not leave files behind.
    std::filesystem::remove_all(Folder);
}

TEST_F(LinesPlanWindow, ConvertAddsTheSheetAsAPolylineList) {
    Hull->SetSelected(true);
    TLinesPlanForm Form(Dialogs);
    Form.Setup(&Doc);
    const int Before = Doc.Count();
    // The convert action adds exactly one entity, appended at the end of the document.
    Form.ToolButton1->trigger();
    ASSERT_EQ(Doc.Count(), Before + 1);
    auto* List = dynamic_cast<TGeoPList*>(&Doc.Items(Doc.Count() - 1));
    ASSERT_NE(List, nullptr);
    const TPolylineList& P = List->Polylines();
    ASSERT_GT(P.Count(), 0);
    bool Sections = false, Waterlines = false, Buttocks = false;
    for (int I = 0; I < P.Count(); ++I) {
        const TPolyline* L = P.Items(I);
        // Each polyline carries its own colour, which is how the three kinds of line are told
        // apart below.
        EXPECT_TRUE(L->OwnColors);
        Sections |= L->LineColor == Form.Plan().GetSectionColor();
        Waterlines |= L->LineColor == Form.Plan().GetWaterlineColor();
        Buttocks |= L->LineColor == Form.Plan().GetButtockColor();
        // The sheet is flat: every point lies in the Z = 0 plane.
        for (int K = 0; K < L->Count(); ++K) EXPECT_EQ(L->Point(K)->Z, 0);
    }
    EXPECT_TRUE(Sections && Waterlines && Buttocks);
}

}  // namespace
}  // namespace sarnova::test
