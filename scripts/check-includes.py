#!/usr/bin/python3
"""The include graph between libraries, checked against the CMake links.

CMake itself describes the targets: the check configures the project into a
scratch build directory with a file-API query (sources and include directories
of every target) and --graphviz (the link edges and their visibility). For every
`#include "..."` in the checked folder it finds the library that owns the
including file and the one that owns the included header, prints the graph
between libraries, and fails on an include whose library the including
library's links do not make visible.

A library A may include a header of library B when B is A itself, or A links B
(PUBLIC or PRIVATE), or B is reached from such a link by PUBLIC or INTERFACE
links only: exactly the libraries whose include directories CMake hands to A.
Edges allowed only through such a chain are marked "via" in the graph.

Ownership of a file: a target's own source (as CMake lists it); else a header
beside a source of the same stem (foo.h, foo.cpp); else, in the nearest
enclosing folder that holds sources (its own files first, then its subfolders'),
the one target they belong to. An `owner` line in the exceptions file settles a
folder shared by several targets.

Exceptions file, one entry a line, `#` starts a comment:
  include <including file> <included file> <reason>
  owner <header> <target> <reason>
Paths relative to the source directory. Every entry needs a reason, and an
entry that no longer matches anything fails the check, so the list only shrinks.
"""

import argparse
import collections
import json
import os
import re
import subprocess
import sys

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_EXTS = ('.cpp', '.cc', '.cxx', '.c')


def configure(source_dir, build_dir, cmake_args):
    """Configures into build_dir; returns (file-API reply dir, graphviz file)."""
    query = os.path.join(build_dir, '.cmake', 'api', 'v1', 'query', 'client-check-includes')
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, 'codemodel-v2'), 'w').close()
    # Only the whole graph, not one file per target.
    with open(os.path.join(build_dir, 'CMakeGraphVizOptions.cmake'), 'w') as f:
        f.write('set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\n'
                'set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n')
    dot = os.path.join(build_dir, 'targets.dot')
    cmd = ['cmake', '-S', source_dir, '-B', build_dir, '--graphviz=' + dot] + cmake_args
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stdout)
        raise SystemExit('check-includes: cmake configure failed: ' + ' '.join(cmd))
    return os.path.join(build_dir, '.cmake', 'api', 'v1', 'reply'), dot


def read_codemodel(reply):
    """{target: {'sources': [abs], 'groups': [[include dirs]], 'source_group': {abs: i}}}"""
    indexes = sorted(f for f in os.listdir(reply) if f.startswith('index-'))
    if not indexes:
        raise SystemExit('check-includes: no file-API reply in ' + reply)
    with open(os.path.join(reply, indexes[-1])) as f:
        index = json.load(f)
    model_file = index['reply']['client-check-includes']['codemodel-v2']['jsonFile']
    with open(os.path.join(reply, model_file)) as f:
        model = json.load(f)
    top = model['paths']['source']
    targets = {}
    for t in model['configurations'][0]['targets']:
        with open(os.path.join(reply, t['jsonFile'])) as f:
            data = json.load(f)
        groups = [[i['path'] for i in g.get('includes', [])] for g in data.get('compileGroups', [])]
        sources, group_of = [], {}
        for s in data.get('sources', []):
            path = os.path.normpath(os.path.join(top, s['path']))
            sources.append(path)
            if 'compileGroupIndex' in s:
                group_of[path] = s['compileGroupIndex']
        targets[data['name']] = {'sources': sources, 'groups': groups, 'group_of': group_of}
    return targets


def read_links(dot):
    """{target: [(dependency, visibility)]} from CMake's graphviz output."""
    with open(dot) as f:
        text = f.read()
    # The legend names the edge style of each visibility; solid edges are PUBLIC.
    styles = {}
    for label, style in re.findall(r'label = "(Interface|Private)", style = (\w+)', text):
        styles[style] = label.upper()
    names = dict(re.findall(r'^\s*"(node\d+)" \[ label = "([^"]*)"', text, re.M))
    links = collections.defaultdict(list)
    for a, b, attrs in re.findall(r'^\s*"(node\d+)" -> "(node\d+)"\s*(\[[^\]]*\])?', text, re.M):
        m = re.search(r'style = (\w+)', attrs or '')
        vis = styles.get(m.group(1), 'PUBLIC') if m else 'PUBLIC'
        if (names[b], vis) not in links[names[a]]:
            links[names[a]].append((names[b], vis))
    return links


def visible_libraries(links, target):
    """{library: None if linked directly, else the direct link it comes through}."""
    seen = {}
    for dep, vis in links.get(target, []):
        if vis != 'INTERFACE' and dep not in seen:
            seen[dep] = None
    stack = [(d, d) for d, via in seen.items()]
    while stack:
        lib, through = stack.pop()
        for dep, vis in links.get(lib, []):
            if vis in ('PUBLIC', 'INTERFACE') and dep not in seen:
                seen[dep] = through
                stack.append((dep, through))
    return seen


def read_exceptions(path, source_dir):
    includes, owners, errors = {}, {}, []
    if not path:
        return includes, owners, errors
    with open(path) as f:
        for n, line in enumerate(f, 1):
            words = line.split('#', 1)[0].split()
            if not words:
                continue
            where = '%s:%d' % (path, n)
            if words[0] not in ('include', 'owner') or len(words) < 4:
                errors.append(where + ': want "include <file> <header> <reason>" or '
                              '"owner <header> <target> <reason>"')
                continue
            key = (os.path.normpath(os.path.join(source_dir, words[1])), words[2])
            if words[0] == 'include':
                key = (key[0], os.path.normpath(os.path.join(source_dir, words[2])))
                includes[key] = where
            else:
                owners[key[0]] = (words[2], where)
    return includes, owners, errors


