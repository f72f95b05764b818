#!/usr/bin/env python3
"""Draws the library graph for docs/architecture.md from the declarations the layering check
enforces (a configured build's layering_manifest.cmake, written from every bk_library call).

  python3 scripts/layer-graph.py --manifest build/layering_manifest.cmake --write docs/architecture.md
  python3 scripts/layer-graph.py --manifest build/layering_manifest.cmake --check docs/architecture.md

The drawing goes between the lines "<!-- library-graph:begin -->" and "<!-- library-graph:end -->":
a table of the tiers, bottom last, with each library's folders, and a Mermaid graph of the
dependencies (those implied by others left out). --check fails (status 1) when the file's drawing
is not the one the declarations give.
"""
import argparse
import os
import sys

BEGIN, END = '<!-- library-graph:begin -->', '<!-- library-graph:end -->'


def load_checker():
    """cmake/check_layering.py, whose manifest reader and graph walk the drawing shares."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'cmake'))
    sys.dont_write_bytecode = True  # no __pycache__ in the source tree
    import check_layering
    return check_layering


def drawing(manifest):
    chk = load_checker()
    _, tiers, libs = chk.read_manifest(manifest)
    reach = {n: chk.reachable(libs, n) for n in libs}
    lines = ['| tier | libraries (folders) |', '| --- | --- |']
    for tier in reversed(tiers):
        names = sorted(n for n in libs if libs[n]['tier'] == tier)
        cells = [f"`{n}` ({', '.join(d + '/' for d in libs[n]['dirs'])})" for n in names]
        lines.append(f"| {tier} | {'; '.join(cells)} |")
    lines += ['', '```mermaid', 'graph BT']
    for tier in tiers:
        names = sorted(n for n in libs if libs[n]['tier'] == tier)
        lines.append(f'  subgraph {tier}')
        lines += [f'    {n}' for n in names]
        lines.append('  end')
    for n in sorted(libs):
        for d in sorted(libs[n]['deps']):
            # Only the edges no other dependency already implies.
            if not any(d in reach[o] for o in libs[n]['deps'] if o != d):
                lines.append(f'  {n} --> {d}')
    lines.append('```')
    return '\n'.join(lines) + '\n'


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--manifest', required=True)
    g = ap.add_mutually_exclusive_group(required=True)
    g.add_argument('--write')
    g.add_argument('--check')
    a = ap.parse_args()
    path = a.write or a.check
    with open(path, encoding='utf-8') as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        print(f'layer-graph: {path} has no {BEGIN} ... {END} block', file=sys.stderr)
        return 1
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    new = head + BEGIN + '\n' + drawing(a.manifest) + END + tail
    if a.write:
        if new != text:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(new)
        return 0
    if new != text:
        print(f'layer-graph: the library graph in {path} is not the one the CMakeLists.txt files declare; '
              f'run python3 scripts/layer-graph.py --manifest <build>/layering_manifest.cmake --write {path}',
              file=sys.stderr)
        return 1
    print(f'layer-graph: {path} shows the declared graph')
    return 0


if __name__ == '__main__':
    sys.exit(main())
