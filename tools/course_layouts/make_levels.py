#!/usr/bin/env python3
"""Writes content/Level1..4.json: a road of straights and arcs, doors, dollars, thorn patches,
crates on the road, scenery blocks placed exactly on (or beside) the path, and at its end the
finish gate (the wall that stops the run) with the auction stand behind it; on one course other
runners appear round the stand when the runner reaches the gate."""
import json, math, random, re, sys
from pathlib import Path

import blade_section
from parts import fwd, mesh, right

CONTENT = Path(sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).resolve().parents[2] / "content"))
ROAD_WIDTH = 7.0
# Metres of road left after the finish line, so the runner crosses it before the path ends.
FINISH_BEFORE_END = 8.0
HALF_ROAD = ROAD_WIDTH / 2

def strip_comments(text):
    return "\n".join(re.sub(r"^\s*//.*$", "", line) for line in text.splitlines())

DOOR = json.loads(strip_comments((CONTENT / "Course/Door.json").read_text()))
THORN = json.loads(strip_comments((CONTENT / "Course/Thorn.json").read_text()))
SCENE = json.loads(strip_comments((CONTENT / "GameScene.json").read_text()))


class Course:
    """Straights and arcs from (0, 0, start_z) heading +Z."""
    def __init__(self, segments, start_z=-10.0):
        self.pieces = []  # (kind, start (x, z), heading, length, extra)
        p, h = (0.0, start_z), 0.0
        anchors = [{"p": p, "hin": None, "hout": None, "h": h}]
        for seg in segments:
            if seg[0] == "S":
                L = seg[1]
                f = fwd(h)
                end = (p[0] + f[0] * L, p[1] + f[1] * L)
                self.pieces.append(("S", p, h, L, None))
                k = L / 3
            else:
                a, R = seg[1], seg[2]  # a > 0 turns right
                s = 1 if a > 0 else -1
                r0 = right(h)
                c = (p[0] + s * R * r0[0], p[1] + s * R * r0[1])
                r1 = right(h + a)
                end = (c[0] - s * R * r1[0], c[1] - s * R * r1[1])
                L = R * math.radians(abs(a))
                self.pieces.append(("A", p, h, L, (c, R, a)))
                k = 4.0 / 3.0 * math.tan(math.radians(abs(a)) / 4) * R
            f0 = fwd(h)
            anchors[-1]["hout"] = (f0[0] * k, f0[1] * k)
            h_end = h + (seg[1] if seg[0] == "A" else 0)
            f1 = fwd(h_end)
            anchors.append({"p": end, "hin": (-f1[0] * k, -f1[1] * k), "hout": None, "h": h_end})
            p, h = end, h_end
        self.anchors = anchors
        self.length = sum(pc[3] for pc in self.pieces)

    def at(self, d):
        """Point (x, z) and heading at distance d."""
        for kind, p, h, L, extra in self.pieces:
            if d <= L or (kind, p, h, L, extra) == self.pieces[-1]:
                if kind == "S":
                    f = fwd(h); return (p[0] + f[0] * d, p[1] + f[1] * d), h
                c, R, a = extra
                s = 1 if a > 0 else -1
                turned = s * math.degrees(d / R)
                r1 = right(h + turned)
                return (c[0] - s * R * r1[0], c[1] - s * R * r1[1]), h + turned
            d -= L
        raise ValueError

    def beside(self, d, lateral):
        (x, z), h = self.at(d)
        r = right(h)
        return [round(x + r[0] * lateral, 3), 0.0, round(z + r[1] * lateral, 3)], h

    def path_component(self):
        def v(t): return [round(t[0], 4), 0, round(t[1], 4)]
        anchors = []
        for a in self.anchors:
            e = {"position": v(a["p"])}
            if a["hin"]: e["handleIn"] = v(a["hin"])
            if a["hout"]: e["handleOut"] = v(a["hout"])
            anchors.append(e)
        return {"PathCreator": {"controlMode": "Free", "spacing": 0.2, "anchors": anchors}}

    def clearance(self, x, z):
        best = 1e9
        d = 0.0
        while d <= self.length:
            (px, pz), _ = self.at(d)
            best = min(best, math.hypot(px - x, pz - z))
            d += 0.5
        return best

