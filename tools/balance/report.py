"""Draws the balance report: charts as PNG files and report.html beside them."""

import html
import os
import statistics

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)

COLOURS = {"better": "#2b8a3e", "worse": "#c92a2a", "random": "#1971c2", "person": "#e67700"}
# Fixed metadata keeps a PNG's bytes the same from run to run.
PNG_METADATA = {"Software": None}


def _layouts(rows):
    return sorted({r["layout"] for r in rows if r["layout"] is not None})


def _gold(row):
    """Gold the level credits to the profile: the total of a won level, nothing of a lost one."""
    return row["total"] if row["won"] and row["total"] is not None else 0


def _save(fig, folder, name):
    fig.tight_layout()
    fig.savefig(os.path.join(folder, name), dpi=100, metadata=PNG_METADATA)
    plt.close(fig)
    return name


def _grouped_boxes(ax, rows, policies, value, ylabel, title):
    layouts = _layouts(rows)
    width = 0.8 / max(1, len(policies))
    for i, policy in enumerate(policies):
        data = [[value(r) for r in rows if r["policy"] == policy and r["layout"] == layout]
                or [0] for layout in layouts]
        positions = [k + (i - (len(policies) - 1) / 2) * width for k in range(len(layouts))]
        box = ax.boxplot(data, positions=positions, widths=width * 0.9, patch_artist=True,
                         showfliers=False)
        for patch in box["boxes"]:
            patch.set_facecolor(COLOURS.get(policy, "grey"))
            patch.set_alpha(0.75)
        ax.plot([], [], color=COLOURS.get(policy, "grey"), linewidth=8, label=policy)
    ax.set_xticks(range(len(layouts)), [f"layout {n}" for n in layouts])
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    ax.legend(fontsize="small")


def gold_by_layout(ax, rows, policies):
    _grouped_boxes(ax, rows, policies, _gold, "gold credited per level",
                   "Gold per level by layout and policy")
    # Goods prices grow by about three times a level: only a log axis shows every policy.
    ax.set_yscale("symlog", linthresh=10)
    ax.set_ylim(bottom=0)


def time_per_level(ax, rows, policies):
    _grouped_boxes(ax, rows, policies, lambda r: r["game_seconds"], "game seconds",
                   "Time per level")


def win_rate(ax, rows, policies):
    layouts = _layouts(rows)
    width = 0.8 / max(1, len(policies))
    for i, policy in enumerate(policies):
        rates = []
        for layout in layouts:
            played = [r for r in rows if r["policy"] == policy and r["layout"] == layout]
            rates.append(100.0 * sum(r["won"] for r in played) / len(played) if played else 0)
        positions = [k + (i - (len(policies) - 1) / 2) * width for k in range(len(layouts))]
        ax.bar(positions, rates, width * 0.9, color=COLOURS.get(policy, "grey"), label=policy)
    ax.set_xticks(range(len(layouts)), [f"layout {n}" for n in layouts])
    ax.set_ylim(0, 105)
    ax.set_ylabel("levels won, %")
    ax.set_title("Win rate per layout")
    ax.legend(fontsize="small", loc="lower left")


def auction_vs_goods(ax, rows, policies):
    auctioned = [r for r in rows if r["auction"] is not None and r["goods"] is not None]
    levels = sorted({r["goods"] for r in auctioned})
    for i, policy in enumerate(policies):
        mine = [r for r in auctioned if r["policy"] == policy]
        # A small fixed offset per policy so the clouds sit side by side, not on each other.
        offset = (i - (len(policies) - 1) / 2) * 0.12
        ax.scatter([r["goods"] + offset for r in mine], [r["auction"] for r in mine], s=6,
                   alpha=0.35, color=COLOURS.get(policy, "grey"), label=policy)
    medians = [statistics.median([r["auction"] for r in auctioned if r["goods"] == g])
               for g in levels]
    ax.plot(levels, medians, color="black", marker="o", label="median")
    ax.set_yscale("symlog", linthresh=10)
    ax.set_ylim(bottom=0)
    ax.set_xlabel("goods level at the stand")
    ax.set_ylabel("auction price")
    ax.set_title("Auction price against goods level")
    ax.legend(fontsize="small", markerscale=2)


def _quantile(sorted_values, share):
    if not sorted_values:
        return 0
    k = (len(sorted_values) - 1) * share
    lo, hi = int(k), min(int(k) + 1, len(sorted_values) - 1)
    return sorted_values[lo] + (sorted_values[hi] - sorted_values[lo]) * (k - lo)


