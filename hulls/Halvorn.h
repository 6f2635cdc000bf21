// The ship hull-lines generator: a merchant-ship half hull as one B-spline surface, driven by a bow
// shape switch and 26 lengths and percentages. This file holds the parameters, their limits, the
// stations derived from them, the parameter table of the property frame, the text record stored in
// documents and the stand-alone definition file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BSpline.h"
#include "foundation/Polyline.h"
#include "surfaces/BSurface.h"

namespace sarnova {

// Every value the text record holds, in record order after BowShape.
struct THalvornParameters {
    std::uint8_t BowShape = 0;
    double Lbp = 0, Beam = 0, Depth = 0, Draught = 0, ParallelDeckF = 0, ParallelDeckA = 0, FOSBow = 0,
           FOSAft = 0, BowRadiusAtDeck = 0, BilgeRadius = 0, TransomBehindAP = 0, TransomImmersion = 0,
           TransomBeam = 0, TransomCurvature = 0, BowCurvature = 0, BulbRadius = 0, ForeOverHang = 0,
           BulbLength = 0, ForeFootRadius = 0, StemRadius = 0, StRootHeight = 0, StShaftHeight = 0,
           StBossToRoot = 0, StBossRadius = 0, StBossStart = 0, StFlatOfBottomStart = 0;
};

// A value of a generator's text record: three decimals, or up to 15 significant digits when three
// decimals would change it by more than 1e-9; "." whatever the locale.
std::string RecordNumber(double Value);
// A parameter's value in a message: up to four decimals, "." whatever the locale; a value four
// decimals cannot show (1e20, 1e-5) as the shortest text that reads back as it.
std::string MessageNumber(double Value);
// The value part of a record line: the text after its first "=", or the whole line.
std::string_view RecordValue(std::string_view Line);

class THalvorn : public TBSplineSurface {
public:
    THalvorn();
    ~THalvorn() override;

    // The name written in brackets on the first line of a definition file.
    virtual std::string GeneratorClassName() const { return "THalvorn"; }

    const THalvornParameters& Parameters() const { return P; }

    // ---- Parameters; each setter applies its limits and rebuilds what depends on the value ----
    std::uint8_t BowShape() const { return P.BowShape; }
    void SetBowShape(std::uint8_t Value);
    double Lbp() const { return P.Lbp; }
    // Scales every length by New / Lbp. A value that is not a positive number throws EGeometryError
    // and changes nothing.
    void SetLbp(double Value);
    void SetBeam(double Value);
    void SetDepth(double Value);
    void SetDraught(double Value);
    // Clamped to 0 .. Beam/2, then to Depth.
    void SetBilgeRadius(double Value);
    void SetBowRadiusAtDeck(double Value);
    void SetParallelDeckF(double Value);
    void SetParallelDeckA(double Value);
    // Moving a flat-of-side end moves the parallel deck end so that it keeps its proportion between
    // the stem head (forward) or the transom (aft) and the flat of side.
    void SetFOSBow(double Value);
    void SetFOSAft(double Value);
    // Clamped to 0 .. Draught.
    void SetForeOverHang(double Value);
    // Clamped to -100 .. 100.
    void SetBowCurvature(double Value);
    // Clamped to 0 .. 1.5 ForeOverHang.
    void SetBulbLength(double Value);
    void SetBulbRadius(double Value) { P.BulbRadius = Value; }
    // Clamped to 0 .. Draught.
    void SetForeFootRadius(double Value);
    void SetStemRadius(double Value) { P.StemRadius = Value; }
    void SetTransomImmersion(double Value);
    void SetTransomBeam(double Value);
    void SetTransomCurvature(double Value);
    void SetTransomBehindAP(double Value);
    void SetStRootHeight(double Value);
    void SetStShaftHeight(double Value);
    void SetStBossToRoot(double Value);
    void SetStFlatOfBottomStart(double Value);
    void SetStBossRadius(double Value);
    void SetStBossStart(double Value);

