// The view's input: mouse, wheel and keys become camera drags of the interaction mode, point and
// rectangle selection through the view's events, or calls into the editor that is installed, each
// of those inside an overlay bracket so the editor can draw its feedback onto the shown frame.
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "foundation/ThenClose.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/OpenGLHelpers.h"
#include "views/OpenGLView.h"

namespace sarnova {

namespace {

// The 16-bit stipple of selection and drag-box bands: DrawBandXor passes it to glLineStipple with
// factor 1, so each bit decides one pixel of the outline, repeating every 16 pixels.
constexpr std::uint16_t SelectBandPattern = 0x7777;
// The stipple of zoom-window bands, used the same way as the selection one.
constexpr std::uint16_t ZoomBandPattern = 0x5555;
// The cursor of selection by region, shown while Shift is held.
constexpr TCursor RegionCursor = 22;

// The view's side of the navigation drags, by interaction mode.
struct TModeDrag {
    // The mode a row serves; Begin and Drag get the mouse in the view's pixels, End gets nothing.
    TInteractionMode Mode;
    void (TOpenGLView::*Begin)(int, int);
    void (TOpenGLView::*Drag)(int, int);
    void (TOpenGLView::*End)();
};

// MouseDown, MouseUp and MouseMove dispatch the navigation modes through this table; a mode
// without a row gets no drag, because FindModeDrag returns null and the handlers then do nothing.
constexpr TModeDrag ModeDrags[] = {
    {imPan, &TOpenGLView::PanBegin, &TOpenGLView::PanDrag, &TOpenGLView::PanEnd},
    {imZoom, &TOpenGLView::ZoomBegin, &TOpenGLView::ZoomDrag, &TOpenGLView::ZoomEnd},
    {imRotateWorld, &TOpenGLView::RotateWorldBegin, &TOpenGLView::RotateWorldDrag, &TOpenGLView::RotateWorldEnd},
    {imRotateView, &TOpenGLView::RotateViewBegin, &TOpenGLView::RotateViewDrag, &TOpenGLView::RotateViewEnd},
    {imRotateCamera, &TOpenGLView::RotateCameraBegin, &TOpenGLView::RotateCameraDrag, &TOpenGLView::RotateCameraEnd},
    {imFieldOfView, &TOpenGLView::FieldOfViewBegin, &TOpenGLView::FieldOfViewDrag, &TOpenGLView::FieldOfViewEnd},
    {imFly, &TOpenGLView::FlyBegin, &TOpenGLView::FlyDrag, &TOpenGLView::FlyEnd},
    {imZoomWindow, &TOpenGLView::ZoomWindowBegin, &TOpenGLView::ZoomWindowDrag, &TOpenGLView::ZoomWindowEnd},
    {imDragBox, &TOpenGLView::DragBoxBegin, &TOpenGLView::DragBoxDrag, &TOpenGLView::DragBoxEnd},
};

// A linear search where the first row with the mode wins; null for the selection modes and any
// other mode without a row.
const TModeDrag* FindModeDrag(TInteractionMode Mode) {
    for (const TModeDrag& D : ModeDrags)
        if (D.Mode == Mode) return &D;
    return nullptr;
}

// The modes in which a left press picks or goes to the editor instead of moving the camera.
bool IsSelectionMode(TInteractionMode Mode) { return Mode == imNone || Mode == imUser; }

// Runs an editor call inside an overlay bracket. The bracket is opened here when none is open and
// closed afterwards, also when the call throws; inside one that was already open, what the call drew
// is presented.
template <class F>
void InOverlay(TOpenGLView& View, F&& Call) {
    // This call owns the bracket only when none is open and no render is under way; otherwise the
    // bracket it begins is left to its owner and closed there.
    const bool Opened = !(View.GetStateFlags() & (vfOverlay | vfRendering));
    View.BeginOverlayDraw();
    // Ends a bracket opened here; inside a bracket opened elsewhere it only shows what was drawn,
    // and the bracket stays open.
    auto Close = [&] {
        if (Opened)
            View.EndOverlayDraw();
        else if (View.GetStateFlags() & vfOverlay)
            View.PresentIfDrawn();
    };
    // The editor's error is the one worth reporting.
    ThenClose(Call, Close);
}

// Clears vfDragging when the scope ends, also when a handler throws: a failed handler must not leave
// the view believing a drag is under way (no zoom, no mode change from then on).
class TDragEnd {
public:
    // Keeps a reference, so the view must outlive the guard; every use here is a stack object
    // inside a view method.
    explicit TDragEnd(TOpenGLView& View) : View(View) {}
    ~TDragEnd() { View.SetStateFlag(vfDragging, false); }
    // Not copyable, so the flag is cleared once per guarded scope.
    TDragEnd(const TDragEnd&) = delete;
    TDragEnd& operator=(const TDragEnd&) = delete;

private:
    TOpenGLView& View;
};

}  // namespace

std::string InteractionModeHint(TInteractionMode Mode, TCameraMode Projection) {
    switch (Mode) {
        case imPan: return "Left Click to Pan, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
        case imZoom:
            // Ctrl+Left is offered only where MouseDown acts on it: a field-of-view drag needs
            // imZoom in perspective.
            if (Projection == cmPerspective)
                return "Left Click to Zoom, Ctrl+Left Click to change FOV, Middle Click to Pan, MouseWheel Up/Down "
                       "to Zoom In/Out";
            return "Left Click to Zoom, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
        case imRotateWorld:
            return "Left Click Rotate about World, Ctrl+Left Click to Rotate Camera, Middle Click to Pan, MouseWheel "
                   "Up/Down to Zoom In/Out";
        case imRotateView:
            return "Left Click Rotate about Camera Lookat, Ctrl+Left Click to Rotate Camera, Middle Click to Pan, "
                   "MouseWheel Up/Down to Zoom In/Out";
        case imRotateCamera:
            return "Left Click to Rotate Camera, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
        case imFieldOfView: return "Left Click to change FOV, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
        case imFly: return "Left Click to Fly, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
        case imUser: return "Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection";
        case imZoomWindow:
            return "Left Click to Zoom Window, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
        case imDragBox: return "Left Click to Drag Box, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
        default: return "";
    }
}

// ---- Mouse ----

void TOpenGLView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Taking the focus on any press makes the following keys reach KeyDown, KeyPress and the
    // editor.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (Button == mbRight) {
        // The right press decides now whether the menu may open; GetPopupMenu reads the flag when
        // the context-menu event arrives.
        SetStateFlag(vfPopupAllowed, !Editor || Editor->AllowPopupMenu());
        // A right press during a band drag ends the band without selecting anything.
        if ((State & vfDragging) && (State & vfRubberBand)) EndRubberBand();
    }
    if (Button == mbMiddle) {
        // The middle button pans in every interaction mode, unless another drag is already
        // running.
        if (State & vfDragging) return;
        // Saved so that the middle release can put back the cursor the pan replaced.
        SavedCursor = Cursor;
        PanBegin(X, Y);
        // Set after PanBegin, so the pan is known as the middle button's: the left-button paths
        // and the mode-drag release ignore it.
        State |= vfMiddlePan;
        return;
    }
    // Navigation modes, or any press during a middle pan: only the left button starts a drag, and
    // nothing starts while a middle pan runs.
    if (!IsSelectionMode(InteractionMode) || (State & vfMiddlePan)) {
        if (Button != mbLeft || (State & vfMiddlePan)) return;
        // Ctrl+Left switches to a field-of-view drag (imZoom in perspective) or a camera rotation
        // (imRotateWorld, imRotateView); in other modes Ctrl+Left does nothing.
        if (Shift & ssCtrl) {
            if (InteractionMode == imZoom && Camera->GetMode() == cmPerspective)
                FieldOfViewBegin(X, Y);
            else if (InteractionMode == imRotateWorld || InteractionMode == imRotateView)
                RotateCameraBegin(X, Y);
            return;
        }
        if (const TModeDrag* D = FindModeDrag(InteractionMode)) (this->*D->Begin)(X, Y);
        return;
    }

    // The mode at the press decides what the release does, also when the interaction mode changes
    // during the drag.
    DragMode = InteractionMode;
    if (Editor) {
        EditorMouseDown(Button, Shift, X, Y);
        return;
    }
    // Without an editor, Shift+Left with OnSelectRect begins a region band at once; otherwise
    // OnSelectPoint picks and may set Action: saDragRectangle asks for a band (only with
    // OnSelectRect), saMouseDrag passes the press on to OnMouseDown, anything else ends it here.
    if (OnSelectPoint && Button == mbLeft) {
        TSelectAction Action = saDragRectangle;
        if (!(Shift & ssShift) || !OnSelectRect) {
            Action = saDoNothing;
            OnSelectPoint(*this, X, Y, Shift, Action);
        }
        // What the pick changed is painted before a band freezes the frame.
        PaintPending();
        if (OnSelectRect && Action == saDragRectangle) {
            SetCursor(crCross);
            BeginRubberBand(X, Y, SelectBandPattern);
            return;
        }
        if (Action != saMouseDrag) return;
    }
    // Reached by non-left presses, by presses when OnSelectPoint is unassigned, and by picks that
    // answered saMouseDrag.
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TOpenGLView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbMiddle) {
        // Only a pan that the middle button began is ended by its release.
        if (!(State & vfMiddlePan)) return;
        PanEnd();
        State &= ~vfMiddlePan;
        SetCursor(SavedCursor);
        return;
    }
    // Navigation release, chosen by DragMode, the mode at the press; a release during a middle pan
    // is ignored.
    if (!IsSelectionMode(DragMode) || (State & vfMiddlePan)) {
        // A release without a drag is dropped: a Ctrl press with no Ctrl action, a drag box
        // without OnDragRect, or a drag already ended by a move without buttons.
        if (Button != mbLeft || !(State & vfDragging) || (State & vfMiddlePan)) return;
        // Cleared before End so that End's render is a full draw, not a drag preview.
        State &= ~vfDragging;
        if (const TModeDrag* D = FindModeDrag(DragMode)) (this->*D->End)();
        return;
    }

    if (Editor) {
        EditorMouseUp(Button, Shift, X, Y);
        return;
    }
    // Clears vfDragging on each path below, also when OnMouseUp or OnSelectRect throws.
    const TDragEnd Ends(*this);
    if (!(State & vfRubberBand) || Button != mbLeft) {
        if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
        return;
    }
    const TRect Rect = EndRubberBand();
    // Shift still held brings back the region cursor.
    SetCursor((Shift & ssShift) ? RegionCursor : crDefault);
    // A band of a few pixels is a click that slipped, not a region.
    if (OnSelectRect && Rect.Left + 3 < Rect.Right && Rect.Top + 3 < Rect.Bottom) OnSelectRect(*this, Rect, Shift);
}

