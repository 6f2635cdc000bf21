// Section hydrostatics: transverse sections clipped below a waterplane, their area, waterline, girth
// and depth, and the summary that integrates them along the length into volumes and the hydrostatic
// result record.
#pragma once
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/GeomBox.h"
#include "foundation/VkMaths.h"
#include "foundation/VkMathsSolvers.h"

namespace sarnova {

class TPolygonList;

// ---- The hydrostatic result record ----

// The answer of every hydrostatic calculation. L is the design length unit (the model's units), M the
// design mass unit; the mesh calculation gives tonnes for a mesh in metres. Centres are absolute model
// coordinates; "from aft" is measured from the aft end of the immersed body.
struct THydrostaticsData {
    TMPlane WaterPlane = XYPlane;  // the waterplane the figures stand for
    TMVector MinCorner;            // least corner of the immersed body's box, L
    TMVector MaxCorner;            // greatest corner of the immersed body's box, L
    double LOA = 0;                // length over all, L; no calculation fills it (stays 0)
    double BMAX = 0;               // greatest breadth, L; no calculation fills it (stays 0)
    double LWL = 0;                // length of the waterline (of the immersed body), L
    double BWL = 0;                // breadth of the waterline (of the immersed body), L
    // Draught, L (T): the section calculation gives the height of the waterplane above z = 0, the mesh
    // calculation the immersed body's height; the two agree when the keel is at z = 0.
    double Draught = 0;
    double Depth = 0;              // depth of the hull, L; no calculation fills it (stays 0)
    double Displacement = 0;       // mass of the displaced water, M (DISPM)
    double Volume = 0;             // immersed volume, L^3 (VOLM)
    double LCB = 0;                // longitudinal centre of buoyancy, x, L
    double TCB = 0;                // transverse centre of buoyancy, y, L
    double VCB = 0;                // vertical centre of buoyancy, z, L
    double LCBPercent = 0;         // LCB as a percentage of LWL from aft, %
    double CB = 0;                 // block coefficient, volume / (LWL BWL immersed height), no unit
    double CM = 0;                 // midship coefficient, largest section area / (BWL its depth), no unit
    double CP = 0;                 // prismatic coefficient, volume / (LWL largest section area), no unit
    double CWP = 0;                // waterplane coefficient, waterplane area / (LWL BWL), no unit
    double IL = 0;                 // longitudinal second moment of the waterplane about LCF, L^4
    double IT = 0;                 // transverse second moment of the waterplane about TCF, L^4
    double SurfaceArea = 0;        // area of the whole hull, L^2; no calculation fills it (stays 0)
    double WettedArea = 0;         // wetted surface area below the waterplane, L^2 (WSA)
    double MaxSectionArea = 0;     // largest immersed section area, L^2
    double WaterPlanArea = 0;      // waterplane area, L^2 (WPA)
    double TPC = 0;                // mass that one centimetre of immersion adds, M per cm
    double MCT = 0;                // moment to change trim by one centimetre, M L per cm
    double BMT = 0;                // transverse metacentric radius, IT / volume, L
    double BML = 0;                // longitudinal metacentric radius, IL / volume, L
    double KMT = 0;                // z of the transverse metacentre, VCB + BMT, L
    double KML = 0;                // z of the longitudinal metacentre, VCB + BML, L
    double GMT = 0;                // transverse metacentric height, KMT - KG, L
    double GML = 0;                // longitudinal metacentric height, KML - KG, L
    double LCF = 0;                // longitudinal centre of flotation (of the waterplane), x, L
    double TCF = 0;                // transverse centre of flotation, y, L
    double LCFPercent = 0;         // LCF as a percentage of LWL from aft, %
    double KG = 0;                 // input: z of the centre of gravity, L
    // Why some figures are left blank (NaN: they do not exist at this waterplane); empty otherwise.
    std::string Note;
};

// The waterplane z = 0 and every other field 0.
void ResetHydrostatics(THydrostaticsData& R);
// Wholly under water: the waterplane cuts nothing, so the metacentres lie in the centre of buoyancy
// and there is no centre of flotation (NaN); the note says so after what it held. WholeHull false:
// only a body apart from the rest (a pod under a dry hull) is wet.
void SetWhollyImmersed(THydrostaticsData& R, bool WholeHull = true);
// The notes SetWhollyImmersed adds.
extern const char* const WhollyImmersedNote;
extern const char* const WetPartImmersedNote;
// The figures that follow the volume, as the notes name them: its centre, the metacentres (the
// waterplane's moments over the volume) and the coefficients, the midship one through the largest
// section, which the same sections give.
extern const char* const VolumeFigures;
// Density (kg/m3) times the volume converted to cubic metres by the design length unit, expressed
// in the design mass unit.
double MassOfVolume(double Density, double Volume);
// MassOfVolume with the water density setting.
double DisplacementOfVolume(double Volume);
// The level waterplane z = Draught.
TMPlane WaterplaneAtDraught(double Draught);
// The mass of water, in the design mass unit, that one centimetre of immersion adds to a waterplane
// of this area in design length units squared (tonnes per centimetre for metres and tonnes).
double TonnesPerCentimetre(double WaterPlanArea);

// The density (kg/m3) of the mesh calculation, whatever the settings: a fitted hull's displacement
// does not move with them.
inline constexpr double SeaWaterDensity = 1025;

// The hydrostatics of a facet mesh that is the immersed body itself: its highest point lies in the
// waterplane, and its facet normals point out of the body (a mesh without a lid is fine). A mesh
// whose least y lies within 1e-4 of 0 is the half body on the positive side, one whose greatest y
// does the half body on the negative side, and the record describes both sides, its metacentric
// radii included. The displacement is in tonnes for a mesh in metres (density 1025, whatever the
// unit settings). LCB, LCF and VCB are model coordinates, as the section calculation gives them; the
// percentages are measured from the aft end. A mesh whose normals point into the body is computed as
// if they were flipped, and the console says so.
// MCT takes R.KG above the lowest point of the mesh, the keel, as the hull object does.
// WaterPlane, LOA, BMAX, Depth, SurfaceArea, IL, IT, TCF and KG keep their values; a mesh without
// facets leaves R alone. With Whole the mesh is the whole body wherever it lies (no half is
// completed by its mirror image), and TCF is set too.
void MeshHydrostatics(const TPolygonList& Mesh, THydrostaticsData& R, bool Whole = false);

// ---- Plane tests ----

// How far from the plane a point of an outline may lie and still be taken as in it: a small part of
// the outline's size, its distance from the origin and the plane's, so that a hull drawn in other
// units or moved finds the same points in its waterplane (a crossing worked out between two points
// lies in the plane to the rounding of theirs).
double WaterplaneTolerance(const TMPlane& Plane, const std::vector<TMVector>& Points);
// 1 above the plane (on the side its normal points to), -1 below, 0 within Tolerance of it.
int WaterplaneSide(const TMPlane& Plane, const TMVector& P, double Tolerance);
bool IsOnWaterplane(const TMPlane& Plane, const TMVector& P, double Tolerance);

// ---- One section ----

// The integrals of one section below a waterplane.
// Where a section's outline goes through the waterplane: the place across the ship (along the
// waterplane, as the waterline's moments are taken) and the corners of the segment it goes through,
// each as its place across and its height above the waterplane (the one below negative). Where a
// corner of the outline reaches the water between two stations, the waterline turns a corner there.
struct TWaterlineCrossing {
    double Across = 0;
    double BelowAcross = 0, BelowHeight = 0;
    double AboveAcross = 0, AboveHeight = 0;
};

struct TSectionProperties {
    double Area = 0;
    double Station = 0;
    double CentroidY = 0;
    double CentroidZ = 0;
    // Integration weight along x; set by the summary.
    double LengthWeight = 0;
    // What the section adds to the first moment along x beyond LengthWeight times its station: next
    // to a waterline end the piece it stands for lies off its station.
    double LengthShift = 0;
    // Integration weight along x of the wetted girth, which falls differently towards a waterline end.
    double GirthWeight = 0;
    // Integration weight along x of the area's moment about the waterplane.
    double DepthWeight = 0;
    TMBox Extents = EmptyBox;
    // The box of the whole outline, its dry part included (HasOutline set where it is known).
    TMBox Outline = EmptyBox;
    bool HasOutline = false;
    // Sections at one station whose outlines share area have the same number here, those apart from
    // each other different ones, even where their boxes overlap (a pod in a tunnel); -1 where it is
    // not known.
    int SharedArea = -1;
    // The area under the water the section shares with the sections listed before it at its station;
    // negative where it is not known. Where a station stands twice, for a body ending where another
    // begins, the wet part of their end faces is all of both but what they share.
    double SharedBefore = -1;
    // Length of the section's cut with the waterplane, with its centre, first and second moment
    // about the centre plane.
    double WaterlineBreadth = 0;
    // x of the first point of the underwater outline.
    double FirstX = 0;
    double WaterlineCentre = 0;
    double WaterlineMoment = 0;
    double WaterlineInertia = 0;
    // Integration weight along the waterplane, with what the section adds to the first and second
    // moments along x beyond it times the station and its square, and the weight of the waterline's
    // inertia; set by the summary.
    double WaterplaneWeight = 0;
    double WaterplaneShift = 0;
    double WaterplaneSpread = 0;
    double InertiaWeight = 0;
    // Where the section's plane, the waterplane and the centre plane meet.
    TMVector WaterlineRef;
    // Greatest depth below the waterplane; negative for a dry section.
    double Depth = 0;
    // Length of the underwater outline that does not lie in the waterplane.
    double Girth = 0;
    // The part of Girth that runs along plates of no thickness (both faces of each): where the legs of
    // an outline end as plates at a station, the girth beyond it goes on without them.
    double PlateGirth = 0;
    double Breadth = 0;
    double Height = 0;
    // The wetted outline of each part of the section, resampled at equal steps of its length (see
    // SectionWettedOutline), ordered across the ship: what the wetted area takes the hull's slope
    // along its length from.
    std::vector<std::vector<TMVector>> WettedOutlines;
    // Set on a section the summary inserted where the body leaves the water between two stations.
    bool WaterlineEnd = false;
    // Set on a waterline end where the waterline closes over a body that goes on under the water.
    bool OverBody = false;
    // The breadth and centre of the section's flat bottom (0 for a keel that is one point): where the
    // body leaves the water between two stations the waterline ends with this breadth.
    double KeelBreadth = 0;
    double KeelCentre = 0;
    // Set on a section the summary inserted where a flat bottom begins between two stations.
    bool FlatEdge = false;
    // Set on a section where the values were found to turn a corner among more sections than the
    // summary holds: the integration groups end there all the same.
    bool Kink = false;
    // On a waterline end: how the depth of the keel changes along x, from the dry side.
    double KeelSlope = 0;
    // On a waterline end where the keel curves up from a flat bottom to the water: the keel's depth
    // below the waterplane at distance s from the end towards the wet side, KeelRise s + KeelBend s^2
    // (KeelCurves set).
    bool KeelCurves = false;
    double KeelRise = 0, KeelBend = 0;
    // Where the outline goes through the waterplane, across the ship, and the height of its highest
    // point above the waterplane, negative under the water (see SectionWaterlineCrossings; no number
    // until that has been asked).
    std::vector<TWaterlineCrossing> Crossings;
    double Top = std::numeric_limits<double>::quiet_NaN();
};

// Walks a section outline and yields only its part on or below the waterplane: each run of points
// above the plane is replaced by the two points where the outline crosses the plane (the closing
// segment from the last point back to the first included), and the yielded outline ends on its first
// point. A section wholly above the plane yields one point, the foot on the plane of (x, 0, 0). A
// walk from First until IsLast always ends.
class TUnderwaterSectionIterator : public IMVectorIterator {
public:
    // Takes an iterator over the section's points from Source, which must outlive this object and not
    // change meanwhile. A source without points throws its "no points" error.
    TUnderwaterSectionIterator(const TMPlane& Plane, IMVectorSource& Source);

