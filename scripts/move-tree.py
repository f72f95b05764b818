#!/usr/bin/env python3
"""Moves the source tree so that each sub-folder of a subsystem holds one library on one tier,
with nothing loose at a subsystem's top level, and rewrites what names the old paths.

  python3 scripts/move-tree.py          git mv every file of MOVES, rewrite includes, CMake source
                                        lists and other path mentions, and the library
                                        declarations the moves change
  python3 scripts/move-tree.py --fix    in a tree where the moves are already done (a branch
                                        rebased onto the moved main): git mv the files the branch
                                        added at an old place, and rewrite includes, CMake lists
                                        and path mentions

Both forms are idempotent. Class and file names stay; only folders change.
"""
import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (old, new). "dir/*" is every file directly in dir/ (not its sub-folders, not CMakeLists.txt);
# "dir/" is a whole folder; anything else is one file. Earlier rows win.
MOVES = [
    ('world/*', 'world/voxels/'),                       # bk_world; world/interaction sits above the player
    ('ads/ad_test_screens.h', 'ads/test_screens/ad_test_screens.h'),   # the AdsTest scene's UI
    ('ads/ad_test_screens.cpp', 'ads/test_screens/ad_test_screens.cpp'),
    ('ads/*', 'ads/controller/'),                       # bk_ads; ads/placements sits above the player
    ('creatures/*', 'creatures/actors/'),               # bk_creatures with creatures/portals
    ('telemetry/*', 'telemetry/analytics/'),            # bk_telemetry
    ('scenes/registry.cpp', 'scenes/registry/registry.cpp'),  # bk_scenes, beside its scene folders
    ('scenes/scenes.h', 'scenes/registry/scenes.h'),
    ('platform/services/local_ads/', 'platform/local_ads/'),  # bk_local_ads is not bk_services
    ('platform/ui/ui_event.h', 'platform/core/ui_event.h'),   # a plain listener list
    ('platform/ui/ui_dialogs.h', 'platform/dialogs/ui_dialogs.h'),  # UI on the dialog service
    ('platform/ui/ui_dialogs.cpp', 'platform/dialogs/ui_dialogs.cpp'),
]
TOPS = ('platform', 'world', 'ads', 'creatures', 'telemetry', 'scenes', 'meta', 'player', 'assets', 'app')
TEXT_EXT = ('.h', '.hpp', '.inl', '.cpp', '.cxx', '.cmake', '.txt', '.sh', '.py', '.md', '.json')
PATH_TOKEN = re.compile(r'(?<![\w./-])((?:%s)/[\w./-]*\w)' % '|'.join(TOPS))


def git(*args, capture=True):
    r = subprocess.run(['git', '-C', ROOT, *args], check=True, text=True,
                       stdout=subprocess.PIPE if capture else None)
    return r.stdout if capture else ''


def map_path(path):
    """The new place of `path` (a file or folder, relative to the root), or None."""
    for old, new in MOVES:
        if old.endswith('/*'):
            d = old[:-1]
            rest = path[len(d):] if path.startswith(d) else None
            if rest and '/' not in rest and rest != 'CMakeLists.txt':
                return new + rest
        elif old.endswith('/'):
            if path == old[:-1]:
                return new[:-1]
            if path.startswith(old):
                return new + path[len(old):]
        elif path == old:
            return new
    return None


def present(rel):
    """A file, or a folder with something in it (git mv leaves emptied folders behind)."""
    path = os.path.join(ROOT, rel)
    return os.path.isfile(path) or (os.path.isdir(path) and any(True for _ in os.scandir(path)))


def rewrite_text(text):
    """Every path mention whose file or folder moved (the new one there, the old one gone)."""
    def sub(m):
        p = m.group(1)
        n = map_path(p)
        if n and n != p and present(n) and not present(p):
            return n
        return p
    return PATH_TOKEN.sub(sub, text)


def rewrite_tree():
    changed = []
    for rel in git('ls-files').splitlines():
        if not rel.endswith(TEXT_EXT) or rel == 'scripts/move-tree.py':
            continue
        path = os.path.join(ROOT, rel)
        if not os.path.isfile(path):
            continue
        with open(path, encoding='utf-8', errors='surrogateescape') as f:
            text = f.read()
        new = rewrite_text(text)
        if new != text:
            with open(path, 'w', encoding='utf-8', errors='surrogateescape') as f:
                f.write(new)
            changed.append(rel)
    return changed


