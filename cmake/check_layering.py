#!/usr/bin/env python3
"""The library-graph check (see cmake/layering.cmake), run at configure time and again on every
build after a source changes:

  check_layering.py --manifest <build>/layering_manifest.cmake [--compile-db <build>/compile_commands.json]
                    [--binary-dir <build>] [--stamp FILE]

The manifest names every library, its folders, excluded subfolders, tier, declared dependencies,
the CMakeLists.txt that declares it and its files. Each `#include "..."` and `#include <...>` is
resolved as the compiler does: a quoted one first beside the including file, then along the
include path of the library's own compile commands (-iquote, -I, -isystem, then the system
folders), with `..` folded away. Fails (exit status 1, a message naming the file, the include and
the line to change) when:
  - a library lists a dependency that is not a library of the project, or has no tier;
  - an engine library (platform/) depends on a library outside platform/;
  - a library depends on a library of a higher tier, or the declared dependencies form a cycle;
  - a file includes a header of another library that its DEPS do not list, or of a project
    folder that no library owns;
  - a file outside platform/ includes a header of SDL, GLES, EGL/KHR or Bullet (LinearMath);
  - a library lists a dependency none of its files includes;
  - a folder holds files of two libraries, or files of one beside a sub-folder of another.
Without a compile database (the first configure) the include path is the source folder alone.
"""
import argparse
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Outside packages that only the engine layer may see, by the include as written ...
OUTSIDE_NAME = re.compile(r'^(SDL2/|SDL[\w]*\.h$|GLES\d*/|EGL/|KHR/|bullet/|LinearMath/|'
                          r'BulletCollision/|BulletDynamics/|BulletSoftBody/|bt\w*\.h$)')
# ... and by where it resolves (Debian's folders, native or multiarch).
OUTSIDE_PATH = re.compile(r'/include/(?:[\w-]+-linux-gnu/)?(SDL2|bullet|GLES\d*|EGL|KHR)/')
SYSTEM_DIRS = ['/usr/local/include', '/usr/include/x86_64-linux-gnu', '/usr/include']


def read_manifest(path):
    values = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            m = re.match(r'^set\((\w+) "(.*)"\)$', line.rstrip('\n'))
            if m:
                values[m.group(1)] = [v for v in m.group(2).split(';') if v] if m.group(2) else []
    src = values['BK_SOURCE_DIR'][0]
    libs = {}
    for name in values.get('BK_LIBRARIES', []):
        get = lambda field: values.get(f'BK_LIB_{name}_{field}', [])
        libs[name] = {
            'dirs': get('DIR'), 'exclude': get('EXCLUDE'), 'deps': get('DEPS'),
            'kind': (get('KIND') or ['library'])[0], 'cmake': (get('CMAKE') or ['?'])[0],
            'tier': (get('TIER') or [''])[0], 'files': get('FILES'),
        }
    return src, values.get('BK_TIERS', []), libs


def include_paths(compile_db, libs):
    """Each library's include path (-iquote dirs, then -I and -isystem ones, in order) from the
    compile commands of its own objects (unity batches included), keyed by target name."""
    paths = {}
    if not compile_db or not os.path.isfile(compile_db):
        return paths
    import json
    with open(compile_db, encoding='utf-8') as f:
        entries = json.load(f)
    for e in entries:
        args = e.get('arguments') or shlex.split(e.get('command', ''))
        out = e.get('output', '')
        if not out and '-o' in args:
            out = args[args.index('-o') + 1]
        m = re.search(r'CMakeFiles/([^/]+)\.dir/', out)
        if not m or m.group(1) not in libs or m.group(1) in paths:
            continue
        cwd = e.get('directory', '.')
        quote, angle = [], []
        i = 0
        while i < len(args):
            a = args[i]
            for flag, dest in (('-iquote', quote), ('-isystem', angle), ('-I', angle)):
                if a == flag and i + 1 < len(args):
                    dest.append(os.path.normpath(os.path.join(cwd, args[i + 1])))
                    i += 1
                    break
                if a.startswith(flag) and len(a) > len(flag):
                    dest.append(os.path.normpath(os.path.join(cwd, a[len(flag):])))
                    break
            i += 1
        paths[m.group(1)] = (quote, angle)
    return paths


def reachable(libs, start):
    seen, todo = set(), list(libs[start]['deps'])
    while todo:
        d = todo.pop()
        if d not in seen and d in libs:
            seen.add(d)
            todo.extend(libs[d]['deps'])
    return seen


def graph_errors(tiers, libs):
    errors = []
    rank = {t: i for i, t in enumerate(tiers)}
    for name, lib in libs.items():
        where = f"bk_library({name} ...) in {lib['cmake']}"
        if lib['tier'] not in rank:
            errors.append(f"{name} has no tier (or one not among {', '.join(tiers) or 'the declared tiers'}): "
                          f"give it TIER <tier> in {where}.")
        for dep in lib['deps']:
            if dep not in libs:
                errors.append(f"{name} lists {dep} in DEPS, which is not a library of this project (see {where}); "
                              "outside packages go after PUBLIC_PACKAGES or PRIVATE_PACKAGES.")
                continue
            if lib['dirs'] and lib['dirs'][0].startswith('platform/') and not libs[dep]['dirs'][0].startswith('platform/'):
                errors.append(f"{name} (engine layer, {lib['dirs'][0]}/) depends on {dep} ({libs[dep]['dirs'][0]}/): "
                              f"nothing under platform/ may know the game. Remove {dep} from DEPS in {where}.")
            elif lib['tier'] in rank and libs[dep]['tier'] in rank and rank[libs[dep]['tier']] > rank[lib['tier']]:
                errors.append(f"{name} (tier {lib['tier']}) depends on {dep} of the higher tier {libs[dep]['tier']}: "
                              f"a library uses its own tier or those below. Remove {dep} from DEPS in {where}, "
                              f"or let {name} declare a small interface that {dep} implements.")
        if name in reachable(libs, name):
            errors.append(f"{name} depends on itself through its DEPS ({' '.join(lib['deps'])}): "
                          "the library graph must have no cycle.")
    return errors


