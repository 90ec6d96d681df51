#!/usr/bin/env python3
"""Turns markdown schema tables into the rows of the model's schema data.

Usage: tools/schema_rows.py FILE.md [FILE.md ...] > rows.inc

Reads markdown text that describes groups of the property tree:
  - a heading line per group: "Group `Name` under `ROOT/...`: static ..." or
    "... dynamic, at most N instances ..., built by `initialize_X`
    (refresh handler `group_Y`)" (or "refresh handler none");
  - a node table per group with the columns
    Node | Kind | Datatype | Access | Range or list | Default | Handler;
  - action parameter tables whose first column is Action and that have the
    columns Parameter, Datatype, Mandatory, Range or list (a Descriptor
    column, when present, names the action's path);
  - summary tables of dynamic groups (Group | Parent path | At most |
    Builder | Refresh handler).

It writes the rows of the schema data file (see the data file's header for
their meaning): DYNAMIC for each dynamic group, NODE for each property,
action and static sub-group, PARAM for each action parameter. Bucket counts
of dynamic groups are the product of the most instances of their dynamic
ancestors among the groups read. Descriptions are left empty: they are
written by hand, like every row the tables give in another notation (rows
the converter cannot read are written as comments to be mended).

The program is run by hand when the tables change; the build never runs it.
"""

import math
import re
import sys

DATATYPES = {
    "string": "STRING",
    "integer": "INTEGER",
    "ip address": "IPADDRESS",
    "subnet mask": "SUBNETMASK",
    "list": "LIST",
}

BACKTICK = re.compile(r"`([^`]*)`")
GROUP_LINE = re.compile(r"^Group `([^`]+)` under `([^`]+)`: (static|dynamic)(.*)$")
AT_MOST = re.compile(r"at most (\d+) instance")
BUILT_BY = re.compile(r"built by `(initialize_\w+)`")
REFRESH = re.compile(r"refresh handler (`(\w+)`|none)")
BOUNDS = re.compile(r"(-?\d+)\s*(?:\.\.|to)\s*(-?\d+)")
STORED = re.compile(r"`minval`\s*(-?\d+),\s*`maxval`\s*(-?\d+)")
QUOTED = re.compile(r'"([^"]*)"')
COLLAPSED = re.compile(r"^`(\D+)(\d+)`\s*\.\.\s*`\D+(\d+)`")


def cells(line):
    """The cells of a markdown table line, stripped."""
    parts = line.strip().strip("|").split("|")
    return [p.strip() for p in parts]


def c_string(text):
    if text is None:
        return "NONE"
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def first_name(cell):
    m = BACKTICK.search(cell)
    return m.group(1) if m else None


def parse_datatype(cell):
    text = cell.lower()
    for word, name in DATATYPES.items():
        if text.startswith(word):
            return name
    return None


def parse_range(cell):
    """(min, max, list) from the Range or list cell in any of its notations:
    'length a..b', 'a..b', 'a to b [characters]', '"list" (a..b)',
    '"list"; a..b', 'a..b; "list"', '"list" (`minval` a, `maxval` b stored)'."""
    values = None
    q = QUOTED.search(cell)
    rest = cell
    if q:
        values = q.group(1)
        rest = cell[: q.start()] + cell[q.end():]
    m = STORED.search(rest) or BOUNDS.search(rest)
    if not m:
        return None
    return int(m.group(1)), int(m.group(2)), values


def parse_default(cell):
    text = cell.strip()
    if text in ("", "(empty)", "empty", "none"):
        return None
    q = QUOTED.fullmatch(text)
    if q:
        return q.group(1)
    return text


def parse_handler(cell):
    text = cell.strip()
    if text == "cached":
        return "cached"
    name = first_name(text)
    if name:
        return name
    return "none"


