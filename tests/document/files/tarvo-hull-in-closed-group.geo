[TTarvoCurve]
Name=Aft
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=4
 40.000000   0.000000   0.000000
 40.000000   2.000000   1.000000
 40.000000   3.000000   3.000000
 40.000000   3.500000   5.000000

[TTarvoCurve]
Name=Mid
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=4
 50.000000   0.000000   0.000000
 50.000000   2.500000   1.000000
 50.000000   4.000000   3.000000
 50.000000   4.500000   5.000000

[TTarvoCurve]
Name=Fwd
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=4
 60.000000   0.000000   0.000000
 60.000000   2.000000   1.000000
 60.000000   3.000000   3.000000
 60.000000   3.500000   5.000000

[TTarvoSurface]
Name=Skin
NumCurves=3
Aft
Mid
Fwd

[TClosedGroup]
Name=G1
NumParameters=0

[TTarvoHull]
Version=TarvoHull2S
Name=Body
NumCurves=3
Aft
Mid
Fwd
NumParameters=10
Draught=2;
LOA=20;
DWL=20;
LBP=60;
BWL=4.78855507828152;
D=5;
DISP=112.546707649838;
CB=0.573250511922935;
CP=0.977948018236642;
LCB=50.002254504723;
ApplyBulb=False
DrawParameters=TRUE

[End Group]

$SARNOVAVERSION 8.0.3.120
