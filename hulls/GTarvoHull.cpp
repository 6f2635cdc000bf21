#include "hulls/GTarvoHull.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "document/GCustomPline.h"
#include "document/GeometryList.h"
#include "document/GeometryFile.h"
#include "document/MemberLists.h"
#include "foundation/Errors.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/MacroFile.h"
#include "foundation/TextFile.h"
#include "hulls/SkinFolds.h"
#include "platform/Menu.h"

namespace sarnova {

TGeoTarvoHull::TGeoTarvoHull() : TGeoTarvoSurface(std::make_unique<TTarvoHull>(), "TarvoHull1") {
    SetCapabilities(GetCapabilities() | cpUndoable | cpRenderable);
    // A change of any curve the hull rests on re-fits it, and the fit is part of what the file keeps:
    // the hull as it stood goes into the undo step of that change.
    Surface().OnInvalidate = [this](TNode*) {
        if (!FBindingQuietly) RecordFollowingChange();
        MarkChanged();
    };
}

void TGeoTarvoHull::AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List) {
    if (!OnlyTarvoCurvesSelected(List)) return;
    if (Menu.Count() > 0) Menu.Add("-");
    Menu.Add(NewGMenuItem("Create TarvoHull", &List, [](TMenuItem& Sender) {
        if (TGeometryList* Document = GeometryListOf(Sender)) CreateFromSelection(*Document);
    }));
}

TGeoTarvoHull* TGeoTarvoHull::CreateFromSelection(TGeometryList& List) {
    auto Entity = std::make_unique<TGeoTarvoHull>();
    AddSelectedCurves(*Entity, List);
    Entity->SetDrawParameters(true);
    TGeoTarvoHull* Result = Entity.get();
    List.Add(std::move(Entity));
    Result->Redraw();
    List.InvalidateViews();
    return Result;
}

void TGeoTarvoHull::SetDrawBulb(bool Value) { SetSwitch(FDrawBulb, Value); }

void TGeoTarvoHull::SetParameter(int Index, double Value) {
    // A refusal leaves the history as it was too: the change and the trials of its search for a
    // nearest value are taken back whole, with no step left to undo.
    if (TGeometryList* List = GetOwnerList())
        List->RunRefusable([&] { ChangeParameter(Index, Value); });
    else
        ChangeParameter(Index, Value);
}

void TGeoTarvoHull::ChangeParameter(int Index, double Value) {
    TFTParameters& P = Hull().Parameters();
    if (Index < 0 || Index >= P.Count() || P.Items(Index).GetValue() == Value) return;
    Hull().Update();
    const std::string Error = Hull().ParameterError(P.Items(Index).Name, Value);
    if (!Error.empty()) throw EGeometryError(Error);
    // A hull that folds already (read so from a file) is not held to a fair skin; a fair one keeps it.
    const bool Fair = !SkinFolds(Hull().Surface());
    std::optional<TMVector> FoldedAt;
    try {
        InFitChange([&] {
            Hull().Update();
            P.SetValueAt(Index, Value);
            Hull().Update();
            if (Fair) FoldedAt = SkinFoldAt(Hull().Surface());
            if (FoldedAt) throw EGeometryError("");
        });
    } catch (const EGeometryError&) {
        if (!FoldedAt) throw;
        throw EGeometryError(FoldRefusal(Index, Value, *FoldedAt));
    }
    InvalidateViews();
}

namespace {

// Ends a trial change, which the change then takes back.
struct TTrialDone {};

}  // namespace

bool TGeoTarvoHull::FoldsWith(int Index, double Value) {
    bool Folds = true;
    try {
        InFitChange([&] {
            Hull().Update();
            Hull().Parameters().SetValueAt(Index, Value);
            Hull().Update();
            Folds = SkinFolds(Hull().Surface());
            throw TTrialDone{};
        });
    } catch (const TTrialDone&) {
    } catch (const EGeometryError&) {
        // A value that does not build at all is no way out of the fold either.
        Folds = true;
    }
    return Folds;
}