void TOpenGLView::MouseMove(TShiftState Shift, int X, int Y) {
    if (State & vfMiddlePan) {
        // The release may come outside the view; the pan ends at the first move without the button.
        if (Shift & ssMiddle)
            PanDrag(X, Y);
        else if (State & vfDragging)
            PanEnd();
        return;
    }
    // A band follows the mouse in every mode, and nothing else happens during it.
    if (State & vfRubberBand) {
        MoveRubberBand(X, Y);
        return;
    }
    if (IsSelectionMode(InteractionMode)) {
        if (Editor)
            EditorMouseMove(Shift, X, Y);
        else if (OnMouseMove)
            OnMouseMove(this, Shift, X, Y);
        // The world location is reported on each move in the selection modes, with or without a
        // button held.
        DoMouseLocation(X, Y);
        return;
    }
    if (!(State & vfDragging)) return;
    const TModeDrag* D = FindModeDrag(DragMode);
    if (!D) return;
    // A move with no button held: the release went elsewhere (another window took the mouse). The drag
    // ends here; left on, every later frame would be drawn as a drag preview.
    if (!(Shift & (ssLeft | ssRight | ssMiddle))) {
        // Cleared before End, as in MouseUp, so End's render is a full draw.
        State &= ~vfDragging;
        (this->*D->End)();
        return;
    }
    (this->*D->Drag)(X, Y);
}

