[TPolyline]
NumPoints=2
    38.000      0.000      0.000
    38.000      1.500      0.000
Name=Hold

[TPolyline]
NumPoints=2
    87.000      0.000      0.000
    87.000      1.500      0.000
Name=Stn2

[TPolyline]
NumPoints=2
    54.000      0.000      0.000
    54.000      1.500      0.000
Name=Frame 9

[TOpenGroup]
Name=Frame 9
NumParameters=0
NumObjects=2
N 1
Stn2

[TPolyline]
NumPoints=2
    45.000      0.000      0.000
    45.000      1.500      0.000
Name=ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ9

[TOpening]
NumPolylines=1
NumPoints=2
     4.000      0.000      1.000
     4.000      0.600      1.000
Connection=Aft-Peak <-> Stn2
OpeningTime= 0.00000000000000E+0000
HeadOfWater= 0.00000000000000E+0000
Name=a3

[TOpenGroup]
Name=Tank 1
NumParameters=0
NumObjects=0

[TPolyline]
NumPoints=2
    33.000      0.000      0.000
    33.000      1.500      0.000
Name=A

[TPolyline]
NumPoints=2
    60.000      0.000      0.000
    60.000      1.500      0.000
Name=Frame 9

[TOpenGroup]
Name=Frame 9
NumParameters=0
NumObjects=2
STN4
B1

[TClosedGroup]
Name=Stn2
NumParameters=0

[End Group]

