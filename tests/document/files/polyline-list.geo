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

$SARNOVAVERSION 8.0.3.120
