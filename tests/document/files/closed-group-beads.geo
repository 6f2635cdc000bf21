[TClosedGroup]
Name=Group1
NumParameters=0

[TXTCurve]
Name=Gunwale
CurveOptions=[]
TangentRibbon=None
NumConstraints=1
TXTPolylineConstraint
NumPoints=4
3.000000 1.400000 3.000000 (Bead at Address 1:0.000000 on Curve Rib1)
9.000000 2.200000 3.000000
15.000000 2.300000 3.000000 (Bead at Address 1:0.000000 on Curve Rib3)
21.000000 1.500000 3.000000

[TXTCurve]
Name=Rib3
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
15.000000 0.000000 0.000000
15.000000 1.610000 1.000000
15.000000 2.185000 2.000000
15.000000 2.300000 3.000000

[TXTCurve]
Name=Rib1
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
3.000000 0.000000 0.000000
3.000000 0.980000 1.000000
3.000000 1.330000 2.000000
3.000000 1.400000 3.000000

[End Group]

$SARNOVAVERSION 8.0.3.120