def move_files():
    moved = 0
    for rel in git('ls-files').splitlines():
        new = map_path(rel)
        if not new or not os.path.exists(os.path.join(ROOT, rel)):
            continue
        os.makedirs(os.path.dirname(os.path.join(ROOT, new)), exist_ok=True)
        git('mv', rel, new)
        moved += 1
    return moved


# Edits of one bk_library(...) call, keeping the rest of the file as it is.
KEYWORDS = ('TIER', 'DIR', 'EXCLUDE', 'DEPS', 'PUBLIC_PACKAGES', 'PRIVATE_PACKAGES')


def edit_library(rel, lib, dirs=None, drop=(), add=()):
    path = os.path.join(ROOT, rel)
    with open(path, encoding='utf-8') as f:
        text = f.read()
    m = re.search(r'bk_library\(%s\s[^)]*\)' % re.escape(lib), text)
    if not m:
        sys.exit(f'move-tree: no bk_library({lib} ...) in {rel}')
    call = m.group(0)
    nxt = r'(?=\s+(?:%s)\b|\s*\))' % '|'.join(KEYWORDS)
    if dirs is not None:
        call = re.sub(r'\s+EXCLUDE\s.*?' + nxt, '', call, flags=re.S)
        sep = ' ' if len(dirs) < 3 else '\n               '
        value = sep.join('${CMAKE_CURRENT_SOURCE_DIR}/' + d for d in dirs)
        if re.search(r'\sDIR\s', call):
            call = re.sub(r'(\sDIR\s+).*?' + nxt, lambda mm: mm.group(1) + value, call, count=1, flags=re.S)
        else:
            call = re.sub(r'(\sTIER\s+\S+)', lambda mm: mm.group(1) + ' DIR ' + value, call, count=1)
    for dep in drop:
        call = re.sub(r'\s+%s(?=[\s)])' % re.escape(dep), '', call)
    for dep in add:
        if not re.search(r'\s%s(?=[\s)])' % re.escape(dep), call):
            call = re.sub(r'(\sDEPS)(?=\s)', r'\1 ' + dep, call, count=1)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text[:m.start()] + call + text[m.end():])


def edit(rel, old, new, required=True):
    path = os.path.join(ROOT, rel)
    with open(path, encoding='utf-8') as f:
        text = f.read()
    if old not in text:
        if required and new not in text:
            sys.exit(f'move-tree: {rel} does not hold {old!r}')
        return
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text.replace(old, new, 1))


def write(rel, text):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)
    git('add', rel)


def add_test_link(rel, program, lib):
    path = os.path.join(ROOT, rel)
    with open(path, encoding='utf-8') as f:
        text = f.read()
    m = re.search(r'bk_tests\(%s\s+\$\{CMAKE_CURRENT_SOURCE_DIR\}' % re.escape(program), text)
    if not m:
        sys.exit(f'move-tree: no bk_tests({program} ...) in {rel}')
    if re.search(r'bk_tests\(%s[^)]*\s%s[\s)]' % (re.escape(program), re.escape(lib)), text):
        return
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text[:m.end()] + ' ' + lib + text[m.end():])


