#!/usr/bin/env python3
"""Runs every speed comparison of VarnokExt side by side and prints one line
per comparison:  <name>: <ratio>x (<A> vs <B>), after a line naming the
machine (CPU model, cores, and whether taskset restricts the run).

    bench/compare.py BUILD_DIR [ROUNDS] [WINDOWS_BUILD_DIR]
                                  (bench.sh builds the build folders first)

In-process comparisons (Google Benchmark, bench/TreeLoadBench.cpp) run as
repetitions in random interleaved order; the ratio of each repetition's
pair is taken and the median of those ratios printed. Whole-program
comparisons run A B A B ... for ROUNDS rounds, the ratio of each round's
pair, then the median. Before anything is timed, each peer is checked to
give the same rows as the tool. With WINDOWS_BUILD_DIR (a mingw-w64 Release
build with the benchmarks), the tree load is also measured for a Windows
caller of VarnokExt.dll under Wine, in a throw-away Wine prefix, headless
(bench/TreeLoadRounds.cpp: batches of each kind in alternating order, the
ratio of each round's pair); without it, that line says it was skipped.
"""
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

import report_page

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEERS = os.path.join(ROOT, "bench", "peers")


def median_ratio(pairs):
    return statistics.median(a / b for a, b in pairs)


def line(name, pairs, a_name, b_name, unit="ms", scale=1.0):
    a = statistics.median(p[0] for p in pairs) * scale
    b = statistics.median(p[1] for p in pairs) * scale
    return f"{name}: {median_ratio(pairs):.2f}x ({a_name} {a:.4g} {unit} vs {b_name} {b:.4g} {unit})"


# ---- in-process ---------------------------------------------------------------

def google_benchmark(build, rounds, pattern="BM_(TreeLoad|TreeReload|Floor|DeviceTables)/"):
    out = subprocess.run([os.path.join(build, "bench", "TreeLoadBench"), f"--benchmark_filter={pattern}",
                          f"--benchmark_repetitions={rounds}", "--benchmark_enable_random_interleaving=true",
                          "--benchmark_min_time=0.2", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], {})[b["repetition_index"]] = b
    return runs


def paired(runs, a, b, field):
    return [(runs[a][i][field], runs[b][i][field]) for i in sorted(runs[a]) if i in runs[b]]


def in_process(build, rounds):
    runs = google_benchmark(build, rounds)
    lines = []
    ratios = {}
    for n in (32768, 8192):
        pairs = paired(runs, f"BM_TreeLoad/{n}", f"BM_Floor/{n}", "real_time")
        ratios[n] = [a / b for a, b in pairs]
        lines.append(line(f"tree load {n} vs floor", pairs, "Einlesen", "floor", "ms", 1e-3))
    growth = statistics.median(r32 / r8 for r32, r8 in zip(ratios[32768], ratios[8192]))
    lines.append(f"tree load ratio growth 8192 -> 32768: {growth:.2f}x "
                 f"(ratio {statistics.median(ratios[32768]):.2f} vs {statistics.median(ratios[8192]):.2f})")
    pairs = paired(runs, "BM_TreeReload/8192", "BM_TreeLoad/8192", "real_time")
    lines.append(line("tree reload 8192 (the old tree freed first) vs load", pairs, "reload", "load", "ms", 1e-3))
    pairs = paired(runs, "BM_DeviceTables/10000", "BM_DeviceTables/1000", "per_link")
    lines.append(line("device tables per link 10000 vs 1000 links", pairs, "10000 links", "1000 links", "ns", 1e9))
    return lines


def tree_memory(build, rounds):
    pairs = []
    for _ in range(rounds):
        out = subprocess.run([os.path.join(build, "bench", "TreeMemoryBench")], check=True, capture_output=True,
                             text=True).stdout.split()
        pairs.append((int(out[1]), int(out[3])))
    return line("tree memory vs record bytes", pairs, "resident", "records", "MB", 1e-6)


# ---- the DLL under Wine ---------------------------------------------------------

WINE_SKIPPED = ("DLL tree load under Wine: skipped (needs mingw-w64 and Wine: "
                "scripts/install-deps.sh windows installs them)")


def wine_program(name):
    """Debian's wine64 loader and wineserver, straight or on the PATH."""
    direct = os.path.join("/usr/lib/wine", name)
    return direct if os.access(direct, os.X_OK) else shutil.which(name)


