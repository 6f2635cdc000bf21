/*
 * Tests the vector-picking panel. Free functions turn a point picked in the unit disc into a pose
 * of pitch, yaw, axis and direction, map pixels onto the projection plane, format the angle labels
 * and count the bands. The widget owns an OpenGL child and reports a drag through OnChange while
 * moving and OnChanged on release. The pose and geometry tests are pure arithmetic; the widget
 * tests need the panel shown and settled before its context exists.
 */
#include <gtest/gtest.h>

#include <QOpenGLWidget>

#include <cmath>

#include "ControlsTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "controls/VkVectorPanel.h"

namespace sarnova {
namespace {

void ExpectVector(const TMVector& V, double X, double Y, double Z) {
    EXPECT_NEAR(V.X, X, 1e-9);
    EXPECT_NEAR(V.Y, Y, 1e-9);
    EXPECT_NEAR(V.Z, Z, 1e-9);
}

TEST(VectorPanelPose, TiltsThePoleTowardThePickedPoint) {
    // Arguments are x, y, the snapping flag and the step; a pick at the centre leaves the pole on
    // +z.
    const TVectorPanelPose Centre = VectorPanelPose(0, 0, false, 5);
    EXPECT_EQ(Centre.Pitch, 0);
    ExpectVector(Centre.Direction, 0, 0, 1);

    const TVectorPanelPose Pose = VectorPanelPose(0.6, 0, false, 5);
    EXPECT_EQ(Pose.Pitch, 35);  // arcsin 0.6 = 36.87 degrees, in steps of 5
    EXPECT_EQ(Pose.Yaw, 0);
    // The direction stays exact, 0.6 over and 0.8 up, even though the shown pitch was stepped down
    // to 35.
    ExpectVector(Pose.Direction, 0.6, 0, 0.8);

    const TVectorPanelPose Quarter = VectorPanelPose(0, -0.6, false, 5);
    // A pick on the negative y axis gives a yaw of -90.
    EXPECT_NEAR(Quarter.Yaw, -90, 1e-9);
    ExpectVector(Quarter.Direction, 0, -0.6, 0.8);

    // Outside the unit circle the pole lies in the xy-plane.
    const TVectorPanelPose Outside = VectorPanelPose(3, 4, false, 5);
    EXPECT_EQ(Outside.Pitch, 90);
    // (3, 4) has length 5, so the direction is (0.6, 0.8, 0) with a pitch of 90.
    ExpectVector(Outside.Direction, 0.6, 0.8, 0);
}

TEST(VectorPanelPose, SnappingStepsTheShownAnglesNotTheDirection) {
    const double R = std::sin(47.3 * std::acos(-1.0) / 180);
    EXPECT_EQ(VectorPanelPose(R, 0, false, 5).Pitch, 45);
    EXPECT_EQ(VectorPanelPose(R, 0, true, 1).Pitch, 45);
    // 47.3 degrees stepped by 20 gives 40.
    EXPECT_EQ(VectorPanelPose(R, 0, true, 20).Pitch, 40);

    // Yaw 33.7 degrees stepped by 10.
    const double X = std::cos(33.7 * std::acos(-1.0) / 180) * 0.5;
    const double Y = std::sin(33.7 * std::acos(-1.0) / 180) * 0.5;
    const TVectorPanelPose Snapped = VectorPanelPose(X, Y, true, 10);
    EXPECT_EQ(Snapped.Yaw, 30);
    // The axis is the in-plane unit vector 90 degrees ahead of the 30 degree yaw, (-sin 30, cos
    // 30); a radius of 0.5 gives a pitch of 30, so Z is cos 30.
    EXPECT_NEAR(Snapped.Axis.X, -0.5, 1e-9);
    EXPECT_NEAR(Snapped.Axis.Y, std::sqrt(0.75), 1e-9);
    EXPECT_NEAR(Snapped.Direction.Z, std::sqrt(0.75), 1e-9);
}

TEST(VectorPanelGeometry, ProjectionTextsAndBands) {
    double X = 0, Y = 0;
    VectorPanelProjectionRange(200, 100, X, Y);
    // The shorter side gets a range of 1.2 and the longer side scales with the aspect: 200 by 100
    // gives 2.4 by 1.2.
    EXPECT_DOUBLE_EQ(X, 2.4);
    EXPECT_DOUBLE_EQ(Y, 1.2);
    VectorPanelProjectionRange(100, 150, X, Y);
    EXPECT_DOUBLE_EQ(X, 1.2);
    EXPECT_DOUBLE_EQ(Y, 1.8);

    VectorPanelUnproject(50, 50, 100, 100, X, Y);
    EXPECT_DOUBLE_EQ(X, 0);
    EXPECT_DOUBLE_EQ(Y, 0);
    VectorPanelUnproject(75, 0, 100, 100, X, Y);
    // (75 - 50) / 50 * 1.2 = 0.6.
    EXPECT_DOUBLE_EQ(X, 0.6);
    EXPECT_DOUBLE_EQ(Y, 1.2);  // the top row is +y

    EXPECT_EQ(VectorPanelPitchText(35), "Pitch: 35\u00B0");
    // The pitch is padded to two characters and the yaw to three, each followed by a degree sign.
    EXPECT_EQ(VectorPanelPitchText(5), "Pitch:  5\u00B0");
    EXPECT_EQ(VectorPanelYawText(-90), "Yaw: -90\u00B0");
    EXPECT_EQ(VectorPanelYawText(7), "Yaw:   7\u00B0");

    // 25 and 18 match 180 divided by the angle and truncated, and 51 is 2 * 25 + 1; an angle of 0
    // gives 0 bands.
    EXPECT_EQ(VectorPanelBandCount(7), 25);
    EXPECT_EQ(VectorPanelBandSteps(7), 51);
    EXPECT_EQ(VectorPanelBandCount(10), 18);
    EXPECT_EQ(VectorPanelBandCount(0), 0);
}

TEST(VectorPanel, PicksAndDrawsInItsOwnContext) {
    TVkVectorPanel Panel;
    Panel.SetBorderStyle(bsNone);
    Panel.resize(100, 100);
    Panel.show();
    Settle();
    ASSERT_TRUE(Panel.ContextCreated());
    ExpectVector(Panel.GetDirection(), 0, 0, 1);

    int Changes = 0, Changed = 0;
    Panel.OnChange = [&](QObject*) { ++Changes; };
    Panel.OnChanged = [&](QObject*) { ++Changed; };
    // Pixel (75, 50) is the point (0.6, 0) of the sphere's plane.
    test::SendMouse(&Panel, QEvent::MouseButtonPress, {75, 50});
    EXPECT_TRUE(Panel.GetDragging());
    // Moving with the left button held fires OnChange once; OnChanged waits for the release.
    test::SendMouse(&Panel, QEvent::MouseMove, {75, 50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Changes, 1);
    ExpectVector(Panel.GetDirection(), 0.6, 0, 0.8);
    const QImage WhileDragging = Panel.findChild<QOpenGLWidget*>()->grabFramebuffer();
    test::SendMouse(&Panel, QEvent::MouseButtonRelease, {75, 50});
    EXPECT_FALSE(Panel.GetDragging());
    EXPECT_EQ(Changed, 1);
    const QImage After = Panel.findChild<QOpenGLWidget*>()->grabFramebuffer();
    ExpectVector(Panel.GetDirection(), 0.6, 0, 0.8);
    // The angles are shown only while dragging.
    EXPECT_NE(WhileDragging, After);

    // A non-unit direction reads back normalised once a frame has been drawn.
    Panel.SetDirection({0, 0, 2});
    Panel.findChild<QOpenGLWidget*>()->grabFramebuffer();
    ExpectVector(Panel.GetDirection(), 0, 0, 1);

    Panel.SnapAngle = 0;
    Panel.EnableAngleSnapping = true;
    Panel.findChild<QOpenGLWidget*>()->grabFramebuffer();
    // After a frame with snapping enabled, a snap angle of 0 reads back as 1.
    EXPECT_EQ(Panel.SnapAngle, 1);

    Panel.SetBandAngle(0);
    // A band angle of 0 is replaced by 10.
    EXPECT_EQ(Panel.GetBandAngle(), 10);
    Panel.SetBandAngle(7);
    EXPECT_EQ(Panel.GetBandAngle(), 7);
    Panel.findChild<QOpenGLWidget*>()->grabFramebuffer();
}

TEST(VectorPanel, DisabledPanelHasNoContext) {
    TVkVectorPanel Panel;
    // A panel disabled before it is shown has no OpenGL child; enabling it creates the context.
    Panel.setEnabled(false);
    EXPECT_FALSE(Panel.ContextCreated());
    EXPECT_EQ(Panel.findChild<QOpenGLWidget*>(), nullptr);
    Panel.setEnabled(true);
    EXPECT_TRUE(Panel.ContextCreated());
}

}  // namespace
}  // namespace sarnova