def gold_over_levels(ax, rows, policies, first=50):
    for policy in policies:
        profiles = {}
        for r in sorted((r for r in rows if r["policy"] == policy),
                        key=lambda r: (r["seed"], r["level"])):
            if r["level"] <= first:
                profiles.setdefault(r["seed"], []).append(_gold(r))
        if not profiles:
            continue
        length = min(first, max(len(p) for p in profiles.values()))
        xs, med, lo, hi = [], [], [], []
        for n in range(length):
            values = sorted(sum(p[: n + 1]) for p in profiles.values() if len(p) > n)
            xs.append(n + 1)
            med.append(_quantile(values, 0.5))
            lo.append(_quantile(values, 0.1))
            hi.append(_quantile(values, 0.9))
        colour = COLOURS.get(policy, "grey")
        ax.fill_between(xs, lo, hi, color=colour, alpha=0.2)
        ax.plot(xs, med, color=colour, label=policy)
    ax.set_xlabel("levels played in the profile")
    ax.set_yscale("symlog", linthresh=100)
    ax.set_ylim(bottom=0)
    ax.set_ylabel("profile gold")
    ax.set_title(f"Gold over the first {first} levels (median, 10-90 % band)")
    ax.legend(fontsize="small")


CHARTS = (
    ("gold_by_layout.png", gold_by_layout),
    ("win_rate.png", win_rate),
    ("auction_vs_goods.png", auction_vs_goods),
    ("gold_over_levels.png", gold_over_levels),
    ("time_per_level.png", time_per_level),
)


def summary(rows, policies):
    """(policy, layout, levels, won %, median gold, median seconds, thorns per level) per
    played pair."""
    out = []
    for policy in policies:
        for layout in _layouts(rows):
            mine = [r for r in rows if r["policy"] == policy and r["layout"] == layout]
            if mine:
                out.append((policy, layout, len(mine), 100.0 * sum(r["won"] for r in mine) /
                            len(mine), statistics.median(_gold(r) for r in mine),
                            statistics.median(r["game_seconds"] for r in mine),
                            statistics.mean(r.get("thorns") or 0 for r in mine)))
    return out


def write(folder, rows, policies, note=""):
    """Writes the charts, report.png (all of them on one page) and report.html into `folder`."""
    names = []
    for name, draw in CHARTS:
        fig, ax = plt.subplots(figsize=(7, 4.2))
        draw(ax, rows, policies)
        names.append(_save(fig, folder, name))
    fig, axes = plt.subplots(3, 2, figsize=(14, 12.6))
    for ax, (_, draw) in zip(axes.flat, CHARTS):
        draw(ax, rows, policies)
    axes.flat[-1].axis("off")
    axes.flat[-1].table(
        cellText=[[p, str(l), str(n), f"{w:.0f} %", f"{g:.0f}", f"{s:.1f}", f"{t:.2f}"]
                  for p, l, n, w, g, s, t in summary(rows, policies)],
        colLabels=["policy", "layout", "levels", "won", "median gold", "median s", "thorns"],
        loc="center").scale(1, 1.2)
    fig.suptitle(f"Hammer Run balance: {len(rows)} levels", fontsize=14)
    _save(fig, folder, "report.png")

    table = "".join(
        f"<tr><td>{html.escape(p)}</td><td>{l}</td><td>{n}</td><td>{w:.1f} %</td>"
        f"<td>{g:.0f}</td><td>{s:.1f}</td><td>{t:.2f}</td></tr>"
        for p, l, n, w, g, s, t in summary(rows, policies))
    images = "".join(f'<figure><img src="{n}" alt="{n}"></figure>' for n in names)
    page = f"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Hammer Run balance</title>
<style>body{{font-family:sans-serif;max-width:1480px;margin:1em auto}}
figure{{display:inline-block;margin:4px}} img{{width:700px}}
table{{border-collapse:collapse}} td,th{{border:1px solid #bbb;padding:2px 8px;text-align:right}}
</style></head><body>
<h1>Hammer Run balance: {len(rows)} levels</h1>
<p>{html.escape(note)}</p>
{images}
<h2>By policy and layout</h2>
<table><tr><th>policy</th><th>layout</th><th>levels</th><th>won</th><th>median gold</th>
<th>median game seconds</th><th>thorns run into per level</th></tr>{table}</table>
<p>Rows: <a href="levels.csv">levels.csv</a>.</p>
</body></html>
"""
    with open(os.path.join(folder, "report.html"), "w") as f:
        f.write(page)