bool TOpenGLView::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
    if (WheelDelta > 0 && !(State & vfRubberBand))
        ZoomIn();
    else
        ZoomOut();
    return true;
}

void TOpenGLView::DoMouseEnter() {
    // Editors that follow every move show their feedback on entering and hide it on leaving,
    // inside a bracket so it lands on the shown frame.
    if (Editor && (Editor->GetEditorFlags() & efAllMoves)) InOverlay(*this, [this] { Editor->ShowFeedback(); });
    if (OnMouseEnter) OnMouseEnter(this);
}

void TOpenGLView::DoMouseLeave() {
    // A release outside the view may never arrive, so leaving during a middle pan ends it;
    // MouseUp's middle path does not read the position.
    if (State & vfMiddlePan) MouseUp(mbMiddle, 0, -1, -1);
    if (Editor && (Editor->GetEditorFlags() & efAllMoves)) InOverlay(*this, [this] { Editor->HideFeedback(); });
    if (OnMouseLeave) OnMouseLeave(this);
}

QMenu* TOpenGLView::GetPopupMenu() const {
    if (!(State & vfPopupAllowed) || (State & vfRubberBand)) return nullptr;
    return PopupMenu;
}

void TOpenGLView::DoMouseLocation(int X, int Y) {
    // Returns before ScreenToWorld when nobody listens.
    if (!OnMouseLocation) return;
    TMVector P = ScreenToWorld(X, Y);
    // The editor may change P before it is reported.
    if (Editor) Editor->GetCursorLocation(*this, {X, Y}, P);
    OnMouseLocation(this, P.X, P.Y, P.Z);
}

