#!/usr/bin/env python3
"""The sample's report in headless Chromium, checked after the page's script ran.

    report_browser_test.py VARNOK SAMPLE.json OUTPUT_DIR

Imports the sample into a new database in OUTPUT_DIR, adds a group address
with a hostile name, writes the report and opens it from disk. Checks what
is shown (addresses, devices), the search, collapsing a range, a finding's
link, that the hostile name stays text, that the page asks the network for
nothing; takes a screenshot (OUTPUT_DIR/report-screenshot.png, which must
not be blank) and prints to PDF (OUTPUT_DIR/report.pdf), whose text must
hold a device's tables. Ends with "N passed, N failed".
"""
import os
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from headless_browser import BrowserError, HeadlessBrowser  # noqa: E402

HOSTILE = "<img src=x onerror=alert(1)>"
HOSTILE_ADDRESS = "1/2/200"
# The sample's 342 addresses and the hostile one.
ADDRESSES = 343
DEVICES = 12

checks = {"passed": 0, "failed": 0}


def check(what, condition, detail=""):
    if condition:
        checks["passed"] += 1
        print(f"ok    {what}")
    else:
        checks["failed"] += 1
        print(f"FAIL  {what}" + (f": {detail}" if detail else ""))


def run(*args):
    result = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        sys.exit(f"failed ({result.returncode}): {' '.join(args)}\n{result.stderr}")
    return result.stdout


def make_report(varnok, sample, out_dir):
    database = os.path.join(out_dir, "report-sample.db")
    page = os.path.join(out_dir, "report-sample.html")
    for path in (database, page):
        if os.path.exists(path):
            os.remove(path)
    run(varnok, "--db", database, "import", sample)
    run(varnok, "--db", database, "add", HOSTILE_ADDRESS, HOSTILE)
    run(varnok, "--db", database, "report", "-o", page)
    return page


# ---- a PNG's pixels, enough to tell a blank picture (8-bit RGB or RGBA, not interlaced)

def png_rows(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour, interlace = header[8], header[9], header[12]
    assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG layout"
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - bpp] if x >= bpp else 0
            up = previous[x]
            corner = previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, bpp, rows


