// The "Hydrostatics" tool window: the particulars of one hull at an editable draught, recomputed
// whenever the hull changes, with the waterplane and the centre of buoyancy drawn in the 3-D views.
#pragma once
#include <memory>
#include <string>

#include "foundation/Geom.h"
#include "shell/ToolWindow.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace sarnova {

class IGraphics;
class TGeoMessage;
class TGeometry;
class TGeometryReference;
class THullHydrostatics;
class TVkGrid;
struct THydrostaticsData;

class THydrostaticsFloatForm : public TToolWindowForm {
    Q_OBJECT
public:
    explicit THydrostaticsFloatForm(QWidget* Parent = nullptr);
    ~THydrostaticsFloatForm() override;

    TGeometry* GetHull() const { return Hull; }
    double GetDraught() const { return Draught; }
    const TMPlane& GetWaterPlane() const { return WaterPlane; }
    const TMVector& GetCentreOfBuoyancy() const { return CentreOfBuoyancy; }

    void HandleMessage(TGeoMessage& Message);
    // A hull object becomes the hull at half its height; anything else (nullptr too) clears it.
    void SetHull(TGeometry* Entity);
    // The hull's name, its class description in parentheses when it has none; empty without a hull.
    std::string HullName() const;
    // The hull object of that name in the active document, when it is not the hull already.
    void SelectHullByName(const std::string& Text);
    // The active document's selected hull, when it is not the hull already.
    void SelectFromDocument();
    // A different draught is stored and recomputed.
    void SetDraught(double Value);
    // The particulars of the hull at Draught into R; a cleared R without a hull or sections. The
    // method label says where the figures come from, or why the hull is refused. The hull's
    // hydrostatic object is made once and kept until the hull changes or another is chosen.
    void ComputeHydrostatics(THydrostaticsData& R, double AtDraught);
    // The kept hydrostatic object goes: the next figures make it afresh. It is let go of once the
    // window is back waiting for the user (or when the next one goes), not while the user waits for
    // the next figures: giving back the room of a large hull's tables costs as long as making a
    // good part of them.
    void ForgetHydrostatics();
    // Whether the window is still making the rest of its hull's tables, a piece at a time between
    // the user's input.
    bool MakingTables() const;
    void Recalculate();
    void ShowEmpty();
    void ShowHydrostatics(const THydrostaticsData& R);
    // Called by the hub when a view draws: the centre of buoyancy and the blended waterplane.
    void DrawWaterplane(IGraphics& View);
    // Every non-empty name of a hull object of the active document, in document order.
    void FillHullNames();

    QComboBox* ComboBox1;
    QPushButton* UpdateButton;
    QPushButton* SelectButton;
    TVkGrid* VkGrid1;
    QLabel* MethodLabel;

protected:
    void ShowNoDocument() override;

private:
    // The hull's name in the box, shown from its start however narrow the box (the whole name in
    // its tip).
    void ShowHullName();
    std::unique_ptr<TGeometryReference> HullRef;
    TGeometry* Hull = nullptr;
    // The hull's hydrostatics as made for it, or why it was refused; Made once tried.
    std::unique_ptr<THullHydrostatics> Hydrostatics;
    std::string Refusal;
    bool Made = false;
    // Once the first figures of a hull are shown, the rest of its tables are made while the window
    // waits for the user, a piece at a time, so that a draught typed afterwards finds them and the
    // window answers meanwhile.
    QTimer* CompleteTables;
    // The hydrostatic object forgotten last, until the window waits for the user again.
    std::unique_ptr<THullHydrostatics> Forgotten;
    QTimer* ReleaseForgotten;
    double Draught = 0;
    TMPlane WaterPlane;
    TMVector CentreOfBuoyancy;
};

// The window, made on first use.
THydrostaticsFloatForm* GetHydrostaticsFloatForm();

}  // namespace sarnova
