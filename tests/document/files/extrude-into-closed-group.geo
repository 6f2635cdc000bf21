[TClosedGroup]
Name=Grp
NumParameters=0

[TPolyline]
NumPoints=3
     0.000      0.000      0.000
     4.000      0.000      1.000
     8.000      0.000      1.500
Name=Chine

[End Group]

[TExtrudedSurface]
Curve1=Chine
Curve2=
Options=[eoRotateWithPath, eoOrientWithPath, eoCentreWithPath, eoScaleShape]
Divisions=1
MinExtrusion= 0.00000000000000E+0000
MaxExtrusion= 1.00000000000000E+0001
Name=Web
DrawParameters=TRUE
DrawOutline=TRUE

$SARNOVAVERSION 8.0.3.120
