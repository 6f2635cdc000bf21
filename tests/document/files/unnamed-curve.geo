[TPolyline]
NumPoints=3
     0.000      0.000      0.000
     1.000      0.500      0.000
     2.000      0.000      0.000

[TPolyline]
NumPoints=2
     0.000      0.000      1.000
     2.000      0.000      1.000
Name=Rail