    // ---- Derived values ----
    double MidshipStation() const { return FMidshipStation; }
    double ParallelDeckLength() const { return FParallelDeckLength; }
    double AftFlatStation() const { return FAftFlatStation; }
    double BowFlatStation() const { return FBowFlatStation; }
    // The height of the stern profile's second point: 4.55 at the default length, in proportion to
    // Lbp. Derived from Lbp alone, so that a record read back gives the hull it was saved with.
    double SternKnuckleHeight() const { return FSternKnuckleHeight; }
    int ColumnCount() const { return FColumnCount; }
    int FirstBowColumn() const { return FFirstBowColumn; }
    // Column I (one per station, aft to forward); the list holds ColumnCount + 2 columns.
    TPolyline& Column(int I);
    int ColumnListCount() const { return static_cast<int>(FColumns.size()); }

    // ---- The curves drawn before generation ----
    const TBSpline& MidSection() const { return *FMidSection; }
    const TBSpline& Stem() const { return *FStem; }
    const TBSpline& Stern() const { return *FStern; }
    const TBSpline& SternSide() const { return *FSternSide; }
    const TBSpline& Transom() const { return *FTransom; }
    const TBSpline& DeckLine() const { return *FDeckLine; }
    const TBSpline& Deck() const { return *FDeck; }
    const TBSpline& BowFlatTangenet() const { return *FBowFlatTangenet; }
    const TBSpline& AftFlatTangent() const { return *FAftFlatTangent; }

    // ---- The parameter table of the property frame ----
    // 25 with a bulbous bow, else 24.
    int ParameterCount() const { return P.BowShape == 1 ? 25 : 24; }
    // Indices 0 .. 24; row 23 is BulbLength on a bulbous hull and ForeFootRadius otherwise. Any other
    // index throws EError "Parameter Index out of bounds <index>".
    std::string ParameterName(int Index) const;
    double Parameter(int Index) const;
    // A value outside the parameter's domain (which may depend on the other parameters) throws
    // EGeometryError naming the parameter and the limit, and changes nothing; so does a value the
    // generator's curves cannot be laid out for, refused as a failed build is.
    void SetParameter(int Index, double Value);
    // The refusal of a value for a table row; empty when the value lies in the row's domain.
    std::string DomainError(int Index, double Value) const;

    virtual void SetDefaults();
    // The bow fullness, every bow blender and every column.
    void DrawGenerationCurves(IGraphics& G);
    // Builds every curve and column and fills the control net, then checks that the hull has its
    // beam, depth and length within 0.15 %, lies on the positive side of the centre plane and does not
    // fold. Parameters that cannot be built throw EGeometryError naming, among the table rows set
    // since the last hull built, those that cannot be met (each alone, or else the ones whose own
    // value stops the build) and, when one is found, the nearest value of each that builds given the
    // other rows; the parameters and net of the last hull built then come back (HasBuiltHull tells
    // whether there was one).
    virtual void Generate();
    bool HasBuiltHull() const { return FBuilt.has_value(); }
    // The curves made by the last generation, for display and explode.
    const TBSpline& BowFullness() const { return *FBowFullness; }
    const TBSpline& FullStern() const { return *FFullStern; }
    const TBSpline& Projection() const { return *FProjection; }
    const std::vector<std::unique_ptr<TBSpline>>& BowBlenders() const { return FBowBlenders; }
    const std::vector<std::unique_ptr<TBSpline>>& AftBlenders() const { return FAftBlenders; }
    const std::vector<std::unique_ptr<TPolyline>>& Verts() const { return FVerts; }
    const std::vector<std::unique_ptr<TBSpline>>& Bls() const { return FBls; }
    const TPolyline& IXParamF() const { return FIXParamF; }
    const TPolyline& IXParamL() const { return FIXParamL; }
    // Empties the control net and rebuilds the stations and curves drawn before generation.
    void UpdateCurves();
    // Every parameter and derived value of Source, UpdateCurves, then its surface.
    void Assign(const THalvorn& Source);

