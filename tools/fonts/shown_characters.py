"""Every character the game can put on screen, gathered from the places texts come from."""

import csv
import json
import pathlib
import re

# Texts are whatever a player types nowhere: they come from content, the goods table and the
# game's own string literals, plus the two glyphs the renderer falls back on by itself.
PRINTABLE_ASCII = {chr(c) for c in range(0x20, 0x7F)}
# Drawn for bytes that are not UTF-8 (and '?' for fonts without it).
REPLACEMENT_CHARACTER = "\ufffd"

SOURCE_SUFFIXES = (".cpp", ".h")


def _json_strings(text):
    """String values of a content file, which may hold // and /* */ comments."""
    strings = []
    i = 0
    while i < len(text):
        if text.startswith("//", i):
            i = _line_end(text, i)
        elif text.startswith("/*", i):
            i = _comment_end(text, i)
        elif text[i] == '"':
            end = _quoted_end(text, i)
            strings.append(json.loads(text[i:end]))
            i = end
        else:
            i += 1
    return strings


_RAW_STRING_START = re.compile(r'(?:u8|u|U|L)?R"([^()\\ ]{0,16})\(')
_CXX_ESCAPE = re.compile(r"\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|.)", re.DOTALL)


def _cxx_unescape(body):
    def replace(match):
        code = match.group(1)
        if code[0] in "uU" and len(code) > 1:
            return chr(int(code[1:], 16))
        return {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}.get(code, code)

    return _CXX_ESCAPE.sub(replace, body)


def _cxx_strings(text):
    """String literals of a C++ file, comments and character literals skipped."""
    strings = []
    i = 0
    while i < len(text):
        raw = _RAW_STRING_START.match(text, i)
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            closing = ")" + raw.group(1) + '"'
            end = text.find(closing, raw.end())
            end = len(text) if end < 0 else end
            strings.append(text[raw.end() : end])
            i = end + len(closing)
        elif text.startswith("//", i):
            i = _line_end(text, i)
        elif text.startswith("/*", i):
            i = _comment_end(text, i)
        elif text[i] == '"':
            end = _quoted_end(text, i)
            strings.append(_cxx_unescape(text[i + 1 : end - 1]))
            i = end
        elif text[i] == "'" and not (i > 0 and text[i - 1].isalnum()):
            # A character literal, not a digit separator (1'000).
            i = _quoted_end(text, i, "'")
        else:
            i += 1
    return strings


def _line_end(text, i):
    end = text.find("\n", i)
    return len(text) if end < 0 else end


def _comment_end(text, i):
    end = text.find("*/", i + 2)
    return len(text) if end < 0 else end + 2


def _quoted_end(text, i, quote='"'):
    """Index just past the literal opening at text[i]."""
    j = i + 1
    while j < len(text) and text[j] != quote:
        j += 2 if text[j] == "\\" else 1
    return min(j + 1, len(text))


def _shown(strings):
    return {c for s in strings for c in s if c.isprintable()}


def content_characters(content_dir):
    chars = set()
    for file in sorted(pathlib.Path(content_dir).rglob("*.json")):
        chars |= _shown(_json_strings(file.read_text(encoding="utf-8")))
    return chars


def goods_name_characters(content_dir):
    # goods.csv is the source of Goods.bytes (a test keeps the two equal).
    table = pathlib.Path(content_dir) / "assets" / "goods.csv"
    with open(table, encoding="utf-8", newline="") as f:
        return _shown(row["name"] for row in csv.DictReader(f))


def literal_characters(source_dirs):
    chars = set()
    for folder in source_dirs:
        for file in sorted(pathlib.Path(folder).rglob("*")):
            if file.suffix in SOURCE_SUFFIXES:
                chars |= _shown(_cxx_strings(file.read_text(encoding="utf-8")))
    return chars


def shown_characters(root):
    root = pathlib.Path(root)
    content = root / "content"
    return (
        PRINTABLE_ASCII
        | {REPLACEMENT_CHARACTER}
        | content_characters(content)
        | goods_name_characters(content)
        | literal_characters([root / "game", root / "app"])
    )