    TMVector First() override;
    TMVector Next() override;
    TMVector Current() const override { return FCurrent; }
    // Back on the first yielded point.
    bool IsLast() const override { return Finished(); }
    bool Finished() const;
    const TMPlane& Plane() const { return FPlane; }
    // The WaterplaneTolerance of the section's outline, once First has been called.
    double Tolerance() const { return FTolerance; }

private:
    // Reads the source and keeps the outline clipped below the plane.
    void Clip();
    // Where the segment from A to B (on opposite sides) crosses the plane.
    TMVector Crossing(const TMVector& A, const TMVector& B) const;
    int Side(const TMVector& P) const { return WaterplaneSide(FPlane, P, FTolerance); }

    std::unique_ptr<IMVectorIterator> FSource;
    // The clipped outline, without its closing repeat of the first point.
    std::vector<TMVector> FLoop;
    std::size_t FIndex = 0;
    TMVector FCurrent;
    TMPlane FPlane;
    double FTolerance = 0;
};

// Each integral restarts It with First and reads it until IsLast. The outline is taken as closed:
// its yielded points end on the first one. The waterline integrals use the iterator's waterplane.

// Area (half the absolute shoelace sum in the y-z plane), its centroid (0 when the area is 0), the
// extents, breadth and height. Station is left alone.
void SectionAreaProperties(IMVectorIterator& It, TSectionProperties& R);
// The parts of the outline lying in the waterplane: their length, first and second moment about the
// centre plane, the centre of the cut, FirstX and WaterlineRef. Throws the three-plane routine's error
// for a waterplane parallel to the x axis.
void SectionWaterlineProperties(TUnderwaterSectionIterator& It, TSectionProperties& R);
// Length of the outline's segments, leaving out those lying in the waterplane.
double SectionWettedGirth(TUnderwaterSectionIterator& It);
// The part of the wetted girth along which the outline turns back on itself (a plate of no thickness,
// a leg ending in a line), both faces counted.
double SectionPlateGirth(TUnderwaterSectionIterator& It);
// The greatest depth below the waterplane that the outline reaches.
double UnderwaterSectionDraught(TUnderwaterSectionIterator& It);
// The depth of a section that lies wholly above the waterplane, from its own points: minus its
// clearance, so that the summary sees where the body leaves the water between two stations.
double DrySectionDepth(const TMPlane& Plane, IMVectorSource& Section);
// KeelBreadth and KeelCentre from the section's own points, the bottom taken at its greatest depth
// below the plane.
void SectionKeelBreadth(const TMPlane& Plane, IMVectorSource& Section, TSectionProperties& R);
// The wetted part of the clipped outline (its segments in the waterplane left out) as one chain from
// the starboard waterline round to the port one (a submerged section as a loop from its top),
// resampled at WettedOutlinePoints equal steps of its length; nothing for a dry section.
inline constexpr int WettedOutlinePoints = 48;
void SectionWettedOutline(TUnderwaterSectionIterator& It, TSectionProperties& R);
// Crossings and Top from the section's own points, the crossings in the order across the ship; none
// where a point lies in the waterplane itself.
void SectionWaterlineCrossings(const TMPlane& Plane, IMVectorSource& Section, TSectionProperties& R);

// ---- Integration along the length ----

struct TVolumeAndCentre {
    double Volume = 0;
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// What the figures of a body under the water follow from: the box of its immersed part, its volume
// and centre, the waterplane's area and its moments about x = 0 (AwX, AwXX) and the centre plane
// (AwY, AwYY), the wetted area, the largest section and the greatest depth of a section below the
// waterplane. Bodies floating together add up (the box unites, the depth is the greatest).
struct TBodySums {
    TMBox Box = EmptyBox;
    TVolumeAndCentre Body;
    double Aw = 0, AwX = 0, AwXX = 0, AwY = 0, AwYY = 0;
    double Wetted = 0;
    double MaxArea = 0;
    double KeelDraught = 0;
};

// The hydrostatic particulars below Plane from the sums, R.KG taken as given; the note says where the
// body is wholly immersed, and is otherwise left alone, as are WaterPlane and the corners.
void HydrostaticsFromSums(const TMPlane& Plane, const TBodySums& S, THydrostaticsData& R);

// Where the note says the waterplane is not to 0.1 % and the wetted area is mostly under it, names the
// wetted area too.
void NameWettedAreaUnderUnsureWaterline(THydrostaticsData& R);

// Where the hull is wholly immersed and the note says its volume is not to 0.1 %, names its wetted
// area for the same reasons.
void NameWettedAreaOfImmersedBody(THydrostaticsData& R);

// The sections of one hull for one waterplane, integrated along x. The sections are taken in order of
// station whatever order they were added in; sections at the very same station whose outlines do not
// overlap are parts of one section (the hulls of a catamaran) and add up. The rule is exact for
// polynomials through groups of three or four unequally spaced sections, and sections that coincide
// within StationTolerancePerSize of the hull's size (its length, breadth or height, whichever is
// greatest) split the integration: the same hull drawn in other units gives the same figures in them. The immersed body ends where the depth of the sections goes
// through 0 between two stations, so its length is that of the immersed hull, not of the list.
inline constexpr double StationTolerancePerSize = 2.5e-6;

class TSectionsSummary {
public:
    TMPlane WaterPlane;

