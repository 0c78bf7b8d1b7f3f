#!/usr/bin/env python3
"""The plain-script peer of `varnok import --csv` and `varnok import --xml`:
reads an address list (a CSV list in one of the layouts 1/1, 3/1 and 3/3,
or the XML address export) with the csv or xml.etree module and writes its
groups and addresses into project 1 of a database that holds that project
and nothing else, with sqlite3 executemany in one transaction.

    import_list.py LIST.csv|LIST.xml DB

Ids are given as the tool gives them to a list into an empty project: main
groups, then middle groups, then addresses, each numbered from 1 in the
order of the list. Only what the bench's lists hold is handled (UTF-8,
three-level addresses, every group named by its own row).
"""
import csv
import sqlite3
import sys
import xml.etree.ElementTree as ET


def value_type(text):
    if text.startswith("DPST-"):
        main, sub = text[5:].split("-")
        return int(main), int(sub)
    if text.startswith("DPT-"):
        return int(text[4:]), None
    return None, None


def csv_rows(path):
    """(level, main, middle, sub, name, description, central, unfiltered, security, type) per row."""
    with open(path, encoding="utf-8-sig", newline="") as f:
        head = f.readline()
        separator = max("\t,;", key=head.count)
        f.seek(0)
        reader = csv.reader(f, delimiter=separator)
        header = next(reader)
        names = 1 if header[0] == "Group name" else 3
        numbers = header[3] == "Main"
        for r in reader:
            if numbers:
                parts = [r[3], r[4] or "-", r[5] or "-"]
            else:
                parts = r[names].split("/")
            level = 0 if parts[1] == "-" else 1 if parts[2] == "-" else 2
            name = r[0] if names == 1 else r[level]
            d = -5
            security = "" if r[d + 4] == "Auto" else r[d + 4]
            yield (level, int(parts[0]), 0 if level == 0 else int(parts[1]), 0 if level < 2 else int(parts[2]),
                   name, r[d + 2], r[d] == "true", r[d + 1] == "true", security, value_type(r[d + 3]))


def xml_rows(path):
    def local(tag):
        return tag.rsplit("}", 1)[-1]

    def walk(element, depth):
        for child in element:
            tag = local(child.tag)
            if tag == "GroupRange":
                start = int(child.get("RangeStart"))
                main, middle = start >> 11, (start >> 8) & 7
                yield (depth, main, middle, 0, child.get("Name", ""), child.get("Description", ""), False, False,
                       "", (None, None))
                yield from walk(child, depth + 1)
            elif tag == "GroupAddress":
                main, middle, sub = (int(p) for p in child.get("Address").split("/"))
                types = child.get("DPTs", "")
                yield (2, main, middle, sub, child.get("Name", ""), child.get("Description", ""),
                       child.get("Central") == "true", child.get("Unfiltered") == "true", "",
                       value_type(types.split(",")[-1].strip()) if types else (None, None))

    yield from walk(ET.parse(path).getroot(), 0)


def main():
    path, db_file = sys.argv[1:3]
    rows = list(xml_rows(path) if path.endswith(".xml") else csv_rows(path))
    mains, middles, subs = {}, {}, []
    main_rows, middle_rows = [], []
    for level, main, middle, sub, name, description, *_ in rows:
        if level == 0:
            mains[main] = len(mains) + 1
            main_rows.append((mains[main], 1, main, name, description))
    for level, main, middle, sub, name, description, *_ in rows:
        if level == 1:
            middles[main, middle] = len(middles) + 1
            middle_rows.append((middles[main, middle], mains[main], middle, name, description))
    for level, main, middle, sub, name, description, central, unfiltered, security, (tmain, tsub) in rows:
        if level == 2:
            subs.append((len(subs) + 1, middles[main, middle], sub, name, description, int(central), int(unfiltered),
                         security, tmain, tsub))
    db = sqlite3.connect(db_file, isolation_level=None)
    db.execute("BEGIN IMMEDIATE")
    db.executemany("INSERT INTO main_groups (id, project_id, number, name, description) VALUES (?, ?, ?, ?, ?)",
                   main_rows)
    db.executemany("INSERT INTO middle_groups (id, main_group_id, number, name, description) VALUES (?, ?, ?, ?, ?)",
                   middle_rows)
    db.executemany("INSERT INTO sub_groups (id, middle_group_id, number, name, description, central, unfiltered, "
                   "security, value_type_main, value_type_sub) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", subs)
    db.execute("COMMIT")
    db.close()


if __name__ == "__main__":
    main()
