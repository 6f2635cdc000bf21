[TXTCurve]
Name=Rib5
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
3.000000 0.000000 0.000000
3.000000 0.980000 1.000000
3.000000 1.330000 2.000000
3.000000 1.400000 3.000000

[TXTCurve]
Name=Rib6
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
9.000000 0.000000 0.100000
9.000000 1.540000 1.100000
9.000000 2.090000 2.100000
9.000000 2.200000 3.100000

[TXTCurve]
Name=Rib7
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
15.000000 0.000000 0.000000
15.000000 1.610000 1.000000
15.000000 2.185000 2.000000
15.000000 2.300000 3.000000

[TXTCurve]
Name=Rib4
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
21.000000 0.000000 0.100000
21.000000 1.050000 1.100000
21.000000 1.425000 2.100000
21.000000 1.500000 3.100000

[TXTCurve]
Name=Spine1
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
3.000000 0.050262 0.051863 (Bead at Address 0:0.017288 on Curve Rib5)
9.000000 0.000000 0.100000 (Bead at Address 0:0.000000 on Curve Rib6)
15.000000 0.045065 0.028161 (Bead at Address 0:0.009387 on Curve Rib7)
21.000000 0.000000 0.100000 (Bead at Address 0:0.000000 on Curve Rib4)

[TXTCurve]
Name=Gunwale1
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
3.000000 1.400000 3.000000 (Bead at Address 1:0.000000 on Curve Rib5)
9.000000 2.200000 3.100000 (Bead at Address 1:0.000000 on Curve Rib6)
15.000000 2.300000 3.000000 (Bead at Address 1:0.000000 on Curve Rib7)
21.000000 1.500000 3.100000 (Bead at Address 1:0.000000 on Curve Rib4)

$SARNOVAVERSION 8.0.3.120