def ink_share(png):
    """The share of pixels that are not (nearly) white, and the number of distinct colours."""
    width, height, bpp, rows = png_rows(png)
    inked, colours = 0, set()
    for row in rows[::4]:
        for x in range(0, width * bpp, bpp * 4):
            pixel = row[x:x + 3]
            colours.add(pixel)
            if min(pixel) < 200:
                inked += 1
    return inked / ((height // 4) * (width // 4)), len(colours)


# ---- the checks

def visible_rows(selector):
    return f"[...document.querySelectorAll({selector!r})].filter(e => e.checkVisibility()).length"


def check_counts(page):
    check("the heading counts the addresses", page.evaluate("document.getElementById('address-count').textContent")
          == str(ADDRESSES))
    check("the heading counts the devices", page.evaluate("document.getElementById('device-count').textContent")
          == str(DEVICES))
    check("every range starts collapsed", page.evaluate(visible_rows("#tree tr.address")) == 0)
    page.evaluate("document.getElementById('expand-all').click()")
    shown = page.evaluate(visible_rows("#tree tr.address"))
    check("expanded, every address is shown", shown == ADDRESSES, f"{shown} rows")
    devices = page.evaluate(visible_rows("article.device"))
    check("every device is shown", devices == DEVICES, f"{devices} devices")
    page.evaluate("document.getElementById('collapse-all').click()")
    check("collapsed again, no address is shown", page.evaluate(visible_rows("#tree tr.address")) == 0)


def search(page, text):
    page.evaluate("(() => { const s = document.getElementById('search'); s.value = ''; s.focus();"
                  " document.getElementById('search-status').textContent = ''; })()")
    page.insert_text(text)
    page.wait_for("document.getElementById('search-status').textContent !== ''")


def check_search(page):
    search(page, "kitchen")
    names = page.evaluate("[...document.querySelectorAll('#address-results tr.address td.name')]"
                          ".filter(e => e.checkVisibility()).map(e => e.textContent)")
    check("a name search shows the 15 kitchen addresses", len(names) == 15 and all("Kitchen" in n for n in names),
          repr(names))
    check("the tree is out of the way while searching", page.evaluate(visible_rows("#tree tr.address")) == 0
          and not page.evaluate("document.getElementById('tree').checkVisibility()"))
    check("no device matches 'kitchen'", page.evaluate(visible_rows("article.device")) == 0)

    search(page, "3/0/2")
    addresses = page.evaluate("[...document.querySelectorAll('#address-results tr.address .ga')]"
                              ".map(e => e.textContent)")
    check("an address search matches from the start", sorted(addresses) ==
          ["3/0/2", "3/0/21", "3/0/22", "3/0/23", "3/0/24", "3/0/25"], repr(addresses))

    search(page, "thermostat")
    shown = page.evaluate("[...document.querySelectorAll('article.device')].filter(e => e.checkVisibility())"
                          ".map(e => e.id)")
    check("a device search leaves only the thermostat", shown == ["d6"], repr(shown))

    search(page, "setpoint")
    objects = page.evaluate("[...document.querySelectorAll('#object-results li')].map(e => e.textContent)")
    check("an object search lists objects with their device",
          any("Setpoint" in o and "Room thermostat" in o for o in objects), repr(objects[:5]))

    page.evaluate("(() => { const s = document.getElementById('search'); s.value = '';"
                  " s.dispatchEvent(new Event('input')); })()")
    page.wait_for("document.getElementById('search-status').textContent === ''")
    check("an empty search shows every device again", page.evaluate(visible_rows("article.device")) == DEVICES)


def check_collapse(page):
    page.evaluate("document.querySelector('#m101 > summary').click()")
    page.evaluate("document.querySelector('#g1010 > summary').click()")
    page.wait_for("document.getElementById('a10001') && document.getElementById('a10001').checkVisibility()")
    rows = page.evaluate(visible_rows("#g1010 tr.address"))
    check("an opened range shows its addresses", rows == 40, f"{rows} rows")
    page.evaluate("document.querySelector('#g1010 > summary').click()")
    page.wait_for("!document.getElementById('g1010').open")
    check("collapsing the range hides its addresses", page.evaluate(visible_rows("#g1010 tr.address")) == 0)
    page.evaluate("document.querySelector('#m101 > summary').click()")


def check_finding_link(page):
    page.evaluate("document.querySelector('#finding-kinds details > summary').click()")
    href = page.wait_for("(() => { const a = [...document.querySelectorAll('#finding-kinds a')]"
                         ".find(a => a.textContent.startsWith('group address 4/0/11 ')); return a && a.hash; })()")
    check("the unused address 4/0/11 has a finding with a link", href == "#a40011", repr(href))
    page.evaluate(f"document.querySelector('#finding-kinds a[href=\"{href}\"]').click()")
    page.wait_for("document.getElementById('a40011') && document.getElementById('a40011').checkVisibility()")
    target = page.evaluate("(() => { const e = document.getElementById('a40011'); const r = e.getBoundingClientRect();"
                           " return {current: e.classList.contains('current'), top: r.top, bottom: r.bottom,"
                           " height: innerHeight, name: e.querySelector('.name').textContent}; })()")
    check("the finding's link opens the range and scrolls to the address",
          target["current"] and 0 <= target["top"] and target["bottom"] <= target["height"]
          and target["name"] == "Brightness west", repr(target))


def check_forms(page):
    first = "document.querySelector('#d6 .group-addresses .ga').textContent"
    shown = []
    for form in ("two-level", "free", "three-level"):
        page.evaluate(f"(() => {{ const f = document.getElementById('form'); f.value = '{form}';"
                      " f.dispatchEvent(new Event('change')); })()")
        shown.append((page.evaluate(first), page.evaluate("document.querySelector('#m101 .range').textContent")))
    check("the address form switches in the page", shown == [("3/21", "1"), ("6165", "2048\u20134095"),
                                                            ("3/0/21", "1")], repr(shown))


def check_hostile(page):
    page.evaluate("window.varnokReport.reveal('a40013')")
    name = page.wait_for("(() => { const e = document.querySelector('#a40013 .name'); return e && e.textContent; })()")
    check("the hostile name shows as text", name == HOSTILE, repr(name))
    check("the hostile name made no element", page.evaluate("document.querySelectorAll('img').length") == 0)
    check("the hostile name ran nothing", page.evaluate("window.hostileRan === undefined"))
    check("the hostile name is in the findings as text", page.evaluate(
        "(() => { document.querySelector('#finding-kinds details').open = true;"
        " return [...document.querySelectorAll('#finding-kinds li')].some(li => li.textContent.includes("
        + repr(HOSTILE) + ")); })()"))


def check_pictures(page, browser, out_dir):
    # The picture for people: the lighting of the ground floor opened.
    page.evaluate("(() => { document.getElementById('collapse-all').click();"
                  " document.querySelector('#m101 > summary').click();"
                  " document.querySelector('#g1010 > summary').click(); window.scrollTo(0, 0); })()")
    page.wait_for("document.getElementById('a10001') && document.getElementById('a10001').checkVisibility()")
    png = page.screenshot(1180, 720, 0.75)
    with open(os.path.join(out_dir, "report-screenshot.png"), "wb") as f:
        f.write(png)
    share, colours = ink_share(png)
    check("the screenshot is not blank", share > 0.02 and colours > 8, f"{share:.3f} inked, {colours} colours")

    pdf = page.pdf()
    pdf_path = os.path.join(out_dir, "report.pdf")
    with open(pdf_path, "wb") as f:
        f.write(pdf)
    text = subprocess.run(["pdftotext", "-layout", pdf_path, "-"], capture_output=True, text=True,
                          timeout=60).stdout
    check("the PDF holds the thermostat's tables", "Device 6 1.1.6 Room thermostat, living room" in text
          and "Living room setpoint" in text and "GROUP ADDRESS TABLE" in text.upper())
    check("the PDF holds every address with its users", "Presence building" in text and "4/0/7" in text
          and "sending" in text and "onerror=alert(1)>" in text)
    pages = int(subprocess.run(["pdfinfo", pdf_path], capture_output=True, text=True, timeout=60)
                .stdout.split("Pages:")[1].split()[0])
    check("the PDF has a page per device at least", pages > DEVICES, f"{pages} pages")


def main():
    varnok, sample, out_dir = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    page_path = make_report(varnok, sample, out_dir)
    try:
        with HeadlessBrowser() as browser:
            page = browser.open_page()
            # Set before the page's own script: what the hostile name would call.
            page.call("Page.addScriptToEvaluateOnNewDocument",
                      {"source": "window.alert = function () { window.hostileRan = true; };"})
            page.navigate("file://" + os.path.abspath(page_path))
            page.wait_for("document.documentElement.getAttribute('data-ready') === '1'")
            check_counts(page)
            check_search(page)
            check_collapse(page)
            check_finding_link(page)
            check_forms(page)
            check_hostile(page)
            check_pictures(page, browser, out_dir)
            requests = [r["request"]["url"] for r in browser.events("Network.requestWillBeSent")]
            check("the page asked for nothing but itself", all(u.startswith("file://") and u.endswith(".html")
                                                               for u in requests), repr(requests))
            problems = browser.events("Runtime.exceptionThrown") + [
                e for e in browser.events("Log.entryAdded") if e.get("entry", {}).get("level") == "error"]
            check("the page's script threw nothing", not problems, repr(problems[:3]))
    except BrowserError as error:
        check("the browser answered", False, str(error))
    print(f"{checks['passed']} passed, {checks['failed']} failed")
    return 1 if checks["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
