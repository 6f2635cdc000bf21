// The Tarvo surface in the document: the generated-surface entity that owns one surface lofted
// through Tarvo curves, resolves their names over its document, keeps the list of definition curves
// and shows the row splines and the curves of the loft on demand.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "entities/GExtrudedSurface.h"
#include "entities/GSurface.h"
#include "hulls/TarvoSurface.h"

namespace sarnova {

// The name under which the GUI registers the property frame.
inline const char* const TarvoSurfaceFrameName = "TarvoSurfaceFrame";

class TGeoTarvoSurface : public TGeoSurface, public INodeManager {
public:
    // A new surface named "TarvoSurface1" whose names resolve over this entity's document.
    TGeoTarvoSurface();
    ~TGeoTarvoSurface() override;

    const TGeometryClass& GetClass() const override { return GeometryClassOf<TGeoTarvoSurface>(); }
    static std::string GetKeyword() { return "TTarvoSurface"; }
    static std::string ClassDescription() { return "TarvoSurface"; }
    static int GetImageIndex() { return 73; }
    // "Create TarvoSurface" when every selected entity is a Tarvo curve; then the base's items.
    static void AddSelectionMenuItems(TMenuItem& Menu, TGeometryList& List);
    // A new surface through the selected Tarvo curves, in document order, added to List.
    static TGeoTarvoSurface* CreateFromSelection(TGeometryList& List);

    TTarvoSurface& Surface() const { return *FSurface; }
    bool GetDrawBlends() const { return FDrawBlends; }
    bool GetDrawCurves() const { return FDrawCurves; }
    void SetDrawBlends(bool Value);
    void SetDrawCurves(bool Value);

    // ---- Names of the document's nodes ----
    // The Tarvo curve or surface of that name, the name compared without regard to case, in the
    // surface's list or, from a closed group, in the lists around it.
    TNode* FindNode(const std::string& Name) override;
    std::unique_ptr<TNodes> Nodes() override;
    std::string ClosedGroupHolding(const std::string& Name) override;
    bool GivingNodesBack() override;
    // FindNode restricted to Tarvo curves.
    TTarvoCurve* FindCurve(const std::string& Name);

    // A curve of that name that the surface may take becomes a definition curve (one undoable
    // change); any other name is ignored.
    void AddDefinitionCurve(const std::string& Name);
    void RemoveDefinitionCurve(const std::string& Name);
    // The names of the document's Tarvo curves that the surface may take, in document order.
    std::vector<std::string> CandidateCurves();
    // The names of the Tarvo curve entities selected in the document, in document order.
    std::vector<std::string> SelectedCurveNames();

    // ---- Overrides ----
    TDataObject GetDataObject() override;
    std::uint8_t GetSelectionType() override { return 4; }
    TSurface* GetSurface() override;
    std::string GetName() const override;
    void SetName(const std::string& Value) override;
    void Recalculate() override;
    void Assign(const TGeometry& Source) override;
    void AfterListChange() override;
    void HandleMessage(TGeoMessage& Message) override;
    std::vector<std::string> OtherNamesListed() const override;
    // The curves the surface lists too.
    void NamesStandingFor(const TGeometry& Target, const std::string& Named, std::vector<TNameStanding>& Names) override;
    void CreateRenderer() override;
    void AddToSurfaceAnalysis(TSurfaceAnalysis& Analysis) override;
    // "its curve <name> stands in the closed group <group>" for the first curve it names that stands in
    // a closed group, out of its reach.
    std::string WhyCurveLacking() override;
    void Draw(IGraphics& View) override;
    void DrawOutline(IGraphics& View) override;
    std::unique_ptr<TPolygonList> CreatePolygonRepresentation(std::uint8_t Purpose) override;
    void Query(TGeometryQuery& Query) override;
    IGeometryFrame* CreateFrame(void* Owner) override;
    void UpdateFrame() override;
    void AddMenuItems(TMenuItem& Root) override;
    void UpdateMenuItems(TMenuItem& Root) override;
    // "[TTarvoSurface]", the surface block, the switches that are on, the colour, an empty line.
    void SaveToText(TTextWriter& Out) override;
    void LoadFromText(TTextReader& In) override;

    // The node of an entity whose data object is a node (a Tarvo curve or surface); nullptr for any
    // other entity and for nullptr.
    static TNode* NodeOf(TGeometry* Entity);
    // Adds Reference's name to Names when it is not attached and stands for Target, which the list knows
    // as Named: the node found under that name outward from Holder's list. LetGo is what the holder
    // does when Target is deleted.
    static void NodeNameStandingFor(TNodeReference& Reference, const TGeometry& Holder, const TGeometry& Target,
                                    const std::string& Named, std::vector<TNameStanding>& Names, std::function<void()> LetGo);
    // Nothing is selected but Tarvo curves (also when nothing is selected).
    static bool OnlyTarvoCurvesSelected(const TGeometryList& List);

protected:
    // An entity of a derived class over its own node, named Name.
    TGeoTarvoSurface(std::unique_ptr<TTarvoSurface> Node, const std::string& Name);
    // The selected Tarvo curves of List, in document order, become definition curves of Entity.
    static void AddSelectedCurves(TGeoTarvoSurface& Entity, TGeometryList& List);

    // The construction drawn before the surface: the row splines and the curves when asked for.
    virtual void DrawConstruction(IGraphics& View);
    // The popup items that show or hide the construction.
    virtual void AddConstructionMenuItems();
    // The display switches of the section, in their order, with their states.
    virtual std::vector<std::pair<const char*, bool>> Switches() const;
    // A switch of the section that this class does not know; the base ignores it.
    virtual void LoadSwitch(const std::string& Key, bool On) {}
    // Sets a display switch of the section: the file keeps it, so a change is one undo step and marks
    // the document modified.
    void SetSwitch(bool& Switch, bool Value);

    bool FDrawBlends = false;
    bool FDrawCurves = false;
    // The curves around its closed group are being bound: the rebuild this asks for is no edit.
    bool FBindingQuietly = false;

private:
    template <class F>
    void Change(F Body);
    // Binds each listed curve not bound yet that is found now; a curve found invalidates the surface,
    // as a change recorded for undo when Record. True when one was found.
    bool BindCurvesFound(bool Record);

    std::unique_ptr<TTarvoSurface> FSurface;
};

}  // namespace sarnova
