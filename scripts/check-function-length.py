#!/usr/bin/python3
"""The longest functions, measured by clang-tidy, and a limit on their length.

Runs clang-tidy's readability-function-size over every translation unit of the
checked folder that compile_commands.json lists (and the headers of that folder
they include), in parallel. The length is clang-tidy's: the lines from the
opening brace of the body to the closing one. Prints the longest functions and
fails on one over the limit unless

  - the comment block directly above the line that names it (a `template <...>`
    line may come between) holds a line `// Long: <reason>`, or
  - the exceptions file lists it: `<file> <function> <reason>`, one a line, `#`
    starts a comment, the file relative to the source directory. An entry that
    no longer names a function over the limit fails the check.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys

WARNING_RE = re.compile(r"^(.+?):(\d+):\d+: warning: function '([^']+)' exceeds recommended size")
LINES_RE = re.compile(r'^(.+?):(\d+):\d+: note: (\d+) lines including whitespace')
ERROR_RE = re.compile(r'^(.+?):\d+:\d+: error: ')
MARKER_RE = re.compile(r'^\s*//\s*Long:\s*\S')


def tidy(clang_tidy, build_dir, header_filter, path):
    # Threshold 0: every function with a body line is reported with its length.
    config = ('{Checks: "-*,readability-function-size", CheckOptions: '
              '[{key: readability-function-size.LineThreshold, value: 0}]}')
    cmd = [clang_tidy, '-p', build_dir, '--quiet', '--config=' + config,
           '--header-filter=' + header_filter, '--extra-arg=-w', path]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return path, run.returncode, run.stdout, run.stderr


def marked(path, line, cache):
    if path not in cache:
        with open(path, errors='replace') as f:
            cache[path] = f.read().split('\n')
    text = cache[path]
    i = line - 2
    while i >= 0 and re.match(r'^\s*template\s*<', text[i]):
        i -= 1
    while i >= 0 and text[i].lstrip().startswith('//'):
        if MARKER_RE.match(text[i]):
            return True
        i -= 1
    return False


def read_exceptions(path, source_dir):
    allowed, errors = {}, []
    if not path:
        return allowed, errors
    with open(path) as f:
        for n, line in enumerate(f, 1):
            words = line.split('#', 1)[0].split()
            if not words:
                continue
            if len(words) < 3:
                errors.append('%s:%d: want "<file> <function> <reason>"' % (path, n))
                continue
            key = (os.path.normpath(os.path.join(source_dir, words[0])), words[1])
            allowed[key] = '%s:%d' % (path, n)
    return allowed, errors


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--build-dir', required=True, help='holds compile_commands.json')
    ap.add_argument('--source-dir', default='.', help='the project (default: .)')
    ap.add_argument('--check', default='src', help='folder to check (default: src)')
    ap.add_argument('--exceptions', help='long functions allowed, with reasons')
    ap.add_argument('--limit', type=int, default=60, help='most lines a function may have')
    ap.add_argument('--top', type=int, default=15, help='how many of the longest to print')
    ap.add_argument('-j', '--jobs', type=int, default=os.cpu_count() or 1)
    ap.add_argument('--clang-tidy', default='clang-tidy-14')
    args = ap.parse_args()
    source_dir = os.path.realpath(args.source_dir)
    check_dir = os.path.join(source_dir, args.check)
    rel = lambda p: os.path.relpath(p, source_dir)

    if not shutil.which(args.clang_tidy):
        raise SystemExit('check-function-length: %s not found (scripts/install-deps.sh installs it)'
                         % args.clang_tidy)
    db = os.path.join(args.build_dir, 'compile_commands.json')
    if not os.path.isfile(db):
        raise SystemExit('check-function-length: no %s (configure the build first)' % db)
    with open(db) as f:
        entries = json.load(f)
    files = sorted({os.path.realpath(os.path.join(e['directory'], e['file'])) for e in entries})
    files = [p for p in files if p.startswith(check_dir + os.sep)]
    if not files:
        raise SystemExit('check-function-length: %s lists no file under %s' % (db, check_dir))

    problems = []
    functions = {}  # (file, line, name) -> lines
    header_filter = '^' + re.escape(check_dir + os.sep)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        runs = [pool.submit(tidy, args.clang_tidy, args.build_dir, header_filter, p) for p in files]
        for run in concurrent.futures.as_completed(runs):
            path, code, out, err = run.result()
            pending = None
            for line in out.splitlines():
                m = WARNING_RE.match(line)
                if m:
                    pending = (os.path.realpath(m.group(1)), int(m.group(2)), m.group(3))
                    continue
                m = LINES_RE.match(line)
                if m and pending:
                    functions[pending] = int(m.group(3))
                    pending = None
                    continue
                if ERROR_RE.match(line):
                    problems.append('clang-tidy on %s: %s' % (rel(path), line))
            if code != 0 and not any(rel(path) in p for p in problems):
                problems.append('clang-tidy failed on %s: %s' % (rel(path), err.strip()[-500:]))

    allowed, errors = read_exceptions(args.exceptions, source_dir)
    problems += errors
    used, cache = set(), {}
    notes = {}
    for (path, line, name), length in functions.items():
        if length <= args.limit:
            continue
        if (path, name) in allowed:
            used.add((path, name))
            notes[(path, line, name)] = 'listed'
        elif marked(path, line, cache):
            notes[(path, line, name)] = '// Long:'
        else:
            problems.append('%s:%d: %s has %d lines (limit %d); shorten it, or say why above it '
                            'in a "// Long: <reason>" comment' %
                            (rel(path), line, name, length, args.limit))
    for key, where in allowed.items():
        if key not in used:
            problems.append('%s: %s in %s is no longer over %d lines (or is gone): remove the entry'
                            % (where, key[1], rel(key[0]), args.limit))

    longest = sorted(functions.items(), key=lambda kv: (-kv[1], kv[0]))[:args.top]
    print('longest functions under %s/ (lines, by clang-tidy; limit %d):' % (args.check, args.limit))
    for (path, line, name), length in longest:
        note = notes.get((path, line, name), '')
        print('  %4d  %s:%d %s%s' % (length, rel(path), line, name, '  [%s]' % note if note else ''))
    over = sum(1 for n in functions.values() if n > args.limit)
    print('  (%d functions in %d files; %d over the limit)' % (len(functions), len(files), over))
    for p in sorted(problems):
        print('check-function-length: ' + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
