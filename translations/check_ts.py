#!/usr/bin/env python3
"""Lists the messages of Qt translation files (.ts) that have no finished
translation: entries lupdate found in the sources whose translation is empty
or still marked unfinished. Entries whose source text is no longer in the
sources (vanished or obsolete) do not count.

  check_ts.py FILE.ts...    prints "file: context: source" per entry and
                            exits 1 when there is any, else exits 0
"""
import sys
import xml.etree.ElementTree as ET


def unfinished(path):
    out = []
    root = ET.parse(path).getroot()
    for context in root.iter('context'):
        name = context.findtext('name') or ''
        for message in context.iter('message'):
            tr = message.find('translation')
            kind = tr.get('type') if tr is not None else None
            if kind in ('vanished', 'obsolete'):
                continue
            src = message.find('source')
            source = ''.join(src.itertext()) if src is not None else ''
            if message.get('numerus') == 'yes':
                forms = [''.join(f.itertext()) for f in tr.iter('numerusform')] if tr is not None else []
                empty = not forms or any(not f.strip() for f in forms)
            else:
                empty = tr is None or not ''.join(tr.itertext()).strip()
            if kind == 'unfinished' or empty:
                out.append((name, source))
    return out


def main(paths):
    missing = 0
    for path in paths:
        for context, source in unfinished(path):
            print('%s: %s: %r' % (path, context, source))
            missing += 1
    if missing:
        print('%d text(s) without a finished translation' % missing, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
