"""The blade section of a course: a straight stretch of road where a spinning saw blade, launched
over the runner's head when it crosses a pad, flies on ahead through things it cuts and lands on
a score plane (the level is won with that multiplier) or on the floor between them (it breaks and
the level is lost). The pad is split across the road into three lanes; each sets off its own
blade with its own throw, so where the runner crosses decides the outcome. What the blade cuts
stands on the layer the runner passes through, so neither it nor its halves stop the run."""
from parts import fwd, mesh, right

# Metres above the road where the saws appear, of the score planes' tops and of the ceiling's
# underside.
LAUNCH_HEIGHT = 2.5
PLANE_TOP = 0.4
CEIL_BOTTOM = 4.6
# Each throw, found by playing it through the section: (pad lane, starting velocity along the
# lane, upward velocity). Left breaks on the floor, Middle lands on x3, Right bounces off the
# ceiling onto x5.
THROWS = [("Left", 7.0, 3.0), ("Middle", 14.0, 4.5), ("Right", 21.0, 6.5)]

def sliceable(name, tag, at, height, shape, scale, mat):
    """Something standing in the blades' path: its trigger meets the blade without stopping it.
    On the layer that the runner does not collide with, so halves flying onto the road are no
    wall for it."""
    o = mesh(name, [0, height, at], scale, shape, mat)
    o["tag"] = tag
    o["layer"] = "NoCollison"
    o["components"].append({"MeshCollider": {"convex": True, "isTrigger": True}})
    o["components"].append("Obstacle")
    return o


def roller(at, height):
    """A log of two halves that come apart when the blade meets it."""
    halves = [mesh(side, [0.25 * s, 0, 0], [0.5, 0.45, 0.5], "Cylinder", "Mats/Block Sand",
                   rotation=[0, 0, 90]) for side, s in (("right", 1), ("left", -1))]
    return {"name": "Roller", "tag": "Roller", "layer": "NoCollison", "position": [0, height, at],
            "components": [{"BoxCollider": {"isTrigger": True, "size": [1.0, 0.9, 0.9]}}],
            "children": [{"name": "right", "children": [halves[0]]},
                         {"name": "left", "children": [halves[1]]}]}


def blade(name, along, up):
    """The saw: a disc across the lane that spins about its right axis (the cut plane's normal),
    with a body launched from the launcher as the blade appears."""
    return {"name": name, "active": False, "position": [0, LAUNCH_HEIGHT, 0],
            "components": [
                {"Rigidbody": {"mass": 1, "freezeRotation": True, "velocity": [0, up, along],
                               "collisionDetectionMode": "ContinuousSpeculative"}},
                {"BoxCollider": {"size": [0.2, 0.9, 0.9]}},
                {"SliceTest": {"fracturedCopy": {"path": f"../{name} Pieces",
                                                 "component": "FractureObject"}}}],
            "children": [{"name": "Saw", "components": [{"AutoRotate": {"rotataSpeed": [720, 0, 0]}}],
                          "children": [mesh("Disc", [0, 0, 0], [0.9, 0.06, 0.9], "Cylinder",
                                            "Mats/Goods Silver", rotation=[0, 0, 90]),
                                       mesh("Hub", [0, 0, 0], [0.25, 0.1, 0.25], "Cylinder",
                                            "Mats/Door Red", rotation=[0, 0, 90])]}]}


def blade_pieces(name):
    """What a blade breaks into: the same disc cut at load, waiting hidden at the launcher until
    the blade breaks, with the blast that throws the pieces apart."""
    # The root stays unturned: a break gives it the spinning part's rotation, and the disc under
    # it then lies as the blade's did.
    return {"name": f"{name} Pieces", "position": [0, LAUNCH_HEIGHT, 0],
            "components": [{"FractureObject": {"cuts": 5, "seed": 7, "pieceMass": 0.2}}],
            "children": [mesh("Disc", [0, 0, 0], [0.9, 0.06, 0.9], "Cylinder",
                              "Mats/Goods Silver", rotation=[0, 0, 90]),
                         {"name": "Blast", "components": [
                             {"Blast": {"radius": 3, "force": 1.5, "lift": 0.3}}]}]}