void TOpenGLView::DoSelectionHint(int X, int Y, std::string& Hint) {
    if (OnSelectionHint) OnSelectionHint(this, X, Y, Hint);
}

void TOpenGLView::PaintPending() {
    // Paints of the view wait as an update request of its window.
    if (isVisible()) QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

// ---- Editor hand-off ----

void TOpenGLView::EditorMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!Editor) return;
    // The right button then opens the menu instead.
    if (Button == mbRight && PopupMenu && PopupAutoPopup && Editor->AllowPopupMenu()) return;
    // The drag mark lets EditorMouseUp's guard clear it; a pending OpenGL error throws before the
    // editor is called and ends the press in the Qt handler's report.
    auto PassPress = [&] {
        State |= vfDragging;
        CheckGLError();
        InOverlay(*this, [&] { Editor->MouseDown(*this, Button, Shift, X, Y); });
    };
    // Editors that do not select points get every press as it is.
    if (!(Editor->GetEditorFlags() & efSelectPoints)) {
        PassPress();
        return;
    }
    // Shift begins a band without a pick; otherwise the editor picks and sets Action.
    TSelectAction Action = saDragRectangle;
    if (!(Shift & ssShift)) {
        Action = saDoNothing;
        InOverlay(*this, [&] { Editor->SelectPoint(*this, X, Y, Shift, Action); });
    }
    // A pick may end the editing and take the editor away.
    if (!Editor) return;
    if (Action == saDragRectangle) {
        SetCursor(crCross);
        PaintPending();
        BeginRubberBand(X, Y, SelectBandPattern);
    } else if (Action == saMouseDrag || (Editor->GetEditorFlags() & efAllMoves)) {
        PassPress();
    }
}

void TOpenGLView::EditorMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Unlike MouseUp, the editor receives a band's rectangle of any size.
    if (State & vfRubberBand) {
        const TRect Rect = EndRubberBand();
        if (Shift & ssShift)
            SetCursor(RegionCursor);
        else if (Editor)
            Editor->UpdateCursor();
        if (Editor) InOverlay(*this, [&] { Editor->SelectRect(*this, Rect, Shift); });
        return;
    }
    // Clears the mark PassPress set, also when the editor's release throws.
    const TDragEnd Ends(*this);
    if (Editor) InOverlay(*this, [&] { Editor->MouseUp(*this, Button, Shift, X, Y); });
}

void TOpenGLView::EditorMouseMove(TShiftState Shift, int X, int Y) {
    if (!Editor) return;
    const std::uint8_t Flags = Editor->GetEditorFlags();
    // efAllMoves passes every move; efDragMoves only moves with a button held.
    if ((Flags & efAllMoves) || ((Flags & efDragMoves) && (Shift & (ssLeft | ssRight | ssMiddle))))
        InOverlay(*this, [&] { Editor->MouseMove(*this, Shift, X, Y); });
}