def owner_of(rel, libs, order):
    for name, d in order:
        if rel.startswith(d + '/') and not any(rel.startswith(x + '/') for x in libs[name]['exclude']):
            return name
    return None


def layout_errors(src, libs):
    """Each folder holds the files of one library, and none sits beside a sub-folder of another:
    a subsystem's libraries each have sub-folders of their own."""
    errors, where = [], {}
    for name, lib in libs.items():
        for path in lib['files']:
            where.setdefault(os.path.dirname(os.path.relpath(path, src)), set()).add(name)
    for folder, names in sorted(where.items()):
        if len(names) > 1:
            errors.append(f"{folder}/ holds files of {', '.join(sorted(names))}: give each library a folder of its own.")
            continue
        (name,) = names
        for other, others in where.items():
            if other.startswith(folder + '/') and others - {name}:
                errors.append(f"{folder}/ holds files of {name} beside {other}/ of {', '.join(sorted(others - {name}))}: "
                              f"move the files of {name} into a sub-folder of {folder}/ of their own.")
                break
    return errors


def check(src, binary_dir, tiers, libs, paths):
    errors = graph_errors(tiers, libs)
    if errors:
        return 'The library graph is broken', errors
    order = sorted(((n, d) for n, lib in libs.items() for d in lib['dirs']), key=lambda x: -len(x[1]))
    top_folders = {e for e in os.listdir(src) if os.path.isdir(os.path.join(src, e))}
    binary_dir = os.path.normpath(binary_dir) if binary_dir else None
    errors, used = layout_errors(src, libs), {n: set() for n in libs}
    for name, lib in libs.items():
        where = f"bk_library({name} ...) in {lib['cmake']}"
        quote_dirs, angle_dirs = paths.get(name, ([], [src]))
        reach_of = {}
        for path in lib['files']:
            if not os.path.isfile(path):
                continue  # removed since configuration: the next configure picks that up
            rel_file = os.path.relpath(path, src)
            with open(path, encoding='utf-8', errors='replace') as f:
                lines = f.readlines()
            for lineno, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, inc = m.groups()
                shown = f'"{inc}"' if kind == '"' else f'<{inc}>'
                search = ([os.path.dirname(path)] + quote_dirs if kind == '"' else []) + angle_dirs + SYSTEM_DIRS
                resolved = None
                for d in search:
                    cand = os.path.normpath(os.path.join(d, inc))
                    if os.path.isfile(cand):
                        resolved = cand
                        break
                at = f"{rel_file}:{lineno} (in {name})"
                outside = OUTSIDE_NAME.match(inc) or (resolved and OUTSIDE_PATH.search(resolved))
                if outside and not rel_file.startswith('platform/'):
                    errors.append(f"{at} includes {shown}, a header of an outside package that only the engine "
                                  "layer (platform/) may use. Reach it through a platform/ header instead.")
                    continue
                if resolved is None:
                    # Not there (yet): judge the folder it names in the source tree.
                    norm = os.path.normpath(inc)
                    if norm.split('/')[0] not in top_folders or '/' not in norm:
                        continue
                    resolved = os.path.join(src, norm)
                if binary_dir and (resolved + '/').startswith(binary_dir + '/'):
                    continue  # a generated header
                rel = os.path.relpath(resolved, src)
                if rel.startswith('../'):
                    continue  # outside the project
                that = '' if rel == inc else f' (that is {rel})'
                owner = owner_of(rel, libs, order)
                if owner is None:
                    errors.append(f"{at} includes {shown}{that}, a project folder that no library owns. Declare its "
                                  f"library with bk_library in that folder's CMakeLists.txt, then add it to DEPS in "
                                  f"{where} (tests/ and bench/ are never included by libraries).")
                    continue
                if owner == name:
                    continue
                used[name].add(owner)
                if owner in lib['deps']:
                    continue
                if owner not in reach_of:
                    reach_of[owner] = reachable(libs, owner)
                if name in reach_of[owner]:
                    errors.append(f"{at} includes {shown}{that} of {owner}, but {owner} already depends on {name}, "
                                  f"so {name} may not depend on it (that would be a cycle). Move the code that needs "
                                  f"it up into {owner} or above, or let {name} declare a small interface that "
                                  f"{owner} implements.")
                else:
                    errors.append(f"{at} includes {shown}{that} of {owner}, which {name} does not depend on. "
                                  f"Add {owner} to DEPS in {where}.")
        if any(os.path.isfile(p) for p in lib['files']):
            for dep in lib['deps']:
                if dep in libs and dep not in used[name]:
                    errors.append(f"{name} lists {dep} in DEPS, but none of its files includes a header of {dep}: "
                                  f"remove {dep} from DEPS in {where}.")
    return 'A library breaks the declared layering', errors


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--manifest', required=True)
    ap.add_argument('--compile-db')
    ap.add_argument('--binary-dir')
    ap.add_argument('--stamp')
    a = ap.parse_args()
    src, tiers, libs = read_manifest(a.manifest)
    title, errors = check(src, a.binary_dir, tiers, libs, include_paths(a.compile_db, libs))
    if errors:
        seen = list(dict.fromkeys(errors))
        print(f"{title}:\n  " + "\n  ".join(seen) + "\n", file=sys.stderr)
        return 1
    if a.stamp:
        with open(a.stamp, 'w') as f:
            f.write('ok\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