def rot(h):
    return [0, round(h, 3), 0]

def door(i, d, course, first):
    o = json.loads(json.dumps(DOOR))
    o["name"] = f"Door ({i})"
    pos, h = course.beside(d, 0)
    o["position"] = pos
    o["rotation"] = rot(h)
    o["components"][0]["Door"]["isFristDoor"] = first
    return o

def dollar(i, d, lateral, course):
    pos, h = course.beside(d, lateral)
    pos[1] = 1.0
    return {"name": f"Dollar ({i})", "tag": "Dollar", "position": pos, "rotation": rot(h),
            "components": [{"SphereCollider": {"isTrigger": True, "radius": 0.45}}],
            "children": [{"name": "Coin", "rotation": [90, 0, 0], "scale": [0.7, 0.06, 0.7],
                          "components": [{"MeshFilter": {"mesh": "Primitives/Cylinder"}},
                                         {"MeshRenderer": {"material": "Mats/Dollar"}},
                                         {"Spinner": {"speed": 180, "axis": [0, 0, 1]}}]}]}

def thorn(i, d, side, course):
    """Half a road wide, so it can be dodged: the template's patch cut to its three spikes on
    one side."""
    o = json.loads(json.dumps(THORN))
    o["name"] = f"Thorns ({i})"
    pos, h = course.beside(d, 1.5 * side)
    o["position"] = pos
    o["rotation"] = rot(h)
    o["components"][0]["BoxCollider"]["size"] = [3, 0.8, 1]
    spikes = [c for c in o["children"]]
    xs = [-1.1, -0.55, 0.0, 0.55, 1.1]
    zs = [-0.3, 0.3, -0.3, 0.3, -0.3]
    o["children"] = []
    for k, (x, z) in enumerate(zip(xs, zs)):
        s = json.loads(json.dumps(spikes[0]))
        s["name"] = f"Spike {k}"
        s["position"] = [x, 0.2, z]
        o["children"].append(s)
    return o

def obstacle(i, d, lateral, course):
    """A crate on one side of the road: steering will not step into it, and a runner that runs
    into it is pushed round it."""
    pos, h = course.beside(d, lateral)
    return {"name": f"Crate ({i})", "tag": "Obstacle", "layer": "Obstacle", "position": pos,
            "rotation": rot(h + 10 * (1 if i % 2 else -1)),
            "components": [{"BoxCollider": {"center": [0, 0.6, 0], "size": [1.2, 1.2, 1.2]}}],
            "children": [mesh("Box", [0, 0.6, 0], [1.2, 1.2, 1.2], "Cube", "Mats/Block Sand"),
                         mesh("Band", [0, 0.6, 0], [1.25, 0.2, 1.25], "Cube", "Mats/Door Red")]}

def shield_box(i, d, lateral, course):
    """A crate the runner cuts through in passing: its shield zone reaching the box starts the
    swing, and the weapon entering it during the swing splits it. On its own layer, which the
    runner's body passes through and its weapon triggers alone meet."""
    pos, h = course.beside(d, lateral)
    pos[1] = 0.5
    return {"name": f"Box ({i})", "layer": "Box", "position": pos, "rotation": rot(h),
            "scale": [0.9, 0.9, 0.9],
            "components": [{"MeshFilter": {"mesh": "Primitives/Cube"}},
                           {"MeshRenderer": {"material": "Mats/Block Coral"}},
                           "BoxCollider", "Box"]}