// ---- Keys ----

bool TOpenGLView::EditorWantsKeys() const {
    // Keys go to the editor only with efKeys and no band showing, otherwise to the view's key
    // events.
    return Editor && (Editor->GetEditorFlags() & efKeys) && !(State & vfRubberBand);
}

void TOpenGLView::KeyDown(TKeyCode& Key, TShiftState Shift) {
    // Shift shows the region cursor in the selection modes while nothing is dragged; KeyUp puts
    // the cursor back only while the region cursor is still shown.
    if (Key == VK_SHIFT && IsSelectionMode(InteractionMode) && !(State & vfDragging)) SetCursor(RegionCursor);
    if (EditorWantsKeys())
        InOverlay(*this, [&] { Editor->KeyDown(Key, Shift); });
    else if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TOpenGLView::KeyUp(TKeyCode& Key, TShiftState Shift) {
    if (Key == VK_SHIFT && Cursor == RegionCursor) UpdateCursor();
    if (EditorWantsKeys())
        InOverlay(*this, [&] { Editor->KeyUp(Key, Shift); });
    else if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TOpenGLView::KeyPress(char32_t& Key) {
    if (EditorWantsKeys())
        InOverlay(*this, [&] { Editor->KeyPress(Key); });
    else if (OnKeyPress)
        OnKeyPress(this, Key);
}

// ---- Rubber band ----

void TOpenGLView::BeginRubberBand(int X, int Y, std::uint16_t Pattern) {
    // vfDragging marks the band as a drag too, so the navigation modes' releases and TDragEnd
    // clear it.
    State |= vfDragging | vfRubberBand;
    DragStart = {X, Y};
    BandPattern = Pattern;
    // The band is kept in OpenGL window coordinates, y up: with a client height of 400, a press at
    // y 100 becomes 300.
    const int GLY = GetClientHeight() - Y;
    BandRect = {X, GLY, X, GLY};
    // The first outline is drawn on the first move, so a press without a move leaves the frame
    // unchanged.
    BandShown = false;
    Present();
}

void TOpenGLView::MoveRubberBand(int X, int Y) {
    if (!(State & vfRubberBand)) return;
    // Drawing the old outline again with exclusive-or erases it before the new one goes on.
    if (BandShown) DrawBandXor();
    BandRect.Right = X;
    BandRect.Bottom = GetClientHeight() - Y;
    DrawBandXor();
    BandShown = true;
    Present();
}

TRect TOpenGLView::EndRubberBand() {
    // The outline is erased before the flags clear, so the frame is left as it was before the
    // band.
    if (BandShown) DrawBandXor();
    BandShown = false;
    Present();
    State &= ~(vfDragging | vfRubberBand);
    const int H = GetClientHeight();
    // Back to pixels, y down, and normalised: with height 400, Top 300 and Bottom 250 give rows
    // 100 and 150, so the rectangle runs from 100 to 150.
    const int Y1 = H - BandRect.Top;
    const int Y2 = H - BandRect.Bottom;
    return {std::min(BandRect.Left, BandRect.Right), std::min(Y1, Y2), std::max(BandRect.Left, BandRect.Right),
            std::max(Y1, Y2)};
}

void TOpenGLView::DrawBandRectangle() {
    // Through the pixel centres, so that each edge covers one row or column of pixels exactly.
    const double X1 = BandRect.Left + 0.5;
    const double X2 = BandRect.Right + 0.5;
    const double Y1 = BandRect.Top - 0.5;
    const double Y2 = BandRect.Bottom - 0.5;
    glBegin(GL_LINE_LOOP);
    glVertex2d(X1, Y1);
    glVertex2d(X2, Y1);
    glVertex2d(X2, Y2);
    glVertex2d(X1, Y2);
    glEnd();
}

void TOpenGLView::DrawBandXor() {
    if (!(State & vfContextReady)) return;
    MakeCurrent();
    {
        // Everything changed below is undone by glPopAttrib, so the draw state that SetDrawState
        // tracks stays true to OpenGL.
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT |
                     GL_CURRENT_BIT);
        glEnable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_XOR);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, BandPattern);
        glLineWidth(1);
        // With exclusive-or the pixels shown depend on the frame under them; only drawing the same
        // colour twice is exact.
        SetGLColor(AxisIconColor);
        // The matrix savers live in the inner block, so they end before glPopAttrib runs.
        const TGLMatrixSaver KeepProjection(GL_PROJECTION);
        glLoadIdentity();
        // One unit per pixel with the origin at the lower left, so BandRect's coordinates are used
        // as they are.
        glOrtho(0, GetClientWidth(), 0, GetClientHeight(), -110, 110);
        const TGLMatrixSaver KeepModelView(GL_MODELVIEW);
        glLoadIdentity();
        DrawBandRectangle();
    }
    glPopAttrib();
    CheckGLError();
}

