[TTarvoCurve]
Name=Frame1
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=4
  4.000000   0.000000   0.000000
  4.000000   1.200000   0.600000
  4.000000   1.800000   1.600000
  4.000000   2.000000   3.000000

[TTarvoCurve]
Name=Frame2
SurfaceOperation=Control
NumConstraints=2
TOffsetConstraint
 ReferenceCurve=Frame1
 Axis=X
TPlaneConstraint
 Direction=YAW
 Parameter=1.4000000000
Order=4
NumPoints=4
 12.000000   0.000000   0.000000
 12.206972   1.200000   0.600000
 12.310458   1.800000   1.600000
 12.344953   2.000000   3.000000

[TTarvoCurve]
Name=Frame3
SurfaceOperation=Control
NumConstraints=1
TOffsetConstraint
 ReferenceCurve=Frame2
 Axis=X
Order=4
NumPoints=4
 20.000000   0.000000   0.000000
 20.000000   1.200000   0.600000
 20.000000   1.800000   1.600000
 20.000000   2.000000   3.000000

[TTarvoSurface]
Name=Shell
NumCurves=3
Frame1
Frame2
Frame3

[TTarvoHull]
Version=TarvoHull2S
Name=Barge
NumCurves=3
Frame1
Frame2
Frame3
NumParameters=10
Draught=1.2;
LOA=16;
DWL=16;
LBP=20;
BWL=2.97904441565201;
D=3;
DISP=32.8984097531393;
CB=0.561142074106049;
CP=0.940930261546131;
LCB=11.7911986979141;
ApplyBulb=False
DrawParameters=TRUE

[TXTCurve]
Name=Deck
CurveOptions=[]
TangentRibbon=None
NumConstraints=1
TXTOffsetConstraint
 OffsetDirection=Y
 OffsetFromCurve=Sheer
NumPoints=3
0.000000 2.000000 1.000000
5.000000 3.000000 1.500000
10.000000 2.000000 2.000000

[TXTCurve]
Name=Sheer
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=3
0.000000 0.000000 1.000000
5.000000 1.000000 1.500000
10.000000 0.000000 2.000000

[TXTCurve]
Name=Rail
CurveOptions=[]
TangentRibbon=None
NumConstraints=1
TXTOffsetConstraint
 OffsetDirection=Z
 OffsetFromCurve=Sheer
NumPoints=3
0.000000 0.000000 1.500000
5.000000 0.500000 2.000000
10.000000 0.000000 2.500000

$SARNOVAVERSION 8.0.3.120
