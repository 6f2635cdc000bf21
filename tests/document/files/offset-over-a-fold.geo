[TXTCurve]
Name=Sheer
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=3
0.000000 0.000000 0.000000
0.500000 -0.866025 0.000000
0.000000 0.000000 0.000000

[TXTCurve]
Name=Rail
CurveOptions=[]
TangentRibbon=None
NumConstraints=1
TXTOffsetConstraint
 OffsetDirection=Z
 OffsetFromCurve=Sheer
NumPoints=3
0.000000 0.000000 0.500000
0.250000 -0.433013 0.500000
0.000000 0.000000 0.500000

$SARNOVAVERSION 8.0.3.120
