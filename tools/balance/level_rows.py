"""Reads a hammer-run events file into one row per level played."""

import json

# Columns of levels.csv, in order.
COLUMNS = ("seed", "policy", "level", "level_id", "layout", "doors", "goods", "auction",
           "dollars", "mult", "total", "won", "game_seconds", "thorns")


def _empty_row(seed, policy, level, event):
    return {
        "seed": seed, "policy": policy, "level": level,
        "level_id": event.get("level_id"), "layout": event.get("layout"),
        "doors": 0, "goods": None, "auction": None, "dollars": 0, "mult": None,
        "total": None, "won": None, "game_seconds": None, "thorns": 0, "_start": event.get("t", 0.0),
    }


def read_rows(lines, seed, policy):
    """Rows of the levels finished in `lines` (an events file's lines), in play order.

    A level runs from its level_started to its settle or fail row. The goods at the stand are
    those in hand when the auction opened: taken through a doorway or picked up again, dropped
    by thorns; a level decided before the stand (the saw) has neither goods nor auction. A last level cut short (a killed run) is left out; the caller sees it in the
    number of rows."""
    rows, row, held = [], None, 0
    for line in lines:
        try:
            event = json.loads(line)
        except ValueError:
            continue  # the line a killed run was writing
        kind = event.get("type")
        if kind == "level_started":
            row = _empty_row(seed, policy, len(rows) + 1, event)
            held = 0
        elif row is None:
            continue
        elif kind == "doorway":
            if event.get("door", -1) >= 0:
                row["doors"] += 1
            if event.get("goods") is not None:
                held = event["goods"]
        elif kind == "goods_picked":
            held = event.get("id", held)
        elif kind == "thorn":
            row["thorns"] += 1
            held = 0
        elif kind == "dollar":
            row["dollars"] += 1
        elif kind == "auction":
            row["auction"] = event.get("price")
            row["goods"] = held
        elif kind == "level_finished":
            row["won"] = bool(event.get("completed"))
            row["game_seconds"] = event.get("t", 0.0) - row["_start"]
        elif kind in ("settle", "fail") and row["won"] is not None:
            row["mult"] = event.get("mult")
            row["total"] = event.get("total")
            del row["_start"]
            rows.append(row)
            row = None
    return rows


def _cell(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, float):
        # Fixed digits, trailing zeros cut: the same run always prints the same text.
        return f"{value:.3f}".rstrip("0").rstrip(".")
    return str(value)


def csv_text(rows, policy_order):
    """levels.csv's text: the header, then rows by policy, seed and level."""
    order = {p: i for i, p in enumerate(policy_order)}
    ordered = sorted(rows, key=lambda r: (order.get(r["policy"], len(order)), r["policy"],
                                          r["seed"], r["level"]))
    lines = [",".join(COLUMNS)]
    lines += [",".join(_cell(r[c]) for c in COLUMNS) for r in ordered]
    return "\n".join(lines) + "\n"


def read_csv(lines):
    """Rows back from levels.csv's text, with the types read_rows gives them."""
    header, *body = [line.rstrip("\n").split(",") for line in lines if line.strip()]
    rows = []
    for cells in body:
        row = dict(zip(header, cells))
        for key, text in row.items():
            if key == "policy":
                continue
            if text == "":
                row[key] = None
            elif key == "won":
                row[key] = text == "1"
            else:
                number = float(text)
                row[key] = int(number) if number.is_integer() and key != "game_seconds" else number
        rows.append(row)
    return rows