std::string TGeoTarvoHull::FoldRefusal(int Index, double Value, const TMVector& At) {
    const TFTParameter& Item = Hull().Parameters().Items(Index);
    const std::string Name = Item.Name;
    const double Old = Item.GetValue();
    std::string Text = "Unable to build the hull with " + Name + "=" + FormatWithPoint("%g", {Value}) + ": " + FoldPlace(At);
    // The way from the value it has to the one typed, halved until the last value without a fold is
    // known to a five-hundredth of the way. A value that has to be fitted takes a fit per trial, too
    // long to search.
    if (Hull().FitsParameter(Name)) return Text;
    double Good = Old, Bad = Value;
    for (int Step = 0; Step < 9; ++Step) {
        const double Middle = (Good + Bad) / 2;
        (FoldsWith(Index, Middle) ? Bad : Good) = Middle;
    }
    if (Good == Old) return Text + "; the " + Name + " it has is the nearest that builds";
    // To four decimals, if that value too builds without a fold.
    const double Short = std::round(Good * 1e4) / 1e4;
    const bool ShortBuilds = (Short - Old) * (Value - Old) > 0 && !FoldsWith(Index, Short);
    return Text + "; the nearest " + Name + " that builds is " + FormatWithPoint(ShortBuilds ? "%.10g" : "%.17g", {ShortBuilds ? Short : Good});
}

void TGeoTarvoHull::InFitChange(const std::function<void()>& Body) {
    std::vector<TGeometry*> Curves;
    if (TGeometryList* List = GetOwnerList()) {
        const TTarvoReferenceCurves& References = Hull().ReferenceCurves();
        for (int I = 0; I < References.Count(); ++I)
            if (TGeometry* Curve = List->FindByName(References.Reference(I).GetName()); Curve != nullptr && Curve != this)
                Curves.push_back(Curve);
    }
    // As they stand, for a change the hull refuses: the curves it moved on its way and the hull with
    // its control curves go back to these, as an undo would give them back.
    std::vector<std::unique_ptr<TGeometry>> Kept;
    for (TGeometry* Curve : Curves) Kept.push_back(Curve->Clone());
    const std::unique_ptr<TGeometry> KeptHull = Clone();
    // One list update: the curves and the hull are one step of the history, undone together.
    BeginListUpdate(0);
    const auto EndCurves = [&] {
        for (auto It = Curves.rbegin(); It != Curves.rend(); ++It) (*It)->EndChange();
    };
    try {
        for (TGeometry* Curve : Curves) Curve->BeginChange();
        try {
            InRedrawnChange(*this, [&] {
                // A change the hull refuses (a fit out of reach) leaves every parameter as it was,
                // also the one typed and those it set on its way.
                TFTParameters& P = Hull().Parameters();
                std::vector<std::pair<std::string, double>> Values;
                for (int I = 0; I < P.Count(); ++I) Values.emplace_back(P.Items(I).Name, P.Items(I).GetValue());
                try {
                    Body();
                } catch (...) {
                    if (P.Count() == static_cast<int>(Values.size()))
                        for (int I = 0; I < P.Count(); ++I)
                            if (P.Items(I).Name == Values[static_cast<std::size_t>(I)].first)
                                P.Items(I).StoreValue(Values[static_cast<std::size_t>(I)].second);
                    // Only what did move: a fit out of reach has put its hull back already.
                    const auto Text = [](TGeometry& G) {
                        TTextWriter Out;
                        G.SaveToText(Out);
                        return Out.Text();
                    };
                    bool Moved = false;
                    for (std::size_t I = 0; I < Curves.size(); ++I)
                        if (Text(*Curves[I]) != Text(*Kept[I])) {
                            Curves[I]->Assign(*Kept[I]);
                            Moved = true;
                        }
                    // The hull as it was, its figures too, rather than lofted again on the curves.
                    if (Moved || Text(*this) != Text(*KeptHull)) Assign(*KeptHull);
                    throw;
                }
            });
        } catch (...) {
            EndCurves();
            throw;
        }
        EndCurves();
    } catch (...) {
        EndListUpdate();
        throw;
    }
    EndListUpdate();
}

void TGeoTarvoHull::SetApplyBulb(bool Value) {
    if (Value == Hull().ApplyBulb()) return;
    InBulbChange([&] { Hull().SetApplyBulb(Value); });
}

void TGeoTarvoHull::InBulbChange(const std::function<void()>& Body) {
    if (TGeometryList* List = GetOwnerList()) {
        List->RunRefusable([&] { ChangeBulb(Body); });
        return;
    }
    ChangeBulb(Body);
}