class Converter:
    def __init__(self):
        self.groups = {}  # path -> dict(max, builder, refresh)
        self.order = []  # output lines, in input order
        self.action_paths = []  # (name, path) of actions in input order
        self.current = None  # path of the group whose table comes next

    def unread(self, row):
        """Keeps a row that the converter cannot read, to be mended by hand."""
        self.order.append("/* unread: " + " | ".join(row) + " */")

    def emit(self, macro, *fields):
        """One row of the data file; the description is left empty."""
        self.order.append(f"{macro}({', '.join(str(f) for f in fields)}, \"\")")

    def note_group(self, path, max_instance, builder, refresh):
        g = self.groups.setdefault(path, {"max": 0, "builder": None, "refresh": "none"})
        if max_instance:
            g["max"] = max_instance
        if builder:
            g["builder"] = builder
        if refresh:
            g["refresh"] = refresh

    def group_line(self, line):
        m = GROUP_LINE.match(line)
        if not m:
            return False
        name, parent, kind, rest = m.groups()
        path = parent + "/" + name
        self.current = path
        if kind == "dynamic":
            at_most = AT_MOST.search(rest)
            built = BUILT_BY.search(rest)
            refresh = REFRESH.search(rest)
            self.note_group(
                path,
                int(at_most.group(1)) if at_most else 0,
                built.group(1) if built else None,
                (refresh.group(2) or "none") if refresh else None,
            )
        return True

    def node_row(self, row):
        if len(row) < 7:
            self.unread(row)
            return
        node, kind, datatype, access, rng, default, handler = row[:7]
        parent = self.current
        collapsed = COLLAPSED.match(node)
        if collapsed:
            stem, first, last = collapsed.group(1), int(collapsed.group(2)), int(collapsed.group(3))
            names = [f"{stem}{i}" for i in range(first, last + 1)]
        else:
            names = [first_name(node)]
        for name in names:
            if name is None or parent is None:
                self.unread(row)
                continue
            self.one_node(parent, name, kind, datatype, access, rng, default, handler, row)

    def one_node(self, parent, name, kind, datatype, access, rng, default, handler, row):
        path = parent + "/" + name
        kind = kind.strip()
        if kind.startswith("group ["):
            # A dynamic sub-group: its own heading gives its rows.
            at_most = re.search(r"\[(\d+)\]", kind)
            self.note_group(path, int(at_most.group(1)), first_name(handler) if "initialize_" in handler else None, None)
            return
        if kind.startswith("group"):
            self.emit("NODE", c_string(path), "GROUP", 0, 0, 0, 0, "NONE", "NONE", c_string(parse_handler(handler)), 0)
            return
        if kind == "action":
            self.action_paths.append((name, path))
            self.emit("NODE", c_string(path), "ACTION", 0, 0, 0, 0, "NONE", "NONE", c_string(parse_handler(handler)), 0)
            return
        dt = parse_datatype(datatype)
        rg = parse_range(rng)
        acc = {"read-only": "RO", "read-write": "RW"}.get(access.strip())
        if kind != "property" or dt is None or rg is None or acc is None:
            self.unread(row)
            return
        lo, hi, values = rg
        self.emit("NODE", c_string(path), "PROPERTY", dt, acc, lo, hi, c_string(values),
                  c_string(parse_default(default)), c_string(parse_handler(handler)), 0)

    def action_path(self, name):
        for n, p in reversed(self.action_paths):
            if n == name:
                return p
        return None

    def param_rows(self, header, rows):
        col = {h.lower(): i for i, h in enumerate(header)}
        action = None
        for row in rows:
            get = lambda key: row[col[key]] if key in col and col[key] < len(row) else ""
            named = BACKTICK.findall(get("action"))
            if "descriptor" in col and first_name(get("descriptor")):
                d = first_name(get("descriptor"))
                action = d[: -len("_action")].replace("_", "/") if d.endswith("_action") else None
                if named:
                    action = self.action_path(named[0]) or action
            elif named:
                action = self.action_path(named[0])
            param = get("parameter").strip()
            if param == "none" or not param:
                continue
            name = first_name(param)
            dt = parse_datatype(get("datatype"))
            rg = parse_range(get("range or list"))
            mandatory = get("mandatory").strip()
            if len(named) > 1 or action is None or name is None or dt is None or rg is None:
                self.unread(row)
                continue
            lo, hi, values = rg
            self.emit("PARAM", c_string(action), c_string(name), dt, "YES" if mandatory == "yes" else "NO",
                      lo, hi, c_string(values))

    def summary_rows(self, rows):
        for row in rows:
            if len(row) < 5:
                continue
            name, parent, at_most, builder, refresh = row[:5]
            path = first_name(parent) + "/" + first_name(name)
            self.note_group(path, int(at_most), first_name(builder), first_name(refresh) or "none")

    def table(self, header, rows):
        names = [h.lower() for h in header]
        if names[:2] == ["node", "kind"]:
            for row in rows:
                self.node_row(row)
        elif names[:1] == ["action"] and "parameter" in names:
            self.param_rows(header, rows)
        elif names[:2] == ["group", "parent path"]:
            self.summary_rows(rows)

    def read(self, text):
        lines = text.splitlines()
        i = 0
        while i < len(lines):
            line = lines[i]
            if self.group_line(line):
                i += 1
                continue
            if line.startswith("|") and i + 1 < len(lines) and re.match(r"^\|[-| ]+\|$", lines[i + 1].strip()):
                header = cells(line)
                j = i + 2
                rows = []
                while j < len(lines) and lines[j].startswith("|"):
                    rows.append(cells(lines[j]))
                    j += 1
                self.table(header, rows)
                i = j
                continue
            i += 1

    def buckets(self, path):
        """Buckets of a dynamic group: one per combination of instances of the
        dynamic groups above it."""
        count = 1
        parts = path.split("/")
        for k in range(2, len(parts)):
            above = "/".join(parts[:k])
            g = self.groups.get(above)
            if g and g["max"]:
                count *= g["max"]
        return count

    def write(self, out):
        for path, g in self.groups.items():
            if not g["max"]:
                continue
            out.write(
                f"DYNAMIC({c_string(path)}, {g['max']}, {self.buckets(path)}, {math.ceil(g['max'] / 8)}, "
                f"{g['builder'] or 'initialize_UNKNOWN'}, {c_string(g['refresh'])}, \"\")\n"
            )
        for line in self.order:
            out.write(line + "\n")


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    conv = Converter()
    for name in argv[1:]:
        with open(name, encoding="utf-8") as f:
            conv.read(f.read())
    conv.write(sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
