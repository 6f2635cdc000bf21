// The parametric hull in the document: a Tarvo surface entity whose node is a parametric hull. It
// shows the hull's B-spline surface, its construction and its bulb, saves the hull with its
// parameters, and sets a parameter from a macro line "<name>.<parameter>=<expression>".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hulls/GTarvoSurface.h"
#include "hulls/TarvoHull.h"

namespace sarnova {

// The name under which the GUI registers the property frame.
inline const char* const TarvoHullFrameName = "TarvoHullFrame";

class TGeoTarvoHull : public TGeoTarvoSurface {
public:
    // A new hull named "TarvoHull1" whose names resolve over this entity's document.
    TGeoTarvoHull();

    const TGeometryClass& GetClass() const override { return GeometryClassOf<TGeoTarvoHull>(); }
    static std::string GetKeyword() { return "TTarvoHull"; }
    static std::string ClassDescription() { return "TarvoHull"; }
    static int GetImageIndex() { return 73; }
    // "Create TarvoHull" when every selected entity is a Tarvo curve.
    static void AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List);
    // A new hull through the selected Tarvo curves, in document order, with its parameter lines shown,
    // added to List.
    static TGeoTarvoHull* CreateFromSelection(TGeometryList& List);

    TTarvoHull& Hull() const { return static_cast<TTarvoHull&>(Surface()); }
    bool GetDrawBulb() const { return FDrawBulb; }
    void SetDrawBulb(bool Value);

    // Sets one parameter in one change of the entity. A value out of range, a fit that cannot be
    // met or a value that folds a fair hull is refused with every parameter and curve as it was.
    void SetParameter(int Index, double Value);
    // Applying the bulb to a fair hull whose skin the graft would fold is refused, naming the place,
    // with the hull as it was.
    void SetApplyBulb(bool Value);
    // One bulb dimension set in a change of its own; the hull takes it on UpdateBulbSurface.
    void SetBulbDimension(void (TTarvoBulb::*Set)(double), double Value);
    // The bulb surface is regrafted: the hull is rebuilt in one change, refused as SetApplyBulb is
    // when the graft would fold a fair hull.
    void UpdateBulbSurface();

    // ---- Overrides ----
    TDataObject GetDataObject() override;
    void Assign(const TGeometry& Source) override;
    IGeometryFrame* CreateFrame(void* Owner) override;
    void UpdateMenuItems(TMenuItem& Root) override;
    // "<entity>.<parameter>=<expression>": the text between the first "." and the first "=" names
    // the parameter, compared whole without regard to case. Colour and name go to the base; a line
    // that names no parameter is a macro error, "<entity> has no parameter <NAME>".
    bool ExecuteMacroCommand(TMacroFile& Macro) override;
    // The base's reading; from a file, a parameter whose name is one letter off a name of the hull's own
    // that the block lacks is said with its line (it is kept as a parameter of its own).
    void LoadFromText(TTextReader& In) override;
    bool ReadFromOlderLayout() const override { return Hull().HasPendingContinuity(); }
    // Its figures, kept from inside the group where a curve it lists was out of its reach (and may have
    // changed unseen), are measured on the curves it finds around it. A member that reached every curve
    // followed them there: its figures stand.
    void TakenOutOfGroup(const TGeometry& Member) override;

protected:
    void DrawConstruction(IGraphics& View) override;
    void AddConstructionMenuItems() override;
    std::vector<std::pair<const char*, bool>> Switches() const override;
    void LoadSwitch(const std::string& Key, bool On) override;

private:
    // Runs a change of the hull's parameters in one recorded change of the hull and of the curves it
    // rests on, which its fit moves.
    void InFitChange(const std::function<void()>& Body);
    // Body changes the bulb in one change of the hull; refused when the hull was fair and its graft
    // folds.
    void InBulbChange(const std::function<void()>& Body);
    // SetParameter and InBulbChange without the document's taking back of a refused change.
    void ChangeParameter(int Index, double Value);
    void ChangeBulb(const std::function<void()>& Body);
    // Whether the hull folds with parameter Index at Value; the document is left as it was.
    bool FoldsWith(int Index, double Value);
    // The refusal of Value for parameter Index, which folds the hull: with the nearest value on the
    // way from the one it has that builds without a fold.
    std::string FoldRefusal(int Index, double Value, const TMVector& At);

    bool FDrawBulb = false;
};

}  // namespace sarnova
