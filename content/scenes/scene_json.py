"""The JSON writer of the content generators (make_*.py next to this file).

Every generator writes its files through write(), so the committed content has one layout and a
generator can be pointed at another folder: `--out DIR` writes the same repository-relative
paths under DIR instead of the checkout (the content check in tests/support/check-generated-content
regenerates everything into a temporary folder and compares it byte for byte).

Two layouts:
  "indented"  json.dump with an indent of 1 (menus, traffic templates);
  "compact"   leaf values and small records on one line (the road levels, whose scenery would
              otherwise run to hundreds of thousands of lines).
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def output_root(argv=None):
    """The folder the repository-relative paths are written under: --out DIR, or the checkout."""
    args = list(sys.argv[1:] if argv is None else argv)
    if not args:
        return ROOT
    if len(args) == 2 and args[0] == "--out":
        return os.path.abspath(args[1])
    sys.exit("usage: %s [--out DIR]" % os.path.basename(sys.argv[0]))


def _inline(v):
    # Leaf values and small records stay on one line.
    if isinstance(v, list):
        return all(not isinstance(e, (list, dict)) for e in v) or all(isinstance(e, dict) and _inline(e) for e in v) and len(v) <= 2
    if isinstance(v, dict):
        return "shape" in v or "target" in v or ("name" in v and "color" in v) or \
            all(not isinstance(e, (dict, list)) or (isinstance(e, list) and _inline(e)) for e in v.values()) and \
            "components" not in v and len(json.dumps(v)) < 110
    return True


def _compact(v, ind):
    if _inline(v):
        return json.dumps(v)
    pad = " " * (ind + 1)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + _compact(e, ind + 1) for e in v) + "\n" + " " * ind + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + _compact(e, ind + 1) for k, e in v.items()) + "\n" + " " * ind + "}"


def text_of(document, layout="indented"):
    """The file text of a document in one of the two layouts, with its closing newline."""
    if layout == "compact":
        return _compact(document, 0) + "\n"
    if layout == "indented":
        return json.dumps(document, indent=1) + "\n"
    raise ValueError("unknown JSON layout %r" % layout)


def write(root, relative_path, document, layout="indented"):
    """Writes a document to root/relative_path (folders made as needed); returns the full path."""
    path = os.path.join(root, relative_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text_of(document, layout))
    return path
