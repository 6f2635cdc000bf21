// The golden-case runner: builds a document without a window, as the program does, and applies its
// arguments in order (the table Options below; `geo-runner --help` prints it). tests/golden runs it on
// every case folder and compares what it prints and saves with what the case expects.
// The console log goes to standard output, a clock time "[hh:mm:ss]" in front of a line shown as
// "[time]" so that the log of a run is the same at any hour. The first error is written there as well
// and ends the run with exit status 1; a wrong argument, or none, gives status 2.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/GeoFace.h"
#include "document/GeometryClasses.h"
#include "document/GeometryList.h"
#include "startup/RegisterClasses.h"
#include "document/Settings.h"
#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/MacroFile.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "hulls/GHullLines.h"
#include "naval/Arrangement.h"
#include "naval/GPList.h"
#include "naval/HullHydrostatics.h"
#include "naval/HullSelection.h"
#include "naval/HydroTable.h"
#include "naval/VolumesUnit.h"
#include "platform/Menu.h"

namespace {

using namespace sarnova;

void Print(const std::string& Line) {
    std::fwrite(Line.data(), 1, Line.size(), stdout);
    std::fputc('\n', stdout);
}

// The length of a leading clock time "[h:mm:ss]" or "[hh:mm:ss AM]"; 0 when the line has none.
std::size_t ClockLength(const std::string& Line) {
    auto Digits = [&](std::size_t At, std::size_t Count) {
        for (std::size_t I = At; I < At + Count; ++I)
            if (I >= Line.size() || !std::isdigit(static_cast<unsigned char>(Line[I]))) return false;
        return true;
    };
    if (Line.empty() || Line[0] != '[') return 0;
    std::size_t At = Digits(1, 2) ? 3 : Digits(1, 1) ? 2 : 0;
    if (At == 0 || Line.compare(At, 1, ":") != 0 || !Digits(At + 1, 2) || Line.compare(At + 3, 1, ":") != 0 ||
        !Digits(At + 4, 2))
        return 0;
    At += 6;
    if (Line.compare(At, 4, " AM]") == 0 || Line.compare(At, 4, " PM]") == 0) return At + 4;
    return Line.compare(At, 1, "]") == 0 ? At + 1 : 0;
}

// A console line, its leading clock time masked.
void PrintConsoleLine(const std::string& Line) {
    const std::size_t Clock = ClockLength(Line);
    Print(Clock == 0 ? Line : "[time]" + Line.substr(Clock));
}

// An option of the command line: its name, the value it takes (empty for none) and what it does.
struct TOption {
    std::string_view Name;
    std::string_view Value;
    std::string_view Help;
};

constexpr TOption Options[] = {
    {"--load", "F.geo", "read a document (the document is replaced)"},
    {"--macro", "F.cmd", "run a macro; its collected messages follow the run's console lines"},
    {"--undo", "N", "N steps back"},
    {"--redo", "N", "N steps forward"},
    {"--save", "F.geo", "write the document (a save empties the undo history)"},
    {"--write", "F.geo", "write the document as it stands, keeping its undo history"},
    {"--eval", "EXPR", "print \"<EXPR> = <value>\" of a number typed into the document"},
    {"--classes", "", "list the registered entity classes"},
    {"--select", "NAME", "add the entity NAME to the selection"},
    {"--create", "ITEM", "click the item ITEM of the Create menu (the hull generators, for one)"},
    {"--generate", "NAME", "generate the hull of the hull generator NAME, as its frame's update button does"},
    {"--name", "NAME", "give the document's last entity (the one made last) the name NAME"},
    {"--popup", "NAME:ITEM", "click the item ITEM of the popup menu of the entity NAME"},
    {"--selection-menu", "ITEM", "click the item ITEM of the menu offered for the selection"},
    {"--volumes", "", "print the rows of the compartment volumes report"},
    {"--permeabilities", "", "print the arrangement's compartments, nested, with own and effective permeability"},
    {"--hydrostatics", "DRAUGHTS", "print the selected hull's hydrostatic table at the draughts (3 decimals)"},
    {"--mesh-hydrostatics", "DRAUGHTS", "print the same table from the hull object's facets clipped below each waterplane"},
    {"--help", "", "print this list and stop (-h does the same)"},
};

const TOption* FindOption(std::string_view Name) {
    if (Name == "-h") Name = "--help";
    for (const TOption& Option : Options)
        if (Option.Name == Name) return &Option;
    return nullptr;
}

void PrintHelp(std::FILE* To) {
    std::fprintf(To, "usage: geo-runner OPTION...\n"
                     "Builds a document without a window and applies the options in order:\n");
    for (const TOption& Option : Options) {
        const std::string Left = std::string(Option.Name) + (Option.Value.empty() ? "" : " ") + std::string(Option.Value);
        std::fprintf(To, "  %-29s %.*s\n", Left.c_str(), static_cast<int>(Option.Help.size()), Option.Help.data());
    }
    std::fprintf(To, "Exit status: 0 when every option ran, 1 on the first error (the log says which; the run\n"
                     "stops there), 2 on a wrong argument or none.\n");
}

int Usage(const std::string& Problem) {
    std::fprintf(stderr, "geo-runner: %s\nusage: geo-runner OPTION... (geo-runner --help lists the options)\n",
                 Problem.c_str());
    return 2;
}

// One line of the hydrostatic table: the labels, or a record's figures.
void PrintHydrostaticsRow(const THydrostaticsData* R) {
    std::string Line;
    for (const THydrostaticsColumn& Column : HydrostaticsColumns()) {
        if (!Line.empty()) Line += ' ';
        // A figure that does not exist is left blank.
        const bool Blank = R && std::isnan(R->*Column.Field);
        Line += R && !Blank ? FormatWithPoint("%10.3f", {R->*Column.Field}) : FormatWithPoint("%10s", {R ? "" : Column.Label});
    }
    if (R && !R->Note.empty()) Line += "  " + R->Note;
    Print(Line);
}

void PrintHydrostatics(TGeometryInterface& Doc, const std::string& Draughts, bool FromFacets) {
    const std::vector<double> Levels = DraughtsFromText(Draughts);
    TGeometry* Hull = SelectedHull(&Doc);
    if (Hull == nullptr) throw std::runtime_error("select one hull object first");
    // Asked for its kernel object first, a hull that makes it on demand (a surface generated from
    // its curves) says so before the table begins.
    const std::unique_ptr<TGeometryQuery> Query = HullQuery();
    Hull->Query(*Query);
    PrintHydrostaticsRow(nullptr);
    // The hull object: it refuses, by the hull's name, a hull it cannot give figures for (a mesh
    // without inside and outside), and has the facets of a mesh turned to face out of the body.
    const std::unique_ptr<THullHydrostatics> Hydrostatics = HullHydrostaticsOfEntity(*Hull);
    if (!Hydrostatics) throw std::runtime_error("the selected hull gives no hydrostatics");
    if (FromFacets && !Hydrostatics->Facets()) throw std::runtime_error("the selected hull has no facets");
    for (double Draught : Levels) {
        THydrostaticsData R;
        if (!FromFacets) {
            Hydrostatics->RowAtDraught(Draught, R);
            PrintHydrostaticsRow(&R);
            continue;
        }
        // The same facets clipped below the waterplane and added up afresh, as a check on the hull
        // object's tables; a draught the hull object refuses is refused here too.
        ResetHydrostatics(R);
        try {
            Hydrostatics->RefuseAtDraught(Draught);
            MeshHydrostatics(*ClipPolygonsBelowLevel(*Hydrostatics->Facets(), Draught), R, true);
            // A waterplane on a flat bottom keeps the bottom's facets and no volume: nothing is under
            // water, as the hull object finds it, rather than figures divided by a volume of rounding.
            // Only at the bottom, as there: a keel edge a fraction of a millimetre under the water has
            // a volume far below the plan's rounding and is a body all the same.
            const TMBox& Box = Hydrostatics->Extents();
            const double Size = VectorDistance(Box.Min, Box.Max), Plan = (Box.Max.X - Box.Min.X) * (Box.Max.Y - Box.Min.Y);
            if (Draught <= Box.Min.Z + 1e-9 * Size && !(std::fabs(R.Volume) > 1e-9 * Plan * Size)) ResetHydrostatics(R);
        } catch (const EError& E) {
            for (const THydrostaticsColumn& Column : HydrostaticsColumns()) R.*Column.Field = std::nan("");
            R.Note = E.what();
        }
        // The row says which draught it is at (the record gives the immersed body's height).
        R.WaterPlane = WaterplaneAtDraught(Draught);
        R.Draught = Draught;
        PrintHydrostaticsRow(&R);
    }
}

void PrintVolumes(TGeometryInterface& Doc) {
    Print(FormatWithPoint("%-16s %-11s %5s %10s %10s %10s %10s %10s",
                          {"Name", "Type", "Perm", "Volume", "X", "Y", "Z", "VNet"}));
    // A figure that cannot be measured is blank, and the row ends with why.
    auto Figure = [](double V) { return std::isnan(V) ? std::string(10, ' ') : FormatWithPoint("%10.3f", {V}); };
    for (const TVolumeInformation& R : CompartmentVolumes(Doc))
        Print(FormatWithPoint("%-16s %-11s %5s %s %s %s %s %s",
                              {R.Name, R.IsGroup ? "Group" : "Compartment",
                               R.IsGroup ? std::string() : FormatWithPoint("%5.2f", {R.Permeability}), Figure(R.Volume),
                               Figure(R.Centre[0]), Figure(R.Centre[1]), Figure(R.Centre[2]), Figure(R.NetVolume)}) +
              (R.Note.empty() ? "" : "  " + R.Note));
}

void PrintPermeabilities(TGeometryInterface& Doc) {
    using namespace arrangement;
    TArrangement Arrangement;
    Arrangement.Build(Doc);
    for (const auto& C : Arrangement.All()) {
        std::string Indent;
        for (TCompBase* P = C->GetParent(); P != &Arrangement && P != nullptr;
             P = static_cast<TCompartment*>(P)->GetParent())
            Indent += "  ";
        Print(FormatWithPoint("%-20s %8.4f %8.4f",
                              {Indent + C->GetName(), C->GetPList()->GetPermeability(), C->EffectivePermeability()}));
    }
}

// Applies the arguments to Doc; the exit status of a wrong argument (reported on the error stream), 0
// when all were applied.
int Apply(TGeometryInterface& Doc, const std::vector<std::string>& Args) {
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& Option = Args[I];
        const TOption* Known = FindOption(Option);
        if (Known == nullptr) return Usage("unknown option " + Option);
        if (Option == "--classes") {
            if (GGeometryClasses) GGeometryClasses->ListClasses();
            continue;
        }
        if (Option == "--volumes") {
            PrintVolumes(Doc);
            continue;
        }
        if (Option == "--permeabilities") {
            PrintPermeabilities(Doc);
            continue;
        }
        if (Known->Value.empty()) continue;
        if (I + 1 >= Args.size()) return Usage("missing value after " + Option);
        const std::string& Value = Args[++I];
        if (Option == "--load") {
            Doc.LoadFromFile(Value);
        } else if (Option == "--save") {
            Doc.SaveToFile(Value);
        } else if (Option == "--write") {
            Doc.TGeometryList::SaveToFile(Value);
        } else if (Option == "--macro") {
            TMacroFile Macro;
            Macro.LoadFromFile(Value);
            try {
                Doc.RunMacro(Macro);
            } catch (...) {
                for (const std::string& Line : Macro.GetMessages()) Print(Line);
                throw;
            }
            for (const std::string& Line : Macro.GetMessages()) Print(Line);
        } else if (Option == "--undo" || Option == "--redo") {
            int Steps = 0;
            if (!TryStrToInt(Value, Steps) || Steps < 0) return Usage("not a number of steps: " + Value);
            for (int Step = 0; Step < Steps; ++Step) Option == "--undo" ? Doc.Undo() : Doc.Redo();
        } else if (Option == "--select") {
            TGeometry* Entity = Doc.FindByName(Value);
            if (Entity == nullptr) return Usage("no entity named " + Value);
            Entity->SetSelected(true);
        } else if (Option == "--popup") {
            const std::size_t Colon = Value.find(':');
            TGeometry* Entity = Colon == std::string::npos ? nullptr : Doc.FindByName(Value.substr(0, Colon));
            TMenuItem* Menu = Entity != nullptr ? Entity->PopupMenu() : nullptr;
            TMenuItem* Item = Menu != nullptr ? Menu->Find(Value.substr(Colon + 1)) : nullptr;
            if (Item == nullptr) return Usage("no popup item " + Value);
            Item->Click();
        } else if (Option == "--create") {
            TMenuItem Menu;
            if (GGeometryClasses) GGeometryClasses->AddCreateMenuItems(Menu, Doc);
            TMenuItem* Item = Menu.Find(Value);
            if (Item == nullptr) return Usage("no create item " + Value);
            Item->Click();
        } else if (Option == "--generate") {
            // What the generator frame's update button does.
            auto* Hull = dynamic_cast<TGeoHullLines*>(Doc.FindByName(Value));
            if (Hull == nullptr) return Usage("no hull generator named " + Value);
            Hull->Generate();
        } else if (Option == "--name") {
            if (Doc.Count() == 0) return Usage("no entity to name " + Value);
            Doc.Items(Doc.Count() - 1).SetName(Value);
        } else if (Option == "--selection-menu") {
            TMenuItem Menu;
            if (GGeometryClasses) GGeometryClasses->AddGroupMenuItems(Menu, Doc);
            TMenuItem* Item = Menu.Find(Value);
            if (Item == nullptr) return Usage("no selection item " + Value);
            Item->Click();
        } else if (Option == "--hydrostatics" || Option == "--mesh-hydrostatics") {
            PrintHydrostatics(Doc, Value, Option == "--mesh-hydrostatics");
        } else if (Option == "--eval") {
            Print(Value + " = " + FloatToStr(Doc.EvaluateNumber(Value)));
        } else {
            return Usage("unknown option " + Option);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> Args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (Args.empty()) {
        PrintHelp(stderr);
        return 2;
    }
    // --help where an option stands (not as the value of another) prints the options and runs nothing.
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const TOption* Known = FindOption(Args[I]);
        if (Known == nullptr) break;
        if (Known->Name == "--help") {
            PrintHelp(stdout);
            return 0;
        }
        if (!Known->Value.empty()) ++I;
    }
    InitializeProgramFolders(argc > 0 ? argv[0] : "");
    GConsole->OnLine = PrintConsoleLine;
    // The program's own start-up order: settings first, then the entity classes.
    InitializeSettings();
    RegisterGeometryClasses();
    int Status = 0;
    try {
        TGeometryInterface Doc;
        Status = Apply(Doc, Args);
    } catch (const std::exception& E) {
        Print(E.what());
        Status = 1;
    }
    std::fflush(stdout);
    GConsole->OnLine = nullptr;
    FinalizeSettings();
    return Status;
}