void TGeoTarvoHull::ChangeBulb(const std::function<void()>& Body) {
    Hull().Update();
    const bool Fair = !SkinFolds(Hull().Surface());
    std::optional<TMVector> FoldedAt;
    try {
        InFitChange([&] {
            Body();
            Hull().Update();
            if (Fair && Hull().ApplyBulb()) FoldedAt = SkinFoldAt(Hull().Surface());
            if (FoldedAt) throw EGeometryError("");
        });
    } catch (const EGeometryError&) {
        if (!FoldedAt) throw;
        throw EGeometryError("Unable to apply the bulb: " + FoldPlace(*FoldedAt));
    }
    InvalidateViews();
}

void TGeoTarvoHull::SetBulbDimension(void (TTarvoBulb::*Set)(double), double Value) {
    InRedrawnChange(*this, [&] { (Hull().Bulb().*Set)(Value); });
}

void TGeoTarvoHull::UpdateBulbSurface() {
    InBulbChange([&] { Hull().Invalidate(true); });
}

TDataObject TGeoTarvoHull::GetDataObject() { return TDataObject::Of(&Hull().Surface()); }

void TGeoTarvoHull::Assign(const TGeometry& Source) {
    TGeoSurface::Assign(Source);
    const auto* Other = dynamic_cast<const TGeoTarvoHull*>(&Source);
    if (Other == nullptr || Other == this) return;
    FDrawBlends = Other->FDrawBlends;
    FDrawCurves = Other->FDrawCurves;
    FDrawBulb = Other->FDrawBulb;
    // The hull goes by its block, as the file keeps it: curves by name, parameters and bulb as they
    // stand, so that an undo snapshot gives back the fit that was there instead of fitting again. The
    // parameters are copied as values: a hull flattened to no breadth has figures that are no numbers,
    // which no block can hold, and its undo must still take it back.
    TTextWriter Block;
    Other->Hull().SaveToTextWithoutParameters(Block);
    TTextReader In(Block.Text());
    Hull().LoadFromTextBindingCurves(In);
    Hull().Parameters().Assign(Other->Hull().Parameters());
    StoreName(Hull().Name);
}

IGeometryFrame* TGeoTarvoHull::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(TarvoHullFrameName, *this, Owner)) return Frame;
    return TGeoTarvoSurface::CreateFrame(Owner);
}

void TGeoTarvoHull::DrawConstruction(IGraphics& View) {
    TGeoTarvoSurface::DrawConstruction(View);
    if (FDrawBulb && Hull().ApplyBulb()) Hull().Bulb().Surface().Draw(View);
}

void TGeoTarvoHull::AddConstructionMenuItems() {
    AddMenuItem("Show Curves", [this](TMenuItem&) { SetDrawCurves(!FDrawCurves); });
    AddMenuItem("Show Blends", [this](TMenuItem&) { SetDrawBlends(!FDrawBlends); });
    AddMenuItem("Show Bulb Surface", [this](TMenuItem&) { SetDrawBulb(!FDrawBulb); });
}

void TGeoTarvoHull::UpdateMenuItems(TMenuItem& Root) {
    TGeoTarvoSurface::UpdateMenuItems(Root);
    if (TMenuItem* Item = Root.Find("Show Curves")) Item->Checked = FDrawCurves;
    if (TMenuItem* Item = Root.Find("Show Bulb Surface")) {
        Item->Checked = FDrawBulb;
        Item->Enabled = Hull().ApplyBulb();
    }
}

std::vector<std::pair<const char*, bool>> TGeoTarvoHull::Switches() const {
    return {
        {"DrawBlends=", FDrawBlends},       {"DrawCurves=", FDrawCurves},           {"DrawBulb=", FDrawBulb},
        {"DrawOutline=", GetDrawOutline()}, {"DrawParameters=", GetDrawParameters()}, {"DrawContours=", DrawContours()},
        {"Mirrored=", Mirrored()},
    };
}

void TGeoTarvoHull::LoadSwitch(const std::string& Key, bool On) {
    if (Key == "DRAWBULB") FDrawBulb = On;
}

