[TPolyline]
NumPoints=2
     2.000      0.000      0.000
     2.000      1.500      0.000
Name=Bulkhead A

[TPolyline]
NumPoints=2
     6.000      0.000      0.000
     6.000      1.500      0.000
Name=Bulkhead B

[TPolyline]
NumPoints=3
     1.000      0.000      0.000
     1.000      1.500      0.000
     1.000      1.500      2.000
Name=Tri

[TPolyline]
NumPoints=1
     7.000      0.000      0.000
Name=Dot

[TPolyline]
NumPoints=4
     9.000      0.000      0.000
     9.000      1.500      0.000
     9.000      1.500      2.000
     9.000      0.000      0.000
Name=Loop

[TOpenGroup]
Name=Peak
NumParameters=0
NumObjects=1
Bulkhead A

[TOpenGroup]
Name=Hold
NumParameters=0
NumObjects=1
Bulkhead B

[TOpening]
NumPolylines=1
NumPoints=2
     4.000      0.000      1.000
     4.000      0.600      1.000
Connection=Peak <-> Hold
OpeningTime= 0.00000000000000E+0000
HeadOfWater= 0.00000000000000E+0000
Name=Door

[TOpening]
NumPolylines=2
NumPoints=2
     4.000      0.000      1.000
     4.000      0.600      1.000
NumPoints=2
     4.500      0.000      1.000
     4.500      0.600      1.000
Connection=Peak <-> Hold
OpeningTime= 0.00000000000000E+0000
HeadOfWater= 0.00000000000000E+0000
Name=Hatch

[TOpening]
NumPolylines=2
NumPoints=2
     5.000      0.000      1.000
     5.000      0.600      1.000
NumPoints=2
     5.000      0.000      1.000
     5.000      0.600      1.000
Connection=Peak <-> Hold
OpeningTime= 0.00000000000000E+0000
HeadOfWater= 0.00000000000000E+0000
Name=Twin

[TPolylineList]
NumPolylines=2
NumPoints=3
     4.000      0.000      1.000
     4.000      0.600      1.000
     4.000      0.600      2.000
NumPoints=3
     6.000      0.000      1.000
     6.000      0.600      1.000
     6.000      0.600      2.000
Name=Tank
Permeability= 1.00000000000000E+0000

[TPolylineList]
NumPolylines=3
NumPoints=2
     4.000      0.000      1.000
     4.000      0.600      1.000
NumPoints=2
     4.000      0.000      1.000
     4.000      0.600      1.000
NumPoints=2
     5.000      0.000      1.000
     5.000      0.600      1.000
Name=Dup
Permeability= 1.00000000000000E+0000

[TPolylineList]
NumPolylines=2
NumPoints=2
     4.0000000001      0.000      1.000
     4.000      0.600      1.000
NumPoints=2
     4.000      0.000      1.000
     4.000      0.600      1.000
Name=NearDup
Permeability= 1.00000000000000E+0000

[TClosedGroup]
Name=GP
NumParameters=0

[TPolyline]
NumPoints=2
     3.000      0.000      0.000
     3.000      1.000      0.000
Name=InA

[TOpenGroup]
Name=Inner
NumParameters=0
NumObjects=1
InA

[End Group]

