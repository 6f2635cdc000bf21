# Writes drawings with ezdxf for the DXF import's differential test and prints, for each, what it put
# in model space in file order (3DFACEs, which the import gathers, after the rest):
#   file <path> <version>
#   LINE x y z x y z | POLY n x y z ... | ARC cx cy cz r start end | CIRCLE cx cy cz r
#   MESH m n x y z ... | POLYFACE k (x y z) x 3 per face | FACE x y z x 4 (at the end)
#   SKIP <kind>        entities the import does not read (counted on its console)
#   units <code> <metres per drawing unit>   for the $INSUNITS drawings
# Usage: ezdxf_drawings.py <folder>
import math
import sys

import ezdxf

folder = sys.argv[1]
versions = ['R12', 'R2000', 'R2004', 'R2007', 'R2010', 'R2013', 'R2018']


def v(*p):
    return ' '.join(repr(float(x)) for x in p)


for version in versions:
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    out = []
    msp.add_line((1, 2, 3), (4, 5, 6.5))
    out.append('LINE ' + v(1, 2, 3, 4, 5, 6.5))
    # A waterline: a 2-D polyline at its elevation, with a bulge drawn straight.
    pts = [(0, 0), (5, 1.8), (10, 2), (15, 1.2)]
    if version == 'R12':
        pl = msp.add_polyline2d(pts, dxfattribs={'elevation': (0, 0, 2.5)})
        pl.vertices[1].dxf.bulge = 0.5
    else:
        pl = msp.add_lwpolyline([(x, y, 0, 0, 0.5 if i == 1 else 0) for i, (x, y) in enumerate(pts)],
                                format='xyseb', dxfattribs={'elevation': 2.5})
    out.append('POLY 4 ' + ' '.join(v(x, y, 2.5) for x, y in pts))
    if version != 'R12':
        # And the old form too, which later versions still write.
        msp.add_polyline2d(pts, dxfattribs={'elevation': (0, 0, -1.25)})
        out.append('POLY 4 ' + ' '.join(v(x, y, -1.25) for x, y in pts))
    p3 = [(0, 0, 0), (1, 2, 3), (-1, 0.5, 2), (3, 3, 3)]
    msp.add_polyline3d(p3)
    out.append('POLY 4 ' + ' '.join(v(*p) for p in p3))
    msp.add_arc((2, 3, 0), 1.5, 30, 120)
    out.append('ARC ' + v(2, 3, 0, 1.5, 30, 120))
    msp.add_circle((-4, 1, 0.75), 2)
    out.append('CIRCLE ' + v(-4, 1, 0.75, 2))
    mesh = msp.add_polymesh(size=(3, 4))
    coords = []
    for m in range(3):
        for n in range(4):
            p = (m, n + 10, 0.1 * m * n)
            mesh.set_mesh_vertex((m, n), p)
            coords.append(p)
    out.append('MESH 3 4 ' + ' '.join(v(*p) for p in coords))
    pf = msp.add_polyface()
    faces = [[(0, 0, 5), (1, 0, 5), (1, 1, 5)], [(0, 0, 5), (1, 1, 5), (0, 1, 6)]]
    pf.append_faces(faces)
    out.append('POLYFACE 2 ' + ' '.join(v(*p) for f in faces for p in f))
    msp.add_3dface([(0, 0, 9), (1, 0, 9), (1, 1, 9), (0, 1, 9.5)])
    msp.add_text('Frame 12', dxfattribs={'insert': (0, -3)})
    out.append('SKIP TEXT')
    block = doc.blocks.new(name='MARK')
    block.add_line((0, 0), (0.2, 0.2))
    msp.add_blockref('MARK', (7, 7))
    out.append('SKIP INSERT')
    if version != 'R12':
        msp.add_spline([(0, 0, 0), (1, 1, 0), (2, 0, 1), (3, 1, 1)])
        out.append('SKIP SPLINE')
        msp.add_ellipse((0, 0, 0), major_axis=(3, 0, 0), ratio=0.5)
        out.append('SKIP ELLIPSE')
    # The sheet's border lies in paper space.
    doc.layout('Layout1').add_lwpolyline([(0, 0), (420, 0), (420, 297), (0, 297)], close=True) \
        if version != 'R12' else doc.layout('Layout1').add_line((0, 0), (420, 297))
    out.append('SKIP paper-space')
    out.append('FACE ' + v(0, 0, 9, 1, 0, 9, 1, 1, 9, 0, 1, 9.5))
    path = '%s/drawing-%s.dxf' % (folder, version)
    doc.saveas(path)
    print('file', path, version)
    print('\n'.join(out))

# Every $INSUNITS code, a line from (1, 0, 0) to (2, 0, 0) in each, with the metres of its unit by the
# units' definitions (0: unitless).
inch = 0.0254
survey_foot = 1200 / 3937
metres_of = [1, inch, 12 * inch, 63360 * inch, 0.001, 0.01, 1, 1000, 1e-6 * inch, 1e-3 * inch,
             36 * inch, 1e-10, 1e-9, 1e-6, 0.1, 10, 100, 1e9, 149597870700, 9460730472580800,
             149597870700 * 648000 / math.pi, survey_foot, survey_foot / 12, 3 * survey_foot,
             5280 * survey_foot]
for code in range(0, 25):
    doc = ezdxf.new('R2018')
    doc.header['$INSUNITS'] = code
    doc.modelspace().add_line((1, 0, 0), (2, 0, 0))
    path = '%s/units-%d.dxf' % (folder, code)
    doc.saveas(path)
    print('file', path, 'R2018')
    print('units', code, repr(float(metres_of[code])))