namespace {

// Whether A and B, letter case aside, differ by one letter put in, left out, changed or swapped with
// its neighbour.
bool OneLetterOff(const std::string& A, const std::string& B) {
    const std::string X = UpperCase(A), Y = UpperCase(B);
    if (X == Y) return false;
    if (X.size() == Y.size()) {
        std::size_t I = 0;
        while (X[I] == Y[I]) ++I;
        if (X.compare(I + 1, std::string::npos, Y, I + 1) == 0) return true;
        return I + 1 < X.size() && X[I] == Y[I + 1] && X[I + 1] == Y[I] && X.compare(I + 2, std::string::npos, Y, I + 2) == 0;
    }
    const std::string& Short = X.size() < Y.size() ? X : Y;
    const std::string& Long = X.size() < Y.size() ? Y : X;
    if (Long.size() != Short.size() + 1) return false;
    std::size_t I = 0;
    while (I < Short.size() && Short[I] == Long[I]) ++I;
    return Short.compare(I, std::string::npos, Long, I + 1) == 0;
}

}  // namespace

void TGeoTarvoHull::LoadFromText(TTextReader& In) {
    const TTextReader::TMark Start = In.Mark();
    TGeoTarvoSurface::LoadFromText(In);
    const TFTParameters& P = Hull().Parameters();
    const std::vector<std::string>& Own = TTarvoHull::OwnParameterNames();
    for (int I = 0; I < P.Count(); ++I) {
        const std::string& Name = P.Items(I).Name;
        if (std::any_of(Own.begin(), Own.end(), [&](const std::string& O) { return UpperCase(O) == UpperCase(Name); })) continue;
        const auto Meant = std::find_if(Own.begin(), Own.end(), [&](const std::string& O) { return !P.Exists(O) && OneLetterOff(O, Name); });
        if (Meant == Own.end()) continue;
        // The line that holds it, counted from the block's first line.
        int Line = Start.Line;
        const std::string_view Lines = In.Between(Start, In.Mark());
        for (std::size_t From = 0; From < Lines.size(); ++Line) {
            std::size_t To = Lines.find('\n', From);
            if (To == std::string_view::npos) To = Lines.size();
            const std::string_view Text = Lines.substr(From, To - From);
            if (const std::size_t Eq = Text.find('='); Eq != std::string_view::npos && Trim(Text.substr(0, Eq)) == Name) break;
            From = To + 1;
        }
        SayLineHolds(Line, "the parameter " + Name + "=, which the [TTarvoHull] block" + (GetName().empty() ? "" : " " + GetName()) +
                               " on line " + std::to_string(Start.Line - 1) + " does not have: it is kept as a parameter of its own, and " +
                               *Meant + "= is set anew");
    }
}

void TGeoTarvoHull::TakenOutOfGroup(const TGeometry& Member) {
    const auto* Was = dynamic_cast<const TGeoTarvoHull*>(&Member);
    if (Was == nullptr || Was->Hull().WaitsForCurve()) Hull().MeasureStoredFigures();
}

bool TGeoTarvoHull::ExecuteMacroCommand(TMacroFile& Macro) {
    const std::string Line = Trim(Macro.GetCurrentLine());
    const std::string Key = MacroCommandKey(Line);
    TFTParameters& P = Hull().Parameters();
    const int Index = P.IndexOf(Key);
    if (Key == "COLOR" || Key == "NAME") return TGeoTarvoSurface::ExecuteMacroCommand(Macro);
    // Left unhandled, the line would go on to become a variable of the macro, and a mistyped
    // parameter would pass unnoticed.
    if (Index < 0) Macro.Error(GetName() + " has no parameter " + Key);
    const std::size_t Equals = Line.find('=');
    const std::string Text = Equals == std::string::npos ? std::string() : Trim(Line.substr(Equals + 1));
    const double Value = GetOwnerList() != nullptr ? GetOwnerList()->EvaluateMacroNumber(Text, Macro) : ParseFloat(Text);
    // The same change as one typed into the hull's frame: the same checks, the same refusal naming
    // the row and its nearest value (a fold or a fit out of reach), the hull left as it was when
    // refused, and one undo step.
    Hull().Update();
    if (const std::string Error = Hull().ParameterError(P.Items(Index).Name, Value); !Error.empty()) Macro.Error(GetName() + ": " + Error);
    SetParameter(Index, Value);
    // A fit leaves the hull valid: the entity learns of the new surface here.
    MarkChanged();
    return true;
}

}  // namespace sarnova
