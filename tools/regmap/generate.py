#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the Nemorak register map installation files from registers.txt.

Outputs (paths relative to the repository root):
  data/Definitions/<model> <version>r           register definitions
  data/Templates/Standard/<model> <version>.stf  standard templates
  data/Bin/LabelFile.TXT                         report labels and unit kinds
  data/Bin/versions.txt                          supported firmware versions
  docs/register-map.md                           the per-model tables between the GENERATED markers

Run from anywhere: python3 tools/regmap/generate.py. Standard library only. The script checks the
map (no overlapping spans, identity registers, register numbers per model, ranges and defaults)
and refuses to write anything when a check fails.
"""
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SOURCE = os.path.join(os.path.dirname(__file__), "registers.txt")

MODEL_KEYS = {"II": "Nemorak II", "3": "Nemorak 3", "NT": "Nemorak NT", "NTJ": "Nemorak NTJ"}
# Firmware versions installed per model; every one gets a definition and a template.
VERSIONS = {
    "II": ["02.14"],
    "3": ["03.20"],
    "NT": ["01.08"],
    "NTJ": ["01.02", "00.21"],
}
# Registers a model other than Nemorak 3 may hold at or above 1024 (upload buffers that are no
# part of a configuration image).
HIGH_WORKING = {"packet_time", "packet_Ptop"}
IDENTITY = {600: "version", 616: "tag", 704: "model", 1250: "version", 1266: "tag", 1354: "model"}
UNIT_KINDS = {"FLOWQ", "FLOWTQ", "FLOWW", "FLOWTW", "PACT", "PPRO", "PATMOS", "TPRO", "STROKE",
              "DEGF", "INCHES", "PERCMINUTE", "SECONDS", "HOUR", "MINUTES", "REPMINUTE", "PERCENT"}


class MapError(Exception):
    pass


def per_model(text, key):
    """Value of a '<all>;<model>=<value>' column for one model key."""
    parts = text.split(";")
    value = parts[0]
    for p in parts[1:]:
        k, _, v = p.partition("=")
        if k.strip() == key:
            value = v
    value = value.strip()
    return "" if value == "-" else value


def models_of(text):
    text = text.strip()
    if text == "all":
        return set(MODEL_KEYS)
    if text.startswith("!"):
        return set(MODEL_KEYS) - {text[1:]}
    keys = {t.strip() for t in text.split(",")}
    unknown = keys - set(MODEL_KEYS)
    if unknown:
        raise MapError("unknown model key(s) %s" % sorted(unknown))
    return keys


def read_rows():
    rows = []
    with open(SOURCE, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cols = [c.strip() for c in line.split(" | ")]
            if len(cols) != 9:
                raise MapError("line %d: %d columns, expected 9" % (lineno, len(cols)))
            number, name, models, code, rng, default, desc, label, unit = cols
            family = re.search(r"\{(\d+)\.\.(\d+)\}", name)
            members = [None]
            if family:
                members = list(range(int(family.group(1)), int(family.group(2)) + 1))
            base = int(number)
            for k, i in enumerate(members):
                rows.append({
                    "line": lineno,
                    "name": name if i is None else name[:family.start()] + str(i) + name[family.end():],
                    "index": i,
                    "ordinal": k,
                    "base": base,
                    "models": models_of(models),
                    "code": code, "range": rng, "default": default,
                    "desc": desc, "label": "" if label == "-" else label,
                    "unit": "" if unit == "-" else unit,
                })
    return rows


def size_of(code):
    return int(code[3:5]) // 2


def expand_for(rows, key, model, version):
    """The rows of one model and version: number, name, code, range, default, description."""
    out = []
    for r in rows:
        if key not in r["models"]:
            continue
        code = per_model(r["code"], key)
        if not re.fullmatch(r"R[WO][IWPFS]\d\d", code):
            raise MapError("%s: bad type code %r" % (r["name"], code))
        number = r["base"] + r["ordinal"] * size_of(code)
        i = r["index"]
        default = per_model(r["default"], key)
        if default == "{5i}":
            default = str(5 * i)
        desc = per_model(r["desc"], key).replace("{i}", "" if i is None else str(i))
        if IDENTITY.get(number) == "version":
            default = version
        elif IDENTITY.get(number) == "model":
            default = model
        out.append({"number": number, "name": r["name"], "code": code,
                    "range": per_model(r["range"], key), "default": default, "desc": desc,
                    "label": r["label"], "unit": r["unit"], "line": r["line"]})
    out.sort(key=lambda x: x["number"])
    return out


def parse_range(text):
    m = re.fullmatch(r"(-?[0-9.eE+]+) to (-?[0-9.eE+]+)", text)
    if not m:
        return None
    return float(m.group(1)), float(m.group(2))


def check(key, model, rows):
    names = set()
    end = -1
    prev = None
    for r in rows:
        n, code = r["number"], r["code"]
        where = "%s: %s (%d)" % (model, r["name"], n)
        if r["name"] in names:
            raise MapError(where + ": duplicate name")
        names.add(r["name"])
        if n <= end:
            raise MapError(where + ": overlaps %s" % prev)
        end = n + size_of(code) - 1
        prev = r["name"]
        if n > 9998:
            raise MapError(where + ": number above 9998")
        if key != "3" and end >= 1024 and r["name"] not in HIGH_WORKING:
            raise MapError(where + ": above the 1024-register image")
        if n in IDENTITY and code[2:] != "S16":
            raise MapError(where + ": identity register must be a 16-byte text")
        if code[2] == "S" and code[3:] not in ("16", "32"):
            raise MapError(where + ": texts are 16 or 32 bytes")
        if "\t" in r["desc"] or "\t" in r["default"] or len(r["default"]) > int(code[3:]) and code[2] == "S":
            raise MapError(where + ": bad description or default")
        if r["unit"] and r["unit"] not in UNIT_KINDS:
            raise MapError(where + ": unknown unit kind")
        if code[1] == "W" and code[2] in "IWPF":
            rng = parse_range(r["range"])
            if rng is None:
                raise MapError(where + ": writable number needs '<low> to <high>'")
            v = float(r["default"])
            if not rng[0] <= v <= rng[1]:
                raise MapError(where + ": default outside the range")
            if code[2] == "I" and not -32768 <= rng[0] <= rng[1] <= 32767:
                raise MapError(where + ": range beyond a signed 16-bit value")
            if code[2] in "WP" and not 0 <= rng[0] <= rng[1] <= 65535:
                raise MapError(where + ": range beyond an unsigned 16-bit value")
        if code[2] in "IWP":
            int(r["default"] or "0")
        elif code[2] == "F":
            float(r["default"] or "0")
    have = {r["number"]: r for r in rows}
    ident = (1250, 1266, 1354) if key == "3" else (600, 616, 704)
    for n in ident:
        if n not in have:
            raise MapError("%s: identity register %d missing" % (model, n))
    if key == "3":
        for n in (600, 616, 704):
            if n not in have:
                raise MapError("Nemorak 3 needs the older identity set too (%d)" % n)
    elif any(n in have for n in (1250, 1266, 1354)):
        raise MapError("%s must not list 1250/1266/1354" % model)


def write_lines(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = "".join(line + "\r\n" for line in lines).encode("cp1252")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def labels(rows):
    lines = {}
    for r in rows:
        if not r["label"]:
            continue
        key = r["name"].upper()
        if "," in r["label"]:
            raise MapError("%s: a label may not contain a comma" % r["name"])
        models = ",".join(sorted(r["models"], key=lambda k: list(MODEL_KEYS).index(k)))
        line = "%s,%s,\t%s\t%s" % (key, r["label"], models, r["unit"])
        if key in lines and lines[key].split("\t")[0] != line.split("\t")[0]:
            raise MapError("%s: two different labels" % key)
        lines.setdefault(key, line)
    return [lines[k] for k in sorted(lines)]


def doc_tables(per_model_rows):
    out = []
    for (key, model, version), rows in per_model_rows:
        out.append("### %s %s (%d registers)" % (model, version, len(rows)))
        out.append("")
        out.append("| Register | Name | Type | Range | Default | Description |")
        out.append("|---:|---|---|---|---|---|")
        for r in rows:
            out.append("| %d | `%s` | %s | %s | %s | %s |" % (
                r["number"], r["name"], r["code"], r["range"].replace("|", "/"),
                r["default"].replace("|", "/"), r["desc"].replace("|", "/")))
        out.append("")
    return out


def main():
    rows = read_rows()
    per = []
    for key, versions in VERSIONS.items():
        model = MODEL_KEYS[key]
        for version in versions:
            mrows = expand_for(rows, key, model, version)
            check(key, model, mrows)
            per.append(((key, model, version), mrows))
    for (key, model, version), mrows in per:
        write_lines(os.path.join(ROOT, "data", "Definitions", "%s %sr" % (model, version)),
                    ["%d\t%s\t%s\t%s\t%s" % (r["number"], r["name"], r["code"], r["range"], r["desc"])
                     for r in mrows])
        write_lines(os.path.join(ROOT, "data", "Templates", "Standard", "%s %s.stf" % (model, version)),
                    ["%d\t%s" % (r["number"], r["default"]) for r in mrows])
    write_lines(os.path.join(ROOT, "data", "Bin", "LabelFile.TXT"), labels(rows))
    write_lines(os.path.join(ROOT, "data", "Bin", "versions.txt"),
                [v for key in VERSIONS for v in VERSIONS[key]])
    doc = os.path.join(ROOT, "docs", "register-map.md")
    if os.path.exists(doc):
        with open(doc, encoding="utf-8") as f:
            text = f.read()
        begin, end = "<!-- GENERATED BEGIN -->", "<!-- GENERATED END -->"
        if begin in text and end in text:
            head, rest = text.split(begin, 1)
            _, tail = rest.split(end, 1)
            text = head + begin + "\n\n" + "\n".join(doc_tables(per)) + "\n" + end + tail
            with open(doc, "w", encoding="utf-8") as f:
                f.write(text)
    for (key, model, version), mrows in per:
        print("%s %s: %d registers" % (model, version, len(mrows)))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except MapError as e:
        print("register map error: %s" % e, file=sys.stderr)
        sys.exit(1)