    // Without a waterplane: whole, unclipped sections.
    TSectionsSummary() = default;
    explicit TSectionsSummary(const TMPlane& Plane) : WaterPlane(Plane) {}

    static std::unique_ptr<TSectionsSummary> CreateForPlane(const TMPlane& Plane) {
        return std::make_unique<TSectionsSummary>(Plane);
    }

    int Count() const { return static_cast<int>(FItems.size()); }
    // Throws the list's index error outside 0 .. Count - 1.
    const TSectionProperties& Items(int Index) const;
    // Appends a copy; returns its index.
    int Add(const TSectionProperties& R);
    // A copy before position Index (0 .. Count); the list's index error elsewhere.
    void Insert(int Index, const TSectionProperties& R);
    // Throws the list's index error outside 0 .. Count - 1.
    void Delete(int Index);
    void Clear() { FItems.clear(); }

    // The preparation steps, in the order VolumeAndCentroid and Hydrostatics run them.
    // Sorts by station and joins the parts of one section.
    void JoinSectionParts();
    // Between neighbours whose depths have strictly opposite signs, a section of depth 0 where the
    // body leaves the water, on the parabola through the depths of the two and the wet side's next.
    void InsertWaterlineCrossings();
    // Drops every section with a negative depth.
    void RemoveDrySections();
    // Next to a waterline end, a section where a flat bottom begins between two stations.
    void InsertFlatEdges();
    void ComputeLengthWeights();
    // The same rule, with the spacing measured between the sections' waterline points, and ends
    // where the waterline stops above a body that goes on under the water.
    void ComputeWaterplaneWeights();

