[TClosedGroup]
Name=G
NumParameters=0

[TXTCurve]
Name=Rib7
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
13.893604 -6.103915 3.100000
13.923368 -5.992834 2.100000
14.072189 -5.437426 1.100000
14.488887 -3.882286 0.100000

[TXTCurve]
Name=Spine1
CurveOptions=[]
TangentRibbon=None
NumConstraints=0
NumPoints=4
2.572944 -1.543530 0.051864
8.725899 -2.082005 0.200000
14.488887 -3.882286 0.100000 (Bead at Address 1:0.000000 on Curve Rib7)
21.000000 0.000000 0.100000

[End Group]

[TXTSurface]
Name=Panel1
Options=sptGregory,False,True,False,True,True,False,0,False,0.017453292519943296
NumCurves=2
Rib7
Spine1
DrawParameters=TRUE
Color=clGreen

$SARNOVAVERSION 8.0.3.120