def gantry(i, d, course, mat):
    """A bridge over the road that the camera passes under: its one collider is the beam, so
    the whole frame fades while the beam hides the runner."""
    pos, h = course.beside(d, 0)
    piece = lambda name, p, sc: {"name": name, "position": p, "scale": sc, "components": [
        {"MeshFilter": {"mesh": "Primitives/Cube"}}, {"MeshRenderer": {"material": mat}}]}
    return {"name": f"Gantry ({i})", "layer": "Scenery", "position": pos, "rotation": rot(h),
            "components": [{"BoxCollider": {"center": [0, 4.6, 0], "size": [10, 0.8, 0.8]}}],
            "children": [piece("Beam", [0, 4.6, 0], [10, 0.8, 0.8]),
                         piece("Pillar Left", [-4.6, 2.1, 0], [0.6, 5, 0.6]),
                         piece("Pillar Right", [4.6, 2.1, 0], [0.6, 5, 0.6])]}

def finish_line(d, course):
    """The finish wall across the road: its trigger stops the run and the runner walks on to the
    auction stand. The banner stands behind the stand (see finish_arch)."""
    pos, h = course.beside(d, 0)
    return {"name": "Finish Line", "tag": "Wall", "position": pos, "rotation": rot(h),
            "components": [{"BoxCollider": {"isTrigger": True, "center": [0, 1.5, 0],
                                            "size": [ROAD_WIDTH + 1, 3, 1]}}]}

# The finish banner's arch, in the frame of the finish line. The win camera ends up 4.4 m behind
# the line at the banner's height, looking past the winner's spot at the stand: an arch over the
# line would fill its view from too near for a portrait screen to take in. Behind the buyers,
# on the line that view runs along, the runner sees it coming all along the last straight and
# the win camera frames it whole over the winner's head.
ARCH_X = -2.0
ARCH_Z = 13.0

def finish_arch():
    piece = lambda name, p, sc, mat: {"name": name, "position": p, "scale": sc, "components": [
        {"MeshFilter": {"mesh": "Primitives/Cube"}}, {"MeshRenderer": {"material": mat}}]}
    return {"name": "Finish Arch", "position": [ARCH_X, 0, ARCH_Z],
            "children": [piece("Post Left", [-HALF_ROAD - 0.4, 2, 0], [0.4, 4, 0.4], "Mats/Block Sand"),
                         piece("Post Right", [HALF_ROAD + 0.4, 2, 0], [0.4, 4, 0.4], "Mats/Block Sand"),
                         piece("Banner", [0, 3.7, 0], [ROAD_WIDTH + 1.2, 0.9, 0.2], "Mats/Door Green"),
                         {"name": "Banner Text", "position": [0, 3.7, -0.15], "components": [
                             {"TextMesh": {"text": "FINISH", "fontSize": 64, "characterSize": 0.012,
                                           "anchor": "MiddleCenter", "color": "#ffffff"}}]}]}

# The auction stand, in the frame of the finish line (+Z on along the road). The stand is turned
# so that its own +X points back at the runner: the finish cameras sit on that side of it.
STAND_Z = 5.0
STAND_SCALE = 3.0
BUYER_MATS = ["Mats/Block Coral", "Mats/Block Teal", "Mats/Block Lilac"]

def buyer(i, x, z, mat):
    """A figure with a price label over its head that hops and raises an arm on its bid."""
    return {"name": f"Buyer ({i})", "position": [x, 0, z], "scale": [1.4, 1.4, 1.4],
            "components": ["Buyyer", {"Animator": {"controller": "Anims/Buyer"}}],
            "children": [
                {"name": "Rig", "children": [
                    mesh("Body", [0, 0.42, 0], [0.34, 0.3, 0.26], "Capsule", mat),
                    mesh("Head", [0, 0.86, 0], [0.24, 0.24, 0.24], "Sphere", "Mats/Runner Skin"),
                    {"name": "ArmR", "position": [0.2, 0.66, 0], "children": [
                        mesh("Arm", [0, -0.2, 0], [0.08, 0.2, 0.08], "Capsule", mat)]},
                    mesh("ArmL", [-0.2, 0.46, 0], [0.08, 0.2, 0.08], "Capsule", mat)]},
                # High enough over the head that the count-down, which pops in over the middle
                # buyer on a half-size screen, holds below the bids.
                {"name": "Price", "position": [0, 1.45, 0], "components": [
                    {"TextMesh": {"text": "", "fontSize": 64, "characterSize": 0.0025,
                                  "anchor": "MiddleCenter", "color": "#ffffff"}}]}]}

