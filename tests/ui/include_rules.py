#!/usr/bin/env python3
"""The include rules of src/ui, checked over its #include "ui/..." lines.

A .h and its .cpp are one unit. No units include each other in a cycle, and
the folders keep their order: widgets uses no other folder, the features
(dialogs, rule_editors, update) use widgets only, main may use them all.

    include_rules.py SOURCE_DIR    (the folder that holds src/ui)
"""
import os
import re
import sys

May_Use = {
    'widgets': set(),
    'dialogs': {'widgets'},
    'rule_editors': {'widgets'},
    'update': {'widgets'},
    'main': {'widgets', 'dialogs', 'rule_editors', 'update'},
}
Include = re.compile(r'^\s*#\s*include\s+"(ui/[^"]+)"', re.M)


def units(src):
    graph = {}
    for folder, _, files in os.walk(os.path.join(src, 'ui')):
        for name in files:
            path = os.path.join(folder, name)
            unit = os.path.splitext(os.path.relpath(path, src))[0].replace(os.sep, '/')
            with open(path, encoding='utf-8') as f:
                text = f.read()
            deps = graph.setdefault(unit, set())
            deps.update(os.path.splitext(m)[0] for m in Include.findall(text))
            deps.discard(unit)
    return graph


def cycles(graph):
    found, state = [], {}

    def visit(unit, stack):
        state[unit] = 'open'
        stack.append(unit)
        for dep in sorted(graph.get(unit, ())):
            if state.get(dep) == 'open':
                found.append(stack[stack.index(dep):] + [dep])
            elif dep not in state:
                visit(dep, stack)
        stack.pop()
        state[unit] = 'done'

    for unit in sorted(graph):
        if unit not in state:
            visit(unit, [])
    return found


def main():
    graph = units(os.path.join(sys.argv[1]))
    faults = []
    for unit, deps in sorted(graph.items()):
        parts = unit.split('/')
        if len(parts) != 3 or parts[1] not in May_Use:
            faults.append(f'{unit}: not in one of the folders {sorted(May_Use)}')
            continue
        for dep in sorted(deps):
            if dep not in graph:
                faults.append(f'{unit} includes {dep}, which does not exist')
                continue
            folder = dep.split('/')[1]
            if folder != parts[1] and folder not in May_Use[parts[1]]:
                faults.append(f'{unit} includes {dep}: ui/{parts[1]} may not use ui/{folder}')
    faults += ['include cycle: ' + ' -> '.join(c) for c in cycles(graph)]
    for fault in faults:
        print(fault)
    print(f'{len(graph)} units, {len(faults)} faults')
    return 1 if faults or not graph else 0


if __name__ == '__main__':
    sys.exit(main())
