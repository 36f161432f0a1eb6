"""Small pieces the course generators share: headings as directions, and primitive meshes."""
import math


def fwd(h):
    """Unit (x, z) ahead for a heading in degrees; +Y rotation turns +Z toward +X."""
    r = math.radians(h)
    return (math.sin(r), math.cos(r))


def right(h):
    """Unit (x, z) to the right of a heading in degrees."""
    r = math.radians(h)
    return (math.cos(r), -math.sin(r))


def mesh(name, p, sc, shape, mat, rotation=None):
    """An object drawing one primitive in one material."""
    o = {"name": name, "position": p, "scale": sc, "components": [
        {"MeshFilter": {"mesh": f"Primitives/{shape}"}}, {"MeshRenderer": {"material": mat}}]}
    if rotation:
        o["rotation"] = rotation
    return o