void TOpenGLView::ZoomWindowBegin(int X, int Y) {
    // Saved so that ZoomPrevious can go back from the window zoom.
    SaveCameraState();
    // MouseDown sets no DragMode for navigation modes; without this, the release and moves would
    // not find this mode's row.
    DragMode = imZoomWindow;
    BeginRubberBand(X, Y, ZoomBandPattern);
}

void TOpenGLView::ZoomWindowDrag(int X, int Y) { MoveRubberBand(X, Y); }

// ZoomWindow ignores a rectangle 5 pixels wide and high or less, so a click only ends the band.
void TOpenGLView::ZoomWindowEnd() { ZoomWindow(EndRubberBand()); }

void TOpenGLView::DragBoxBegin(int X, int Y) {
    // Without OnDragRect no band begins and vfDragging stays clear, so the release is dropped.
    if (!OnDragRect) return;
    DragMode = imDragBox;
    BeginRubberBand(X, Y, SelectBandPattern);
}

void TOpenGLView::DragBoxDrag(int X, int Y) { MoveRubberBand(X, Y); }

void TOpenGLView::DragBoxEnd() {
    // The release has cleared vfDragging already; the band tells whether this drag began.
    if (!(State & vfRubberBand)) return;
    const TRect Rect = EndRubberBand();
    if (OnDragRect) OnDragRect(this, Rect);
}

// ---- Qt's events ----

TPoint TOpenGLView::EventPixel(const QPointF& Position) const {
    // Qt gives positions in device-independent units and OpenGL works in device pixels: at ratio
    // 1.5 a position of 10.4 becomes 15.6 and then pixel 15.
    const double Ratio = devicePixelRatioF();
    return {static_cast<int>(std::floor(Position.x() * Ratio)), static_cast<int>(std::floor(Position.y() * Ratio))};
}

void TOpenGLView::Guarded(const std::function<void()>& Handler) {
    // Nothing may leave an event handler into Qt's loop: errors go where the program shows them.
    try {
        // Only std::exception is caught and reported; other throws are not.
        Handler();
    } catch (const std::exception& E) {
        ReportError(E);
    }
}

void TOpenGLView::HandleMousePress(QMouseEvent* Event, TShiftState Extra) {
    TMouseButton Button;
    // Buttons with no mapping are ignored, so the event goes on to the parent.
    if (!QtMouseButton(Event->button(), Button)) {
        Event->ignore();
        return;
    }
    const TPoint P = EventPixel(Event->position());
    // Extra adds ssDouble, so a double click reaches MouseDown as a press with that flag.
    const TShiftState Shift = QtShiftState(Event->modifiers(), Event->buttons()) | Extra;
    Guarded([&] { MouseDown(Button, Shift, P.X, P.Y); });
}

void TOpenGLView::mousePressEvent(QMouseEvent* Event) { HandleMousePress(Event, 0); }

void TOpenGLView::mouseDoubleClickEvent(QMouseEvent* Event) { HandleMousePress(Event, ssDouble); }

void TOpenGLView::mouseReleaseEvent(QMouseEvent* Event) {
    TMouseButton Button;
    if (!QtMouseButton(Event->button(), Button)) {
        Event->ignore();
        return;
    }
    const TPoint P = EventPixel(Event->position());
    const TShiftState Shift = QtShiftState(Event->modifiers(), Event->buttons());
    Guarded([&] { MouseUp(Button, Shift, P.X, P.Y); });
}

