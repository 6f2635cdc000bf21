[TBSpline]
Order=4
NumPoints=4
  0.000000   0.000000   0.941303
  1.666667   0.000000   1.010539
  3.333333   0.000000   1.003322
  5.000000   0.000000   0.919652
Name=Bottom

[TBSpline]
Order=4
NumPoints=4
  5.000000   0.000000   0.919652
  5.000000   1.333333   0.753660
  5.000000   2.666667   0.640527
  5.000000   4.000000   0.580252
Name=C2

[TBSpline]
Order=4
NumPoints=4
  0.000000   4.000000   0.521067
  0.000000   2.666667   0.669365
  0.000000   1.333333   0.809444
  0.000000   0.000000   0.941303
Name=C4

[TBSpline]
Order=4
NumPoints=4
  5.000000   0.000000   0.919652
  6.333333  -0.333333   0.866373
  7.666667  -0.666667   0.843370
  9.000000  -1.000000   0.850642
Name=E2

[TBSpline]
Order=4
NumPoints=4
  9.000000  -1.000000   0.850643
  9.666667   0.000000   0.768160
 10.333333   1.000000   0.685239
 11.000000   2.000000   0.601879
Name=E3

[TBSpline]
Order=4
NumPoints=4
 11.000000   2.000000   0.601879
 10.333333   3.000000   0.455993
  9.666667   4.000000   0.329325
  9.000000   5.000000   0.221875
Name=E4

[TBSpline]
Order=4
NumPoints=4
  9.000000   5.000000   0.221875
  7.666667   4.666667   0.286363
  6.333333   4.333333   0.405822
  5.000000   4.000000   0.580252
Name=E5

[TN-SidedPatch]
PatchType=ptGregory
NumCurves=5
C2
E2
E3
E4
E5
Name=Lid
DrawParameters=TRUE
NumULine=6

[TClosedGroup]
Name=K2
NumParameters=0

[TClosedGroup]
Name=K
NumParameters=0

[TBSpline]
Order=4
NumPoints=4
  5.000000   4.000000   0.580252
  3.333333   4.000000   0.570911
  1.666667   4.000000   0.551182
  0.000000   4.000000   0.521067
Name=Top

[TCoonsPatch]
InterpolationMethod=cpBiCubic
NumCurves=4
Bottom
C2
Top
C4
Name=Deck
DrawParameters=TRUE

[End Group]

[End Group]

$SARNOVAVERSION 8.0.3.120
