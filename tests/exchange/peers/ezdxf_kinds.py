# Reads drawings with ezdxf (its recover mode, which also takes damaged and binary files) and prints,
# for each, what its model space holds:
#   file <path>
#   kind <DXF type> <count>        per type, in model space
#   error <message>                when ezdxf cannot read the file at all
#   repeated <DXF type> <count>    entities of the ENTITIES section that ezdxf drops because their
#                                  handle repeats that of an earlier one there or of one in BLOCKS
#                                  (it keeps one entity per handle): the file holds them all the same
#   length <total>                 the length of the model space's curves (LINE, ARC, CIRCLE, LWPOLYLINE
#                                  and plain POLYLINE, bulges drawn straight, closed ones closed)
#   box <x y z x y z>              the box round everything the model space shows but spline-fitted
#                                  polylines and smoothed meshes (absent when it shows nothing)
#   inexact <count>                spline-fitted polylines and smoothed meshes: drawn through their
#                                  control points, inside those points' box, left out of the two above
#   scale <metres per unit>        for a drawing whose $INSUNITS names a unit
# Usage: ezdxf_kinds.py <file>...
import math
import sys
from collections import Counter

from ezdxf import units
from ezdxf.math import BoundingBox, Vec3

from ezdxf import recover
from ezdxf.lldxf.tagger import ascii_tags_loader


def repeated_handles(path):
    section, kind, handle, held, found = None, None, None, set(), Counter()

    def close():
        if kind and section in ('BLOCKS', 'ENTITIES') and handle:
            if section == 'ENTITIES' and handle in held:
                found[kind] += 1
            held.add(handle)

    with open(path, encoding='utf-8', errors='replace') as stream:
        for tag in ascii_tags_loader(stream):
            if tag.code == 0:
                close()
                kind, handle = tag.value, None
            elif tag.code == 2 and kind == 'SECTION':
                section = tag.value
            elif tag.code == 5 and handle is None:
                handle = tag.value
    close()
    return found

def path_length(points, closed):
    if closed and len(points) > 2 and not points[0].isclose(points[-1], abs_tol=1e-4):
        points = points + [points[0]]
    return sum(a.distance(b) for a, b in zip(points, points[1:]))


def arc_points(e, start, sweep):
    # Every degree: 3.8e-5 of the radius inside the arc's box at most.
    n = max(2, int(math.ceil(abs(sweep))))
    return list(e.vertices([start + sweep * i / n for i in range(n + 1)]))


def circle_box(e):
    # Along each axis a circle reaches its radius times the sine of the angle of its plane's normal
    # to the axis.
    n = Vec3(e.dxf.extrusion).normalize()
    c = e.ocs().to_wcs(Vec3(e.dxf.center))
    r = abs(e.dxf.radius)
    d = Vec3(r * math.sqrt(max(0.0, 1 - n.x * n.x)), r * math.sqrt(max(0.0, 1 - n.y * n.y)),
             r * math.sqrt(max(0.0, 1 - n.z * n.z)))
    return [c - d, c + d]


def geometry(doc):
    box, length, inexact = BoundingBox(), 0.0, 0
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == 'LINE':
            points = [Vec3(e.dxf.start), Vec3(e.dxf.end)]
            length += path_length(points, False)
        elif kind == 'LWPOLYLINE':
            points = list(e.vertices_in_wcs())
            length += path_length(points, e.closed)
        elif kind == 'POLYLINE':
            mode = e.get_mode()
            if mode in ('AcDb2dPolyline', 'AcDb3dPolyline') and e.dxf.get('smooth_type', 0) == 0:
                if mode == 'AcDb2dPolyline':
                    ocs, z = e.ocs(), Vec3(e.dxf.elevation).z
                    points = [ocs.to_wcs(Vec3(p.x, p.y, z)) for p in e.points()]
                else:
                    points = [Vec3(p) for p in e.points()]
                length += path_length(points, e.is_closed)
            elif mode == 'AcDbPolygonMesh' and e.dxf.get('smooth_type', 0) == 0 or mode == 'AcDbPolyFaceMesh':
                points = [Vec3(v.dxf.location) for v in e.vertices if not (mode == 'AcDbPolyFaceMesh' and v.is_face_record)]
            else:
                inexact += 1
                continue
        elif kind == 'ARC':
            sweep = (e.dxf.end_angle - e.dxf.start_angle) % 360 or 360
            points = arc_points(e, e.dxf.start_angle, sweep)
            length += abs(e.dxf.radius) * math.radians(sweep)
        elif kind == 'CIRCLE':
            points = circle_box(e)
            length += 2 * math.pi * abs(e.dxf.radius)
        elif kind == '3DFACE':
            points = [Vec3(p) for p in e.wcs_vertices()]
        elif kind == 'POINT':
            points = [Vec3(e.dxf.location)]
        else:
            continue
        box.extend(points)
    print('length', repr(length))
    if box.has_data:
        print('box', ' '.join(repr(v) for v in (*box.extmin, *box.extmax)))
    if inexact:
        print('inexact', inexact)
    code = doc.header.get('$INSUNITS', 0)
    if code:
        try:
            print('scale', repr(units.conversion_factor(code, units.M)))
        except Exception:  # noqa: BLE001 - a code no unit answers to: no scale
            pass


for path in sys.argv[1:]:
    print('file', path)
    try:
        doc, _ = recover.readfile(path)
    except Exception as e:  # noqa: BLE001 - any failure of the peer is reported, not raised
        print('error', str(e).replace('\n', ' '))
        continue
    for kind, n in sorted(Counter(e.dxftype() for e in doc.modelspace()).items()):
        print('kind', kind, n)
    try:
        repeated = repeated_handles(path)
    except Exception:  # noqa: BLE001 - a binary or damaged file: ezdxf's own reading stands
        repeated = Counter()
    for kind, n in sorted(repeated.items()):
        print('repeated', kind, n)
    try:
        geometry(doc)
    except Exception as e:  # noqa: BLE001 - the peer cannot measure it: no figures to compare
        print('unmeasured', str(e).replace('\n', ' '))
