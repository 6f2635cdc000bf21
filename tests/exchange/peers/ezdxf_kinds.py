# Reads drawings with ezdxf (its recover mode, which also takes damaged and binary files) and prints,
# for each, what its model space holds:
#   file <path>
#   kind <DXF type> <count>        per type, in model space
#   error <message>                when ezdxf cannot read the file at all
#   repeated <DXF type> <count>    entities of the ENTITIES section that ezdxf drops because their
#                                  handle repeats that of an earlier one there or of one in BLOCKS
#                                  (it keeps one entity per handle): the file holds them all the same
# Usage: ezdxf_kinds.py <file>...
import sys
from collections import Counter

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