    // Whether Hydrostatics judges if the sections lie close enough together for its figures (on by
    // default; a pass that only prepares the sections has no use for it).
    void CheckSpacing(bool On) { FCheckSpacing = On; }
    // Prepares the sections and fills the volume and its centre; R is left alone below two sections.
    void VolumeAndCentroid(TVolumeAndCentre& R);
    // Prepares the sections and fills the hydrostatic particulars; fields it does not compute keep
    // their values, and R is left alone below two sections. The wetted area is the girths integrated
    // along x, each interval's part corrected for the hull's slope along its length there by ruled
    // strips between its two outlines, the girths' groups ending where the areas turn a corner or the
    // slope turns at once; plus the immersed areas of the two end sections (a transom, a flat end). The note
    // names the figures the sections cannot give to 0.1 %: among them those that fewer of the same
    // sections would move by more than their spacing can answer for (SparseFigures).
    void Hydrostatics(THydrostaticsData& R);
    // The sums the last Hydrostatics pass took its figures from.
    const TBodySums& Sums() const { return FSums; }
    // After a Hydrostatics pass without the spacing judged, that judgement for a body whose figures R
    // are part of Whole's (several bodies floating together): the figures of the whole the sections
    // lie too far apart to give to 0.1 %.
    std::string SpacingNotes(const THydrostaticsData& R, const THydrostaticsData& Whole) const { return SparseFigures(R, &Whole); }

private:
    void Prepare();
    // The weighted sum of the areas (signed) and its centre; the centre is 0 without volume.
    TVolumeAndCentre Integrate() const;
    // How far below the waterplane the centroid of the section's area lies.
    double CentroidDepth(const TSectionProperties& S) const;
    double WettedArea() const;
    // What the prepared sections cannot give to a thousandth, and why; empty where nothing is known
    // to be unsure.
    std::string UnsureFigures(double WaterplaneArea, double Volume, double Wetted) const;
    // Whether an end raked over the body cuts the tops of the sections beside it under the water;
    // with OneBody, only where every section is one outline and the cut one reaches down to the next
    // one's bottom (not a tank standing out of the end inside the hull's outline).
    bool RakedEndOverTopUnderWater(bool OneBody = false) const;
    // The figures the sections lie too far apart to give to a thousandth, judged by how much fewer of
    // the given sections move them: either half of them, each of the three nearest a place where the
    // body runs out to nothing or where a flat bottom was taken to begin, and what lies between the
    // last dry and the first wet section where the body leaves the water.
    // With Together, R is one of several bodies floating together whose figures are Together's, and
    // a figure is named where the body's spread moves the whole's by more than a thousandth.
    std::string SparseFigures(const THydrostaticsData& R, const THydrostaticsData* Together) const;
    // The groups of figures SparseFigures names: volume, waterplane, wetted area.
    std::array<bool, 3> SparseGroups(const THydrostaticsData& R, const THydrostaticsData* Together) const;