RUNNER_SHIRTS = ["Mats/Block Coral", "Mats/Block Teal", "Mats/Block Lilac", "Mats/Block Sky"]

def is_collider(c):
    name = c if isinstance(c, str) else next(iter(c))
    return name.endswith("Collider")

def looks_only(o, shirt):
    """A copy of the player's model as scenery: off the player's layer and untagged, without
    any collider (its contact triggers, shield zone and weapon would otherwise meet the course),
    dropping what is left empty, and in another shirt."""
    o = dict(o)
    o["layer"] = "Default"
    o.pop("tag", None)
    components = []
    for c in o.get("components", []):
        if is_collider(c):
            continue
        if isinstance(c, dict) and c.get("MeshRenderer", {}).get("material") == "Mats/Runner Shirt":
            c = {"MeshRenderer": dict(c["MeshRenderer"], material=shirt)}
        components.append(c)
    children = [ch for ch in (looks_only(ch, shirt) for ch in o.get("children", []))
                if ch.get("components") or ch.get("children")]
    for key, value in (("components", components), ("children", children)):
        if value:
            o[key] = value
        else:
            o.pop(key, None)
    return o

def runner_model(shirt):
    """The player's own model, to stand in for another runner."""
    player = next(o for o in SCENE if o["name"] == "Player")
    return looks_only(player["children"][0], shirt)

# A runner's name label floats a fixed 6.3 m above its node, a height made for much taller
# models than ours: the node is sunk below the ground by this much and the model raised by it, so
# the label lands just over the head. The appear effect is raised the same way.
NPC_SINK = 4.3

def other_runners(d, course, places):
    """Rival runners standing behind the buyers, hidden until the runner reaches the
    finish gate, each with a name label on a screen canvas of the level's own (the level's root
    has no offset, so a label's screen position is its world position)."""
    pos, h = course.beside(d, 0)
    runners, labels = [], []
    for i, (x, z, turn) in enumerate(places):
        fx, fz = fwd(h)
        rx, rz = right(h)
        wx, wz = pos[0] + rx * x + fx * z, pos[2] + rz * x + fz * z
        model = runner_model(RUNNER_SHIRTS[i % len(RUNNER_SHIRTS)])
        model["position"] = [0, NPC_SINK, 0]
        runners.append({"name": f"Npc ({i})",
                        "position": [round(wx, 3), -NPC_SINK, round(wz, 3)],
                        "rotation": rot(h + turn),
                        "components": ["ActorAnimation",
                                       {"Npc": {"nameText": f"../Runner Labels/Name ({i})"}}],
                        "children": [model]})
        labels.append({"name": f"Name ({i})", "components": [
            {"RectTransform": {"sizeDelta": [1000, 200]}},
            {"Text": {"text": "", "fontSize": 70, "alignment": "MiddleCenter", "color": "#ffffff"}},
            {"Outline": {"effectColor": [0, 0, 0, 0.8], "effectDistance": [6, -6]}}]})
    # Laid out like the HUD's canvas. A label shrinks with its runner's distance as the runners'
    # spacing on the screen does, so distance never parts names that touch: the type is sized for
    # four of the widest name side by side in the win camera's view, where the runners stand
    # closest on the screen.
    canvas = {"name": "Runner Labels", "components": [
        {"Canvas": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}}],
        "children": labels}
    return runners + [canvas]