def windows_tree_load(windows_build, rounds):
    wine, server = wine_program("wine64"), wine_program("wineserver64") or wine_program("wineserver")
    program = os.path.join(windows_build, "bin", "TreeLoadRounds.exe")
    if not wine or not server or not os.path.exists(program):
        return [WINE_SKIPPED]
    with tempfile.TemporaryDirectory(prefix="varnok-bench-wine-") as root:
        env = dict(os.environ, WINEPREFIX=os.path.join(root, "prefix"), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY="")
        try:
            subprocess.run([wine, "wineboot", "-i"], env=env, check=True, capture_output=True)
            out = subprocess.run([wine, program, str(rounds)], env=env, check=True, capture_output=True,
                                 text=True).stdout
        finally:
            subprocess.run([server, "-k"], env=env, capture_output=True)
    times = {}
    for text in out.splitlines():
        kind, addresses, round_index, nanoseconds = text.split()
        times.setdefault((kind, int(addresses)), {})[int(round_index)] = float(nanoseconds)
    lines = []
    for n in (32768, 8192):
        tree, floor = times[("TreeLoad", n)], times[("Floor", n)]
        pairs = [(tree[i], floor[i]) for i in sorted(tree) if i in floor]
        lines.append(line(f"DLL tree load {n} vs floor (mingw, Wine)", pairs, "Einlesen", "floor", "ms", 1e-6))
    reload, load = times[("TreeReload", 8192)], times[("TreeLoad", 8192)]
    pairs = [(reload[i], load[i]) for i in sorted(reload) if i in load]
    lines.append(line("DLL tree reload 8192 (the old tree freed first) vs load (mingw, Wine)", pairs, "reload", "load",
                      "ms", 1e-6))
    return lines


# ---- whole programs ------------------------------------------------------------

def timed(command, stdin=None, before=None):
    if before:
        before()
    with open(stdin) if stdin else open(os.devnull) as source:
        start = time.perf_counter()
        subprocess.run(command, check=True, stdin=source, stdout=subprocess.DEVNULL)
        return time.perf_counter() - start


def peak_memory(command, exit_codes=(0,)):
    """The peak resident memory (bytes) of one run of the command, as GNU
    time reports it: a child of this process would count this process's
    pages too (fork copies them, and the high-water mark survives exec).
    The command must end with one of exit_codes."""
    with open(os.devnull, "w") as sink:
        result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=sink, stderr=subprocess.PIPE,
                                text=True)
    if result.returncode not in exit_codes:
        sys.exit(f"bench: {' '.join(command)} ended with exit code {result.returncode}")
    return int(result.stderr.strip().splitlines()[-1]) * 1024


def many_devices(project, copies):
    """The project with its devices repeated under new ids: a file ten
    times the size that imports cleanly."""
    devices = project["devices"]
    grown = dict(project)
    grown["devices"] = []
    for copy in range(copies):
        offset = copy * 10_000_000
        for device in devices:
            clone = json.loads(json.dumps(device))
            clone["id"] += copy * 100_000
            for parameter in clone.get("parameters", []):
                parameter["id"] += offset
            for obj in clone.get("objects", []):
                obj["id"] += offset
            grown["devices"].append(clone)
    return grown


def import_memory(build, work, project, rounds):
    """Peak resident memory of `varnok import` against the size of the file,
    on the large project and on one ten times its size."""
    varnok = os.path.join(build, "Tools", "varnok", "varnok")
    big = os.path.join(work, "large-x10.json")
    with open(project) as source, open(big, "w") as out:
        json.dump(many_devices(json.load(source), 10), out)
    db = os.path.join(work, "memory.db")

    def peak(path):
        remove(db)()
        return peak_memory([varnok, "--db", db, "import", path])

    # What any import needs (program, libraries, SQLite's page cache): the
    # peak of the small sample.
    base = statistics.median(peak(os.path.join(ROOT, "samples", "sample-building.json")) for _ in range(rounds))
    lines = []
    for name, path in (("large project", project), ("large project x10 devices", big)):
        size = os.path.getsize(path)
        peaks = [peak(path) for _ in range(rounds)]
        lines.append(line(f"varnok import peak memory vs file size, {name}", [(p, size) for p in peaks], "peak",
                          "file", "MB", 1e-6) +
                     f"; above a small import's {base * 1e-6:.3g} MB: {(statistics.median(peaks) - base) / size:.2f}x")
    remove(db)()
    return lines


# Every command but import (which has its own line above) and the edits: the
# read commands on the whole project.
MEMORY_COMMANDS = (["tables"], ["tables", "--json"], ["tree"], ["tree", "--json"], ["check"], ["check", "--json"],
                   ["uses", "1/2/3"], ["export"], ["report"], ["projects"])


def command_memory(varnok, work, tool_db, rounds):
    """Peak resident memory of each read command on the project with ten
    times the devices and links against its peak on the large project."""
    big_db = os.path.join(work, "memory-x10.db")
    remove(big_db)()
    subprocess.run([varnok, "--db", big_db, "import", os.path.join(work, "large-x10.json")], check=True,
                   stdout=subprocess.DEVNULL)
    lines = []
    for command in MEMORY_COMMANDS:
        # Peaks hardly vary from run to run: three rounds are enough.
        # check ends with 1 when it has findings, as it has on these projects.
        codes = (0, 1) if command[0] == "check" else (0,)
        pairs = [(peak_memory([varnok, "--db", big_db] + command, codes),
                  peak_memory([varnok, "--db", tool_db] + command, codes)) for _ in range(min(rounds, 3))]
        lines.append(line(f"varnok {' '.join(command)} peak memory, 10x devices and links vs large", pairs,
                          "10x", "large", "MB", 1e-6))
    remove(big_db)()
    return lines