def section(course, d, lateral, road_width, level_name):
    """The pad across the road at distance `d` and the lane `lateral` metres to its side (0: on
    the road itself), running on along the road; the road must be straight from d for 35 m."""
    (x, z), h = course.at(d)
    f, r = fwd(h), right(h)
    origin = [round(x + r[0] * lateral, 3), 0.0, round(z + r[1] * lateral, 3)]
    lane = []
    lane.append(sliceable("Pencil", "FixedPencil", 4.5, 1.6, "Cylinder", [0.3, 1.6, 0.3],
                          "Mats/Door Yellow"))
    lane.append(sliceable("Melon", "Fruit", 8.0, 2.3, "Sphere", [0.8, 0.8, 0.8],
                          "Mats/Door Green"))
    lane.append(sliceable("Crate", "Obstacle", 11.5, 2.4, "Cube", [0.7, 0.7, 0.7],
                          "Mats/Block Coral"))
    lane.append(roller(6.0, 3.0))
    # The ceiling over the first stretch turns the highest throw down on its way up.
    # A narrow beam, so that the camera behind the runner still sees the road under it.
    ceil = mesh("Ceil", [0, CEIL_BOTTOM + 0.1, 6.0], [0.8, 0.2, 8.0], "Cube", "Mats/Block Sky")
    ceil["tag"] = "Ceil"
    ceil["components"].append("BoxCollider")
    lane.append(ceil)
    # Score planes where the two longer throws come down, named by their multipliers.
    for mult, start, end in (("2", 12.5, 16.0), ("3", 16.0, 18.5), ("5", 18.5, 22.0)):
        plane = mesh(mult, [0, PLANE_TOP / 2, (start + end) / 2], [2.4, PLANE_TOP, end - start],
                     "Cube", {"2": "Mats/Door Green", "3": "Mats/Door Yellow",
                              "5": "Mats/Door Red"}[mult])
        plane["tag"] = "ScorePlane"
        plane["components"].append("BoxCollider")
        plane["children"] = [{"name": "Label", "position": [0, 0.51, 0], "rotation": [90, 0, 0],
                              "scale": [1 / 2.4, 1 / PLANE_TOP, 1 / (end - start)],
                              "components": [{"TextMesh": {
                                  "text": f"x{mult}", "fontSize": 64, "characterSize": 0.02,
                                  "anchor": "MiddleCenter", "color": "#ffffff"}}]}]
        lane.append(plane)
    # The road is the ground here: a collider flush with it, drawn by the road itself.
    lane.append({"name": "Floor", "tag": "Ground", "position": [0, -0.25, 14.0],
                 "components": [{"BoxCollider": {"size": [3.0, 0.5, 32.0]}}]})

    blades, pieces = [], []
    for lane_name, along, up in THROWS:
        name = f"Blade {lane_name}"
        blades.append(blade(name, along, up))
        pieces.append(blade_pieces(name))
    lane += blades + pieces

    # The pad: three triggers across the road, each setting off its own blade and closing the
    # other two, so one blade flies whichever way the runner crosses.
    third = road_width / 3
    pads = []
    for k, (lane_name, _, _) in enumerate(THROWS):
        others = [f"{level_name}/Blade Pads/Pad {o}" for o, _, _ in THROWS if o != lane_name]
        pads.append({"name": f"Pad {lane_name}", "position": [round((k - 1) * third, 3), 0.5, 0],
                     "components": [
                         {"BoxCollider": {"isTrigger": True, "size": [round(third, 3), 1, 1]}},
                         {"TriggerSwitch": {"layer": "Player",
                                            "activate": [f"{level_name}/Blade Lane/Blade {lane_name}"],
                                            "deactivate": others}}],
                     "children": [mesh("Mark", [0, -0.48, 0], [round(third - 0.1, 3), 0.02, 0.8],
                                       "Cube", {"Left": "Mats/Door Red", "Middle": "Mats/Door Green",
                                                "Right": "Mats/Door Yellow"}[lane_name])]})
    pad_pos, _ = course.beside(d, 0)
    rot = [0, round(h, 3), 0]
    return [{"name": "Blade Lane", "position": origin, "rotation": rot, "children": lane},
            {"name": "Blade Pads", "position": pad_pos, "rotation": rot, "children": pads}]