def finish_area(d, course):
    """Where the goods are sold: the stand with its display, the auctioneer's hammer, the spot
    the runner stops at and three buyers behind the stand facing the camera."""
    pos, h = course.beside(d, 0)
    hammer = {"name": "Hammer", "position": [0.58, 0.52, STAND_Z - 0.3], "scale": [1.8, 1.8, 1.8],
              "components": [{"Animator": {"controller": "Anims/Hammer"}}],
              "children": [{"name": "Handle", "children": [
                  mesh("Shaft", [0, 0.14, 0], [0.04, 0.14, 0.04], "Cylinder", "Mats/Block Sand"),
                  mesh("Head", [0, 0.3, 0], [0.08, 0.08, 0.2], "Cylinder", "Mats/Door Red",
                       rotation=[90, 0, 0])]}]}
    # The cameras' places are points of the stand's own frame, so its scale sets how far back
    # they stand; its meshes are sized to cancel it.
    k = STAND_SCALE
    stand = {"name": "tai zi", "position": [0, 0, STAND_Z], "rotation": [0, 90, 0],
             "scale": [k, k, k], "children": [
        mesh("Block", [0, 0.25 / k, 0], [0.9 / k, 0.5 / k, 0.9 / k], "Cube", "Mats/Block Sand"),
        mesh("Trim", [0, 0.5 / k, 0], [1.0 / k, 0.04 / k, 1.0 / k], "Cube", "Mats/Door Green")]}
    show = {"name": "showStand", "position": [0, 0.5, STAND_Z],
            "components": [{"Spinner": {"speed": 0, "axis": [0, 1, 0]}}],
            "children": [mesh("Plate", [0, 0.03, 0], [0.6, 0.03, 0.6], "Cylinder", "Mats/Dollar"),
                         {"name": "GoodsPos", "position": [0, 0.12, 0]}]}
    buyers = [buyer(i, x, STAND_Z + 2.2, BUYER_MATS[i]) for i, x in enumerate([-1.3, 0.0, 1.3])]
    return {"name": "Finish", "tag": "Finish", "position": pos, "rotation": rot(h),
            "children": [hammer, stand, show,
                         {"name": "PlayerPos", "position": [-1.2, 0, STAND_Z - 0.5]}] + buyers
                        + [finish_arch()]}

SCENERY_MATS = ["Mats/Block Coral", "Mats/Block Teal", "Mats/Block Sand", "Mats/Block Lilac",
                "Mats/Block Sky"]

def scenery(course, count, seed, keep_clear):
    rng = random.Random(seed)
    out = []
    tries = 0
    while len(out) < count and tries < count * 40:
        tries += 1
        d = rng.uniform(0, course.length)
        side = rng.choice([-1, 1])
        w, dep = rng.uniform(2, 4), rng.uniform(2, 4)
        hgt = rng.choice([1.5, 2.5, 3.5, 5, 7])
        lat = side * (HALF_ROAD + 2.0 + max(w, dep) / 2 + rng.uniform(0, 4))
        pos, h = course.beside(d, lat)
        radius = math.hypot(w, dep) / 2
        if course.clearance(pos[0], pos[2]) < HALF_ROAD + radius + 1.0:
            continue
        taken = [(b["position"], b["_r"]) for b in out] + keep_clear
        if any(math.hypot(pos[0] - q[0], pos[2] - q[2]) < radius + r + 0.5 for q, r in taken):
            continue
        pos[1] = round(hgt / 2 - 0.4, 3)
        out.append({"name": f"Block ({len(out)})", "layer": "Scenery", "position": pos,
                    "rotation": rot(h + rng.choice([0, 0, 15, -20])),
                    "scale": [round(w, 2), hgt, round(dep, 2)],
                    "components": ["BoxCollider", {"MeshFilter": {"mesh": "Primitives/Cube"}},
                                   {"MeshRenderer": {"material": rng.choice(SCENERY_MATS)}}],
                    "_r": radius})
    for b in out:
        del b["_r"]
    return out