def edit_base(varnok, db, path):
    """A copy of db with main group 15 deleted (and its links), so that
    free, add and move have free places, and with one rename recorded in
    its history, for history and undo."""
    shutil.copy(db, path)
    for command in (["delete", "15/-/-", "--unlink"], ["rename", "1/0/0", "Renamed"]):
        subprocess.run([varnok, "--db", path] + command, check=True, stdout=subprocess.DEVNULL)


# The other commands, each as (name, arguments, exit codes, whether it
# writes); {db} is the project database (a fresh copy for a command that
# writes), {b} a second version of it with a few hundred changes and {json}
# that version's JSON export. Not measured: help, completion, manual and
# wait, which read no project.
MORE_MEMORY_COMMANDS = (
    ("params --device 1", ["params", "--device", "1"], (0,), False),
    ("params --device 1 --json", ["params", "--device", "1", "--json"], (0,), False),
    ("params set", ["params", "--device", "1", "set", "Channel A: function", "1"], (0,), True),
    ("find TEXT", ["find", "actuator 1"], (0,), False),
    ("free", ["free"], (0,), False),
    ("tree RANGE", ["tree", "1/-/-"], (0,), False),
    ("uses RANGE", ["uses", "1/-/-"], (0,), False),
    ("uses RANGE --json", ["uses", "1/-/-", "--json"], (0,), False),
    ("check --fill-types --dry-run", ["check", "--fill-types", "--dry-run"], (0,), False),
    ("check --fill-types", ["check", "--fill-types"], (0,), True),
    ("form", ["form"], (0,), False),
    ("export --csv 3/3", ["export", "--csv", "3/3"], (0,), False),
    ("diff A B", ["diff", "{db}", "{b}"], (1,), False),
    ("diff A B --json", ["diff", "{db}", "{b}", "--json"], (1,), False),
    ("diff A JSON", ["diff", "{db}", "{json}"], (1,), False),
    ("merge PART --take part --dry-run", ["merge", "{b}", "--take", "part", "--dry-run"], (0,), False),
    ("merge PART --take part", ["merge", "{b}", "--take", "part"], (0,), True),
    ("merge JSON --take part --dry-run", ["merge", "{json}", "--take", "part", "--dry-run"], (0,), False),
    ("history", ["history"], (0,), False),
    ("history --json", ["history", "--json"], (0,), False),
    ("add", ["add", "15/0/0", "New"], (0,), True),
    ("rename --dry-run", ["rename", "1/-/-", "Renamed main", "--dry-run"], (0,), False),
    ("rename", ["rename", "1/-/-", "Renamed main"], (0,), True),
    ("move --dry-run", ["move", "1/-/-", "15/-/-", "--dry-run"], (0,), False),
    ("move", ["move", "1/-/-", "15/-/-"], (0,), True),
    # A main group deleted with its links removes ten times the links on the
    # larger project, and its change set (printed, recorded) holds them all:
    # the lines measure one address with its links.
    ("delete --dry-run", ["delete", "1/0/0", "--unlink", "--dry-run"], (0,), False),
    ("delete", ["delete", "1/0/0", "--unlink"], (0,), True),
    ("undo --dry-run", ["undo", "--dry-run"], (0,), False),
    ("undo", ["undo"], (0,), True),
    ("init NAME", ["init", "Second"], (0,), True),
    ("log TEXT", ["log", "bench", "line"], (0,), True),
    ("profile set", ["profile", "set", "Tool", "greeting", "hello"], (0,), True),
    ("profile get", ["profile", "get", "Tool", "greeting"], (0, 1), False),
)