class Owners:
    def __init__(self, targets, overrides):
        self.by_source = collections.defaultdict(set)
        for name, t in targets.items():
            for s in t['sources']:
                self.by_source[s].add(name)
        self.overrides = overrides
        self.used_overrides = set()

    def owner(self, path):
        """(target or None, why not) for one file."""
        if path in self.overrides:
            self.used_overrides.add(path)
            return self.overrides[path][0], None
        found = self.by_source.get(path)
        if not found:
            stem = os.path.splitext(path)[0]
            found = set()
            for ext in SOURCE_EXTS:
                found |= self.by_source.get(stem + ext, set())
        if not found:
            folder = os.path.dirname(path)
            while folder and folder != os.path.dirname(folder):
                prefix = folder + os.sep
                below = [(s, ts) for s, ts in self.by_source.items() if s.startswith(prefix)]
                found = {t for s, ts in below if os.path.dirname(s) == folder for t in ts}
                found = found or {t for s, ts in below for t in ts}
                if found:
                    break
                folder = os.path.dirname(folder)
        if len(found) == 1:
            return next(iter(found)), None
        if not found:
            return None, 'no target has sources near it'
        return None, 'shared by ' + ', '.join(sorted(found)) + ' (add an owner line)'


def search_dirs(targets, target, path):
    t = targets[target]
    if path in t['group_of']:
        dirs = t['groups'][t['group_of'][path]]
    else:
        dirs = []
        for g in t['groups']:
            dirs += [d for d in g if d not in dirs]
    return [os.path.dirname(path)] + dirs


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--source-dir', default='.', help='the CMake project (default: .)')
    ap.add_argument('--build-dir', required=True, help='scratch build directory it configures')
    ap.add_argument('--check', default='src', help='folder of files to check (default: src)')
    ap.add_argument('--exceptions', help='allowed violations and owners, with reasons')
    ap.add_argument('cmake_args', nargs='*', help='further cmake arguments (after --)')
    args = ap.parse_args()
    source_dir = os.path.realpath(args.source_dir)
    build_dir = os.path.realpath(args.build_dir)
    check_dir = os.path.join(source_dir, args.check)
    rel = lambda p: os.path.relpath(p, source_dir)

    reply, dot = configure(source_dir, build_dir, args.cmake_args)
    targets = read_codemodel(reply)
    links = read_links(dot)
    allowed, overrides, problems = read_exceptions(args.exceptions, source_dir)
    owners = Owners(targets, overrides)

    files = []
    for root, dirs, names in os.walk(check_dir):
        dirs.sort()
        files += [os.path.join(root, n) for n in sorted(names)
                  if n.endswith(SOURCE_EXTS + ('.h', '.hpp'))]

    edges = collections.Counter()
    internal = 0
    excused = []
    used_allowed = set()
    for path in files:
        target, why = owners.owner(path)
        if target is None:
            problems.append('%s: no library owns it: %s' % (rel(path), why))
            continue
        visible = visible_libraries(links, target)
        with open(path, errors='replace') as f:
            lines = f.readlines()
        for n, line in enumerate(lines, 1):
            m = INCLUDE_RE.match(line)
            if not m:
                continue
            name = m.group(1)
            hits = [os.path.normpath(os.path.join(d, name)) for d in search_dirs(targets, target, path)]
            hits = [h for h in hits if os.path.isfile(h)]
            where = '%s:%d' % (rel(path), n)
            if not hits:
                problems.append('%s: "%s" is found in no include directory of %s' % (where, name, target))
                continue
            header = os.path.realpath(hits[0])
            lib, why = owners.owner(header)
            if lib is None:
                problems.append('%s: no library owns "%s": %s' % (where, name, why))
                continue
            if lib == target:
                internal += 1
                continue
            edges[(target, lib)] += 1
            if lib in visible:
                continue
            key = (path, header)
            if key in allowed:
                used_allowed.add(key)
                excused.append('%s: %s -> %s ("%s")' % (where, target, lib, name))
                continue
            problems.append('%s: %s includes "%s" of %s, which it does not link' %
                            (where, target, name, lib))

    for key, where in allowed.items():
        if key not in used_allowed:
            problems.append('%s: exception no longer needed (%s includes %s): remove it' %
                            (where, rel(key[0]), rel(key[1])))
    for path, (target, where) in overrides.items():
        if path not in owners.used_overrides:
            problems.append('%s: owner line for %s names no checked file: remove it' %
                            (where, rel(path)))

    print('include graph (including library -> included library: #include lines):')
    for (a, b), count in sorted(edges.items()):
        via = visible_libraries(links, a).get(b, 'unlinked')
        note = '' if via is None else ('  NOT LINKED' if via == 'unlinked' else '  via ' + via)
        print('  %s -> %s: %d%s' % (a, b, count, note))
    print('  (%d includes within a library)' % internal)
    if excused:
        print('allowed by %s:' % rel(args.exceptions))
        for e in excused:
            print('  ' + e)
    for p in problems:
        print('check-includes: ' + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
