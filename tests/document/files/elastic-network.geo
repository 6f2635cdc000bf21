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

[TXTCurve]
Name=Rib2
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
9.000000 0.000000 0.000000
9.000000 1.540000 1.000000
9.000000 2.090000 2.000000
9.000000 2.200000 3.000000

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
Name=Chine
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=5
3.000000 0.832365 1.084518 (Bead at Address 0:0.361506 on Curve Rib1)
5.000000 1.300000 1.100000
7.000000 1.500000 1.200000
11.000000 1.600000 1.100000
15.000000 1.434587 1.157744 (Bead at Address 0:0.385915 on Curve Rib3)

[TXTCurve]
Name=Stay
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
6.000000 1.000000 2.500000
9.000000 1.950695 2.061386 (Bead at Address 0:0.687129 on Curve Rib2)
12.000000 1.851007 2.421589
14.000000 1.700000 2.600000

[TXTCurve]
Name=Sheer
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=5
3.000000 1.400000 3.000000 (Bead at Address 1:0.000000 on Curve Rib1)
6.000000 2.000000 3.100000
9.000000 2.200000 3.000000 (Bead at Address 1:0.000000 on Curve Rib2)
12.000000 2.400000 3.100000
15.000000 2.300000 3.000000 (Bead at Address 1:0.000000 on Curve Rib3)

[TXTSurface]
Name=Side
Options=sptGregory,False,True,False,True,True,False,0,False,0.017453292519943296
NumCurves=3
Rib1
Rib3
Chine
DrawParameters=TRUE

$SARNOVAVERSION 8.0.3.120