    std::vector<TSectionProperties> FItems;
    // The places between stations where the waterline turns a corner (a corner of the outlines reaches
    // the water there), with their waterplane weights: ComputeWaterplaneWeights finds them.
    std::vector<TSectionProperties> FWaterlineCorners;
    // Set once InsertFlatEdges has found the start of a flat bottom between stations under water
    // (a second pass over the prepared sections finds it already there).
    bool FFlatFoundUnderWater = false;
    // Set once JoinSectionParts has found a body ending in a stem that the stations next to it do not
    // draw: the body is missing from the sections between.
    bool FStemPassesStations = false;
    // And such a stem reaches up through the water: the waterline is missing it too.
    bool FStemReachesWater = false;
    // A waterline was found to end between stations where the body goes on under the water, with
    // nothing in the breadths to say where (the abrupt end at a transom under the water).
    bool FWaterlineEndGuessed = false;
    // A waterline was found to end between a dry station whose bottom a raked end cuts flat and a wet
    // one that is not flat.
    bool FRakeCutEnd = false;
    // The sections as given, sorted and joined, before the preparation adds and drops any: what
    // SparseFigures thins out.
    std::vector<TSectionProperties> FGiven;
    bool FCheckSpacing = true;
    // Stations closer than this coincide: StationTolerancePerSize of the given sections' size.
    double FTolerance = DefaultTolerance;
    // Set on the summaries of fewer sections that SparseFigures makes; their waterline's second moment
    // across the ship is taken by parabolas through the sections' moments throughout.
    bool FThinned = false;
    TBodySums FSums;
    // The waterline's second moment about the centre plane that parabolas through the sections'
    // moments give, where FSums.AwYY takes the cubes of the waterline's sides running straight
    // between stations (see ComputeWeights).
    double FParabolasAwYY = 0;
};

}  // namespace sarnova