def ground(course):
    xs, zs = [], []
    d = 0
    while d <= course.length:
        (x, z), _ = course.at(d); xs.append(x); zs.append(z); d += 2
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    sx, sz = (max(xs) - min(xs)) + 80, (max(zs) - min(zs)) + 80
    # Nothing lies below the ground for it to shadow, and drawn into the shadow map it would
    # fill every cascade's whole layer.
    return {"name": "Ground", "position": [round(cx, 2), -0.45, round(cz, 2)],
            "scale": [round(sx / 10, 2), 1, round(sz / 10, 2)],
            "components": [{"MeshFilter": {"mesh": "Primitives/Plane"}},
                           {"MeshRenderer": {"material": "Mats/Ground", "shadowCastingMode": "Off"}}]}

def level(n, summary, segments, doors, dollars, thorns, obstacles, level_fields, blocks, seed,
          gantries, runners=(), blade=None, boxes=()):
    c = Course(segments)
    children = [
        {"name": "Road", "components": [c.path_component(),
            {"RoadMeshCreator": {"roadWidth": ROAD_WIDTH, "thickness": 0.3, "flattenSurface": True,
                                 "textureTiling": 0.25}}]},
        {"name": "Road Mesh Holder", "components": [
            "MeshFilter",
            {"MeshRenderer": {"materials": ["Mats/Road", "Mats/Road Side", "Mats/Road Side"]}},
            "MeshCollider"]},
        ground(c),
    ]
    for i, d in enumerate(doors):
        children.append(door(i, d, c, i == 0))
    for i, (d, lat) in enumerate(dollars):
        children.append(dollar(i, d, lat, c))
    for i, (d, side) in enumerate(thorns):
        children.append(thorn(i, d, side, c))
    for i, (d, lat) in enumerate(obstacles):
        children.append(obstacle(i, d, lat, c))
    for i, (d, lat) in enumerate(boxes):
        children.append(shield_box(i, d, lat, c))
    for i, d in enumerate(gantries):
        children.append(gantry(i, d, c, SCENERY_MATS[(n + i) % len(SCENERY_MATS)]))
    gate = finish_line(c.length - FINISH_BEFORE_END, c)
    if runners:
        gate["components"].append({"MessageOnTrigger": {
            "target": "GameController", "message": "AppearNpcs", "layer": "Player"}})
        children.extend(other_runners(c.length - FINISH_BEFORE_END, c, runners))
    children.append(gate)
    children.append(finish_area(c.length - FINISH_BEFORE_END, c))
    keep_clear = [(c.beside(d, 0)[0], 5.5) for d in gantries]
    if blade:
        children.extend(blade_section.section(c, blade["d"], blade["lateral"], ROAD_WIDTH,
                                              f"Level{n}"))
    children.extend(scenery(c, blocks, seed, keep_clear))
    root = {"name": f"Level{n}", "components": [{"Level": level_fields}], "children": children}
    head = (f"// Level layout {n}: {summary}\n// {round(c.length)} m of road, {len(doors)} doors, "
            f"{len(dollars)} dollars, {len(thorns)} thorn patches, {len(obstacles)} crates, {len(boxes)} boxes to cut, {len(gantries)} bridges, a finish line {FINISH_BEFORE_END:g} m before the end and the auction stand past it"
            + (f", {len(runners)} other runners who appear round the stand" if runners else "")
            + (f", a blade section from {blade['d']} m whose pad sets off a saw that can win the"
               " level with a multiplier or lose it" if blade else "")
            + ". The runner starts 10 m along the road.\n")
    return head + dump(root) + "\n", c

KEY_ORDER = ["name", "tag", "layer", "active", "position", "rotation", "scale", "components",
             "children"]

def tidy(o):
    if isinstance(o, float):
        return 0.0 if o == 0 else o
    if isinstance(o, list):
        return [tidy(v) for v in o]
    if isinstance(o, dict):
        keys = sorted(o, key=lambda k: KEY_ORDER.index(k) if k in KEY_ORDER else -1) \
            if "name" in o else list(o)
        return {k: tidy(o[k]) for k in keys}
    return o

