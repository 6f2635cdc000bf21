[TTarvoCurve]
Name=frame2
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=4
 14.000000   0.000000   0.000000
 14.000000   3.900000   0.500000
 14.000000   4.600000   1.500000
 14.000000   4.800000   3.000000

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
NumConstraints=0
Order=4
NumPoints=4
 12.000000   0.000000   0.000000
 12.000000   1.900000   0.500000
 12.000000   2.600000   1.500000
 12.000000   2.800000   3.000000

[TTarvoCurve]
Name=Frame3
SurfaceOperation=Control
NumConstraints=0
Order=4
NumPoints=4
 20.000000   0.000000   0.000000
 20.000000   1.100000   0.700000
 20.000000   1.600000   1.700000
 20.000000   1.700000   3.000000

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