def more_command_memory(varnok, work, tool_db, rounds, only=None):
    """Peak resident memory of the commands MORE_MEMORY_COMMANDS lists on
    the project with ten times the devices and links against their peak on
    the large project (the edits on a copy without main group 15)."""
    sides = []
    for name, source in (("x10", None), ("large", tool_db)):
        db = os.path.join(work, f"more-{name}.db")
        if source is None:
            source = os.path.join(work, "more-x10-import.db")
            remove(source)()
            subprocess.run([varnok, "--db", source, "import", os.path.join(work, "large-x10.json")], check=True,
                           stdout=subprocess.DEVNULL)
        edit_base(varnok, source, db)
        b_db, b_json = os.path.join(work, f"more-{name}-b.db"), os.path.join(work, f"more-{name}-b.json")
        second_version(db, b_db)
        subprocess.run([varnok, "--db", b_db, "export", "-o", b_json], check=True, stdout=subprocess.DEVNULL)
        sides.append({"db": db, "b": b_db, "json": b_json, "copy": os.path.join(work, f"more-{name}-copy.db")})

    def peak(side, arguments, codes, writes):
        db = side["db"]
        if writes:
            shutil.copy(db, side["copy"])
            db = side["copy"]
        command = [a.format(**dict(side, db=db)) for a in arguments]
        if command[0] not in ("diff",):
            command = ["--db", db] + command
        return peak_memory([varnok] + command, codes)

    lines = []
    for name, arguments, codes, writes in MORE_MEMORY_COMMANDS:
        if only and name not in only:
            continue
        pairs = [(peak(sides[0], arguments, codes, writes), peak(sides[1], arguments, codes, writes))
                 for _ in range(min(rounds, 3))]
        lines.append(line(f"varnok {name} peak memory, 10x devices and links vs large", pairs, "10x", "large", "MB",
                          1e-6))
    return lines


def interleaved(rounds, a, b):
    return [(a(), b()) for _ in range(rounds)]


def remove(path):
    return lambda: os.path.exists(path) and os.remove(path)


