// The surface of the curvature benchmarks, its twin in OpenCASCADE (when it is installed) and the
// two passes timed side by side: the program's analysis as the entity runs it, and OpenCASCADE's local
// properties at the same samples. Shared by the benchmark and its fresh-process runner.
#pragma once
#include <cmath>
#include <memory>
#include <vector>

#include "surfaces/BSurface.h"
#include "surfaces/SurfaceAnalysis.h"

#ifdef SARNOVA_BENCH_OCCT
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#endif

namespace sarnova::bench {

// A bicubic surface of 12 x 12 control points over a wavy net, curved both ways.
inline std::unique_ptr<TBSplineSurface> WavySurface() {
    constexpr int N = 12;
    auto S = std::make_unique<TBSplineSurface>(N, N);
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) S->Point(i, j).SetVector({i + 0.3 * std::sin(j), j - 0.2 * i, std::sin(i + 2.0 * j)});
    S->UpdateKnots();
    return S;
}

// The parameters the analysis samples at: N values from the start to the end of the range.
inline std::vector<double> Samples(double T0, double T1, int N) {
    std::vector<double> T(static_cast<std::size_t>(N));
    for (int K = 0; K < N; ++K) T[static_cast<std::size_t>(K)] = T0 + (T1 - T0) * (static_cast<double>(K) / (N - 1));
    return T;
}

#ifdef SARNOVA_BENCH_OCCT
// The same surface in OpenCASCADE: our knot vector as distinct knots with their multiplicities.
inline Handle(Geom_BSplineSurface) PeerSurface(const TBSplineSurface& S) {
    const auto Knots = [](const TKnotArray& K, int Count, TColStd_Array1OfReal*& Values, TColStd_Array1OfInteger*& Mults) {
        std::vector<double> Distinct;
        std::vector<int> Counts;
        for (int I = 0; I < Count; ++I)
            if (!Distinct.empty() && K[static_cast<std::size_t>(I)] == Distinct.back())
                ++Counts.back();
            else
                Distinct.push_back(K[static_cast<std::size_t>(I)]), Counts.push_back(1);
        Values = new TColStd_Array1OfReal(1, static_cast<int>(Distinct.size()));
        Mults = new TColStd_Array1OfInteger(1, static_cast<int>(Distinct.size()));
        for (std::size_t I = 0; I < Distinct.size(); ++I) {
            Values->SetValue(static_cast<int>(I) + 1, Distinct[I]);
            Mults->SetValue(static_cast<int>(I) + 1, Counts[I]);
        }
    };
    TColgp_Array2OfPnt Poles(1, S.NumU(), 1, S.NumV());
    for (int j = 0; j < S.NumV(); ++j)
        for (int i = 0; i < S.NumU(); ++i) {
            const TRPoint& P = S.GridPoint(i, j);
            Poles.SetValue(i + 1, j + 1, gp_Pnt(P.X, P.Y, P.Z));
        }
    TColStd_Array1OfReal *UK = nullptr, *VK = nullptr;
    TColStd_Array1OfInteger *UM = nullptr, *VM = nullptr;
    Knots(S.KnotsU(), S.NumU() + S.OrderU(), UK, UM);
    Knots(S.KnotsV(), S.NumV() + S.OrderV(), VK, VM);
    Handle(Geom_BSplineSurface) Result =
        new Geom_BSplineSurface(Poles, *UK, *VK, *UM, *VM, S.OrderU() - 1, S.OrderV() - 1);
    delete UK, delete VK, delete UM, delete VM;
    return Result;
}

struct TPeerPoint {
    gp_Pnt Position;
    double Gaussian, Mean, LightCosine;
};

// OpenCASCADE's local properties at every sample: position, both curvatures and the normal.
inline void PeerPass(const Handle(Geom_BSplineSurface)& S, const std::vector<double>& U, const std::vector<double>& V,
              std::vector<TPeerPoint>& Out) {
    Out.clear();
    Out.reserve(U.size() * V.size());
    GeomLProp_SLProps Props(S, 2, 1e-9);
    const gp_Dir Light(0, 0, 1);
    for (const double v : V)
        for (const double u : U) {
            Props.SetParameters(u, v);
            TPeerPoint& P = Out.emplace_back();
            P.Position = Props.Value();
            const bool Defined = Props.IsCurvatureDefined();
            P.Gaussian = Defined ? Props.GaussianCurvature() : 0;
            P.Mean = Defined ? Props.MeanCurvature() : 0;
            P.LightCosine = Props.IsNormalDefined() ? Props.Normal().Dot(Light) : 0;
        }
}
#endif

// The entity's step: the analysis emptied, the surface sampled, levels and colours; then the view's
// update before it draws (smooth Gaussian display, the default).
inline int AnalyseAndShow(TSurfaceAnalysis& Analysis, TSurface& S, int N) {
    Analysis.BeginUpdate();
    Analysis.AddMesh(S, N, N);
    Analysis.EndUpdate();
    Analysis.Update();
    return Analysis.Points().Count();
}

}  // namespace sarnova::bench
