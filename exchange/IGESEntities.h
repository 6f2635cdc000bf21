// The IGES entity types the program exchanges: circular arc (100), composite curve (102, read only),
// copious data (106), plane (108), line (110, read only), transformation matrix (124), B-spline
// curve (126) and B-spline surface (128). Decoding always starts again from the parameter records;
// encoding replaces them. Counts read from the parameters are checked against the parameters present.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "exchange/IGESFile.h"
#include "foundation/Arc.h"
#include "foundation/BSpline.h"
#include "foundation/Errors.h"
#include "foundation/Geom.h"
#include "foundation/Polyline.h"
#include "foundation/VkMaths.h"
#include "surfaces/BSurface.h"

namespace sarnova {

class TGeoBSpline;

// Parameter values with 0 for indices past the end, and the checks of the counts they hold.
class TIGESParameters {
public:
    // All values, or those of the record lines that reach Wanted values.
    explicit TIGESParameters(const TIGESEntity& AEntity, std::size_t Wanted = SIZE_MAX);
    // All values as read before (what a composite curve kept for the entity:
    // TIGESFile::TakeKeptValues); read from the records when there are none.
    TIGESParameters(const TIGESEntity& AEntity, std::vector<double>&& Read);
    double operator[](long long I) const {
        return I >= 0 && I < static_cast<long long>(Values.size()) ? Values[static_cast<std::size_t>(I)] : 0.0;
    }
    // Parameter I as an integer (single precision, truncated); throws EError naming the entity for a
    // value that is no integer or is negative.
    int Count(long long I, const char* What) const;
    // Throws EError naming the entity when fewer than N values are present.
    void Require(long long N, const char* What) const;
    std::vector<double> Values;

private:
    const TIGESEntity& Entity;
};

// The entity's transformation matrix (type 124 through TransformationMatrix), if any.
std::optional<TMMatrix> IGESTransformation(const TIGESEntity& Entity);

class TIGESPolylineEntity : public TIGESEntity {
public:
    explicit TIGESPolylineEntity(int AType);
    // The points as last decoded or set; none before (a file of many curves holds no empty polyline
    // for each).
    std::unique_ptr<TPolyline> Polyline;
    virtual void DecodeParameters() = 0;
    virtual void EncodeParameters() = 0;
    TPolyline& GetPolyline();
    void SetPolyline(const TPolyline& P);
};

class TIGESEntity100 : public TIGESPolylineEntity {
public:
    TIGESEntity100();
    TRPoint Centre, StartPoint, EndPoint;
    // Made when the arc is asked for (GetArc, GetCircle, IsFullCircle); the points along the arc (the
    // polyline) when they are asked for, as a composite's member, from the values alone.
    std::unique_ptr<TArc> Arc;
    std::unique_ptr<TCircle> Circle;
    void DecodeParameters() override;
    void EncodeParameters() override;
    TArc& GetArc();
    TCircle& GetCircle();
    // Decodes the arc (not its points); Arc and Circle hold it after.
    bool IsFullCircle();

private:
    // Centre, ends, arc and circle, placed by the entity's matrix, which is given back.
    std::optional<TMMatrix> DecodeArc();
    // Centre and ends as the file gives them, and the entity's matrix.
    std::optional<TMMatrix> DecodeValues();
};

// A composite curve that cannot be joined from its members: a member of a type it cannot join, or
// a composite that holds itself. The one composite is left out; MemberType is the member's type (0
// for a composite that holds itself).
class EIGESCompositeMember : public EError {
public:
    EIGESCompositeMember(const std::string& Message, int AMemberType) : EError(Message), MemberType(AMemberType) {}
    ~EIGESCompositeMember() override;
    int MemberType;
};

class TIGESEntity102 : public TIGESPolylineEntity {
public:
    TIGESEntity102() : TIGESPolylineEntity(102) {}
    // Members are lines, copious data, arcs, B-spline curves and composites, joined at their nearest
    // ends; point members add nothing to the curve and are counted in PointMembers. Throws
    // EIGESCompositeMember "Entity <t> not supported in Composite Curve Entity" for a member of another
    // type.
    void DecodeParameters() override;
    void EncodeParameters() override {}
    // Point members (of this composite and of the composites it holds) of the last decoding.
    int PointMembers = 0;
    // The widest gap between members (of this composite or of one it holds) that the last decoding
    // joined by a straight segment, in the members' coordinates; 0 when they all meet.
    double WidestGap = 0;

private:
    bool FDecoding = false;
};

class TIGESEntity106 : public TIGESPolylineEntity {
public:
    TIGESEntity106() : TIGESPolylineEntity(106) {}
    void DecodeParameters() override;
    void EncodeParameters() override;
};

class TIGESEntity108 : public TIGESEntity {
public:
    TIGESEntity108() : TIGESEntity(108) {}
    double PlaneA = 0, PlaneB = 0, PlaneC = 1, PlaneD = 0;
    TMPlane GetPlane();
    void SetPlane(const TMPlane& Plane);
};

class TIGESEntity110 : public TIGESEntity {
public:
    TIGESEntity110() : TIGESEntity(110) {}
    TRPoint StartPoint, EndPoint;
    void DecodeParameters();
    const TRPoint& GetStartPoint();
    const TRPoint& GetEndPoint();
};

class TIGESEntity124 : public TIGESEntity {
public:
    TIGESEntity124();
    TMMatrix Matrix;
    void DecodeParameters();
    const TMMatrix& GetMatrix();
    void SetMatrix(const TMMatrix& M);
};

class TIGESEntity126 : public TIGESEntity {
public:
    TIGESEntity126();
    ~TIGESEntity126() override;
    // The curve as last decoded; none before (an entity written keeps only its parameters).
    std::unique_ptr<TBSpline> Spline;
    // The document's curve a composite that reads the entity before its own turn decodes, with the
    // values the file keeps for that turn: the curve is not decoded a second time then.
    std::unique_ptr<TGeoBSpline> Decoded;
    // Throws EError "TIGESEntity126.UpdateCurve - Unable to support a BSpline with <K> points" for
    // K + M >= 498.
    void DecodeParameters();
    // The curve decoded into S, an empty curve of order 4 (as a new entity's is), with the same errors.
    void DecodeInto(TBSpline& S) const;
    TBSpline& GetSpline();
    void SetSpline(const TBSpline& Curve);
    bool IsSupported() const;
    std::unique_ptr<TPolyline> ControlPolygon() const;
    // The same from the entity's parameters read once (all of them), for a reader that asks more
    // than one of these.
    static bool IsSupported(const TIGESParameters& P);
    void DecodeInto(TBSpline& S, const TIGESParameters& P) const;
    // The weights of the control points when they differ, the curve being rational; else empty.
    static std::vector<double> RationalWeights(const TIGESParameters& P);
    // Points on the rational curve of S's knots and points with those weights: Steps of them in
    // each knot interval of its range, the ends included. One polyline for each piece of a curve
    // that jumps (at a knot repeated as often as the order), each ending where its piece ends.
    static std::vector<std::unique_ptr<TPolyline>> RationalPoints(const TBSpline& S, const std::vector<double>& Weights,
                                                                  int Steps);
    // Whether the knots decrease anywhere: no B-spline, whatever it would draw.
    static bool KnotsDecrease(const TIGESParameters& P);
    // Whether the curve is flagged periodic and its range runs past an end of its knots, round its
    // seam: the curve comes in held to its knots.
    static bool RangeRunsRoundSeam(const TIGESParameters& P);
    // Whether S, as decoded, has a range to draw: not empty, as an edge at the tip of a cone is
    // written (a range past the knots is held to them).
    static bool HasRange(const TBSpline& S);
    std::unique_ptr<TPolyline> ControlPolygon(const TIGESParameters& P) const;
};

class TIGESEntity128 : public TIGESEntity {
public:
    TIGESEntity128();
    // The surface as last decoded; none before (an entity written keeps only its parameters).
    std::unique_ptr<TBSplineSurface> Surface;
    // The weights of its control points (U index fastest) as last decoded when they differ, the
    // surface being rational; else empty.
    std::vector<double> Weights;
    void DecodeParameters();
    TBSplineSurface& GetSurface();
    void SetSurface(const TBSplineSurface& S);
    bool IsSupported() const;
    std::unique_ptr<TBSplineSurface> ControlNet() const;
    // The control net; for a surface of degrees 1 and 1, which is its net, the net on the range the
    // file gives it, cut along straight lines of it.
    std::unique_ptr<TBSplineSurface> BilinearNet() const;
    // Whether the knots decrease anywhere in either direction: no B-spline surface.
    static bool KnotsDecrease(const TIGESParameters& P);
    // Points on the rational surface of S's knots and points with those weights: a net of Steps
    // rows in each knot interval of its range in either direction, the ends included.
    static std::unique_ptr<TBSplineSurface> RationalPoints(const TBSplineSurface& S, const std::vector<double>& Weights,
                                                           int Steps);
};

}  // namespace sarnova
