// Every table window of the hull and its compartments shows and prints each figure and header whole,
// on documents whose figures are as wide as a ship far from the origin makes them, in German, in
// windows as narrow as a small screen leaves them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "document/GeoFace.h"
#include "naval/GPList.h"
#include "naval/ui/ExtentsUnit.h"
#include "naval/ui/HullCalculationForm.h"
#include "naval/ui/HydrostaticsForm.h"
#include "naval/ui/SecAreaForm.h"
#include "naval/ui/VolumesUnit.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinter.h"
#include "startup/RegisterClasses.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "controls/VkGrid.h"
#include "tests/naval/Compartments.h"
#include "tests/naval_ui/RecordingGridPrinter.h"
#include "tests/shell/PrintIntoFile.h"

namespace sarnova::test {
namespace {

std::string Fixed3Text(double V) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.3f", V);
    return Text;
}

// The cells whose text is wider than the room the grid draws it in: the column less the cell's margins
// (2 px before, 4 after) in the font the cell is drawn in.
std::vector<std::string> CutOnScreen(TVkGrid& G) {
    std::vector<std::string> Cut;
    for (int C = 0; C < G.GetColCount(); ++C)
        for (int R = 0; R < G.GetRowCount(); ++R) {
            TVkCell& Cell = G.Cell(C, R);
            const std::string Text = Cell.DisplayText();
            if (Text.empty()) continue;
            TFont Font = R < G.GetFixedRows() || C < G.GetFixedColumns() ? G.GetFixedFont() : G.GetFont();
            if (!Cell.ParentFontStyle) Font.Style = Cell.GetFontStyle();
            const int Wide = QFontMetrics(FontToQFont(Font)).horizontalAdvance(QString::fromStdString(Text));
            if (Wide + 6 > G.Column(C).GetWidth())
                Cut.push_back("\"" + Text + "\" (column " + std::to_string(C) + ", " + std::to_string(G.Column(C).GetWidth()) +
                              " px for " + std::to_string(Wide) + ")");
        }
    return Cut;
}

// A box hull far out along x, as long, wide and deep as the seed makes it, its stations at odd
// thousandths; boxes with long names and wide figures beside it; and draughts, one of them above the
// deck now and then (the hydrostatic table then adds its NOTE column).
struct TWideDocument {
    TGeometryInterface Doc;
    std::vector<double> Stations;
    std::string Draughts;

    explicit TWideDocument(unsigned Seed) {
        std::mt19937 Rng(Seed);
        auto Uniform = [&](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(Rng); };
        auto Thousandths = [](double V) { return std::round(V * 1000) / 1000; };
        const double X0 = Thousandths(Uniform(-30000, 30000));
        const double Step = Thousandths(Uniform(0.5, 900));
        const double HalfBeam = Uniform(0.5, 400);
        const double Depth = Uniform(1, 90);
        const int Count = std::uniform_int_distribution<int>(4, 9)(Rng);
        auto Hull = std::make_unique<TGeoPList>();
        Hull->SetName("Hull");
        for (int I = 0; I < Count; ++I) {
            const double X = Thousandths(X0 + I * Step);
            auto P = std::make_unique<TPolyline>();
            for (TMVector V : {TMVector{X, -HalfBeam, 0}, {X, HalfBeam, 0}, {X, HalfBeam, Depth}, {X, -HalfBeam, Depth},
                               {X, -HalfBeam, 0}})
                P->AddVector(V);
            P->SetStation(X);
            Hull->Polylines().Add(std::move(P));
            Stations.push_back(X);
        }
        Doc.Add(std::move(Hull))->SetSelected(true);
        const std::string Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";
        for (int B = std::uniform_int_distribution<int>(2, 4)(Rng); B > 0; --B) {
            std::string Name(1, 'T');
            for (int K = std::uniform_int_distribution<int>(2, 45)(Rng); K > 0; --K)
                Name += Letters[std::uniform_int_distribution<std::size_t>(0, Letters.size() - 1)(Rng)];
            const double Bx = Uniform(-30000, 30000), By = Uniform(-5000, 5000), Bz = Uniform(-900, 900);
            Doc.Add(BoxList(Name, Uniform(0.05, 1), Bx, Bx + Uniform(1, 4000), By, By + Uniform(1, 3000), Bz,
                            Bz + Uniform(1, 2000)));
        }
        for (int D = std::uniform_int_distribution<int>(2, 4)(Rng); D > 0; --D) {
            if (!Draughts.empty()) Draughts += "; ";
            Draughts += Fixed3Text(Thousandths(Uniform(0.01, D == 1 && Seed % 2 ? Depth * 1.3 : Depth)));
        }
    }
};

class TableWindows : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGeometryClasses();
        Saved = GExceptionHandler->UserDialogs;
        GExceptionHandler->UserDialogs = &Dialogs;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        QLocale::setDefault(Before);
        GExceptionHandler->UserDialogs = Saved;
        std::filesystem::remove(Pdf);
    }
    // What the grid prints that does not fit its place on the page.
    std::vector<std::string> CutInPrint(TVkGrid& G, const std::string& Title) {
        const TPrintIntoFile Into(Pdf);
        TRecordingGridPrinter Recording(GetPrinter());
        G.SetPrinter(&Recording);
        G.Print(Title);
        G.SetPrinter(nullptr);
        EXPECT_FALSE(Recording.Drawn.empty()) << Title;
        return Recording.Cut();
    }

    TScriptedUserDialogs Dialogs;
    IUserDialogs* Saved = nullptr;
    const QLocale Before;
    const std::filesystem::path Pdf =
        std::filesystem::temp_directory_path() / ("table-figures-" + std::to_string(getpid()) + ".pdf");
};