def table_rows(db):
    con = sqlite3.connect(db)
    tables = [r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")]
    content = {t: con.execute(f"SELECT * FROM {t} ORDER BY rowid").fetchall() for t in tables}
    con.close()
    return content


def shell_rows(db, sql_file):
    with open(sql_file) as sql:
        out = subprocess.run(["sqlite3", db], stdin=sql, check=True, capture_output=True, text=True).stdout
    return [tuple(row.split("|")) for row in out.splitlines()]


def tool_json(varnok, db, *command):
    out = subprocess.run([varnok, "--db", db, *command, "--json"], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def check(what, tool, peer):
    if tool != peer:
        sys.exit(f"bench: the {what} peer does not give the tool's rows "
                 f"({len(tool)} vs {len(peer)} rows; first difference: "
                 f"{next((t, p) for t, p in zip(tool, peer) if t != p) if len(tool) == len(peer) else 'count'})")


def tables_of_tool(varnok, db):
    rows = []
    for d in tool_json(varnok, db, "tables")["devices"]:
        rows += [(str(d["id"]), "G", str(g["group"]), g["address"], g["name"]) for g in d["groupAddresses"]]
        rows += [(str(d["id"]), "A", str(a["group"]), str(a["object"]), a["address"], a["groupAddressName"],
                  a["objectName"]) for a in d["associations"]]
    return rows


def tables_of_shell(db):
    rows = []
    for r in shell_rows(db, os.path.join(PEERS, "tables.sql")):
        rows.append(r[:5] if r[1] == "G" else r[:7])
    return rows


def tree_of_tool(varnok, db):
    rows = []
    for m in tool_json(varnok, db, "tree")["groups"]:
        head = (str(m["number"]), m["name"])
        if not m["middles"]:
            rows.append(head + ("", "", "", ""))
        for mi in m["middles"]:
            middle = head + (str(mi["number"]), mi["name"])
            if not mi["subs"]:
                rows.append(middle + ("", ""))
            rows += [middle + (str(s["number"]), s["name"]) for s in mi["subs"]]
    return rows


def programs(build, rounds):
    varnok = os.path.join(build, "Tools", "varnok", "varnok")
    work = os.path.join(build, "work")
    os.makedirs(work, exist_ok=True)
    project = os.path.join(work, "large.json")
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make-sample.py"), "--large", project], check=True)
    tool_db, peer_db, schema = (os.path.join(work, n) for n in ("tool.db", "peer.db", "schema.sql"))
    import_a = ([varnok, "--db", tool_db, "import", project], remove(tool_db))
    import_b = ([sys.executable, os.path.join(PEERS, "import_project.py"), schema, project, peer_db], remove(peer_db))

    timed(import_a[0], before=import_a[1])
    con = sqlite3.connect(tool_db)
    with open(schema, "w") as f:
        f.write(";\n".join(r[0] for r in con.execute(
            "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid")) + ";\n")
        version = con.execute("PRAGMA user_version").fetchone()[0]
        f.write(f"PRAGMA user_version = {version};\n")
    con.close()
    timed(import_b[0], before=import_b[1])
    check("import", table_rows(tool_db), table_rows(peer_db))
    check("tables", tables_of_tool(varnok, tool_db), tables_of_shell(tool_db))
    check("tree", tree_of_tool(varnok, tool_db), shell_rows(tool_db, os.path.join(PEERS, "tree.sql")))

    lines = []
    pairs = interleaved(rounds, lambda: timed(import_a[0], before=import_a[1]),
                        lambda: timed(import_b[0], before=import_b[1]))
    lines.append(line("varnok import vs python script", pairs, "varnok", "python", "ms", 1e3))
    for command in ("tables", "tree"):
        sql = os.path.join(PEERS, f"{command}.sql")
        pairs = interleaved(rounds, lambda: timed([varnok, "--db", tool_db, command]),
                            lambda: timed(["sqlite3", tool_db], stdin=sql))
        lines.append(line(f"varnok {command} vs sqlite3 shell", pairs, "varnok", "sqlite3", "ms", 1e3))
    lines += address_lists(varnok, work, tool_db, rounds)
    lines += import_memory(build, work, project, rounds)
    lines += command_memory(varnok, work, tool_db, rounds)
    lines += more_command_memory(varnok, work, tool_db, rounds)
    lines += report_lines(varnok, work, tool_db, rounds)
    lines.append(move_main_group(varnok, work, tool_db, rounds))
    lines.append(diff_two_versions(varnok, work, tool_db, rounds))
    lines.append(undo_change_set(varnok, work, tool_db, rounds))
    return lines


def address_list_xml(db, path):
    """The XML address export of project 1 of db, written with xml.etree."""
    import xml.etree.ElementTree as ET
    con = sqlite3.connect(db)
    root = ET.Element("GroupAddress-Export", xmlns="http://example.org/address-export")
    for main_id, main, name, description in con.execute(
            "SELECT id, number, name, description FROM main_groups WHERE project_id = 1 ORDER BY number"):
        main_range = ET.SubElement(root, "GroupRange", Name=name, RangeStart=str(main << 11),
                                   RangeEnd=str((main << 11) + 2047), Description=description)
        for middle_id, middle, mname, mdescription in con.execute(
                "SELECT id, number, name, description FROM middle_groups WHERE main_group_id = ? ORDER BY number",
                (main_id,)).fetchall():
            start = (main << 11) | (middle << 8)
            middle_range = ET.SubElement(main_range, "GroupRange", Name=mname, RangeStart=str(start),
                                         RangeEnd=str(start + 255), Description=mdescription)
            for sub, sname, sdescription, central, unfiltered, tmain, tsub in con.execute(
                    "SELECT number, name, description, central, unfiltered, value_type_main, value_type_sub "
                    "FROM sub_groups WHERE middle_group_id = ? ORDER BY number", (middle_id,)).fetchall():
                attributes = {"Name": sname, "Address": f"{main}/{middle}/{sub}", "Description": sdescription}
                if central:
                    attributes["Central"] = "true"
                if unfiltered:
                    attributes["Unfiltered"] = "true"
                if tmain is not None:
                    attributes["DPTs"] = f"DPST-{tmain}-{tsub}" if tsub is not None else f"DPT-{tmain}"
                ET.SubElement(middle_range, "GroupAddress", attributes)
    con.close()
    ET.ElementTree(root).write(path, encoding="utf-8", xml_declaration=True)


def address_lists(varnok, work, tool_db, rounds):
    """`varnok import --csv` of a 32,768-address list in each layout, and
    `import --xml` of the same addresses, against a Python script (csv or
    xml.etree, sqlite3) that writes the same rows: both into a copy of one
    empty project, checked to give the same rows before timing."""
    source = os.path.join(work, "lists-source.db")
    shutil.copyfile(tool_db, source)
    con = sqlite3.connect(source)
    con.execute("UPDATE sub_groups SET description = 'Room ' || id || ', ceiling', central = (id % 7 = 0), "
                "unfiltered = (id % 11 = 0), value_type_main = 1 + id % 9, value_type_sub = id % 5")
    con.commit()
    con.close()
    empty = os.path.join(work, "lists-empty.db")
    remove(empty)()
    subprocess.run([varnok, "--db", empty, "init", "Large"], check=True, stdout=subprocess.DEVNULL)
    lists = []
    for layout in ("1/1", "3/1", "3/3"):
        path = os.path.join(work, f"list-{layout.replace('/', '')}.csv")
        subprocess.run([varnok, "--db", source, "export", "--csv", layout, "-o", path], check=True,
                       stdout=subprocess.DEVNULL)
        lists.append((f"csv {layout}", "--csv", path))
    xml_path = os.path.join(work, "list.xml")
    address_list_xml(source, xml_path)
    lists.append(("xml", "--xml", xml_path))
    tool_target, peer_target = os.path.join(work, "lists-tool.db"), os.path.join(work, "lists-peer.db")
    lines = []
    for name, option, path in lists:
        tool = ([varnok, "--db", tool_target, "import", option, path], lambda: shutil.copyfile(empty, tool_target))
        peer = ([sys.executable, os.path.join(PEERS, "import_list.py"), path, peer_target],
                lambda: shutil.copyfile(empty, peer_target))
        timed(tool[0], before=tool[1])
        timed(peer[0], before=peer[1])
        check(f"{name} import", without_history(table_rows(tool_target)),
              without_history(table_rows(peer_target)))
        pairs = interleaved(rounds, lambda: timed(tool[0], before=tool[1]), lambda: timed(peer[0], before=peer[1]))
        lines.append(line(f"varnok import {name} of 32768 addresses vs python script", pairs, "varnok", "python",
                          "ms", 1e3))
    return lines


def report_lines(varnok, work, tool_db, rounds):
    """The report of the large project: writing it against tree --json plus
    tables --json, its size per address against theirs, and its page in
    headless Chromium (load, and a search answered) against the sample's."""
    # All three write to standard output, so each side pays the same for its bytes.
    large_page = os.path.join(work, "large.html")
    write = [varnok, "--db", tool_db, "report"]
    tree_json = [varnok, "--db", tool_db, "tree", "--json"]
    tables_json = [varnok, "--db", tool_db, "tables", "--json"]
    pairs = interleaved(rounds, lambda: timed(write), lambda: timed(tree_json) + timed(tables_json))
    lines = [line("varnok report vs tree --json + tables --json", pairs, "report", "tree + tables", "ms", 1e3)]
    subprocess.run(write + ["-o", large_page], check=True, stdout=subprocess.DEVNULL)

    addresses = 32768
    json_bytes = sum(len(subprocess.run(c, check=True, capture_output=True).stdout) for c in (tree_json, tables_json))
    report_bytes = os.path.getsize(large_page)
    lines.append(f"report bytes per address vs tree + tables JSON: {report_bytes / json_bytes:.2f}x "
                 f"(report {report_bytes / addresses:.0f} B vs JSON {json_bytes / addresses:.0f} B per address; "
                 f"report {report_bytes / 1e6:.1f} MB)")

    sample_db, sample_page = os.path.join(work, "sample.db"), os.path.join(work, "sample.html")
    remove(sample_db)()
    subprocess.run([varnok, "--db", sample_db, "import", os.path.join(ROOT, "samples", "sample-building.json")],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run([varnok, "--db", sample_db, "report", "-o", sample_page], check=True, stdout=subprocess.DEVNULL)
    page_rounds = report_page.page_rounds([(large_page, "address 7/3/1"), (sample_page, "living room")],
                                          min(rounds, 5))
    for index, what in ((0, "load"), (1, "search")):
        pairs = [(r[0][index], r[1][index]) for r in page_rounds]
        lines.append(line(f"report page {what} in chromium, 32768 vs 342 addresses", pairs, "large", "sample"))
    return lines


def move_main_group(varnok, work, tool_db, rounds):
    """varnok move of main group 1 (2,048 addresses) to the free number 15
    against the sqlite3 shell running the same statements; each run starts
    from a fresh copy of the project without main group 15."""
    base, db_a, db_b = (os.path.join(work, n) for n in ("move-base.db", "move-a.db", "move-b.db"))
    shutil.copy(tool_db, base)
    subprocess.run([varnok, "--db", base, "delete", "15/-/-", "--unlink"], check=True, stdout=subprocess.DEVNULL)
    con = sqlite3.connect(base)
    main_id = con.execute("SELECT id FROM main_groups WHERE project_id = 1 AND number = 1").fetchone()[0]
    con.close()
    tool = [varnok, "--db", db_a, "move", "1/-/-", "15/-/-"]
    peer = ["sqlite3", "-cmd", f".parameter set :main_id {main_id}", db_b]
    sql = os.path.join(PEERS, "move.sql")
    copy_a, copy_b = (lambda: shutil.copy(base, db_a)), (lambda: shutil.copy(base, db_b))
    timed(tool, before=copy_a)
    timed(peer, stdin=sql, before=copy_b)
    check("move", history_kept(table_rows(db_a)), history_kept(table_rows(db_b)))
    pairs = interleaved(rounds, lambda: timed(tool, before=copy_a), lambda: timed(peer, stdin=sql, before=copy_b))
    return line("varnok move of 2048 addresses vs sqlite3 shell", pairs, "varnok", "sqlite3", "ms", 1e3)


def without_history(rows):
    """The plan's tables only: the tool keeps its import in the history as
    well, work the peer does not do (so the comparison favours the peer)."""
    return {table: content for table, content in rows.items() if table != "history"}


def history_kept(rows):
    """The rows with the history's time, command line and change set text
    left out (the peers write their own)."""
    rows["history"] = [(r[0], r[1], r[5]) for r in rows.get("history", [])]
    return rows


def timed_exit(command, codes, stdin=None):
    """timed(), for a command whose exit code is one of codes (diff's 1)."""
    with open(stdin) if stdin else open(os.devnull) as source:
        start = time.perf_counter()
        result = subprocess.run(command, stdin=source, stdout=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
    if result.returncode not in codes:
        sys.exit(f"bench: {command[0]} ended with exit code {result.returncode}")
    return elapsed


def second_version(base, path):
    """A copy of the large project with a few hundred changes: 200 addresses
    removed (with their links), 100 added at freed places (new ids), 50
    moved into other freed places (ids kept), 100 renamed."""
    shutil.copy(base, path)
    con = sqlite3.connect(path)
    ids = [r[0] for r in con.execute("SELECT id FROM sub_groups ORDER BY id")]
    removed = ids[7::150][:200]
    places = [con.execute("SELECT middle_group_id, number FROM sub_groups WHERE id = ?", (i,)).fetchone()
              for i in removed]
    con.executemany("DELETE FROM sub_group_links WHERE sub_group_id = ?", [(i,) for i in removed])
    con.executemany("DELETE FROM sub_groups WHERE id = ?", [(i,) for i in removed])
    top = max(ids)
    con.executemany("INSERT INTO sub_groups (id, middle_group_id, number, name) VALUES (?, ?, ?, ?)",
                    [(top + 1 + n, m, s, f"Added {n}") for n, (m, s) in enumerate(places[:100])])
    movers = [i for i in ids[3::97] if i not in removed][:50]
    con.executemany("UPDATE sub_groups SET middle_group_id = ?, number = ? WHERE id = ?",
                    [(m, s, i) for (m, s), i in zip(places[100:150], movers)])
    renamed = [i for i in ids[5::131] if i not in removed and i not in movers][:100]
    con.executemany("UPDATE sub_groups SET name = name || ' (new)' WHERE id = ?", [(i,) for i in renamed])
    con.commit()
    con.close()


def diff_two_versions(varnok, work, tool_db, rounds):
    """varnok diff of the large project and a second version of it (a few
    hundred changes) against the sqlite3 shell finding the same added,
    removed, renamed and moved addresses over both files (ATTACH, EXCEPT)."""
    b_db = os.path.join(work, "diff-b.db")
    second_version(tool_db, b_db)
    tool = [varnok, "diff", tool_db, b_db]
    peer = ["sqlite3", "-cmd", f"ATTACH '{b_db}' AS b", tool_db]
    sql = os.path.join(PEERS, "diff.sql")
    out = subprocess.run(tool + ["--json"], capture_output=True, text=True).stdout
    subs = json.loads(out)["changeSet"]["subGroups"]
    found = set()
    for c in subs:
        if "before" not in c:
            found.add(("added", str(c["id"])))
        elif "after" not in c:
            found.add(("removed", str(c["id"])))
        else:
            if c["before"]["name"] != c["after"]["name"]:
                found.add(("renamed", str(c["id"])))
            if "whatAfter" in c:
                found.add(("moved", str(c["id"])))
    check("diff", sorted(found), sorted(shell_rows_with(peer, sql)))
    pairs = interleaved(rounds, lambda: timed_exit(tool, (1,)), lambda: timed_exit(peer, (0,), stdin=sql))
    return line(f"varnok diff of two large projects ({len(subs)} address changes) vs sqlite3 shell", pairs,
                "varnok", "sqlite3", "ms", 1e3)


def shell_rows_with(command, sql_file):
    with open(sql_file) as sql:
        out = subprocess.run(command, stdin=sql, check=True, capture_output=True, text=True).stdout
    return [tuple(row.split("|")) for row in out.splitlines()]


def sql_text(value):
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, int):
        return str(value)
    return "'" + str(value).replace("'", "''") + "'"


def undo_peer_sql(db, entry):
    """The statements `varnok undo` runs to revert a history entry of
    renamed addresses, as sqlite3 shell text: the file's checks, the
    history read, then per address the check of its row, the update and
    the read-back, and the undo's own history row."""
    changes = json.loads(entry)
    lines = ["PRAGMA foreign_keys = ON;", "PRAGMA cell_size_check = ON;", "SELECT count(*) FROM sqlite_master;",
             "PRAGMA application_id;", "PRAGMA user_version;", "PRAGMA integrity_check(1);", "BEGIN IMMEDIATE;",
             "PRAGMA application_id;", "PRAGMA user_version;", "SELECT id, name FROM projects ORDER BY id;",
             "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'history';",
             "SELECT id, time, command, change_set, undoes FROM history WHERE project_id = 1 ORDER BY id;",
             "SELECT name FROM projects WHERE id = 1;", "PRAGMA defer_foreign_keys = ON;"]
    read = ("SELECT s.middle_group_id, s.number, s.name, s.description, s.central, s.unfiltered, s.security, "
            "s.value_type_main, s.value_type_sub FROM sub_groups s JOIN middle_groups m ON m.id = s.middle_group_id "
            "JOIN main_groups g ON g.id = m.main_group_id WHERE s.id = {} AND g.project_id = 1;")
    for c in changes["subGroups"]:
        lines.append(read.format(c["id"]))
    for c in changes["subGroups"]:
        row = c["before"]  # the inverse's after
        value_type = row["valueType"].split(".") if row["valueType"] else [None, None]
        lines.append("UPDATE sub_groups SET middle_group_id = {}, number = {}, name = {}, description = {}, "
                     "central = {}, unfiltered = {}, security = {}, value_type_main = {}, value_type_sub = {} "
                     "WHERE id = {};".format(row["middleGroup"], row["number"], sql_text(row["name"]),
                                             sql_text(row["description"]), sql_text(row["central"]),
                                             sql_text(row["unfiltered"]), sql_text(row["security"]),
                                             sql_text(value_type[0] and int(value_type[0])),
                                             sql_text(len(value_type) > 1 and value_type[1] and int(value_type[1]) or None),
                                             c["id"]))
    for c in changes["subGroups"]:
        lines.append(read.format(c["id"]))
    lines.append("INSERT INTO history (project_id, time, command, change_set, undoes) VALUES "
                 f"(1, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), 'varnok --db {db} undo', {sql_text(entry)}, 1);")
    lines.append("SELECT last_insert_rowid();")
    lines.append("COMMIT;")
    return "\n".join(lines) + "\n"


def undo_change_set(varnok, work, tool_db, rounds):
    """varnok undo of a change set of 1,000 renamed addresses (made by an
    update from a list) against the sqlite3 shell running the same
    statements with the same checks before it writes; each run starts from
    a fresh copy. The history rows are compared but for their time and
    change set text."""
    base, db_a, db_b = (os.path.join(work, n) for n in ("undo-base.db", "undo-a.db", "undo-b.db"))
    shutil.copy(tool_db, base)
    con = sqlite3.connect(base)
    rows = con.execute("SELECT g.number, m.number, s.number, s.name FROM sub_groups s "
                       "JOIN middle_groups m ON m.id = s.middle_group_id JOIN main_groups g ON g.id = m.main_group_id "
                       "ORDER BY s.id LIMIT 1000").fetchall()
    con.close()
    csv = os.path.join(work, "renamed.csv")
    with open(csv, "w") as f:
        f.writelines(f"{g}/{m}/{s};{name} (renamed)\n" for g, m, s, name in rows)
    subprocess.run([varnok, "--db", base, "import", "--update", "--csv", csv], check=True, stdout=subprocess.DEVNULL)
    con = sqlite3.connect(base)
    entry = con.execute("SELECT change_set FROM history ORDER BY id DESC LIMIT 1").fetchone()[0]
    con.close()
    if len(json.loads(entry)["subGroups"]) != 1000:
        sys.exit("bench: the update did not record 1000 changes")
    sql = os.path.join(work, "undo.sql")
    with open(sql, "w") as f:
        f.write(undo_peer_sql(db_b, entry))
    tool = [varnok, "--db", db_a, "undo"]
    peer = ["sqlite3", db_b]
    copy_a, copy_b = (lambda: shutil.copy(base, db_a)), (lambda: shutil.copy(base, db_b))
    timed(tool, before=copy_a)
    timed(peer, stdin=sql, before=copy_b)
    check("undo", history_kept(table_rows(db_a)), history_kept(table_rows(db_b)))
    pairs = interleaved(rounds, lambda: timed(tool, before=copy_a), lambda: timed(peer, stdin=sql, before=copy_b))
    return line("varnok undo of a 1000-change change set vs sqlite3 shell", pairs, "varnok", "sqlite3", "ms", 1e3)


# ---- machine -------------------------------------------------------------------

def cpu_model():
    try:
        with open("/proc/cpuinfo") as info:
            for text in info:
                if text.startswith("model name"):
                    return text.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown CPU"


def machine():
    """The machine the figures come from: CPU model, its cores, and whether
    this process may use all of them (taskset or a cgroup may restrict it)."""
    cores = os.cpu_count()
    usable = sorted(os.sched_getaffinity(0))
    if len(usable) == cores:
        restriction = "not restricted by taskset"
    else:
        restriction = f"restricted by taskset to {len(usable)} (cpus {','.join(map(str, usable))})"
    return f"machine: {cpu_model()}, {cores} cores, {restriction}"


def main():
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    if not shutil.which("sqlite3"):
        sys.exit("bench: the sqlite3 shell is missing (scripts/install-deps.sh installs it)")
    lines = programs(build, rounds)
    lines += in_process(build, rounds)
    lines += windows_tree_load(os.path.abspath(sys.argv[3]), rounds) if len(sys.argv) > 3 else [WINE_SKIPPED]
    lines.append(tree_memory(build, rounds))
    print(f"\n{machine()}; {rounds} rounds, median of the ratios")
    for text in lines:
        print(text)


if __name__ == "__main__":
    main()
