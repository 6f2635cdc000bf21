[TBSpline]
Order=4
NumPoints=4
  0.000000   0.000000   1.000000
  1.500000   0.400000   1.000000
  3.500000   0.400000   1.000000
  5.000000   0.000000   1.000000
Name=C1

[TBSpline]
Order=4
NumPoints=4
  5.000000   0.000000   1.000000
  5.400000   1.300000   1.100000
  5.400000   2.700000   1.300000
  5.000000   4.000000   1.400000
Name=C2

[TRuledSurface]
Curve1=C1
Curve2=C3
Name=Side
DrawParameters=FALSE
DrawOutline=TRUE
NumULine=1

[TPolyline]
NumPoints=2
     8.000      0.000      0.000
     9.000      1.000      0.000
Name=Flag

[TClosedGroup]
Name=Group1
NumParameters=0

[TBSpline]
Order=4
NumPoints=4
  0.000000   4.000000   1.400000
 -0.400000   2.700000   1.300000
 -0.400000   1.300000   1.100000
  0.000000   0.000000   1.000000
Name=C4

[TBSpline]
Order=4
NumPoints=4
  5.000000   4.000000   1.400000
  3.500000   4.400000   1.400000
  1.500000   4.400000   1.400000
  0.000000   4.000000   1.400000
Name=C3

[End Group]

$SARNOVAVERSION 8.0.3.120
