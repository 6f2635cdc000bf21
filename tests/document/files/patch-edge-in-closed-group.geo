[TPolyline]
NumPoints=4
     0.000      0.000      1.000
     1.500      0.400      1.000
     3.500      0.400      1.000
     5.000      0.000      1.000
Name=Q1

[TPolyline]
NumPoints=4
     5.000      0.000      1.000
     5.400      1.300      1.100
     5.400      2.700      1.300
     5.000      4.000      1.400
Name=Q2

[TPolyline]
NumPoints=4
     5.000      4.000      1.400
     3.500      4.400      1.400
     1.500      4.400      1.400
     0.000      4.000      1.400
Name=Q3

[TPolyline]
NumPoints=4
     0.000      4.000      1.400
    -0.400      2.700      1.300
    -0.400      1.300      1.100
     0.000      0.000      1.000
Name=Q4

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

[TBSpline]
Order=4
NumPoints=4
  5.000000   4.000000   1.400000
  3.500000   4.400000   1.400000
  1.500000   4.400000   1.400000
  0.000000   4.000000   1.400000
Name=C3

[TClosedGroup]
Name=Lid
NumParameters=0

[TBSpline]
Order=4
NumPoints=4
  0.000000   4.000000   1.400000
 -0.400000   2.700000   1.300000
 -0.400000   1.300000   1.100000
  0.000000   0.000000   1.000000
Name=C4

[End Group]

[TN-SidedPatch]
PatchType=ptWeightedG1
NumCurves=4
C1
C2
C3
C4
Name=Cover
DrawParameters=TRUE

$SARNOVAVERSION 8.0.3.120