    // The record: 26 "Key=value" lines after "BowShape=", then the surface's own block. Values are
    // written with three decimals, or with up to 15 significant digits where three decimals would
    // change them by more than 1e-9.
    void SaveToText(TTextWriter& F) const override;
    // Reads the 27 lines by position (the value is the text after the first "="; "," is accepted as
    // decimal separator) and then the surface block. The record is parsed whole before any value is
    // stored: a bad line throws and leaves the generator as it was.
    void LoadFromText(TTextReader& F) override;

    // The definition file: "[" + GeneratorClassName() + "]", then the record.
    virtual void SaveToFile(const std::filesystem::path& FileName) const;
    // Throws EGeometryError "File does not contain a Halvorn Definition" when the first line does not
    // name this class; nothing is changed then.
    virtual void LoadFromFile(const std::filesystem::path& FileName);

protected:
    // Hooks of the generation: its end, the text and percentage of each step.
    virtual void GenerationFinished() {}
    virtual void ProgressText(const std::string&) {}
    virtual void Progress(int) {}

    // The half-breadth of the after body at P's X and height (auxiliary curve kept in Bls).
    double RowBreadth(const TRPoint& P);
    void BuildStemColumns();
    void BuildBowFullness();
    void BuildBowBlenders();
    void FillForwardColumns();
    void BuildBulb();
    // Puts the forward body's points on the base plane in order, so the flat of bottom cannot fold.
    void KeepBowBottomInOrder();
    void BuildProjection();
    void BuildAftBlenders();
    void BuildAfterColumns();
    void FillMesh();

    // The generation itself, without the checks.
    void Build();
    // Brings a net that strays a little past the centre plane or the half-breadth back within them;
    // throws EGeometryError with the reason when the net is not the hull the parameters ask for.
    void CheckBuilt();
    // The setting of a row's value, the rows typed already noted.
    void SetTypedParameter(int Index, double Value);
    // Rows in the order they are set: the rows whose setters move other rows (a new length, the
    // flat-of-side ends, the beam) before those they would move, otherwise as typed.
    static std::vector<std::pair<int, double>> InSettingOrder(const std::vector<std::pair<int, double>>& Rows);
    // The refusal of Index typed as Value when, once every row typed is set, a row typed does not
    // hold its value or a limit moved a flat-of-side end; empty when every value stands.
    std::string TypedNotKept(int Index, double Value) const;
    // The refusal of the rows typed since the last hull built, Reason saying why the build failed.
    std::string RefusalText(const std::string& Reason) const;
    // Sets Trial to the parameters the typed rows started from, with Rows typed over them.
    void TrialFromTyped(THalvorn& Trial, const std::vector<std::pair<int, double>>& Rows) const;
    // After reading a record without a hull built from it: the rows typed over a new ship of the
    // same bow shape that give the parameters read.
    void RowsTypedOverNewShip();
    // Whether the hull builds from the parameters the typing started from with Rows set in turn.
    bool BuildsWith(const std::vector<std::pair<int, double>>& Rows) const;

