"""The report page in headless Chromium, timed inside the browser.

    page_rounds([(path, query), ...], rounds) -> per round, per page: (load ms, search ms)

Load: from the start of the navigation until the page's script has drawn
the page (its readyTime). Search: typing the query to the drawn result,
layout included. Each round opens each page in turn, each in a fresh tab of one browser.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from headless_browser import HeadlessBrowser  # noqa: E402

SEARCH = """(async () => {
  const box = document.getElementById('search');
  const start = performance.now();
  box.value = %s;
  window.varnokReport.search();
  void document.body.offsetHeight;
  await new Promise(done => requestAnimationFrame(() => setTimeout(done)));
  return [performance.now() - start, document.querySelectorAll('#address-results tr.address').length];
})()"""


def page_rounds(pages, rounds):
    results = []
    with HeadlessBrowser() as browser:
        for _ in range(rounds):
            results.append([_page_times(browser, path, query) for path, query in pages])
    return results


def _page_times(browser, path, query):
    page = browser.open_page()
    page.navigate("file://" + os.path.abspath(path), timeout=120)
    page.wait_for("window.varnokReport !== undefined", timeout=120)
    load = page.evaluate("window.varnokReport.readyTime")
    search, rows = page.evaluate(SEARCH % repr(query), timeout=120)
    browser.call("Target.closeTarget", {"targetId": page.target})
    if rows == 0:
        sys.exit(f"bench: the search for {query!r} found nothing in {path}")
    return load, search