def declare_libraries():
    """The library declarations that follow the moved folders."""
    edit_library('world/CMakeLists.txt', 'bk_world', dirs=['voxels'])
    path = os.path.join(ROOT, 'world/CMakeLists.txt')
    with open(path, encoding='utf-8') as f:
        text = f.read()
    text = re.sub(r'# The world proper: [^\n]*\n(?:#[^\n]*\n)*(?=bk_library\(bk_world )',
                  '# The world proper (voxels/): catalogue, chunks, terrain, meshes, streaming, falling blocks, clouds.\n'
                  '# The block interaction (interaction/) drives the player, menus and advertisements, so it is a\n'
                  '# library above them.\n', text)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)

    edit_library('ads/CMakeLists.txt', 'bk_ads', dirs=['controller'], drop=['bk_ui'])
    edit('ads/CMakeLists.txt', 'set_source_files_properties(ads_ids.cpp', 'set_source_files_properties(controller/ads_ids.cpp')
    edit('ads/CMakeLists.txt', '\nadd_subdirectory(placements)',
         '\n# bk_ad_test_screens: the AdsTest scene\'s screens, drawn with the engine\'s UI.\n'
         'bk_library(bk_ad_test_screens TIER services DIR ${CMAKE_CURRENT_SOURCE_DIR}/test_screens\n'
         '           DEPS bk_core bk_ui bk_services bk_ads bk_telemetry)\n\nadd_subdirectory(placements)')

    edit_library('creatures/CMakeLists.txt', 'bk_creatures', dirs=['actors', 'portals'])
    edit_library('telemetry/CMakeLists.txt', 'bk_telemetry', dirs=['analytics'], drop=['bk_ui'])
    edit_library('meta/CMakeLists.txt', 'bk_meta', dirs=['audio', 'loading'])

    own = {'showcase', 'uishowcase', 'services', 'world'}
    scene_dirs = sorted(d for d in os.listdir(os.path.join(ROOT, 'scenes'))
                        if os.path.isdir(os.path.join(ROOT, 'scenes', d)) and d not in own
                        and any(f.endswith(('.cpp', '.h')) for f in os.listdir(os.path.join(ROOT, 'scenes', d))))
    edit_library('scenes/CMakeLists.txt', 'bk_scenes', dirs=scene_dirs, add=['bk_ad_test_screens'])

    edit('platform/services/CMakeLists.txt', ' EXCLUDE local_ads', '', required=False)
    edit('platform/services/CMakeLists.txt', '\nadd_subdirectory(local_ads)', '', required=False)
    edit_library('platform/ui/CMakeLists.txt', 'bk_ui', drop=['bk_services'])
    write('platform/dialogs/CMakeLists.txt',
          '# bk_dialogs: the native-dialog service\'s alerts drawn with the engine\'s UI.\n'
          'bk_library(bk_dialogs TIER engine DEPS bk_ui bk_services)\n')
    edit('CMakeLists.txt', 'platform/ui platform/services ', 'platform/ui platform/services platform/local_ads platform/dialogs ')

    with open(os.path.join(ROOT, 'app/CMakeLists.txt'), encoding='utf-8') as f:
        if 'bk_dialogs' not in f.read():
            edit('app/CMakeLists.txt', ' bk_ui', ' bk_ui bk_dialogs')
    add_test_link('tests/ads/CMakeLists.txt', 'bk_ads_tests', 'bk_ad_test_screens')
    add_test_link('tests/ui/CMakeLists.txt', 'ui_tests', 'bk_dialogs')
    for rel in ('world/CMakeLists.txt', 'ads/CMakeLists.txt', 'creatures/CMakeLists.txt', 'telemetry/CMakeLists.txt',
                'meta/CMakeLists.txt', 'scenes/CMakeLists.txt', 'platform/services/CMakeLists.txt',
                'platform/ui/CMakeLists.txt', 'CMakeLists.txt', 'app/CMakeLists.txt',
                'tests/ads/CMakeLists.txt', 'tests/ui/CMakeLists.txt'):
        git('add', rel)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--fix', action='store_true', help='only rewrite paths in an already moved tree')
    a = ap.parse_args()
    moved_already = os.path.isdir(os.path.join(ROOT, 'world/voxels')) and not os.path.exists(os.path.join(ROOT, 'world/chunk.h'))
    if not a.fix and moved_already:
        print('move-tree: the tree is already moved; doing what --fix does')
    # In a moved tree this moves only files a branch added at an old place (git follows a
    # renamed folder, but world/, ads/, creatures/ and telemetry/ stayed, so their new
    # top-level files stay there too).
    print(f'move-tree: {move_files()} files moved')
    if not a.fix and not moved_already:
        declare_libraries()
    changed = rewrite_tree()
    for rel in changed:
        git('add', rel)
    print(f'move-tree: paths rewritten in {len(changed)} files')
    return 0


if __name__ == '__main__':
    sys.exit(main())
