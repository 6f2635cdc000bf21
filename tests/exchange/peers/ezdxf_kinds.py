# Reads drawings with ezdxf (its recover mode, which also takes damaged and binary files) and prints,
# for each, what its model space holds:
#   file <path>
#   kind <DXF type> <count>        per type, in model space
#   error <message>                when ezdxf cannot read the file at all
# Usage: ezdxf_kinds.py <file>...
import sys
from collections import Counter

from ezdxf import recover

for path in sys.argv[1:]:
    print('file', path)
    try:
        doc, _ = recover.readfile(path)
    except Exception as e:  # noqa: BLE001 - any failure of the peer is reported, not raised
        print('error', str(e).replace('\n', ' '))
        continue
    for kind, n in sorted(Counter(e.dxftype() for e in doc.modelspace()).items()):
        print('kind', kind, n)