void TOpenGLView::mouseMoveEvent(QMouseEvent* Event) {
    const TPoint P = EventPixel(Event->position());
    const TShiftState Shift = QtShiftState(Event->modifiers(), Event->buttons());
    Guarded([&] { MouseMove(Shift, P.X, P.Y); });
}

void TOpenGLView::wheelEvent(QWheelEvent* Event) {
    // A sideways turn is not a zoom.
    const int Delta = Event->angleDelta().y();
    if (Delta == 0) {
        // Ignored, so the parent may scroll sideways.
        Event->ignore();
        return;
    }
    const TPoint P = EventPixel(Event->position());
    const TShiftState Shift = QtShiftState(Event->modifiers(), Event->buttons());
    // Starts true, so a wheel handler that throws still accepts the event.
    bool Handled = true;
    Guarded([&] { Handled = DoMouseWheel(Shift, Delta, P); });
    Event->setAccepted(Handled);
}

void TOpenGLView::keyPressEvent(QKeyEvent* Event) {
    TKeyCode Key = QtKeyToVirtualKey(Event->key(), Event->modifiers());
    const TShiftState Shift = QtShiftState(Event->modifiers(), Qt::NoButton);
    Guarded([&] {
        // Key 0 is a key with no virtual-key code; only the characters it typed are passed on.
        if (Key != 0) KeyDown(Key, Shift);
        // The characters the key typed, as the platform sends them after the key itself; Delete types
        // none there.
        for (const char32_t C : Event->text().toUcs4()) {
            if (C == 0x7F) continue;
            char32_t Char = C;
            KeyPress(Char);
        }
    });
}

void TOpenGLView::keyReleaseEvent(QKeyEvent* Event) {
    // A held key repeats its press only.
    if (Event->isAutoRepeat()) return;
    TKeyCode Key = QtKeyToVirtualKey(Event->key(), Event->modifiers());
    // Releases without a virtual-key code reach no handler.
    if (Key == 0) return;
    const TShiftState Shift = QtShiftState(Event->modifiers(), Qt::NoButton);
    Guarded([&] { KeyUp(Key, Shift); });
}

void TOpenGLView::enterEvent(QEnterEvent* Event) {
    QOpenGLWidget::enterEvent(Event);
    Guarded([this] { DoMouseEnter(); });
}

void TOpenGLView::leaveEvent(QEvent* Event) {
    QOpenGLWidget::leaveEvent(Event);
    Guarded([this] { DoMouseLeave(); });
}

void TOpenGLView::contextMenuEvent(QContextMenuEvent* Event) {
    QMenu* Menu = GetPopupMenu();
    // With PopupAutoPopup off the event is ignored and the right press is left to the editor.
    if (!Menu || !PopupAutoPopup) {
        Event->ignore();
        return;
    }
    Menu->popup(Event->globalPos());
}

bool TOpenGLView::focusNextPrevChild(bool) { return false; }

bool TOpenGLView::event(QEvent* Event) {
    // Tooltips are answered here only in the selection modes, with no editor and with
    // OnSelectionHint assigned; everything else goes to Qt.
    if (Event->type() != QEvent::ToolTip || !IsSelectionMode(InteractionMode) || Editor || !OnSelectionHint)
        return QOpenGLWidget::event(Event);
    auto* Help = static_cast<QHelpEvent*>(Event);
    const TPoint P = EventPixel(Help->pos());
    std::string Hint;
    Guarded([&] { DoSelectionHint(P.X, P.Y, Hint); });
    if (Hint.empty()) {
        // An empty hint hides any tip still shown and consumes the event, so Qt shows no tip of
        // its own.
        QToolTip::hideText();
        return true;
    }
    // The tip stays until the mouse leaves the pixels around it; the next rest asks again.
    const QRect Around(Help->pos() - QPoint(1, 1), QSize(3, 3));
    // INT_MAX milliseconds: the tip does not time out, only the mouse leaving the rectangle hides
    // it.
    QToolTip::showText(Help->globalPos(), QString::fromStdString(Hint), this, Around, INT_MAX);
    return true;
}

}  // namespace sarnova