    // Which curves a change rebuilds.
    enum TRebuild : unsigned {
        rbStations = 1, rbMidSection = 2, rbBowFlat = 4, rbAftFlat = 8, rbStem = 16, rbStern = 32,
        rbTransom = 64, rbDeck = 128,
        rbAll = 255
    };
    void Rebuild(unsigned What);
    // The flat-of-side ends clamped against midships and the derived flat stations. An end moved by
    // the clamp is noted with the value it had, until the note is cleared.
    void ClampFlatOfSide();
    std::optional<double> FClampedBow, FClampedAft;
    // While set, the clamp lays the stations out without moving the flat-of-side ends: rows typed
    // together are set in turn, and only where they all stand do the ends have to fit.
    bool FHoldFlatEnds = false;
    // How far the flat-of-side ends reach with the other parameters as they are: FlatOfSideBow up to
    // BowMost keeps the forward end of the flat of side and bottom at or aft of 0.8 Lbp;
    // FlatOfSideAft from AftLeast keeps its aft end at or forward of 0.2 Lbp, and up to AftMost the
    // forward end at or aft of 0.8 Lbp with FlatOfSideBow as it is.
    struct TFlatReach {
        double BowMost = 0, AftLeast = 0, AftMost = 0;
    };
    TFlatReach FlatReach() const;
    // The stations of every column; empties the control net.
    void BuildColumnStations();
    // Angle of the stem line above the waterline from the horizontal.
    double StemRakeAngle() const;
    // X of the stem head.
    double StemHeadX() const { return P.Lbp + P.ForeOverHang; }
    // Where the raked stem line, carried down, meets the base line.
    double StemFootX() const;
    void BuildMidSection();
    void BuildBowFlatTangent();
    void BuildAftFlatTangent();
    void BuildStem();
    void BuildStern();
    void BuildTransom();
    void BuildDeck();

    THalvornParameters P;
    double FMidshipStation = 0;
    double FParallelDeckLength = 0;
    double FAftFlatStation = 0;
    double FBowFlatStation = 0;
    double FBowFullnessBreadth = 0;
    double FSternKnuckleHeight = 0;
    int FColumnCount = 0;
    int FFirstBowColumn = 0;
    std::vector<std::unique_ptr<TPolyline>> FColumns;
    std::unique_ptr<TBSpline> FMidSection, FStem, FStern, FSternSide, FTransom, FDeckLine, FDeck,
        FBowFlatTangenet, FAftFlatTangent, FBowFullness, FProjection, FFullStern;
    TPolyline FIXParamF, FIXParamL;
    std::vector<std::unique_ptr<TBSpline>> FBowBlenders, FAftBlenders, FBls;
    std::vector<std::unique_ptr<TPolyline>> FVerts;
    // The table rows set since the last hull built (or since defaults or reading), each with the
    // value typed, in the order typed (a row typed again moves to the end), and the parameters before
    // the first of them; for refusals.
    std::vector<std::pair<int, double>> FTyped;
    THalvornParameters FTypedFrom;
    // Parameters as a whole, with the values derived from them and the curves they draw.
    void RestoreParameters(const THalvornParameters& Value);
    // Midships, the parallel deck's length and the stern knuckle from the parameters.
    void DeriveFromParameters();
    // The parameters and net of the last hull built, while there is one. A parameter edit empties the
    // net, so the net is kept here to come back whole when the next parameters are refused.
    struct TBuilt {
        THalvornParameters P;
        std::shared_ptr<const TBSplineSurface> Net;
    };
    // The current parameters and net as the last hull built.
    void KeepBuilt();
    std::optional<TBuilt> FBuilt;
};

// The generator as the entity holds it: progress reported through events, and the curves drawn
// before generation, mirrored with the entity.
class THalvornVisual : public THalvorn {
public:
    std::string GeneratorClassName() const override { return "THalvornVisual"; }

    std::function<void(const std::string&)> OnProgressText;
    std::function<void(int)> OnProgress;
    bool Mirrored = false;

    // The midship section, stem, stern, flat boundaries, transom and deck as curves, the keel and
    // the two lines joining the flat boundaries; a second time mirrored in the centre plane when
    // Mirrored.
    void DrawCurves(IGraphics& G);
    // The same set as polylines through the control points.
    void DrawCurvesOutline(IGraphics& G);
    // The control points of those curves, then every control point of the surface.
    std::unique_ptr<TPolyline> GetPickPoints() const;

protected:
    void ProgressText(const std::string& Text) override {
        if (OnProgressText) OnProgressText(Text);
    }
    void Progress(int Percentage) override {
        if (OnProgress) OnProgress(Percentage);
    }

private:
    void DrawSet(IGraphics& G, bool Outline);
};

}  // namespace sarnova