// Generated documents (3 seeds; 20 with SARNOVA_LONG), each in the hydrostatic table, the section area
// data, the compartment volumes and the entity extents, from a window 420 and 1000 px wide.
TEST_F(TableWindows, NoFigureOrHeaderIsCutOnScreenOrInPrint) {
    const unsigned Seeds = std::getenv("SARNOVA_LONG") ? 20 : 3;
    for (unsigned Seed = 1; Seed <= Seeds; ++Seed) {
        TWideDocument Wide(Seed);
        for (const int Width : {420, 1000}) {
            const std::string Case = "seed " + std::to_string(Seed) + ", " + std::to_string(Width) + " px, " + Wide.Draughts;
            // The draughts typed and computed in a window of the hull.
            const auto Compute = [&](THullCalculationForm& Form) {
                Form.SetDocument(&Wide.Doc);
                Form.resize(Width, 400);
                Form.show();
                Form.Prepare();
                Form.Edit1->setText(QString::fromStdString(Wide.Draughts));
                Form.Button1->click();
            };
            {
                THydrostaticsForm Form;
                Compute(Form);
                QCoreApplication::processEvents();
                EXPECT_EQ(Form.VkGrid1->GetRowCount(), 1 + int(std::count(Wide.Draughts.begin(), Wide.Draughts.end(), ';')) + 1)
                    << Case;
                for (const std::string& Cut : CutOnScreen(*Form.VkGrid1)) ADD_FAILURE() << Case << ", hydrostatics: " << Cut;
                for (const std::string& Cut : CutInPrint(*Form.VkGrid1, "Hydrostatics"))
                    ADD_FAILURE() << Case << ", hydrostatics printed: " << Cut;
            }
            {
                TSecAreaForm Form;
                Compute(Form);
                Form.PageControl1->setCurrentWidget(Form.VkGrid1);
                QCoreApplication::processEvents();
                TVkGrid& G = *Form.VkGrid1;
                ASSERT_EQ(G.GetRowCount(), int(Wide.Stations.size()) + 1) << Case;
                for (std::size_t S = 0; S < Wide.Stations.size(); ++S)
                    EXPECT_EQ(G.Cell(0, int(S) + 1).DisplayText(), "X" + Fixed3Text(Wide.Stations[S])) << Case;
                for (const std::string& Cut : CutOnScreen(G)) ADD_FAILURE() << Case << ", section areas: " << Cut;
            }
            const auto Report = [&](auto& Form, const std::string& Title) {
                Form.resize(Width, 400);
                Form.show();
                Form.Fill(Wide.Doc);
                QCoreApplication::processEvents();
                for (const std::string& Cut : CutOnScreen(*Form.VkGrid1)) ADD_FAILURE() << Case << ", " << Title << ": " << Cut;
                for (const std::string& Cut : CutInPrint(*Form.VkGrid1, Title))
                    ADD_FAILURE() << Case << ", " << Title << " printed: " << Cut;
            };
            {
                TVolumesForm Form;
                Report(Form, "Compartment Volumes");
            }
            {
                TExtentsForm Form;
                Report(Form, "Entity Extents");
            }
            for (const auto& Shown : Dialogs.Shown) ADD_FAILURE() << Case << ": " << Shown.Text;
            Dialogs.Shown.clear();
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace sarnova::test
