#!/usr/bin/env python3
"""Writes the C++ header that carries the report page's style sheet and script.

    embed.py STYLE.css SCRIPT.js OUTPUT.h

Each text becomes a raw string literal, with the base64 SHA-256 digest the
page's Content-Security-Policy names it by (the browser runs an inline
script or style only when its digest is listed).
"""
import base64
import hashlib
import sys

DELIMITER = "varnokpage"


def literal(name, text):
    for bad in (")" + DELIMITER + '"', "</script", "</style"):
        if bad in text.lower():
            sys.exit(f"embed.py: {name} may not contain {bad!r}")
    return f'inline constexpr const char {name}[] = R"{DELIMITER}({text}){DELIMITER}";\n'


def digest(text):
    return base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def main():
    style_path, script_path, output_path = sys.argv[1:4]
    with open(style_path, encoding="utf-8") as f:
        style = f.read()
    with open(script_path, encoding="utf-8") as f:
        script = f.read()
    header = (
        "// Made by Report/page/embed.py from report.css and report.js; do not edit.\n"
        "#ifndef VARNOK_REPORT_REPORTPAGE_H\n#define VARNOK_REPORT_REPORTPAGE_H\n\n"
        + literal("szReportStyle", style)
        + literal("szReportScript", script)
        + f'inline constexpr const char szReportStyleDigest[] = "sha256-{digest(style)}";\n'
        + f'inline constexpr const char szReportScriptDigest[] = "sha256-{digest(script)}";\n'
        + "\n#endif\n"
    )
    try:
        with open(output_path, encoding="utf-8") as f:
            if f.read() == header:
                return
    except FileNotFoundError:
        pass
    with open(output_path, "w", encoding="utf-8") as f:
        f.write(header)


if __name__ == "__main__":
    main()