def dump(o, indent=0):
    """Compact objects, one child per line."""
    o = tidy(o)
    pad = "  " * indent
    if isinstance(o, dict) and "children" in o:
        rest = {k: v for k, v in o.items() if k != "children"}
        s = json.dumps(rest, separators=(", ", ": "))[:-1]
        kids = ",\n".join(pad + "  " + dump(ch, indent + 1) for ch in o["children"])
        return s + ', "children": [\n' + kids + "\n" + pad + "]}"
    return json.dumps(o, separators=(", ", ": "))

def box_row(d):
    """Boxes across the whole road with gaps narrower than the runner: one is always cut."""
    return [(d, lat) for lat in (-3.0, -1.8, -0.6, 0.6, 1.8, 3.0)]

def row(d, lat, n=3, gap=2.5):
    return [(d + k * gap, lat) for k in range(n)]

LEVELS = [
    dict(n=1, summary="a long straight, a gentle bend right and back left.",
         segments=[("S", 50), ("A", 30, 40), ("S", 40), ("A", -30, 40), ("S", 50)],
         doors=[25, 52, 80, 106, 132, 158],
         dollars=row(36, 0) + row(64, -2) + row(142, 2),
         thorns=[(93, 1), (119, -1)], obstacles=[(70, 2.2), (146, -2.2)],
         level_fields={"genGoodLv": 1, "GenYellowDoorGap": -1},
         gantries=[45, 140], blocks=28, seed=11,
         boxes=box_row(58) + box_row(138)),
    dict(n=2, summary="a bend left, a sharper bend right and a long run to the end.",
         segments=[("S", 40), ("A", -45, 35), ("S", 30), ("A", 60, 35), ("S", 30),
                   ("A", -15, 50), ("S", 40)],
         doors=[25, 55, 88, 122, 160, 198],
         dollars=row(38, 2) + row(105, -2) + row(178, 0),
         thorns=[(72, 1), (140, -1)], obstacles=[(45, -2.2), (112, 2.2), (186, -2.2)],
         level_fields={"genGoodLv": 1, "GenYellowDoorGap": 3},
         gantries=[70, 150], blocks=32, seed=22,
         # Close together and a little left of the stand's middle: their names stay on the
         # screen at the stand and in the win camera's view, which has them on its right.
         runners=[(-1.9, 9.4, 170), (-0.8, 9.8, 180), (0.3, 9.8, 180), (1.4, 9.4, 190)]),
    dict(n=3, summary="a short course: a straight and one wide right-angle turn.",
         segments=[("S", 70), ("A", 90, 45), ("S", 40)],
         doors=[22, 46, 72, 98, 124, 150],
         dollars=row(32, -2) + row(110, 2),
         thorns=[(60, -1), (137, 1)], obstacles=[(86, 2.2), (160, -2.2)],
         level_fields={"genGoodLv": 2, "GenYellowDoorProbability": 0.2},
         gantries=[85], blocks=26, seed=33, boxes=box_row(52)),
    dict(n=4, summary="an S of two bends and a long home straight past the blade lane.",
         segments=[("S", 35), ("A", 40, 30), ("A", -80, 30), ("A", 40, 30), ("S", 110)],
         doors=[25, 52, 84, 108, 128, 146],
         dollars=row(40, 0) + row(98, 2) + row(134, -2),
         thorns=[(66, -1), (118, 1)], obstacles=[(92, -2.2), (140, 2.2)],
         level_fields={"genGoodLv": 2, "GenYellowDoorGap": 2, "GenYellowDoorProbability": 0.1},
         gantries=[70, 200], blocks=30, seed=44, blade={"d": 156, "lateral": 0}),
]

if __name__ == "__main__":
    for layout in LEVELS:
        text, c = level(**layout)
        assert max(layout["doors"]) < c.length - FINISH_BEFORE_END - 5, (layout["n"], c.length)
        (CONTENT / f"Level{layout['n']}.json").write_text(text)
        print(f"Level{layout['n']}: {c.length:.1f} m")
